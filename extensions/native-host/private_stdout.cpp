#include "extensions/native-host/private_stdout.h"

#include <fcntl.h>
#include <unistd.h>

namespace velmora::nativehost {

int takePrivateStdout() {
    const int channel = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (channel < 0) return -1;
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        // No usable standard error: stray output then goes nowhere rather than to the browser.
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devNull < 0 || ::dup2(devNull, STDOUT_FILENO) < 0) {
            ::close(channel);
            return -1;
        }
        ::close(devNull);
    }
    return channel;
}

}  // namespace velmora::nativehost
