// What the host starts and asks of the desktop: the app, xdg-open, the file manager, and the
// requests it queues for the app.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "extensions/native-host/app_url.h"
#include "fake_notify_center.h"
#include "host_process.h"
#include "host_tree.h"
#include "platform/sqlite_defaults_store.h"
#include "shared/app_group.h"
#include "shared/json.h"
#include "shared/send_queue.h"
#include "temporary_home.h"

namespace velmora::testing {
namespace {

// The exact reply a successful request is expected to produce.
constexpr char kOk[] = R"({"ok":true})";

// Looks only at the environment; a test still checks whether the fake could register.
bool hasSessionBus() { return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr; }

// A file manager on the session bus that records the items it is asked to show.
class FakeFileManager {
  public:
    // If the user bus cannot be opened, the constructor returns before starting the thread.
    // registered_ stays false and bus_ stays null, and the destructor handles both.
    FakeFileManager() {
        if (sd_bus_open_user(&bus_) < 0) return;
        // ShowItems takes a string array and a string and returns nothing. The vtable is static,
        // so it outlives the object registration made with it.
        static const sd_bus_vtable kVtable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("ShowItems", "ass", "", &FakeFileManager::onShowItems,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END,
        };
        // The fake counts as registered only when both the object and the well-known name were
        // obtained; RevealAsksTheFileManager asserts this before relying on it.
        registered_ =
            sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/FileManager1",
                                     "org.freedesktop.FileManager1", kVtable, this) >= 0 &&
            sd_bus_request_name(bus_, "org.freedesktop.FileManager1", 0) >= 0;
        // The bus is served on its own thread. A positive result from sd_bus_process means a
        // message was handled and more may be waiting, so the loop goes again at once. Otherwise
        // sd_bus_wait blocks at most 50,000 microseconds, so stop_ is rechecked at least every 50
        // ms.
        thread_ = std::thread([this] {
            while (!stop_) {
                if (sd_bus_process(bus_, nullptr) > 0) continue;
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    // stop_ is set and the thread joined before the bus is closed, because the thread still uses
    // bus_ until it exits.
    ~FakeFileManager() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (bus_) sd_bus_flush_close_unref(bus_);
    }

    bool registered() const { return registered_; }

    // Waits at most 20 seconds and returns whatever arrived, even if fewer than count, so a
    // missing call shows up as a failed comparison instead of a hang.
    std::vector<std::string> waitForItems(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return items_.size() >= count; });
        return items_;
    }

  private:
    // Runs on the bus thread with the fake as its user data. Only the URI array is read; each
    // string and the array itself were allocated by sd-bus and are freed here. Waiters are
    // notified under the lock after all URIs are appended, and a reply is sent even when reading
    // fails.
    static int onShowItems(sd_bus_message* message, void* self, sd_bus_error*) {
        auto* manager = static_cast<FakeFileManager*>(self);
        char** uris = nullptr;
        if (sd_bus_message_read_strv(message, &uris) >= 0 && uris) {
            std::lock_guard lock(manager->mutex_);
            for (char** uri = uris; *uri; ++uri) {
                manager->items_.push_back(*uri);
                free(*uri);
            }
            free(uris);
            manager->arrived_.notify_all();
        }
        return sd_bus_reply_method_return(message, "");
    }

    sd_bus* bus_ = nullptr;
    bool registered_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> items_;
};

// Asks the bus daemon which names it can start on demand. It returns true only when a file manager
// could be activated, and false when the bus cannot be opened at all.
bool fileManagerOnBus() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return false;
    sd_bus_message* reply = nullptr;
    bool found = false;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ListActivatableNames", nullptr, &reply,
                           "") >= 0) {
        char** names = nullptr;
        if (sd_bus_message_read_strv(reply, &names) >= 0 && names) {
            for (char** name = names; *name; ++name) {
                // Keeps looping after a match so that every returned string is freed.
                found = found || std::string(*name) == "org.freedesktop.FileManager1";
                free(*name);
            }
            free(names);
        }
        sd_bus_message_unref(reply);
    }
    sd_bus_flush_close_unref(bus);
    return found;
}

