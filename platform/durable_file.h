// Files that are either all there or not there at all, even on a full or failing disk.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace velmora::platform {

// Writes `bytes` as the new file `name` in `folder` with `mode`. The bytes go to a temporary
// beside it first (a hidden name that no reader of `folder` takes for an item), which is
// linked into place only after every write, the sync and the close succeeded. An existing
// `name` is never replaced (EEXIST); on a file system that can neither link nor rename without
// replacing (some FUSE ones), the name is checked just before a plain rename.
//
// 0 when the file is in place; else the errno of the first step that failed (ENOSPC and
// EDQUOT for a full disk), and then nothing is linked and the temporary is gone.
int writeNewFileDurably(const std::string& folder, const std::string& name, std::string_view bytes,
                        mode_t mode);

}  // namespace velmora::platform
