// The host driven over its pipes as a browser drives it: one reply per message, in order, with
// exactly the keys and texts of the protocol.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "extensions/native-host/message_loop.h"
#include "host_process.h"
#include "host_tree.h"
#include "platform/defaults_store.h"
#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "shared/app_group.h"
#include "shared/json.h"
#include "shared/notification_names.h"
#include "temporary_home.h"

namespace velmora::testing {
namespace {

// A fileBegin reply: ok plus a token in upper-case hexadecimal UUID form, 8-4-4-4-12 digits.
const std::regex kTokenReply(
    R"(\{"ok":true,"token":"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"\})");
constexpr char kUnknownToken[] = R"({"ok":false,"error":"Unknown or expired file token"})";
constexpr char kOk[] = R"({"ok":true})";

// The error reply naming the field that failed; for example, badField("key") is
// {"ok":false,"error":"Invalid or missing field: key"}.
std::string badField(const std::string& field) {
    return R"({"ok":false,"error":"Invalid or missing field: )" + field + R"("})";
}

// Runs one message in a fresh host with the fake opener on PATH, so no file token exists yet. It
// reaps the programs the host started so that their records never reach a later test. When there
// is not exactly one reply, it records a failure and returns an empty string.
std::string runOne(const std::string& message) {
    auto& tree = HostTree::shared();
    auto conversation = converse(tree.executable(), {message}, tree.options());
    tree.reapStartedPrograms();
    EXPECT_EQ(conversation.exitStatus, 0);
    if (conversation.replies.size() != 1) {
        ADD_FAILURE() << "expected one reply, got " << conversation.replies.size();
        return {};
    }
    return conversation.replies.front();
}

// Opens the same defaults suite that the host writes, so tests can seed and inspect stored
// settings directly.
std::unique_ptr<platform::DefaultsStore> sharedSuite() {
    auto store = platform::openDefaultsSuite(appGroupIdentifier());
    if (!store) ADD_FAILURE() << "cannot open the shared suite";
    return store;
}

class ProtocolTest : public ::testing::Test {
  protected:
    // With SIGPIPE ignored, writing to a host that has gone away fails with an error instead of
    // killing the test program.
    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }
    void SetUp() override {
        suite_ = sharedSuite();
        // Clears every key the tests use, so replies that expect nothing stored hold whatever
        // order the tests run in.
        for (const char* word : {"duskveil", "cookies", "snippets", "vigilons"}) {
            suite_->removeValue(std::string("settings.") + word);
        }
    }
    std::unique_ptr<platform::DefaultsStore> suite_;
};

TEST_F(ProtocolTest, AnswersEachRequestWithTheExactReply) {
    struct Case {
        const char* fault;
        std::string message;
        std::string reply;
    };
    const std::string kZeroToken = "00000000-0000-0000-0000-000000000000";
    // Each case's first string names the wrong behaviour it would catch, and the reply is matched
    // exactly. Pairs of cases fix the order of checks: a set with key "nope" and no value reports
    // the key, not the value. For fileChunk, a missing token, missing data or malformed data
    // reports "chunk", while a well-formed chunk reports the unknown-token error because this host
    // issued no token. reveal of a missing path, openApp without a section and sendToApp with only
    // a target all still reply ok.
    const Case cases[] = {
        {"empty message accepted", "{}", badField("action")},
        {"array taken for a message", "[1,2]", badField("action")},
        {"string taken for a message", R"("get")", badField("action")},
        {"null taken for a message", "null", badField("action")},
        {"text that is no JSON crashes", "{\"action\":", badField("action")},
        {"empty frame crashes", "", badField("action")},
        {"action of another type read", R"({"action":5})", badField("action")},
        {"action words not case-sensitive", R"({"action":"Get"})", badField("action")},
        {"unknown action accepted", R"({"action":"delete","key":"duskveil"})", badField("action")},
        {"get without key", R"({"action":"get"})", badField("key")},
        {"key of another type read", R"({"action":"get","key":1})", badField("key")},
        {"key words not case-sensitive", R"({"action":"get","key":"Duskveil"})", badField("key")},
        {"nothing stored is not null", R"({"action":"get","key":"duskveil"})",
         R"({"ok":true,"value":null})"},
        {"value tested before key", R"({"action":"set","key":"nope"})", badField("key")},
        {"set without value", R"({"action":"set","key":"cookies"})", badField("value")},
        {"bare string stored", R"({"action":"set","key":"cookies","value":"text"})",
         badField("value")},
        {"bare number stored", R"({"action":"set","key":"cookies","value":5})", badField("value")},
        {"null stored", R"({"action":"set","key":"cookies","value":null})", badField("value")},
        {"object refused", R"({"action":"set","key":"cookies","value":{"enabled":true}})", kOk},
        {"array refused", R"({"action":"set","key":"snippets","value":[]})", kOk},
        {"chunk without token", R"({"action":"fileChunk","data":"AAAA"})", badField("chunk")},
        {"chunk without data", R"({"action":"fileChunk","token":")" + kZeroToken + R"("})",
         badField("chunk")},
        {"Base64 with line breaks accepted",
         R"({"action":"fileChunk","token":")" + kZeroToken + R"(","data":"AAAA\nAAAA"})",
         badField("chunk")},
        {"Base64 without padding accepted",
         R"({"action":"fileChunk","token":")" + kZeroToken + R"(","data":"AAA"})",
         badField("chunk")},
        {"data tested after token", R"({"action":"fileChunk","token":"not a token","data":"@@@@"})",
         badField("chunk")},
        {"token not a UUID", R"({"action":"fileChunk","token":"../../x","data":"AAAA"})",
         kUnknownToken},
        {"never begun token",
         R"({"action":"fileChunk","token":")" + kZeroToken + R"(","data":"AAAA"})", kUnknownToken},
        {"end without token", R"({"action":"fileEnd"})", badField("token")},
        {"token of another type read", R"({"action":"fileEnd","token":7})", badField("token")},
        {"end with a path for a token", R"({"action":"fileEnd","token":"/etc/passwd"})",
         kUnknownToken},
        {"end of a never begun token", R"({"action":"fileEnd","token":")" + kZeroToken + "\"}",
         kUnknownToken},
        {"reveal without path", R"({"action":"reveal"})", badField("path")},
        {"path of another type read", R"({"action":"reveal","path":["/"]})", badField("path")},
        {"reveal tests the path", R"({"action":"reveal","path":"/no/such/file"})", kOk},
        {"open without section fails", R"({"action":"openApp"})", kOk},
        {"open with empty section fails", R"({"action":"openApp","section":""})", kOk},
        {"send without target", R"({"action":"sendToApp","text":"x"})", badField("target")},
        {"targets not case-sensitive", R"({"action":"sendToApp","target":"Notes"})",
         badField("target")},
        {"target of another type read", R"({"action":"sendToApp","target":1})", badField("target")},
        {"send with only a target fails", R"({"action":"sendToApp","target":"reminders"})", kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The message is printed as well, since the case name alone may not show which input
        // differed.
        EXPECT_EQ(runOne(c.message), c.reply) << c.message;
    }
}

TEST_F(ProtocolTest, FileBeginRepliesWithAToken) {
    EXPECT_TRUE(
        std::regex_match(runOne(R"({"action":"fileBegin","filename":"a.txt"})"), kTokenReply));
    // A filename that is not a string still yields a token.
    EXPECT_TRUE(std::regex_match(runOne(R"({"action":"fileBegin","filename":7})"), kTokenReply));
}

TEST_F(ProtocolTest, GetReturnsWhatSetStored) {
    // Both messages go to one host, so the get sees the value the set stored.
    const auto conversation =
        converse(HostTree::shared().executable(),
                 {R"({"action":"set","key":"duskveil","value":{"enabled":false,"b":[1,2.5,"é"]}})",
                  R"({"action":"get","key":"duskveil"})"});
    ASSERT_EQ(conversation.replies.size(), 2u);
    EXPECT_EQ(conversation.replies[0], kOk);
    EXPECT_EQ(conversation.replies[1], R"({"ok":true,"value":{"enabled":false,"b":[1,2.5,"é"]}})");
    // Stored compactly, as a data object other processes can read.
    const auto stored = suite_->value("settings.duskveil");
    ASSERT_TRUE(stored);
    ASSERT_TRUE(std::holds_alternative<platform::Bytes>(*stored));
    EXPECT_EQ(std::get<platform::Bytes>(*stored).bytes, R"({"enabled":false,"b":[1,2.5,"é"]})");
}

TEST_F(ProtocolTest, GetReportsWhatCannotBeRead) {
    struct Case {
        const char* fault;
        platform::DefaultsValue stored;
        std::string reply;
    };
    const std::string notJson =
        R"({"ok":false,"error":"The stored value of \"vigilons\" is not valid JSON"})";
    // Only bytes count as stored data: a text value reads as no value at all, while bytes that
    // fail to parse, or hold a bare number, give the error naming the key.
    const Case cases[] = {
        {"broken bytes passed on", platform::Bytes{"{not json"}, notJson},
        {"bare number passed on", platform::Bytes{"3"}, notJson},
        {"text value taken for data", std::string(R"({"a":1})"), R"({"ok":true,"value":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(suite_->setValue("settings.vigilons", c.stored));
        EXPECT_EQ(runOne(R"({"action":"get","key":"vigilons"})"), c.reply);
    }
}

