#include "platform/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "small_tmpfs.h"
#include "syscall_failures.h"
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

// renameat2(olddirfd, oldpath, newdirfd, newpath, flags)
constexpr int kRenameFlagsArgument = 4;

// What the file system answers instead of doing the work; 0: it does the work.
struct FileSystemAnswers {
    int renameNoReplace = 0;
    int link = 0;
    int sync = 0;
};

// In this process from now on, renames that refuse to replace and hard links fail with the
// given errors, as on file systems without them (vfat has no hard links; some FUSE ones have
// neither), and syncs fail as on a disk that cannot write what it took into its cache. False
// when the kernel does not take the filter.
bool answerLikeFileSystem(FileSystemAnswers answers) {
    std::vector<testing::SyscallFailure> failures;
    if (answers.link != 0) {
#ifdef __NR_link
        failures.push_back({__NR_link, answers.link});
#endif
        failures.push_back({__NR_linkat, answers.link});
    }
    if (answers.sync != 0) {
        failures.push_back({__NR_fsync, answers.sync});
        failures.push_back({__NR_fdatasync, answers.sync});
    }
    if (answers.renameNoReplace != 0) {
        // Only renames with flags: a plain rename may be made through the same call.
        failures.push_back({__NR_renameat2, answers.renameNoReplace, kRenameFlagsArgument});
    }
    return testing::failSyscalls(failures);
}

// writeNewFileDurably's result in a child process whose file system answers so; -1 when the
// child could not set that up, -2 when it did not end normally.
int writeOnFileSystem(FileSystemAnswers answers, const std::string& folder, const std::string& name,
                      const std::string& bytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!answerLikeFileSystem(answers)) ::_exit(255);
        ::_exit(writeNewFileDurably(folder, name, bytes, 0600));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST(DurableFileTest, FileSystemsWithoutHardLinksTakeNewFilesAndFailedSyncsLinkNothing) {
    struct Case {
        const char* name;
        FileSystemAnswers answers;
        bool taken;
        int error;
    } cases[] = {
        // vfat: no hard links, but a rename that refuses to replace.
        {"no hard links", {0, EPERM}, false, 0},
        // Some FUSE file systems have neither, and every save failed on them.
        {"neither call, link refused", {EINVAL, EPERM}, false, 0},
        {"neither call, link not implemented", {ENOSYS, ENOSYS}, false, 0},
        {"neither call, link not supported", {EINVAL, EOPNOTSUPP}, false, 0},
        {"neither call, name taken", {EINVAL, EPERM}, true, EEXIST},
        // A link refused for a reason of its own is not worked around.
        {"link refused otherwise", {EINVAL, EACCES}, false, EACCES},
        // The bytes were taken into the cache but never reached the disk: tmpfs never says so.
        {"sync fails", {0, 0, EIO}, false, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = testing::makeTemporaryFolder("durable");
        if (c.taken) {
            ASSERT_EQ(writeNewFileDurably(folder, "a.ics", "kept", 0600), 0);
        }
        const int result = writeOnFileSystem(c.answers, folder, "a.ics", "new");
        if (result == -1) {
            GTEST_SKIP() << "the kernel takes no system call filter here";
        }
        EXPECT_EQ(result, c.error);
        // The new file or nothing; never a temporary left behind.
        if (c.error == 0 || c.taken) {
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"a.ics"});
            EXPECT_EQ(readFile(folder + "/a.ics"), c.taken ? "kept" : "new");
        } else {
            EXPECT_TRUE(namesIn(folder).empty());
        }
    }
}

}  // namespace
}  // namespace velmora::platform
