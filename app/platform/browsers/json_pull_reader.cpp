/*
 * Pulls JSON from a ByteSource one block at a time, keeping only a cursor (at_, end_) into the
 * current block, so each scanner refills through fill() or get() and a token may span blocks.
 * Public calls check the sticky failed_ flag, skip white space and hand off to the scan helpers.
 * Containers the caller entered are tracked in open_ and those passed over by skipValue() in
 * skipped_; together they bound nesting. The first skipSpace() takes an optional byte order mark.
 * After any error, reads and moves return false and peek() returns none.
 */
#include "app/platform/browsers/json_pull_reader.h"

#include <array>

#include "app/platform/browsers/json_number_magnitude.h"
#include "shared/json.h"

namespace velmora::app {
namespace {

// Bytes that a string holds as they are: printable ASCII but the quote and the backslash.
// Everything else takes the slow path, which checks it.
constexpr std::array<bool, 256> kPlainTable = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c) table[c] = c != '"' && c != '\\';
    return table;
}();

bool isSpace(int c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Encodes a code point as one to four UTF-8 bytes, choosing the length by its size; for example
// U+00E9 becomes 0xC0|(0xE9>>6)=0xC3, then 0x80|(0xE9&0x3F)=0xA9.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

JsonPullReader::JsonPullReader(ByteSource& source) : source_(source) {}

// Asks the source only once the current block is used up; an empty block marks the end, and
// sourceEnded_ keeps the source from being asked again after that.
bool JsonPullReader::fill() {
    if (at_ < end_) return true;
    if (sourceEnded_) return false;
    const std::string_view block = source_.next();
    if (block.empty()) {
        sourceEnded_ = true;
        return false;
    }
    at_ = block.data();
    end_ = at_ + block.size();
    return true;
}

int JsonPullReader::get() {
    if (!fill()) return -1;
    // Read as unsigned char, so bytes of 0x80 and above come back positive and -1 stays free to
    // mean the end of input.
    return static_cast<unsigned char>(*at_++);
}

bool JsonPullReader::fail() {
    // Returns false so that callers can write `return fail();`; the flag is never cleared.
    failed_ = true;
    return false;
}

bool JsonPullReader::expect(char c) {
    if (get() != static_cast<unsigned char>(c)) return fail();
    return true;
}

bool JsonPullReader::startInput() {
    started_ = true;
    // Runs once, from the first skipSpace(): empty input or any first byte but 0xEF is left alone,
    // while a 0xEF must be followed by the rest of the mark or the read fails.
    if (!fill() || static_cast<unsigned char>(*at_) != 0xEF) return true;
    return expect('\xEF') && expect('\xBB') && expect('\xBF');
}

void JsonPullReader::skipSpace() {
    if (!started_ && !startInput()) return;
    for (;;) {
        while (at_ < end_ && isSpace(static_cast<unsigned char>(*at_))) ++at_;
        // A block that ends in white space loops to the next block, so runs of space may cross
        // blocks.
        if (at_ < end_ || !fill()) return;
    }
}

JsonPullReader::Kind JsonPullReader::peek() {
    if (failed_) return Kind::none;
    skipSpace();
    if (failed_ || !fill()) return Kind::none;
    const int c = static_cast<unsigned char>(*at_);
    // Judges only by the first byte, so a 't' reports boolean before the rest of the word has been
    // checked.
    switch (c) {
        case '{':
            return Kind::object;
        case '[':
            return Kind::array;
        case '"':
            return Kind::string;
        case 't':
        case 'f':
            return Kind::boolean;
        case 'n':
            return Kind::null;
        default:
            return c == '-' || isDigit(c) ? Kind::number : Kind::none;
    }
}

bool JsonPullReader::open(char kind) {
    if (failed_) return false;
    skipSpace();
    // Counts only the containers the caller entered; skipValue() adds its own to this limit.
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) return fail();
    if (!expect(kind == 'o' ? '{' : '[')) return false;
    open_.push_back(kind);
    return true;
}

bool JsonPullReader::enterObject() { return open('o'); }
bool JsonPullReader::enterArray() { return open('a'); }

bool JsonPullReader::nextMember(std::string& key) {
    if (failed_ || open_.empty()) return fail();
    char& state = open_.back();
    if (state != 'o' && state != 'O') return fail();
    skipSpace();
    int c = get();
    if (c == '}') {
        open_.pop_back();
        return false;
    }
    // In the 'O' state a ',' must come before the next key, so "{"a":1,}" fails at the '}' where a
    // '"' is required.
    if (state == 'O') {
        if (c != ',') return fail();
        skipSpace();
        c = get();
    }
    if (c != '"') return fail();
    state = 'O';
    key.clear();
    if (!scanString(&key)) return false;
    skipSpace();
    return expect(':');
}

