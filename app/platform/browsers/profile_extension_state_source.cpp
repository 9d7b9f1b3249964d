/*
 * Answers whether one of the app's extensions is on, by turning a bundle identifier into browser
 * extension IDs and searching the browsers' profiles for them. Asynchronous requests run
 * stateNow() on the serial worker's thread, one after another.
 */
#include "app/platform/browsers/profile_extension_state_source.h"

#include <utility>

#include "app/platform/browsers/known_browsers.h"

namespace velmora::app {

ProfileExtensionStateSource::ProfileExtensionStateSource(BrowserProfiles& profiles,
                                                         ExtensionIdentifierTable ids)
    : profiles_(profiles), ids_(std::move(ids)) {
    // Hands the profiles the ID table once, before any search.
    profiles_.keepEntriesOf(ids_);
}

void ProfileExtensionStateSource::stateOfContentBlocker(const std::string& bundleIdentifier,
                                                        Completion completion) {
    stateOfExtension(bundleIdentifier, std::move(completion));
}

void ProfileExtensionStateSource::stateOfExtension(const std::string& bundleIdentifier,
                                                   Completion completion) {
    // Without a completion nobody could hear the answer, so no job is queued.
    if (!completion) return;
    // The identifier is copied into the job, so the caller's string may go at once; `this` stays
    // usable because worker_ is destroyed first.
    worker_.post([this, bundleIdentifier, completion = std::move(completion)] {
        completion(stateNow(bundleIdentifier));
    });
}

std::optional<ExtensionState> ProfileExtensionStateSource::stateNow(
    const std::string& bundleIdentifier) {
    const BrowserExtensionIds ids = extensionIdsFor(ids_, bundleIdentifier);
    if (!ids.configured()) return std::nullopt;
    const ExtensionSearch search = profiles_.find(ids);
    if (!search.anyProfile) return std::nullopt;
    for (const auto& sighting : search.sightings) {
        // The first enabled sighting wins, whichever browser it is in.
        if (sighting.enabled) return ExtensionState{true, sighting.browser->name};
    }
    if (search.sightings.empty()) return ExtensionState{false, {}};
    // Held in profiles but off in each of them: disabled, naming the browser of the first
    // sighting.
    return ExtensionState{false, search.sightings.front().browser->name};
}

}  // namespace velmora::app
