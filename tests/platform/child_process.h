// Running helper programs from tests: an argument vector, an adjusted environment, no shell.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace velmora::testing {

struct ChildEnvironment {
    std::vector<std::string> set;    // "NAME=value" entries added or replaced
    std::vector<std::string> unset;  // names removed
};

// Starts `argv` with this process's environment adjusted by `environment`; -1 on failure.
pid_t startChild(const std::vector<std::string>& argv, const ChildEnvironment& environment = {});

// Waits for `pid`; its exit code, or -1 when it did not exit normally.
int waitForChild(pid_t pid);

int runChild(const std::vector<std::string>& argv, const ChildEnvironment& environment = {});

// Polls `condition` until it holds or a generous deadline passes; the final answer.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = std::chrono::seconds(30));

}  // namespace velmora::testing
