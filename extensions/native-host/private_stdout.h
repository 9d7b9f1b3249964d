// Keeps the message channel to the browser away from everything else in the process.
#pragma once

namespace velmora::nativehost {

// Moves standard output to a private descriptor (closed on exec) and points descriptor 1 at
// standard error, so that nothing a library or a child process prints can corrupt the framed
// replies. Returns the private descriptor, or -1 when it could not be made.
int takePrivateStdout();

}  // namespace velmora::nativehost
