// The SQLite store's files: where they live, their modes, what is refused, and several processes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "platform/sqlite_defaults_store.h"
#include "platform/xdg_paths.h"
#include "temporary_home.h"

namespace velmora::platform {
namespace {

namespace fs = std::filesystem;
using Decision = DefaultsStore::Change;

// The layout the tests expect: one folder per suite directly under the config home, with
// defaults.sqlite3 inside it. Suite "a.b" maps to <config>/a.b/defaults.sqlite3.
std::string suiteFolder(const std::string& suite) { return configHome() + "/" + suite; }

std::string suiteDatabase(const std::string& suite) {
    return suiteFolder(suite) + "/defaults.sqlite3";
}

unsigned modeOf(const std::string& path) {
    struct stat info {};
    // 01000 lies outside the 0777 range, so a missing file never equals an expected mode such as
    // 0600 and fails that check.
    if (stat(path.c_str(), &info) != 0) return 01000;  // not a mode: the file is missing
    return info.st_mode & 0777;
}

// A file that is missing or unreadable reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// trunc replaces the whole file, so the file holds only what was written.
void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// Runs SQL on the database through a connection of its own, as another program would.
void runSql(const std::string& path, const std::string& sql) {
    // An ASSERT in a void helper returns only from the helper, and the calling test goes on. The
    // connection is closed before the assertion, so a failure does not leave it open.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << message;
}

// umask is process-wide. Restoring the previous mask in the destructor also covers an ASSERT that
// leaves the loop body early.
class UmaskScope {
  public:
    explicit UmaskScope(mode_t mask) : previous_(umask(mask)) {}
    ~UmaskScope() { umask(previous_); }

  private:
    mode_t previous_;
};

// The inner block destroys the store before the file is checked, so the value is read back from
// disk through a new store.
TEST(SqliteDefaultsSuite, ValuesLiveInTheSuitesDatabaseAndOutliveTheStore) {
    {
        auto store = openDefaultsSuite("persisting.suite");
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->setValue("key", Bytes{"kept"}));
    }
    EXPECT_TRUE(fs::is_regular_file(suiteDatabase("persisting.suite")));
    auto reopened = openDefaultsSuite("persisting.suite");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->value("key"), std::optional<DefaultsValue>(Bytes{"kept"}));
}

// A write through one store must be visible at once through another, so neither may serve values
// from a copy it keeps itself.
TEST(SqliteDefaultsSuite, TwoStoresOnOneFileSeeEachOthersWrites) {
    auto first = openDefaultsSuite("two.stores");
    auto second = openDefaultsSuite("two.stores");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->setValue("key", std::string("from first")));
    EXPECT_EQ(second->value("key"), std::optional<DefaultsValue>(std::string("from first")));
    ASSERT_TRUE(second->removeValue("key"));
    EXPECT_EQ(first->value("key"), std::nullopt);
}

TEST(SqliteDefaultsSuite, FolderAndFilesArePrivateWhateverTheUmask) {
    struct Case {
        const char* fault;
        mode_t umask;
        const char* suite;
    } cases[] = {
        {"an open umask leaves the database readable by others", 0000, "umask.open"},
        {"the usual umask leaves the database readable by others", 0022, "umask.usual"},
        {"a closed umask leaves files the owner cannot use", 0777, "umask.closed"},
    };
    // The expected modes are the same under all three masks: 0700 for the folder and 0600 for each
    // file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The store is declared outside the umask block so its connection, and with it the -wal
        // and -shm files, is still open when the modes are checked.
        std::unique_ptr<DefaultsStore> store;
        {
            UmaskScope scope(c.umask);
            store = openDefaultsSuite(c.suite);
            ASSERT_NE(store, nullptr);
            // The -wal and -shm files appear with the first write.
            ASSERT_TRUE(store->setValue("key", std::int64_t{1}));
        }
        const std::string database = suiteDatabase(c.suite);
        EXPECT_EQ(modeOf(suiteFolder(c.suite)), 0700u);
        EXPECT_EQ(modeOf(database), 0600u);
        EXPECT_EQ(modeOf(database + "-wal"), 0600u);
        EXPECT_EQ(modeOf(database + "-shm"), 0600u);
    }
}

// Each case must return nullptr and leave the config home exactly as it was.
TEST(SqliteDefaultsSuite, UnusableSuiteNamesGiveNoStoreAndCreateNothing) {
    struct Case {
        const char* fault;
        std::string suite;
    } cases[] = {
        {"empty name writes into the config folder itself", ""},
        {"dot writes into the config folder itself", "."},
        {"dot-dot escapes the config folder", ".."},
        {"slash reaches another folder", "a/b"},
        {"leading slash names an absolute folder", "/absolute"},
        {"NUL cuts the name short", std::string("cut\0short", 9)},
        {"a name longer than a folder name can be", std::string(256, 'x')},
    };
    // Entries are counted before the cases run. The same count afterwards shows no case created
    // anything at the top level.
    const auto before = std::distance(fs::directory_iterator(configHome()), {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(openDefaultsSuite(c.suite), nullptr);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(configHome()), {}), before);
    // "a" and "cut" are the folders that splitting the name at the slash or at the NUL would
    // create.
    EXPECT_FALSE(fs::exists(configHome() + "/a"));
    EXPECT_FALSE(fs::exists(configHome() + "/cut"));
}

