/*
 * Makes and removes a private temporary folder, and points HOME and the XDG folders beneath a
 * given one.
 */
#include "temporary_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace velmora::bench {

TemporaryFolder::TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the created path afterwards.
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error-code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ignored);
}

void useHomeIn(const std::string& folder) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        const std::string path = folder + "/" + name;
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        ::setenv(name, path.c_str(), 1);
    }
}

}  // namespace velmora::bench
