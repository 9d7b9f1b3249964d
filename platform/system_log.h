// Error lines for the system log; never written to standard output.
#pragma once

#include <string_view>

namespace velmora::platform {

// Logs one line at error level under "com.quornest.velmora" with the category in the message.
void logError(std::string_view category, std::string_view message);

}  // namespace velmora::platform
