// Runs a built program the way a caller does: over a pipe, with its own environment.
#pragma once

#include <map>
#include <string>

namespace velmora::testing {

struct ProgramRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string output;   // everything it wrote to standard output
};

enum class OutputReader {
    reads,     // the pipe is read to its end
    goesAway,  // the read end is closed before the program runs
};

// Runs `path` without arguments, with this process's environment plus `environment` (which
// replaces variables of the same name), standard input on /dev/null and standard output on a
// pipe. Waits for it to end.
ProgramRun runProgram(const std::string& path,
                      const std::map<std::string, std::string>& environment,
                      OutputReader reader = OutputReader::reads);

}  // namespace velmora::testing
