// One app instance per user session: the first launch owns the bus name and serves
// org.freedesktop.Application; later launches hand their address to it and exit.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "shared/app_bus_names.h"

namespace velmora::app {

// What the desktop gave a launch so that the app's window may come forward: a Wayland
// activation token and an X11 startup notification id. Either may be empty.
struct LaunchActivation {
    QString activationToken;
    QString startupId;

    // From this process's XDG_ACTIVATION_TOKEN and DESKTOP_STARTUP_ID.
    static LaunchActivation fromEnvironment();
    // The platform data of org.freedesktop.Application's methods: "activation-token" and
    // "desktop-startup-id", each only when given. Values that are not strings count as absent.
    static LaunchActivation fromPlatformData(const QVariantMap& platformData);
    QVariantMap platformData() const;

    friend bool operator==(const LaunchActivation&, const LaunchActivation&) = default;
};

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Serves org.freedesktop.Application and then claims the bus name. True when this process
    // is now the instance; false when another process already owns the name. Without a session
    // bus there is nobody to defer to, so this process is the instance.
    bool claim();

    // Hands `url` to the running instance (Open), or just activates it when `url` is empty,
    // passing on what the desktop gave this launch to bring a window forward. False when no
    // instance answered.
    static bool handOver(const QUrl& url, const LaunchActivation& activation);

  signals:
    void activateRequested(const velmora::app::LaunchActivation& activation);
    void openRequested(const QUrl& url, const velmora::app::LaunchActivation& activation);

  private:
    bool served_ = false;
};

}  // namespace velmora::app