class DesktopTest : public ::testing::Test {
  protected:
    // With SIGPIPE ignored, writing to a host that has already exited returns an error instead of
    // killing the test process.
    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }

    // Opens the same defaults suite the host uses, empties its send queue, and reaps programs left
    // over from earlier tests, so each test sees only what it started itself.
    void SetUp() override {
        store_ = platform::openDefaultsSuite(appGroupIdentifier());
        ASSERT_TRUE(store_);
        queue_.emplace(*store_, notifications_);
        ASSERT_TRUE(queue_->save({}));
        HostTree::shared().reapStartedPrograms();
    }

    // Runs `messages` on one connection; returns the replies and what the host started.
    std::pair<std::vector<std::string>, std::vector<StartedProgram>> run(
        const std::vector<std::string>& messages, bool withOpener = true,
        HostProcess::Options options = {}, HostTree& tree = HostTree::shared()) {
        // withOpener selects options with or without an opener for the host to start.
        const auto conversation =
            converse(tree.executable(), messages,
                     withOpener ? tree.options(options) : tree.optionsWithoutOpener(options));
        // The host is expected to exit with status 0 even when individual requests fail.
        EXPECT_EQ(conversation.exitStatus, 0);
        return {conversation.replies, tree.reapStartedPrograms()};
    }

    std::unique_ptr<platform::DefaultsStore> store_;
    FakeNotifyCenter notifications_;
    std::optional<SendQueue> queue_;
};

