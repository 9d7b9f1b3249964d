#include "platform/sqlite_defaults_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/system_log.h"
#include "platform/xdg_paths.h"

namespace velmora::platform {
namespace {

constexpr const char* kLogCategory = "defaults";
constexpr const char* kDatabaseFileName = "defaults.sqlite3";
constexpr std::size_t kLongestFolderName = 255;
constexpr unsigned kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr auto kBusyTimeout = std::chrono::seconds(5);
constexpr auto kRetryPause = std::chrono::milliseconds(2);

// The type column keeps a string apart from data with the same bytes. Stored on disk: never
// renumber.
enum StoredType : int { kData = 0, kString = 1, kBool = 2, kInteger = 3, kDouble = 4 };

bool isUsableFolderName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= kLongestFolderName &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// SQLite creates the database with 0644 less the umask and gives its -wal and -shm files the
// database's own mode, so creating the empty file ourselves with 0600 sets the mode of all three.
bool createPrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) return errno == EEXIST;
    const bool privateMode = ::fchmod(fd, kFileMode) == 0;
    ::close(fd);
    return privateMode;
}

bool isBusy(int result) {
    const int primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

class Deadline {
  public:
    Deadline() : end_(std::chrono::steady_clock::now() + kBusyTimeout) {}

    // Pauses briefly and tells whether there is time left for another try.
    bool pauseBeforeRetry() const {
        if (std::chrono::steady_clock::now() >= end_) return false;
        std::this_thread::sleep_for(kRetryPause);
        return true;
    }

  private:
    std::chrono::steady_clock::time_point end_;
};

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a cached statement when one use of it ends, so that it keeps no read snapshot open.
class StatementUse {
  public:
    explicit StatementUse(const Statement& statement) : statement_(statement.get()) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    sqlite3_stmt* get() const { return statement_; }

    // Steps once, trying again while another connection holds a lock and time is left.
    int step(const Deadline& deadline) const {
        for (;;) {
            const int result = sqlite3_step(statement_);
            if (!isBusy(result) || !deadline.pauseBeforeRetry()) return result;
            sqlite3_reset(statement_);
        }
    }

  private:
    sqlite3_stmt* statement_;
};

// Runs a statement that returns no rows wanted by the caller; true when it completed.
bool runToCompletion(const Statement& statement, const Deadline& deadline) {
    StatementUse use(statement);
    int result = use.step(deadline);
    while (result == SQLITE_ROW) result = sqlite3_step(use.get());
    return result == SQLITE_DONE;
}

bool bindKey(sqlite3_stmt* statement, std::string_view key) {
    // A null pointer would bind SQL NULL, and the empty key is a key like any other.
    const char* bytes = key.empty() ? "" : key.data();
    return sqlite3_bind_text64(statement, 1, bytes, key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
           SQLITE_OK;
}

bool bindValue(sqlite3_stmt* statement, const DefaultsValue& value) {
    struct Binder {
        sqlite3_stmt* statement;
        bool type(StoredType stored) const {
            return sqlite3_bind_int(statement, 2, stored) == SQLITE_OK;
        }
        bool operator()(const Bytes& data) const {
            return type(kData) &&
                   sqlite3_bind_blob64(statement, 3, data.bytes.data(), data.bytes.size(),
                                       SQLITE_TRANSIENT) == SQLITE_OK;
        }
        bool operator()(const std::string& text) const {
            return type(kString) && sqlite3_bind_text64(statement, 3, text.data(), text.size(),
                                                        SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
        }
        bool operator()(bool flag) const {
            return type(kBool) && sqlite3_bind_int(statement, 3, flag ? 1 : 0) == SQLITE_OK;
        }
        bool operator()(std::int64_t number) const {
            return type(kInteger) && sqlite3_bind_int64(statement, 3, number) == SQLITE_OK;
        }
        // SQLite stores NaN as NULL; reading turns that back into NaN.
        bool operator()(double number) const {
            return type(kDouble) && sqlite3_bind_double(statement, 3, number) == SQLITE_OK;
        }
    };
    return std::visit(Binder{statement}, value);
}

std::string columnBytes(sqlite3_stmt* statement, int column, const void* start) {
    const int size = sqlite3_column_bytes(statement, column);
    if (!start || size <= 0) return {};
    return std::string(static_cast<const char*>(start), static_cast<std::size_t>(size));
}

// A row whose type and value do not agree was not written by this store: none.
std::optional<DefaultsValue> decodeRow(sqlite3_stmt* statement) {
    if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) return std::nullopt;
    const int storage = sqlite3_column_type(statement, 1);
    switch (sqlite3_column_int(statement, 0)) {
        case kData:
            if (storage != SQLITE_BLOB) return std::nullopt;
            return Bytes{columnBytes(statement, 1, sqlite3_column_blob(statement, 1))};
        case kString:
            if (storage != SQLITE_TEXT) return std::nullopt;
            return columnBytes(statement, 1, sqlite3_column_text(statement, 1));
        case kBool: {
            if (storage != SQLITE_INTEGER) return std::nullopt;
            const auto flag = sqlite3_column_int64(statement, 1);
            if (flag != 0 && flag != 1) return std::nullopt;
            return flag == 1;
        }
        case kInteger:
            if (storage != SQLITE_INTEGER) return std::nullopt;
            return static_cast<std::int64_t>(sqlite3_column_int64(statement, 1));
        case kDouble:
            if (storage == SQLITE_NULL) return std::numeric_limits<double>::quiet_NaN();
            if (storage != SQLITE_FLOAT) return std::nullopt;
            return sqlite3_column_double(statement, 1);
        default:
            return std::nullopt;
    }
}

class SqliteDefaultsStore final : public DefaultsStore {
  public:
    explicit SqliteDefaultsStore(Database db) : db_(std::move(db)) {}

    // Prepares every statement once; false when the database does not have our table.
    bool prepare() {
        return prepareOne("SELECT type, value FROM entries WHERE key = ?1", select_) &&
               prepareOne(
                   "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET type = excluded.type, "
                   "value = excluded.value",
                   upsert_) &&
               prepareOne("DELETE FROM entries WHERE key = ?1", remove_) &&
               prepareOne("BEGIN IMMEDIATE", begin_) && prepareOne("COMMIT", commit_) &&
               prepareOne("ROLLBACK", rollback_);
    }

    std::optional<DefaultsValue> value(std::string_view key) override {
        std::lock_guard lock(mutex_);
        const Read read = readLocked(key, Deadline());
        return read.broken ? std::nullopt : read.value;
    }

    bool setValue(std::string_view key, const DefaultsValue& value) override {
        std::lock_guard lock(mutex_);
        return writeLocked(key, value, Deadline());
    }

    bool removeValue(std::string_view key) override {
        std::lock_guard lock(mutex_);
        return removeLocked(key, Deadline());
    }

    bool update(std::string_view key,
                const std::function<Change(const std::optional<DefaultsValue>&)>& change) override {
        std::lock_guard lock(mutex_);
        const Deadline deadline;
        if (!runToCompletion(begin_, deadline)) return false;
        // Rolls back on every way out that did not commit, an exception from `change` included.
        struct RollbackUnlessCommitted {
            SqliteDefaultsStore& store;
            ~RollbackUnlessCommitted() {
                if (!sqlite3_get_autocommit(store.db_.get())) {
                    runToCompletion(store.rollback_, Deadline());
                }
            }
        } rollbackGuard{*this};

        const Read current = readLocked(key, deadline);
        if (current.broken) return false;
        const Change decision = change(current.value);
        if (const auto* replacement = std::get_if<std::optional<DefaultsValue>>(&decision)) {
            const bool written = *replacement ? writeLocked(key, **replacement, deadline)
                                              : removeLocked(key, deadline);
            if (!written) return false;
        }
        return runToCompletion(commit_, deadline);
    }

  private:
    struct Read {
        std::optional<DefaultsValue> value;
        bool broken = false;  // the database or the row could not be read
    };

    bool prepareOne(const char* sql, Statement& statement) {
        sqlite3_stmt* prepared = nullptr;
        const int result =
            sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement.reset(prepared);
        return result == SQLITE_OK && prepared;
    }

    Read readLocked(std::string_view key, const Deadline& deadline) {
        StatementUse use(select_);
        if (!bindKey(use.get(), key)) return {std::nullopt, true};
        const int result = use.step(deadline);
        if (result == SQLITE_DONE) return {};
        if (result != SQLITE_ROW) return {std::nullopt, true};
        std::optional<DefaultsValue> decoded = decodeRow(use.get());
        const bool broken = !decoded;
        return {std::move(decoded), broken};
    }

    bool writeLocked(std::string_view key, const DefaultsValue& value, const Deadline& deadline) {
        StatementUse use(upsert_);
        return bindKey(use.get(), key) && bindValue(use.get(), value) &&
               use.step(deadline) == SQLITE_DONE;
    }

    bool removeLocked(std::string_view key, const Deadline& deadline) {
        StatementUse use(remove_);
        return bindKey(use.get(), key) && use.step(deadline) == SQLITE_DONE;
    }

    std::mutex mutex_;
    Database db_;
    Statement select_, upsert_, remove_, begin_, commit_, rollback_;
};

bool runSetup(sqlite3* db, const char* sql, const Deadline& deadline) {
    sqlite3_stmt* prepared = nullptr;
    for (;;) {
        const int result = sqlite3_prepare_v2(db, sql, -1, &prepared, nullptr);
        if (result == SQLITE_OK) break;
        if (!isBusy(result) || !deadline.pauseBeforeRetry()) return false;
    }
    if (!prepared) return false;
    return runToCompletion(Statement(prepared), deadline);
}

std::unique_ptr<DefaultsStore> failOpening(const std::string& path, sqlite3* db) {
    logError(kLogCategory, "cannot open " + path + ": " +
                               (db ? sqlite3_errmsg(db) : std::string("out of memory")));
    return nullptr;
}

}  // namespace

std::unique_ptr<DefaultsStore> openDefaultsDatabase(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
    if (!createPrivateFile(path)) {
        logError(kLogCategory, "cannot create " + path + ": " + std::strerror(errno));
        return nullptr;
    }
    sqlite3* opened = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &opened,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Database db(opened);
    if (result != SQLITE_OK) return failOpening(path, db.get());
    sqlite3_busy_timeout(db.get(),
                         static_cast<int>(std::chrono::milliseconds(kBusyTimeout).count()));

    // quick_check reads every page, so a damaged file is refused here rather than half-used.
    const Deadline deadline;
    const bool ready =
        runSetup(db.get(), "PRAGMA journal_mode = WAL", deadline) &&
        runSetup(db.get(),
                 "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, "
                 "type INTEGER NOT NULL, value) WITHOUT ROWID",
                 deadline) &&
        [&] {
            sqlite3_stmt* check = nullptr;
            if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check(1)", -1, &check, nullptr) !=
                SQLITE_OK) {
                return false;
            }
            Statement owned(check);
            StatementUse use(owned);
            if (use.step(deadline) != SQLITE_ROW) return false;
            const auto* verdict = sqlite3_column_text(check, 0);
            return verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
        }();
    if (!ready) return failOpening(path, db.get());

    auto store = std::make_unique<SqliteDefaultsStore>(std::move(db));
    if (!store->prepare()) {
        logError(kLogCategory, "cannot use " + path + ": not a defaults database");
        return nullptr;
    }
    return store;
}

std::unique_ptr<DefaultsStore> openDefaultsSuite(std::string_view suiteName) {
    if (!isUsableFolderName(suiteName)) return nullptr;
    const std::string base = configHome();
    if (base.empty()) return nullptr;
    const std::string folder = base + "/" + std::string(suiteName);
    if (!makeFolders(folder, kFolderMode)) {
        logError(kLogCategory, "cannot create " + folder + ": " + std::strerror(errno));
        return nullptr;
    }
    return openDefaultsDatabase(folder + "/" + kDatabaseFileName);
}

}  // namespace velmora::platform
