/*
 * Runs programs for tests with posix_spawn, turning argument and environment strings into
 * null-ended pointer arrays and building the environment from this process's own with entries set
 * or removed. runChild is startChild followed by waitForChild. ChildProcess wires the child's
 * standard input and output to pipes or files through spawn file actions, keeps this process's
 * pipe ends in input_ and output_, and exchanges framed messages: a 4-byte native-order length,
 * then the bytes. wait caches the exit status in status_, so the destructor kills only a child
 * that has not been waited for.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace velmora::testing {
namespace {

// With no '=', find gives npos and the whole entry counts as the name.
std::string variableName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Pointers into `strings`, ended by a null pointer, as exec wants them.
std::vector<char*> pointers(const std::vector<std::string>& strings) {
    // The pointers stay valid only while `strings` lives unchanged; const_cast is needed because
    // the spawn calls take char* arrays.
    std::vector<char*> result;
    for (const auto& string : strings) result.push_back(const_cast<char*>(string.c_str()));
    result.push_back(nullptr);
    return result;
}

}  // namespace

std::vector<std::string> childEnvironment(const ChildEnvironment& environment) {
    std::vector<std::string> entries;
    if (!environment.clean) {
        for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
    }
    // An inherited entry is dropped when its name is in unset or when set holds an entry with the
    // same name; for example, inherited HOME=/a with set {"HOME=/b"} leaves only HOME=/b, appended
    // at the end.
    const auto removed = [&](const std::string& entry) {
        const std::string name = variableName(entry);
        return std::find(environment.unset.begin(), environment.unset.end(), name) !=
                   environment.unset.end() ||
               std::any_of(environment.set.begin(), environment.set.end(),
                           [&](const std::string& added) { return variableName(added) == name; });
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), removed), entries.end());
    // Set entries are appended after the filtering, so a name listed in both unset and set ends up
    // set.
    entries.insert(entries.end(), environment.set.begin(), environment.set.end());
    return entries;
}

pid_t startChild(const std::vector<std::string>& argv, const ChildEnvironment& environment) {
    const std::vector<std::string> entries = childEnvironment(environment);
    std::vector<char*> arguments = pointers(argv);
    std::vector<char*> variables = pointers(entries);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a path; it returns an error number
    // rather than setting errno.
    if (posix_spawn(&pid, arguments[0], nullptr, nullptr, arguments.data(), variables.data()) !=
        0) {
        return -1;
    }
    return pid;
}

int waitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child ended by a signal gives -1, the same as a failed wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runChild(const std::vector<std::string>& argv, const ChildEnvironment& environment) {
    const pid_t pid = startChild(argv, environment);
    return pid < 0 ? -1 : waitForChild(pid);
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        // One last check after the deadline counts a condition that became true during the final
        // sleep.
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string frame(std::string_view message) {
    const auto length = static_cast<std::uint32_t>(message.size());
    std::string framed(reinterpret_cast<const char*>(&length), sizeof length);
    framed.append(message);
    return framed;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    // -1 marks a side taken from a file, so the closing after the spawn touches only real pipe
    // ends.
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.inputFile.empty()) {
        // O_CLOEXEC keeps this process's pipe ends out of the child; the dup2 copy onto standard
        // input has no close-on-exec flag, so that one copy survives.
        if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.inputFile.c_str(),
                                         O_RDONLY, 0);
    }
    if (options.outputFile.empty()) {
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!options.workingFolder.empty()) {
        // File actions run in the order added, so input and output file paths are opened relative
        // to this process's folder, before the chdir.
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    }
    // This process may ignore SIGPIPE; the child gets the default back, as from a browser.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    const std::vector<std::string> entries = childEnvironment(options.environment);
    std::vector<char*> arguments = pointers(argv);
    std::vector<char*> variables = pointers(entries);
    const int error = ::posix_spawnp(&pid_, arguments[0], &actions, &attributes, arguments.data(),
                                     variables.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends are closed here; otherwise this process would hold the write end of the
    // output pipe itself and reads would never see end of file.
    if (in[0] >= 0) ::close(in[0]);
    if (out[1] >= 0) ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    // The destructor does not run for a constructor that throws, so the pipe ends are closed here
    // first.
    if (error != 0) {
        closeInput();
        closeOutput();
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    closeInput();
    closeOutput();
    // A set status_ means the child was already reaped and pid_ may no longer be ours to signal.
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

// Loops over partial writes and retries on EINTR; any other write error gives false.
bool ChildProcess::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(input_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The header carries the summed size of all parts, and the header and each part become iovec
// pieces, so writev sends them without copying into one buffer.
bool ChildProcess::sendFramedParts(const std::vector<std::string_view>& parts) {
    std::size_t size = 0;
    for (const auto part : parts) size += part.size();
    const auto length = static_cast<std::uint32_t>(size);
    std::vector<iovec> pieces{{const_cast<std::uint32_t*>(&length), sizeof length}};
    for (const auto part : parts) pieces.push_back({const_cast<char*>(part.data()), part.size()});
    std::size_t index = 0;
    while (index < pieces.size()) {
        const ssize_t n =
            ::writev(input_, pieces.data() + index,
                     static_cast<int>(std::min<std::size_t>(pieces.size() - index, IOV_MAX)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        auto written = static_cast<std::size_t>(n);
        // After a partial write, whole pieces covered by n are skipped and the next is advanced;
        // with a 4-byte header and a 10-byte part, n = 7 skips the header and moves the part's
        // start by 3, leaving 7 bytes.
        while (index < pieces.size() && written >= pieces[index].iov_len) {
            written -= pieces[index].iov_len;
            ++index;
        }
        if (index < pieces.size()) {
            pieces[index].iov_base = static_cast<char*>(pieces[index].iov_base) + written;
            pieces[index].iov_len -= written;
        }
    }
    return true;
}

ChildProcess::Read ChildProcess::readExactly(char* out, std::size_t size,
                                             const Deadline& deadline) {
    std::size_t filled = 0;
    while (filled < size) {
        // Without a deadline the read blocks; with one, poll waits at most the time left before
        // each read.
        if (deadline) {
            // Rounding up means 0.3 ms left becomes a 1 ms wait instead of an immediate late.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return Read::late;
            pollfd ready{output_, POLLIN, 0};
            const int polled =
                ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
            if (polled < 0 && errno == EINTR) continue;
            if (polled == 0) return Read::late;
        }
        const ssize_t n = ::read(output_, out + filled, size - filled);
        if (n < 0 && errno == EINTR) continue;
        // End of file and read errors both count as ended.
        if (n <= 0) return Read::ended;
        filled += static_cast<std::size_t>(n);
    }
    return Read::done;
}

std::optional<std::string> ChildProcess::receiveFramed(const Deadline& deadline, bool& late) {
    std::uint32_t length = 0;
    Read read = readExactly(reinterpret_cast<char*>(&length), sizeof length, deadline);
    std::string message;
    if (read == Read::done) {
        // A zero length gives an empty message as done without reading further.
        message.resize(length);
        read = readExactly(message.data(), length, deadline);
    }
    // late tells a timeout apart from output that ended or a frame cut short.
    late = read == Read::late;
    if (read != Read::done) return std::nullopt;
    return message;
}

std::optional<std::string> ChildProcess::receiveFramed() {
    bool late = false;
    return receiveFramed(Deadline(), late);
}

std::optional<std::string> ChildProcess::receiveFramed(std::chrono::milliseconds deadline,
                                                       bool& late) {
    // Converted once to a point in time, so header and body share one deadline.
    return receiveFramed(std::chrono::steady_clock::now() + deadline, late);
}

std::string ChildProcess::readRest() {
    std::string rest;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return rest;
        rest.append(buffer, static_cast<std::size_t>(n));
    }
}

long ChildProcess::peakMemoryKiB() const {
    // Linux /proc line such as "VmHWM:   1234 kB"; stol skips the spaces and stops at " kB",
    // giving 1234.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    // Also the result when the status file cannot be opened, as after the child has been reaped.
    return -1;
}

void ChildProcess::closeInput() {
    // Resetting to -1 makes a second call, such as the destructor's, close nothing.
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

void ChildProcess::closeOutput() {
    if (output_ >= 0) ::close(output_);
    output_ = -1;
}

int ChildProcess::wait() {
    if (status_) return *status_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGKILL (9) gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *status_;
}

}  // namespace velmora::testing
