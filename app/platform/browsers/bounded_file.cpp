#include "app/platform/browsers/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velmora::app {
namespace {

// Large enough that a file of megabytes takes few system calls, small enough to stay out of
// the way of the memory the reader is meant to save.
constexpr std::size_t kBlockSize = 256u << 10;

}  // namespace

BoundedFile::BoundedFile(const std::string& path, std::uint64_t cap) : cap_(cap) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        switch (errno) {
            case ENOENT:
            case ENOTDIR:
                status_ = Status::missing;
                break;
            case ELOOP:
                status_ = Status::symbolicLink;
                break;
            case ENXIO:  // a socket
                status_ = Status::notRegular;
                break;
            default:
                status_ = Status::unreadable;
        }
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        status_ = Status::unreadable;
        return;
    }
    stamp_ = {
        info.st_dev, info.st_ino, static_cast<std::int64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    if (!S_ISREG(info.st_mode)) {
        status_ = Status::notRegular;
    } else if (static_cast<std::uint64_t>(info.st_size) > cap_) {
        status_ = Status::tooLarge;
    } else {
        status_ = Status::ok;
    }
}

BoundedFile::~BoundedFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string_view BoundedFile::next() {
    if (status_ != Status::ok) return {};
    // One byte past the cap is asked for, so that a file grown beyond it is told from one
    // that ends right at it.
    const std::uint64_t left = cap_ - read_ + 1;
    buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, left)));
    for (;;) {
        const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            status_ = Status::unreadable;
            return {};
        }
        read_ += static_cast<std::uint64_t>(count);
        if (read_ > cap_) {
            status_ = Status::tooLarge;
            return {};
        }
        return {buffer_.data(), static_cast<std::size_t>(count)};
    }
}

}  // namespace velmora::app
