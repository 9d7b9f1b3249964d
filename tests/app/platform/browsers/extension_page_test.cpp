// The page written for the Chromium family: where it goes, and what a hostile file beside it
// cannot make the app do.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/platform/browsers/extension_page.h"
#include "app/platform/browsers/known_browsers.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A path that cannot be opened gives an empty string, because the
// stream iterator then starts at its end.
std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Uses lstat, so a symbolic link reports its own mode and not its target's. A missing path gives
// 0. The mask keeps the permission, setuid, setgid and sticky bits, so a folder whose st_mode is
// 040700 yields 0700 and compares directly with the literals below.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Dereferences the lookup without a check, so the tests need "Chromium" to be among the known
// browsers.
const KnownBrowser& chromium() { return *knownBrowserNamed("Chromium"); }

constexpr char kVictimText[] = "the user's own file\n";

// A cache folder that someone else could write to beforehand, and a file of the user's that a
// link planted there points at.
struct PlantedFolder {
    // Members initialise in declaration order, so root exists before folder and victim are built
    // from it. The victim sits outside the folder, where a planted link can reach it.
    std::string root = velmora::testing::makeTemporaryFolder("extension-page");
    std::string folder = root + "/velmora";
    std::string victim = root + "/victim.txt";

    // chmod after creation sets the exact mode whatever the umask is, so the 0777 case really is
    // open to others. The victim gets known text, so any write through a link shows as a change.
    explicit PlantedFolder(unsigned mode) {
        fs::create_directory(folder);
        ::chmod(folder.c_str(), mode);
        std::ofstream(victim) << kVictimText;
    }
    // A failing ASSERT_EQ here returns only from this helper, not from the test. The streamed name
    // tells which link could not be made.
    void link(const std::string& name) const {
        ASSERT_EQ(::symlink(victim.c_str(), (folder + "/" + name).c_str()), 0) << name;
    }
};

// Each case plants links to the victim or leaves a loose folder mode, then writes the page. It
// checks that the victim is untouched, the folder ends 0700, and the page is a real file at the
// returned address. It also checks that no other entry remains.
TEST(ExtensionPageTest, APlantedLinkIsNeverWrittenThroughAndTheFolderEndsPrivate) {
    struct Case {
        const char* fault;
        unsigned folderMode;
        std::vector<std::string> links;
    } cases[] = {
        {"the fixed temporary name followed", 0700, {"extension-Relaypost.html.tmp"}},
        {"a hidden temporary name followed",
         0700,
         {".extension-Relaypost.html.tmp", ".extension-Relaypost.html.XXXXXX"}},
        {"the page itself written through its link", 0700, {"extension-Relaypost.html"}},
        {"a folder open to others kept open", 0777, {"extension-Relaypost.html.tmp"}},
        {"a folder readable by others kept readable", 0755, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        PlantedFolder planted(c.folderMode);
        for (const auto& name : c.links) planted.link(name);

        const auto address = writeExtensionPage(planted.folder, chromium(), "Relaypost",
                                                "Send to Desktop Apps", "abc");

        // Checked before ASSERT_TRUE, so a write through a link is still reported when the call
        // fails.
        EXPECT_EQ(readAll(planted.victim), kVictimText);
        EXPECT_EQ(modeOf(planted.folder), 0700u);
        ASSERT_TRUE(address);
        const std::string page = planted.folder + "/extension-Relaypost.html";
        EXPECT_EQ(*address, "file://" + page);
        // is_symlink does not follow links: where a link was planted at the page's own name, it
        // must have been replaced by a real file.
        EXPECT_FALSE(fs::is_symlink(page));
        EXPECT_NE(readAll(page).find("chrome://extensions/?id=abc"), std::string::npos);
        // Nothing is left of the temporary: only the page and what was planted.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(planted.folder)) {
            ++entries;
        }
        const bool pageWasPlanted =
            std::find(c.links.begin(), c.links.end(), "extension-Relaypost.html") != c.links.end();
        // Example: the hidden-name case plants 2 links and adds the page, giving 3 entries. The
        // page-link case plants 1 and its link becomes the page, giving 1.
        EXPECT_EQ(entries, c.links.size() + (pageWasPlanted ? 0 : 1));
    }
}

// A link in place of the folder would have the page written, and the mode changed, wherever it
// leads.
TEST(ExtensionPageTest, ALinkInPlaceOfTheFolderIsNotFollowed) {
    const std::string root = velmora::testing::makeTemporaryFolder("extension-page-link");
    const std::string elsewhere = root + "/elsewhere";
    fs::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0755);
    const std::string folder = root + "/velmora";
    // The folder path itself is a link to elsewhere, which is 0755 and empty.
    ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);

    EXPECT_FALSE(writeExtensionPage(folder, chromium(), "Relaypost", "Send to Desktop Apps", ""));
    // Both checks show that nothing went through the link: no file appeared there and its mode was
    // not tightened.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_EQ(modeOf(elsewhere), 0755u);
}

TEST(ExtensionPageTest, NamesTheExtensionByItsTitleAndEscapesIt) {
    // The page goes two levels below a fresh temporary folder, so the call has to create both
    // folders, and the last one must end 0700.
    const std::string folder =
        velmora::testing::makeTemporaryFolder("extension-page-title") + "/new/velmora";
    const auto address =
        writeExtensionPage(folder, chromium(), "Annotations", "Highlights & Notes", "");
    ASSERT_TRUE(address);
    EXPECT_EQ(modeOf(folder), 0700u);
    const std::string page = readAll(folder + "/extension-Annotations.html");
    // The ampersand in the title is written as &amp;, and the browser's name is appended.
    EXPECT_NE(page.find("<title>Highlights &amp; Notes in Chromium</title>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("turn Highlights &amp; Notes on or off"), std::string::npos) << page;
    // The key names only the file; it must not show anywhere in the page text.
    EXPECT_EQ(page.find("Annotations"), std::string::npos) << page;
}

TEST(ExtensionPageTest, AKeyThatIsNoPlainNameWritesNothing) {
    const std::string root = velmora::testing::makeTemporaryFolder("extension-page-key");
    const std::string folder = root + "/velmora";
    // Each key is empty, holds a path separator or a parent step, or starts with a dot; each call
    // must return an empty result.
    for (const char* key : {"", "../escape", "a/b", ".hidden"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(writeExtensionPage(folder, chromium(), key, "Title", ""));
    }
    EXPECT_FALSE(fs::exists(root + "/extension-escape.html"));
}

}  // namespace
}  // namespace velmora::app
