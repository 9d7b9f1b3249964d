/*
 * Makes descriptors 0 to 2 open at construction and moves the real standard output to a private
 * close-on-exec copy, which only writeAll writes to and the destructor closes; descriptor 1 is
 * left pointing at standard error.
 */
#include "extensions/content-blocker/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace velmora::content_blocker {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

}  // namespace

StandardOutput::StandardOutput() {
    std::signal(SIGPIPE, SIG_IGN);
    // Checked before the loop, because the loop fills a closed descriptor 1 with /dev/null, which
    // would then look open and be taken for the result's destination.
    const bool outputOpen = isOpen(STDOUT_FILENO);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (isOpen(fd)) continue;
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    if (!outputOpen) return;
    // The copy gets a number above 2, so it never sits on 0 to 2; descriptor 1 is redirected only
    // when copying worked, otherwise writeAll returns false.
    fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (fd_ >= 0) ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

StandardOutput::~StandardOutput() {
    if (fd_ >= 0) ::close(fd_);
}

bool StandardOutput::writeAll(std::string_view bytes) {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace velmora::content_blocker
