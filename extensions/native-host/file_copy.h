// Writing and copying whole files through descriptors.
#pragma once

#include <string>

namespace velmora::nativehost {

// Copies everything from `source` (read from its start) into a new file `name` in `folder`,
// created with `source`'s permission bits and never over an existing entry; the copy is
// flushed to disk. Returns 0, or the errno of the failure (EEXIST when `name` is taken), in
// which case no partial file is left behind.
int copyIntoNewFile(int source, int folder, const std::string& name);

}  // namespace velmora::nativehost
