// Starting other programs without a shell and without waiting for them.
#pragma once

#include <string>
#include <vector>

namespace velmora::platform {

// Starts argv[0] (searched in PATH when it has no slash) with exactly these arguments, detached
// from this process: no shell, all three standard streams on /dev/null, never waited on, never a
// zombie. False when the program could not be started.
//
// Standard error is not inherited because ours may be a pipe that a browser reads: a program
// that outlives the browser would keep that pipe, print into the browser's console, and be
// killed by its first write once the browser is gone.
bool spawnDetached(const std::vector<std::string>& argv);

}  // namespace velmora::platform
