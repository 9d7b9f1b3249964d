#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace velmora::platform {
namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Searched before forking: the children may only make async-signal-safe calls.
std::string resolveProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* variable = std::getenv("PATH");
    const std::string searchPath = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = searchPath.find(':', start);
        // An empty entry means the current folder, as for execvp.
        const std::string folder = searchPath.substr(start, colon - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string::npos) return {};
        start = colon + 1;
    }
}

// The highest descriptor to close when close_range is missing (kernels before 5.11).
int highestDescriptor() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 65535;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1u << 20)) - 1;
}

[[noreturn]] void reportAndExit(int reportFd, int error) {
    while (::write(reportFd, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// Runs in the grandchild, where only async-signal-safe calls are allowed.
[[noreturn]] void becomeProgram(const char* path, char* const* argv, int reportFd, int lastFd) {
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);

    // When this process was started without standard streams, the report pipe took one of
    // their numbers; the dup2 calls below would close it, and a failed exec would look like
    // a start.
    if (reportFd <= STDERR_FILENO) {
        const int moved = ::fcntl(reportFd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (moved < 0) reportAndExit(reportFd, errno);
        reportFd = moved;
    }

    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull < 0) reportAndExit(reportFd, errno);
    if (::dup2(devNull, STDIN_FILENO) < 0 || ::dup2(devNull, STDOUT_FILENO) < 0 ||
        ::dup2(devNull, STDERR_FILENO) < 0) {
        reportAndExit(reportFd, errno);
    }
    // Marking instead of closing keeps the report pipe open until exec succeeds.
    if (::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd <= lastFd; ++fd) {
            if (fd != reportFd) ::close(fd);
        }
    }
    ::execve(path, argv, environ);
    reportAndExit(reportFd, errno);
}

}  // namespace

bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return false;
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        if (argument.find('\0') != std::string::npos) return false;
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    const std::string path = resolveProgram(argv.front());
    if (path.empty()) return false;
    const int lastFd = highestDescriptor();

    // The grandchild writes errno here when exec fails; a successful exec closes it empty.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;

    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (intermediate == 0) {
        ::close(report[0]);
        // The intermediate child exits at once, so the program is adopted by init (or the
        // session's subreaper) and never becomes this process's zombie.
        const pid_t program = ::fork();
        if (program < 0) reportAndExit(report[1], errno);
        if (program == 0) becomeProgram(path.c_str(), arguments.data(), report[1], lastFd);
        ::_exit(0);
    }

    ::close(report[1]);
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(intermediate, &status, 0)) < 0 && errno == EINTR) {
    }
    // A caller that ignores SIGCHLD has no status to collect; the pipe still tells.
    const bool intermediateFailed =
        waited == intermediate && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return got == 0 && !intermediateFailed;
}

}  // namespace velmora::platform
