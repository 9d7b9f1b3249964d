/*
 * Opens the cache home, then its velmora subfolder, then the transfer folder. Each step goes
 * through the previous folder's descriptor with openat, so the full path is not resolved again
 * from the top. Only the last step is strict: it refuses symbolic links and folders owned by
 * another user, and narrows a wider mode to 0700. canonicalToken checks and upper-cases the UUID
 * text used to name transfer files.
 */
#include "extensions/native-host/transfer_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/xdg_paths.h"

namespace velmora::nativehost {
namespace {

constexpr char kCacheSubfolder[] = "velmora";
constexpr mode_t kPrivateMode = 0700;

// Opens `name` in `parent` as a folder, making it first with `create`. ENOENT leaves the
// result invalid without an error.
Expected<UniqueFd> openChildFolder(int parent, const char* name, bool create, bool strict) {
    // EEXIST is accepted because the existing folder is then opened and, when strict, checked like
    // a new one.
    if (create && ::mkdirat(parent, name, kPrivateMode) != 0 && errno != EEXIST) {
        return HandlerError::fromErrno("Could not create the transfer folder", errno);
    }
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_DIRECTORY makes a non-folder fail
    // with ENOTDIR; both become the same "not a private folder" error.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (strict ? O_NOFOLLOW : 0);
    UniqueFd fd(::openat(parent, name, flags));
    if (!fd) {
        if (errno == ENOENT && !create) return UniqueFd();
        if (errno == ELOOP || errno == ENOTDIR) {
            return HandlerError::system("The transfer folder is not a private folder");
        }
        return HandlerError::fromErrno("Could not open the transfer folder", errno);
    }
    if (!strict) return fd;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return HandlerError::fromErrno("Could not open the transfer folder", errno);
    }
    if (info.st_uid != ::geteuid()) {
        return HandlerError::system("The transfer folder is not a private folder");
    }
    // The mask keeps the permission and special bits, so 0755 or 01700 leads to fchmod back to
    // 0700, while exactly 0700 is left alone.
    if ((info.st_mode & 07777) != kPrivateMode && ::fchmod(fd.get(), kPrivateMode) != 0) {
        return HandlerError::fromErrno("Could not make the transfer folder private", errno);
    }
    return fd;
}

}  // namespace

std::string transferFolderPath() {
    return platform::cacheHome() + "/" + kCacheSubfolder + "/" + kTransferFolderName;
}

Expected<UniqueFd> openTransferFolder(bool create) {
    const std::string cache = platform::cacheHome();
    if (create && !platform::makeFolders(cache, kPrivateMode)) {
        return HandlerError::fromErrno("Could not create the transfer folder", errno);
    }
    UniqueFd cacheFd(::open(cache.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!cacheFd) {
        if (errno == ENOENT && !create) return UniqueFd();
        return HandlerError::fromErrno("Could not open the transfer folder", errno);
    }
    auto velmora = openChildFolder(cacheFd.get(), kCacheSubfolder, create, false);
    // An error, or an invalid descriptor when the velmora folder is missing and create is off, is
    // returned unchanged, so the caller gets neither an error nor a descriptor.
    if (!velmora || !velmora.value()) return velmora;
    return openChildFolder(velmora.value().get(), kTransferFolderName, create, true);
}

std::optional<std::string> canonicalToken(std::string_view token) {
    constexpr std::size_t kLength = 36;
    // Accepts only 36 characters: dashes at 8, 13, 18 and 23 and hex digits elsewhere,
    // upper-cased; any other length, a misplaced dash or a non-hex character gives none.
    if (token.size() != kLength) return std::nullopt;
    std::string canonical(token);
    for (std::size_t i = 0; i < kLength; ++i) {
        const char c = canonical[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return std::nullopt;
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            canonical[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else {
            return std::nullopt;
        }
    }
    return canonical;
}

}  // namespace velmora::nativehost
