// The small script that reads a watched page's visible text, built around the user's selector.
#pragma once

#include <QString>

namespace velmora::app {

// `text` as a script string literal, double quotes included: the JSON form of the string, with
// every quote, backslash and control character escaped. A string that cannot be encoded (one
// holding a lone surrogate) gives the empty literal "".
QString jsStringLiteral(const QString& text);

// An immediately invoked function that answers with the text of the first element matching
// `selector` (the whole body when `selector` is empty), every run of white space collapsed to
// one space and both ends trimmed. It answers "" when nothing matches or the page rejects the
// selector; the selector reaches the page only as an encoded literal.
QString pageTextScript(const QString& selector);

}  // namespace velmora::app
