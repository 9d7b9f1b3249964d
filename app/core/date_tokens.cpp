/*
 * Splits UTF-16 text into tokens by reading one code point at a time with `U16_NEXT` and
 * classifying it with `kindOf`. A word, number or space run grows while the next code point has
 * the same kind, and each symbol is a token of its own. Offsets stay in UTF-16 units, while token
 * text keeps only lower-cased ASCII.
 */
#include "app/core/date_tokens.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace velmora::app::dates {
namespace {

TokenKind kindOf(UChar32 c) {
    // Only ASCII digits are numbers, and the tests run in this order, so the first class that
    // matches wins.
    if (c >= '0' && c <= '9') return TokenKind::number;
    if (u_isalpha(c)) return TokenKind::word;
    if (u_isUWhiteSpace(c)) return TokenKind::space;
    return TokenKind::symbol;
}

}  // namespace

std::vector<Token> tokenize(std::u16string_view text) {
    std::vector<Token> tokens;
    const auto* chars = text.data();
    const auto length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    while (at < length) {
        const int32_t begin = at;
        UChar32 c;
        // Advances `at` past one code point, which is two units for a surrogate pair.
        U16_NEXT(chars, at, length, c);
        const TokenKind kind = kindOf(c);
        Token token;
        token.kind = kind;
        token.begin = static_cast<std::size_t>(begin);
        if (kind == TokenKind::symbol) {
            token.symbol = static_cast<char32_t>(c);
            token.end = static_cast<std::size_t>(at);
            tokens.push_back(std::move(token));
            continue;
        }
        token.capitalized = kind == TokenKind::word && u_isupper(c);
        bool ascii = true;
        auto take = [&](UChar32 code) {
            // A non-ASCII code point still extends the run but is left out of the text.
            if (code < 0x80) {
                token.text.push_back(static_cast<char>(u_tolower(code)));
            } else {
                ascii = false;
            }
        };
        take(c);
        while (at < length) {
            // Peeks with the copy `next`, so the code point that ends the run is read again as the
            // start of the next token.
            int32_t next = at;
            UChar32 d;
            U16_NEXT(chars, next, length, d);
            if (kindOf(d) != kind) break;
            take(d);
            at = next;
        }
        token.end = static_cast<std::size_t>(at);
        // A word with any non-ASCII letter, such as "café", keeps its offsets but gets empty text,
        // so no keyword comparison can match it.
        if (kind == TokenKind::word && !ascii) token.text.clear();
        if (kind == TokenKind::space) token.text.clear();
        // Nine digits always fit in a long. A longer run keeps the value -1, and "0042" gives 42.
        if (kind == TokenKind::number && token.text.size() <= 9)
            token.value = std::stol(token.text);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

}  // namespace velmora::app::dates
