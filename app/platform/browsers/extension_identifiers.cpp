/*
 * Builds the table of extension IDs from the build's configured rows, keyed by each row's name
 * with "com.quornest.velmora." in front. It also looks up one bundle, clearing a Chromium ID that
 * is a single character repeated.
 */
#include "app/platform/browsers/extension_identifiers.h"

#include <algorithm>

#include "velmora/build_config.h"

namespace velmora::app {
namespace {

// True for an ID like "aaaa". An empty ID is not a placeholder, though it already means not
// configured.
bool isPlaceholder(const std::string& chromiumId) {
    return !chromiumId.empty() &&
           std::all_of(chromiumId.begin(), chromiumId.end(),
                       [&](char letter) { return letter == chromiumId.front(); });
}

}  // namespace

ExtensionIdentifierTable configuredExtensionIdentifiers() {
    ExtensionIdentifierTable table;
    for (const auto& row : build::kExtensionIdentifiers) {
        table[std::string("com.quornest.velmora.") + row.name] = {row.chromium, row.firefox};
    }
    return table;
}

BrowserExtensionIds extensionIdsFor(const ExtensionIdentifierTable& table,
                                    const std::string& bundleIdentifier) {
    const auto found = table.find(bundleIdentifier);
    if (found == table.end()) return {};
    BrowserExtensionIds ids = found->second;
    if (isPlaceholder(ids.chromium)) ids.chromium.clear();
    return ids;
}

}  // namespace velmora::app