// 255 characters, one fewer than the 256 that must be refused.
TEST(SqliteDefaultsSuite, LongestFolderNameIsUsable) {
    EXPECT_NE(openDefaultsSuite(std::string(255, 'n')), nullptr);
}

TEST(SqliteDefaultsSuite, MissingConfigFolderIsCreatedPrivate) {
    const std::string config = testing::temporaryHome() + "/fresh/config";
    const std::string saved = configHome();
    // The variable changes only around the open and is restored before any assertion. Both "fresh"
    // and "config" are missing beforehand.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    auto store = openDefaultsSuite("fresh.suite");
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->setValue("key", true));
    EXPECT_EQ(modeOf(config), 0700u);
    // Both folders the open created must be private. The "fresh" folder in between is not checked.
    EXPECT_EQ(modeOf(config + "/fresh.suite"), 0700u);
}

// Each case puts something unusable at the database path. Both ways of opening must refuse it,
// leave its bytes as they were and create no -wal file.
TEST(SqliteDefaultsSuite, UnusableDatabasesGiveNoStoreAndStayUntouched) {
    struct Case {
        const char* fault;
        const char* suite;
        std::function<void(const std::string& database)> prepare;
    } cases[] = {
        {"garbage is taken for an empty database", "garbage.suite",
         [](const std::string& database) {
             writeFile(database, std::string(8192, '\x5a') + "not a database");
         }},
        {"a truncated header crashes the open", "truncated.suite",
         [](const std::string& database) { writeFile(database, "SQLite format 3"); }},
        {"another program's table of the same name is written into", "foreign.suite",
         [](const std::string& database) {
             // The table has the same name but other columns, and holds a row that belongs to the
             // other program.
             runSql(database,
                    "CREATE TABLE entries (id INTEGER PRIMARY KEY, note TEXT);"
                    "INSERT INTO entries (note) VALUES ('theirs');");
         }},
        {"a folder where the database belongs is used anyway", "folder.suite",
         [](const std::string& database) { fs::create_directory(database); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        fs::create_directories(suiteFolder(c.suite));
        const std::string database = suiteDatabase(c.suite);
        c.prepare(database);
        // A folder is not a regular file, so its "before" stays empty and the content check below
        // is skipped.
        const std::string before = fs::is_regular_file(database) ? readFile(database) : "";
        EXPECT_EQ(openDefaultsSuite(c.suite), nullptr);
        EXPECT_EQ(openDefaultsDatabase(database), nullptr);
        if (fs::is_regular_file(database)) {
            EXPECT_TRUE(readFile(database) == before) << "the file was changed";
        }
        EXPECT_FALSE(fs::exists(database + "-wal"));
    }
}

TEST(SqliteDefaultsSuite, SuiteFolderThatIsAFileGivesNoStore) {
    writeFile(suiteFolder("file.suite"), "in the way");
    EXPECT_EQ(openDefaultsSuite("file.suite"), nullptr);
    EXPECT_EQ(readFile(suiteFolder("file.suite")), "in the way");
}

TEST(SqliteDefaultsSuite, RowOfUnknownShapeReadsAsNoneAndOnlyADecisionToWriteReplacesIt) {
    auto store = openDefaultsSuite("odd.rows");
    ASSERT_NE(store, nullptr);
    // The rows go in through a separate connection, so the store sees them only as rows already in
    // the table. Each label names the mismatch between the type code and the value.
    runSql(suiteDatabase("odd.rows"),
           "INSERT INTO entries (key, type, value) VALUES "
           "('unknown type', 99, 'x'), ('text as bool', 2, 'yes'), ('blob as string', 1, x'00')");
    // Counts rows with the key that still carry one of the inserted type codes. A count of 1 means
    // the odd row is still there as inserted.
    const auto rowsLike = [&](const std::string& key) {
        sqlite3* db = nullptr;
        sqlite3_open(suiteDatabase("odd.rows").c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM entries WHERE key = ?1 AND type IN (99, 2, 1)",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        const int count =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    };
    for (const char* key : {"unknown type", "text as bool", "blob as string"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store->value(key), std::nullopt);
        bool called = false;
        // seen starts as a non-empty value, so finding nullopt afterwards proves the callback was
        // handed an empty current value.
        std::optional<DefaultsValue> seen = Bytes{"not called"};
        EXPECT_TRUE(store->update(key, [&](const std::optional<DefaultsValue>& current) {
            called = true;
            seen = current;
            return Decision(DefaultsStore::Keep{});
        }));
        EXPECT_TRUE(called) << "the row blocks the key for good";
        EXPECT_EQ(seen, std::nullopt);
        EXPECT_EQ(rowsLike(key), 1) << "keeping changed the row";
        // A decision to write must replace the odd row, and the key then reads back as the new
        // value.
        EXPECT_TRUE(store->update(key, [&](const std::optional<DefaultsValue>&) {
            return Decision(std::optional<DefaultsValue>(Bytes{"[]"}));
        })) << "the row blocks the key for good";
        EXPECT_EQ(store->value(key), DefaultsValue(Bytes{"[]"}));
    }
}

TEST(SqliteDefaultsSuite, DatabaseDamagedWhileOpenFailsQuietly) {
    auto store = openDefaultsSuite("damaged.later");
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setValue("key", Bytes{"before"}));
    const std::string database = suiteDatabase("damaged.later");
    // The empty suffix stands for the database itself. The side files are overwritten only if they
    // exist.
    for (const char* file : {"", "-wal", "-shm"}) {
        if (fs::exists(database + file)) {
            writeFile(database + file, std::string(65536, '\x7f'));
        }
    }
    // Whatever each call answers, it answers: no throw, no abort.
    for (int i = 0; i < 3; ++i) {
        (void)store->value("key");
        (void)store->setValue("key", Bytes{"after"});
        (void)store->removeValue("other");
        (void)store->update("key", [](const std::optional<DefaultsValue>&) {
            return Decision(DefaultsStore::Keep{});
        });
    }
    store.reset();
    // Once the damaged file is all that is left, opening the suite again must refuse it.
    EXPECT_EQ(openDefaultsSuite("damaged.later"), nullptr);
}

TEST(SqliteDefaultsSuite, WritesFailRatherThanWaitForeverOnALockedDatabase) {
    auto store = openDefaultsSuite("locked.suite");
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setValue("key", std::int64_t{1}));

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(suiteDatabase("locked.suite").c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and holds it until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Both wait out the busy timeout, side by side to keep the test short.
    std::atomic<bool> updated{true}, written{true};
    bool changeCalled = false;
    std::thread updater([&] {
        updated = store->update("key", [&](const std::optional<DefaultsValue>&) {
            changeCalled = true;
            return Decision(std::optional<DefaultsValue>(std::int64_t{2}));
        });
    });
    // A second store must still open while another connection holds the write transaction.
    auto second = openDefaultsDatabase(suiteDatabase("locked.suite"));
    ASSERT_NE(second, nullptr);
    std::thread writer([&] { written = second->setValue("key", std::int64_t{3}); });
    updater.join();
    writer.join();
    EXPECT_FALSE(updated.load());
    EXPECT_FALSE(written.load());
    // The change was never called, so update did not run it without holding the lock.
    EXPECT_FALSE(changeCalled);
    EXPECT_EQ(store->value("key"), std::optional<DefaultsValue>(std::int64_t{1}))
        << "readers are not blocked by a writer";

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // After the holder rolls back and closes, writes succeed again, and the other store sees the
    // new value.
    EXPECT_TRUE(store->update("key", [](const std::optional<DefaultsValue>&) {
        return Decision(std::optional<DefaultsValue>(std::int64_t{4}));
    }));
    EXPECT_EQ(second->value("key"), std::optional<DefaultsValue>(std::int64_t{4}));
}

// 3 child processes and this one each add 1 to "count" 150 times, so the expected total is (3 + 1)
// × 150 = 600.
TEST(SqliteDefaultsSuite, ProcessesIncrementingOneKeyLoseNothing) {
    constexpr int kProcesses = 3;
    constexpr int kIncrements = 150;
    const std::string database = suiteDatabase("many.processes");
    // The database is created before the children start, so they all open a file that already
    // exists.
    ASSERT_NE(openDefaultsSuite("many.processes"), nullptr);

    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        children.push_back(testing::startChild(
            {VELMORA_TEST_INCREMENTER, database, "count", std::to_string(kIncrements)}));
        ASSERT_GT(children.back(), 0);
    }
    // This process takes part too, through its own store object.
    auto store = openDefaultsDatabase(database);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < kIncrements; ++i) {
        ASSERT_TRUE(store->update("count", [](const std::optional<DefaultsValue>& current) {
            // A missing value, or one that is not an integer, counts as 0, so the first increment
            // stores 1.
            const auto* number = current ? std::get_if<std::int64_t>(&*current) : nullptr;
            return Decision(std::optional<DefaultsValue>((number ? *number : 0) + 1));
        }));
    }
    for (const pid_t child : children) EXPECT_EQ(testing::waitForChild(child), 0);
    EXPECT_EQ(store->value("count"),
              std::optional<DefaultsValue>(std::int64_t{(kProcesses + 1) * kIncrements}));
}

}  // namespace
}  // namespace velmora::platform
