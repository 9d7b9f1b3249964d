// The running app, reached through its org.freedesktop.Application object on the session bus,
// so that a request for an app that already runs starts no second app process.
#pragma once

#include <string>

struct sd_bus;

namespace velmora::nativehost {

// One connection for the life of the host, made on first use: a browser that keeps the port
// open sends many requests, and connecting costs more than the call itself.
class AppBus {
  public:
    AppBus() = default;
    ~AppBus();
    AppBus(const AppBus&) = delete;
    AppBus& operator=(const AppBus&) = delete;

    // Whether a process owns the app's name on the session bus. False without a bus.
    bool appOwnsItsBusName();

    // Asks the running app to come to the front (Activate) and waits for its answer. False
    // when nobody owns the name (nothing is started for it), there is no bus, or the call
    // failed or went unanswered: the caller then starts the app itself.
    bool activateRunningApp();

    // Hands `url` to the running app (Open) and waits for its answer; false as above.
    bool openInRunningApp(const std::string& url);

  private:
    // Null without a bus; made again when the bus closed it.
    sd_bus* connection();

    sd_bus* bus_ = nullptr;
};

}  // namespace velmora::nativehost
