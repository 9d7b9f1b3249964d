// The user's XDG base folders.
#pragma once

#include <string>

namespace velmora::platform {

// $HOME, else the password database's home folder. The base folders below are empty when
// no home folder is known and their variable is not absolute.
std::string homeFolder();
// $XDG_CONFIG_HOME when absolute, else ~/.config.
std::string configHome();
// $XDG_CACHE_HOME when absolute, else ~/.cache.
std::string cacheHome();
// $XDG_DATA_HOME when absolute, else ~/.local/share.
std::string dataHome();

// Creates `path` and its missing parents; the folders it creates get `mode`. False on failure.
bool makeFolders(const std::string& path, unsigned mode);

}  // namespace velmora::platform
