#include "extensions/native-host/file_transfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "extensions/native-host/downloads_folder.h"
#include "extensions/native-host/file_copy.h"
#include "extensions/native-host/file_name.h"
#include "extensions/native-host/transfer_folder.h"
#include "extensions/native-host/unique_fd.h"
#include "platform/write_all.h"
#include "platform/xdg_paths.h"
#include "shared/uuid.h"

namespace velmora::nativehost {
namespace {

constexpr char kPartSuffix[] = ".part";
constexpr char kNameSuffix[] = ".name";
// A transfer whose file holds part of a failed chunk; nothing is ever saved from it.
constexpr char kBrokenSuffix[] = ".broken";
// A stored name is at most kMaxSanitizedNameBytes; reading a little more lets a tampered file
// still come out as a sanitised prefix rather than fail.
constexpr std::size_t kMaxNameFileBytes = 4096;
constexpr mode_t kDownloadsFolderMode = 0755;

std::string transferFileName(const std::string& token, const char* suffix) {
    return token + suffix;
}

// The live ".part" file of `token`, opened with `flags`, its size then, and the folder it is in.
struct OpenTransfer {
    UniqueFd folder;
    UniqueFd part;
    std::string token;
    off_t size = 0;
};

bool isRegularFileIn(int folder, const std::string& name) {
    struct stat entry {};
    return ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(entry.st_mode);
}

Expected<OpenTransfer> openTransfer(std::string_view token, int flags) {
    auto canonical = canonicalToken(token);
    if (!canonical) return HandlerError::unknownToken();
    auto folder = openTransferFolder(false);
    if (!folder) return folder.error();
    if (!folder.value()) return HandlerError::unknownToken();
    const std::string part = transferFileName(*canonical, kPartSuffix);
    // O_NONBLOCK: an entry that is not a regular file must never block the host.
    UniqueFd fd(::openat(folder.value().get(), part.c_str(),
                         flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        const int error = errno;
        if (error == ENOENT &&
            isRegularFileIn(folder.value().get(), transferFileName(*canonical, kBrokenSuffix))) {
            return HandlerError::brokenTransfer();
        }
        if (error == ENOENT || error == ELOOP) return HandlerError::unknownToken();
        // A FIFO without a reader, a socket or a folder fails to open for writing; none of
        // them is a transfer, whatever put it there.
        struct stat entry {};
        if (::fstatat(folder.value().get(), part.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(entry.st_mode)) {
            return HandlerError::unknownToken();
        }
        return HandlerError::fromErrno("Could not open the transfer file", error);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return HandlerError::unknownToken();
    return OpenTransfer{std::move(folder.value()), std::move(fd), std::move(*canonical),
                        info.st_size};
}

// Creates `name` in `folder`, failing when anything is there already.
Status writeNewFile(int folder, const std::string& name, std::string_view content, mode_t mode) {
    UniqueFd fd(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd) return HandlerError::fromErrno("Could not create the transfer file", errno);
    if (!platform::writeAll(fd.get(), content)) {
        return HandlerError::fromErrno("Could not write the transfer file", errno);
    }
    return done();
}

std::string readStoredName(int folder, const std::string& token) {
    const std::string nameFile = transferFileName(token, kNameSuffix);
    UniqueFd fd(::openat(folder, nameFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return kFallbackFileName;
    std::string content(kMaxNameFileBytes, '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t n = ::read(fd.get(), content.data() + filled, content.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return kFallbackFileName;
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    content.resize(filled);
    // The folder is private, but what comes back from disk is checked as if it were not.
    return sanitizeFilename(content);
}

std::string candidateName(const NameParts& parts, const std::string& name, unsigned n) {
    if (n < 2) return name;
    std::string candidate = parts.base + " " + std::to_string(n);
    if (!parts.extension.empty()) candidate += "." + parts.extension;
    return candidate;
}

bool existsIn(int folder, const std::string& name) {
    struct stat info {};
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// Moves the ".part" file into `downloads` under the first free candidate name and returns that
// name. Each candidate is claimed atomically, so a file that appears meanwhile is never replaced.
Expected<std::string> moveIntoFolder(const OpenTransfer& transfer, int downloads,
                                     const std::string& name) {
    const std::string part = transferFileName(transfer.token, kPartSuffix);
    const NameParts parts = splitExtension(name);
    // The chunks' writes were each checked; the file goes into Downloads only once they are
    // on the disk too, so that a crash cannot leave an empty file under the user's name.
    if (::fsync(transfer.part.get()) != 0) {
        return HandlerError::fromErrno("Could not write the transfer file", errno);
    }
    bool copying = false;
    for (unsigned n = 1; n < std::numeric_limits<unsigned>::max(); ++n) {
        const std::string candidate = candidateName(parts, name, n);
        if (!copying) {
            if (::renameat2(transfer.folder.get(), part.c_str(), downloads, candidate.c_str(),
                            RENAME_NOREPLACE) == 0) {
                return candidate;
            }
            if (errno == EEXIST) continue;
            // Finished meanwhile by another host process.
            if (errno == ENOENT) return HandlerError::unknownToken();
            // Another file system, or one that cannot rename without replacing: copy instead.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS) {
                return HandlerError::fromErrno("Could not move the file into Downloads", errno);
            }
            copying = true;
        }
        const int error = copyIntoNewFile(transfer.part.get(), downloads, candidate);
        if (error == EEXIST) continue;
        if (error != 0)
            return HandlerError::fromErrno("Could not copy the file into Downloads", error);
        ::unlinkat(transfer.folder.get(), part.c_str(), 0);
        return candidate;
    }
    return HandlerError::system("Could not find a free name in Downloads");
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

Expected<std::string> beginTransfer(std::string_view filename) {
    auto folder = openTransferFolder(true);
    if (!folder) return folder.error();
    const int folderFd = folder.value().get();
    purgeStaleTransfers(folderFd, std::time(nullptr) - kStaleTransferSeconds);

    std::string token = newUuidString();
    const std::string part = transferFileName(token, kPartSuffix);
    // The folder is private, so the file can carry the user's usual mode into Downloads.
    auto created = writeNewFile(folderFd, part, {}, 0666);
    if (!created) return created.error();
    auto named = writeNewFile(folderFd, transferFileName(token, kNameSuffix),
                              sanitizeFilename(filename), 0600);
    if (!named) {
        // No token goes back, so nobody could ever finish this transfer.
        ::unlinkat(folderFd, part.c_str(), 0);
        return named.error();
    }
    return token;
}

Status appendChunk(std::string_view token, std::string_view bytes) {
    auto transfer = openTransfer(token, O_WRONLY | O_APPEND);
    if (!transfer) return transfer.error();
    const OpenTransfer& open = transfer.value();
    if (platform::writeAll(open.part.get(), bytes)) return done();
    const int error = errno;
    // The extension takes a failed chunk for one that left no trace and may send it again, or
    // end the transfer: what went in of it must come out, or the file saved would be longer
    // than what was sent. A file that cannot be cut back must never be saved.
    int cut = 0;
    do {
        cut = ::ftruncate(open.part.get(), open.size);
    } while (cut != 0 && errno == EINTR);
    if (cut != 0) {
        const std::string part = transferFileName(open.token, kPartSuffix);
        if (::renameat(open.folder.get(), part.c_str(), open.folder.get(),
                       transferFileName(open.token, kBrokenSuffix).c_str()) != 0) {
            // Without its broken mark the transfer must not be found at all.
            ::unlinkat(open.folder.get(), part.c_str(), 0);
        }
    }
    return HandlerError::fromErrno("Could not write the transfer file", error);
}

Expected<std::string> finishTransfer(std::string_view token) {
    auto transfer = openTransfer(token, O_RDONLY);
    if (!transfer) return transfer.error();
    const OpenTransfer& open = transfer.value();
    const std::string name = readStoredName(open.folder.get(), open.token);

    const std::string downloads = withoutTrailingSlashes(downloadsDirectory());
    if (!platform::makeFolders(downloads, kDownloadsFolderMode)) {
        return HandlerError::fromErrno("Could not create the Downloads folder", errno);
    }
    UniqueFd downloadsFd(::open(downloads.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!downloadsFd) return HandlerError::fromErrno("Could not open the Downloads folder", errno);

    auto saved = moveIntoFolder(open, downloadsFd.get(), name);
    if (!saved) return saved.error();
    ::unlinkat(open.folder.get(), transferFileName(open.token, kNameSuffix).c_str(), 0);
    return (downloads == "/" ? "" : downloads) + "/" + saved.value();
}

void purgeStaleTransfers(int transferFolder, std::time_t cutoff) {
    const int listFd = ::dup(transferFolder);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    ::rewinddir(dir);
    struct Entry {
        std::string name;
        bool stale;
    };
    std::vector<Entry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(transferFolder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) continue;
        entries.push_back({name, info.st_mtim.tv_sec < cutoff});
    }
    ::closedir(dir);

    const auto tokenOf = [](const std::string& name,
                            std::string_view suffix) -> std::optional<std::string> {
        if (!name.ends_with(suffix)) return std::nullopt;
        const std::string stem = name.substr(0, name.size() - suffix.size());
        auto canonical = canonicalToken(stem);
        if (!canonical || *canonical != stem) return std::nullopt;
        return canonical;
    };
    for (const Entry& entry : entries) {
        if (auto token = tokenOf(entry.name, kPartSuffix)) {
            if (!entry.stale) continue;
            ::unlinkat(transferFolder, entry.name.c_str(), 0);
            ::unlinkat(transferFolder, transferFileName(*token, kNameSuffix).c_str(), 0);
        } else if (auto token = tokenOf(entry.name, kNameSuffix)) {
            // A name file belongs to its transfer, however old it is, while the part lives.
            if (entry.stale && !existsIn(transferFolder, transferFileName(*token, kPartSuffix))) {
                ::unlinkat(transferFolder, entry.name.c_str(), 0);
            }
        } else if (entry.stale) {
            ::unlinkat(transferFolder, entry.name.c_str(), 0);
        }
    }
}

}  // namespace velmora::nativehost
