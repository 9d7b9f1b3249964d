/*
 * Decodes and encodes Base64 with lookup tables built at compile time. Decoding takes full groups
 * of four through four per-position tables whose entries OR together into the three decoded bytes,
 * gathering invalid characters in one bit that is tested after the loop; a padded final group is
 * decoded on its own. Encoding works three bytes at a time and pads the last one or two.
 */
#include "extensions/native-host/base64.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace velmora::nativehost {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Every byte outside the alphabet, "=" included, maps to kInvalid.
constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr auto kDecode = makeDecodeTable();

std::uint32_t sextet(char c) { return kDecode[static_cast<unsigned char>(c)]; }

// For the k-th character of a group of four: its sextet already moved to where it lands in the
// three decoded bytes, read as a little-endian word. A character outside the alphabet sets
// kInvalidBit instead, so that one test after the loop finds any.
constexpr std::uint32_t kInvalidBit = 1u << 24;

// Example "TWFu": T=19 gives 0x4C, W=22 gives 0x6001, F=5 gives 0x400100 and u=46 gives 0x2E0000;
// their OR is 0x6E614D, whose low three bytes in little-endian order are "Man". Valid entries
// never reach bit 24.
constexpr std::array<std::uint32_t, 256> makePlacedTable(int k) {
    std::array<std::uint32_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const std::uint32_t s = kDecode[c];
        if (s == kInvalid) {
            table[c] = kInvalidBit;
        } else if (k == 0) {
            table[c] = s << 2;
        } else if (k == 1) {
            table[c] = (s >> 4) | ((s & 0x0F) << 12);
        } else if (k == 2) {
            table[c] = ((s >> 2) << 8) | ((s & 0x03) << 22);
        } else {
            table[c] = s << 16;
        }
    }
    return table;
}

constexpr std::array<std::array<std::uint32_t, 256>, 4> kPlaced = {
    makePlacedTable(0), makePlacedTable(1), makePlacedTable(2), makePlacedTable(3)};

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::string();
    std::size_t padding = 0;
    // Only the last two characters decide the padding; an "=" anywhere else is outside the
    // alphabet and fails the table check.
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    // Example: "TWE=" has padding 1, so size is 4 / 4 * 3 - 1 = 2 bytes.
    const std::size_t size = text.size() / 4 * 3 - padding;
    // One spare byte: each group is stored as a four-byte word whose last byte the next group
    // overwrites.
    std::string bytes(size + 1, '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    // The padded group stays out of the loop, where its "=" would count as an invalid character.
    const std::size_t fullGroups = text.size() / 4 - (padding > 0 ? 1 : 0);
    std::uint32_t invalid = 0;
    for (std::size_t g = 0; g < fullGroups; ++g, in += 4, out += 3) {
        const std::uint32_t word =
            kPlaced[0][in[0]] | kPlaced[1][in[1]] | kPlaced[2][in[2]] | kPlaced[3][in[3]];
        invalid |= word;
        // On little-endian machines all four bytes of the word are copied at once; the fourth is
        // zero and is overwritten by the next group or by the spare byte cut off in the final
        // resize.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &word, 4);
        } else {
            out[0] = static_cast<unsigned char>(word);
            out[1] = static_cast<unsigned char>(word >> 8);
            out[2] = static_cast<unsigned char>(word >> 16);
        }
    }
    // Tested once after the loop, so a bad character is still caught although its group's bytes
    // were already written.
    if (invalid & kInvalidBit) return std::nullopt;
    if (padding > 0) {
        const std::uint32_t a = sextet(in[0]), b = sextet(in[1]);
        const std::uint32_t c = padding == 2 ? 0 : sextet(in[2]);
        // kInvalid (0xFF) has the 0xC0 bits set, which no alphabet value below 64 has, so this
        // catches any character outside the alphabet in the padded group.
        if ((a | b | c) & 0xC0) return std::nullopt;
        // Example: "TWE=" gives T=19, W=22, E=4 and value 0x4D6100, so out receives 0x4D and 0x61,
        // "Ma".
        const std::uint32_t value = (a << 18) | (b << 12) | (c << 6);
        out[0] = static_cast<unsigned char>(value >> 16);
        if (padding == 1) out[1] = static_cast<unsigned char>(value >> 8);
    }
    bytes.resize(size);
    return bytes;
}

std::string encodeBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t value = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        text.push_back(kAlphabet[(value >> 18) & 63]);
        text.push_back(kAlphabet[(value >> 12) & 63]);
        text.push_back(kAlphabet[(value >> 6) & 63]);
        text.push_back(kAlphabet[value & 63]);
    }
    // One leftover byte yields two data characters and "=="; two leftover bytes yield three data
    // characters and one "=", so "Ma" encodes as "TWE=".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const std::uint32_t value = (byte(i) << 16) | (two ? byte(i + 1) << 8 : 0);
        text.push_back(kAlphabet[(value >> 18) & 63]);
        text.push_back(kAlphabet[(value >> 12) & 63]);
        text.push_back(two ? kAlphabet[(value >> 6) & 63] : '=');
        text.push_back('=');
    }
    return text;
}

}  // namespace velmora::nativehost
