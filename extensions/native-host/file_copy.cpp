/*
 * Copies an open file's whole content into a newly created file in a folder, using the kernel's
 * copy_file_range where it works and plain pread and write otherwise. copyIntoNewFile creates the
 * target exclusively, lets copyContent fill it, then syncs and closes it, and removes the new
 * entry when any step failed. Failures come back as errno values, 0 meaning success.
 */
#include "extensions/native-host/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "extensions/native-host/unique_fd.h"
#include "platform/write_all.h"

namespace velmora::nativehost {
namespace {

// 1 << 20 is 1,048,576 bytes: the most asked of each copy_file_range call and the size of the
// fallback buffer.
constexpr std::size_t kCopyBlock = 1 << 20;

// Copies with copy_file_range where the kernel can, else by reading and writing.
int copyContent(int source, int target) {
    // The source offset is kept here rather than in the descriptor, so copying always starts at
    // byte 0 and the fallback resumes exactly where copy_file_range stopped.
    off_t sourceOffset = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(source, &sourceOffset, target, nullptr, kCopyBlock, 0);
        if (n > 0) continue;
        if (n == 0) return 0;
        if (errno == EINTR) continue;
        // These errors mean the kernel cannot copy between this pair of files, so the read and
        // write loop takes over; any other error ends the copy.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        break;
    }
    std::vector<char> buffer(kCopyBlock);
    for (;;) {
        const ssize_t n = ::pread(source, buffer.data(), buffer.size(), sourceOffset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (!platform::writeAll(target,
                                std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            return errno;
        }
        sourceOffset += n;
    }
}

}  // namespace

int copyIntoNewFile(int source, int folder, const std::string& name) {
    struct stat info {};
    if (::fstat(source, &info) != 0) return errno;
    UniqueFd target(::openat(folder, name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             info.st_mode & 0777));
    // O_EXCL makes an existing entry fail with EEXIST, and O_NOFOLLOW refuses a symbolic link at
    // `name`.
    if (!target) return errno;
    int error = copyContent(source, target.get());
    if (error == 0 && ::fsync(target.get()) != 0) error = errno;
    // A late write error (network file systems) shows only at the close. EINTR leaves the
    // descriptor closed on Linux.
    if (::close(target.release()) != 0 && error == 0 && errno != EINTR) error = errno;
    // Thanks to O_EXCL, this only ever removes the file this call created.
    if (error != 0) ::unlinkat(folder, name.c_str(), 0);
    return error;
}

}  // namespace velmora::nativehost