bool JsonPullReader::nextElement() {
    if (failed_ || open_.empty()) return fail();
    char& state = open_.back();
    if (state != 'a' && state != 'A') return fail();
    skipSpace();
    if (!fill()) return fail();
    // Looks at the ']' without taking it first, so that a ',' can still be taken by get() below
    // when it is not the end.
    if (*at_ == ']') {
        ++at_;
        open_.pop_back();
        return false;
    }
    if (state == 'A' && get() != ',') return fail();
    state = 'A';
    return true;
}

bool JsonPullReader::readString(std::string& value) {
    if (failed_) return false;
    skipSpace();
    value.clear();
    return expect('"') && scanString(&value);
}

bool JsonPullReader::readBoolean(bool& value) {
    if (failed_) return false;
    skipSpace();
    // Picks the word from the first byte alone; takeLiteral() then checks every byte of it, the
    // first included, so "tru" or "fals" fails.
    value = fill() && *at_ == 't';
    return takeLiteral(value ? "true" : "false");
}

bool JsonPullReader::readNumber(bool& isIntegerZero) {
    if (failed_) return false;
    skipSpace();
    return scanNumber(&isIntegerZero);
}

// Walks nested values with the skipped_ stack instead of recursion; for example "[1,{"a":2}]"
// pushes '[', takes 1, sees ',', pushes '{' with key "a" and ':', takes 2, pops at '}', pops at
// ']', and returns once the stack is empty.
bool JsonPullReader::skipValue() {
    if (failed_) return false;
    skipped_.clear();
    for (;;) {
        // A value, of which containers are opened here and closed below.
        skipSpace();
        if (!fill()) return fail();
        const char c = *at_;
        if (c == '{' || c == '[') {
            if (open_.size() + skipped_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
                return fail();
            }
            ++at_;
            skipSpace();
            if (!fill()) return fail();
            // An empty container is taken whole here and never pushed, so the closing loop below
            // sees it as a finished value.
            if (*at_ == (c == '{' ? '}' : ']')) {
                ++at_;
            } else {
                skipped_.push_back(c);
                if (c == '{') {
                    if (!expect('"') || !scanString(nullptr)) return false;
                    skipSpace();
                    if (!expect(':')) return false;
                }
                continue;
            }
        } else if (c == '"') {
            ++at_;
            if (!scanString(nullptr)) return false;
        } else if (!scanScalar()) {
            return false;
        }
        // After a value: close what ends here, up to the next value or the end of the whole.
        bool nextValue = false;
        while (!nextValue) {
            if (skipped_.empty()) return true;
            skipSpace();
            const int after = get();
            const char container = skipped_.back();
            if (after == ',') {
                if (container == '{') {
                    skipSpace();
                    if (!expect('"') || !scanString(nullptr)) return false;
                    skipSpace();
                    if (!expect(':')) return false;
                }
                nextValue = true;
            } else if (after == (container == '{' ? '}' : ']')) {
                skipped_.pop_back();
            } else {
                return fail();
            }
        }
    }
}

bool JsonPullReader::finish() {
    if (failed_) return false;
    // Fails when no value was read, or when a container the caller entered was not closed by
    // nextMember() or nextElement().
    if (!started_ || !open_.empty()) return fail();
    skipSpace();
    // Any byte left after the trailing white space fails the whole input.
    if (fill()) return fail();
    return !failed_;
}

bool JsonPullReader::takeLiteral(std::string_view rest) {
    for (const char c : rest) {
        if (!expect(c)) return false;
    }
    return true;
}

bool JsonPullReader::scanScalar() {
    // Relies on the caller having filled the block, so at_ points at the value's first byte.
    switch (*at_) {
        case 't':
            return takeLiteral("true");
        case 'f':
            return takeLiteral("false");
        case 'n':
            return takeLiteral("null");
        default:
            return scanNumber(nullptr);
    }
}

