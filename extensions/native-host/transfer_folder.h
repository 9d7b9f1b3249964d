// The private folder that holds transfers between messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "extensions/native-host/handler_error.h"
#include "extensions/native-host/unique_fd.h"

namespace velmora::nativehost {

inline constexpr char kTransferFolderName[] = "vel-transfers";

// $XDG_CACHE_HOME/velmora/vel-transfers.
std::string transferFolderPath();

// Opens the transfer folder, which must be a real folder (not a symbolic link) owned by this
// user; a wider mode than 0700 is narrowed. With `create`, missing folders are made (0700);
// without it, a missing folder gives an invalid descriptor and no error.
Expected<UniqueFd> openTransferFolder(bool create);

// The canonical form of a token (upper-case UUID text), when `token` is a UUID string in either
// case; none otherwise. Only this form is ever used to name a file.
std::optional<std::string> canonicalToken(std::string_view token);

}  // namespace velmora::nativehost
