#include "platform/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "small_tmpfs.h"
#include "temporary_home.h"

namespace velmora::platform {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DurableFileTest, WritesTheBytesWithTheModeAndNothingElse) {
    const std::string folder = testing::makeTemporaryFolder("durable");
    ASSERT_EQ(writeNewFileDurably(folder, "a.ics", std::string("BEGIN\0END", 9), 0640), 0);
    EXPECT_EQ(readFile(folder + "/a.ics"), std::string("BEGIN\0END", 9));
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/a.ics").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"a.ics"});
}

TEST(DurableFileTest, FailuresLinkNothingAndLeaveNoTemporary) {
    struct Case {
        const char* name;
        bool full;
        std::size_t bytes;
        int error;
    } cases[] = {
        // A name that is taken keeps what it holds.
        {"existing name", false, 10, EEXIST},
        // Fits in no buffer: the write itself meets the full disk.
        {"more than the disk holds", false, 256 * 1024, ENOSPC},
        {"full disk, a few bytes", true, 10, ENOSPC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::SmallTmpfs disk;
        if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
        const std::string folder = disk.path() + "/items";
        fs::create_directory(folder);
        ASSERT_EQ(writeNewFileDurably(folder, "taken.ics", "kept", 0600), 0);
        if (c.full) {
            ASSERT_TRUE(disk.fill());
        }
        const std::string name = c.error == EEXIST ? "taken.ics" : "new.ics";
        EXPECT_EQ(writeNewFileDurably(folder, name, std::string(c.bytes, 'x'), 0600), c.error);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"taken.ics"});
        EXPECT_EQ(readFile(folder + "/taken.ics"), "kept");
    }
}

}  // namespace
}  // namespace velmora::platform
