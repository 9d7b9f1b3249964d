/*
 * Parses the metadata block of a user script over UTF-8 with its own decoder, so any byte sequence
 * can be read. parse cuts out the text between the two markers, and forEachNonEmptyLine splits it
 * on Unicode line breaks. applyLine turns each line of two slashes, '@', key and value into a
 * field, using ICU character properties to decide trimming and where a key ends.
 */
#include "app/core/scripts/user_script_metadata.h"

#include <unicode/uchar.h>

#include <cstdint>

namespace velmora {
namespace {

constexpr std::string_view kOpeningMarker = "==UserScript==";
constexpr std::string_view kClosingMarker = "==/UserScript==";

// A decoded Unicode scalar; an ill-formed byte decodes as kInvalid, one byte long, and counts as
// an ordinary character, so broken text never stops the parse.
struct Scalar {
    static constexpr std::int32_t kInvalid = -1;
    std::int32_t value;
    std::size_t size;
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The lead-byte ranges and the minimum reject overlong forms; code points above 0x10FFFF and
// surrogates are rejected too. For example, C3 A9 gives 3 from the lead byte, then (3 << 6) | 0x29
// = 0xE9, while E0 80 80 decodes to 0, below 0x800, so it is invalid.
Scalar decodeAt(std::string_view text, std::size_t pos) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) return {lead, 1};
    std::size_t size = 0;
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return {Scalar::kInvalid, 1};
    }
    if (text.size() - pos < size) return {Scalar::kInvalid, 1};
    for (std::size_t i = 1; i < size; ++i) {
        if (!isContinuation(byteAt(pos + i))) return {Scalar::kInvalid, 1};
        value = (value << 6) | (byteAt(pos + i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {Scalar::kInvalid, 1};
    }
    return {value, size};
}

// The scalar that ends at `end`.
Scalar decodeBefore(std::string_view text, std::size_t end) {
    // Needs end > 0. Steps back over at most three continuation bytes, and keeps the decode only
    // if it ends exactly at `end`, so a stray continuation byte counts as one invalid byte.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 &&
           isContinuation(static_cast<unsigned char>(text[start]))) {
        --start;
    }
    const Scalar scalar = decodeAt(text, start);
    if (start + scalar.size == end) return scalar;
    return {Scalar::kInvalid, 1};
}

bool isLineBreak(std::int32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The set trimmed from lines and values: tab and the Unicode space separators, no line breaks.
bool isTrimmedSpace(std::int32_t c) {
    // Tab is named on its own because ICU gives it the control type, not space separator. kInvalid
    // is excluded before ICU is asked.
    return c == 0x09 || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR);
}

// The set that ends a key: Unicode's White_Space property.
bool isWhiteSpace(std::int32_t c) { return c >= 0 && u_isUWhiteSpace(c); }

// Marks that belong to the character before them (a space with a combining accent is one
// character, so it still separates the key from the value as a whole).
bool extendsCharacter(std::int32_t c) {
    if (c < 0) return false;
    const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

std::size_t skipExtenders(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        const Scalar scalar = decodeAt(text, pos);
        if (!extendsCharacter(scalar.value)) break;
        pos += scalar.size;
    }
    return pos;
}

std::string_view trimSpaces(std::string_view text) {
    // Both ends move by whole scalars, so a multi-byte space such as U+3000 is removed in one
    // step.
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Scalar scalar = decodeAt(text, begin);
        if (!isTrimmedSpace(scalar.value)) break;
        begin += scalar.size;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const Scalar scalar = decodeBefore(text, end);
        if (!isTrimmedSpace(scalar.value)) break;
        end -= scalar.size;
    }
    return text.substr(begin, end - begin);
}

// True when `text` begins with the whole characters of the ASCII `prefix`: a combining mark
// after the last one makes it a different character.
bool startsWithCharacters(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    return text.size() == prefix.size() || !extendsCharacter(decodeAt(text, prefix.size()).value);
}

template <class Visit>
void forEachNonEmptyLine(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Scalar scalar = decodeAt(text, pos);
        if (!isLineBreak(scalar.value)) {
            pos += scalar.size;
            continue;
        }
        // A line is visited only when it has bytes, so consecutive breaks produce no empty lines.
        // CR followed by LF is stepped over as one break.
        if (pos > start) visit(text.substr(start, pos - start));
        pos += scalar.size;
        if (scalar.value == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        start = pos;
    }
    if (pos > start) visit(text.substr(start));
}

void applyLine(std::string_view line, UserScriptMetadata& metadata) {
    line = trimSpaces(line);
    // After trimming, the line must begin with two slashes and the remainder with '@'; a space
    // between them is allowed.
    if (!startsWithCharacters(line, "//")) return;
    line = trimSpaces(line.substr(2));
    if (!startsWithCharacters(line, "@")) return;
    const std::string_view rest = line.substr(1);

    std::size_t pos = 0;
    // Skips white space between '@' and the key, together with any marks attached to it, so a line
    // with '@ name x' still has the key "name".
    while (pos < rest.size()) {
        const Scalar scalar = decodeAt(rest, pos);
        if (!isWhiteSpace(scalar.value)) break;
        pos = skipExtenders(rest, pos + scalar.size);
    }
    const std::size_t keyStart = pos;
    Scalar separator{0, 0};
    while (pos < rest.size()) {
        separator = decodeAt(rest, pos);
        if (isWhiteSpace(separator.value)) break;
        pos += separator.size;
    }
    // A line whose '@' has no key after it sets nothing.
    if (pos == keyStart) return;
    const std::string_view key = rest.substr(keyStart, pos - keyStart);
    // The separator's attached marks are skipped as well, then the value is trimmed: "name  My
    // Script " gives the value "My Script".
    if (pos < rest.size()) pos = skipExtenders(rest, pos + separator.size);
    const std::string value(trimSpaces(rest.substr(pos)));

    // Keys compare exactly and case-sensitively, and unknown keys are ignored. An empty name or
    // description leaves the field open for a later line, while match and exclude values are
    // appended even when empty.
    if (key == "name") {
        if (metadata.name.empty()) metadata.name = value;
    } else if (key == "description") {
        if (metadata.description.empty()) metadata.description = value;
    } else if (key == "version") {
        metadata.version = value;
    } else if (key == "match" || key == "include") {
        metadata.matches.push_back(value);
    } else if (key == "exclude" || key == "exclude-match") {
        metadata.excludes.push_back(value);
    } else if (key == "run-at") {
        metadata.runAt = value;
    }
}

}  // namespace

UserScriptMetadata UserScriptMetadata::parse(std::string_view code) {
    UserScriptMetadata metadata;
    // The opening marker is found anywhere in the code, not only inside a comment; the closing
    // marker is searched for only after it.
    const std::size_t opening = code.find(kOpeningMarker);
    if (opening == std::string_view::npos) return metadata;
    const std::size_t bodyStart = opening + kOpeningMarker.size();
    const std::size_t closing = code.find(kClosingMarker, bodyStart);
    if (closing == std::string_view::npos) return metadata;
    metadata.hasHeader = true;
    // Only the text between the markers is split. The leftover before the closing marker becomes a
    // line of just two slashes, which sets nothing because it has no '@'.
    forEachNonEmptyLine(code.substr(bodyStart, closing - bodyStart),
                        [&](std::string_view line) { applyLine(line, metadata); });
    return metadata;
}

}  // namespace velmora
