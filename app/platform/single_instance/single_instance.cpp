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

constexpr char kAppScheme[] = "velmora";
constexpr char kActivationTokenKey[] = "activation-token";
constexpr char kStartupIdKey[] = "desktop-startup-id";

QString stringIn(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

LaunchActivation LaunchActivation::fromEnvironment() {
    return {qEnvironmentVariable("XDG_ACTIVATION_TOKEN"),
            qEnvironmentVariable("DESKTOP_STARTUP_ID")};
}

LaunchActivation LaunchActivation::fromPlatformData(const QVariantMap& platformData) {
    return {stringIn(platformData, kActivationTokenKey), stringIn(platformData, kStartupIdKey)};
}

QVariantMap LaunchActivation::platformData() const {
    QVariantMap data;
    if (!activationToken.isEmpty())
        data.insert(QLatin1String(kActivationTokenKey), activationToken);
    if (!startupId.isEmpty()) data.insert(QLatin1String(kStartupIdKey), startupId);
    return data;
}

// The adaptor exposes exactly the methods of the freedesktop interface and forwards them.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
  public:
    explicit ApplicationAdaptor(SingleInstance* owner)
        : QDBusAbstractAdaptor(owner), owner_(owner) {}

  public slots:
    void Activate(const QVariantMap& platformData) {
        emit owner_->activateRequested(LaunchActivation::fromPlatformData(platformData));
    }

    // As a launch with these arguments would: only addresses of the app's own scheme are
    // routed (any other host would select a tool, since routing reads the path alone), and
    // with none of them the app just comes forward.
    void Open(const QStringList& uris, const QVariantMap& platformData) {
        const LaunchActivation activation = LaunchActivation::fromPlatformData(platformData);
        bool opened = false;
        for (const QString& uri : uris) {
            const QUrl url(uri, QUrl::StrictMode);
            if (!url.isValid() || url.scheme() != QLatin1String(kAppScheme)) continue;
            emit owner_->openRequested(url, activation);
            opened = true;
        }
        if (!opened) emit owner_->activateRequested(activation);
    }

    // The app declares no actions; activating one only brings the app forward.
    void ActivateAction(const QString& /*name*/, const QVariantList& /*parameter*/,
                        const QVariantMap& platformData) {
        emit owner_->activateRequested(LaunchActivation::fromPlatformData(platformData));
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

bool SingleInstance::handOver(const QUrl& url, const LaunchActivation& activation) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call;
    if (url.isEmpty()) {
        call = QDBusMessage::createMethodCall(kAppBusName, kAppObjectPath, kApplicationInterface,
                                              "Activate");
        call << activation.platformData();
    } else {
        call = QDBusMessage::createMethodCall(kAppBusName, kAppObjectPath, kApplicationInterface,
                                              "Open");
        call << QStringList{url.toString(QUrl::FullyEncoded)} << activation.platformData();
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace velmora::app

#include "single_instance.moc"
