// Opening the browser on an extension: which browser, with which arguments, started how.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/core/catalogue/velmora_extension.h"
#include "app/platform/browsers/browser_integration.h"
#include "app/platform/browsers/browser_profiles.h"
#include "profile_fixtures.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;
using testing::kFixtureBundle;
using testing::ProfileHome;

// The fixture bundle's Chromium and Firefox extension IDs, which the integration looks for in the
// users' profiles.
const ExtensionIdentifierTable kIds{
    {kFixtureBundle, {testing::kFixtureChromiumId, testing::kFixtureFirefoxId}},
};
// As the app passes them.
const ExtensionTitleTable kTitles = titlesByBundleIdentifier();

// Reads the file as raw bytes. A missing file gives an empty string, because a stream that failed
// to open yields no characters.
std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A folder standing for $PATH whose browsers record their arguments, one per line, in
// <program>.args, and start nothing.
class FakeBrowsers {
  public:
    // PATH is replaced by the temporary folder alone, so only the fakes installed here can be
    // found. An unset PATH is saved as an empty string and restored as an empty PATH.
    FakeBrowsers() : folder_(velmora::testing::makeTemporaryFolder("bin")) {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", folder_.c_str(), 1);
    }
    ~FakeBrowsers() { ::setenv("PATH", savedPath_.c_str(), 1); }

    std::string install(const std::string& program) {
        const std::string path = folder_ + "/" + program;
        // The script writes each argument on its own line to a .tmp file and only then moves it
        // into place. This way, a test polling for <program>.args never reads a half-written
        // record.
        std::ofstream(path)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
               "/bin/mv \"$0.args.tmp\" \"$0.args\"\n";
        ::chmod(path.c_str(), 0755);
        // Returns the full path of the installed fake.
        return path;
    }

  private:
    std::string folder_;
    std::string savedPath_;
};

// A fresh home with the mimeapps.list path the integration reads and the cache folder where it
// writes its pages.
struct UserFolders {
    ProfileHome home;
    std::string mimeapps;
    std::string pages;

    UserFolders()
        : mimeapps(home.path() + "/.config/mimeapps.list"), pages(home.path() + "/cache") {}
    // Names the default https handler, for example "firefox-esr.desktop", the way a desktop's
    // mimeapps.list does.
    void defaultBrowser(const std::string& desktopEntry) {
        home.write(".config/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/https=" + desktopEntry + ";\n");
    }
};

// A user whose one browser is Chromium, with the profiles read from their home.
struct ChromiumUser {
    // Members are built in declaration order, so the fake browsers exist before chromium is
    // installed, and the home exists before profiles reads its roots.
    UserFolders setup;
    FakeBrowsers browsers;
    std::string chromium = browsers.install("chromium");
    // The callback does nothing with the strings it is given.
    BrowserProfiles profiles{setup.home.roots(), [](const std::string&) {}};

    // The extension is in the second profile, turned off.
    void holdTheExtensionOff() {
        // The Default profile lacks the extension and "Profile 1" holds it switched off, so
        // Chromium is chosen with --profile-directory=Profile 1.
        setup.home.put(".config/chromium/Local State", "chromium-local-state.json");
        setup.home.put(".config/chromium/Default/Preferences", "chromium-preferences-absent.json");
        setup.home.put(".config/chromium/Profile 1/Preferences", "chromium-preferences-off.json");
    }

    // The ID and title tables default to the app's own, so tests can swap either one.
    LinuxBrowserIntegration integration(ExtensionIdentifierTable ids = kIds,
                                        ExtensionTitleTable titles = kTitles) {
        return LinuxBrowserIntegration(profiles, std::move(ids), std::move(titles),
                                       {setup.mimeapps}, setup.pages);
    }
};

