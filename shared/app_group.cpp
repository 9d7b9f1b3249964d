/*
 * Chooses the app group identifier from the build's configured value and opens two defaults suites
 * lazily, each once per process through function-local statics. The shared suite tries the group's
 * database, then the standard suite's, then a store in memory; the standard suite tries only its
 * own database before memory. Each Suite records whether its store is kept, which the ...AreKept
 * functions report.
 */
#include "shared/app_group.h"

#include <memory>

#include "platform/defaults_store.h"
#include "platform/sqlite_defaults_store.h"
#include "velmora/build_config.h"

namespace velmora {

std::string chooseAppGroupIdentifier(std::string_view configured) {
    // The identifier names the suite's folder, so it must be one plain folder name.
    constexpr std::size_t kMaxFolderNameBytes = 255;
    // Example: "$(APP_GROUP)" or "a/b" gives the built-in identifier, while a plain 255-byte name
    // is kept.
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

namespace {

struct Suite {
    std::unique_ptr<platform::DefaultsStore> store;
    // False only when suiteOrMemory had to fall back to the store in memory.
    bool kept = true;
};

// `opened`, else a store private to this process.
Suite suiteOrMemory(std::unique_ptr<platform::DefaultsStore> opened) {
    if (opened) return {std::move(opened), true};
    return {platform::makeMemoryDefaultsStore(), false};
}

const Suite& sharedSuite() {
    static const Suite suite = [] {
        auto opened = platform::openDefaultsSuite(appGroupIdentifier());
        // When this fallback succeeds, the shared and standard suites hold two separate store
        // objects opened on the same suite.
        if (!opened) opened = platform::openDefaultsSuite(kStandardSuiteName);
        return suiteOrMemory(std::move(opened));
    }();
    return suite;
}

const Suite& standardSuite() {
    static const Suite suite = suiteOrMemory(platform::openDefaultsSuite(kStandardSuiteName));
    return suite;
}

}  // namespace

// The first call opens the suite and later calls reuse the same store.
platform::DefaultsStore& sharedDefaults() { return *sharedSuite().store; }

platform::DefaultsStore& standardDefaults() { return *standardSuite().store; }

bool sharedDefaultsAreKept() { return sharedSuite().kept; }

bool standardDefaultsAreKept() { return standardSuite().kept; }

}  // namespace velmora
