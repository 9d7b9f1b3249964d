// What the browsers call each of the app's extension bundles, as configured in the build.
#pragma once

#include <map>
#include <string>

namespace velmora::app {

struct BrowserExtensionIds {
    // Empty when not configured.
    std::string chromium;
    std::string firefox;

    bool configured() const { return !chromium.empty() || !firefox.empty(); }
    bool operator==(const BrowserExtensionIds&) const = default;
};

// By bundle identifier ("com.quornest.velmora.Duskveil").
using ExtensionIdentifierTable = std::map<std::string, BrowserExtensionIds>;

// The build's settings for the nineteen bundles, as configured.
ExtensionIdentifierTable configuredExtensionIdentifiers();

// The IDs of `bundleIdentifier` in `table`; both empty when it has none. A Chromium ID of one
// letter repeated (the build's default) is a placeholder and comes out empty: not configured.
BrowserExtensionIds extensionIdsFor(const ExtensionIdentifierTable& table,
                                    const std::string& bundleIdentifier);

}  // namespace velmora::app
