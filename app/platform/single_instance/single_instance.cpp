#include "app/platform/single_instance/single_instance.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace velmora::app {
namespace {

constexpr char kApplicationInterface[] = "org.freedesktop.Application";

}  // namespace

// The adaptor exposes exactly the methods of the freedesktop interface and forwards them.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
  public:
    explicit ApplicationAdaptor(SingleInstance* owner)
        : QDBusAbstractAdaptor(owner), owner_(owner) {}

  public slots:
    void Activate(const QVariantMap& /*platformData*/) { emit owner_->activateRequested(); }

    void Open(const QStringList& uris, const QVariantMap& /*platformData*/) {
        if (uris.isEmpty()) emit owner_->activateRequested();
        for (const QString& uri : uris) emit owner_->openRequested(QUrl(uri));
    }

    // The app declares no actions; activating one only brings the app forward.
    void ActivateAction(const QString& /*name*/, const QVariantList& /*parameter*/,
                        const QVariantMap& /*platformData*/) {
        emit owner_->activateRequested();
    }

  private:
    SingleInstance* owner_;
};

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) { new ApplicationAdaptor(this); }

SingleInstance::~SingleInstance() {
    if (!served_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kAppObjectPath);
    bus.unregisterService(kAppBusName);
}

bool SingleInstance::claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return true;
    // The object goes up before the name, so a second launch that sees the name can call it.
    if (!bus.registerObject(kAppObjectPath, this, QDBusConnection::ExportAdaptors)) return false;
    const auto reply =
        bus.interface()->registerService(kAppBusName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(kAppObjectPath);
        return false;
    }
    served_ = true;
    return true;
}

bool SingleInstance::handOver(const QUrl& url) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call;
    if (url.isEmpty()) {
        call = QDBusMessage::createMethodCall(kAppBusName, kAppObjectPath, kApplicationInterface,
                                              "Activate");
        call << QVariantMap();
    } else {
        call = QDBusMessage::createMethodCall(kAppBusName, kAppObjectPath, kApplicationInterface,
                                              "Open");
        call << QStringList{url.toString(QUrl::FullyEncoded)} << QVariantMap();
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace velmora::app

#include "single_instance.moc"
