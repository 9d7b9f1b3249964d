#include "app/ui/shell/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QSystemTrayIcon>

#include <vector>

#include "app/core/app_model/app_model.h"
#include "app/core/update/update_checker.h"
#include "app/core/watch/vigilon_engine.h"
#include "app/model/app_preferences.h"
#include "app/model/settings_model.h"
#include "app/platform/tray/tray_availability.h"
#include "app/ui/controls/system_symbols.h"

namespace velmora::app {
namespace {

// The shortcut to quit, the same as in the main window's menu; Ctrl+Q where the platform names
// none.
QList<QKeySequence> quitShortcuts() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (keys.isEmpty()) keys.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
    return keys;
}

// A menu open on its own (not under a menu bar) takes the keyboard, and Qt matches its actions'
// shortcuts only through a menu bar; this matches them while it is open.
class MenuShortcuts : public QObject {
  public:
    explicit MenuShortcuts(QMenu* menu) : QObject(menu) { menu->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* action : static_cast<QMenu*>(watched)->actions()) {
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                static_cast<QMenu*>(watched)->close();
                action->trigger();
                return true;
            }
        }
        return false;
    }
};

}  // namespace

TrayIcon::TrayIcon(AppModel& model, std::function<void()> openMainWindow, QObject* parent)
    : QObject(parent),
      model_(model),
      openMainWindow_(std::move(openMainWindow)),
      menu_(new QMenu),
      tray_(new QSystemTrayIcon(appIcon(), this)) {
    tray_->setToolTip(tr("Velmora"));
    menu_->setTitle(tr("Velmora"));

    menu_->addAction(tr("Open Velmora"), this, &TrayIcon::openMainWindow)
        ->setObjectName("openVelmora");
    menu_->addSeparator();
    watching_ = menu_->addAction(QString());
    watching_->setObjectName("watching");
    watching_->setEnabled(false);
    checkPages_ = menu_->addAction(tr("Check Pages Now"), this, &TrayIcon::checkPagesNow);
    checkPages_->setObjectName("checkPagesNow");
    menu_->addSeparator();
    menu_->addAction(tr("Check for Updates…"), this, &TrayIcon::checkForUpdates)
        ->setObjectName("checkForUpdates");
    menu_->addSeparator();
    QAction* quitAction = menu_->addAction(tr("Quit Velmora"), this, &TrayIcon::quit);
    quitAction->setObjectName("quit");
    quitAction->setShortcuts(quitShortcuts());
    new MenuShortcuts(menu_);
    tray_->setContextMenu(menu_);

    connect(menu_, &QMenu::aboutToShow, this, &TrayIcon::showWatchedCount);
    connect(&model_.monitors(), &VigilonEngine::watchedCountChanged, this,
            &TrayIcon::showWatchedCount);
    // A left click on the icon opens the window, as most desktops' trays expect.
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) this->openMainWindow();
            });
    connect(&model_.preferences(), &AppPreferences::showMenuBarItemChanged, this,
            &TrayIcon::showOrHide);
    // An icon shown before a tray existed is shown again, so that a tray that comes later takes it.
    connect(&model_.tray(), &TrayAvailability::availabilityChanged, this, [this](bool available) {
        if (!available || !model_.preferences().showMenuBarItem()) return;
        tray_->hide();
        tray_->show();
    });
    showWatchedCount();
    showOrHide(model_.preferences().showMenuBarItem());
}

// The menu has no parent widget, so it is deleted here.
TrayIcon::~TrayIcon() {
    tray_->setContextMenu(nullptr);
    delete menu_;
}

void TrayIcon::openMainWindow() {
    if (openMainWindow_) openMainWindow_();
}

void TrayIcon::checkPagesNow() {
    std::vector<Vigilon> pages;
    for (const Vigilon& page : model_.settings().get<VigilonSettings>().items) {
        if (page.enabled) pages.push_back(page);
    }
    model_.monitors().check(std::move(pages));
}

void TrayIcon::checkForUpdates() { model_.updates().check(true); }

void TrayIcon::quit() { QCoreApplication::quit(); }

void TrayIcon::showWatchedCount() {
    const int count = model_.monitors().watchedCount();
    watching_->setText(tr("Watching %1 pages").arg(QLocale().toString(count)));
    checkPages_->setEnabled(count > 0);
}

void TrayIcon::showOrHide(bool shown) { tray_->setVisible(shown); }

}  // namespace velmora::app
