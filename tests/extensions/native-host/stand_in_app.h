// A stand-in for the running app on the session bus, for the host's tests and benchmark.
#pragma once

#include <systemd/sd-bus.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

// Owns the app's name, serves org.freedesktop.Application (answering, or failing every call
// as an app stuck in a bad state would) and hears the send-request notices that make the real
// app drain its queue. Calls are answered on a thread of its own.
class StandInApp {
  public:
    explicit StandInApp(bool answers);
    ~StandInApp();
    StandInApp(const StandInApp&) = delete;
    StandInApp& operator=(const StandInApp&) = delete;

    // Whether it owns the name and serves the interface.
    bool serving() const { return serving_; }

    // The calls so far: the member, and for Open its addresses.
    std::vector<std::string> calls();

    // The send-request notices heard, waiting up to a few seconds for `count` of them.
    int waitForNotices(int count);

  private:
    static int onCall(sd_bus_message* message, void* self, sd_bus_error* error);
    static int onNotice(sd_bus_message* message, void* self, sd_bus_error* error);

    const bool answers_;
    sd_bus* bus_ = nullptr;
    bool serving_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    int notices_ = 0;
};

}  // namespace velmora::testing
