// A native-messaging host started the way a browser starts it, talked to over its pipes.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"

namespace velmora::testing {

struct HostOptions {
    // Variables to set (a value) or remove (none) in the child's environment.
    std::map<std::string, std::optional<std::string>> environment;
    // The child's working folder; empty keeps the test's.
    std::string workingFolder;
    // A command that runs the host (its arguments come first, the host's path last); empty
    // runs the host itself.
    std::vector<std::string> launcher = {};
    // How long receive() waits for a whole reply before it reports a test failure: a host
    // that frames a reply wrongly must fail the test, not hang it.
    std::chrono::milliseconds replyDeadline = std::chrono::seconds(30);
};

// As a browser starts it: the host's path and the calling extension's origin as arguments.
class HostProcess : public ChildProcess {
  public:
    using Options = HostOptions;

    explicit HostProcess(const std::string& executable, const Options& options = {});

    bool send(std::string_view message) { return sendFramed(message); }
    // The next framed reply; none when output ends first (or the frame is cut short), and
    // none with a test failure when no whole reply arrives within the reply deadline.
    std::optional<std::string> receive();

  private:
    std::chrono::milliseconds replyDeadline_;
};

// Sends each message, closes the input and returns the replies (as text) in order.
struct Conversation {
    std::vector<std::string> replies;
    int exitStatus = -1;
};
Conversation converse(const std::string& executable, const std::vector<std::string>& messages,
                      const HostProcess::Options& options = {});

}  // namespace velmora::testing
