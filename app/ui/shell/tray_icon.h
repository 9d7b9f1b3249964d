// The app's tray icon and its menu: reach the window, check watched pages, check for updates,
// quit. Shown while the "showMenuBarItem" preference is true.
#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace velmora::app {

class AppModel;

class TrayIcon : public QObject {
    Q_OBJECT
  public:
    // `model` must outlive this object; `openMainWindow` opens or raises the main window.
    TrayIcon(AppModel& model, std::function<void()> openMainWindow, QObject* parent = nullptr);
    ~TrayIcon() override;

    QSystemTrayIcon* trayIcon() const { return tray_; }
    QMenu* menu() const { return menu_; }

    void openMainWindow();
    // Passes the enabled watched pages, in stored order, to the page watcher.
    void checkPagesNow();
    void checkForUpdates();
    void quit();

  private:
    void showWatchedCount();
    void showOrHide(bool shown);

    AppModel& model_;
    std::function<void()> openMainWindow_;
    QMenu* menu_;
    QSystemTrayIcon* tray_;
    QAction* watching_ = nullptr;
    QAction* checkPages_ = nullptr;
};

}  // namespace velmora::app
