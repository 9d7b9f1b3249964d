// The browsers' host manifests that the build tree holds for the five native helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "configured_firefox_id.h"
#include "shared/json.h"
#include "temporary_home.h"

namespace velmora {
namespace {

// The five helpers. Each test builds the host name by adding the fixed prefix to a helper's name,
// and expects the helper at libexec/velmora/<name>.
constexpr const char* kHosts[] = {"reelsweep", "relaypost", "hueprobe", "veilpick", "converter"};

using testing::configuredFirefoxId;

// Gives nullopt both when the file cannot be opened and when the text is not JSON, which is why
// the checks report "missing or not JSON".
std::optional<Json> readManifest(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return parseJson(std::string(std::istreambuf_iterator<char>(file), {}));
}

// Looks in the build tree's native-messaging-hosts/<family> folder, where family is chromium or
// firefox; VELMORA_BUILD_DIR must be set in the environment.
std::optional<Json> manifest(const std::string& family, const std::string& hostName) {
    return readManifest(std::string(std::getenv("VELMORA_BUILD_DIR")) + "/native-messaging-hosts/" +
                        family + "/" + hostName + ".json");
}

// Checks the fields both browser families share; the path must be the absolute path of the helper
// in the build tree. An ASSERT failing here returns only from this helper, and the calling test
// goes on with its own checks.
void expectCommonFields(const Json& manifest, const std::string& host,
                        const std::string& hostName) {
    ASSERT_TRUE(manifest.is_object());
    EXPECT_EQ(manifest.value("name", ""), hostName);
    // Browsers accept only lower-case letters, digits, underscores and dots in host names.
    EXPECT_TRUE(std::regex_match(hostName, std::regex("[a-z0-9_]+(\\.[a-z0-9_]+)*")));
    ASSERT_TRUE(manifest.contains("description") && manifest["description"].is_string());
    EXPECT_FALSE(manifest["description"].get<std::string>().empty());
    EXPECT_EQ(manifest.value("path", ""),
              std::string(std::getenv("VELMORA_BUILD_DIR")) + "/libexec/velmora/" + host);
    EXPECT_EQ(manifest.value("type", ""), "stdio");
}

// Chromium-family manifests list exactly one origin and no Firefox key; an extension ID there is
// 32 letters from a to p.
TEST(NativeHostManifestsTest, ChromiumFamilyManifestsNameTheHelperAndItsExtensionOrigin) {
    for (const std::string host : kHosts) {
        SCOPED_TRACE(host);
        const std::string hostName = "com.quornest.velmora." + host;
        const auto parsed = manifest("chromium", hostName);
        ASSERT_TRUE(parsed.has_value()) << "missing or not JSON";
        expectCommonFields(*parsed, host, hostName);
        EXPECT_FALSE(parsed->contains("allowed_extensions"));
        ASSERT_TRUE(parsed->contains("allowed_origins"));
        const Json& origins = (*parsed)["allowed_origins"];
        ASSERT_TRUE(origins.is_array());
        ASSERT_EQ(origins.size(), 1u);
        ASSERT_TRUE(origins[0].is_string());
        // Chromium compares origins literally: the trailing slash is required.
        EXPECT_TRUE(std::regex_match(origins[0].get<std::string>(),
                                     std::regex("chrome-extension://[a-p]{32}/")))
            << origins[0];
    }
}

// Where the build has no Firefox ID for a helper, its Firefox manifest must be absent; otherwise
// the manifest lists exactly one ID and no Chromium key.
TEST(NativeHostManifestsTest, FirefoxManifestsNameTheHelperAndItsExtensionId) {
    for (const std::string host : kHosts) {
        SCOPED_TRACE(host);
        const std::string hostName = "com.quornest.velmora." + host;
        const auto parsed = manifest("firefox", hostName);
        if (configuredFirefoxId(host).empty()) {
            EXPECT_FALSE(parsed.has_value()) << "a manifest for an extension without a Firefox ID";
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << "missing or not JSON";
        expectCommonFields(*parsed, host, hostName);
        EXPECT_FALSE(parsed->contains("allowed_origins"));
        ASSERT_TRUE(parsed->contains("allowed_extensions"));
        const Json& extensions = (*parsed)["allowed_extensions"];
        ASSERT_TRUE(extensions.is_array());
        ASSERT_EQ(extensions.size(), 1u);
        ASSERT_TRUE(extensions[0].is_string());
        // regex_match must cover the whole string: either name@domain, where the name may be
        // empty, or a braced GUID of 8-4-4-4-12 hex digits in either letter case.
        EXPECT_TRUE(std::regex_match(extensions[0].get<std::string>(),
                                     std::regex("[A-Za-z0-9._-]*@[A-Za-z0-9._-]+|\\{[0-9A-Fa-f]{8}("
                                                "-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\\}")))
            << extensions[0];
    }
}

// Whether configuring accepts `id` as a Firefox extension's identifier.
bool configureAcceptsFirefoxId(const std::string& id) {
    // Writes a CMake script that includes the check and calls it, with the id inside a bracket
    // argument so that quotes, spaces and semicolons reach the check literally. The verdict is the
    // exit status of cmake -P, where 0 means accepted; all output is discarded.
    const std::string folder = velmora::testing::makeTemporaryFolder("firefox-id");
    const std::string script = folder + "/check.cmake";
    std::ofstream(script) << "include([==[" << VELMORA_FIREFOX_ID_CHECK << "]==])\n"
                          << "velmora_check_firefox_extension_id(ID [==[" << id << "]==])\n";
    const std::string command =
        std::string("'") + VELMORA_CMAKE_COMMAND + "' -P '" + script + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Each fault names the wrong verdict its case would catch, so "plus accepted" expects a refusal.
// IDs of the name@domain form pass, as does a braced, full-length hex GUID. A plus, space,
// semicolon, quote, second or missing domain, malformed GUID or the empty string fails.
TEST(NativeHostManifestsTest, FirefoxIdentifiersFollowFirefoxsRules) {
    struct Case {
        const char* fault;
        std::string id;
        bool accepted;
    };
    const Case cases[] = {
        {"default form refused", "reelsweep@velmora.quornest.com", true},
        {"empty name refused", "@velmora", true},
        {"GUID refused", "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}", true},
        {"upper-case GUID refused", "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", true},
        {"plus accepted", "a+b@host", false},
        {"short GUID accepted", "{0-0}", false},
        {"GUID with a digit too many accepted", "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0a}", false},
        {"GUID without braces accepted", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", false},
        {"GUID of other letters accepted", "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1gz}", false},
        {"nothing after the at sign accepted", "name@", false},
        {"two at signs accepted", "a@b@c", false},
        {"space accepted", "a b@c", false},
        {"list separator accepted", "a;b@c", false},
        {"quote accepted", "a\"b@c", false},
        {"empty accepted", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(configureAcceptsFirefoxId(c.id), c.accepted) << c.id;
    }
}

// An extension without a Firefox ID gets no Firefox manifest: one listing "" would let no
// extension in, and one left from an earlier setting would let in an extension no longer meant.
TEST(NativeHostManifestsTest, AHelperWhoseExtensionHasNoFirefoxIdGetsNoFirefoxManifest) {
    // A stale Firefox manifest for reelsweep is planted first. The script then gives reelsweep an
    // empty Firefox ID and hueprobe a real one, and writes manifests for both under out, naming
    // helpers in /opt/helpers.
    const std::string folder = velmora::testing::makeTemporaryFolder("manifests");
    const std::string earlier = folder + "/out/firefox/com.quornest.velmora.reelsweep.json";
    std::filesystem::create_directories(folder + "/out/firefox");
    std::ofstream(earlier) << R"({"allowed_extensions": ["reelsweep@velmora.quornest.com"]})";
    const std::string script = folder + "/write.cmake";
    std::ofstream(script) << "set(VELMORA_NATIVE_HOST_NAME_PREFIX com.quornest.velmora)\n"
                          << "set(VELMORA_CHROMIUM_EXTENSION_ID_REELSWEEP " << std::string(32, 'k')
                          << ")\n"
                          << "set(VELMORA_FIREFOX_EXTENSION_ID_REELSWEEP \"\")\n"
                          << "set(VELMORA_CHROMIUM_EXTENSION_ID_HUEPROBE " << std::string(32, 'c')
                          << ")\n"
                          << "set(VELMORA_FIREFOX_EXTENSION_ID_HUEPROBE hue@example.org)\n"
                          << "include([==[" << VELMORA_WRITE_MANIFESTS << "]==])\n"
                          << "velmora_write_native_host_manifests([==[" << folder
                          << "/out]==] /opt/helpers reelsweep hueprobe)\n";
    const std::string command =
        std::string("'") + VELMORA_CMAKE_COMMAND + "' -P '" + script + "' >/dev/null";
    // The writer must succeed; stdout is discarded, but errors still reach the test log.
    ASSERT_EQ(std::system(command.c_str()), 0);

    EXPECT_FALSE(std::filesystem::exists(earlier));
    const auto chromium =
        readManifest(folder + "/out/chromium/com.quornest.velmora.reelsweep.json");
    ASSERT_TRUE(chromium.has_value());
    EXPECT_EQ((*chromium)["allowed_origins"],
              Json::array({"chrome-extension://" + std::string(32, 'k') + "/"}));
    const auto other = readManifest(folder + "/out/firefox/com.quornest.velmora.hueprobe.json");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ((*other)["allowed_extensions"], Json::array({"hue@example.org"}));
}

// The script that `cmake --install` runs, into a staging root instead of the real system. A
// prefix inside the installing user's home puts the manifests into that user's browser folders
// (a user cannot write /etc), any other prefix system-wide, unless the build fixed the choice.
TEST(NativeHostManifestsTest, InstallNamesTheInstalledHelpersInTheFoldersThePrefixCallsFor) {
    // VELMORA_MANIFESTS_SYSTEM_WIDE is the build's choice: AUTO decides by prefix, 1 forces system
    // folders and any other value means user folders, as the expression below resolves.
    const std::string home = velmora::testing::temporaryHome();
    const std::string setting = VELMORA_MANIFESTS_SYSTEM_WIDE;
    struct Folder {
        std::string path;
        std::string family;
    };
    const std::vector<Folder> systemFolders{{"/etc/chromium/native-messaging-hosts", "chromium"},
                                            {"/etc/opt/chrome/native-messaging-hosts", "chromium"},
                                            {"/usr/lib/mozilla/native-messaging-hosts", "firefox"}};
    const std::vector<Folder> userFolders{
        {home + "/.config/chromium/NativeMessagingHosts", "chromium"},
        {home + "/.config/google-chrome/NativeMessagingHosts", "chromium"},
        {home + "/.mozilla/native-messaging-hosts", "firefox"}};
    // The third case's prefix is the home path with an x appended; it must count as outside the
    // home even though it starts with the same characters.
    struct Case {
        const char* name;
        std::string prefix;
        bool systemWideWhenAuto;
    } cases[] = {
        {"a prefix outside the home installs for everyone", "/opt/velmora-test", true},
        {"a prefix in the home writes no system folder", home + "/.local", false},
        {"a folder beside the home whose name starts like it is outside it", home + "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh DESTDIR, so installed files land under root joined with each
        // absolute folder path, while each manifest's path names the prefix without DESTDIR.
        const std::string root = velmora::testing::makeTemporaryFolder("destdir");
        const std::string command =
            std::string("DESTDIR='") + root + "' '" + VELMORA_CMAKE_COMMAND +
            "' '-DCMAKE_INSTALL_PREFIX=" + c.prefix + "' -P '" + std::getenv("VELMORA_BUILD_DIR") +
            "/native-messaging-hosts-install.cmake' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);

        // With AUTO, for example, /opt/velmora-test chooses system folders and home/.local chooses
        // user folders; with 1, every case is system-wide.
        const bool systemWide = setting == "AUTO" ? c.systemWideWhenAuto : setting == "1";
        for (const auto& folder : systemWide ? systemFolders : userFolders) {
            for (const std::string host : kHosts) {
                SCOPED_TRACE(folder.path + " " + host);
                const std::string hostName = "com.quornest.velmora." + host;
                const auto installed = readManifest(root + folder.path + "/" + hostName + ".json");
                // Firefox folders hold no manifest for a helper without a configured Firefox ID.
                if (folder.family == "firefox" && configuredFirefoxId(host).empty()) {
                    EXPECT_FALSE(installed.has_value());
                    continue;
                }
                ASSERT_TRUE(installed.has_value()) << "missing or not JSON";
                EXPECT_EQ(installed->value("path", ""), c.prefix + "/libexec/velmora/" + host);
                EXPECT_EQ(installed->contains("allowed_origins"), folder.family == "chromium");
                EXPECT_EQ(installed->contains("allowed_extensions"), folder.family == "firefox");
            }
        }
        // The folders that were not chosen must not exist under the staging root at all.
        for (const auto& folder : systemWide ? userFolders : systemFolders) {
            EXPECT_FALSE(std::filesystem::exists(root + folder.path)) << folder.path;
        }
    }
}

}  // namespace
}  // namespace velmora
