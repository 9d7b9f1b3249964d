#include "extensions/native-host/app_bus.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>

#include "extensions/native-host/bus_calls.h"
#include "shared/app_bus_names.h"

namespace velmora::nativehost {
namespace {

// The app answers from its event loop, which a busy start-up (the window, the web engine) can
// hold for a moment; longer than this and it is treated as not answering.
constexpr std::uint64_t kCallTimeoutMicroseconds = 5'000'000;

// A call to the app's object. The bus must not start anything for the name: a second app
// started that way would be one more process, which is what this call is there to avoid.
BusMessage applicationCall(sd_bus* bus, const char* member) {
    sd_bus_message* created = nullptr;
    if (sd_bus_message_new_method_call(bus, &created, kAppBusName, kAppObjectPath,
                                       kApplicationInterface, member) < 0) {
        return nullptr;
    }
    BusMessage call(created);
    if (sd_bus_message_set_auto_start(call.get(), 0) < 0) return nullptr;
    return call;
}

bool callSucceeds(sd_bus* bus, sd_bus_message* call) {
    sd_bus_message* reply = nullptr;
    const int result = sd_bus_call(bus, call, kCallTimeoutMicroseconds, nullptr, &reply);
    sd_bus_message_unref(reply);
    // Signals addressed to the connection (the bus's own NameAcquired) would otherwise pile
    // up unread for as long as the host runs.
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    return result >= 0;
}

}  // namespace

AppBus::~AppBus() {
    if (bus_) sd_bus_flush_close_unref(bus_);
}

sd_bus* AppBus::connection() {
    if (bus_ && sd_bus_is_open(bus_) <= 0) bus_ = sd_bus_flush_close_unref(bus_);
    if (!bus_) {
        if (sd_bus_open_user(&bus_) < 0) return bus_ = nullptr;
        sd_bus_set_method_call_timeout(bus_, kCallTimeoutMicroseconds);
    }
    return bus_;
}

bool AppBus::appOwnsItsBusName() {
    sd_bus* bus = connection();
    return bus && busNameHasOwner(bus, kAppBusName);
}

bool AppBus::activateRunningApp() {
    sd_bus* bus = connection();
    if (!bus) return false;
    const BusMessage call = applicationCall(bus, "Activate");
    // The platform data: none.
    return call && sd_bus_message_append(call.get(), "a{sv}", 0) >= 0 &&
           callSucceeds(bus, call.get());
}

bool AppBus::openInRunningApp(const std::string& url) {
    sd_bus* bus = connection();
    if (!bus) return false;
    const BusMessage call = applicationCall(bus, "Open");
    return call && sd_bus_message_append(call.get(), "asa{sv}", 1, url.c_str(), 0) >= 0 &&
           callSucceeds(bus, call.get());
}

}  // namespace velmora::nativehost
