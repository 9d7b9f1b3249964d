// Starting other programs without a shell and without waiting for them.
#pragma once

#include <string>
#include <vector>

namespace velmora::platform {

// Starts argv[0] (searched in PATH when it has no slash) with exactly these arguments, detached
// from this process: no shell, standard input and output on /dev/null, standard error inherited,
// never waited on, never a zombie. False when the program could not be started.
bool spawnDetached(const std::vector<std::string>& argv);

}  // namespace velmora::platform
