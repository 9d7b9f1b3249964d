/*
 * Makes one temporary home per process with mkdtemp, keeps its path in a function-local static,
 * and points HOME and the XDG variables beneath it. Later calls reuse that home. A static Remover
 * deletes the tree at exit unless VELMORA_KEEP_TEST_HOME is set.
 */
#include "temporary_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace velmora::testing {
namespace {

// Built on first use, so its construction does not depend on static initialisation order.
std::string& homeStorage() {
    static std::string home;
    return home;
}

struct Remover {
    ~Remover() {
        if (!homeStorage().empty() && !std::getenv("VELMORA_KEEP_TEST_HOME")) {
            std::error_code ignored;
            std::filesystem::remove_all(homeStorage(), ignored);
        }
    }
};

}  // namespace

void useTemporaryHome() {
    if (!homeStorage().empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why it is given the string's mutable
    // data().
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    homeStorage() = pattern;
    // Built after homeStorage's string, so it is destroyed before that string at exit, while the
    // path is still readable. It exists only once a home has been made.
    static Remover remover;
    const auto setUnder = [&](const char* name, const char* sub) {
        const auto path = std::filesystem::path(pattern) / sub;
        // This overload throws if the folder cannot be made.
        std::filesystem::create_directories(path);
        setenv(name, path.c_str(), 1);
    };
    setenv("HOME", pattern.c_str(), 1);
    setUnder("XDG_CONFIG_HOME", ".config");
    setUnder("XDG_CACHE_HOME", ".cache");
    setUnder("XDG_DATA_HOME", ".local/share");
    setUnder("XDG_DOWNLOAD_DIR", "Downloads");
}

const std::string& temporaryHome() {
    useTemporaryHome();
    return homeStorage();
}

std::string makeTemporaryFolder(const std::string& prefix) {
    // For example, prefix "bus" gives the home path followed by "/bus-" and six random characters.
    std::string pattern = temporaryHome() + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace velmora::testing
