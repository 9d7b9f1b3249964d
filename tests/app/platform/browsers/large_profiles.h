// Profile files of the size and shape that long-used browsers write: megabytes of site data
// around a few dozen extension entries. Shared by the tests and the benchmark, so it needs
// nothing but the standard library.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::testing {

struct HeldExtension {
    std::string id;
    bool on = true;
};

// `count` made-up Chromium extension IDs (32 letters from a to p), the same for the same seed.
std::vector<std::string> madeUpChromiumIds(int count, unsigned seed);

// A Chromium "Preferences" as the browser writes it (compact, keys in order) of at least
// `bytes`: an entry for each of `extensions` among other settings, then per-site settings.
// On entries alternate between an empty reasons list and none; off ones carry a reason.
void writeLargeChromiumPreferences(std::ostream& out, const std::vector<HeldExtension>& extensions,
                                   std::size_t bytes);

// A Firefox "extensions.json" as the browser writes it of at least `bytes`: the add-ons
// `addons`, each with its locales, then as many language packs as it takes.
void writeLargeFirefoxExtensions(std::ostream& out, const std::vector<HeldExtension>& addons,
                                 std::size_t bytes);

}  // namespace velmora::testing
