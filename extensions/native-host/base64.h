// Strict Base64 (RFC 4648, standard alphabet, padded).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::nativehost {

// The bytes `text` encodes; none when its length is not a multiple of four, it holds any
// character outside the alphabet (whitespace and line breaks included), or "=" anywhere but
// as one or two final padding characters. The empty text decodes to no bytes.
std::optional<std::string> decodeBase64(std::string_view text);

// The padded Base64 text of `bytes`.
std::string encodeBase64(std::string_view bytes);

}  // namespace velmora::nativehost
