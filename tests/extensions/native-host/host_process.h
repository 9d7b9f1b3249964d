// A native-messaging host started the way a browser starts it, talked to over its pipes.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

// One framed message: 4-byte native-order length, then the bytes.
std::string frame(std::string_view message);

class HostProcess {
  public:
    struct Options {
        // Variables to set (a value) or remove (none) in the child's environment.
        std::map<std::string, std::optional<std::string>> environment;
        // The child's working folder; empty keeps the test's.
        std::string workingFolder;
    };

    explicit HostProcess(const std::string& executable, const Options& options = {});
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Writes raw bytes to the host's input. False when the host no longer reads.
    bool write(std::string_view bytes);
    bool send(std::string_view message) { return write(frame(message)); }
    // The next framed reply; none when output ends first (or the frame is cut short).
    std::optional<std::string> receive();
    // Every byte left on the host's output until it closes it.
    std::string readRest();
    void closeInput();
    // Stops reading the host's output, as a browser that closes the port does.
    void closeOutput();
    // Waits for the host to end: its exit status, or 128 + the signal that ended it.
    int wait();
    // The host's peak resident memory so far, in KiB; call while it runs. (Not ru_maxrss: a
    // child of posix_spawn shares the test's memory until it executes, and the kernel counts
    // that peak as the child's.) -1 when unknown.
    long peakMemoryKiB() const;

  private:
    bool readExactly(char* out, std::size_t size);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::optional<int> status_;
};

// Sends each message, closes the input and returns the replies (as text) in order.
struct Conversation {
    std::vector<std::string> replies;
    int exitStatus = -1;
};
Conversation converse(const std::string& executable, const std::vector<std::string>& messages,
                      const HostProcess::Options& options = {});

}  // namespace velmora::testing
