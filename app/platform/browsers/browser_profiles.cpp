#include "app/platform/browsers/browser_profiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "app/platform/browsers/known_browsers.h"
#include "platform/system_log.h"
#include "platform/xdg_paths.h"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

// Larger files are not what a browser writes for its settings; refusing them keeps a stray
// file from taking the app's memory.
constexpr std::uintmax_t kLargestFile = 64u << 20;

}  // namespace

BrowserProfileRoots BrowserProfileRoots::ofUser() {
    BrowserProfileRoots roots;
    roots.chromiumConfigHome = platform::configHome();
    if (!roots.chromiumConfigHome.empty()) {
        roots.firefoxFolders.push_back(roots.chromiumConfigHome + "/mozilla/firefox");
    }
    const std::string home = platform::homeFolder();
    if (!home.empty()) roots.firefoxFolders.push_back(home + "/.mozilla/firefox");
    return roots;
}

BrowserProfiles::BrowserProfiles(BrowserProfileRoots roots, ProblemLog log)
    : roots_(std::move(roots)), log_(std::move(log)) {
    if (!log_) {
        log_ = [](const std::string& message) { platform::logError("browsers", message); };
    }
}

ExtensionSearch BrowserProfiles::find(const BrowserExtensionIds& ids) {
    std::lock_guard lock(mutex_);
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
    if (roots_.chromiumConfigHome.empty()) return;
    const std::string folder = roots_.chromiumConfigHome + "/" + browser.configFolder;
    // No "Local State": this browser was never started here, which is no problem.
    const auto localState = read(folder + "/Local State", FileKind::chromiumLocalState, false);
    if (!localState) return;
    for (const auto& profile : localState->profiles) {
        const std::string profileFolder = folder + "/" + profile;
        const auto preferences =
            read(profileFolder + "/Preferences", FileKind::chromiumPreferences, true);
        if (!preferences) continue;
        search.anyProfile = true;
        // Settings the browser protects live in "Secure Preferences", which may hold the
        // extension instead; when both do, that one is what the browser goes by.
        const auto secure =
            read(profileFolder + "/Secure Preferences", FileKind::chromiumPreferences, false);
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
    std::error_code error;
    const auto status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        cache_.erase(path);
        if (missingIsProblem && reportedMissing_.insert(path).second) {
            log_(path + ": missing, skipped");
        }
        return std::nullopt;
    }
    reportedMissing_.erase(path);

    const bool regular = fs::is_regular_file(status);
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
    if (regular) {
        size = fs::file_size(path, error);
        if (!error) modified = fs::last_write_time(path, error).time_since_epoch().count();
    }
    const auto cached = cache_.find(path);
    if (regular && !error && cached != cache_.end() && cached->second.modified == modified &&
        cached->second.size == size) {
        return cached->second.contents;
    }

    std::string problem;
    std::string text;
    if (!regular || error) {
        problem = "not a readable file";
    } else if (size > kLargestFile) {
        problem = "too large";
    } else {
        std::ifstream file(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), {});
        if (!file.is_open() || file.bad()) problem = "unreadable";
    }
    std::optional<FileContents> contents;
    if (problem.empty()) {
        contents = parse(kind, text);
        if (!contents) problem = "not in the form the browser writes";
    }
    const bool reportedBefore = cached != cache_.end() && !cached->second.contents &&
                                cached->second.modified == modified && cached->second.size == size;
    if (!problem.empty() && !reportedBefore) log_(path + ": " + problem + ", skipped");
    cache_[path] = {modified, size, contents};
    return contents;
}

std::optional<BrowserProfiles::FileContents> BrowserProfiles::parse(FileKind kind,
                                                                    std::string_view text) {
    FileContents contents;
    switch (kind) {
        case FileKind::chromiumLocalState:
        case FileKind::firefoxProfiles: {
            auto profiles = kind == FileKind::chromiumLocalState ? parseChromiumLocalState(text)
                                                                 : parseFirefoxProfilesIni(text);
            if (!profiles) return std::nullopt;
            contents.profiles = std::move(*profiles);
            return contents;
        }
        case FileKind::chromiumPreferences:
        case FileKind::firefoxExtensions: {
            auto extensions = kind == FileKind::chromiumPreferences ? parseChromiumPreferences(text)
                                                                    : parseFirefoxExtensions(text);
            if (!extensions) return std::nullopt;
            contents.extensions = std::move(*extensions);
            return contents;
        }
    }
    return std::nullopt;
}

}  // namespace velmora::app