TEST_F(ProtocolTest, AFailedSetLeavesTheRecordAlone) {
    // Seeds a record first, so a refused set can be shown to change nothing.
    ASSERT_TRUE(suite_->setValue("settings.cookies", platform::Bytes{R"({"kept":true})"}));
    EXPECT_EQ(runOne(R"({"action":"set","key":"cookies","value":"text"})"), badField("value"));
    EXPECT_EQ(std::get<platform::Bytes>(*suite_->value("settings.cookies")).bytes,
              R"({"kept":true})");
}

TEST_F(ProtocolTest, SetTellsOtherProcesses) {
    // The notification travels over the session bus, so the test is skipped when there is none.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
    std::mutex mutex;
    std::condition_variable changed;
    int heard = 0;
    // The executor runs each callback at once on the notifying thread. The observation is held to
    // the end of the test so that the observer stays registered.
    auto observation = platform::processNotifyCenter().observe(
        kSettingsChangedNotification, [](std::function<void()> task) { task(); },
        [&] {
            std::lock_guard lock(mutex);
            ++heard;
            changed.notify_all();
        });
    EXPECT_EQ(runOne(R"({"action":"set","key":"cookies","value":{}})"), kOk);
    EXPECT_EQ(runOne(R"({"action":"set","key":"cookies","value":"refused"})"), badField("value"));
    std::unique_lock lock(mutex);
    // Waits up to 20 seconds for the first notification; then exactly one must have arrived, so
    // the refused set above must not have notified anyone.
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return heard > 0; });
    EXPECT_EQ(heard, 1);
}

