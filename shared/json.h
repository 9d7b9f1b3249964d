// The one JSON type of the shared code, and the safe ways in and out of text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmora {

// Keys keep their insertion order, so records are written in their fields' order.
using Json = nlohmann::ordered_json;

// Nesting deeper than this is refused before parsing, so that no stored or received value can
// exhaust the stack of a process that reads it.
inline constexpr int kMaxJsonDepth = 512;

// Parses one JSON value (any top-level kind). None on a syntax error, invalid UTF-8, trailing
// garbage, or nesting deeper than kMaxJsonDepth. Never throws.
std::optional<Json> parseJson(std::string_view text);

// Compact UTF-8 text of `value`. None when it holds a number that is not finite (it would be
// written as null). Strings that are not valid UTF-8 have their bad bytes replaced by U+FFFD.
// Never throws.
std::optional<std::string> dumpJson(const Json& value);

}  // namespace velmora
