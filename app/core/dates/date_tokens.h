// Splits text into the pieces the date detector reads: words, numbers, spaces and symbols.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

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

// The tokens of a text, read only as far as they are asked for, so that a long text is never
// held as a list of all its tokens. Words are runs of letters, numbers runs of ASCII digits,
// spaces runs of white space; every other code point is a symbol of its own.
class TokenStream {
  public:
    // `text` must outlive the stream.
    explicit TokenStream(std::u16string_view text) : text_(text) {}

    // The token at `index`, counted from the text's first; null past the end of the text or
    // before what was dropped. A token stays where it is until it is dropped.
    const Token* at(std::size_t index);
    // Forgets the tokens before `index`.
    void dropBefore(std::size_t index);

  private:
    std::optional<Token> readNext();

    std::u16string_view text_;
    std::size_t read_ = 0;   // UTF-16 offset of what is not read yet
    std::size_t first_ = 0;  // index of tokens_.front()
    // A deque, so that reading more never moves a token a caller points to.
    std::deque<Token> tokens_;
};

}  // namespace velmora::app::dates
