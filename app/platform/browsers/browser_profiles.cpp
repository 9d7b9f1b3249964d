/*
 * Finds which profiles of each known browser hold an extension and whether it is on there, reading
 * every file through BoundedFile with a size cap. find() holds the mutex, adds the asked IDs to
 * the wanted sets and bumps wantedGeneration_ when they grow, so parsed contents cached under an
 * older wanted set are read again. Chromium browsers go Local State to each profile's Preferences
 * and Secure Preferences; Firefox goes from profiles.ini in each root folder to each profile's
 * extensions.json. read() caches contents per path, keyed by the file's stamp, and logs each
 * problem once while the file stays unchanged.
 */
#include "app/platform/browsers/browser_profiles.h"

#include <filesystem>
#include <set>
#include <utility>

#include "app/platform/browsers/known_browsers.h"
#include "platform/system_log.h"
#include "platform/xdg_paths.h"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

// Ok and missing give the empty text, which read() takes as no problem.
const char* problemOf(BoundedFile::Status status) {
    switch (status) {
        case BoundedFile::Status::ok:
        case BoundedFile::Status::missing:
            break;
        case BoundedFile::Status::symbolicLink:
            return "a symbolic link, not followed";
        case BoundedFile::Status::notRegular:
            return "not a readable file";
        case BoundedFile::Status::tooLarge:
            return "too large";
        case BoundedFile::Status::unreadable:
            return "unreadable";
    }
    return "";
}

}  // namespace

BrowserProfileRoots BrowserProfileRoots::ofUser() {
    BrowserProfileRoots roots;
    roots.chromiumConfigHome = platform::configHome();
    if (!roots.chromiumConfigHome.empty()) {
        // Both Firefox roots may list the same profiles; findInFirefox drops the repeats.
        roots.firefoxFolders.push_back(roots.chromiumConfigHome + "/mozilla/firefox");
    }
    const std::string home = platform::homeFolder();
    if (!home.empty()) roots.firefoxFolders.push_back(home + "/.mozilla/firefox");
    return roots;
}

BrowserProfiles::BrowserProfiles(BrowserProfileRoots roots, ProblemLog log,
                                 std::uint64_t largestFile)
    : roots_(std::move(roots)), log_(std::move(log)), largestFile_(largestFile) {
    if (!log_) {
        // Used when no log is given.
        log_ = [](const std::string& message) { platform::logError("browsers", message); };
    }
}

void BrowserProfiles::keepEntriesOf(const ExtensionIdentifierTable& table) {
    std::lock_guard lock(mutex_);
    bool added = false;
    // want() is written first so it runs for every bundle rather than being cut short once one
    // adds an ID.
    for (const auto& [bundle, ids] : table) added = want(extensionIdsFor(table, bundle)) || added;
    if (added) ++wantedGeneration_;
}

bool BrowserProfiles::want(const BrowserExtensionIds& ids) {
    bool added = false;
    // Called with mutex_ held. Empty IDs are not recorded; the result is true when any ID was new.
    if (!ids.chromium.empty()) added = chromiumWanted_.insert(ids.chromium).second || added;
    if (!ids.firefox.empty()) added = firefoxWanted_.insert(ids.firefox).second || added;
    return added;
}

ExtensionSearch BrowserProfiles::find(const BrowserExtensionIds& ids) {
    std::lock_guard lock(mutex_);
    // The generation moves only when an ID is new, so cached contents read for the older wanted
    // sets are read again and can hold it.
    if (want(ids)) ++wantedGeneration_;
    ExtensionSearch search;
    for (const auto& browser : knownBrowsers()) {
        if (browser.family == BrowserFamily::chromium && !ids.chromium.empty()) {
            findInChromium(browser, ids.chromium, search);
        } else if (browser.family == BrowserFamily::firefox && !ids.firefox.empty()) {
            findInFirefox(browser, ids.firefox, search);
        }
    }
    return search;
}

void BrowserProfiles::findInChromium(const KnownBrowser& browser, const std::string& id,
                                     ExtensionSearch& search) {
    // Without a config home no Chromium-family browser is looked for.
    if (roots_.chromiumConfigHome.empty()) return;
    const std::string folder = roots_.chromiumConfigHome + "/" + browser.configFolder;
    // No "Local State": this browser was never started here, which is no problem.
    const auto localState = read(folder + "/Local State", FileKind::chromiumLocalState, false);
    if (!localState) return;
    // These folder names passed isPlainFolderName when Local State was read.
    for (const auto& profile : localState->profiles) {
        const std::string profileFolder = folder + "/" + profile;
        const auto preferences =
            read(profileFolder + "/Preferences", FileKind::chromiumPreferences, true);
        if (!preferences) continue;
        // Set for each profile whose Preferences could be read, even when the extension is not in
        // it.
        search.anyProfile = true;
        // Settings the browser protects live in "Secure Preferences", which may hold the
        // extension instead; when both do, that one is what the browser goes by.
        const auto secure =
            read(profileFolder + "/Secure Preferences", FileKind::chromiumPreferences, false);
        // Secure Preferences comes first, and the break leaves one sighting per profile. Example:
        // Secure says off and Preferences says on, giving off.
        const ExtensionStates* sources[] = {secure ? &secure->extensions : nullptr,
                                            &preferences->extensions};
        for (const ExtensionStates* source : sources) {
            if (!source) continue;
            const auto found = source->find(id);
            if (found == source->end()) continue;
            search.sightings.push_back({&browser, profile, found->second});
            break;
        }
    }
}