bool JsonPullReader::scanNumber(bool* isIntegerZero) {
    JsonNumberMagnitude magnitude;
    // fill() before each look lets a number continue into the next block.
    auto digit = [this] { return fill() && isDigit(static_cast<unsigned char>(*at_)); };
    // Takes a run of at least one digit, handing `take` the part of it in each block.
    auto digits = [&](auto take) {
        if (!digit()) return false;
        while (digit()) {
            const char* run = at_;
            while (at_ < end_ && isDigit(static_cast<unsigned char>(*at_))) ++at_;
            (magnitude.*take)(std::string_view(run, static_cast<std::size_t>(at_ - run)));
        }
        return true;
    };
    if (fill() && *at_ == '-') ++at_;
    if (!digit()) return fail();
    // A leading '0' is taken alone, so in "01" the '1' is left unread, and the steps that follow a
    // value do not accept a digit. zero stays true only for "0" and "-0": a fraction or exponent
    // clears it, and "10" never sets it.
    bool zero = *at_ == '0';
    if (zero) {
        ++at_;
    } else {
        digits(&JsonNumberMagnitude::integerDigits);
    }
    if (fill() && *at_ == '.') {
        ++at_;
        zero = false;
        if (!digits(&JsonNumberMagnitude::fractionDigits)) return fail();
    }
    if (fill() && (*at_ == 'e' || *at_ == 'E')) {
        ++at_;
        zero = false;
        if (fill() && (*at_ == '+' || *at_ == '-')) {
            if (*at_ == '-') magnitude.negativeExponent();
            ++at_;
        }
        if (!digits(&JsonNumberMagnitude::exponentDigits)) return fail();
    }
    // Fails a number whose size the magnitude finds not finite as a double, even though its
    // grammar was right.
    if (!magnitude.finiteAsDouble()) return fail();
    if (isIntegerZero) *isIntegerZero = zero;
    return true;
}

// Starts after the opening quote and takes the closing one. A null `value` checks the string
// without storing it; plain runs are copied in bulk, and each other byte is handled one at a time.
bool JsonPullReader::scanString(std::string* value) {
    for (;;) {
        const char* run = at_;
        while (at_ < end_ && kPlainTable[static_cast<unsigned char>(*at_)]) ++at_;
        if (value) value->append(run, at_);
        if (at_ == end_) {
            if (!fill()) return fail();
            continue;
        }
        const auto c = static_cast<unsigned char>(*at_++);
        if (c == '"') return true;
        if (c == '\\') {
            if (!scanEscape(value)) return false;
        } else if (c < 0x20) {
            return fail();
        } else if (!scanUtf8(c, value)) {
            return false;
        }
    }
}

bool JsonPullReader::scanEscape(std::string* value) {
    const int c = get();
    char plain = 0;
    switch (c) {
        case '"':
        case '\\':
        case '/':
            plain = static_cast<char>(c);
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u': {
            unsigned code = 0;
            if (!scanHex4(code)) return false;
            // A low surrogate with no high one before it fails.
            if (code >= 0xDC00 && code <= 0xDFFF) return fail();
            if (code >= 0xD800 && code <= 0xDBFF) {
                unsigned low = 0;
                if (!expect('\\') || !expect('u') || !scanHex4(low)) return false;
                if (low < 0xDC00 || low > 0xDFFF) return fail();
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            if (value) appendUtf8(*value, code);
            return true;
        }
        default:
            return fail();
    }
    if (value) value->push_back(plain);
    return true;
}

bool JsonPullReader::scanHex4(unsigned& code) {
    code = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = get();
        unsigned nibble = 0;
        if (isDigit(c)) {
            nibble = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            nibble = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            nibble = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return fail();
        }
        // Builds the value from the most significant digit down: "00e9" ends as 0xE9.
        code = code << 4 | nibble;
    }
    return true;
}

// RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF.
bool JsonPullReader::scanUtf8(unsigned lead, std::string* value) {
    int following = 0;
    int low = 0x80;
    int high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
    } else if (lead == 0xE0) {
        following = 2;
        // Only the first continuation byte has narrowed bounds, reset after it in the loop below:
        // 0xE0 and 0xF0 raise the floor to shut out overlong forms, 0xED lowers the ceiling below
        // the surrogates, and 0xF4 caps the result at U+10FFFF.
        low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        following = 2;
    } else if (lead == 0xED) {
        following = 2;
        high = 0x9F;
    } else if (lead == 0xF0) {
        following = 3;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        following = 3;
    } else if (lead == 0xF4) {
        following = 3;
        high = 0x8F;
    } else {
        // 0xC0, 0xC1, 0xF5 and above, and stray continuation bytes cannot lead a sequence.
        return fail();
    }
    if (value) value->push_back(static_cast<char>(lead));
    for (int i = 0; i < following; ++i) {
        const int c = get();
        if (c < low || c > high) return fail();
        low = 0x80;
        high = 0xBF;
        if (value) value->push_back(static_cast<char>(c));
    }
    return true;
}

}  // namespace velmora::app
