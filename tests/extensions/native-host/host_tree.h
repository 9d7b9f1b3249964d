// The host installed in a private tree next to a fake app, with a fake xdg-open on PATH, so
// that tests see what it starts without starting any real program.
//
//   <tree>/libexec/velmora/reelsweep   a copy of the built host
//   <tree>/bin/velmora                 fake app: records its arguments (absent from the
//                                      tree withoutApp())
//   <fakes>/xdg-open                   fake opener: records its arguments
//
// The test process becomes a child subreaper, so the detached programs the host starts end up
// as its children and reapStartedPrograms() can wait for every one of them to finish.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host_process.h"

namespace velmora::testing {

// One program the host started: its name ("velmora" or "xdg-open") and its arguments.
struct StartedProgram {
    std::string name;
    std::vector<std::string> arguments;
    bool operator==(const StartedProgram&) const = default;
};

// Readable test failures.
inline void PrintTo(const StartedProgram& program, std::ostream* out) {
    *out << program.name;
    for (const auto& argument : program.arguments) *out << " '" << argument << "'";
}

class HostTree {
  public:
    // Made once per test program, beneath the temporary home.
    static HostTree& shared();
    // The same, with no app beside the host.
    static HostTree& withoutApp();

    const std::string& executable() const { return executable_; }
    // The options that put the fake opener first on PATH, plus `more`.
    HostProcess::Options options(HostProcess::Options more = {}) const;
    // Options whose PATH holds no xdg-open at all.
    HostProcess::Options optionsWithoutOpener(HostProcess::Options more = {}) const;

    // Waits until every program started so far has ended, then returns and forgets what they
    // recorded, in no particular order.
    std::vector<StartedProgram> reapStartedPrograms();

  private:
    explicit HostTree(bool withApp);

    std::string executable_;
    std::string fakes_;
    std::string emptyFolder_;
    std::string records_;
};

}  // namespace velmora::testing
