/*
 * Starts a benchmark child with posix_spawnp, connecting its standard input and output either to
 * files or to pipes whose other ends this object keeps. Messages are framed as a 4-byte length in
 * this machine's byte order followed by the bytes; sendFramed and sendFramedParts write frames,
 * and receiveFramed reads them. The destructor closes the input, then the output, then reaps the
 * child. wait() reaps at most once and keeps the child's resource usage.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace velmora::bench {

// The monotonic clock, in seconds, which changes to the wall clock do not affect.
double nowSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment,
                           const std::string& inputFile, const std::string& outputFile) {
    // -1 marks an end that was never created because a file was used instead; the closes below and
    // input_ and output_ rely on it.
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFile.empty()) {
        // O_CLOEXEC keeps the pipe's own descriptors out of the child; the dup2'd copy on standard
        // input does not inherit the flag.
        if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    } else {
        // With a file, input_ stays -1, so write and sendFramed fail.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputFile.c_str(), O_RDONLY, 0);
    }
    if (outputFile.empty()) {
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    // This process ignores SIGPIPE; the child gets the default back, as from a browser.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // POSIX_SPAWN_SETSIGDEF is what makes the child reset the listed signals to their default
    // action; without it the set is ignored.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // The child's environment is exactly `environment`, not this process's.
    const int error =
        ::posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent drops its copies of the child's ends, so that closeInput gives the child end of
    // input and output_ reaches end of file once the child closes its output.
    if (in[0] >= 0) ::close(in[0]);
    if (out[1] >= 0) ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
}

ChildProcess::~ChildProcess() {
    closeInput();
    if (output_ >= 0) ::close(output_);
    wait();
}

// Repeats until every byte is written, retrying on EINTR and resuming after short writes; any
// other error returns false.
bool ChildProcess::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(input_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool ChildProcess::sendFramed(std::string_view message) {
    // For example, a 5-byte message goes out as 9 bytes: the length 5, then the message.
    const auto length = static_cast<std::uint32_t>(message.size());
    std::string framed(reinterpret_cast<const char*>(&length), sizeof length);
    framed.append(message);
    return write(framed);
}

// Uses the same framing as sendFramed without copying the parts into one buffer: the length header
// and each part are one iovec each.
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
        // Skips the pieces written in full. For example, with pieces of 4, 10 and 6 bytes and a
        // write of 9, index ends at 1 with 5 bytes left over, so the second piece resumes 5 bytes
        // in with 5 left.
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

bool ChildProcess::readExactly(char* out, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(output_, out + filled, size - filled);
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of file before `size` bytes arrived, which fails like an error does.
        if (n <= 0) return false;
        filled += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> ChildProcess::receiveFramed() {
    std::uint32_t length = 0;
    if (!readExactly(reinterpret_cast<char*>(&length), sizeof length)) return std::nullopt;
    // A zero length gives an empty message, since readExactly with size 0 returns true at once.
    std::string message(length, '\0');
    if (!readExactly(message.data(), length)) return std::nullopt;
    return message;
}

long ChildProcess::peakMemoryKiB() const {
    // Not ru_maxrss: a child started by posix_spawn shares this process's memory until it
    // executes, and the kernel counts that peak as the child's.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // VmHWM is the peak resident size in kB; stol skips the leading spaces and stops at the
        // unit. -1 means the file or line was absent.
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
}

void ChildProcess::closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

int ChildProcess::wait() {
    // A second call returns 0, not the first status.
    if (waited_) return 0;
    waited_ = true;
    int status = 0;
    while (::wait4(pid_, &status, 0, &usage_) < 0 && errno == EINTR) {
    }
    // A child killed by a signal reports 128 plus the signal number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace velmora::bench
