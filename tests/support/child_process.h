// Running programs from tests and benchmarks: an argument vector, an adjusted environment, no
// shell; either run to their end, or started and talked to over their pipes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

struct ChildEnvironment {
    std::vector<std::string> set;    // "NAME=value" entries added or replaced
    std::vector<std::string> unset;  // names removed
    // Starts from an empty environment instead of this process's.
    bool clean = false;
};

// This process's environment (none when `clean`) adjusted by `environment`, as NAME=value.
std::vector<std::string> childEnvironment(const ChildEnvironment& environment);

// Starts `argv` with this process's environment adjusted by `environment`; -1 on failure.
pid_t startChild(const std::vector<std::string>& argv, const ChildEnvironment& environment = {});

// Waits for `pid`; its exit code, or -1 when it did not exit normally.
int waitForChild(pid_t pid);

int runChild(const std::vector<std::string>& argv, const ChildEnvironment& environment = {});

// Polls `condition` until it holds or a generous deadline passes; the final answer.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = std::chrono::seconds(30));

// One framed message: 4-byte native-order length, then the bytes.
std::string frame(std::string_view message);

// A program started with pipes on its standard input and output, as a browser starts a
// native-messaging host. It gets the default SIGPIPE back whatever this process does with it.
class ChildProcess {
  public:
    struct Options {
        ChildEnvironment environment;
        // The child's working folder; empty keeps this process's.
        std::string workingFolder;
        // Standard input from this file instead of a pipe.
        std::string inputFile;
        // Standard output into this file (made anew) instead of a pipe.
        std::string outputFile;
    };

    // `argv[0]` is looked up in PATH when it has no slash. Throws when the child cannot start.
    explicit ChildProcess(const std::vector<std::string>& argv, const Options& options = {});
    // A child not waited for yet is killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Writes raw bytes to the child's input. False when the child no longer reads.
    bool write(std::string_view bytes);
    bool sendFramed(std::string_view message) { return write(frame(message)); }
    // Sends the parts as one framed message without joining them first.
    bool sendFramedParts(const std::vector<std::string_view>& parts);
    // The next framed message; none when output ends first (or the frame is cut short).
    std::optional<std::string> receiveFramed();
    // The same, waiting at most `deadline` for the whole message; none with `late` set when it
    // has not all come by then.
    std::optional<std::string> receiveFramed(std::chrono::milliseconds deadline, bool& late);
    // Every byte left on the child's output until it closes it.
    std::string readRest();
    void closeInput();
    // Stops reading the child's output, as a browser that closes the port does.
    void closeOutput();
    // Waits for the child to end: its exit status, or 128 + the signal that ended it.
    int wait();
    // The child's peak resident memory so far, in KiB; call while it runs. (Not ru_maxrss: a
    // child of posix_spawn shares this process's memory until it executes, and the kernel
    // counts that peak as the child's.) -1 when unknown.
    long peakMemoryKiB() const;

  private:
    enum class Read { done, ended, late };
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    Read readExactly(char* out, std::size_t size, const Deadline& deadline);
    std::optional<std::string> receiveFramed(const Deadline& deadline, bool& late);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::optional<int> status_;
};

}  // namespace velmora::testing
