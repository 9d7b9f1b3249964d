/*
 * Keeps defaults in one SQLite file, one row per key with a type tag beside the value, so several
 * processes can share a suite. openDefaultsSuite makes the suite's folder under configHome() and
 * passes the file path to openDefaultsDatabase. That creates the file private, opens it, sets a
 * busy timeout, checks and lays it out through setUpDefaultsDatabase, and prepares each statement
 * once. The connection is opened in SQLite's multi-thread mode, which leaves serializing it to the
 * caller, so each public method holds mutex_ while it uses the shared statements; update wraps its
 * read and write in one BEGIN IMMEDIATE transaction.
 */
#include "platform/sqlite_defaults_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/sqlite_defaults_schema.h"
#include "platform/sqlite_statement.h"
#include "platform/system_log.h"
#include "platform/xdg_paths.h"

namespace velmora::platform {
namespace {

using namespace sqlite;

constexpr const char* kLogCategory = "defaults";
constexpr const char* kDatabaseFileName = "defaults.sqlite3";
// Matches the 255-byte limit most Linux file systems put on a single name in a path.
constexpr std::size_t kLongestFolderName = 255;
constexpr unsigned kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// The type column keeps a string apart from data with the same bytes. Stored on disk: never
// renumber.
enum StoredType : int { kData = 0, kString = 1, kBool = 2, kInteger = 3, kDouble = 4 };

// The suite name must become exactly one folder under configHome(): "." and ".." or a slash would
// reach another folder, and a NUL would cut the path short at the system call.
bool isUsableFolderName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= kLongestFolderName &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// SQLite creates the database with 0644 less the umask and gives its -wal and -shm files the
// database's own mode, so creating the empty file ourselves with 0600 sets the mode of all three.
bool createPrivateFile(const std::string& path) {
    // O_EXCL makes this either create the file or fail with EEXIST, in which case the existing
    // database is used as it is and its mode is left alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) return errno == EEXIST;
    // The umask may have cleared bits of kFileMode in open(), so the mode is set again on the new
    // file.
    const bool privateMode = ::fchmod(fd, kFileMode) == 0;
    ::close(fd);
    return privateMode;
}

bool bindKey(sqlite3_stmt* statement, std::string_view key) {
    // A null pointer would bind SQL NULL, and the empty key is a key like any other.
    const char* bytes = key.empty() ? "" : key.data();
    // Parameter 1 is ?1, the key, in every statement; SQLITE_TRANSIENT makes SQLite copy the
    // bytes, since `key` need not outlive the call.
    return sqlite3_bind_text64(statement, 1, bytes, key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
           SQLITE_OK;
}

bool bindValue(sqlite3_stmt* statement, const DefaultsValue& value) {
    // Binds the type tag to ?2 and the value to ?3, the parameters of the upsert statement, with
    // one overload for each alternative of DefaultsValue.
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
        // Only 0 and 1 are written, and decodeRow refuses any other integer under this tag.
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

// `start` is fetched by the caller before sqlite3_column_bytes runs here, the order SQLite asks
// for; a null pointer, which SQLite gives for an empty blob, or no bytes both yield the empty
// string.
std::string columnBytes(sqlite3_stmt* statement, int column, const void* start) {
    const int size = sqlite3_column_bytes(statement, column);
    if (!start || size <= 0) return {};
    return std::string(static_cast<const char*>(start), static_cast<std::size_t>(size));
}

// What a row this store cannot read holds, for the log line that records its loss.
std::string describeRow(sqlite3_stmt* statement) {
    // Column 0 is the tag and column 1 the value; for a tag of 7 holding 12 bytes of text this
    // gives "type tag 7, 12 bytes of SQLite type 3".
    return "type tag " + std::to_string(sqlite3_column_int64(statement, 0)) + ", " +
           std::to_string(sqlite3_column_bytes(statement, 1)) + " bytes of SQLite type " +
           std::to_string(sqlite3_column_type(statement, 1));
}

// A row whose type and value do not agree was not written by this store: none.
std::optional<DefaultsValue> decodeRow(sqlite3_stmt* statement) {
    // Checked first because sqlite3_column_int would turn a text or real tag into a number and let
    // it pass.
    if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) return std::nullopt;
    const int storage = sqlite3_column_type(statement, 1);
    // For example, a row (3, 42) decodes to the integer 42, while (2, 2) is refused because a bool
    // holds only 0 or 1.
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
            // NULL under the double tag is what a bound NaN became.
            if (storage == SQLITE_NULL) return std::numeric_limits<double>::quiet_NaN();
            if (storage != SQLITE_FLOAT) return std::nullopt;
            return sqlite3_column_double(statement, 1);
        default:
            return std::nullopt;
    }
}

// One connection and its prepared statements, shared by all threads through mutex_;
// prepareStatements must succeed before any other method is called.
class SqliteDefaultsStore final : public DefaultsStore {
  public:
    explicit SqliteDefaultsStore(Database db) : db_(std::move(db)) {}

    // Prepares every statement once; false when the database does not have our table.
    bool prepareStatements() {
        const Deadline deadline;
        const auto prepareOne = [&](const char* sql, Statement& statement) {
            // Preparation fails when the entries table or one of its columns is missing, which
            // openDefaultsDatabase reports as an unexpected layout.
            statement = prepare(db_.get(), sql, deadline, SQLITE_PREPARE_PERSISTENT);
            return statement != nullptr;
        };
        // The upsert keeps a single row per key and replaces tag and value together, so a key that
        // changes from a string to a bool never keeps its old tag.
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
        // Only the value is returned: a failed read and an unreadable row both look like an absent
        // key.
        return readLocked(key, Deadline()).value;
    }

