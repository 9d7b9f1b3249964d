/*
 * Wraps SQLite preparation and stepping so that they retry while another connection holds a lock.
 * A Deadline fixed at construction bounds all retries of one operation, and prepare and
 * StatementUse::step pause briefly between tries. StatementUse resets the statement and clears its
 * bindings when it goes out of scope. runToCompletion, queryNumber and queryText pass one Deadline
 * to both preparing and stepping, so together these stay within kBusyTimeout.
 */
#include "platform/sqlite_statement.h"

#include <thread>

namespace velmora::platform::sqlite {
namespace {

// With the five-second kBusyTimeout, one operation makes at most about 2500 pauses of this length.
constexpr auto kRetryPause = std::chrono::milliseconds(2);

// Steps `sql` to its first row and hands the row to `read`; none without a row.
template <typename Read>
auto queryFirst(sqlite3* db, const char* sql, const Deadline& deadline, Read read)
    -> std::optional<decltype(read(nullptr))> {
    const Statement statement = prepare(db, sql, deadline);
    if (!statement) return std::nullopt;
    StatementUse use(statement);
    if (use.step(deadline) != SQLITE_ROW) return std::nullopt;
    // read runs before use's destructor resets the statement, so column pointers are still valid
    // here; read must copy whatever it keeps.
    return read(use.get());
}

}  // namespace

bool isBusy(int result) {
    // Extended result codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT or
    // SQLITE_LOCKED_SHAREDCACHE also count as busy.
    const int primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Deadline::Deadline() : end_(std::chrono::steady_clock::now() + kBusyTimeout) {}

bool Deadline::pauseBeforeRetry() const {
    if (std::chrono::steady_clock::now() >= end_) return false;
    std::this_thread::sleep_for(kRetryPause);
    return true;
}

Statement prepare(sqlite3* db, const char* sql, const Deadline& deadline, unsigned flags) {
    for (;;) {
        sqlite3_stmt* prepared = nullptr;
        const int result = sqlite3_prepare_v3(db, sql, -1, flags, &prepared, nullptr);
        // The result is owned before it is checked, so whatever was returned is finalized on every
        // path.
        Statement statement(prepared);
        if (result == SQLITE_OK) return statement;
        // Only lock errors are retried, and only while time is left; any other error, or running
        // out of time, gives null.
        if (!isBusy(result) || !deadline.pauseBeforeRetry()) return nullptr;
    }
}

// Resetting ends the statement's read even when stepping stopped at a row, and clearing bindings
// keeps one use's values out of the next.
StatementUse::~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int StatementUse::step(const Deadline& deadline) const {
    for (;;) {
        const int result = sqlite3_step(statement_);
        if (!isBusy(result) || !deadline.pauseBeforeRetry()) return result;
        // Resetting makes the next try restart the statement from its beginning.
        sqlite3_reset(statement_);
    }
}

bool runToCompletion(const Statement& statement, const Deadline& deadline) {
    if (!statement) return false;
    StatementUse use(statement);
    // Only the first step retries on busy; after that the loop calls sqlite3_step directly, and
    // any error makes the result false.
    int result = use.step(deadline);
    while (result == SQLITE_ROW) result = sqlite3_step(use.get());
    return result == SQLITE_DONE;
}

bool runToCompletion(sqlite3* db, const char* sql, const Deadline& deadline) {
    return runToCompletion(prepare(db, sql, deadline), deadline);
}

std::optional<std::int64_t> queryNumber(sqlite3* db, const char* sql, const Deadline& deadline) {
    return queryFirst(db, sql, deadline, [](sqlite3_stmt* row) -> std::int64_t {
        return sqlite3_column_int64(row, 0);
    });
}

std::optional<std::string> queryText(sqlite3* db, const char* sql, const Deadline& deadline) {
    return queryFirst(db, sql, deadline, [](sqlite3_stmt* row) -> std::string {
        // Copied by byte count rather than up to a NUL, so embedded NULs survive; a NULL column
        // gives an empty string.
        const auto* text = sqlite3_column_text(row, 0);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(row, 0)))
                    : std::string();
    });
}

}  // namespace velmora::platform::sqlite
