/*
 * Mounts a tmpfs of limited size on a fresh folder beneath the temporary home. A test can then
 * exhaust it with fill or remount it read-only. The destructor detaches it only when the mount
 * succeeded.
 */
#include "small_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "temporary_home.h"

namespace velmora::testing {

SmallTmpfs::SmallTmpfs(std::size_t bytes) : path_(makeTemporaryFolder("tmpfs")) {
    // For the default 65536 bytes, this gives "size=65536,mode=0700".
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
        mounted_ = true;
    } else {
        // errno is read straight after the failed mount, before another call can change it.
        refusal_ = "cannot mount a tmpfs here: " + std::string(std::strerror(errno));
    }
}

SmallTmpfs::~SmallTmpfs() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

bool SmallTmpfs::fill() const {
    const std::string filler = path_ + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'x');
    bool full = false;
    // Whole blocks first, then single bytes, so that not one byte is left.
    for (std::size_t size : {block.size(), std::size_t{1}}) {
        for (;;) {
            const ssize_t written = ::write(fd, block.data(), size);
            // A short write still took bytes, so writing goes on until write returns 0 or an
            // error.
            if (written > 0) continue;
            if (written < 0 && errno == EINTR) continue;
            // Only ENOSPC counts as full. The single-byte pass sets full last, so its result is
            // what fill returns.
            full = written < 0 && errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return full;
}

bool SmallTmpfs::makeReadOnly() const {
    return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace velmora::testing
