// The code a new user script starts with.
#pragma once

#include <string>

namespace velmora::app {

// Twelve lines, each ending in a line feed: a "==UserScript==" header naming "New script" and
// matching every page of the catalogue's example host (kExampleScriptHost), then an empty
// strict-mode function.
std::string newUserScriptTemplate();

}  // namespace velmora::app
