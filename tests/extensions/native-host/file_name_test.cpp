// Safe names for saved files, and the character segmentation they are counted with.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "extensions/native-host/file_name.h"
#include "extensions/native-host/grapheme_breaks.h"
#include "extensions/native-host/utf8.h"

namespace velmora::nativehost {
namespace {

// Builds long inputs for the length cases by repeating a piece.
std::string repeat(std::string_view piece, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += piece;
    return result;
}

TEST(SanitizeFilenameTest, MakesEveryNameSafe) {
    struct Case {
        const char* fault;
        std::string requested;
        std::string expected;
    };
    // Labels name the fault each row catches. Lengths count characters: 176 a's plus ".pdf" is 180
    // characters and is kept, while 177 plus ".pdf" is 181, so the base is cut to 170. e plus
    // U+0301 counts as one character, so that row keeps it and 169 a's. U+6F22 is three UTF-8
    // bytes, so 100 of them (300 bytes) are cut by bytes to 81 (243 bytes).
    const Case cases[] = {
        {"plain name changed", "report.pdf", "report.pdf"},
        {"separators kept", " ../a:b?.txt ", "-a-b-.txt"},
        {"each separator not its own dash", "a//b", "a--b"},
        {"reserved characters kept", "a\\b%c*d|e\"f<g>h", "a-b-c-d-e-f-g-h"},
        {"NUL kept", std::string("a\0b", 3), "a-b"},
        {"C0 and C1 controls kept",
         "a\x1F"
         "b\x7F"
         "c\u0085d\u009Fe",
         "a-b-c-d-e"},
        {"format characters kept", "a\u200Eb\u202Ec\u2066d\uFEFFe\u00ADf", "a-b-c-d-e-f"},
        {"line and paragraph separators kept", "a\u2028b\u2029c", "a-b-c"},
        {"inner spaces trimmed", "my  file.txt", "my  file.txt"},
        {"unicode spaces left at the ends", "\u3000\u00A0name\u2003", "name"},
        {"dots left at the ends", "..name..", "name"},
        {"nothing left", " .\u3000. ", "Download"},
        {"empty name", "", "Download"},
        {"dot names", "..", "Download"},
        {"a dash is a usable name", "/", "-"},
        {"180 characters cut", repeat("a", 176) + ".pdf", repeat("a", 176) + ".pdf"},
        {"181 characters kept", repeat("a", 177) + ".pdf", repeat("a", 170) + ".pdf"},
        {"extension cut", repeat("a", 100) + "." + repeat("b", 90),
         repeat("a", 100) + "." + repeat("b", 90)},
        {"long name without extension", repeat("c", 200), repeat("c", 170)},
        {"combining marks counted as characters", "e\u0301" + repeat("a", 176) + ".pdf",
         "e\u0301" + repeat("a", 169) + ".pdf"},
        {"cut leaves a trailing space", repeat("a", 169) + " " + repeat("b", 20), repeat("a", 169)},
        {"more bytes than a file name holds", repeat("\u6F22", 100), repeat("\u6F22", 81)},
        {"extension lost to the byte cut", repeat("\u6F22", 98) + ".txt",
         repeat("\u6F22", 80) + ".txt"},
        {"flag split by the byte cut", repeat("\U0001F1EB\U0001F1F7", 31),
         repeat("\U0001F1EB\U0001F1F7", 30)},
        {"huge extension keeps the name too long", "a." + repeat("\u6F22", 100),
         "a." + repeat("\u6F22", 80)},
        {"invalid UTF-8 passed through", "a\xFF\xC0\x80z", "a\uFFFD\uFFFD\uFFFDz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string sanitized = sanitizeFilename(c.requested);
        EXPECT_EQ(sanitized, c.expected);
        // Every result must fit the byte limit, whatever the row expects.
        EXPECT_LE(sanitized.size(), kMaxSanitizedNameBytes);
        // Sanitising is required to be idempotent, so a name that was already sanitised passes
        // through again unchanged.
        EXPECT_EQ(sanitizeFilename(sanitized), sanitized) << "sanitising again changes it";
    }
}

TEST(SanitizeFilenameTest, CutsVeryLongNamesByTheSameRules) {
    // Names of more than 64 KiB are read without being decoded whole; the rules are the same.
    struct Case {
        const char* fault;
        std::string requested;
        std::string expected;
    };
    // Among these, an extension of 100,000 e's keeps 242 of them, and each invalid byte becomes
    // U+FFFD (three bytes), so 100,000 invalid bytes end as 81 replacement characters.
    const Case cases[] = {
        {"long leading blanks kept", repeat(" ", 100000) + "report.pdf", "report.pdf"},
        {"long name not cut to 170 characters", repeat("a", 100000) + ".pdf",
         repeat("a", 170) + ".pdf"},
        {"long name without extension", repeat("c", 100000), repeat("c", 170)},
        {"dot in the trimmed end taken for the extension", repeat("a", 100000) + ". . .",
         repeat("a", 170)},
        {"cut leaves a trailing space", repeat("a", 169) + "  " + repeat("b", 100000),
         repeat("a", 169)},
        {"trailing blanks counted as characters", repeat("a", 179) + repeat(" ", 100000),
         repeat("a", 179)},
        {"one character of many code points split",
         std::string("a").append(repeat("\u0301", 100000)).append(".txt"),
         std::string("a").append(repeat("\u0301", 119)).append(".txt")},
        {"huge extension kept", "x." + repeat("e", 100000), "x." + repeat("e", 242)},
        {"separators kept", repeat("/", 100000) + "a.txt", repeat("-", 170) + ".txt"},
        {"invalid UTF-8 kept", repeat("\xFF", 100000), repeat("\uFFFD", 81)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(sanitizeFilename(c.requested), c.expected);
    }
}

TEST(SanitizeFilenameTest, NeverGivesAnUnsafeName) {
    // Random names from characters that matter to the rules.
    const std::u32string alphabet =
        U"ab. /\\:%\u00A0\u0301\u200D\u202E\u6F22\U0001F1EB\U0001F469\n\t\0";
    // The seed is fixed, so a failing name is reproducible; there are 3000 rounds with lengths 0
    // to 399 code points.
    std::mt19937 generator(7);
    for (int round = 0; round < 3000; ++round) {
        std::u32string name;
        const int length = static_cast<int>(generator() % 400);
        for (int i = 0; i < length; ++i) name.push_back(alphabet[generator() % alphabet.size()]);
        const std::string sanitized = sanitizeFilename(encodeUtf8(name));
        // Shows the failing result; the ASSERTs stop the test at the first name that breaks any
        // rule.
        SCOPED_TRACE(sanitized);
        ASSERT_FALSE(sanitized.empty());
        ASSERT_NE(sanitized, ".");
        ASSERT_NE(sanitized, "..");
        ASSERT_EQ(sanitized.find('/'), std::string::npos);
        ASSERT_EQ(sanitized.find('\0'), std::string::npos);
        ASSERT_LE(sanitized.size(), kMaxSanitizedNameBytes);
        ASSERT_EQ(sanitizeFilename(sanitized), sanitized);
    }
}

TEST(SplitExtensionTest, SplitsAtTheLastDot) {
    EXPECT_EQ(splitExtension("archive.tar.gz").base, "archive.tar");
    EXPECT_EQ(splitExtension("archive.tar.gz").extension, "gz");
    // Without a dot, the whole name is the base and the extension is empty.
    EXPECT_EQ(splitExtension("notes").base, "notes");
    EXPECT_EQ(splitExtension("notes").extension, "");
}

// ICU's own segmentation of `text`, as code-point offsets.
std::vector<std::size_t> icuBoundaries(const std::u32string& text) {
    // ICU segments UTF-16, so each unit records the code-point index it came from, and a final
    // entry maps the end offset. For example, U+1F1EB takes two units, and both map to the same
    // index.
    std::vector<UChar> utf16;
    std::vector<std::size_t> codePointAt;  // UTF-16 offset -> code-point offset
    for (std::size_t i = 0; i < text.size(); ++i) {
        UChar units[2];
        int32_t length = 0;
        // The unchecked append is enough here, because two units is the most any code point needs.
        U16_APPEND_UNSAFE(units, length, static_cast<UChar32>(text[i]));
        for (int32_t k = 0; k < length; ++k) {
            utf16.push_back(units[k]);
            codePointAt.push_back(i);
        }
    }
    codePointAt.push_back(text.size());
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* iterator =
        ubrk_open(UBRK_CHARACTER, "", utf16.data(), static_cast<int32_t>(utf16.size()), &status);
    std::vector<std::size_t> boundaries;
    // On failure the result is empty, which never equals our boundaries, so the comparison fails.
    if (U_FAILURE(status)) return boundaries;
    // ubrk_first gives offset 0 and ubrk_next walks to the end, so the result includes 0 and the
    // text length.
    for (int32_t at = ubrk_first(iterator); at != UBRK_DONE; at = ubrk_next(iterator)) {
        boundaries.push_back(codePointAt[static_cast<std::size_t>(at)]);
    }
    ubrk_close(iterator);
    return boundaries;
}

TEST(GraphemeBreaksTest, AgreesWithIcu) {
    // Representatives of every break class, and of the emoji and flag sequences.
    const std::u32string pool =
        U"a\r\n\t\u0301\u200D\U0001F1EB\U0001F1F7\u0600\u0903\u1100\u1161\u11A8\uAC00\uAC01"
        U"\U0001F469\U0001F3FB\u2764\uFE0F\u0915\u094D\u0E33 .\U000E0020\u00AD"
        U"\u0924\u093C\u0A15\u0A4D\u0C15\u0C4D\u0C55\u09CD\u0995";
    std::mt19937 generator(11);
    // Fixed seed 11; 20000 texts of 1 to 12 code points.
    for (int round = 0; round < 20000; ++round) {
        std::u32string text;
        const int length = 1 + static_cast<int>(generator() % 12);
        for (int i = 0; i < length; ++i) {
            // Mostly the representatives, sometimes any code point at all.
            char32_t c = pool[generator() % pool.size()];
            if (generator() % 4 == 0) {
                c = generator() % 0x110000;
                // Surrogates cannot be encoded on their own in UTF-16, so they are replaced by
                // U+FFFD.
                if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
            }
            text.push_back(c);
        }
        const auto ours = graphemeBoundaries(text);
        const auto icu = icuBoundaries(text);
        if (ours != icu) {
            std::string codes;
            // Prints decimal code points, so a failing text can be rebuilt exactly.
            for (char32_t c : text) codes += std::to_string(static_cast<unsigned>(c)) + " ";
            FAIL() << "segmentation differs for " << codes;
        }
    }
    // Empty text has a single boundary, at 0.
    EXPECT_EQ(graphemeBoundaries(U""), std::vector<std::size_t>{0});
}

TEST(GraphemeBreaksTest, ClassifiesEveryCodePointAsIcuDoes) {
    // Each class is checked against ICU by another road than the one the tables are built by:
    // ICU's own notion of a control character (Cc, Cf, Zl, Zp), Java's space characters (Zs,
    // Zl, Zp), and for the pictographs ICU's segmentation, which joins "c ZWJ heart" into one
    // character exactly when c is Extended_Pictographic.
    UErrorCode status = U_ZERO_ERROR;
    // One iterator is opened without text and reused for every code point via ubrk_setText.
    UBreakIterator* iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        const CharClass got = charClass(static_cast<char32_t>(c));
        UChar text[4];
        int32_t length = 0;
        U16_APPEND_UNSAFE(text, length, c);
        // The text is c, ZWJ, U+2764, and joiner is the ZWJ's offset. For 'a' (one unit) joiner is
        // 1, and offset 2, between ZWJ and heart, is probed.
        const int32_t joiner = length;
        text[length++] = 0x200D;
        text[length++] = 0x2764;
        ubrk_setText(iterator, text, length, &status);
        const bool joinedByIcu = !ubrk_isBoundary(iterator, joiner + 1);
        if (got.separator != static_cast<bool>(u_iscntrl(c)) ||
            got.space != static_cast<bool>(u_isJavaSpaceChar(c)) ||
            got.extendedPictographic != joinedByIcu) {
            // The iterator is closed before FAIL, because FAIL returns from the test at once.
            ubrk_close(iterator);
            FAIL() << "class differs at U+" << std::hex << c;
        }
    }
    ubrk_close(iterator);
}

}  // namespace
}  // namespace velmora::nativehost
