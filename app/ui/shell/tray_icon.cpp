#include "app/ui/shell/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include <vector>

#include "app/core/app_model/app_model.h"
#include "app/core/update/update_checker.h"
#include "app/core/watch/vigilon_engine.h"
#include "app/model/app_preferences.h"
#include "app/model/settings_model.h"
#include "app/ui/controls/system_symbols.h"

namespace velmora::app {
namespace {

// The theme's grid icon, or a drawn four-square grid when the theme has none: a tray icon must
// never be empty.
QIcon trayImage() {
    QIcon themed = QIcon::fromTheme(themeIconName("square.grid.2x2"));
    if (!themed.isNull()) return themed;
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    for (int x : {4, 18}) {
        for (int y : {4, 18}) painter.drawRoundedRect(QRectF(x, y, 10, 10), 2.5, 2.5);
    }
    return QIcon(pixmap);
}

}  // namespace

TrayIcon::TrayIcon(AppModel& model, std::function<void()> openMainWindow, QObject* parent)
    : QObject(parent),
      model_(model),
      openMainWindow_(std::move(openMainWindow)),
      menu_(new QMenu),
      tray_(new QSystemTrayIcon(trayImage(), this)) {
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
    quitAction->setShortcut(QKeySequence::Quit);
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
