/*
 * Starts a host as a browser would and talks to it in framed messages over its pipes. childOptions
 * and commandLine turn HostOptions into a ChildProcess launch. receive adds a deadline, so a
 * stalled reply becomes a non-fatal test failure. converse sends every message first, closes the
 * input, collects replies until the output ends and then waits for the exit status.
 */
#include "host_process.h"

#include <gtest/gtest.h>

#include <utility>

namespace velmora::testing {
namespace {

ChildProcess::Options childOptions(const HostProcess::Options& options) {
    ChildProcess::Options child;
    for (const auto& [name, value] : options.environment) {
        // A present value becomes a "NAME=value" entry to set; an empty optional asks the child to
        // drop the variable, so a test can hide one that the test process has.
        if (value) {
            child.environment.set.push_back(name + "=" + *value);
        } else {
            child.environment.unset.push_back(name);
        }
    }
    child.workingFolder = options.workingFolder;
    return child;
}

std::vector<std::string> commandLine(const std::string& executable,
                                     const HostProcess::Options& options) {
    // The launcher's words come first so that it can wrap the host; the origin follows the host
    // path, as a browser passes it.
    std::vector<std::string> argv = options.launcher;
    argv.insert(argv.end(), {executable, "chrome-extension://test/"});
    return argv;
}

}  // namespace

HostProcess::HostProcess(const std::string& executable, const Options& options)
    : ChildProcess(commandLine(executable, options), childOptions(options)),
      replyDeadline_(options.replyDeadline) {}

std::optional<std::string> HostProcess::receive() {
    bool late = false;
    auto reply = receiveFramed(replyDeadline_, late);
    // ADD_FAILURE is non-fatal, so the test carries on and the caller sees the missing reply
    // instead of waiting forever.
    if (late) ADD_FAILURE() << "no whole reply within " << replyDeadline_.count() << " ms";
    return reply;
}

Conversation converse(const std::string& executable, const std::vector<std::string>& messages,
                      const HostProcess::Options& options) {
    HostProcess host(executable, options);
    Conversation conversation;
    for (const auto& message : messages) host.send(message);
    // The host sees the end of its input only once this is closed; only then can it exit and end
    // the receive loop below.
    host.closeInput();
    while (auto reply = host.receive()) conversation.replies.push_back(std::move(*reply));
    conversation.exitStatus = host.wait();
    return conversation;
}

}  // namespace velmora::testing
