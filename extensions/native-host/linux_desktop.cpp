#include "extensions/native-host/linux_desktop.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "extensions/native-host/app_url.h"
#include "extensions/native-host/file_manager_bus.h"
#include "platform/spawn.h"
#include "velmora/build_config.h"

namespace velmora::nativehost {
namespace {

constexpr char kOpener[] = "xdg-open";
constexpr char kBackgroundArgument[] = "--background";

// Whether `path` names an existing folder (links followed). A path the kernel would read only
// up to a NUL byte is none.
bool isExistingFolder(const std::string& path) {
    struct stat info {};
    return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

}  // namespace

std::string appExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            const std::string self(buffer.data(), static_cast<std::size_t>(n));
            return parentFolder(self) + "/" + build::kHelperToApp;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool LinuxDesktop::openUrl(const std::string& url) {
    return platform::spawnDetached({kOpener, url});
}

bool LinuxDesktop::openInApp(const std::string& url) {
    if (appBus_.openInRunningApp(url)) return true;
    const std::string app = appExecutablePath();
    return !app.empty() && platform::spawnDetached({app, url});
}

void LinuxDesktop::launchApp(bool activates) {
    // An app already running needs no second process: it drains the queue on the notice the
    // request posted, and comes forward when asked to.
    if (activates ? appBus_.activateRunningApp() : appBus_.appOwnsItsBusName()) return;
    const std::string app = appExecutablePath();
    if (app.empty()) return;
    std::vector<std::string> argv{app};
    if (!activates) argv.push_back(kBackgroundArgument);
    platform::spawnDetached(argv);
}

void LinuxDesktop::revealFile(const std::string& path) {
    if (showItemInFileManager(fileUrl(path))) return;
    // The path comes from the extension: its "folder" may be a file ("a.desktop/x"), which the
    // opener would open, or run. Only a folder that exists is opened; the extension can create
    // files but never turn a folder into one.
    const std::string folder = parentFolder(path);
    if (isExistingFolder(folder)) platform::spawnDetached({kOpener, fileUrl(folder)});
}

}  // namespace velmora::nativehost
