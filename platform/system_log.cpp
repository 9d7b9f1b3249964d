#include "platform/system_log.h"

#include <syslog.h>

#include <algorithm>
#include <mutex>

namespace velmora::platform {
namespace {

constexpr const char* kIdentifier = "com.quornest.velmora";
// syslog takes the lengths as int; longer lines would be cut by the log anyway.
constexpr std::size_t kLongestPart = 8192;

int printableLength(std::string_view text) {
    return static_cast<int>(std::min(text.size(), kLongestPart));
}

}  // namespace

void logError(std::string_view category, std::string_view message) {
    static std::once_flag opened;
    // No LOG_PERROR and no LOG_CONS: a helper's standard streams belong to its peer.
    std::call_once(opened, [] { ::openlog(kIdentifier, LOG_PID, LOG_USER); });
    ::syslog(LOG_ERR, "%.*s: %.*s", printableLength(category), category.data(),
             printableLength(message), message.data());
}

}  // namespace velmora::platform
