/*
 * Asks the bus daemon through its NameHasOwner method; a failed call or unreadable reply counts as
 * no owner.
 */
#include "extensions/native-host/bus_calls.h"

namespace velmora::nativehost {

bool busNameHasOwner(sd_bus* bus, const char* name) {
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                           name) < 0) {
        return false;
    }
    // Owns the reply so that it is released on both returns.
    const BusMessage owned(reply);
    int hasOwner = 0;
    return sd_bus_message_read(reply, "b", &hasOwner) >= 0 && hasOwner;
}

}  // namespace velmora::nativehost
