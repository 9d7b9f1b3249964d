/*
 * Implements the fake notification service. Each instance gets its own named bus connection.
 * start() exports the slots and claims the service name on that connection, and stop() undoes
 * this. Notify records each call and hands out increasing ids. Signals for clicks and closes are
 * sent from that same connection, so they come from the name's owner.
 */
#include "fake_notification_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace velmora::testing {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

FakeNotificationService::FakeNotificationService(QStringList capabilities)
    : capabilities_(std::move(capabilities)) {
    // The counter gives every instance a distinct connection name: the first is
    // "velmora-fake-notifications-1", the next "-2". This keeps two services in one process from
    // sharing a connection.
    static int instances = 0;
    connectionName_ = QStringLiteral("velmora-fake-notifications-%1").arg(++instances);
}

FakeNotificationService::~FakeNotificationService() { stop(); }

bool FakeNotificationService::start() {
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
    if (!bus.isConnected()) return false;
    if (!bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots)) return false;
    // DontQueueService makes the claim fail at once if another peer owns the name, instead of
    // waiting in line. started_ is only set on ServiceRegistered.
    const auto reply =
        bus.interface()->registerService(kService, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    started_ = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    return started_;
}

void FakeNotificationService::stop() {
    // This guard makes stop() a no-op after a failed start or a second call, including the one
    // from the destructor.
    if (!started_) return;
    started_ = false;
    QDBusConnection bus(connectionName_);
    bus.unregisterObject(kPath);
    bus.unregisterService(kService);
    QDBusConnection::disconnectFromBus(connectionName_);
}

QStringList FakeNotificationService::summaries() const {
    QStringList result;
    for (const Call& call : calls_) result << call.summary;
    return result;
}

QStringList FakeNotificationService::GetCapabilities() {
    ++capabilityQueries_;
    return capabilities_;
}

uint FakeNotificationService::Notify(const QString& app_name, uint replaces_id,
                                     const QString& app_icon, const QString& summary,
                                     const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int expire_timeout) {
    // Ids start at 1 and rise by one per call. replaces_id is only recorded and never reused as
    // the answer.
    const uint id = nextId_++;
    calls_.append(
        {app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout, id});
    return id;
}

// A client's close is reported with reason 3, unlike test-driven closes, which default to 2.
void FakeNotificationService::CloseNotification(uint id) { closeNotification(id, 3); }

void FakeNotificationService::invokeAction(uint id, const QString& action) {
    emitSignal(QStringLiteral("ActionInvoked"), {id, action});
}

void FakeNotificationService::closeNotification(uint id, uint reason) {
    emitSignal(QStringLiteral("NotificationClosed"), {id, reason});
}

void FakeNotificationService::emitSignal(const QString& name, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(kPath, kService, name);
    message.setArguments(arguments);
    QDBusConnection(connectionName_).send(message);
}

}  // namespace velmora::testing
