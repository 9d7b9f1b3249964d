#include "extensions/content-blocker/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/write_all.h"

namespace velmora::content_blocker {

std::optional<std::string> readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Read straight into the result: bundled lists run to megabytes.
    struct stat info {};
    std::size_t capacity = 1 << 16;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    }
    std::string bytes(capacity, '\0');
    std::size_t used = 0;
    bool ok = true;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        used += static_cast<std::size_t>(count);
    }
    bytes.resize(used);
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

bool replaceFileAtomically(const std::string& folder, const std::string& name,
                           std::string_view bytes, mode_t mode) {
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // No fsync: the file is regenerated on every run, so after a crash the next run repairs
    // it, and the rename alone keeps racing readers and writers from seeing a part.
    bool ok = ::fchmod(fd, mode) == 0 && platform::writeAll(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    const std::string target = folder + "/" + name;
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace velmora::content_blocker
