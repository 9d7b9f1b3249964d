// Where finished transfers are saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::nativehost {

// The user's download folder: $XDG_DOWNLOAD_DIR when it is set and absolute, else the
// download entry of $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Downloads. It may not exist yet.
std::string downloadsDirectory();

// The XDG_DOWNLOAD_DIR entry of a user-dirs.dirs file, with "$HOME" replaced by `home`; the
// last usable entry wins. None when there is no entry that is "$HOME..." or absolute.
std::optional<std::string> downloadEntryOfUserDirs(std::string_view content,
                                                   const std::string& home);

}  // namespace velmora::nativehost