TEST_F(DesktopTest, OpensTheAppOnItsSection) {
    struct Case {
        const char* fault;
        std::string message;
        std::string url;
    };
    // Labels name the fault each row catches. A section that is not a string is ignored, giving
    // the bare address, and non-ASCII text arrives as its percent-encoded UTF-8 bytes.
    const Case cases[] = {
        {"no section gives a path", R"({"action":"openApp"})", "velmora://open"},
        {"empty section gives a path", R"({"action":"openApp","section":""})", "velmora://open"},
        {"section of another type read", R"({"action":"openApp","section":3})", "velmora://open"},
        {"section changed", R"({"action":"openApp","section":"tools/duskveil"})",
         "velmora://open/tools/duskveil"},
        {"section leaves the path", R"({"action":"openApp","section":"a b?c=1#d%e;f"})",
         "velmora://open/a%20b%3Fc=1%23d%25e%3Bf"},
        {"non-ASCII section passed raw", R"({"action":"openApp","section":"caf\u00e9"})",
         "velmora://open/caf%C3%A9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto [replies, started] = run({c.message});
        EXPECT_EQ(replies, std::vector<std::string>{kOk});
        // Every row expects exactly one start: the app named "velmora", with the address as its
        // only argument.
        EXPECT_EQ(started, (std::vector<StartedProgram>{{"velmora", {c.url}}}));
    }
}

TEST_F(DesktopTest, OpensTheAppsAddressWithTheOpenerOnlyWithoutAnAppBesideIt) {
    struct Case {
        const char* fault;
        bool withApp;
        bool withOpener;
        std::vector<StartedProgram> started;
    };
    const std::string url = "velmora://open/vigilon";
    // An app beside the host is always preferred. xdg-open is used only without one, and with
    // neither nothing starts, yet the reply is still ok.
    const Case cases[] = {
        {"the opener's start taken for the app's", true, true, {{"velmora", {url}}}},
        {"app without an opener not started", true, false, {{"velmora", {url}}}},
        {"opener not used without an app", false, true, {{"xdg-open", {url}}}},
        {"failed when nothing can open it", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto& tree = c.withApp ? HostTree::shared() : HostTree::withoutApp();
        const auto [replies, started] =
            run({R"({"action":"openApp","section":"vigilon"})"}, c.withOpener, {}, tree);
        EXPECT_EQ(replies, std::vector<std::string>{kOk});
        EXPECT_EQ(started, c.started);
    }
}

TEST_F(DesktopTest, StartedProgramsGetTheDefaultBrokenPipeAction) {
    // The host ignores SIGPIPE for itself; an opener that inherited that would not stop when
    // whatever it writes to goes away.
    const std::string fakes = makeTemporaryFolder("signal-fakes");
    // The fake opener copies the SigIgn line of its own /proc status into a temporary file and
    // then renames it, so the record appears complete or not at all.
    const std::string record = fakes + "/ignored";
    {
        std::ofstream script(fakes + "/xdg-open");
        script << "#!/bin/sh\ngrep '^SigIgn:' /proc/$$/status > '" << record << ".tmp'\n"
               << "mv '" << record << ".tmp' '" << record << "'\n";
    }
    ::chmod((fakes + "/xdg-open").c_str(), 0700);
    HostProcess::Options options;
    // Putting the fakes folder first on PATH makes the host find this xdg-open before the system
    // one.
    options.environment["PATH"] = fakes + ":/usr/bin:/bin";
    // Without an app beside the host, the address goes to the opener.
    const auto conversation =
        converse(HostTree::withoutApp().executable(), {R"({"action":"openApp"})"}, options);
    EXPECT_EQ(conversation.replies, std::vector<std::string>{kOk});
    HostTree::withoutApp().reapStartedPrograms();
    std::ifstream file(record);
    std::string label;
    std::string mask;
    // The record reads "SigIgn:" followed by a hexadecimal mask, so label and mask are its two
    // words; an empty or missing file means the opener never ran.
    ASSERT_TRUE(file >> label >> mask) << "the opener did not run";
    // Signal n is bit n-1 of the mask; on Linux SIGPIPE is 13, so bit 12 (0x1000) must be clear.
    EXPECT_EQ(std::stoull(mask, nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << mask;
}

TEST_F(DesktopTest, QueuesSendRequestsAndWakesTheApp) {
    struct Case {
        const char* fault;
        std::string message;
        SendRequest queued;
        std::vector<std::string> appArguments;
    };
    using Target = SendRequest::Target;
    // A vector, not an array: GCC 12 at -O3 warns falsely about an array of these.
    const std::vector<Case> cases = {
        {"reminders brought the app forward",
         R"({"action":"sendToApp","target":"reminders","text":" buy milk ","title":"T","url":"not a url"})",
         {Target::reminders, " buy milk ", "T", "not a url"},
         {"--background"}},
        {"notes left in the background",
         R"({"action":"sendToApp","target":"notes","text":"n"})",
         {Target::notes, "n", "", ""},
         {}},
        {"fields of another type read",
         R"({"action":"sendToApp","target":"calendar","text":5,"title":null,"url":["u"]})",
         {Target::calendar, "", "", ""},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(queue_->save({}));
        // The queued createdAt must fall between the clock readings taken before and after the
        // run. It is then zeroed so the rest of the request compares exactly.
        const double before = secondsSince2001Now();
        const auto [replies, started] = run({c.message});
        const double after = secondsSince2001Now();
        EXPECT_EQ(replies, std::vector<std::string>{kOk});
        // A reminders request starts the app with --background; notes and calendar requests start
        // it with no arguments. The text keeps its surrounding spaces, and fields that are not
        // strings become empty.
        EXPECT_EQ(started, (std::vector<StartedProgram>{{"velmora", c.appArguments}}));
        auto queued = queue_->load();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_GE(queued[0].createdAt, before);
        EXPECT_LE(queued[0].createdAt, after);
        queued[0].createdAt = 0;
        EXPECT_EQ(queued[0], c.queued);
    }
}

TEST_F(DesktopTest, AFailedSendQueuesAndLaunchesNothing) {
    // Target names are matched case-sensitively, so "Reminders" is refused before anything is
    // queued or started.
    const auto [replies, started] =
        run({R"({"action":"sendToApp","target":"Reminders","text":"x"})"});
    EXPECT_EQ(replies, std::vector<std::string>{
                           R"({"ok":false,"error":"Invalid or missing field: target"})"});
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(queue_->load().empty());
}

TEST_F(DesktopTest, WithoutASettingsStoreNothingIsClaimedStoredOrQueued) {
    // A configuration folder that cannot be made: no suite opens.
    const std::string file = makeTemporaryFolder("config-blocked") + "/file";
    std::ofstream(file) << "in the way";
    const auto [replies, started] =
        run({R"({"action":"set","key":"cookies","value":{"enabled":false}})",
             R"({"action":"get","key":"cookies"})",
             R"({"action":"sendToApp","target":"notes","text":"kept?"})"},
            true, {.environment = {{"XDG_CONFIG_HOME", file}}, .workingFolder = ""});
    // Without a store, set and sendToApp fail with their own errors, while get still succeeds with
    // a null value.
    EXPECT_EQ(replies, (std::vector<std::string>{
                           R"({"ok":false,"error":"The settings could not be stored"})",
                           R"({"ok":true,"value":null})",
                           R"({"ok":false,"error":"The request could not be queued"})"}));
    EXPECT_TRUE(started.empty()) << "the app was woken for a request nobody can read";
}

TEST_F(DesktopTest, QueuesEveryRequestOnceFromConcurrentHosts) {
    // Eight hosts send six messages each, 48 requests in all, and each one is expected to start
    // the app once.
    constexpr int kHosts = 8;
    constexpr int kEach = 6;
    auto& tree = HostTree::shared();
    std::vector<std::unique_ptr<HostProcess>> hosts;
    for (int h = 0; h < kHosts; ++h) {
        hosts.push_back(std::make_unique<HostProcess>(tree.executable(), tree.options()));
    }
    // Every host gets all of its messages at once, so that the enqueues overlap.
    for (int h = 0; h < kHosts; ++h) {
        std::string burst;
        for (int i = 0; i < kEach; ++i) {
            // Each message is framed and appended to one burst. Writing the whole burst and
            // closing input lets the hosts' enqueues overlap.
            burst += frame(*dumpJson(Json{{"action", "sendToApp"},
                                          {"target", "reminders"},
                                          {"text", std::to_string(h) + "/" + std::to_string(i)}}));
        }
        hosts[h]->write(burst);
        hosts[h]->closeInput();
    }
    for (auto& host : hosts) {
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(host->receive(), kOk);
        EXPECT_EQ(host->wait(), 0);
    }
    EXPECT_EQ(tree.reapStartedPrograms().size(), static_cast<std::size_t>(kHosts * kEach));

    std::multiset<std::string> texts;
    for (const auto& request : queue_->load()) texts.insert(request.text);
    std::multiset<std::string> expected;
    for (int h = 0; h < kHosts; ++h) {
        for (int i = 0; i < kEach; ++i)
            expected.insert(std::to_string(h) + "/" + std::to_string(i));
    }
    // Comparing multisets catches both lost and duplicated requests, whatever order the hosts
    // queued them in.
    EXPECT_EQ(texts, expected);
}

TEST_F(DesktopTest, RevealAsksTheFileManager) {
    if (!hasSessionBus()) GTEST_SKIP() << "no session bus";
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.registered());
    // The space and '#' in the first path are percent-encoded. The relative second path is
    // resolved against the host's working folder, /usr, and nothing is started because the fake
    // answered.
    const auto [replies, started] =
        run({R"({"action":"reveal","path":"/home/u/Downloads/My File #1.txt"})",
             R"({"action":"reveal","path":"relative/a.txt"})"},
            true, {.environment = {}, .workingFolder = "/usr"});
    EXPECT_EQ(replies, (std::vector<std::string>{kOk, kOk}));
    EXPECT_EQ(fileManager.waitForItems(2),
              (std::vector<std::string>{"file:///home/u/Downloads/My%20File%20%231.txt",
                                        "file:///usr/relative/a.txt"}));
    EXPECT_TRUE(started.empty());
}

TEST_F(DesktopTest, RevealOpensTheFolderWithoutAFileManager) {
    // If a real file manager can be activated, reveal would reach it rather than fall back to
    // xdg-open, so the test cannot observe the fallback.
    if (fileManagerOnBus()) GTEST_SKIP() << "a real file manager can be started on this bus";
    // The space in the folder name exercises encoding in the expected file URL.
    const std::string folder = makeTemporaryFolder("Down loads");
    const std::string file = folder + "/evil.desktop";
    std::ofstream(file) << "[Desktop Entry]\n";
    struct Case {
        const char* fault;
        std::string path;
        std::vector<StartedProgram> started;
    };
    // Only an existing folder is opened: the parent of a.txt, or /usr for the relative b.txt. A
    // parent that is a file, reached through "." or missing, or a path containing a NUL byte,
    // starts nothing, and every case still replies ok.
    const Case cases[] = {
        {"folder of a file not opened",
         folder + "/a.txt",
         {{"xdg-open", {nativehost::fileUrl(folder)}}}},
        {"relative path not made absolute", "b.txt", {{"xdg-open", {"file:///usr"}}}},
        {"file opened in place of its folder", file + "/x", {}},
        {"file opened through a dot", file + "/.", {}},
        {"folder that may appear meanwhile opened", folder + "/missing/x", {}},
        {"path cut at a NUL byte", folder + std::string(1, '\0') + "/evil.desktop/x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto [replies, started] =
            run({*dumpJson(Json{{"action", "reveal"}, {"path", c.path}})}, true,
                {.environment = {}, .workingFolder = "/usr"});
        EXPECT_EQ(replies, std::vector<std::string>{kOk});
        EXPECT_EQ(started, c.started);
    }
}

}  // namespace
}  // namespace velmora::testing
