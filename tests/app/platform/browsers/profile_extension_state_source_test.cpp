// The extensions' state as the browsers' own profile files give it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/browsers/known_browsers.h"
#include "app/platform/browsers/profile_extension_state_source.h"
#include "profile_fixtures.h"

namespace velmora::app {
namespace {

using testing::kFixtureBundle;
using testing::ProfileHome;

// Bundle to Chromium and Firefox extension IDs. An empty string means no ID for that browser.
// Snippets is left out entirely, to test a bundle with nothing configured.
const ExtensionIdentifierTable kIds{
    {kFixtureBundle, {testing::kFixtureChromiumId, testing::kFixtureFirefoxId}},
    {"com.quornest.velmora.Crumbgate", {testing::kFixtureChromiumId, ""}},
    {"com.quornest.velmora.Vigilon", {"", testing::kFixtureFirefoxId}},
    // The build's default for an ID left unset.
    {"com.quornest.velmora.Loupella", {std::string(32, 'a'), ""}},
};

// Paths relative to the temporary home. The trailing slash lets file names be appended directly.
constexpr const char kChromium[] = ".config/chromium/";
constexpr const char kChrome[] = ".config/google-chrome/";
constexpr const char kFirefox[] = ".config/mozilla/firefox/";
constexpr const char kOldFirefox[] = ".mozilla/firefox/";

// What stands at a path instead of a browser's own file.
enum class Plant {
    copy,         // the fixture, as the browser wrote it
    link,         // a symbolic link to a copy of the fixture beside it
    fifo,         // a FIFO that no one writes to
    // truncate extends the file with a hole, so its size passes the limit without the bytes being
    // written.
    overTheLimit  // the fixture, then a hole up to one byte over the size limit
};

struct File {
    std::string path;
    // The path is relative to the home.
    std::string fixture;  // empty: made unreadable
    Plant plant = Plant::copy;
};

// Puts one file in the home in the way its plant kind says. A failing ASSERT here returns only
// from this helper.
void plant(ProfileHome& home, const File& file) {
    namespace fs = std::filesystem;
    const std::string target = home.path() + "/" + file.path;
    switch (file.plant) {
        case Plant::copy:
            if (file.fixture.empty()) {
                home.makeUnreadable(file.path);
            } else {
                home.put(file.path, file.fixture);
            }
            break;
        case Plant::link:
            // The link names its target relatively, so it resolves beside the link inside the same
            // folder.
            home.put(file.path + ".real", file.fixture);
            fs::create_symlink(fs::path(file.path).filename().string() + ".real", target);
            break;
        case Plant::fifo:
            // Nothing else created the parent folders in this case, so they are made here first.
            fs::create_directories(fs::path(target).parent_path());
            ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
            break;
        case Plant::overTheLimit:
            home.put(file.path, file.fixture);
            ASSERT_EQ(::truncate(target.c_str(), BrowserProfiles::kLargestFile + 1), 0);
            break;
    }
}

// A Local State fixture plus the Default profile's Preferences, and "Profile 1" only when a third
// fixture is given. An empty defaultPrefs makes Default's Preferences unreadable.
std::vector<File> chromium(const std::string& root, const std::string& defaultPrefs,
                           const std::string& otherPrefs = "") {
    std::vector<File> files{{root + "Local State", "chromium-local-state.json"},
                            {root + "Default/Preferences", defaultPrefs}};
    if (!otherPrefs.empty()) files.push_back({root + "Profile 1/Preferences", otherPrefs});
    return files;
}

// A profiles.ini fixture plus the default-esr profile's extensions.json, and the work profile only
// when given.
std::vector<File> firefox(const std::string& root, const std::string& defaultEsr,
                          const std::string& work = "") {
    std::vector<File> files{{root + "profiles.ini", "firefox-profiles.ini"},
                            {root + "abcd1234.default-esr/extensions.json", defaultEsr}};
    if (!work.empty()) files.push_back({root + "efgh5678.work/extensions.json", work});
    return files;
}

// Takes the left side by value, so it can join temporaries. The order is kept: left files first.
std::vector<File> operator+(std::vector<File> a, const std::vector<File>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// enabled and browser are compared only when hasState is true.
struct Expected {
    bool hasState;
    bool enabled;
    std::string browser;
    // When set, why a file was skipped: a line of the problem log holds it.
    const char* problem = nullptr;
};
constexpr Expected kNoState{false, false, ""};

// Each case builds a home, reads the state for its bundle, and compares it with the expected
// result. A case can also require a log line naming why a file was skipped.
TEST(ProfileExtensionStateSourceTest, AnswersFromEveryProfileOfEveryBrowser) {
    struct Case {
        const char* name;
        std::vector<File> files;
        Expected expected;
        // Most cases ask for the fixture bundle, which has both IDs; the cases about IDs name
        // another bundle.
        const char* bundle = kFixtureBundle;
    } cases[] = {
        {"no browser profile at all gives no state", {}, kNoState},
        {"on where Chromium installed it",
         chromium(kChromium, "chromium-preferences-on-installed.json"),
         {true, true, "Chromium"}},
        {"on again once turned off and on: the reasons are gone, not emptied",
         chromium(kChromium, "chromium-preferences-on-again.json"),
         {true, true, "Chromium"}},
        {"off in Chromium",
         chromium(kChromium, "chromium-preferences-off.json"),
         {true, false, "Chromium"}},
        {"off in one profile and on in another counts as on",
         chromium(kChromium, "chromium-preferences-off.json", "chromium-preferences-on-again.json"),
         {true, true, "Chromium"}},
        {"installed in no profile reads off, naming no browser",
         chromium(kChromium, "chromium-preferences-absent.json") +
             firefox(kFirefox, "firefox-extensions-absent.json"),
         {true, false, ""}},
        {"off in Chromium, on in Firefox",
         chromium(kChromium, "chromium-preferences-off.json") +
             firefox(kFirefox, "firefox-extensions-on.json"),
         {true, true, "Firefox"}},
        {"Google Chrome's profiles are read too",
         chromium(kChrome, "chromium-preferences-off.json"),
         {true, false, "Google Chrome"}},
        {"off in Firefox's second profile",
         firefox(kFirefox, "firefox-extensions-absent.json", "firefox-extensions-off.json"),
         {true, false, "Firefox"}},
        {"profiles in the older Firefox folder",
         firefox(kOldFirefox, "firefox-extensions-on.json"),
         {true, true, "Firefox"}},
        {"a truncated Preferences is skipped, the other profile answers",
         chromium(kChromium, "chromium-preferences-truncated.json",
                  "chromium-preferences-on-installed.json"),
         {true, true, "Chromium"}},
        {"a truncated Preferences in the only profile leaves no profile",
         chromium(kChromium, "chromium-preferences-truncated.json"), kNoState},
        {"an unreadable Preferences is skipped",
         chromium(kChromium, "") + firefox(kFirefox, "firefox-extensions-off.json"),
         {true, false, "Firefox"}},
        {"a Local State that lists no profiles the usual way",
         {{std::string(kChromium) + "Local State", "chromium-local-state-wrong-shape.json"},
          {std::string(kChromium) + "Default/Preferences", "chromium-preferences-on-again.json"}},
         kNoState},
        {"a listed profile without Preferences is skipped",
         {{std::string(kChromium) + "Local State", "chromium-local-state.json"}},
         kNoState},
        {"a truncated profiles.ini is skipped",
         {{std::string(kFirefox) + "profiles.ini", "firefox-profiles-truncated.ini"},
          {std::string(kFirefox) + "abcd1234.default-esr/extensions.json",
           "firefox-extensions-on.json"}},
         kNoState},
        {"a truncated extensions.json is skipped",
         firefox(kFirefox, "firefox-extensions-truncated.json"), kNoState},
        {"the entry may sit in Secure Preferences only",
         chromium(kChromium, "chromium-preferences-absent.json") +
             std::vector<File>{{std::string(kChromium) + "Default/Secure Preferences",
                                "chromium-preferences-off.json"}},
         {true, false, "Chromium"}},
        {"a bundle without a Firefox ID ignores Firefox profiles",
         firefox(kFirefox, "firefox-extensions-on.json"), kNoState,
         "com.quornest.velmora.Crumbgate"},
        {"a bundle without a Chromium ID ignores Chromium profiles",
         chromium(kChromium, "chromium-preferences-on-again.json") +
             firefox(kFirefox, "firefox-extensions-off.json"),
         {true, false, "Firefox"},
         "com.quornest.velmora.Vigilon"},
        {"a bundle with no IDs configured gives no state",
         chromium(kChromium, "chromium-preferences-on-again.json"), kNoState,
         "com.quornest.velmora.Snippets"},
        {"a placeholder Chromium ID is no ID: unknown, not off",
         chromium(kChromium, "chromium-preferences-on-again.json"), kNoState,
         "com.quornest.velmora.Loupella"},
        {"Secure Preferences wins over Preferences when both hold it",
         chromium(kChromium, "chromium-preferences-on-again.json") +
             std::vector<File>{{std::string(kChromium) + "Default/Secure Preferences",
                                "chromium-preferences-off.json"}},
         {true, false, "Chromium"}},
        {"an add-on without \"active\" is off",
         firefox(kFirefox, "firefox-extensions-active-missing.json"),
         {true, false, "Firefox"}},
        {"an add-on whose \"active\" is not a boolean is off",
         firefox(kFirefox, "firefox-extensions-active-string.json"),
         {true, false, "Firefox"}},
        {"profiles that Local State names outside the browser's folder are not read",
         {{std::string(kChromium) + "Local State", "chromium-local-state-escaping.json"},
          {".config/x/Preferences", "chromium-preferences-on-again.json"},
          {std::string(kChromium) + "a/b/Preferences", "chromium-preferences-on-again.json"},
          {".config/Preferences", "chromium-preferences-on-again.json"},
          {std::string(kChromium) + "Preferences", "chromium-preferences-on-again.json"}},
         kNoState},
        {"a symbolic link at Preferences is not followed",
         {{std::string(kChromium) + "Local State", "chromium-local-state.json"},
          {std::string(kChromium) + "Default/Preferences", "chromium-preferences-on-again.json",
           Plant::link},
          {std::string(kChromium) + "Profile 1/Preferences", "chromium-preferences-off.json"}},
         {true, false, "Chromium", "symbolic link"}},
        {"a FIFO at Preferences is skipped without waiting for a writer",
         {{std::string(kChromium) + "Local State", "chromium-local-state.json"},
          {std::string(kChromium) + "Default/Preferences", "", Plant::fifo},
          {std::string(kChromium) + "Profile 1/Preferences", "chromium-preferences-off.json"}},
         {true, false, "Chromium", "not a readable file"}},
        {"a file over the size limit is refused unread, holes and all",
         {{std::string(kChromium) + "Local State", "chromium-local-state.json"},
          {std::string(kChromium) + "Default/Preferences", "chromium-preferences-on-again.json",
           Plant::overTheLimit},
          {std::string(kChromium) + "Profile 1/Preferences", "chromium-preferences-off.json"}},
         {true, false, "Chromium", "too large"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home for each case, so no file from an earlier case can answer.
        ProfileHome home;
        for (const auto& file : c.files) plant(home, file);
        std::vector<std::string> problems;
        BrowserProfiles profiles(home.roots(),
                                 [&](const std::string& line) { problems.push_back(line); });
        ProfileExtensionStateSource source(profiles, kIds);
        const auto state = source.stateNow(c.bundle);
        // Checked before the state assertion, so a missing log line is still reported when the
        // state is wrong.
        if (c.expected.problem) {
            EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const auto& line) {
                return line.find(c.expected.problem) != std::string::npos;
            })) << ::testing::PrintToString(problems);
        }
        ASSERT_EQ(state.has_value(), c.expected.hasState);
        if (!state) continue;
        EXPECT_EQ(state->isEnabled, c.expected.enabled);
        EXPECT_EQ(state->browser, c.expected.browser);
    }
}

// Shows that a broken file is logged on the first refresh only. Changing its content logs it again
// once, and a repaired file adds no line.
TEST(ProfileExtensionStateSourceTest, ABrokenFileIsLoggedOnceUntilItChanges) {
    ProfileHome home;
    for (const auto& file : chromium(kChromium, "chromium-preferences-truncated.json")) {
        home.put(file.path, file.fixture);
    }
    // The Local State also lists "Profile 1", which has no files here: reported once as well.
    home.put(std::string(kChromium) + "Profile 1/Preferences", "chromium-preferences-absent.json");
    std::vector<std::string> problems;
    BrowserProfiles profiles(home.roots(),
                             [&](const std::string& line) { problems.push_back(line); });
    ProfileExtensionStateSource source(profiles, kIds);

    // Each refresh reads the profiles again. The extension is in no readable profile here, so the
    // state exists but is off.
    for (int refresh = 0; refresh < 3; ++refresh) {
        const auto state = source.stateNow(kFixtureBundle);
        ASSERT_TRUE(state);
        EXPECT_FALSE(state->isEnabled);
    }
    // Three refreshes gave one line, naming the truncated Default Preferences.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Default/Preferences"), std::string::npos) << problems[0];

    // The new content is still broken, but it differs, so it counts as a new problem and is logged
    // once more.
    home.write(std::string(kChromium) + "Default/Preferences", "{\"extensions\": ");
    for (int refresh = 0; refresh < 2; ++refresh) {
        const auto state = source.stateNow(kFixtureBundle);
        ASSERT_TRUE(state) << "the other profile still counts";
        EXPECT_FALSE(state->isEnabled);
    }
    // Two more refreshes of the same broken content added just the one line.
    EXPECT_EQ(problems.size(), 2u);

    // A valid file again: the state turns on and no problem is logged.
    home.put(std::string(kChromium) + "Default/Preferences", "chromium-preferences-on-again.json");
    const auto repaired = source.stateNow(kFixtureBundle);
    ASSERT_TRUE(repaired);
    EXPECT_TRUE(repaired->isEnabled);
    EXPECT_EQ(problems.size(), 2u);
}

// A file first read while searching for other IDs must still yield the later ID's entry, though it
// has not changed since.
TEST(ProfileExtensionStateSourceTest, AnExtensionFirstAskedForLaterIsFoundInAnUnchangedFile) {
    struct Case {
        const char* name;
        std::vector<File> files;
        BrowserExtensionIds ids;
        const char* browser;
    } cases[] = {
        {"Chromium Preferences",
         chromium(kChromium, "chromium-preferences-on-installed.json"),
         {testing::kFixtureChromiumId, ""},
         "Chromium"},
        {"Firefox extensions.json",
         firefox(kFirefox, "firefox-extensions-on.json"),
         {"", testing::kFixtureFirefoxId},
         "Firefox"},
    };
    // The file is first read for another extension only, and keeps only that one's entries.
    const BrowserExtensionIds other{std::string(32, 'b'), "other@velmora.quornest.com"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileHome home;
        for (const auto& file : c.files) plant(home, file);
        BrowserProfiles profiles(home.roots(), [](const std::string&) {});
        // Finds a profile but no sighting, since neither of the other IDs is in the fixtures.
        const ExtensionSearch first = profiles.find(other);
        ASSERT_TRUE(first.anyProfile);
        EXPECT_TRUE(first.sightings.empty());

        // The same files, unchanged, now searched for the fixture's own ID.
        const ExtensionSearch later = profiles.find(c.ids);
        EXPECT_EQ(later.sightings.size(), 1u);
        if (later.sightings.empty()) continue;
        EXPECT_EQ(std::string(later.sightings[0].browser->name), c.browser);
        EXPECT_TRUE(later.sightings[0].enabled);
    }
}

// Both calls must answer through their completion on a thread other than the caller's. The state
// travels back through a promise together with that thread's ID.
TEST(ProfileExtensionStateSourceTest, AnswersOnAThreadOfItsOwn) {
    ProfileHome home;
    for (const auto& file : chromium(kChromium, "chromium-preferences-on-again.json")) {
        home.put(file.path, file.fixture);
    }
    BrowserProfiles profiles(home.roots(), [](const std::string&) {});
    ProfileExtensionStateSource source(profiles, kIds);

    for (const bool contentBlocker : {false, true}) {
        SCOPED_TRACE(contentBlocker ? "content blocker" : "web extension");
        // A new promise each pass, since set_value can be called only once per promise.
        std::promise<std::pair<std::thread::id, std::optional<ExtensionState>>> answered;
        auto completion = [&](std::optional<ExtensionState> state) {
            answered.set_value({std::this_thread::get_id(), state});
        };
        if (contentBlocker) {
            // Crumbgate has only the fixture Chromium ID, which the "on again" Preferences holds,
            // so its state is on.
            source.stateOfContentBlocker("com.quornest.velmora.Crumbgate", completion);
        } else {
            source.stateOfExtension(kFixtureBundle, completion);
        }
        // get blocks until the completion has run, on whichever thread calls it.
        const auto [thread, state] = answered.get_future().get();
        EXPECT_NE(thread, std::this_thread::get_id());
        ASSERT_TRUE(state);
        EXPECT_TRUE(state->isEnabled);
    }
}

}  // namespace
}  // namespace velmora::app
