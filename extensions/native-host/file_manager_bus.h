// The desktop's file manager, reached through org.freedesktop.FileManager1 on the session bus.
#pragma once

#include <string>

namespace velmora::nativehost {

// Asks the file manager to show the item at the file: URL `url`, starting it through the bus
// when it is not running; the reply is not awaited. False when there is no session bus or no
// program offers the interface there.
bool showItemInFileManager(const std::string& url);

}  // namespace velmora::nativehost
