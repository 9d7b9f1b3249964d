// Files received in chunks and saved into Downloads. A transfer lives between messages as
// "<token>.part" (the bytes so far) and "<token>.name" (the sanitised name) in the private
// transfer folder; it exists while its ".part" file does. No state is kept in the process.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "extensions/native-host/handler_error.h"

namespace velmora::nativehost {

// A transfer whose ".part" file has not changed for this long is removed at the next begin.
inline constexpr std::time_t kStaleTransferSeconds = 3600;

// Opens a transfer for a file to be saved as sanitizeFilename(filename); returns its token.
// Purges stale transfers first.
Expected<std::string> beginTransfer(std::string_view filename);

// Appends `bytes` to the transfer, whole or not at all: when the write fails partway (a full
// disk), the file is cut back to its size before, so that it always holds exactly the chunks
// acknowledged and the chunk can be sent again. When it cannot be cut back, the transfer is
// broken: its ".part" file becomes "<token>.broken", and its later chunks and its end fail with
// brokenTransfer until a purge removes it. unknownToken when the token is not a UUID string or
// its ".part" file is gone.
Status appendChunk(std::string_view token, std::string_view bytes);

// Moves the transfer's file into the Downloads folder (made when missing) under its stored
// name, or the next free "name N.ext"; never replaces a file and works across file systems.
// Returns the saved file's absolute path. unknownToken and brokenTransfer as for appendChunk;
// when the move fails, the transfer stays as it was.
Expected<std::string> finishTransfer(std::string_view token);

// Removes each transfer (both files together) whose ".part" file is older than `cutoff`, and
// any other file in the folder older than it; never a ".name" file of a transfer still alive.
void purgeStaleTransfers(int transferFolder, std::time_t cutoff);

}  // namespace velmora::nativehost
