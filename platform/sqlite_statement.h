// Small helpers over the SQLite C interface, shared by the defaults store's files.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace velmora::platform::sqlite {

// How long one store operation waits for other connections' locks.
inline constexpr std::chrono::seconds kBusyTimeout{5};

// True for the results that mean another connection holds a lock.
bool isBusy(int result);

// The end of the busy timeout of one operation, counted from its construction.
class Deadline {
  public:
    Deadline();

    // Pauses briefly and tells whether there is time left for another try.
    bool pauseBeforeRetry() const;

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

// Prepares `sql`; null on failure (after retrying while the schema is locked).
Statement prepare(sqlite3* db, const char* sql, const Deadline& deadline, unsigned flags = 0);

// One use of a statement: resets it at the end, so that it keeps no read snapshot open.
class StatementUse {
  public:
    explicit StatementUse(const Statement& statement) : statement_(statement.get()) {}
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    sqlite3_stmt* get() const { return statement_; }

    // Steps once, trying again while another connection holds a lock and time is left.
    int step(const Deadline& deadline) const;

  private:
    sqlite3_stmt* statement_;
};

// Runs a statement to its end, ignoring rows; true when it completed.
bool runToCompletion(const Statement& statement, const Deadline& deadline);
bool runToCompletion(sqlite3* db, const char* sql, const Deadline& deadline);

// The first column of the first row of `sql`; none on failure or when there is no row.
std::optional<std::int64_t> queryNumber(sqlite3* db, const char* sql, const Deadline& deadline);
std::optional<std::string> queryText(sqlite3* db, const char* sql, const Deadline& deadline);

}  // namespace velmora::platform::sqlite
