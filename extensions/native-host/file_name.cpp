#include "extensions/native-host/file_name.h"

#include <string_view>
#include <vector>

#include "extensions/native-host/grapheme_breaks.h"
#include "extensions/native-host/utf8.h"

namespace velmora::nativehost {
namespace {

constexpr std::size_t kMaxNameCharacters = 180;
constexpr std::size_t kCutBaseCharacters = 170;
constexpr std::u32string_view kSeparatorCharacters = U"/\\:?%*|\"<>";

bool isSeparator(char32_t c) {
    return c == 0 || kSeparatorCharacters.find(c) != std::u32string_view::npos ||
           charClass(c).separator;
}

bool isTrimmed(char32_t c) { return c == U'.' || charClass(c).space; }

void trim(std::u32string& name) {
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && isTrimmed(name[begin])) ++begin;
    while (end > begin && isTrimmed(name[end - 1])) --end;
    name = name.substr(begin, end - begin);
}

std::size_t utf8Length(std::u32string_view text) {
    std::size_t bytes = 0;
    for (const char32_t c : text) bytes += nativehost::utf8Length(c);
    return bytes;
}

// The first `count` characters of `text`, or all of it when it has fewer.
std::u32string firstCharacters(const std::u32string& text, std::size_t count) {
    const auto boundaries = graphemeBoundaries(text);
    if (boundaries.size() - 1 <= count) return text;
    return text.substr(0, boundaries[count]);
}

// The longest prefix of `text` that fits in `maxBytes`: whole characters where at least one
// fits, else whole code points.
std::u32string prefixWithinBytes(const std::u32string& text, std::size_t maxBytes) {
    std::size_t codePoints = 0;
    std::size_t bytes = 0;
    while (codePoints < text.size() &&
           bytes + nativehost::utf8Length(text[codePoints]) <= maxBytes) {
        bytes += nativehost::utf8Length(text[codePoints]);
        ++codePoints;
    }
    if (codePoints == text.size()) return text;
    const auto boundaries = graphemeBoundaries(text);
    std::size_t cut = 0;
    for (const std::size_t boundary : boundaries) {
        if (boundary > codePoints) break;
        cut = boundary;
    }
    return text.substr(0, cut == 0 ? codePoints : cut);
}

std::u32string::size_type lastDot(const std::u32string& name) { return name.rfind(U'.'); }

std::u32string cutToCharacters(const std::u32string& name) {
    if (graphemeBoundaries(name).size() - 1 <= kMaxNameCharacters) return name;
    const auto dot = lastDot(name);
    if (dot == std::u32string::npos) return firstCharacters(name, kCutBaseCharacters);
    return firstCharacters(name.substr(0, dot), kCutBaseCharacters) + name.substr(dot);
}

std::u32string cutToBytes(const std::u32string& name) {
    if (utf8Length(name) <= kMaxSanitizedNameBytes) return name;
    const auto dot = lastDot(name);
    if (dot != std::u32string::npos) {
        const std::u32string dotAndExtension = name.substr(dot);
        const std::size_t extensionBytes = utf8Length(dotAndExtension);
        if (extensionBytes < kMaxSanitizedNameBytes) {
            std::u32string base =
                prefixWithinBytes(name.substr(0, dot), kMaxSanitizedNameBytes - extensionBytes);
            trim(base);
            if (!base.empty()) return base + dotAndExtension;
        }
    }
    return prefixWithinBytes(name, kMaxSanitizedNameBytes);
}

// A name longer than this is read in one pass and only what the byte cut can keep of it is
// decoded: decoding and segmenting a name of many megabytes whole took many times its size.
constexpr std::size_t kLongNameBytes = 64 * 1024;
// More code points than the byte cut keeps of a part, plus the one after the cut that tells
// where the last whole character ends.
constexpr std::size_t kKeptCodePoints = 2 * kMaxSanitizedNameBytes;

char32_t nextMapped(std::string_view text, std::size_t& position) {
    const char32_t c = decodeNext(text, position);
    return isSeparator(c) ? U'-' : c;
}

// The first `limit` mapped code points of text[begin, end), whose ends are code-point starts.
std::u32string decodeMapped(std::string_view text, std::size_t begin, std::size_t end,
                            std::size_t limit) {
    std::u32string result;
    while (begin < end && result.size() < limit) result.push_back(nextMapped(text, begin));
    return result;
}

// What the separators, the trim and cutToCharacters make of a long name, shortened to what
// cutToBytes can keep of it: cutToBytes and trim then give the same as on the whole.
//
// Each part (the base, and the extension with its dot) keeps its first kKeptCodePoints code
// points. A part that loses any is longer than a file name in bytes either way; the byte cut
// keeps fewer code points of it than are left, and segmentation up to a point depends only on
// what comes before, so the cut lands where it did.
std::u32string shortenedLongName(std::string_view text) {
    constexpr std::size_t npos = std::string_view::npos;
    // Byte offsets into `text`. The name runs from `start` to `end` once trimmed.
    std::size_t start = npos;
    std::size_t end = 0;
    std::size_t lastDotSeen = npos;
    std::size_t lastDot = npos;  // the last "." before `end`
    // Where the first kMaxNameCharacters + 1 characters start, and where the name ends once
    // cut before the character that follows the first kCutBaseCharacters and trimmed again.
    std::vector<std::size_t> characterStarts;
    std::size_t endOfFirstCharacters = npos;
    GraphemeScanner scanner;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t at = position;
        const char32_t c = nextMapped(text, position);
        if (start == npos) {
            if (isTrimmed(c)) continue;
            start = at;
        }
        if (scanner.startsCluster(c) && characterStarts.size() <= kMaxNameCharacters) {
            if (characterStarts.size() == kCutBaseCharacters) endOfFirstCharacters = end;
            characterStarts.push_back(at);
        }
        if (c == U'.') lastDotSeen = at;
        if (!isTrimmed(c)) {
            end = position;
            lastDot = lastDotSeen;
        }
    }
    if (start == npos) return {};

    const bool tooManyCharacters =
        characterStarts.size() > kMaxNameCharacters && characterStarts.back() < end;
    std::size_t baseEnd = lastDot == npos ? end : lastDot;
    if (tooManyCharacters) {
        if (lastDot == npos) {
            baseEnd = endOfFirstCharacters;
        } else if (characterStarts[kCutBaseCharacters] < lastDot) {
            baseEnd = characterStarts[kCutBaseCharacters];
        }
    }
    std::u32string name = decodeMapped(text, start, baseEnd, kKeptCodePoints);
    if (lastDot != npos) name += decodeMapped(text, lastDot, end, kKeptCodePoints);
    return name;
}

}  // namespace

std::string sanitizeFilename(std::string_view requested) {
    std::u32string name;
    if (requested.size() > kLongNameBytes) {
        name = shortenedLongName(requested);
    } else {
        name = decodeUtf8(requested);
        for (char32_t& c : name) {
            if (isSeparator(c)) c = U'-';
        }
        trim(name);
        name = cutToCharacters(name);
        trim(name);
    }
    name = cutToBytes(name);
    trim(name);
    if (name.empty()) return kFallbackFileName;
    return encodeUtf8(name);
}

NameParts splitExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

}  // namespace velmora::nativehost
