// The XDG base folders and folder creation.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/xdg_paths.h"
#include "temporary_home.h"

namespace velmora::platform {
namespace {

namespace fs = std::filesystem;

// Sets or clears environment variables for one scope, restoring them afterwards.
class EnvironmentScope {
  public:
    // Restores in reverse order of the calls to set, so when one variable is set twice in a scope,
    // its earliest saved value is applied last and the variable ends as it was before the scope
    // began.
    ~EnvironmentScope() {
        for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
            if (saved->second) {
                setenv(saved->first.c_str(), saved->second->c_str(), 1);
            } else {
                unsetenv(saved->first.c_str());
            }
        }
    }

    void set(const std::string& name, const std::optional<std::string>& value) {
        // The value from getenv is copied into a std::string at once, because the setenv or
        // unsetenv just below may change the text that pointer refers to. A nullopt value unsets
        // the variable instead of setting it.
        const char* current = getenv(name.c_str());
        saved_.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

  private:
    // Each variable's name paired with its value before the scope changed it; nullopt means it was
    // unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Masks with 07777 to keep the permission, setuid, setgid and sticky bits. 010000 lies outside
// that mask, so a missing path can never equal a real mode such as 0700u.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 010000;
}

// Each of the three readers is tried with each of four values, and only an absolute value comes
// back as it is. The other three fall back to HOME plus the folder's suffix. Each case's text
// names the wrong behaviour its expectation would catch.
TEST(XdgPaths, BaseFoldersFollowTheVariablesWhenAbsolute) {
    struct Folder {
        const char* variable;
        std::string (*read)();
        const char* underHome;
    } folders[] = {
        {"XDG_CONFIG_HOME", &configHome, "/home/someone/.config"},
        {"XDG_CACHE_HOME", &cacheHome, "/home/someone/.cache"},
        {"XDG_DATA_HOME", &dataHome, "/home/someone/.local/share"},
    };
    struct Case {
        const char* fault;
        std::optional<std::string> value;
        // True only for the absolute case, which is the only case that holds a value, so *c.value
        // is dereferenced only when set.
        bool used;
    } cases[] = {
        {"an absolute value is ignored", "/elsewhere/base", true},
        {"a relative value is taken against the working folder", "relative/base", false},
        {"an empty value names the root or the working folder", "", false},
        {"an unset variable gives no folder", std::nullopt, false},
    };
    for (const Folder& folder : folders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(folder.variable) + ": " + c.fault);
            // A fresh scope for each case restores HOME and the variable before the next case.
            // HOME is pinned first so that the fallback is always /home/someone plus the suffix.
            EnvironmentScope scope;
            scope.set("HOME", "/home/someone");
            scope.set(folder.variable, c.value);
            EXPECT_EQ(folder.read(), c.used ? *c.value : std::string(folder.underHome));
        }
    }
}

// Both an unset HOME and an empty HOME should fall back to the password entry for the real user
// id, and configHome is built on that folder. XDG_CONFIG_HOME is cleared so that it cannot supply
// the config folder instead.
TEST(XdgPaths, HomeComesFromThePasswordDatabaseWithoutHome) {
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    const std::string expected = entry->pw_dir;
    for (const std::optional<std::string>& home :
         {std::optional<std::string>(std::nullopt), std::optional<std::string>("")}) {
        SCOPED_TRACE(home ? "empty HOME" : "no HOME");
        EnvironmentScope scope;
        scope.set("HOME", home);
        scope.set("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(homeFolder(), expected);
        EXPECT_EQ(configHome(), expected + "/.config");
    }
    // A non-empty HOME still takes precedence over the password entry.
    EnvironmentScope scope;
    scope.set("HOME", "/from/variable");
    EXPECT_EQ(homeFolder(), "/from/variable");
}

TEST(MakeFolders, CreatesEveryMissingFolderWithTheModeWhateverTheUmask) {
    const std::string base = testing::makeTemporaryFolder("folders");
    // With umask 0777, mkdir given 0700 alone would clear every bit, so an exact 0700 on all three
    // levels shows that the mode is applied whatever the mask.
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0777}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        const std::string top = base + "/u" + std::to_string(mask);
        const mode_t previous = umask(mask);
        const bool made = makeFolders(top + "/a/b", 0700);
        // The mask is restored before ASSERT_TRUE, so a failed assertion cannot leave it changed
        // for later tests.
        umask(previous);
        ASSERT_TRUE(made);
        EXPECT_EQ(modeOf(top), 0700u);
        EXPECT_EQ(modeOf(top + "/a"), 0700u);
        EXPECT_EQ(modeOf(top + "/a/b"), 0700u);
    }
}

TEST(MakeFolders, ExistingFoldersAreKeptAsTheyAre) {
    const std::string existing = testing::makeTemporaryFolder("existing");
    // The folder already exists, so its 0755 must survive. Trailing and doubled slashes must be
    // accepted, and only the newly made inner folder gets 0700.
    chmod(existing.c_str(), 0755);
    EXPECT_TRUE(makeFolders(existing, 0700));
    EXPECT_TRUE(makeFolders(existing + "/", 0700));
    EXPECT_TRUE(makeFolders(existing + "//inner//", 0700));
    EXPECT_EQ(modeOf(existing), 0755u) << "a folder it did not create changed its mode";
    EXPECT_EQ(modeOf(existing + "/inner"), 0700u);
}

TEST(MakeFolders, RefusesWhatCannotBeAFolder) {
    const std::string base = testing::makeTemporaryFolder("refused");
    std::ofstream(base + "/file") << "x";
    struct Case {
        const char* fault;
        std::string path;
    } cases[] = {
        {"a file is taken for a folder", base + "/file"},
        {"a path through a file is created", base + "/file/below"},
        {"an empty path names the working folder", ""},
    };
    // Each path is one that cannot become a folder: a file itself, a path that goes through a
    // file, and the empty string. Every one must make the call return false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_FALSE(makeFolders(c.path, 0700));
    }
}

}  // namespace
}  // namespace velmora::platform
