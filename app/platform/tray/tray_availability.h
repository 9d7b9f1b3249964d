// Whether the desktop has a tray (a status-notifier host or an X11 system tray) for the app's
// icon. Some desktops have none, GNOME without an extension for one.
#pragma once

#include <QObject>

namespace velmora::app {

class TrayAvailability : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    virtual bool isAvailable() const = 0;

  signals:
    // A tray appeared or went away while the app runs.
    void availabilityChanged(bool available);
};

// Asks Qt, and asks again whenever the session bus's status-notifier watcher, which a tray
// serves, comes or goes.
class SystemTrayAvailability : public TrayAvailability {
    Q_OBJECT
  public:
    explicit SystemTrayAvailability(QObject* parent = nullptr);
    bool isAvailable() const override { return available_; }

  private:
    void recheck();

    bool available_;
};

}  // namespace velmora::app
