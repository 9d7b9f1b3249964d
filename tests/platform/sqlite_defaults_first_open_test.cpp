// Several processes opening a database that does not exist yet, all at the same moment: the
// first start of the app together with its helpers. A refused open sends a process to another
// suite or to memory, and its settings silently part ways with everyone else's.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/sqlite_defaults_store.h"
#include "temporary_home.h"

namespace velmora::platform {
namespace {

using namespace std::chrono_literals;

int exitCode(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How a racing process ended.
enum Outcome : int { kOpenedAndWrote = 0, kOpenFailed = 1, kWriteFailed = 2, kNoStart = 3 };

std::string processKey(int index) { return "process " + std::to_string(index); }

// Runs in a forked child: waits for the start signal, opens, writes one value under its own key.
[[noreturn]] void openAndWrite(int startSignal, const std::string& database, int index) {
    char go = 0;
    // Released all at once when the parent closes the pipe's other end.
    if (read(startSignal, &go, 1) != 0) _exit(kNoStart);
    const auto store = openDefaultsDatabase(database);
    if (!store) _exit(kOpenFailed);
    _exit(store->setValue(processKey(index), std::int64_t{index}) ? kOpenedAndWrote : kWriteFailed);
}

// Forks `processes` children held at a pipe and lets them go together, so that their first
// opens overlap as closely as processes allow. The children's outcomes.
std::vector<int> raceFirstOpens(const std::string& database, int processes) {
    int startPipe[2];
    if (pipe(startPipe) != 0) return {};
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(startPipe[1]);
            openAndWrite(startPipe[0], database, i);
        }
        if (pid > 0) children.push_back(pid);
    }
    close(startPipe[0]);
    close(startPipe[1]);
    std::vector<int> outcomes;
    for (const pid_t child : children) outcomes.push_back(exitCode(child));
    return outcomes;
}

TEST(SqliteDefaultsFirstOpen, ProcessesOpeningANewDatabaseTogetherAllShareOneStore) {
    constexpr int kProcesses = 6;
    constexpr int kTrials = 30;
    const std::string folder = testing::makeTemporaryFolder("first-open-race");
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::string database = folder + "/" + std::to_string(trial) + ".sqlite3";
        const std::vector<int> outcomes = raceFirstOpens(database, kProcesses);
        ASSERT_EQ(outcomes.size(), std::size_t{kProcesses}) << "fork failed";
        for (const int outcome : outcomes) {
            ASSERT_NE(outcome, kOpenFailed) << "refused a database that others were creating";
            ASSERT_EQ(outcome, kOpenedAndWrote);
        }
        // One table took every write: no process laid out a schema of its own.
        const auto store = openDefaultsDatabase(database);
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < kProcesses; ++i) {
            EXPECT_EQ(store->value(processKey(i)), std::optional<DefaultsValue>(std::int64_t{i}));
        }
    }
}

// Free races land between two given statements of an open only now and then. This places a
// rival process's whole first open before each statement of this process's open in turn.
class RivalBeforeStatement {
  public:
    RivalBeforeStatement(std::string database, int statement)
        : database_(std::move(database)), statement_(statement) {
        active_ = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watchConnection));
    }
    ~RivalBeforeStatement() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watchConnection));
        active_ = nullptr;
    }
    RivalBeforeStatement(const RivalBeforeStatement&) = delete;
    RivalBeforeStatement& operator=(const RivalBeforeStatement&) = delete;

    // Ends the watch; statements after this run undisturbed.
    void disarm() { statement_ = 0; }
    // False when the open ran fewer statements than the one chosen.
    bool reachedStatement() const { return reached_; }
    // The rival's exit code (0: it opened the database and counted "rival" up by one).
    int rivalExitCode() {
        if (!rivalExited_ && rival_ > 0) rivalExitCode_ = exitCode(rival_);
        rivalExited_ = true;
        return rivalExitCode_;
    }

  private:
    // SQLite's hook for new connections carries no context of its own.
    static inline RivalBeforeStatement* active_ = nullptr;

    static int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &onStatement, active_);
        return SQLITE_OK;
    }

    static int onStatement(unsigned, void* context, void*, void*) {
        auto& self = *static_cast<RivalBeforeStatement*>(context);
        if (++self.seen_ == self.statement_) self.runRival();
        return 0;
    }

    void runRival() {
        reached_ = true;
        rival_ = testing::startChild({VELMORA_TEST_INCREMENTER, database_, "rival", "1"});
        if (rival_ <= 0) return;
        // A rival that needs a lock this open holds finishes only after it: wait briefly.
        testing::eventually(
            [&] {
                int status = 0;
                if (waitpid(rival_, &status, WNOHANG) != rival_) return false;
                rivalExited_ = true;
                rivalExitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            },
            200ms);
    }

    std::string database_;
    int statement_;
    int seen_ = 0;
    bool reached_ = false;
    pid_t rival_ = -1;
    bool rivalExited_ = false;
    int rivalExitCode_ = -1;
};

TEST(SqliteDefaultsFirstOpen, RivalCreatingTheDatabaseBeforeAnyStatementOfAnOpenIsNoStranger) {
    const std::string folder = testing::makeTemporaryFolder("first-open-rival");
    constexpr int kMostStatements = 64;  // far more than an open runs
    int statement = 1;
    for (; statement <= kMostStatements; ++statement) {
        SCOPED_TRACE("rival before statement " + std::to_string(statement));
        const std::string database = folder + "/" + std::to_string(statement) + ".sqlite3";
        RivalBeforeStatement rival(database, statement);
        const auto store = openDefaultsDatabase(database);
        rival.disarm();
        if (!rival.reachedStatement()) break;
        EXPECT_NE(store, nullptr) << "refused a database that another process was creating";
        ASSERT_EQ(rival.rivalExitCode(), 0);
        if (store) {
            // Both processes use one table.
            EXPECT_EQ(store->value("rival"), std::optional<DefaultsValue>(std::int64_t{1}));
        }
    }
    EXPECT_GT(statement, 1) << "an open ran no statement";
    EXPECT_LE(statement, kMostStatements);
}

}  // namespace
}  // namespace velmora::platform
