#include "app/platform/content_blocker/content_blocker_reloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "temporary_home.h"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

// A stand-in content blocker that notes each run, with its arguments, in `marker`.
std::string writeRecordingProgram(const std::string& folder, const std::string& marker) {
    const std::string path = folder + "/crumbgate";
    // $# is the argument count and $* the arguments, so a start with no arguments writes "run:0:"
    // followed by a newline.
    std::ofstream(path) << "#!/bin/sh\necho \"run:$#:$*\" >> '" << marker << "'\n";
    // The script needs the owner's execute bit, or starting it fails.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shell makes the file before its echo writes the line, so a run counts once its line is whole.
bool waitForFile(const std::string& path) {
    const auto lineWritten = [&] {
        const std::string text = contents(path);
        return !text.empty() && text.back() == '\n';
    };
    // The file is polled up to 1000 times, 10 ms apart, which gives about 10 seconds before the
    // test fails.
    for (int i = 0; i < 1000 && !lineWritten(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lineWritten();
}

TEST(CrumbgateReloaderTest, RunsOnlyForTheAppsContentBlocker) {
    const std::string folder = testing::makeTemporaryFolder("reload");
    const std::string ignoredMarker = folder + "/ignored";
    CrumbgateReloader ignoring(
        writeRecordingProgram(testing::makeTemporaryFolder("ignored"), ignoredMarker));
    // These are near misses of the accepted identifier: a different case, another extension, no
    // prefix, the empty string and a trailing space.
    for (const char* other : {"com.quornest.velmora.crumbgate", "com.quornest.velmora.Reelsweep",
                              "Crumbgate", "", "com.quornest.velmora.Crumbgate "}) {
        SCOPED_TRACE(other);
        ignoring.reloadContentBlocker(other);
    }

    const std::string marker = folder + "/ran";
    CrumbgateReloader reloader(writeRecordingProgram(testing::makeTemporaryFolder("ran"), marker));
    reloader.reloadContentBlocker("com.quornest.velmora.Crumbgate");
    ASSERT_TRUE(waitForFile(marker));
    EXPECT_EQ(contents(marker), "run:0:\n") << "started once, without arguments";
    // This is checked only after the accepted run has finished, which gives any wrongly started
    // run the same time to show.
    EXPECT_FALSE(fs::exists(ignoredMarker)) << "another identifier started the program";
}

// Nothing stands in for a missing program (a "crumbgate" found in PATH least of all), and a
// failed start is not remembered: the program, once in place, runs at the next request.
TEST(CrumbgateReloaderTest, AMissingProgramIsIgnored) {
    const std::string folder = testing::makeTemporaryFolder("missing");
    const std::string fromPath = folder + "/from-path";
    const std::string pathFolder = testing::makeTemporaryFolder("path");
    writeRecordingProgram(pathFolder, fromPath);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (pathFolder + ":" + path).c_str(), 1);

    const std::string later = testing::makeTemporaryFolder("later");
    CrumbgateReloader reloader(later + "/crumbgate");
    reloader.reloadContentBlocker("com.quornest.velmora.Crumbgate");
    // An empty path names no program at all.
    CrumbgateReloader unknownPlace{std::string()};
    unknownPlace.reloadContentBlocker("com.quornest.velmora.Crumbgate");

    const std::string marker = folder + "/ran";
    // The program appears only after the failed request, so the next request shows whether that
    // failure was remembered.
    writeRecordingProgram(later, marker);
    reloader.reloadContentBlocker("com.quornest.velmora.Crumbgate");
    ASSERT_TRUE(waitForFile(marker)) << "the program was not started once it was there";
    EXPECT_EQ(contents(marker), "run:0:\n");
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(fs::exists(fromPath)) << "a program found in PATH ran in place of the missing one";
}

TEST(CrumbgateReloaderTest, FindsTheHelperBesideItsOwnExecutable) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    // The helper is expected under libexec/velmora in the folder above the executable's own
    // folder. For example, /usr/bin/app gives /usr/libexec/velmora/crumbgate.
    const fs::path expected = self.parent_path().parent_path() / "libexec/velmora/crumbgate";
    EXPECT_EQ(CrumbgateReloader::defaultExecutable(), expected.string());
}

}  // namespace
}  // namespace velmora::app
