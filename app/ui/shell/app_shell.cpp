/*
 * Owns the tray icon from construction, and the main window only while that window is open. The
 * window is made on the first openMainWindow call and deletes itself when closed. The QPointer
 * then turns null, so the next call, from the tray or from an activation request of the send
 * processor, builds a fresh one.
 */
#include "app/ui/shell/app_shell.h"

#include <QApplication>

#include "app/core/app_model/app_model.h"
#include "app/core/send/send_processor.h"
#include "app/platform/display/window_activation.h"
#include "app/platform/single_instance/single_instance.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/shell/main_window.h"
#include "app/ui/shell/roomy_buttons_style.h"
#include "app/ui/shell/tray_icon.h"

namespace velmora::app {

AppShell::AppShell(AppModel& model, BrowserIntegration& browser, QObject* parent)
    : QObject(parent),
      model_(model),
      browser_(browser),
      trayIcon_(new TrayIcon(
          model, [this] { openMainWindow(); }, this)) {
    // Every window of the app, its alerts and confirmations included, shows the app's icon.
    QApplication::setWindowIcon(appIcon());
    RoomyButtonsStyle::useForApplication();
    connect(&model_.sender(), &SendProcessor::activationRequested, this,
            [this] { openMainWindow(); });
}

// The window has no parent, so a window still open when the shell goes is deleted here; a closed
// one has left the pointer null.
AppShell::~AppShell() { delete window_.data(); }

MainWindow* AppShell::mainWindow() const { return window_.data(); }

void AppShell::openMainWindow(const LaunchActivation& activation) {
    if (window_.isNull()) {
        window_ = new MainWindow(model_, browser_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    showAndActivate(*window_, activation);
}

}  // namespace velmora::app
