#include "extensions/native-host/base64.h"

#include <array>
#include <cstdint>

namespace velmora::nativehost {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr auto kDecode = makeDecodeTable();

std::uint32_t sextet(char c) { return kDecode[static_cast<unsigned char>(c)]; }

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::string();
    std::size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::string bytes(text.size() / 4 * 3 - padding, '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    const char* in = text.data();
    const std::size_t fullQuads = text.size() / 4 - (padding > 0 ? 1 : 0);
    // Any invalid sextet sets bits above the low 24, so one test per quad is enough.
    std::uint32_t invalid = 0;
    for (std::size_t q = 0; q < fullQuads; ++q, in += 4, out += 3) {
        const std::uint32_t a = sextet(in[0]), b = sextet(in[1]), c = sextet(in[2]),
                            d = sextet(in[3]);
        invalid |= a | b | c | d;
        const std::uint32_t value = (a << 18) | (b << 12) | (c << 6) | d;
        out[0] = static_cast<unsigned char>(value >> 16);
        out[1] = static_cast<unsigned char>(value >> 8);
        out[2] = static_cast<unsigned char>(value);
    }
    if (invalid & 0xC0) return std::nullopt;
    if (padding > 0) {
        const std::uint32_t a = sextet(in[0]), b = sextet(in[1]);
        const std::uint32_t c = padding == 2 ? 0 : sextet(in[2]);
        if ((a | b | c) & 0xC0) return std::nullopt;
        const std::uint32_t value = (a << 18) | (b << 12) | (c << 6);
        out[0] = static_cast<unsigned char>(value >> 16);
        if (padding == 1) out[1] = static_cast<unsigned char>(value >> 8);
    }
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
