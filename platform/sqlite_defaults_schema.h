// The layout of a defaults database, and making a file into one.
#pragma once

#include <sqlite3.h>

#include <string>

namespace velmora::platform::sqlite {

// Makes the open database ready for the defaults store: checks that it is intact and ours
// (or empty, and then lays out our table), and switches it to write-ahead logging.
// Returns an empty text when ready, else why not. A database that is not ours is left as it is.
std::string setUpDefaultsDatabase(sqlite3* db);

}  // namespace velmora::platform::sqlite
