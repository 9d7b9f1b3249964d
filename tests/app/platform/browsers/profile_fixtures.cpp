/*
 * Builds a throwaway home folder for browser profile tests. The constructor makes a fresh
 * temporary folder, and put, write and makeUnreadable place fixture copies, text files or folders
 * at paths relative to it, creating parent folders first. roots() points the readers at .config
 * and two Firefox profile folders under that home.
 */
#include "profile_fixtures.h"

#include <filesystem>
#include <fstream>

#include "temporary_home.h"

namespace velmora::testing {
namespace fs = std::filesystem;

ProfileHome::ProfileHome() : home_(makeTemporaryFolder("profiles")) {}

void ProfileHome::put(const std::string& path, const std::string& fixture) {
    const fs::path target = fs::path(home_) / path;
    fs::create_directories(target.parent_path());
    // overwrite_existing lets a test replace a fixture it placed earlier at the same path instead
    // of throwing.
    fs::copy_file(fs::path(VELMORA_BROWSER_FIXTURES) / fixture, target,
                  fs::copy_options::overwrite_existing);
}

void ProfileHome::write(const std::string& path, const std::string& text) {
    const fs::path target = fs::path(home_) / path;
    fs::create_directories(target.parent_path());
    // trunc replaces whatever an earlier put or write left at the path.
    std::ofstream(target, std::ios::binary | std::ios::trunc) << text;
}

void ProfileHome::makeUnreadable(const std::string& path) {
    // A folder at the path makes any attempt to open it as a file fail. create_directories also
    // succeeds when the folder is already there.
    fs::create_directories(fs::path(home_) / path);
}

app::BrowserProfileRoots ProfileHome::roots() const {
    // The Firefox list holds both the folder under .config and the one directly under the home, so
    // a profile placed in either is found.
    return {home_ + "/.config", {home_ + "/.config/mozilla/firefox", home_ + "/.mozilla/firefox"}};
}

}  // namespace velmora::testing
