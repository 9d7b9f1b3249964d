#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QSystemTrayIcon>
#include <QTest>

#include <string>
#include <vector>

#include "app/core/send/send_processor.h"
#include "app/core/update/update_checker.h"
#include "app/core/watch/vigilon_engine.h"
#include "app/model/app_preferences.h"
#include "app/model/settings_model.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/shell/app_shell.h"
#include "app/ui/shell/content_view.h"
#include "app/ui/shell/main_window.h"
#include "app/ui/shell/sidebar.h"
#include "app/ui/shell/tray_icon.h"
#include "pinned_application_font.h"
#include "qt_wait.h"
#include "shell_fixture.h"

namespace velmora::app {
namespace {

using testing::waitUntil;

QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    return texts;
}

QAction* action(const QMenu& menu, const char* name) {
    for (QAction* candidate : menu.actions()) {
        if (candidate->objectName() == QLatin1String(name)) return candidate;
    }
    return nullptr;
}

Vigilon page(const char* url, bool enabled) {
    Vigilon page = Vigilon::withUrl(url);
    page.enabled = enabled;
    return page;
}

class TrayAndWindowTest : public testing::ShellTest {
  protected:
    AppShell& shell() {
        if (!shell_) shell_ = std::make_unique<AppShell>(model(), browser_);
        return *shell_;
    }
    TrayIcon& tray() { return shell().trayIcon(); }

