// The code a new user script starts with.
#pragma once

#include <string>

namespace velmora::app {

// The example host of the template's match line and of the missing-match warning.
inline constexpr char kExampleScriptHost[] = "example.com";

// Twelve lines, each ending in a line feed: a "==UserScript==" header naming "New script" and
// matching every page of the example host, then an empty strict-mode function.
std::string newUserScriptTemplate();

}  // namespace velmora::app