TEST_F(ProtocolTest, AnswersManyMessagesOnOneConnectionInOrder) {
    std::vector<std::string> messages;
    std::vector<std::string> expected;
    // 200 rounds of three make 600 messages on one connection. Each get must see the value set
    // just before it, and the wrongly cased action must fail without upsetting the order.
    for (int i = 0; i < 200; ++i) {
        const std::string value = R"({"n":)" + std::to_string(i) + "}";
        messages.push_back(R"({"action":"set","key":"cookies","value":)" + value + "}");
        expected.push_back(kOk);
        messages.push_back(R"({"action":"get","key":"cookies"})");
        expected.push_back(R"({"ok":true,"value":)" + value + "}");
        messages.push_back(R"({"action":"Nope"})");
        expected.push_back(badField("action"));
    }
    const auto conversation = converse(HostTree::shared().executable(), messages);
    EXPECT_EQ(conversation.replies, expected);
    EXPECT_EQ(conversation.exitStatus, 0);
}

TEST_F(ProtocolTest, AnswersEverythingReceivedBeforeTheEnd) {
    HostProcess host(HostTree::shared().executable());
    std::string burst;
    for (int i = 0; i < 3; ++i) burst += frame(R"({"action":"get","key":"duskveil"})");
    // All three frames go out in one write before the input closes, so the host must still answer
    // what it has already read after it sees the end.
    host.write(burst);
    host.closeInput();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(host.receive(), R"({"ok":true,"value":null})");
    // Nothing may follow the three replies.
    EXPECT_EQ(host.readRest(), "");
    EXPECT_EQ(host.wait(), 0);
}

