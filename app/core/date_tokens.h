// Splits text into the pieces the date detector reads: words, numbers, spaces and symbols.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::app::dates {

enum class TokenKind { word, number, space, symbol };

struct Token {
    TokenKind kind = TokenKind::symbol;
    // UTF-16 offsets into the text: [begin, end).
    std::size_t begin = 0;
    std::size_t end = 0;
    // word: the letters folded to lower case when all are ASCII, else empty (no keyword is
    // anything but ASCII); number: the ASCII digits.
    std::string text;
    // word: the first letter is upper case.
    bool capitalized = false;
    // symbol: the code point.
    char32_t symbol = 0;
    // number: its value, or -1 when it has more than nine digits.
    long value = -1;
};

// Words are runs of letters, numbers runs of ASCII digits, spaces runs of white space; every
// other code point is a symbol of its own.
std::vector<Token> tokenize(std::u16string_view text);

}  // namespace velmora::app::dates
