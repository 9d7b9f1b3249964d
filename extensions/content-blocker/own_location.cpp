/*
 * Finds the bundled rule list from the path of the running executable, read through the
 * /proc/self/exe link.
 */
#include "extensions/content-blocker/own_location.h"

#include <unistd.h>

#include "extensions/content-blocker/rule_list_provider.h"
#include "velmora/build_config.h"

namespace velmora::content_blocker {

std::optional<std::string> ownExecutableFolder() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return std::nullopt;
        // readlink neither terminates nor reports truncation, so a result filling the buffer may
        // be cut; the buffer doubles, up to 64 KiB, and it reads again.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        if (path.size() >= (1u << 16)) return std::nullopt;
        path.resize(path.size() * 2);
    }
    const auto slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos) return std::nullopt;
    // An executable directly under the root keeps "/" as its folder rather than an empty string.
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::optional<std::string> bundledRuleListPath() {
    auto folder = ownExecutableFolder();
    if (!folder) return std::nullopt;
    return *folder + "/" + build::kHelperToData + "/" + kRuleListFileName;
}

}  // namespace velmora::content_blocker
