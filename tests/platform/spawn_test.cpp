// Starting programs detached: exact arguments, no shell, quiet standard streams, no zombie.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "platform/spawn.h"
#include "temporary_home.h"

namespace velmora::platform {
namespace {

namespace fs = std::filesystem;

// Fields in the order the recorder writes them: the kinds of stdin, stdout and stderr ("closed",
// "null" or device:inode), the open descriptors above 2 each followed by a comma, the parent pid,
// "leader" or "member", and then the arguments given after the output path.
struct Record {
    std::string stdinKind, stdoutKind, stderrKind, openFds, parent, session;
    std::vector<std::string> arguments;
};

// Waits for the recorder's output and splits it into its fields.
std::optional<Record> awaitRecord(const std::string& path) {
    // The recorder writes to OUTPUT.part and renames it, so once the path exists the whole record
    // is there. If eventually gives up first, there is no record.
    if (!testing::eventually([&] { return fs::exists(path); })) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    std::vector<std::string> fields;
    std::string field;
    // Every field ends with a NUL, and text after the last NUL is dropped. An empty argument still
    // makes a field: arguments "a" and "" arrive as "...a\0\0", which is two fields.
    for (const char c : contents.str()) {
        if (c == '\0') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The first six fields are fixed. Anything past them is an argument, so eight fields give two
    // arguments.
    if (fields.size() < 6) return std::nullopt;
    return Record{fields[0],
                  fields[1],
                  fields[2],
                  fields[3],
                  fields[4],
                  fields[5],
                  std::vector<std::string>(fields.begin() + 6, fields.end())};
}

class SpawnTest : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so each test computes its own folder and keeps
    // every output path inside it.
    std::string folder_ = testing::makeTemporaryFolder("spawn");
};

TEST_F(SpawnTest, ArgumentsArriveVerbatimWithoutAShell) {
    const std::string output = folder_ + "/record";
    const std::string marker = folder_ + "/shell-ran";
    // A shell would change each of these: splitting at spaces, removing quotes, expanding the
    // glob, dropping the empty string or breaking at ";" or the newline. Three of them would
    // create the marker file if a shell ran them.
    const std::vector<std::string> arguments = {
        "with space",
        "it's \"quoted\"",
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "*",
        "",
        "semi; touch " + marker,
        "new\nline",
        "--option=x",
        "ünïcödé",
    };
    // The recorder's first argument is where it writes, so only the entries after it come back in
    // record->arguments.
    std::vector<std::string> argv = {VELMORA_TEST_RECORDER, output};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    ASSERT_TRUE(spawnDetached(argv));
    const auto record = awaitRecord(output);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, arguments);
    EXPECT_FALSE(fs::exists(marker)) << "a shell interpreted an argument";
}

TEST_F(SpawnTest, StandardStreamsAndDescriptorsOfTheChild) {
    // A descriptor without close-on-exec, as a library might leave one.
    const int leaked = open("/dev/null", O_RDONLY);
    // Any result of 3 or more means the descriptor sits above the standard streams, which is where
    // the recorder looks for leaked descriptors.
    ASSERT_GE(leaked, 3);
    // Our standard error is a pipe that someone else reads, as a browser gives its hosts.
    int browserPipe[2];
    ASSERT_EQ(pipe(browserPipe), 0);
    // Standard error is redirected only around the spawn and restored before any assertion, so
    // gtest's own messages still reach the real stderr.
    const int savedStderr = dup(STDERR_FILENO);
    dup2(browserPipe[1], STDERR_FILENO);
    const std::string output = folder_ + "/record";
    const bool started = spawnDetached({VELMORA_TEST_RECORDER, output});
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    // Closing our copy only after the spawn means the child could have inherited it. An empty
    // openFds then shows the spawn closed it.
    close(leaked);
    ASSERT_TRUE(started);

    const auto record = awaitRecord(output);
    // The pipe stays open until the record is in, so a child that kept it would report a
    // device:inode for stderr instead of "null".
    close(browserPipe[0]);
    close(browserPipe[1]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->stdinKind, "null");
    EXPECT_EQ(record->stdoutKind, "null") << "the child could write into our message channel";
    EXPECT_EQ(record->stderrKind, "null") << "the child kept the pipe our standard error was";
    EXPECT_EQ(record->openFds, "") << "descriptors leaked into the child";
    EXPECT_EQ(record->session, "leader") << "the child is not detached into its own session";
}

TEST_F(SpawnTest, TheChildIsNeverOurZombie) {
    const std::string output = folder_ + "/record";
    ASSERT_TRUE(spawnDetached({VELMORA_TEST_RECORDER, output}));
    // Nothing is left for us to reap: the intermediate child was waited for, and the program
    // itself belongs to another parent.
    int status = 0;
    errno = 0;
    // With -1 and WNOHANG, waitpid returns 0 while some child is still running and -1 with ECHILD
    // only when this process has no children at all.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    const auto record = awaitRecord(output);
    ASSERT_TRUE(record);
    EXPECT_NE(record->parent, std::to_string(getpid()));
    // This is checked again after the record exists, so a child that exited while the recorder ran
    // would show up here.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
}

TEST_F(SpawnTest, ProgramIsSearchedInPath) {
    const std::string output = folder_ + "/record";
    // An unset PATH is saved as an empty string.
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    const std::string recorderFolder = fs::path(VELMORA_TEST_RECORDER).parent_path().string();
    // "/nonexistent" comes first, so the search has to skip a folder that does not exist before it
    // reaches the recorder's folder.
    setenv("PATH", ("/nonexistent:" + recorderFolder).c_str(), 1);
    const bool started =
        spawnDetached({fs::path(VELMORA_TEST_RECORDER).filename().string(), output, "found"});
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);
    const auto record = awaitRecord(output);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{"found"});
}

