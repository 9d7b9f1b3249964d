// `cmake --install` of this build tree into a home folder, as a user installs for themselves,
// and the uninstaller that the install leaves there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "configured_firefox_id.h"
#include "shared/json.h"
#include "temporary_home.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHosts[] = {"reelsweep", "relaypost", "hueprobe", "veilpick", "converter"};

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Every file and folder beneath `home`, relative to it; folders end in "/".
std::set<std::string> contents(const fs::path& home) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        const std::string path = fs::relative(entry.path(), home).string();
        paths.insert(entry.is_directory() && !entry.is_symlink() ? path + "/" : path);
    }
    return paths;
}

// Runs `argv` as the user whose home is `home`, with the XDG folders left to their defaults
// there; its exit status. What it prints goes to a log beside the home.
int runAsUserOf(const fs::path& home, const std::vector<std::string>& argv) {
    testing::ChildProcess::Options options;
    options.environment.set = {"HOME=" + home.string()};
    options.environment.unset = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DESTDIR"};
    options.outputFile = home.string() + ".log";
    testing::ChildProcess child(argv, options);
    child.closeInput();
    return child.wait();
}

int install(const fs::path& home) {
    return runAsUserOf(home, {VELMORA_CMAKE_COMMAND, "--install", std::getenv("VELMORA_BUILD_DIR"),
                              "--prefix", (home / ".local").string()});
}

int uninstall(const fs::path& home) {
    return runAsUserOf(home, {VELMORA_CMAKE_COMMAND, "-P",
                              (home / ".local/share/velmora/uninstall.cmake").string()});
}

fs::path newHome() { return testing::makeTemporaryFolder("home"); }

// The browsers' manifests under `home`, with the extension each lets in; an extension without a
// Firefox ID has none for Firefox.
struct Manifest {
    fs::path path;
    std::string extension;
};

std::vector<Manifest> manifests(const fs::path& home) {
    std::vector<Manifest> found;
    const std::pair<const char*, const char*> folders[] = {
        {".config/chromium/NativeMessagingHosts", "allowed_origins"},
        {".config/google-chrome/NativeMessagingHosts", "allowed_origins"},
        {".mozilla/native-messaging-hosts", "allowed_extensions"}};
    for (const auto& [folder, key] : folders) {
        for (const std::string host : kHosts) {
            const fs::path path = home / folder / ("com.quornest.velmora." + host + ".json");
            if (std::string(key) == "allowed_extensions" &&
                testing::configuredFirefoxId(host).empty()) {
                EXPECT_FALSE(fs::exists(path)) << path;
                continue;
            }
            const auto json = parseJson(readFile(path));
            std::string extension;
            if (json && json->contains(key) && (*json)[key].size() == 1 &&
                (*json)[key][0].is_string()) {
                extension = (*json)[key][0].get<std::string>();
            }
            if (extension.starts_with("chrome-extension://")) extension = extension.substr(19, 32);
            found.push_back({path, extension});
        }
    }
    return found;
}

TEST(InstallTest, TheInstalledAppLooksForTheExtensionsTheInstalledManifestsLetIn) {
    const fs::path home = newHome();
    ASSERT_EQ(install(home), 0) << readFile(home.string() + ".log");
    const std::string app = readFile(home / ".local/bin/velmora");
    ASSERT_FALSE(app.empty());
    for (const Manifest& manifest : manifests(home)) {
        SCOPED_TRACE(manifest.path.string());
        ASSERT_FALSE(manifest.extension.empty()) << "missing or without its extension";
        EXPECT_NE(app.find(manifest.extension), std::string::npos);
    }
}

TEST(InstallTest, TheDesktopFindsTheAppForVelmoraAddresses) {
    if (!haveProgram("update-desktop-database")) {
        GTEST_SKIP() << "update-desktop-database (desktop-file-utils) is not installed";
    }
    const fs::path home = newHome();
    ASSERT_EQ(install(home), 0) << readFile(home.string() + ".log");
    const std::string cache = readFile(home / ".local/share/applications/mimeinfo.cache");
    EXPECT_NE(cache.find("\nx-scheme-handler/velmora=velmora.desktop;\n"), std::string::npos)
        << cache;
}

// Only what the install made goes: a folder that was there before stays even when empty, and a
// desktop database that was there before forgets the app's entry but keeps the others.
TEST(InstallTest, UninstallingLeavesTheHomeAsItWasBeforeInstallingTwice) {
    const fs::path home = newHome();
    fs::create_directories(home / ".config/chromium/Default");
    std::ofstream(home / ".config/chromium/Default/Preferences") << "{}";
    fs::create_directories(home / ".local/bin");
    const fs::path applications = home / ".local/share/applications";
    fs::create_directories(applications);
    std::ofstream(applications / "other.desktop")
        << "[Desktop Entry]\nType=Application\nName=Other\nExec=other %u\n"
           "MimeType=x-scheme-handler/other;\n";
    const std::string otherCache = "[MIME Cache]\nx-scheme-handler/other=other.desktop;\n";
    std::ofstream(applications / "mimeinfo.cache") << otherCache;
    const std::set<std::string> before = contents(home);

    ASSERT_EQ(install(home), 0) << readFile(home.string() + ".log");
    ASSERT_EQ(install(home), 0) << readFile(home.string() + ".log");
    ASSERT_TRUE(fs::exists(home / ".local/bin/velmora"));
    ASSERT_EQ(uninstall(home), 0) << readFile(home.string() + ".log");

    EXPECT_EQ(contents(home), before);
    if (haveProgram("update-desktop-database")) {
        EXPECT_EQ(readFile(applications / "mimeinfo.cache"), otherCache);
    }
}

// Whether installing goes ahead with `program` last written `age` after the settings header.
bool installAccepts(const std::string& program, std::chrono::seconds age) {
    const fs::path folder = testing::makeTemporaryFolder("stale");
    const fs::path settings = folder / "build_config.h";
    std::ofstream(settings) << "// settings\n";
    if (!program.empty()) {
        std::ofstream(folder / program) << "program";
        fs::last_write_time(folder / program, fs::last_write_time(settings) + age);
    }
    const fs::path script = folder / "check.cmake";
    std::ofstream(script) << "include([==[" << VELMORA_STALE_BUILD_CHECK << "]==])\n"
                          << "velmora_refuse_stale_build(build [==[" << settings.string()
                          << "]==] [==[" << (folder / "velmora").string() << "]==])\n";
    const std::string command =
        std::string("'") + VELMORA_CMAKE_COMMAND + "' -P '" + script.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// An app built before the identifiers last changed would look for other extensions than the
// manifests written beside it let in.
TEST(InstallTest, ProgramsBuiltBeforeTheSettingsChangedAreNotInstalled) {
    struct Case {
        const char* fault;
        std::string program;
        std::chrono::seconds age;
        bool accepted;
    };
    const Case cases[] = {
        {"a current build refused", "velmora", std::chrono::seconds(5), true},
        {"a build older than its settings installed", "velmora", std::chrono::seconds(-5), false},
        {"a build that was never made installed", "", std::chrono::seconds(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(installAccepts(c.program, c.age), c.accepted);
    }
}

}  // namespace
}  // namespace velmora