// The expected order is: first an installed browser whose profile holds the extension, preferring
// one where it is on; then the default browser; then the first known browser installed. No known
// browser at all yields no command.
TEST(BrowserIntegrationTest, StartsTheBrowserThatHoldsTheExtensionElseTheUsersElseAnyKnownOne) {
    enum Holder {
        none,
        chromiumOffInSecondProfile,
        firefoxOff,
        chromiumOnFirefoxOff,
        chromiumOffFirefoxOn
    };
    struct Case {
        const char* name;
        Holder holder;
        std::string defaultEntry;
        std::vector<std::string> installed;
        std::string program;            // empty: nothing can be started
        std::vector<std::string> args;  // after the program; "<page>" stands for our page
    } cases[] = {
        {"the profile holding it wins over the default browser",
         chromiumOffInSecondProfile,
         "firefox-esr.desktop",
         {"chromium", "firefox-esr"},
         "chromium",
         {"--profile-directory=Profile 1", "<page>"}},
        {"Firefox holding it opens its add-ons page",
         firefoxOff,
         "chromium.desktop",
         {"chromium", "firefox"},
         "firefox",
         {"about:addons"}},
        {"on in one browser and off in another: the one the page names, where it is on",
         chromiumOnFirefoxOff,
         "",
         {"chromium", "firefox"},
         "chromium",
         {"--profile-directory=Profile 1", "<page>"}},
        {"off in the first browser that holds it, on in a later one: the later one",
         chromiumOffFirefoxOn,
         "",
         {"chromium", "firefox"},
         "firefox",
         {"about:addons"}},
        {"held nowhere: the user's default browser",
         none,
         "firefox-esr.desktop",
         {"chromium", "firefox-esr"},
         "firefox-esr",
         {"about:addons"}},
        {"a holder that is not installed is passed over",
         chromiumOffInSecondProfile,
         "firefox.desktop",
         {"firefox"},
         "firefox",
         {"about:addons"}},
        {"another default browser: the first known one installed",
         none,
         "org.gnome.Epiphany.desktop",
         {"google-chrome-stable", "firefox"},
         "google-chrome-stable",
         {"<page>"}},
        {"no known browser installed: nothing",
         chromiumOffInSecondProfile,
         "chromium.desktop",
         {},
         "",
         {}},
    };
    // Each case gets its own home and PATH, so the installed fakes and profiles of one case cannot
    // leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFolders setup;
        FakeBrowsers browsers;
        for (const auto& program : c.installed) browsers.install(program);
        if (!c.defaultEntry.empty()) setup.defaultBrowser(c.defaultEntry);
        const std::string chromium = ".config/chromium/";
        const std::string firefox = ".config/mozilla/firefox/";
        if (c.holder == chromiumOffInSecondProfile || c.holder == chromiumOnFirefoxOff ||
            c.holder == chromiumOffFirefoxOn) {
            setup.home.put(chromium + "Local State", "chromium-local-state.json");
            setup.home.put(chromium + "Default/Preferences", "chromium-preferences-absent.json");
            // Only chromiumOnFirefoxOff places the preferences where the extension is on again;
            // the other Chromium holders place it off.
            setup.home.put(chromium + "Profile 1/Preferences",
                           c.holder == chromiumOnFirefoxOff ? "chromium-preferences-on-again.json"
                                                            : "chromium-preferences-off.json");
        }
        if (c.holder == firefoxOff || c.holder == chromiumOnFirefoxOff ||
            c.holder == chromiumOffFirefoxOn) {
            setup.home.put(firefox + "profiles.ini", "firefox-profiles.ini");
            setup.home.put(firefox + "abcd1234.default-esr/extensions.json",
                           c.holder == chromiumOffFirefoxOn ? "firefox-extensions-on.json"
                                                            : "firefox-extensions-off.json");
        }
        BrowserProfiles profiles(setup.home.roots(), [](const std::string&) {});
        LinuxBrowserIntegration integration(profiles, kIds, kTitles, {setup.mimeapps}, setup.pages);

        // The integration reports that it can show settings exactly when a program is expected.
        EXPECT_EQ(integration.canShowExtensionSettings(), !c.program.empty());
        const auto command = integration.commandFor(kFixtureBundle);
        if (c.program.empty()) {
            EXPECT_FALSE(command);
            continue;
        }
        ASSERT_TRUE(command);
        // The command is the program followed by its arguments, so it has one more entry than the
        // expected arguments.
        ASSERT_EQ(command->size(), c.args.size() + 1);
        // Only the file name is compared, since element 0 is the fake's full path in the temporary
        // folder.
        EXPECT_EQ(fs::path((*command)[0]).filename(), c.program);
        for (std::size_t i = 0; i < c.args.size(); ++i) {
            if (c.args[i] != "<page>") {
                EXPECT_EQ((*command)[i + 1], c.args[i]);
                continue;
            }
            const std::string address = (*command)[i + 1];
            ASSERT_TRUE(address.starts_with("file://" + setup.pages + "/")) << address;
            const std::string page = readAll(address.substr(7));
            EXPECT_NE(
                page.find(std::string("chrome://extensions/?id=") + testing::kFixtureChromiumId),
                std::string::npos);
        }
    }
}

