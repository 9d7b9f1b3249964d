// The defaults store on SQLite: one database per suite, shared by every process of the user.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/defaults_store.h"

namespace velmora::platform {

// Opens (creating when needed) the suite's database at
// $XDG_CONFIG_HOME/<suite>/defaults.sqlite3 (folder 0700, file 0600).
// Null when the suite name is unusable or the database cannot be opened, is corrupt, or
// belongs to another program; such a file is left as it is.
std::unique_ptr<DefaultsStore> openDefaultsSuite(std::string_view suiteName);

// Opens the database at an explicit path (its folder must exist). Null on failure.
std::unique_ptr<DefaultsStore> openDefaultsDatabase(const std::string& path);

// A store that lives in this process only: the last fallback when no database can be opened.
std::unique_ptr<DefaultsStore> makeMemoryDefaultsStore();

}  // namespace velmora::platform
