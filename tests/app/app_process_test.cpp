// The app outlives whoever started it: a browser that started it through a helper, or any
// program whose standard error the app inherited and which has gone away since.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "shared/app_group.h"
#include "shared/send_queue.h"

extern char** environ;

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

constexpr char kBusName[] = "com.quornest.velmora";
// A loaded machine starts Qt slowly.
constexpr std::chrono::seconds kPatience{60};

std::string buildPath(const std::string& relative) {
    return std::string(std::getenv("VELMORA_BUILD_DIR")) + "/" + relative;
}

// Starts `argv` with the given descriptors as its standard streams (-1: /dev/null).
pid_t start(const std::vector<std::string>& argv, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int streams[] = {in, out, err};
    for (int fd = 0; fd < 3; ++fd) {
        if (streams[fd] >= 0) {
            posix_spawn_file_actions_adddup2(&actions, streams[fd], fd);
        } else {
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
        }
    }
    std::vector<char*> arguments;
    for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // This test ignores SIGPIPE; what it starts gets the default back, as from a browser.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error =
        posix_spawn(&pid, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : -1;
}

// The exit status of `pid`, or 128 + its signal; -1 when it has not ended within a minute.
int exitStatus(pid_t pid) {
    int status = 0;
    pid_t ended = 0;
    if (!testing::eventually([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; },
                             kPatience)) {
        return -1;
    }
    if (ended != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool appOwnsItsBusName() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return false;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                           kBusName) >= 0) {
        sd_bus_message_read(reply, "b", &owned);
        sd_bus_message_unref(reply);
    }
    sd_bus_flush_close_unref(bus);
    return owned != 0;
}

// This process's children whose program is the app.
std::vector<pid_t> runningApps() {
    std::vector<pid_t> apps;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        pid_t pid = 0;
        while (children >> pid) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string statLine;
            std::getline(stat, statLine);
            const bool zombie = statLine.find(") Z ") != std::string::npos;
            if (comm >> name && name == "velmora" && !zombie) apps.push_back(pid);
        }
    }
    return apps;
}

class AppLifetimeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Programs the helper starts detached are handed to this process, so that the test
        // can find them and end them.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        signal(SIGPIPE, SIG_IGN);
        // The launch check must not leave the machine: a loopback port that nobody serves.
        auto preferences = platform::openDefaultsSuite(kStandardSuiteName);
        ASSERT_TRUE(preferences);
        ASSERT_TRUE(preferences->setValue("AppcastURL", std::string("http://127.0.0.1:1/feed")));
        // Qt's bus layer then writes a line to standard error for every message the app gets.
        setenv("QDBUS_DEBUG", "1", 1);
    }

    void TearDown() override {
        for (const pid_t app : runningApps()) {
            kill(app, SIGTERM);
            exitStatus(app);
        }
    }
};

