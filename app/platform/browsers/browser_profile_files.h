// The files in which the browsers list their profiles and keep their extensions' state, in the
// formats that Chromium 156 and Firefox 153 write. Each reader takes the file's bytes in one
// pass, keeps only what it is asked for, and gives none when the file is not what the browser
// writes; none of them throws. A key given twice counts once, as its last value.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/platform/browsers/byte_source.h"

namespace velmora::app {

// Extension ID to whether it is turned on.
using ExtensionStates = std::map<std::string, bool>;
// The extension IDs whose entries a reader keeps; the others are passed over unread.
using WantedIds = std::set<std::string, std::less<>>;

// A Chromium-family "Local State": the profiles' folder names, from profile.info_cache. Names
// that would lead out of the browser's folder are left out.
std::optional<std::vector<std::string>> readChromiumLocalState(ByteSource& source);

// A Chromium-family profile's "Preferences" or "Secure Preferences": the entries of
// extensions.settings named in `wanted`. An extension is on unless it has a disable reason. A
// file without that object holds none.
std::optional<ExtensionStates> readChromiumPreferences(ByteSource& source, const WantedIds& wanted);

// Firefox's profiles.ini: each [Profile...] section's Path, as written (relative to the
// file's folder unless it starts with "/").
std::optional<std::vector<std::string>> readFirefoxProfilesIni(ByteSource& source);

// A Firefox profile's extensions.json: of the add-ons named in `wanted`, whether each is
// "active" (on only when that is the boolean true).
std::optional<ExtensionStates> readFirefoxExtensions(ByteSource& source, const WantedIds& wanted);

}  // namespace velmora::app
