// Where this program's installation is: found from the running executable itself, never from
// argv[0], the environment or any input, so nobody can point it at another rule list.
#pragma once

#include <optional>
#include <string>

namespace velmora::content_blocker {

// The folder holding the running executable (from /proc/self/exe). None when it cannot be read.
std::optional<std::string> ownExecutableFolder();

// The bundled rule list of this installation: share/velmora/blockerList.json beside the
// libexec folder that holds this program. None when the executable cannot be located.
std::optional<std::string> bundledRuleListPath();

}  // namespace velmora::content_blocker
