// The notify centre on the private session bus of the test run.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

#include "child_process.h"
#include "platform/notify_center.h"
#include "temporary_home.h"

namespace velmora::platform {
namespace {

using namespace std::chrono_literals;

// An executor whose tasks run when the test thread drains it, as the app's event loop would.
class TaskQueue {
  public:
    // The returned executor captures `this`, so the queue must outlive every registration that may
    // still hand it tasks. Each hand-over is counted at once, whether or not the task ever runs.
    Executor executor() {
        return [this](std::function<void()> task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ++handedOver_;
            arrived_.notify_all();
        };
    }

    // Runs tasks on this thread until `done` holds; false when the deadline passed first.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 30s) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done()) {
            std::unique_lock lock(mutex_);
            // The predicate form returns false only when the deadline passes with the queue still
            // empty. `done` then gets one last check before the result is returned.
            if (!arrived_.wait_until(lock, end, [&] { return !tasks_.empty(); })) return done();
            runQueued(lock);
        }
        return true;
    }

    // Runs whatever arrives for a short while: a late duplicate shows up here.
    void runFor(std::chrono::milliseconds period) {
        // Keeps the lock except while running tasks, and returns once a wait times out with
        // nothing queued.
        const auto end = std::chrono::steady_clock::now() + period;
        std::unique_lock lock(mutex_);
        while (arrived_.wait_until(lock, end, [&] { return !tasks_.empty(); })) runQueued(lock);
    }

    // Counts hand-overs, not runs, so a caller can see that a task is queued without running it.
    bool waitForHandedOver(std::size_t count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, 30s, [&] { return handedOver_ >= count; });
    }

    std::size_t handedOver() {
        std::lock_guard lock(mutex_);
        return handedOver_;
    }

    void runAll() {
        std::unique_lock lock(mutex_);
        runQueued(lock);
    }

  private:
    // The lock is released around each task, so a task may hand over new tasks without
    // deadlocking. Those new tasks join the same loop.
    void runQueued(std::unique_lock<std::mutex>& lock) {
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> tasks_;
    std::size_t handedOver_ = 0;
};

class NotifyCenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!getenv("DBUS_SESSION_BUS_ADDRESS")) {
            GTEST_SKIP() << "needs the private session bus of scripts/test (dbus-run-session)";
        }
        // The centre is created only when a session bus address is set. A skipped test never
        // reaches this line.
        center_ = makeDBusNotifyCenter();
    }

    // Names of their own keep parallel test programs on the same bus apart.
    static std::string uniqueName(const std::string& suffix) {
        // Adds the process id, the current test's name and the suffix to a fixed prefix, so
        // programs running at once on the same bus never share a name.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return "com.quornest.velmora.test." + std::to_string(getpid()) + "." + test->name() + "." +
               suffix;
    }

    std::unique_ptr<NotifyCenter> center_;
};

TEST_F(NotifyCenterTest, PostsFromAnotherProcessArriveOncePerPostOnTheInjectedExecutor) {
    const std::string name = uniqueName("watched");
    const std::string other = uniqueName("other");
    TaskQueue queue;
    int calls = 0;
    bool onTestThread = true;
    const auto testThread = std::this_thread::get_id();
    auto registration = center_->observe(name, queue.executor(), [&] {
        ++calls;
        onTestThread = onTestThread && std::this_thread::get_id() == testThread;
    });

    // After "post", `name` appears five times and `other` twice, so exactly five calls are
    // expected. runChild returns only after the helper exits.
    ASSERT_EQ(testing::runChild(
                  {VELMORA_TEST_POSTER, "post", other, name, other, name, name, name, name}),
              0);
    EXPECT_TRUE(queue.runUntil([&] { return calls >= 5; }));
    // Anything delivered late or twice would arrive during this extra 200 ms and push `calls` past
    // 5.
    queue.runFor(200ms);
    EXPECT_EQ(calls, 5) << "a post was lost, doubled, or another name was delivered";
    EXPECT_TRUE(onTestThread) << "the handler ran somewhere other than the executor";
}

TEST_F(NotifyCenterTest, EachPostBeforeTheProcessExitsIsDelivered) {
    // A short-lived helper posts and exits at once: nothing may be left unsent.
    const std::string name = uniqueName("short-lived");
    TaskQueue queue;
    int calls = 0;
    auto registration = center_->observe(name, queue.executor(), [&] { ++calls; });
    // Each helper is started only after the previous one has exited, so each post is sent by a
    // process that ends right away.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(testing::runChild({VELMORA_TEST_POSTER, "post", name}), 0);
    EXPECT_TRUE(queue.runUntil([&] { return calls >= 3; }));
    queue.runFor(100ms);
    EXPECT_EQ(calls, 3);
}

TEST_F(NotifyCenterTest, PostsWithinOneProcessReachItsOwnObservers) {
    const std::string name = uniqueName("own");
    TaskQueue queue;
    int calls = 0;
    auto registration = center_->observe(name, queue.executor(), [&] { ++calls; });
    // processNotifyCenter gives the same object on every call. A post through it and one through
    // center_ must both reach this observer, for a total of 2.
    EXPECT_EQ(&processNotifyCenter(), &processNotifyCenter());
    processNotifyCenter().post(name);
    center_->post(name);
    EXPECT_TRUE(queue.runUntil([&] { return calls >= 2; }));
    queue.runFor(100ms);
    EXPECT_EQ(calls, 2);
}

