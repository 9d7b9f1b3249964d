// The bundled rule list, checked and re-written compactly in one pass.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::content_blocker {

// The rule list held by `text`, as compact JSON: the top-level array when it is an array of
// objects, with its rules exactly as read (nothing inside them is interpreted), else "[]".
// None when `text` is not one valid JSON value: a syntax error, invalid UTF-8, trailing
// garbage, or nesting deeper than kMaxJsonDepth (the same limit as parseJson).
//
// Streams instead of building a document: bundled lists run to tens of thousands of rules and
// are rebuilt on every reload, so the time and memory of a tree would dominate.
std::optional<std::string> compactRuleList(std::string_view text);

}  // namespace velmora::content_blocker
