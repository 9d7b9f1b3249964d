// The app's visible parts: the one main window, opened and raised on request, and the tray icon.
#pragma once

#include <QObject>
#include <QPointer>

#include "app/platform/single_instance/single_instance.h"

namespace velmora::app {

class AppModel;
class BrowserIntegration;
class MainWindow;
class TrayIcon;

// The main window is made when it is opened and discarded when it is closed, so that reopening
// it starts afresh; the app keeps running without it.
class AppShell : public QObject {
    Q_OBJECT
  public:
    // `model` and `browser` must outlive the shell.
    AppShell(AppModel& model, BrowserIntegration& browser, QObject* parent = nullptr);
    ~AppShell() override;

    // Opens the main window, or brings it forward when it is open, and activates it, with what
    // the desktop gave the launch that asked for it, if anything.
    void openMainWindow(const LaunchActivation& activation = {});

    // Null while the window is closed.
    MainWindow* mainWindow() const;
    TrayIcon& trayIcon() const { return *trayIcon_; }

  private:
    AppModel& model_;
    BrowserIntegration& browser_;
    QPointer<MainWindow> window_;
    TrayIcon* trayIcon_;
};

}  // namespace velmora::app
