/*
 * Asks the session's file manager to show one item over D-Bus. It opens its own connection to the
 * user bus, checks that the FileManager1 name is either owned or can be started by the bus, then
 * sends ShowItems without waiting for a reply. The Bus and BusMessage wrappers release the
 * connection and each message on every return path.
 */
#include "extensions/native-host/file_manager_bus.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "extensions/native-host/bus_calls.h"

namespace velmora::nativehost {
namespace {

constexpr char kService[] = "org.freedesktop.FileManager1";
constexpr char kPath[] = "/org/freedesktop/FileManager1";
constexpr char kInterface[] = "org.freedesktop.FileManager1";
constexpr char kBusService[] = "org.freedesktop.DBus";
constexpr char kBusPath[] = "/org/freedesktop/DBus";
// 5,000,000 microseconds is five seconds, bounding each blocking call such as
// ListActivatableNames.
constexpr std::uint64_t kCallTimeoutMicroseconds = 5'000'000;

struct BusCloser {
    // The flush before closing keeps a queued ShowItems from being dropped when the connection
    // goes away.
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

bool isActivatable(sd_bus* bus) {
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, kBusService, kBusPath, kBusService, "ListActivatableNames", nullptr,
                           &reply, "") < 0) {
        return false;
    }
    BusMessage owned(reply);
    // The reply is an array of strings; the loop ends when a read returns 0 at the array's end, or
    // fails.
    if (sd_bus_message_enter_container(reply, 'a', "s") < 0) return false;
    const char* name = nullptr;
    while (sd_bus_message_read(reply, "s", &name) > 0) {
        if (std::strcmp(name, kService) == 0) return true;
    }
    return false;
}

}  // namespace

bool showItemInFileManager(const std::string& url) {
    sd_bus* opened = nullptr;
    if (sd_bus_open_user(&opened) < 0) return false;
    Bus bus(opened);
    sd_bus_set_method_call_timeout(bus.get(), kCallTimeoutMicroseconds);
    // This check is the only way to return false for a missing file manager, since the call itself
    // is sent without awaiting a reply.
    if (!busNameHasOwner(bus.get(), kService) && !isActivatable(bus.get())) return false;

    sd_bus_message* created = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &created, kService, kPath, kInterface,
                                       "ShowItems") < 0) {
        return false;
    }
    BusMessage call(created);
    // The string array must end with a null pointer; the const_cast only satisfies the char**
    // parameter.
    const char* urls[] = {url.c_str(), nullptr};
    // A file manager that has to be started first may take its time; nothing waits for it.
    return sd_bus_message_append_strv(call.get(), const_cast<char**>(urls)) >= 0 &&
           sd_bus_message_append(call.get(), "s", "") >= 0 &&
           sd_bus_message_set_expect_reply(call.get(), 0) >= 0 &&
           sd_bus_send(bus.get(), call.get(), nullptr) >= 0 && sd_bus_flush(bus.get()) >= 0;
}

}  // namespace velmora::nativehost
