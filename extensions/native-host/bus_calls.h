// Small pieces the host's session-bus calls share.
#pragma once

#include <systemd/sd-bus.h>

#include <memory>

namespace velmora::nativehost {

struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusMessage = std::unique_ptr<sd_bus_message, MessageUnref>;

// Whether a process owns `name` on `bus` now. False when the bus cannot say.
bool busNameHasOwner(sd_bus* bus, const char* name);

}  // namespace velmora::nativehost
