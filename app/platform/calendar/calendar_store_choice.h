// Where the app keeps reminders and events: in the desktop's calendar server when the session
// has one or can start one, else in its own vdir folders.
#pragma once

#include <QByteArray>

#include <memory>

#include "app/platform/calendar/calendar_grants.h"

class QDBusConnection;

namespace velmora::platform {
class DefaultsStore;
}

namespace velmora::app {

class AccessPrompt;
class CalendarStore;

enum class CalendarStoreKind { desktopServer, vdirFolders };

// The D-Bus name of the calendar server's source registry.
inline constexpr const char kCalendarServerSourcesName[] =
    "org.gnome.evolution.dataserver.Sources5";

// desktopServer when `bus` has the server's source registry or can start it; asks only the bus.
CalendarStoreKind availableCalendarStore(const QDBusConnection& bus);

// Chosen once when the app starts; the stores made afterwards are of that kind.
class CalendarStoreFactory {
  public:
    // `preferences` and `prompt` must outlive the factory and every store it makes.
    CalendarStoreFactory(CalendarStoreKind kind, platform::DefaultsStore& preferences,
                         AccessPrompt* prompt)
        : kind_(kind), preferences_(preferences), prompt_(prompt) {}

    CalendarStoreKind kind() const { return kind_; }
    // The prompt asks only for the app's own work (background requests).
    std::unique_ptr<CalendarStore> make(AccessRequester requester) const;

  private:
    CalendarStoreKind kind_;
    platform::DefaultsStore& preferences_;
    AccessPrompt* prompt_;
};

}  // namespace velmora::app
