// Points HOME and the XDG folders at a fresh temporary folder, so tests never touch the
// user's own files. Removed again when the test program ends.
#pragma once

#include <string>

namespace velmora::testing {

// Creates the folder and sets HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and
// XDG_DOWNLOAD_DIR beneath it. Call before anything reads those variables.
void useTemporaryHome();

// The folder made by useTemporaryHome().
const std::string& temporaryHome();

// A fresh, empty folder beneath the temporary home.
std::string makeTemporaryFolder(const std::string& prefix = "tmp");

}  // namespace velmora::testing
