/*
 * Starts helper programs with posix_spawn and no shell, then reaps them, and polls conditions with
 * a deadline. The child's environment is the parent's, minus the names in `unset` and any name
 * that a `set` entry redefines, with the `set` entries added at the end. waitForChild turns a wait
 * status into an exit code or -1, and runChild calls startChild and then waitForChild. eventually
 * checks a condition every 5 ms until it holds or the deadline passes.
 */
#include "child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace velmora::testing {
namespace {

// The text before the first '='. An entry with no '=' counts as a name in full, because find
// returns npos and substr then takes the whole string.
std::string variableName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

pid_t startChild(const std::vector<std::string>& argv, const ChildEnvironment& environment) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
    // An inherited entry is dropped when its name is unset or redefined. For example, an inherited
    // PATH=/a with PATH=/b in `set` leaves only PATH=/b, appended at the end.
    const auto removed = [&](const std::string& entry) {
        const std::string name = variableName(entry);
        return std::find(environment.unset.begin(), environment.unset.end(), name) !=
                   environment.unset.end() ||
               std::any_of(environment.set.begin(), environment.set.end(),
                           [&](const std::string& added) { return variableName(added) == name; });
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), removed), entries.end());
    entries.insert(entries.end(), environment.set.begin(), environment.set.end());

    std::vector<char*> arguments;
    // posix_spawn wants char* arrays. The pointers refer into `argv` and `entries`, which both
    // outlive the spawn call.
    for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> variables;
    for (const auto& entry : entries) variables.push_back(const_cast<char*>(entry.c_str()));
    variables.push_back(nullptr);

    pid_t pid = -1;
    // arguments[0] is used as a path exactly as given, with no PATH search, so argv must begin
    // with the program's path.
    if (posix_spawn(&pid, arguments[0], nullptr, nullptr, arguments.data(), variables.data()) !=
        0) {
        return -1;
    }
    return pid;
}

int waitForChild(pid_t pid) {
    int status = 0;
    // A signal that interrupts waitpid only restarts the wait. Any other error gives -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child killed by a signal also gives -1, the same as a failed wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runChild(const std::vector<std::string>& argv, const ChildEnvironment& environment) {
    const pid_t pid = startChild(argv, environment);
    return pid < 0 ? -1 : waitForChild(pid);
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        // At the deadline the condition gets one last check, so a condition that became true
        // during the final sleep still counts.
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace velmora::testing
