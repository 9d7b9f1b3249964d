// Two processes enqueue while a third drains: every request is taken exactly once.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sqlite_defaults_store.h"
#include "shared/send_queue.h"
#include "tests/support/fake_notify_center.h"
#include "tests/support/temporary_home.h"

extern char** environ;

namespace {

pid_t start(const std::vector<std::string>& arguments, posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(SendQueueRace, EveryRequestIsTakenExactlyOnce) {
    constexpr int kPerWriter = 250;
    const std::string tool = VELMORA_SEND_QUEUE_TOOL;
    const std::string database =
        velmora::testing::makeTemporaryFolder("race") + "/defaults.sqlite3";
    // Made before the race, which is about the queue, not about creating the database.
    const auto defaults = velmora::platform::openDefaultsDatabase(database);
    ASSERT_TRUE(defaults);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t toPipe;
    posix_spawn_file_actions_init(&toPipe);
    posix_spawn_file_actions_adddup2(&toPipe, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&toPipe, pipeFds[0]);
    posix_spawn_file_actions_addclose(&toPipe, pipeFds[1]);

    const pid_t drainer = start({tool, "drain", database, std::to_string(2 * kPerWriter)}, &toPipe);
    posix_spawn_file_actions_destroy(&toPipe);
    close(pipeFds[1]);
    ASSERT_GT(drainer, 0);
    const pid_t writerA =
        start({tool, "enqueue", database, "a", std::to_string(kPerWriter)}, nullptr);
    const pid_t writerB =
        start({tool, "enqueue", database, "b", std::to_string(kPerWriter)}, nullptr);
    ASSERT_GT(writerA, 0);
    ASSERT_GT(writerB, 0);

    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);

    EXPECT_EQ(exitCodeOf(writerA), 0);
    EXPECT_EQ(exitCodeOf(writerB), 0);
    EXPECT_EQ(exitCodeOf(drainer), 0);

    velmora::testing::FakeNotifyCenter notifyCenter;
    EXPECT_TRUE(velmora::SendQueue(*defaults, notifyCenter).load().empty());

    std::map<std::string, int> taken;
    std::size_t begin = 0;
    for (std::size_t end; (end = output.find('\n', begin)) != std::string::npos; begin = end + 1) {
        ++taken[output.substr(begin, end - begin)];
    }
    EXPECT_EQ(taken.size(), static_cast<std::size_t>(2 * kPerWriter));
    for (const char* tag : {"a", "b"}) {
        for (int i = 0; i < kPerWriter; ++i) {
            const std::string text = std::string(tag) + "-" + std::to_string(i);
            EXPECT_EQ(taken[text], 1) << text;
        }
    }
}

}  // namespace
