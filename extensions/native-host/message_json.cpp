/*
 * Turns the JSON text of an incoming message into a Json value, with a hand-written Reader for the
 * case of one top-level object. The Reader walks that object's members itself, decoding keys and
 * string values directly, with an eight-bytes-at-a-time scan over runs of plain ASCII such as
 * Base64 text. Every other value (number, literal, array, nested object) is only delimited, and
 * its slice goes to parseJson. parseMessage tries the Reader first and hands the whole text to
 * parseJson whenever the Reader rejects it, including for trailing content or nesting past
 * kMaxInnerDepth.
 */
#include "extensions/native-host/message_json.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace velmora::nativehost {
namespace {

// Bytes a JSON string holds as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> makePlainTable() {
    // Only 0x20 to 0x7F can be plain; readString checks bytes of 0x80 and above as UTF-8 and
    // rejects control bytes.
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c) table[c] = c != '"' && c != '\\';
    return table;
}
constexpr auto kPlain = makePlainTable();

// Nesting the parser allows below the message object itself.
constexpr int kMaxInnerDepth = kMaxJsonDepth - 1;

// Keys and string values are decoded here; any other value is delimited and its slice given to
// parseJson.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Gives nullopt unless the whole text, apart from surrounding whitespace, is one object: a
    // missing colon or comma, a rejected value or characters after the closing brace all reject
    // it.
    std::optional<Json> readObject() {
        skipWhitespace();
        if (!take('{')) return std::nullopt;
        Json object = Json::object();
        skipWhitespace();
        if (!take('}')) {
            for (;;) {
                std::string key;
                if (!readString(key)) return std::nullopt;
                skipWhitespace();
                if (!take(':')) return std::nullopt;
                skipWhitespace();
                auto value = readValue();
                if (!value) return std::nullopt;
                // As the parser does: a repeated key keeps its place and takes the last value.
                object[key] = std::move(*value);
                skipWhitespace();
                if (take(',')) {
                    skipWhitespace();
                    continue;
                }
                if (take('}')) break;
                return std::nullopt;
            }
        }
        skipWhitespace();
        if (position_ != text_.size()) return std::nullopt;
        return object;
    }

  private:
    bool atEnd() const { return position_ >= text_.size(); }
    // Callers check atEnd first; the unsigned cast lets the byte index kPlain.
    unsigned char peek() const { return static_cast<unsigned char>(text_[position_]); }

    bool take(char c) {
        if (atEnd() || text_[position_] != c) return false;
        ++position_;
        return true;
    }

    void skipWhitespace() {
        while (!atEnd()) {
            const char c = text_[position_];
            // Only the four whitespace characters JSON allows are skipped.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++position_;
        }
    }

    // A number or literal runs to the next comma, closing bracket or whitespace, so `true}` gives
    // the slice `true`; whether the slice is valid is left to parseJson, and its failure rejects
    // the message.
    std::optional<Json> readValue() {
        if (atEnd()) return std::nullopt;
        const unsigned char c = peek();
        if (c == '"') {
            std::string value;
            if (!readString(value)) return std::nullopt;
            return Json(std::move(value));
        }
        const std::size_t start = position_;
        if (c == '{' || c == '[') {
            if (!skipContainer()) return std::nullopt;
        } else if (c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n') {
            while (!atEnd()) {
                const char d = text_[position_];
                if (d == ',' || d == '}' || d == ']' || d == ' ' || d == '\t' || d == '\n' ||
                    d == '\r') {
                    break;
                }
                ++position_;
            }
        } else {
            // No other byte can begin a JSON value.
            return std::nullopt;
        }
        return parseJson(text_.substr(start, position_ - start));
    }

    // Moves past one array or object, strings inside included; the parser checks its content.
    bool skipContainer() {
        // Depth counts brackets without matching their kinds: `[{"a":"]"}]` goes 1, 2, skips the
        // string, then 1 and 0, stopping after the last bracket.
        int depth = 0;
        while (!atEnd()) {
            const char c = text_[position_++];
            if (c == '"') {
                while (!atEnd() && text_[position_] != '"') {
                    // A backslash skips the byte after it, so an escaped quote does not end the
                    // string; running off the end returns false.
                    position_ += text_[position_] == '\\' ? 2 : 1;
                }
                if (atEnd()) return false;
                ++position_;
            } else if (c == '[' || c == '{') {
                // Nesting past kMaxInnerDepth rejects the object, so parseMessage then hands the
                // whole text to parseJson.
                if (++depth > kMaxInnerDepth) return false;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) return true;
            }
        }
        return false;
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u"; -1 when they are not.
    int readHex4() {
        // Fewer than four characters left fails without moving; the position advances only on
        // success, and `00e9` gives 233.
        if (text_.size() - position_ < 4) return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(text_[position_ + i]);
            if (digit < 0) return -1;
            value = value * 16 + digit;
        }
        position_ += 4;
        return value;
    }

    // Encodes one code point in 1 to 4 bytes, e.g. U+00E9 as 0xC3 0xA9; readEscape never passes a
    // surrogate or a value above U+10FFFF.
    static void appendUtf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }

    // Called just after the backslash: each two-character escape appends its one byte, while a u
    // escape is decoded to UTF-8 below.
    bool readEscape(std::string& out) {
        if (atEnd()) return false;
        switch (text_[position_++]) {
            case '"':
                out.push_back('"');
                return true;
            case '\\':
                out.push_back('\\');
                return true;
            case '/':
                out.push_back('/');
                return true;
            case 'b':
                out.push_back('\b');
                return true;
            case 'f':
                out.push_back('\f');
                return true;
            case 'n':
                out.push_back('\n');
                return true;
            case 'r':
                out.push_back('\r');
                return true;
            case 't':
                out.push_back('\t');
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        const int unit = readHex4();
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
        char32_t c = static_cast<char32_t>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate must be followed at once by an escaped low one: D83D then DE00 give
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (!take('\\') || !take('u')) return false;
            const int low = readHex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                (static_cast<char32_t>(low) - 0xDC00);
        }
        appendUtf8(out, c);
        return true;
    }

    // The length of the well-formed UTF-8 sequence at the position (Unicode's table of
    // well-formed byte sequences); 0 when there is none.
    std::size_t utf8SequenceLength() const {
        // Bytes past the end read as 0, which no continuation range admits, so a sequence cut off
        // by the end of text gives 0.
        const auto byte = [&](std::size_t k) {
            return position_ + k < text_.size() ? static_cast<unsigned char>(text_[position_ + k])
                                                : 0;
        };
        const auto in = [](unsigned char b, unsigned char low, unsigned char high) {
            return b >= low && b <= high;
        };
        const unsigned char lead = byte(0);
        // The narrowed second-byte ranges below shut out overlong forms (after E0 and F0),
        // surrogates (after ED) and values above U+10FFFF (after F4); leads 0x80 to 0xC1 and 0xF5
        // upwards match nothing.
        if (in(lead, 0xC2, 0xDF)) return in(byte(1), 0x80, 0xBF) ? 2 : 0;
        if (lead == 0xE0) return in(byte(1), 0xA0, 0xBF) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
        if (in(lead, 0xE1, 0xEC) || in(lead, 0xEE, 0xEF)) {
            return in(byte(1), 0x80, 0xBF) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
        }
        if (lead == 0xED) return in(byte(1), 0x80, 0x9F) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
        if (lead == 0xF0) {
            return in(byte(1), 0x90, 0xBF) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF)
                       ? 4
                       : 0;
        }
        if (in(lead, 0xF1, 0xF3)) {
            return in(byte(1), 0x80, 0xBF) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF)
                       ? 4
                       : 0;
        }
        if (lead == 0xF4) {
            return in(byte(1), 0x80, 0x8F) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF)
                       ? 4
                       : 0;
        }
        return 0;
    }

    // Moves past whole 8-byte blocks of plain bytes: Base64 text is nothing else.
    void skipPlainBlocks() {
        constexpr std::uint64_t kOnes = 0x0101010101010101;
        constexpr std::uint64_t kHighs = 0x8080808080808080;
        // hasByte turns bytes equal to `value` into zero and applies the usual zero-byte test,
        // which is nonzero when some byte of the block is zero.
        const auto hasByte = [&](std::uint64_t block, unsigned char value) {
            const std::uint64_t x = block ^ (kOnes * value);
            return (x - kOnes) & ~x & kHighs;
        };
        while (text_.size() - position_ >= 8) {
            std::uint64_t block;
            // memcpy loads eight bytes at any alignment; the tests only ask whether any flag is
            // set, so byte order does not matter.
            std::memcpy(&block, text_.data() + position_, 8);
            // Any byte of 0x80 and above, below 0x20, a quote or a backslash ends the run.
            const std::uint64_t special = (block & kHighs) |
                                          ((block - kOnes * 0x20) & ~block & kHighs) |
                                          hasByte(block, '"') | hasByte(block, '\\');
            // A block holding any special byte is left to readString's byte loop, which stops at
            // the exact byte.
            if (special != 0) return;
            position_ += 8;
        }
    }

    // The opening quote must be at the position; `out` is cleared, and each plain run is appended
    // in one call before the next quote, escape or other byte is handled.
    bool readString(std::string& out) {
        if (!take('"')) return false;
        out.clear();
        for (;;) {
            const std::size_t run = position_;
            skipPlainBlocks();
            while (!atEnd() && kPlain[peek()]) ++position_;
            out.append(text_.data() + run, position_ - run);
            // Text that ends before the closing quote rejects the string.
            if (atEnd()) return false;
            const unsigned char c = peek();
            if (c == '"') {
                ++position_;
                return true;
            }
            if (c == '\\') {
                ++position_;
                if (!readEscape(out)) return false;
                continue;
            }
            // Raw control bytes must be escaped in JSON; any other byte must start a well-formed
            // UTF-8 sequence, which is copied unchanged.
            if (c < 0x20) return false;
            const std::size_t length = utf8SequenceLength();
            if (length == 0) return false;
            out.append(text_.data() + position_, length);
            position_ += length;
        }
    }

    // A view: the text must outlive the Reader.
    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

std::optional<Json> readMessageObject(std::string_view text) { return Reader(text).readObject(); }

// Text the Reader rejects, for whatever reason, is parsed again as a whole by parseJson, and that
// result is returned as it is.
std::optional<Json> parseMessage(std::string_view text) {
    if (auto object = readMessageObject(text)) return object;
    return parseJson(text);
}

}  // namespace velmora::nativehost
