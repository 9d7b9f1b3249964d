// UTF-8 to code points and back, for code that has to look at characters one by one.
#pragma once

#include <string>
#include <string_view>

namespace velmora::nativehost {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code points of `text`. Each byte that does not start a well-formed sequence (overlong
// forms, surrogates and values past U+10FFFF included) becomes U+FFFD, so the result always
// encodes back to valid UTF-8.
std::u32string decodeUtf8(std::string_view text);

// The code point at `position` in `text`, as decodeUtf8 reads it, and `position` moved past
// it. `position` must be before the end.
char32_t decodeNext(std::string_view text, std::size_t& position);

// The UTF-8 bytes of `text`, which holds only Unicode scalar values.
std::string encodeUtf8(std::u32string_view text);

// The number of bytes `c` takes in UTF-8.
std::size_t utf8Length(char32_t c);

}  // namespace velmora::nativehost