    std::unique_ptr<AppShell> shell_;
};

TEST_F(TrayAndWindowTest, TrayMenuHoldsItsItemsInOrder) {
    const QMenu& menu = *tray().menu();
    emit tray().menu()->aboutToShow();
    EXPECT_EQ(menuTexts(menu),
              (QStringList{"Open Velmora", "—", "Watching 0 pages", "Check Pages Now", "—",
                           "Check for Updates…", "—", "Quit Velmora"}));
    EXPECT_FALSE(action(menu, "watching")->isEnabled());
    EXPECT_FALSE(action(menu, "checkPagesNow")->isEnabled()) << "nothing to check";
    EXPECT_TRUE(action(menu, "quit")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    EXPECT_EQ(tray().trayIcon()->contextMenu(), tray().menu());
    // The tray, the windows and the alerts show the app's own icon.
    const QImage appImage = appIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(tray().trayIcon()->icon().pixmap(32, 32).toImage(), appImage);
    EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage(), appImage);
}

TEST_F(TrayAndWindowTest, CtrlQQuitsWhileTheTrayMenuIsOpen) {
    QMenu& menu = *tray().menu();
    QSignalSpy quit(action(menu, "quit"), &QAction::triggered);
    QSignalSpy open(action(menu, "openVelmora"), &QAction::triggered);
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
    // A key without a shortcut stays the menu's own.
    QTest::keyClick(&menu, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 0);
    EXPECT_TRUE(menu.isVisible());
    QTest::keyClick(&menu, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(open.count(), 0);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(TrayAndWindowTest, CheckPagesNowCountsAndPassesOnlyTheEnabledPagesInOrder) {
    const Vigilon off = page("https://off.example/", false);
    const Vigilon first = page("https://first.example/", true);
    const Vigilon second = page("https://second.example/", true);
    model().settings().set(VigilonSettings{{off, first, second}});
    const QMenu& menu = *tray().menu();
    emit tray().menu()->aboutToShow();
    EXPECT_EQ(action(menu, "watching")->text(), "Watching 2 pages");
    ASSERT_TRUE(action(menu, "checkPagesNow")->isEnabled());

    // Every page's load is held, so the batch stays on its first page.
    action(menu, "checkPagesNow")->trigger();
    ASSERT_TRUE(waitUntil([&] { return model().monitors().checkingID().has_value(); }));
    EXPECT_EQ(model().monitors().checkingID(), first.id);

    // Switching every page off empties the count and turns the item off.
    model().settings().set(VigilonSettings{{page("https://a.example/", false)}});
    EXPECT_EQ(action(menu, "watching")->text(), "Watching 0 pages");
    EXPECT_FALSE(action(menu, "checkPagesNow")->isEnabled());
}

TEST_F(TrayAndWindowTest, CheckForUpdatesStartsAUserCheckFromTheTrayEvenWhileOneRuns) {
    shell().openMainWindow();
    QAction* command = shell().mainWindow()->checkForUpdatesAction();
    QAction* item = action(*tray().menu(), "checkForUpdates");
    ASSERT_TRUE(command && item);

    ASSERT_TRUE(waitUntil([&] { return !model().updates().isChecking(); }, 15000))
        << "the launch check ends";
    EXPECT_TRUE(command->isEnabled());
    item->trigger();
    EXPECT_TRUE(model().updates().isChecking());
    EXPECT_FALSE(command->isEnabled()) << "the app menu's command waits for the check";
    EXPECT_TRUE(item->isEnabled()) << "the tray's item never does";
    // The user's check answers with an alert; closing it ends the check.
    ASSERT_TRUE(waitUntil([&] { return alerts_.openCount() == 1; }, 15000));
    alerts_.choose(0);
    ASSERT_TRUE(waitUntil([&] { return !model().updates().isChecking(); }));
    EXPECT_TRUE(command->isEnabled());

    command->trigger();
    EXPECT_TRUE(model().updates().isChecking());
    ASSERT_TRUE(waitUntil([&] { return alerts_.openCount() == 1; }, 15000));
    alerts_.choose(0);
}

TEST_F(TrayAndWindowTest, TrayIconFollowsTheShowMenuBarItemPreference) {
    struct Case {
        const char* name;
        std::optional<platform::DefaultsValue> stored;
        bool shown;
    } cases[] = {
        {"no key shows it", std::nullopt, true},
        {"true shows it", platform::DefaultsValue(true), true},
        {"false hides it", platform::DefaultsValue(false), false},
        {"a value of another kind reads as the default", platform::DefaultsValue(std::string("no")),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell_.reset();
        model_.reset();
        standardDefaults_.removeValue(kShowMenuBarItemKey);
        if (c.stored) standardDefaults_.setValue(kShowMenuBarItemKey, *c.stored);
        EXPECT_EQ(tray().trayIcon()->isVisible(), c.shown);
    }

    // A change made while running shows or hides it at once, and is stored.
    shell_.reset();
    model_.reset();
    standardDefaults_.removeValue(kShowMenuBarItemKey);
    ASSERT_TRUE(tray().trayIcon()->isVisible());
    model().preferences().setShowMenuBarItem(false);
    EXPECT_FALSE(tray().trayIcon()->isVisible());
    EXPECT_EQ(standardDefaults_.value(kShowMenuBarItemKey), platform::DefaultsValue(false));
    model().preferences().setShowMenuBarItem(true);
    EXPECT_TRUE(tray().trayIcon()->isVisible());
}

TEST_F(TrayAndWindowTest, TheOneWindowOpensClosesAndReopensAfresh) {
    EXPECT_EQ(shell().mainWindow(), nullptr) << "nothing opens by itself";
    action(*tray().menu(), "openVelmora")->trigger();
    QPointer<MainWindow> window = shell().mainWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    // The window's title names the page it shows.
    EXPECT_EQ(window->windowTitle(), "Velmora — Get Started");
    model().setSelection(Destination::privacy());
    EXPECT_EQ(window->windowTitle(), "Velmora — Privacy");
    model().setSelection(Destination::module(Module::stillhour));
    EXPECT_EQ(window->windowTitle(), "Velmora — Stillhour");
    model().setSelection(std::nullopt);
    EXPECT_EQ(window->windowTitle(), "Velmora — Get Started");
    EXPECT_EQ(window->size(), QSize(980, 700));
    // At its smallest the window keeps the content's minimum, and the sidebar its own.
    window->resize(100, 100);
    QTest::qWait(1);
    EXPECT_GE(window->centralWidget()->width(), 820);
    EXPECT_GE(window->centralWidget()->height(), 560);
    EXPECT_GE(window->content()->sidebar()->width(), 230);

    // Opening again brings the same window forward.
    shell().openMainWindow();
    EXPECT_EQ(shell().mainWindow(), window.data());

    // Closing discards it; the app goes on and the tray opens a new one.
    model().setSelection(Destination::module(Module::lassoly));
    window->close();
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
    EXPECT_EQ(shell().mainWindow(), nullptr);
    emit model().sender().activationRequested();
    ASSERT_NE(shell().mainWindow(), nullptr);
    EXPECT_TRUE(shell().mainWindow()->isVisible());
    EXPECT_EQ(model().selection(), Destination::module(Module::lassoly)) << "the model's";
}

TEST_F(TrayAndWindowTest, NoNewCommandInTheMenus) {
    shell().openMainWindow();
    for (const QAction* menu : shell().mainWindow()->menuBar()->actions()) {
        ASSERT_NE(menu->menu(), nullptr);
        for (const QAction* item : menu->menu()->actions()) {
            EXPECT_FALSE(item->text().contains("New")) << item->text().toStdString();
            EXPECT_NE(item->shortcut(), QKeySequence(QKeySequence::New));
        }
    }
}

// A button's symbol stands as tall beside its text at a large font as at the standard one.
TEST_F(TrayAndWindowTest, ButtonSymbolsAndTickBoxesGrowWithTheFont) {
    shell();  // The app's style.
    for (double points : {9.0, 15.0}) {
        SCOPED_TRACE(points);
        const testing::PinnedApplicationFont font(points);
        QPushButton button(symbolIcon("plus"), "Add Schedule");
        EXPECT_GE(button.iconSize().height(), button.fontMetrics().capHeight() * 3 / 2);
        QCheckBox tick("Open Velmora at login");
        QRadioButton choice("Metric");
        for (QAbstractButton* box :
             {static_cast<QAbstractButton*>(&tick), static_cast<QAbstractButton*>(&choice)}) {
            SCOPED_TRACE(box->text().toStdString());
            QStyleOptionButton option;
            option.initFrom(box);
            const QStyle::SubElement indicator =
                box == &tick ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
            const QRect drawn = box->style()->subElementRect(indicator, &option, box);
            EXPECT_GE(drawn.height(), box->fontMetrics().capHeight() * 3 / 2);
        }
    }
}

// The sidebar grows with the font; the window grows by as much, so the pages keep their room.
TEST_F(TrayAndWindowTest, AtALargeFontTheWindowGrowsByWhatTheSidebarGains) {
    const testing::PinnedApplicationFont font(15);
    shell().openMainWindow();
    MainWindow* window = shell().mainWindow();
    ASSERT_NE(window, nullptr);
    const int sidebar = window->content()->sidebar()->sizeHint().width();
    EXPECT_GT(sidebar, 250);
    EXPECT_EQ(window->width() - sidebar, MainWindow::kDefaultSize.width() - 250);
    EXPECT_GE(window->content()->minimumWidth() - sidebar, 820 - 250);
    window->close();
}

}  // namespace
}  // namespace velmora::app
