// Writing a whole buffer to a descriptor, through short writes and interrupted calls.
#pragma once

#include <string_view>

namespace velmora::platform {

// Writes every byte of `bytes` to `fd`. False when a write failed; errno then says why.
bool writeAll(int fd, std::string_view bytes);

}  // namespace velmora::platform
