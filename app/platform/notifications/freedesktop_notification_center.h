// Notifications through the desktop's notification service (org.freedesktop.Notifications on
// the session bus). Every call is asynchronous; answers arrive on the main thread.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

#include "app/platform/notifications/user_notifications.h"

class QDBusPendingCallWatcher;

namespace velmora::app {

class FreedesktopNotificationCenter final : public UserNotificationCenter {
    Q_OBJECT
  public:
    explicit FreedesktopNotificationCenter(QDBusConnection bus = QDBusConnection::sessionBus(),
                                           QObject* parent = nullptr);

    // Granted when the service answers GetCapabilities; the answer also tells whether it
    // renders markup in bodies.
    void requestAuthorization(std::function<void(bool granted)> answer) override;

    // Posts at once when the service's capabilities are known, else right after asking for
    // them, so that page text is escaped exactly when the service would read it as markup.
    void add(const UserNotification& notification) override;

  private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

  private:
    // Runs `then` with the answer to GetCapabilities: the list, or none when there is none.
    void queryCapabilities(std::function<void(std::optional<QStringList>)> then);
    void notify(const UserNotification& notification);

    QDBusConnection bus_;
    std::optional<QStringList> capabilities_;
    bool capabilitiesRequested_ = false;
    QList<UserNotification> waiting_;
    // The "url" entry of each shown notification that has one, by the service's id, until the
    // service says it was closed.
    QHash<uint, QString> urls_;
};

}  // namespace velmora::app
