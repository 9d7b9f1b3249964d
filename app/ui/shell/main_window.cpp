/*
 * Hosts ContentView as the central widget and keeps the window title on the shown page through
 * pageChanged. Also builds the app menu and the File menu. The Check for Updates action mirrors
 * the update checker's isChecking, both when it is built and on every isCheckingChanged. About
 * shows a message box that deletes itself.
 */
#include "app/ui/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>

#include "app/core/app_model/app_model.h"
#include "app/core/update/update_checker.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/shell/content_view.h"
#include "app/ui/shell/sidebar.h"

namespace velmora::app {

MainWindow::MainWindow(AppModel& model, BrowserIntegration& browser, QWidget* parent)
    : QMainWindow(parent), model_(model), content_(new ContentView(model, browser, this)) {
    setObjectName("main");
    setWindowIcon(appIcon());
    setCentralWidget(content_);
    connect(content_, &ContentView::pageChanged, this, &MainWindow::showPageTitle);
    showPageTitle();
    // For example, if the sidebar gains 40 pixels at the current font, the window opens at 1020 by
    // 700.
    resize(kDefaultSize + QSize(content_->sidebar()->widthGainedWithFont(), 0));
    makeMenus();
}

void MainWindow::makeMenus() {
    // No "New" command anywhere: there is only ever this one window.
    QMenu* appMenu = menuBar()->addMenu(tr("&Velmora"));
    appMenu->addAction(tr("About Velmora"), this, &MainWindow::showAbout);
    // The checker is the connection's context object, so the action stops calling it once the
    // checker is gone.
    checkForUpdates_ = appMenu->addAction(tr("Check for Updates…"), &model_.updates(),
                                          [this] { model_.updates().check(true); });
    checkForUpdates_->setObjectName("checkForUpdates");
    // Set from the current state, because a check may already be running when the window is made.
    checkForUpdates_->setEnabled(!model_.updates().isChecking());
    connect(&model_.updates(), &UpdateChecker::isCheckingChanged, checkForUpdates_,
            [this](bool checking) { checkForUpdates_->setEnabled(!checking); });
    appMenu->addSeparator();
    QAction* quit = appMenu->addAction(tr("Quit Velmora"), qApp, &QCoreApplication::quit);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    QAction* close = fileMenu->addAction(tr("Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
}

void MainWindow::showPageTitle() {
    const QString app = tr("Velmora");
    const QString page = content_->page() != nullptr ? content_->page()->windowTitle() : QString();
    // A page titled Privacy gives "Velmora — Privacy"; with no page or an untitled one, the title
    // is only "Velmora".
    setWindowTitle(page.isEmpty() ? app : QStringLiteral("%1 — %2").arg(app, page));
}

void MainWindow::showAbout() {
    auto* about = new QMessageBox(QMessageBox::Information, tr("About Velmora"),
                                  tr("Velmora %1 (%2)")
                                      .arg(model_.updates().currentVersion(),
                                           QString::number(model_.updates().currentBuild())),
                                  QMessageBox::Ok, this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and shows the box window-modal, and the attribute deletes it when it
    // closes.
    about->open();
}

}  // namespace velmora::app
