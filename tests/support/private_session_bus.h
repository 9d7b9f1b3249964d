// A session bus of the test's own, from a dbus-daemon started for it, so that services it
// starts (the calendar server) see the temporary home and nothing of the user's session.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velmora::testing {

class PrivateSessionBus {
  public:
    // Starts the daemon; services are started from the .service files in `serviceDirs` only.
    // Services inherit this process's environment as it is now: set the temporary home first.
    explicit PrivateSessionBus(const std::vector<std::string>& serviceDirs);
    // Stops the daemon; the services it started end with their bus.
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the daemon could not be started.
    const std::string& address() const { return address_; }
    // Points DBUS_SESSION_BUS_ADDRESS at this bus.
    void makeSessionBus() const;

  private:
    pid_t daemon_ = -1;
    std::string address_;
};

// Where the system's packages install their session services.
inline constexpr const char kSystemSessionServices[] = "/usr/share/dbus-1/services";

}  // namespace velmora::testing
