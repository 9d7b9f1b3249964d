// How a failed call into the desktop's calendar server is told apart: the server gone, or the
// server's answer.
#pragma once

#include <glib.h>

namespace velmora::app {

// Whether an error of `domain` and `code` means that the server, or the bus to it, is out of
// reach (it exited, restarted, or the bus went away), so that a fresh connection can help.
// A refusal the server or the bus answered with (access denied, invalid arguments, ...) is not.
bool meansServerGone(GQuark domain, int code);

}  // namespace velmora::app