    bool setValue(std::string_view key, const DefaultsValue& value) override {
        std::lock_guard lock(mutex_);
        // A lone upsert in autocommit mode is its own transaction.
        return writeLocked(key, value, Deadline());
    }

    bool removeValue(std::string_view key) override {
        std::lock_guard lock(mutex_);
        // Deleting a key that is not there still ends in SQLITE_DONE, so it counts as removed.
        return removeLocked(key, Deadline());
    }

    bool update(std::string_view key,
                const std::function<Change(const std::optional<DefaultsValue>&)>& change) override {
        std::lock_guard lock(mutex_);
        const Deadline deadline;
        // BEGIN IMMEDIATE takes the write lock before the read, so no other process can change the
        // key between this read and the write below; when the lock cannot be had, nothing has
        // begun.
        if (!runToCompletion(begin_, deadline)) return false;
        // Rolls back on every way out that did not commit, an exception from `change` included.
        struct RollbackUnlessCommitted {
            SqliteDefaultsStore& store;
            ~RollbackUnlessCommitted() {
                // Autocommit is back on once COMMIT succeeded or SQLite rolled back by itself, so
                // only a transaction that is still open is rolled back.
                if (!sqlite3_get_autocommit(store.db_.get())) {
                    runToCompletion(store.rollback_, Deadline());
                }
            }
        } rollbackGuard{*this};

        const Read current = readLocked(key, deadline);
        // A database that cannot be read fails the update before `change` runs; the guard ends the
        // transaction.
        if (current.broken) return false;
        // A row that cannot be read (damaged, or written by a later version) counts as absent,
        // as for value(): refusing every update would block the key for good.
        const Change decision = change(current.value);
        if (const auto* replacement = std::get_if<std::optional<DefaultsValue>>(&decision)) {
            const bool written = *replacement ? writeLocked(key, **replacement, deadline)
                                              : removeLocked(key, deadline);
            if (!written) return false;
            if (!runToCompletion(commit_, deadline)) return false;
            // Logged only after the commit, so a drop that was rolled back is never reported.
            if (!current.unreadable.empty()) {
                logError(kLogCategory, "dropped the unreadable value of \"" + std::string(key) +
                                           "\" (" + current.unreadable + ")");
            }
            return true;
        }
        // With Keep nothing was written; the commit only releases the write lock, and its failure
        // still fails the update.
        return runToCompletion(commit_, deadline);
    }

  private:
    struct Read {
        std::optional<DefaultsValue> value;
        bool broken = false;     // the database could not be read
        std::string unreadable;  // what the row holds when it is there but cannot be read
    };

    Read readLocked(std::string_view key, const Deadline& deadline) {
        StatementUse use(select_);
        const Read broken{std::nullopt, true, {}};
        if (!bindKey(use.get(), key)) return broken;
        const int result = use.step(deadline);
        // No row at all: the key is absent, neither broken nor unreadable.
        if (result == SQLITE_DONE) return {};
        if (result != SQLITE_ROW) return broken;
        std::optional<DefaultsValue> decoded = decodeRow(use.get());
        // The value counts as absent, but the row's description is kept for the log line update
        // writes when it drops it.
        if (!decoded) return {std::nullopt, false, describeRow(use.get())};
        return {std::move(decoded), false, {}};
    }

    bool writeLocked(std::string_view key, const DefaultsValue& value, const Deadline& deadline) {
        StatementUse use(upsert_);
        // The checks run in order, so a failed bind never reaches the step.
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

}  // namespace

std::unique_ptr<DefaultsStore> openDefaultsDatabase(const std::string& path) {
    // A NUL inside the path would cut it short at the system call.
    if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
    if (!createPrivateFile(path)) {
        logError(kLogCategory, "cannot create " + path + ": " + std::strerror(errno));
        return nullptr;
    }
    sqlite3* opened = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &opened,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Wrapped before the result is checked, because SQLite returns a handle that must still be
    // closed when opening fails; a null handle means it ran out of memory, as the log line below
    // says.
    Database db(opened);
    if (result != SQLITE_OK) {
        logError(kLogCategory,
                 "cannot open " + path + ": " + (db ? sqlite3_errmsg(db.get()) : "out of memory"));
        return nullptr;
    }
    // Other processes' locks are waited for up to kBusyTimeout instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db.get(),
                         static_cast<int>(std::chrono::milliseconds(kBusyTimeout).count()));
    // Runs before preparing the statements, which need the table it lays out.
    if (const std::string problem = setUpDefaultsDatabase(db.get()); !problem.empty()) {
        logError(kLogCategory, "cannot use " + path + ": " + problem);
        return nullptr;
    }
    auto store = std::make_unique<SqliteDefaultsStore>(std::move(db));
    if (!store->prepareStatements()) {
        logError(kLogCategory, "cannot use " + path + ": unexpected table layout");
        return nullptr;
    }
    return store;
}

std::unique_ptr<DefaultsStore> openDefaultsSuite(std::string_view suiteName) {
    if (!isUsableFolderName(suiteName)) return nullptr;
    const std::string base = configHome();
    // Without a config folder there is no suite; a relative path is never used in its place.
    if (base.empty()) return nullptr;
    const std::string folder = base + "/" + std::string(suiteName);
    // Every folder made on the way gets 0700, so only the owner can reach the database inside.
    if (!makeFolders(folder, kFolderMode)) {
        logError(kLogCategory, "cannot create " + folder + ": " + std::strerror(errno));
        return nullptr;
    }
    return openDefaultsDatabase(folder + "/" + kDatabaseFileName);
}

}  // namespace velmora::platform
