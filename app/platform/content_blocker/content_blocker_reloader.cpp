/*
 * Runs the crumbgate helper detached when asked to reload the app's own content blocker. The
 * helper's path defaults to one derived from this process's executable, and a single process-wide
 * reloader is made on first use.
 */
#include "app/platform/content_blocker/content_blocker_reloader.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/spawn.h"
#include "velmora/build_config.h"

namespace velmora::app {

CrumbgateReloader::CrumbgateReloader(std::string executable) : executable_(std::move(executable)) {}

void CrumbgateReloader::reloadContentBlocker(std::string_view identifier) {
    // Other identifiers, or an empty executable path, return without starting anything.
    if (identifier != kContentBlockerIdentifier || executable_.empty()) return;
    // As with the browser's own reload request, the outcome is not looked at.
    platform::spawnDetached({executable_});
}

std::string CrumbgateReloader::defaultExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return {};
    // lexically_normal folds the ".." in kAppToHelpers as text only; the resulting path need not
    // exist.
    return (self.parent_path() / build::kAppToHelpers / "crumbgate").lexically_normal().string();
}

ContentBlockerReloader& processContentBlockerReloader() {
    static CrumbgateReloader reloader;
    return reloader;
}

}  // namespace velmora::app
