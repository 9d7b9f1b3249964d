/*
 * Finds the user's home folder and XDG base folders, and creates chains of folders with an exact
 * mode. homeFolder reads $HOME and falls back to the password database. Each base-folder getter
 * goes through baseFolder, which returns an absolute variable as it is and otherwise appends a
 * fixed subfolder to homeFolder(); an empty result means no home folder was found. makeFolders
 * works on any path given to it and does not depend on the others.
 */
#include "platform/xdg_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace velmora::platform {
namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give an empty string, so callers treat them alike.
    return value ? std::string(value) : std::string();
}

// Relative values of the XDG variables are ignored, as freedesktop.org prescribes.
std::string baseFolder(const char* variable, const char* underHome) {
    std::string value = environmentValue(variable);
    // Example: XDG_CONFIG_HOME=cfg is relative, so the result falls through to $HOME/.config.
    if (!value.empty() && value.front() == '/') return value;
    const std::string home = homeFolder();
    if (home.empty()) return {};
    return home + "/" + underHome;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string homeFolder() {
    std::string home = environmentValue("HOME");
    if (!home.empty()) return home;

    // sysconf gives -1 when it suggests no size, so the buffer then starts at 4096 bytes.
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        // Doubles 4096, 8192 and so on up to 1 MiB while the entry does not fit; past that, ERANGE
        // falls through and gives empty.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // No entry for this uid, or any other error, gives empty, and that also makes every base
        // folder empty unless its variable is absolute.
        if (error != 0 || !found || !found->pw_dir) return {};
        return found->pw_dir;
    }
}

std::string configHome() { return baseFolder("XDG_CONFIG_HOME", ".config"); }

std::string cacheHome() { return baseFolder("XDG_CACHE_HOME", ".cache"); }

std::string dataHome() { return baseFolder("XDG_DATA_HOME", ".local/share"); }

bool makeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    if (isFolder(path)) return true;

    // Walk down from the first component so that every missing parent gets `mode` too.
    std::size_t position = path.front() == '/' ? 1 : 0;
    for (;;) {
        const std::size_t slash = path.find('/', position);
        const std::string prefix = path.substr(0, slash);
        position = slash == std::string::npos ? std::string::npos : slash + 1;
        // A trailing slash, as in "/a/b/", makes "/a/b" the last component, because position then
        // reaches the end of the path.
        const bool lastComponent = slash == std::string::npos || position >= path.size();
        // Skips the empty prefix and prefixes ending in a slash; for "a//b" the prefix "a/" is
        // skipped.
        if (!prefix.empty() && prefix.back() != '/') {
            if (::mkdir(prefix.c_str(), static_cast<mode_t>(mode)) == 0) {
                // mkdir honours the umask; the caller asked for exactly `mode`.
                if (::chmod(prefix.c_str(), static_cast<mode_t>(mode)) != 0) return false;
            } else if (errno != EEXIST || !isFolder(prefix)) {
                // Something in the way that is not a folder, or any other mkdir error, stops the
                // walk; folders that already exist keep their own mode.
                return false;
            }
        }
        // The final check confirms that the whole path, not only its last prefix, is a folder.
        if (lastComponent) return isFolder(path);
    }
}

}  // namespace velmora::platform
