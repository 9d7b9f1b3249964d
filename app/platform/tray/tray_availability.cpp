/*
 * Tracks whether a tray can hold the app's icon: the starting value is Qt's answer, and a
 * session-bus watcher calls recheck whenever the status-notifier watcher's owner changes. Only a
 * change in the combined answer is emitted.
 */
#include "app/platform/tray/tray_availability.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>

namespace velmora::app {
namespace {

const QString kStatusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

}  // namespace

SystemTrayAvailability::SystemTrayAvailability(QObject* parent)
    : TrayAvailability(parent), available_(QSystemTrayIcon::isSystemTrayAvailable()) {
    // Parented to this object, so watching stops when the availability object is destroyed.
    auto* watcher = new QDBusServiceWatcher(kStatusNotifierWatcher, QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &SystemTrayAvailability::recheck);
}

void SystemTrayAvailability::recheck() {
    // Qt learns of a status-notifier host only once, at its start; a watcher owned now counts.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // A null bus interface, as without a session bus, counts as no watcher.
    const bool watched = bus && bus->isServiceRegistered(kStatusNotifierWatcher).value();
    const bool available = watched || QSystemTrayIcon::isSystemTrayAvailable();
    if (available == available_) return;
    available_ = available;
    emit availabilityChanged(available);
}

}  // namespace velmora::app
