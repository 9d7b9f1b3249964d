/*
 * Picks where reminders and events are kept by asking the session bus whether the calendar
 * server's source registry is running or can be started, and builds stores of that kind. The
 * factory passes its prompt only to stores made for background requests, so stores made for the
 * user get no prompt.
 */
#include "app/platform/calendar/calendar_store_choice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include "app/platform/calendar/eds_calendar_store.h"
#include "app/platform/calendar/vdir_calendar_store.h"

namespace velmora::app {

CalendarStoreKind availableCalendarStore(const QDBusConnection& bus) {
    // Without a bus, or an interface on it to ask, no server can be reached, so the app's own
    // folders are used.
    if (!bus.isConnected() || !bus.interface()) return CalendarStoreKind::vdirFolders;
    const QString name = QString::fromLatin1(kCalendarServerSourcesName);
    const QDBusReply<bool> running = bus.interface()->isServiceRegistered(name);
    if (running.isValid() && running.value()) return CalendarStoreKind::desktopServer;
    // A registry that is not running yet still counts when the bus can start it on demand.
    const QDBusReply<QStringList> startable = bus.interface()->activatableServiceNames();
    if (startable.isValid() && startable.value().contains(name)) {
        return CalendarStoreKind::desktopServer;
    }
    return CalendarStoreKind::vdirFolders;
}

std::unique_ptr<CalendarStore> CalendarStoreFactory::make(AccessRequester requester) const {
    AccessPrompt* prompt = requester == AccessRequester::background ? prompt_ : nullptr;
    if (kind_ == CalendarStoreKind::desktopServer) {
        return std::make_unique<EdsCalendarStore>(preferences_, requester, prompt);
    }
    return std::make_unique<VdirCalendarStore>(preferences_, requester, QString(), prompt);
}

}  // namespace velmora::app
