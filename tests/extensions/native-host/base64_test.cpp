/*
 * Checks the native host's Base64 decoder against a table of strict and malformed inputs, then
 * round-trips random bytes through encodeBase64 and decodeBase64. Each row's first field names the
 * fault it would catch, so "refused" rows must decode and "accepted" rows must yield nullopt.
 */
#include <gtest/gtest.h>

#include <random>

#include "extensions/native-host/base64.h"

namespace velmora::nativehost {
namespace {

TEST(Base64Test, DecodesOnlyStrictBase64) {
    struct Case {
        const char* fault;
        std::string text;
        std::optional<std::string> bytes;
    };
    // Padding is required, and so is the standard alphabet. Whitespace, '-' and '_', misplaced or
    // excess '=', NUL and high bytes all yield nullopt, while empty text decodes to an empty
    // string rather than nullopt.
    const Case cases[] = {
        {"empty text refused", "", std::string()},
        {"one padding refused", "YWI=", std::string("ab")},
        {"two paddings refused", "YQ==", std::string("a")},
        {"no padding refused", "YWJj", std::string("abc")},
        {"all of the alphabet refused", "+/+/", std::string("\xFB\xFF\xBF")},
        {"missing padding accepted", "YQ", std::nullopt},
        {"line break accepted", "YWJj\nYWJj", std::nullopt},
        {"space accepted", "YWJj YWJj", std::nullopt},
        {"URL alphabet accepted", "-_-_", std::nullopt},
        {"padding inside accepted", "YQ==YWJj", std::nullopt},
        {"three paddings accepted", "Y===", std::nullopt},
        {"only padding accepted", "====", std::nullopt},
        {"NUL accepted", std::string("YWJ\0", 4), std::nullopt},
        {"high byte accepted", "YWJ\xC3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(decodeBase64(c.text), c.bytes);
    }
}

TEST(Base64Test, RoundTripsEveryLength) {
    // A fixed seed keeps the random bytes the same on every run.
    std::mt19937 generator(3);
    // Lengths 0 to 299 cover every remainder modulo 3, so no-padding, one-padding and two-padding
    // outputs are all exercised.
    for (std::size_t length = 0; length < 300; ++length) {
        std::string bytes(length, '\0');
        for (char& c : bytes) c = static_cast<char>(generator());
        const std::string text = encodeBase64(bytes);
        // A multiple of four confirms the encoder always pads, which the strict decoder requires.
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(decodeBase64(text), bytes) << length;
    }
}

}  // namespace
}  // namespace velmora::nativehost