void BrowserProfiles::findInFirefox(const KnownBrowser& browser, const std::string& id,
                                    ExtensionSearch& search) {
    // Profile folders are compared by weakly_canonical path, or as written when that fails, so one
    // folder reached from both roots is searched once.
    std::set<fs::path> seen;
    for (const auto& folder : roots_.firefoxFolders) {
        const auto list = read(folder + "/profiles.ini", FileKind::firefoxProfiles, false);
        if (!list) continue;
        for (const auto& path : list->profiles) {
            const fs::path profileFolder =
                path.front() == '/' ? fs::path(path) : fs::path(folder) / path;
            std::error_code error;
            const fs::path canonical = fs::weakly_canonical(profileFolder, error);
            if (!seen.insert(error ? profileFolder : canonical).second) continue;
            const auto extensions = read((profileFolder / "extensions.json").string(),
                                         FileKind::firefoxExtensions, true);
            if (!extensions) continue;
            search.anyProfile = true;
            const auto found = extensions->extensions.find(id);
            if (found == extensions->extensions.end()) continue;
            search.sightings.push_back(
                {&browser, profileFolder.filename().string(), found->second});
        }
    }
}

std::optional<BrowserProfiles::FileContents> BrowserProfiles::read(const std::string& path,
                                                                   FileKind kind,
                                                                   bool missingIsProblem) {
    BoundedFile file(path, largestFile_);
    // A missing file leaves no cache entry and is logged once, until it has been seen again.
    if (file.status() == BoundedFile::Status::missing) {
        cache_.erase(path);
        if (missingIsProblem && reportedMissing_.insert(path).second) {
            log_(path + ": missing, skipped");
        }
        return std::nullopt;
    }
    reportedMissing_.erase(path);

    // A broken file stays broken whichever extensions are asked for; good contents hold only
    // the entries wanted when they were read.
    const auto cached = cache_.find(path);
    // The stamp includes the inode, so a file the browser renamed over the old one counts as
    // changed.
    const bool unchanged = cached != cache_.end() && cached->second.stamp == file.stamp();
    // A cached failure holds whatever is wanted; cached contents only while the wanted sets are as
    // they were. A file not ok is checked again each time.
    if (unchanged && file.status() == BoundedFile::Status::ok &&
        (!cached->second.contents || cached->second.generation == wantedGeneration_)) {
        return cached->second.contents;
    }

    std::string problem = problemOf(file.status());
    std::optional<FileContents> contents;
    if (problem.empty()) {
        contents = parse(kind, file);
        // How the reading ended comes first: a file that grew past the limit, or could not be
        // read to its end, is not to be taken for what it says.
        problem = problemOf(file.status());
        if (!problem.empty()) {
            contents.reset();
        } else if (!contents) {
            problem = "not in the form the browser writes";
        }
    }
    // A file whose unchanged stamp already gave a failure has been logged, so it is not logged
    // again.
    const bool reportedBefore = unchanged && !cached->second.contents;
    if (!problem.empty() && !reportedBefore) log_(path + ": " + problem + ", skipped");
    // Failures are cached too, with the current generation.
    cache_[path] = {file.stamp(), wantedGeneration_, contents};
    return contents;
}

std::optional<BrowserProfiles::FileContents> BrowserProfiles::parse(FileKind kind,
                                                                    ByteSource& source) const {
    FileContents contents;
    switch (kind) {
        case FileKind::chromiumLocalState:
        case FileKind::firefoxProfiles: {
            auto profiles = kind == FileKind::chromiumLocalState ? readChromiumLocalState(source)
                                                                 : readFirefoxProfilesIni(source);
            if (!profiles) return std::nullopt;
            contents.profiles = std::move(*profiles);
            return contents;
        }
        case FileKind::chromiumPreferences:
        case FileKind::firefoxExtensions: {
            // The wanted sets are read while find() holds the mutex.
            auto extensions = kind == FileKind::chromiumPreferences
                                  ? readChromiumPreferences(source, chromiumWanted_)
                                  : readFirefoxExtensions(source, firefoxWanted_);
            if (!extensions) return std::nullopt;
            contents.extensions = std::move(*extensions);
            return contents;
        }
    }
    return std::nullopt;
}

}  // namespace velmora::app
