#include "platform/sqlite_defaults_schema.h"

#include <optional>

#include "platform/sqlite_statement.h"

namespace velmora::platform::sqlite {
namespace {

// Written into the database header, so that a file of another program is never taken over.
constexpr std::int64_t kApplicationId = 0x564C4D44;  // "VLMD"
constexpr const char* kSetApplicationId = "PRAGMA application_id = 1447841092";
static_assert(kApplicationId == 1447841092);

constexpr const char* kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

enum class Ownership { ours, empty, foreign };

// Call inside a transaction: the id and the table count must come from one snapshot.
std::optional<Ownership> ownership(sqlite3* db, const Deadline& deadline) {
    const auto id = queryNumber(db, "PRAGMA application_id", deadline);
    if (!id) return std::nullopt;
    if (*id == kApplicationId) return Ownership::ours;
    if (*id != 0) return Ownership::foreign;
    const auto objects = queryNumber(db, "SELECT count(*) FROM sqlite_schema", deadline);
    if (!objects) return std::nullopt;
    return *objects == 0 ? Ownership::empty : Ownership::foreign;
}

// Reads the ownership without taking the write lock, so that opening never waits for a writer.
// Read outside a transaction, the id and the table count could straddle another process laying
// out the file: an id of 0 beside its table then looks like a database of another program.
std::optional<Ownership> readOwnership(sqlite3* db, const Deadline& deadline) {
    if (!runToCompletion(db, "BEGIN DEFERRED", deadline)) return std::nullopt;
    std::optional<Ownership> owner = ownership(db, deadline);
    if (!owner || !runToCompletion(db, "COMMIT", deadline)) {
        if (!sqlite3_get_autocommit(db)) runToCompletion(db, "ROLLBACK", Deadline());
        return std::nullopt;
    }
    return owner;
}

// Lays out an empty database under the write lock, unless another process just did: under that
// lock an empty database and one of ours both end up ours.
std::optional<Ownership> claim(sqlite3* db, const Deadline& deadline) {
    if (!runToCompletion(db, "BEGIN IMMEDIATE", deadline)) return std::nullopt;
    std::optional<Ownership> owner = ownership(db, deadline);
    if (owner == Ownership::empty) {
        const bool laidOut = runToCompletion(db, kCreateTable, deadline) &&
                             runToCompletion(db, kSetApplicationId, deadline);
        owner = laidOut ? std::optional(Ownership::ours) : std::nullopt;
    }
    if (owner == Ownership::ours && runToCompletion(db, "COMMIT", deadline)) return owner;
    if (!sqlite3_get_autocommit(db)) runToCompletion(db, "ROLLBACK", Deadline());
    return owner == Ownership::ours ? std::nullopt : owner;
}

std::string failure(sqlite3* db) { return sqlite3_errmsg(db); }

}  // namespace

std::string setUpDefaultsDatabase(sqlite3* db) {
    const Deadline deadline;
    // quick_check reads every page, so a damaged file is refused here rather than half-used.
    const auto verdict = queryText(db, "PRAGMA quick_check(1)", deadline);
    if (!verdict) return failure(db);
    if (*verdict != "ok") return "damaged database: " + *verdict;

    std::optional<Ownership> owner = readOwnership(db, deadline);
    if (owner == Ownership::empty) owner = claim(db, deadline);
    if (!owner) return failure(db);
    if (owner == Ownership::foreign) return "a database of another program";

    // After the ownership check: switching to WAL rewrites the header.
    const auto journal = queryText(db, "PRAGMA journal_mode = WAL", deadline);
    if (!journal) return failure(db);
    return {};
}

}  // namespace velmora::platform::sqlite