TEST_F(AppLifetimeTest, TheAppSurvivesTheStandardErrorItWasGivenClosing) {
    struct Case {
        const char* fault;
        bool throughHelper;
    };
    const Case cases[] = {
        {"app started by a helper keeps the browser's pipe", true},
        {"app killed by writing to a closed standard error", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_FALSE(appOwnsItsBusName());
        // The browser's pipe: it reads the host's standard error itself.
        int browserPipe[2];
        ASSERT_EQ(pipe2(browserPipe, O_CLOEXEC), 0);
        fcntl(browserPipe[0], F_SETFL, O_NONBLOCK);
        if (c.throughHelper) {
            int input[2];
            int output[2];
            ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
            ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
            const pid_t helper =
                start({buildPath("libexec/velmora/reelsweep"), "chrome-extension://test/"},
                      input[0], output[1], browserPipe[1]);
            ASSERT_GT(helper, 0);
            close(input[0]);
            close(output[1]);
            const std::string message = testing::frame(R"({"action":"openApp"})");
            ASSERT_EQ(write(input[1], message.data(), message.size()),
                      static_cast<ssize_t>(message.size()));
            close(input[1]);
            EXPECT_EQ(exitStatus(helper), 0);
            close(output[0]);
        } else {
            ASSERT_GT(start({buildPath("bin/velmora"), "--background"}, -1, -1, browserPipe[1]), 0);
        }
        close(browserPipe[1]);
        // What the app writes meanwhile is read, as the browser does while it runs.
        char drained[4096];
        ASSERT_TRUE(testing::eventually(
            [&] {
                while (read(browserPipe[0], drained, sizeof drained) > 0) {
                }
                return appOwnsItsBusName();
            },
            kPatience))
            << "the app did not start";
        const std::vector<pid_t> apps = runningApps();
        ASSERT_EQ(apps.size(), 1u);

        // The browser quits.
        close(browserPipe[0]);
        // A second launch hands its address over: the app gets bus messages and writes.
        const pid_t second =
            start({buildPath("bin/velmora"), "velmora://open/vigilon"}, -1, -1, -1);
        ASSERT_GT(second, 0);
        EXPECT_EQ(exitStatus(second), 0) << "the running app did not answer";
        EXPECT_EQ(runningApps(), apps) << "the app ended";
        for (const pid_t app : apps) {
            kill(app, SIGTERM);
            EXPECT_EQ(exitStatus(app), 0);
        }
    }
}

// A calendar request with a text far too long to lay out whole, handed over by the built helper
// as an extension would: the app still takes and handles the next request, and a termination
// signal ends it with the calendar request queued again, whole, for the next start.
TEST_F(AppLifetimeTest, ALongCalendarTextLeavesTheAppHandlingRequestsAndQuitting) {
    // Reminders are allowed, as the permissions page stores it.
    auto preferences = platform::openDefaultsSuite(kStandardSuiteName);
    ASSERT_TRUE(preferences);
    ASSERT_TRUE(preferences->setValue("calendarAccess.reminders", std::string("fullAccess")));
    auto shared = platform::openDefaultsSuite(appGroupIdentifier());
    ASSERT_TRUE(shared);
    auto notices = platform::makeDBusNotifyCenter();
    SendQueue queue(*shared, *notices);

    ASSERT_FALSE(appOwnsItsBusName());
    const pid_t app = start({buildPath("bin/velmora"), "--background"}, -1, -1, -1);
    ASSERT_GT(app, 0);
    ASSERT_TRUE(testing::eventually(appOwnsItsBusName, kPatience)) << "the app did not start";

    auto send = [](const std::string& message) {
        testing::ChildProcess helper(
            {buildPath("libexec/velmora/relaypost"), "chrome-extension://test/"});
        EXPECT_TRUE(helper.sendFramed(message));
        EXPECT_EQ(helper.receiveFramed(), R"({"ok":true})");
        helper.closeInput();
        EXPECT_EQ(helper.wait(), 0);
    };
    auto taken = [&] {
        return testing::eventually([&] { return queue.load().empty(); }, kPatience);
    };
    const std::string text(3'000'000, 'x');
    send(R"({"action":"sendToApp","target":"calendar","text":")" + text + R"("})");
    EXPECT_TRUE(taken()) << "the app did not take the calendar request";
    // Taken on its own, after the window: the app is free again only once it is shown.
    send(R"({"action":"sendToApp","target":"reminders","text":"Call the plumber"})");
    EXPECT_TRUE(taken()) << "the app did not take the reminder after the calendar request";

    kill(app, SIGTERM);
    const int status = exitStatus(app);
    if (status < 0) kill(app, SIGKILL);
    EXPECT_EQ(status, 0) << "the app did not end on SIGTERM";
    // The window's request is queued again first; the reminder too when the quit came before
    // its save.
    const std::vector<SendRequest> queued = queue.load();
    ASSERT_GE(queued.size(), 1u);
    ASSERT_LE(queued.size(), 2u);
    EXPECT_EQ(queued[0].target, SendRequest::Target::calendar);
    EXPECT_TRUE(queued[0].text == text) << "queued again cut or changed";
    if (queued.size() == 2) {
        EXPECT_EQ(queued[1].text, "Call the plumber");
    }
    EXPECT_TRUE(queue.save({}));
}

}  // namespace
}  // namespace velmora::app
