// The native-messaging host of the web extensions: answers the browser's messages on standard
// input and output until the browser closes the channel.
#include <unistd.h>

#include "extensions/native-host/message_channel.h"
#include "extensions/native-host/message_loop.h"
#include "extensions/native-host/native_message_handler.h"
#include "extensions/native-host/private_stdout.h"
#include "extensions/native-host/system_environment.h"

int main() {
    using namespace velmora::nativehost;
    const int channel = takePrivateStdout();
    if (channel < 0) return kExitBrokenChannel;
    enlargePipeBuffer(STDIN_FILENO);
    SystemEnvironment environment;
    NativeMessageHandler handler(environment);
    return runMessageLoop(STDIN_FILENO, channel, handler);
}
