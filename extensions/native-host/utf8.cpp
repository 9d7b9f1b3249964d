/*
 * Decodes UTF-8 one code point at a time, replacing each bad sequence with kReplacementCharacter
 * and skipping only its first byte, and encodes code points back into UTF-8 bytes.
 */
#include "extensions/native-host/utf8.h"

namespace velmora::nativehost {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char32_t decodeNext(std::string_view text, std::size_t& position) {
    const std::size_t i = position;
    // Precondition: position < text.size(); the lead byte is read without a bounds check.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        length = 1;
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    }
    // A lead byte of 0x80–0xBF or 0xF8–0xFF leaves length 0 and is invalid, and so is a sequence
    // cut off by the end of the text.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        valid = isContinuation(byte);
        c = (c << 6) | (byte & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values past 0x10FFFF
    // and UTF-16 surrogates.
    valid = valid && c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!valid) {
        // Advancing only one byte means the following bytes are decoded afresh: "\xE2A" gives the
        // replacement character, then 'A'.
        ++position;
        return kReplacementCharacter;
    }
    position += length;
    return c;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string result;
    // The result never has more code points than the text has bytes, so this reservation is
    // enough.
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) result.push_back(decodeNext(text, i));
    return result;
}

std::size_t utf8Length(char32_t c) {
    // Example: U+0041 takes 1 byte, U+00E9 takes 2, U+20AC takes 3 and U+1F600 takes 4.
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000) return 3;
    return 4;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char32_t c : text) {
        switch (utf8Length(c)) {
            case 1:
                result.push_back(static_cast<char>(c));
                break;
            case 2:
                // Example: U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
                result.push_back(static_cast<char>(0xC0 | (c >> 6)));
                result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                break;
            case 3:
                result.push_back(static_cast<char>(0xE0 | (c >> 12)));
                result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                break;
            default:
                result.push_back(static_cast<char>(0xF0 | (c >> 18)));
                result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                break;
        }
    }
    return result;
}

}  // namespace velmora::nativehost
