/*
 * Splits UTF-16 text into tokens only as readers ask for them: a run of ASCII digits, a run of
 * letters, a run of whitespace, or a single other character as a symbol. TokenStream::at reads
 * forward only as far as the requested index and keeps the tokens by absolute index, counted from
 * first_. dropBefore frees the tokens before an index, and at then returns null for those indices.
 * Word text is lowercased ASCII, and numbers carry their value.
 */
#include "app/core/dates/date_tokens.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace velmora::app::dates {
namespace {

// Only ASCII 0-9 count as numbers; any character that is neither a letter nor whitespace, digits
// of other scripts included, becomes a symbol.
TokenKind kindOf(UChar32 c) {
    if (c >= '0' && c <= '9') return TokenKind::number;
    if (u_isalpha(c)) return TokenKind::word;
    if (u_isUWhiteSpace(c)) return TokenKind::space;
    return TokenKind::symbol;
}

}  // namespace

const Token* TokenStream::at(std::size_t index) {
    if (index < first_) return nullptr;
    while (index - first_ >= tokens_.size()) {
        auto token = readNext();
        if (!token) return nullptr;
        tokens_.push_back(std::move(*token));
    }
    return &tokens_[index - first_];
}

void TokenStream::dropBefore(std::size_t index) {
    while (first_ < index && !tokens_.empty()) {
        tokens_.pop_front();
        ++first_;
    }
}

std::optional<Token> TokenStream::readNext() {
    const auto* chars = text_.data();
    const auto length = static_cast<int32_t>(text_.size());
    auto at = static_cast<int32_t>(read_);
    if (at >= length) return std::nullopt;
    const int32_t begin = at;
    UChar32 c;
    U16_NEXT(chars, at, length, c);
    const TokenKind kind = kindOf(c);
    Token token;
    token.kind = kind;
    token.begin = static_cast<std::size_t>(begin);
    if (kind == TokenKind::symbol) {
        token.symbol = static_cast<char32_t>(c);
        token.end = read_ = static_cast<std::size_t>(at);
        return token;
    }
    // Capitalisation is judged from the word's first letter only.
    token.capitalized = kind == TokenKind::word && u_isupper(c);
    bool ascii = true;
    auto take = [&](UChar32 code) {
        if (code < 0x80) {
            token.text.push_back(static_cast<char>(u_tolower(code)));
        } else {
            ascii = false;
        }
    };
    take(c);
    while (at < length) {
        int32_t next = at;
        UChar32 d;
        U16_NEXT(chars, next, length, d);
        if (kindOf(d) != kind) break;
        take(d);
        at = next;
    }
    token.end = read_ = static_cast<std::size_t>(at);
    // A word with any non-ASCII letter keeps empty text, so it matches no name.
    if (kind == TokenKind::word && !ascii) token.text.clear();
    if (kind == TokenKind::space) token.text.clear();
    // At most nine digits always fit in a long, so longer numbers get no value here.
    if (kind == TokenKind::number && token.text.size() <= 9) token.value = std::stol(token.text);
    return token;
}

}  // namespace velmora::app::dates