// Started for real: the fake browser gets the arguments exactly, spaces and all, with no shell
// in between, and the app does not wait for it.
TEST(BrowserIntegrationTest, ShowingSettingsStartsTheBrowserWithThatArgumentVector) {
    ChromiumUser user;
    user.holdTheExtensionOff();
    LinuxBrowserIntegration integration = user.integration();

    const auto expected = integration.commandFor(kFixtureBundle);
    ASSERT_TRUE(expected);
    integration.showExtensionSettings(kFixtureBundle);

    const std::string record = user.chromium + ".args";
    // The launch is not waited on, so the test polls up to 1000 times every 10 ms, about ten
    // seconds, for the record to appear.
    for (int wait = 0; wait < 1000 && !fs::exists(record); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(record)) << "the fake browser never ran";
    std::string lines;
    // The record holds each argument after the program followed by a newline, matching the
    // script's printf, so spaces inside an argument survive intact.
    for (std::size_t i = 1; i < expected->size(); ++i) lines += (*expected)[i] + "\n";
    EXPECT_EQ(readAll(record), lines);
}

TEST(BrowserIntegrationTest, ThePageForAnExtensionWithoutAChromiumIdLeadsToTheWholeList) {
    const struct {
        const char* name;
        std::string chromiumId;
    } cases[] = {
        {"no ID", ""},
        {"the build's placeholder, which no extension has", std::string(32, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChromiumUser user;
        LinuxBrowserIntegration integration =
            user.integration({{kFixtureBundle, {c.chromiumId, "x@y"}}});
        const auto command = integration.commandFor(kFixtureBundle);
        ASSERT_TRUE(command);
        ASSERT_EQ(command->size(), 2u);
        const std::string page = readAll(command->back().substr(7));
        EXPECT_NE(page.find("value=\"chrome://extensions/\""), std::string::npos) << page;
    }
}

// The page speaks of the extension as the app's pages do, not by its bundle's key; only a
// bundle the app gives no title is named by its key.
TEST(BrowserIntegrationTest, ThePageNamesTheExtensionAsTheAppsPagesDo) {
    // Each case pairs a title table with the name the page is expected to use for the bundle.
    const struct {
        const char* name;
        ExtensionTitleTable titles;
        std::string title;
    } cases[] = {
        {"the app's titles", kTitles, "Send to Desktop Apps"},
        {"no title", {}, "Relaypost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChromiumUser user;
        // The page file is named after the last dot-separated part of the key:
        // extension-Relaypost.html.
        const std::string relaypost = "com.quornest.velmora.Relaypost";
        LinuxBrowserIntegration integration =
            user.integration({{relaypost, {testing::kFixtureChromiumId, ""}}}, c.titles);
        const auto command = integration.commandFor(relaypost);
        ASSERT_TRUE(command);
        ASSERT_EQ(command->size(), 2u);
        EXPECT_EQ(command->back(), "file://" + user.setup.pages + "/extension-Relaypost.html");
        const std::string page = readAll(command->back().substr(7));
        EXPECT_NE(page.find("<h1>" + c.title + " in Chromium</h1>"), std::string::npos) << page;
        EXPECT_NE(page.find("turn " + c.title + " on or off"), std::string::npos) << page;
        // When a title is given, the key's last part must not appear anywhere on the page.
        if (c.title != "Relaypost") {
            EXPECT_EQ(page.find("Relaypost"), std::string::npos) << page;
        }
    }
}

// The button must not do nothing: where our page cannot be written (a file stands where its
// folder belongs), the browser still opens, in the profile that holds the extension.
TEST(BrowserIntegrationTest, WithoutItsPageTheBrowserStillOpensInThatProfile) {
    ChromiumUser user;
    user.holdTheExtensionOff();
    // A regular file at the cache path keeps the page's folder from being created. The command
    // then holds only the program and the profile argument, with no page.
    user.setup.home.write("cache", "a file where the cache folder belongs\n");
    LinuxBrowserIntegration integration = user.integration();

    const auto command = integration.commandFor(kFixtureBundle);
    ASSERT_TRUE(command);
    ASSERT_EQ(command->size(), 2u);
    EXPECT_EQ(fs::path(command->front()).filename(), "chromium");
    EXPECT_EQ(command->back(), "--profile-directory=Profile 1");
}

}  // namespace
}  // namespace velmora::app
