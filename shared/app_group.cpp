#include "shared/app_group.h"

#include <memory>

#include "platform/defaults_store.h"
#include "platform/sqlite_defaults_store.h"
#include "velmora/build_config.h"

namespace velmora {

std::string chooseAppGroupIdentifier(std::string_view configured) {
    // The identifier names the suite's folder, so it must be one plain folder name.
    constexpr std::size_t kMaxFolderNameBytes = 255;
    const bool unusable = configured.empty() || configured.starts_with("$(") || configured == "." ||
                          configured == ".." || configured.find('/') != std::string_view::npos ||
                          configured.find('\0') != std::string_view::npos ||
                          configured.size() > kMaxFolderNameBytes;
    return unusable ? std::string(kBuiltInAppGroupIdentifier) : std::string(configured);
}

const std::string& appGroupIdentifier() {
    static const std::string identifier =
        chooseAppGroupIdentifier(build::kConfiguredAppGroupIdentifier);
    return identifier;
}

platform::DefaultsStore& sharedDefaults() {
    static const std::unique_ptr<platform::DefaultsStore> store = [] {
        auto opened = platform::openDefaultsSuite(appGroupIdentifier());
        if (!opened) opened = platform::openDefaultsSuite(kStandardSuiteName);
        if (!opened) opened = platform::makeMemoryDefaultsStore();
        return opened;
    }();
    return *store;
}

platform::DefaultsStore& standardDefaults() {
    static const std::unique_ptr<platform::DefaultsStore> store = [] {
        auto opened = platform::openDefaultsSuite(kStandardSuiteName);
        if (!opened) opened = platform::makeMemoryDefaultsStore();
        return opened;
    }();
    return *store;
}

}  // namespace velmora
