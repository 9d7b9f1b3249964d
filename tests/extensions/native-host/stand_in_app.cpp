/*
 * Stands in for the running app on the user's session bus. The constructor opens its own
 * connection, registers the three Application methods and a match for send-request notices, claims
 * the app's name, and then starts a thread that dispatches messages until the destructor stops it.
 * onCall and onNotice run on that thread and record into calls_ and notices_ under mutex_. calls()
 * and waitForNotices() read those fields from the test's thread.
 */
#include "stand_in_app.h"

#include <chrono>
#include <cstdlib>

#include "shared/app_bus_names.h"
#include "shared/notification_names.h"

namespace velmora::testing {

StandInApp::StandInApp(bool answers) : answers_(answers) {
    // If the bus cannot be opened, the constructor returns before any thread starts, so serving_
    // stays false and the destructor has nothing to join or close.
    if (sd_bus_open_user(&bus_) < 0) {
        bus_ = nullptr;
        return;
    }
    static const sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Activate", "a{sv}", "", &StandInApp::onCall, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Open", "asa{sv}", "", &StandInApp::onCall, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("ActivateAction", "sava{sv}", "", &StandInApp::onCall,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };
    const std::string notices = std::string("type='signal',path='/com/quornest/velmora/Notify',") +
                                "interface='com.quornest.velmora.Notify',member='Posted',arg0='" +
                                kSendRequestNotification + "'";
    // serving_ is true only if all three steps succeed, and the && stops at the first one that
    // fails. The thread starts either way.
    serving_ = sd_bus_add_object_vtable(bus_, nullptr, kAppObjectPath, kApplicationInterface,
                                        kVtable, this) >= 0 &&
               sd_bus_add_match(bus_, nullptr, notices.c_str(), &StandInApp::onNotice, this) >= 0 &&
               sd_bus_request_name(bus_, kAppBusName, 0) >= 0;
    thread_ = std::thread([this] {
        while (!stop_) {
            if (sd_bus_process(bus_, nullptr) > 0) continue;
            // Waits at most 50 ms (50'000 µs) for traffic, so stop_ is seen soon and the
            // destructor's join returns quickly.
            sd_bus_wait(bus_, 50'000);
        }
    });
}

StandInApp::~StandInApp() {
    // stop_ is set before the join, and the bus is closed only after it, because the thread uses
    // bus_ until it exits.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) sd_bus_flush_close_unref(bus_);
}

std::vector<std::string> StandInApp::calls() {
    std::lock_guard lock(mutex_);
    return calls_;
}

int StandInApp::waitForNotices(int count) {
    std::unique_lock lock(mutex_);
    // Returns the count heard so far. After ten seconds that may be fewer than count, and it may
    // also be more.
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return notices_ >= count; });
    return notices_;
}

int StandInApp::onCall(sd_bus_message* message, void* self, sd_bus_error* error) {
    auto* app = static_cast<StandInApp*>(self);
    std::string call = sd_bus_message_get_member(message);
    if (call == "Open") {
        char** uris = nullptr;
        if (sd_bus_message_read_strv(message, &uris) >= 0 && uris) {
            for (char** uri = uris; *uri; ++uri) {
                call += std::string(" ") + *uri;
                std::free(*uri);
            }
            std::free(uris);
        }
    }
    {
        std::lock_guard lock(app->mutex_);
        app->calls_.push_back(call);
    }
    if (!app->answers_) {
        return sd_bus_error_set(error, "org.freedesktop.DBus.Error.Failed", "not now");
    }
    return sd_bus_reply_method_return(message, "");
}

int StandInApp::onNotice(sd_bus_message*, void* self, sd_bus_error*) {
    auto* app = static_cast<StandInApp*>(self);
    std::lock_guard lock(app->mutex_);
    ++app->notices_;
    app->changed_.notify_all();
    // Returns 0 so the match stays in place for later notices.
    return 0;
}

}  // namespace velmora::testing
