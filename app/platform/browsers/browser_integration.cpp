/*
 * Picks a browser for one extension bundle and builds the command that opens its extension
 * settings, then hands it to the Starter, which is platform::spawnDetached unless one is given.
 * commandFor() first asks the shared BrowserProfiles which profiles hold the bundle's extension
 * IDs, then falls back to the default web browser named in the mimeapps files, then to the first
 * known browser with a program on PATH. The constructor registers every bundle's IDs with the
 * profiles object so that files it reads keep those entries. Firefox gets about:addons; the
 * Chromium family gets a profile flag and a page written by writeExtensionPage().
 */
#include "app/platform/browsers/browser_integration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "app/platform/browsers/browser_profiles.h"
#include "app/platform/browsers/default_browser.h"
#include "app/platform/browsers/extension_page.h"
#include "app/platform/browsers/known_browsers.h"
#include "platform/spawn.h"
#include "platform/xdg_paths.h"

namespace velmora::app {
namespace {

// stat() follows links, so a symbolic link to an executable program counts as one.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Folders are tried in PATH order and the first executable match wins; an unset PATH falls back to
// a fixed list.
std::string onPath(const std::string& name) {
    const char* variable = std::getenv("PATH");
    const std::string searchPath = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // Using <= lets the segment after the last colon be looked at; a trailing colon yields an
    // empty folder, which is skipped.
    while (start <= searchPath.size()) {
        // With no colon left, find() returns npos and min() clamps it to the end. Example "/a:/b":
        // folders "/a" (start becomes 3), then "/b" (start becomes 5, past 4, so the loop ends).
        const std::size_t colon = std::min(searchPath.find(':', start), searchPath.size());
        const std::string folder = searchPath.substr(start, colon - start);
        start = colon + 1;
        // Unlike a shell, never the current folder: the app's is not the user's choice.
        if (folder.empty() || folder.front() != '/') continue;
        const std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

// What follows the last dot of the bundle's identifier: the page's file name carries it.
std::string bundleKey(const std::string& bundleIdentifier) {
    // Example "a.b.reader" gives "reader"; an identifier without a dot is returned whole, and one
    // ending in a dot gives an empty key.
    const auto dot = bundleIdentifier.rfind('.');
    return dot == std::string::npos ? bundleIdentifier : bundleIdentifier.substr(dot + 1);
}

}  // namespace

std::string installedProgram(const KnownBrowser& browser) {
    // The browser's programs are tried in their listed order.
    for (const char* program : browser.programs) {
        std::string path = onPath(program);
        if (!path.empty()) return path;
    }
    return {};
}

LinuxBrowserIntegration::LinuxBrowserIntegration(BrowserProfiles& profiles,
                                                 ExtensionIdentifierTable ids,
                                                 ExtensionTitleTable titles,
                                                 std::vector<std::string> mimeappsFiles,
                                                 std::string pageFolder, Starter start)
    : profiles_(profiles),
      ids_(std::move(ids)),
      titles_(std::move(titles)),
      mimeappsFiles_(std::move(mimeappsFiles)),
      pageFolder_(std::move(pageFolder)),
      start_(std::move(start)) {
    if (!start_) start_ = platform::spawnDetached;
    // Done here so that files read before the first commandFor() already keep this app's entries.
    profiles_.keepEntriesOf(ids_);
}

bool LinuxBrowserIntegration::canShowExtensionSettings() {
    for (const auto& browser : knownBrowsers()) {
        // commandFor() ends with the same search, so while PATH stays the same a true here means
        // it returns a command.
        if (!installedProgram(browser).empty()) return true;
    }
    return false;
}

void LinuxBrowserIntegration::showExtensionSettings(const std::string& bundleIdentifier) {
    // Whether the start succeeded is not looked at.
    if (const auto command = commandFor(bundleIdentifier)) start_(*command);
}

std::optional<std::vector<std::string>> LinuxBrowserIntegration::commandFor(
    const std::string& bundleIdentifier) {
    const BrowserExtensionIds ids = extensionIdsFor(ids_, bundleIdentifier);
    const KnownBrowser* browser = nullptr;
    std::string program;
    std::string profile;

    // The browser the page names comes first, so the button opens what its label says: where
    // the extension is on when it is on anywhere, else where it was found off.
    const ExtensionSearch search = profiles_.find(ids);
    // Sightings come in knownBrowsers() order, so among equally placed ones the earlier browser
    // wins.
    const bool onAnywhere = std::any_of(search.sightings.begin(), search.sightings.end(),
                                        [](const auto& sighting) { return sighting.enabled; });
    // Two passes: first the sightings whose state matches onAnywhere, then the rest. Example:
    // sightings [A off, B on] give onAnywhere true, so B is taken even though A comes first.
    for (const bool wantOn : {onAnywhere, !onAnywhere}) {
        for (const auto& sighting : search.sightings) {
            // Once a browser is chosen, later sightings are passed over; a sighting whose browser
            // has no program on PATH is skipped so the next one can be taken.
            if (browser || sighting.enabled != wantOn) continue;
            program = installedProgram(*sighting.browser);
            if (program.empty()) continue;
            browser = sighting.browser;
            profile = sighting.profile;
        }
    }
    if (!browser) {
        // Null when the default is not a known browser, which leaves program empty and browser
        // unset.
        const KnownBrowser* chosen = defaultWebBrowser(mimeappsFiles_);
        if (chosen) program = installedProgram(*chosen);
        if (!program.empty()) browser = chosen;
    }
    for (const auto& candidate : knownBrowsers()) {
        if (browser) break;
        program = installedProgram(candidate);
        if (!program.empty()) browser = &candidate;
    }
    if (!browser) return std::nullopt;

    // The profile found is not passed to Firefox.
    if (browser->family == BrowserFamily::firefox) {
        return std::vector<std::string>{program, "about:addons"};
    }
    const std::string key = bundleKey(bundleIdentifier);
    const auto title = titles_.find(bundleIdentifier);
    // A bundle missing from titles is named on the page by its key.
    const auto page = writeExtensionPage(
        pageFolder_, *browser, key, title != titles_.end() ? title->second : key, ids.chromium);
    std::vector<std::string> command{program};
    // Only added when a Chromium sighting was chosen; the fallbacks leave profile empty and the
    // browser picks its own.
    if (!profile.empty()) command.push_back("--profile-directory=" + profile);
    // Without the page the browser still opens, in the right profile: the button never does
    // nothing while a browser is there.
    if (page) command.push_back(*page);
    return command;
}

}  // namespace velmora::app
