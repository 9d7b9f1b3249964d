// A request for the app while the app already runs: the host reaches it over the session bus
// and starts no second app process; it starts one only when nobody owns the app's name or the
// owner does not answer.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host_process.h"
#include "host_tree.h"
#include "stand_in_app.h"

namespace velmora::testing {
namespace {

constexpr char kOk[] = R"({"ok":true})";

TEST(RunningAppTest, ReachesTheRunningAppOverTheBusAndStartsItOnlyWhenNoneAnswers) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
    ::signal(SIGPIPE, SIG_IGN);
    enum Owner { nobody, answering, failing };
    struct Case {
        const char* fault;
        Owner owner;
        std::string message;
        std::vector<std::string> calls;
        std::vector<StartedProgram> started;
    };
    const std::string notes = R"({"action":"sendToApp","target":"notes","text":"n"})";
    const std::string calendar = R"({"action":"sendToApp","target":"calendar","text":"c"})";
    const std::string reminders = R"({"action":"sendToApp","target":"reminders","text":"r"})";
    const std::string open = R"({"action":"openApp","section":"vigilon"})";
    const std::string url = "velmora://open/vigilon";
    // A vector, not an array: GCC 12 at -O3 warns falsely about an array of these.
    const std::vector<Case> cases = {
        {"a background request started a second app", answering, reminders, {}, {}},
        {"notes started a second app instead of activating", answering, notes, {"Activate"}, {}},
        {"calendar started a second app instead of activating",
         answering,
         calendar,
         {"Activate"},
         {}},
        {"an address started a second app", answering, open, {"Open " + url}, {}},
        {"a bare open sent no address",
         answering,
         R"({"action":"openApp"})",
         {"Open velmora://open"},
         {}},
        {"an app failing Activate taken for activated",
         failing,
         notes,
         {"Activate"},
         {{"velmora", {}}}},
        {"an app failing Open taken for opened",
         failing,
         open,
         {"Open " + url},
         {{"velmora", {url}}}},
        {"no app running: none started", nobody, notes, {}, {{"velmora", {}}}},
        {"no app running: none started in the background",
         nobody,
         reminders,
         {},
         {{"velmora", {"--background"}}}},
        {"no app running: the address not handed to a new one",
         nobody,
         open,
         {},
         {{"velmora", {url}}}},
    };
    auto& tree = HostTree::shared();
    tree.reapStartedPrograms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::optional<StandInApp> app;
        if (c.owner != nobody) {
            app.emplace(c.owner == answering);
            ASSERT_TRUE(app->serving());
        }
        const auto conversation = converse(tree.executable(), {c.message}, tree.options());
        EXPECT_EQ(conversation.exitStatus, 0);
        EXPECT_EQ(conversation.replies, std::vector<std::string>{kOk});
        EXPECT_EQ(tree.reapStartedPrograms(), c.started);
        if (!app) continue;
        EXPECT_EQ(app->calls(), c.calls);
        // The running app drains its queue on the notice every request posts.
        const bool queued = c.message.find("sendToApp") != std::string::npos;
        EXPECT_EQ(app->waitForNotices(queued ? 1 : 0), queued ? 1 : 0);
    }
}

}  // namespace
}  // namespace velmora::testing
