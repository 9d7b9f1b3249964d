// A notification service for tests: a real D-Bus peer on the test program's private session bus
// that owns org.freedesktop.Notifications on a connection of its own, records every Notify call
// and can send the service's signals (a click, a close).
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace velmora::testing {

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0;  // what the service answered
    };

    explicit FakeNotificationService(QStringList capabilities = {"body", "actions"});
    ~FakeNotificationService() override;

    // Claims the name on a new connection to the session bus. False when the name is taken or
    // there is no bus.
    bool start();
    // Gives the name up and leaves the bus: callers then get no answer from anyone.
    void stop();

    const QList<Call>& calls() const { return calls_; }
    int capabilityQueries() const { return capabilityQueries_; }
    // Summaries of the calls, in order.
    QStringList summaries() const;

    // Emits ActionInvoked(id, action) / NotificationClosed(id, reason) from the service.
    void invokeAction(uint id, const QString& action);
    void closeNotification(uint id, uint reason = 2);

  public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expire_timeout);
    void CloseNotification(uint id);

  private:
    void emitSignal(const QString& name, const QVariantList& arguments);

    QStringList capabilities_;
    QString connectionName_;
    bool started_ = false;
    QList<Call> calls_;
    int capabilityQueries_ = 0;
    uint nextId_ = 1;
};

}  // namespace velmora::testing
