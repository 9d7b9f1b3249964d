// The app's own preferences that views observe, kept in the app's standard defaults.
#pragma once

#include <QObject>

namespace velmora::platform {
class DefaultsStore;
}

namespace velmora::app {

// The standard defaults key of whether the tray icon is shown.
inline constexpr char kShowMenuBarItemKey[] = "showMenuBarItem";

// Confined to the main thread. Every view reads and writes these through the one instance the
// app model holds, so that a change made on one page reaches every observer at once.
class AppPreferences : public QObject {
    Q_OBJECT
  public:
    // `defaults` is the app's standard defaults store and must outlive this object.
    explicit AppPreferences(platform::DefaultsStore& defaults, QObject* parent = nullptr);

    // Whether the tray icon is shown; true when nothing (or no Bool) is stored.
    bool showMenuBarItem() const;
    // Stores the value and tells observers when it differs from the current one.
    void setShowMenuBarItem(bool show);

  signals:
    void showMenuBarItemChanged(bool show);

  private:
    platform::DefaultsStore& defaults_;
};

}  // namespace velmora::app