TEST_F(ProtocolTest, TornInputEndsWithoutAReply) {
    struct Case {
        const char* fault;
        std::string tail;
    };
    const std::string body = R"({"action":"get","key":"duskveil"})";
    const Case cases[] = {
        {"half a length answered", std::string("\x05\x00", 2)},
        {"cut message answered", frame(body).substr(0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        HostProcess host(HostTree::shared().executable());
        // A whole message comes before the torn tail. The message is answered, the tail gets no
        // reply, and the nonzero exit status sets a torn end apart from a clean one.
        host.write(frame(body) + c.tail);
        host.closeInput();
        EXPECT_EQ(host.receive(), R"({"ok":true,"value":null})");
        EXPECT_EQ(host.readRest(), "");
        EXPECT_NE(host.wait(), 0);
    }
}

TEST_F(ProtocolTest, EndsWithTheBrokenChannelStatusWhenTheBrowserStopsReading) {
    // The browser closed its end: the reply cannot be written, which must end the host with
    // its documented status rather than kill it with a signal.
    HostProcess host(HostTree::shared().executable());
    // Closing the test's end of the host's output makes the host's reply write fail; the test then
    // expects the named exit status, not death by a signal.
    host.closeOutput();
    host.send(R"({"action":"get","key":"duskveil"})");
    host.closeInput();
    EXPECT_EQ(host.wait(), nativehost::kExitBrokenChannel);
}

TEST_F(ProtocolTest, SkipsAnOversizedMessageWithoutHoldingIt) {
    // One byte more than 64 MiB; the "Message too large" reply below shows that this is over the
    // host's limit.
    constexpr std::uint32_t kLength = 64u * 1024 * 1024 + 1;
    HostProcess host(HostTree::shared().executable());
    // The body is written from a second thread because a pipe holds little: the host must read
    // while the test writes, and receive runs on this thread in the meantime.
    std::thread writer([&] {
        host.write(std::string(reinterpret_cast<const char*>(&kLength), 4));
        const std::string block(1 << 20, '{');
        std::size_t left = kLength;
        // That is 64 full blocks of 1 MiB, then a final write of one byte.
        while (left > 0) {
            const std::size_t n = std::min(left, block.size());
            // A failed write ends the thread early, so the join below cannot hang.
            if (!host.write(std::string_view(block).substr(0, n))) return;
            left -= n;
        }
        host.send(R"({"action":"get","key":"duskveil"})");
    });
    EXPECT_EQ(host.receive(), R"({"ok":false,"error":"Message too large"})");
    EXPECT_EQ(host.receive(), R"({"ok":true,"value":null})");
    writer.join();
    // A peak below 32 MiB shows that the host dropped the body as it read it rather than holding
    // it.
    EXPECT_LT(host.peakMemoryKiB(), 32 * 1024);
    host.closeInput();
    EXPECT_EQ(host.wait(), 0);
}

TEST_F(ProtocolTest, ReplacesAReplyBrowsersWouldRefuse) {
    // Both browsers take a reply of up to 1 MiB, that size included.
    constexpr std::size_t kCap = 1024 * 1024;
    const std::string wrapping = R"({"ok":true,"value":[""]})";
    struct Case {
        const char* fault;
        std::size_t replyBytes;
        bool accepted;
    };
    const Case cases[] = {
        {"reply of exactly the cap refused", kCap, true},
        {"reply just under the cap refused", kCap - 16, true},
        {"reply one byte over the cap sent", kCap + 1, false},
        {"reply far over the cap sent", kCap + 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // fill makes the reply exactly replyBytes long; wrapping is 24 bytes, so the cap case
        // stores a string of 1048552 'x'.
        const std::string fill(c.replyBytes - wrapping.size(), 'x');
        ASSERT_TRUE(suite_->setValue("settings.snippets", platform::Bytes{"[\"" + fill + "\"]"}));
        const std::string expected = R"({"ok":true,"value":[")" + fill + R"("]})";
        ASSERT_EQ(expected.size(), c.replyBytes);
        EXPECT_EQ(runOne(R"({"action":"get","key":"snippets"})"),
                  c.accepted ? expected : R"({"ok":false,"error":"Reply too large"})");
    }
}

TEST_F(ProtocolTest, RefusesToStoreAValueItCouldNotSendBack) {
    // A value is stored only when its "get" reply fits the cap; else the extension could never
    // read its own setting again.
    constexpr std::size_t kCap = 1024 * 1024;
    const std::string wrapping = R"({"ok":true,"value":[""]})";
    const std::string tooLarge =
        R"({"ok":false,"error":"Value too large: reading it back would exceed the 1 MiB reply limit"})";
    struct Case {
        const char* fault;
        // The string in the message's value, as the message writes it.
        std::string written;
        // The same string as the reply writes it.
        std::string readBack;
        bool stored;
    };
    const std::string fill(kCap - wrapping.size(), 'x');
    std::string escapedFill;
    for (std::size_t i = 0; i < fill.size(); ++i) escapedFill += "\\u0078";
    const Case cases[] = {
        {"reply of exactly the cap refused", fill, fill, true},
        {"reply one byte over the cap stored", fill + "x", fill + "x", false},
        {"size taken from the message's text, not the reply's", escapedFill, fill, true},
        {"reply far over the cap stored", fill + fill, fill + fill, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Reseeds a small value, so a refused set leaves "kept" to read back.
        ASSERT_TRUE(suite_->setValue("settings.snippets", platform::Bytes{R"(["kept"])"}));
        const auto conversation =
            converse(HostTree::shared().executable(),
                     {R"({"action":"set","key":"snippets","value":[")" + c.written + R"("]})",
                      R"({"action":"get","key":"snippets"})"});
        ASSERT_EQ(conversation.replies.size(), 2u);
        EXPECT_EQ(conversation.replies[0], c.stored ? kOk : tooLarge);
        // Compared whole, reported short: the texts are a megabyte long.
        const std::string value = c.stored ? "[\"" + c.readBack + "\"]" : R"(["kept"])";
        // Compared whole with == rather than EXPECT_EQ, so a failure prints only the first 80
        // characters instead of a megabyte.
        EXPECT_TRUE(conversation.replies[1] == R"({"ok":true,"value":)" + value + "}")
            << "the value cannot be read back: " << conversation.replies[1].substr(0, 80);
        EXPECT_TRUE(std::get<platform::Bytes>(*suite_->value("settings.snippets")).bytes == value)
            << (c.stored ? "not stored" : "stored although refused");
    }
}

TEST_F(ProtocolTest, EveryExtensionNameIsTheSameHost) {
    // Each name is started from the libexec folder and must give the same two replies, including
    // the key error for a get without a key.
    for (const char* name : {"reelsweep", "relaypost", "hueprobe", "veilpick", "converter"}) {
        SCOPED_TRACE(name);
        const auto conversation =
            converse(std::string(VELMORA_TEST_LIBEXEC_DIR) + "/" + name,
                     {R"({"action":"get","key":"duskveil"})", R"({"action":"get"})"});
        EXPECT_EQ(conversation.replies,
                  (std::vector<std::string>{R"({"ok":true,"value":null})", badField("key")}));
    }
}

// Searches the process's memory map for the name as a substring, so "libsystemd" matches whatever
// versioned file is mapped.
bool mapsLibrary(pid_t pid, const std::string& library) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const std::string content((std::istreambuf_iterator<char>(maps)), {});
    return content.find(library) != std::string::npos;
}

TEST_F(ProtocolTest, LoadsTheBusLibraryOnlyForMessagesThatUseTheBus) {
    HostProcess host(HostTree::shared().executable());
    host.send(R"({"action":"get","key":"duskveil"})");
    ASSERT_TRUE(host.receive());
    // A get must not load the bus library, while a set, which notifies other processes, must load
    // it.
    EXPECT_FALSE(mapsLibrary(host.pid(), "libsystemd"));
    host.send(R"({"action":"set","key":"cookies","value":{}})");
    ASSERT_TRUE(host.receive());
    EXPECT_TRUE(mapsLibrary(host.pid(), "libsystemd"));
    host.closeInput();
    EXPECT_EQ(host.wait(), 0);
}

}  // namespace
}  // namespace velmora::testing