TEST_F(NotifyCenterTest, NamesAreMatchedExactlyEvenWithQuotes) {
    struct Case {
        const char* fault;
        std::string observed;
    } cases[] = {
        {"an apostrophe breaks the match rule", uniqueName("it's")},
        {"a backslash is taken as an escape", uniqueName("back\\slash")},
        {"a backslash before an apostrophe ends the quote early", uniqueName("x\\'y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TaskQueue queue;
        int calls = 0;
        auto registration = center_->observe(c.observed, queue.executor(), [&] { ++calls; });
        // A prefix of the name goes first; were it delivered, it would arrive first.
        center_->post(c.observed.substr(0, c.observed.size() - 1));
        center_->post(c.observed);
        EXPECT_TRUE(queue.runUntil([&] { return calls >= 1; }));
        queue.runFor(100ms);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(NotifyCenterTest, DestroyedRegistrationHearsNothingWhileItsQueuedTaskStillRunsSafely) {
    const std::string name = uniqueName("dropped");
    TaskQueue queue;
    auto runs = std::make_shared<int>(0);
    // Only the handler holds `token`, so `handlerAlive` expires exactly when the last copy of the
    // handler is destroyed.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> handlerAlive = token;
    auto registration =
        center_->observe(name, queue.executor(), [runs, token = std::move(token)] { ++*runs; });

    center_->post(name);
    ASSERT_TRUE(queue.waitForHandedOver(1));
    // Drops the registration while one task is queued but not run. That task must still own the
    // handler and run it once; afterwards nothing may keep the handler alive.
    registration.reset();
    ASSERT_FALSE(handlerAlive.expired()) << "the queued task lost its handler";
    queue.runAll();
    EXPECT_EQ(*runs, 1);
    EXPECT_TRUE(handlerAlive.expired()) << "the handler outlived its registration and tasks";

    // Another observer hears the next post; the destroyed one must not.
    TaskQueue probeQueue;
    int probeCalls = 0;
    auto probe = center_->observe(name, probeQueue.executor(), [&] { ++probeCalls; });
    center_->post(name);
    EXPECT_TRUE(probeQueue.runUntil([&] { return probeCalls >= 1; }));
    // The probe hearing the post shows it was sent. No further hand-over to `queue` shows the
    // destroyed registration got nothing.
    EXPECT_EQ(queue.handedOver(), 1u);
}

TEST_F(NotifyCenterTest, HandlerRunInlineMayDropItsOwnRegistration) {
    // Shared with the handler, which is still finishing on the listener thread when the test
    // has seen the registration go.
    struct State {
        std::mutex mutex;
        std::unique_ptr<NotifyRegistration> registration;
        std::promise<void> dropped;
    };
    auto state = std::make_shared<State>();
    auto dropped = state->dropped.get_future();
    {
        std::lock_guard lock(state->mutex);
        // The executor runs the handler on the calling thread. The lock is held across observe, so
        // a handler run before the assignment finishes waits here and does not find the
        // registration empty.
        state->registration = center_->observe(
            uniqueName("self-drop"), [](std::function<void()> task) { task(); },
            [state] {
                std::unique_ptr<NotifyRegistration> own;
                {
                    std::lock_guard handlerLock(state->mutex);
                    own = std::move(state->registration);
                }
                // A later delivery finds the registration already taken and returns, so set_value
                // runs at most once; a second call would throw.
                if (!own) return;
                own.reset();
                state->dropped.set_value();
            });
    }
    center_->post(uniqueName("self-drop"));
    EXPECT_EQ(dropped.wait_for(30s), std::future_status::ready)
        << "dropping the registration from its own listener thread hung";
}

TEST_F(NotifyCenterTest, WithoutABusPostingAndObservingDoNothingAndReturn) {
    const std::string folder = testing::makeTemporaryFolder("nobus");
    // A socket that exists but takes no connections.
    const std::string refusing = folder + "/refusing";
    // Bound but never put into listening, so connecting to its path is refused.
    const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zero-filled, so this check leaves room for the terminating NUL that sun_path
    // needs.
    ASSERT_LT(refusing.size(), sizeof address.sun_path);
    refusing.copy(address.sun_path, refusing.size());
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        const char* fault;
        testing::ChildEnvironment environment;
    } cases[] = {
        {"a missing socket fails the helper",
         {{"DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder + "/missing"}, {}}},
        {"a socket that refuses connections fails the helper",
         {{"DBUS_SESSION_BUS_ADDRESS=unix:path=" + refusing}, {}}},
        {"an unreadable address fails the helper", {{"DBUS_SESSION_BUS_ADDRESS=nonsense"}, {}}},
        {"no address at all fails the helper",
         {{}, {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // In every case the helper must still exit normally with 0. Posting and observing without
        // a bus must return, not fail or hang.
        EXPECT_EQ(testing::runChild({VELMORA_TEST_POSTER, "observe-then-post", uniqueName("x")},
                                    c.environment),
                  0);
    }
    close(socketFd);
}

}  // namespace
}  // namespace velmora::platform
