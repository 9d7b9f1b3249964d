// The files in which the browsers list their profiles and keep their extensions' state, in the
// formats that Chromium 156 and Firefox 153 write. Each parser takes the file's text and gives
// none when it is not what the browser writes; none of them throws.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::app {

// Extension ID to whether it is turned on.
using ExtensionStates = std::map<std::string, bool>;

// A Chromium-family "Local State": the profiles' folder names, from profile.info_cache. Names
// that would lead out of the browser's folder are left out.
std::optional<std::vector<std::string>> parseChromiumLocalState(std::string_view text);

// A Chromium-family profile's "Preferences" or "Secure Preferences": extensions.settings. An
// extension is on unless it has a disable reason. A file without that object holds none.
std::optional<ExtensionStates> parseChromiumPreferences(std::string_view text);

// Firefox's profiles.ini: each [Profile...] section's Path, as written (relative to the
// file's folder unless it starts with "/").
std::optional<std::vector<std::string>> parseFirefoxProfilesIni(std::string_view text);

// A Firefox profile's extensions.json: each add-on's "id" and whether it is "active".
std::optional<ExtensionStates> parseFirefoxExtensions(std::string_view text);

}  // namespace velmora::app
