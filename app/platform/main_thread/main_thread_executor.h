// Handing work from any thread to the app's main thread.
#pragma once

#include "platform/notify_center.h"

namespace velmora::app {

// Runs each task on the main thread through the Qt event loop, in the order handed over,
// whichever thread hands it over. Tasks handed over while no QCoreApplication exists are
// dropped. A task must check itself whether what it refers to still exists.
platform::Executor mainThreadExecutor();

}  // namespace velmora::app
