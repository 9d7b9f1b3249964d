// The native-messaging host of the web extensions: answers the browser's messages on standard
// input and output until the browser closes the channel.
#include <signal.h>
#include <unistd.h>

#include "extensions/native-host/message_channel.h"
#include "extensions/native-host/message_loop.h"
#include "extensions/native-host/native_message_handler.h"
#include "extensions/native-host/private_stdout.h"
#include "extensions/native-host/system_environment.h"

int main() {
    using namespace velmora::nativehost;
    // A browser that closes the port makes the next reply fail to write, which must end the
    // host with kExitBrokenChannel rather than kill it by a signal. Programs it starts get
    // the default action back (platform/spawn).
    ::signal(SIGPIPE, SIG_IGN);
    const int channel = takePrivateStdout();
    if (channel < 0) return kExitBrokenChannel;
    enlargePipeBuffer(STDIN_FILENO);
    SystemEnvironment environment;
    NativeMessageHandler handler(environment);
    return runMessageLoop(STDIN_FILENO, channel, handler);
}
