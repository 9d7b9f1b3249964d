// Reading the browsers' own profile folders: which profiles exist, and which extensions each
// holds and whether they are turned on there. Reads only what the browsers write themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/browsers/bounded_file.h"
#include "app/platform/browsers/browser_profile_files.h"
#include "app/platform/browsers/extension_identifiers.h"

namespace velmora::app {

struct KnownBrowser;

// Where the browsers keep their profiles.
struct BrowserProfileRoots {
    // Holds chromium/ and google-chrome/, each with its "Local State".
    std::string chromiumConfigHome;
    // Folders that may hold Firefox's profiles.ini: newer releases use
    // $XDG_CONFIG_HOME/mozilla/firefox, older ones ~/.mozilla/firefox.
    std::vector<std::string> firefoxFolders;

    // The current user's folders.
    static BrowserProfileRoots ofUser();
};

// One profile that holds the extension asked for.
struct ExtensionSighting {
    const KnownBrowser* browser = nullptr;
    // The profile's folder name in its browser's folder ("Default", "Profile 1",
    // "abcd1234.default-esr").
    std::string profile;
    bool enabled = false;
};

struct ExtensionSearch {
    // Whether any profile of a browser for which the extension has an ID could be read.
    bool anyProfile = false;
    // In the order of knownBrowsers(), then of the browser's own profile list.
    std::vector<ExtensionSighting> sightings;
};

// Safe to use from several threads. Each profile file is read again only when it changed; a
// file that is missing, unreadable or not what the browser writes is skipped and reported to
// the problem log once, until it changes. A file is read in one pass that keeps the entries of
// the extensions asked for, and nothing else, so that its size does not weigh on memory.
class BrowserProfiles {
  public:
    using ProblemLog = std::function<void(const std::string& message)>;

    // Larger files are not what a browser writes for its settings: they are skipped unread.
    static constexpr std::uint64_t kLargestFile = 64u << 20;

    // `log` receives one line per file skipped; the default writes to the system log.
    explicit BrowserProfiles(BrowserProfileRoots roots, ProblemLog log = {},
                             std::uint64_t largestFile = kLargestFile);

    // Declares every extension that find() will be asked about, so that one reading of a file
    // serves them all. An extension not declared costs a second reading when first asked for.
    void keepEntriesOf(const ExtensionIdentifierTable& table);

    // Every readable profile of every browser for which `ids` has an ID, and those that hold
    // the extension.
    ExtensionSearch find(const BrowserExtensionIds& ids);

  private:
    enum class FileKind {
        chromiumLocalState,
        chromiumPreferences,
        firefoxProfiles,
        firefoxExtensions
    };
    // What one file says: a browser's profile folders, or its extensions and whether each is on.
    struct FileContents {
        std::vector<std::string> profiles;
        ExtensionStates extensions;
    };
    struct CachedFile {
        FileStamp stamp;
        // The wanted_ generation the contents were read for.
        unsigned generation = 0;
        std::optional<FileContents> contents;
    };

    bool want(const BrowserExtensionIds& ids);
    // None when the file is missing (reported once when `missingIsProblem`) or broken
    // (reported once until it changes).
    std::optional<FileContents> read(const std::string& path, FileKind kind, bool missingIsProblem);
    std::optional<FileContents> parse(FileKind kind, ByteSource& source) const;
    void findInChromium(const KnownBrowser& browser, const std::string& id,
                        ExtensionSearch& search);
    void findInFirefox(const KnownBrowser& browser, const std::string& id, ExtensionSearch& search);

    BrowserProfileRoots roots_;
    ProblemLog log_;
    const std::uint64_t largestFile_;
    std::mutex mutex_;
    WantedIds chromiumWanted_;
    WantedIds firefoxWanted_;
    unsigned wantedGeneration_ = 0;
    std::map<std::string, CachedFile> cache_;
    std::set<std::string> reportedMissing_;
};

}  // namespace velmora::app
