/*
 * Builds a system-kind error whose message joins `what` with the C library's text for `error`.
 */
#include "extensions/native-host/handler_error.h"

#include <cstring>

namespace velmora::nativehost {

HandlerError HandlerError::fromErrno(std::string_view what, int error) {
    return system(std::string(what) + ": " + std::strerror(error));
}

}  // namespace velmora::nativehost
