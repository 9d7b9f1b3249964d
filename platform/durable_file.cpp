#include "platform/durable_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/write_all.h"

namespace velmora::platform {
namespace {

constexpr mode_t kTemporaryMode = 0600;

// Whether a failed link() means that the file system has no hard links at all (vfat, some
// FUSE file systems) rather than that this link was refused.
bool hasNoHardLinks(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// Links the finished temporary in as `target` unless something is there already.
int linkInPlace(const std::string& temporary, const std::string& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing: a hard link fails on an existing
    // name just the same.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
    if (!hasNoHardLinks(errno)) return errno;
    // Nothing there refuses an existing name by itself, so the name is checked first. Only a
    // writer of the very same name between the check and the rename could be replaced; callers
    // write new names (fresh UIDs) into the user's own folder, and refusing every save on such
    // a disk would be the worse loss.
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    if (::rename(temporary.c_str(), target.c_str()) != 0) return errno;
    return 0;
}

}  // namespace

int writeNewFileDurably(const std::string& folder, const std::string& name, std::string_view bytes,
                        mode_t mode) {
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (mode != kTemporaryMode && ::fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && !writeAll(fd, bytes)) error = errno;
    // A disk that takes the bytes into its cache may still have no room for them: that shows
    // only here, and the file must not be linked before it did.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // The close can report a write that failed late (network file systems); EINTR leaves the
    // descriptor closed on Linux, so it is never retried.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0) error = linkInPlace(temporary, folder + "/" + name);
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The new name survives a crash only once the folder is synced too; the file is in place
    // whatever this says, so a failure here is not the save's.
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return 0;
}

}  // namespace velmora::platform