TEST_F(SpawnTest, ProgramsThatCannotStartAreReportedAsFailures) {
    const std::string notExecutable = folder_ + "/not-executable";
    // ofstream creates the file without execute bits, so only the permission can stop it from
    // starting.
    std::ofstream(notExecutable) << "#!/bin/sh\nexit 0\n";
    const std::string notAProgram = folder_ + "/not-a-program";
    std::ofstream(notAProgram) << "\x7f\x01garbage that no kernel loads";
    // replace sets the mode to exactly 0700, so execute permission is granted and only loading the
    // file can fail.
    fs::permissions(notAProgram, fs::perms::owner_all);

    struct Case {
        const char* fault;
        std::vector<std::string> argv;
    } cases[] = {
        {"a name found nowhere in PATH counts as started", {"velmora-no-such-program-x9"}},
        {"a missing path counts as started", {folder_ + "/missing"}},
        {"a file without execute permission counts as started", {notExecutable}},
        {"a file the kernel cannot load counts as started", {notAProgram}},
        {"a folder counts as started", {folder_}},
        {"an empty argument vector is run", {}},
        {"an empty program name is run", {""}},
        {"an argument with NUL is cut short", {VELMORA_TEST_RECORDER, std::string("a\0b", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_FALSE(spawnDetached(c.argv));
    }
    int status = 0;
    // Each failed start must leave nothing behind, not even an intermediate process to reap.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a failed start left a child to reap";
}

// A process started without some standard streams gets its report pipe on their numbers.
TEST_F(SpawnTest, StartsAreReportedTruthfullyWhenStandardStreamsAreClosed) {
    const std::string output = folder_ + "/record";
    struct Case {
        const char* fault;
        std::vector<int> closed;
        std::string program;
        bool started;
    } cases[] = {
        {"a failed exec counts as started when the pipe sits on standard output",
         {STDIN_FILENO, STDOUT_FILENO},
         folder_ + "/missing",
         false},
        {"a failed exec counts as started without any standard stream",
         {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO},
         folder_ + "/missing",
         false},
        {"the started program writes into the report pipe",
         {STDIN_FILENO, STDOUT_FILENO},
         VELMORA_TEST_RECORDER,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The file is removed so that a record left by the previous case is not read as this
        // case's.
        std::filesystem::remove(output);
        // In a child of our own, so that this test program keeps its streams.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child's exit code carries the answer, since gtest cannot report from a forked
            // process: 1 for started, 0 for not.
            for (const int fd : c.closed) close(fd);
            _exit(spawnDetached({c.program, output}) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // For example, the recorder case expects exit code 1 and the missing-program cases expect
        // 0.
        EXPECT_EQ(WEXITSTATUS(status) == 1, c.started);
        if (c.started) {
            const auto record = awaitRecord(output);
            ASSERT_TRUE(record);
            EXPECT_EQ(record->stdinKind, "null");
            EXPECT_EQ(record->stdoutKind, "null");
            EXPECT_EQ(record->openFds, "");
        }
    }
}

}  // namespace
}  // namespace velmora::platform
