// Reading and replacing whole files.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmora::content_blocker {

// The bytes of the file at `path`. None when it is missing or cannot be read whole.
std::optional<std::string> readWholeFile(const std::string& path);

// Replaces `folder`/`name` with `bytes` through a temporary file in the same folder and a
// rename, so that a reader sees the previous file or the new one, never a part, also when
// several writers race (the last rename wins). The new file gets `mode`. False when anything
// fails: the previous file is then untouched and no temporary file is left behind.
bool replaceFileAtomically(const std::string& folder, const std::string& name,
                           std::string_view bytes, mode_t mode);

}  // namespace velmora::content_blocker
