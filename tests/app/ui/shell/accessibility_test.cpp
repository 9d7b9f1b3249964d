// What a screen reader meets, walked through Qt's accessibility interface the way an assistive
// technology walks it: every page, the tray menu, an "Add to Calendar" window and an alert. Every
// control a person can operate has a name, and no state is told by colour alone.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>

#include <map>

#include <string>
#include <vector>

#include "app/core/extensions/extension_status_model.h"
#include "app/core/watch/vigilon_engine.h"
#include "app/model/settings_model.h"
#include "app/ui/controls/busy_indicator.h"
#include "app/ui/controls/status_dot.h"
#include "app/ui/controls/stepped_slider.h"
#include "app/ui/dialogs/event_draft_view.h"
#include "app/ui/dialogs/event_draft_windows.h"
#include "app/ui/dialogs/message_box_alert_presenter.h"
#include "app/ui/pages/page_style.h"
#include "app/ui/pages/setup_view.h"
#include "app/ui/shell/app_shell.h"
#include "app/ui/shell/content_view.h"
#include "app/ui/shell/main_window.h"
#include "app/ui/shell/sidebar.h"
#include "app/ui/shell/tray_icon.h"
#include "qt_wait.h"
#include "shell_fixture.h"

namespace velmora::app {
namespace {

using testing::FakeExtensionStateSource;
using testing::waitUntil;

// What a person operates, or what tells them that something is under way: each needs a name.
const QSet<QAccessible::Role> kNamedRoles{
    QAccessible::PushButton, QAccessible::CheckBox,       QAccessible::RadioButton,
    QAccessible::ComboBox,   QAccessible::EditableText,   QAccessible::ListItem,
    QAccessible::Cell,       QAccessible::TreeItem,       QAccessible::MenuItem,
    QAccessible::Slider,     QAccessible::SpinBox,        QAccessible::Dial,
    QAccessible::PageTab,    QAccessible::ButtonMenu,     QAccessible::ButtonDropDown,
    QAccessible::Link,       QAccessible::ProgressBar,    QAccessible::Animation,
    QAccessible::ToolTip,    QAccessible::ButtonDropGrid, QAccessible::HotkeyField,
};

struct Heard {
    QAccessible::Role role;
    QString name;
    QString description;
    QObject* object;  // null for an item of a view, which is no object of its own
    QString path;     // the names from the window down to it, for the failure message
    // An item nobody can select, with nothing to say: the gap between two sections of a list.
    bool gap;
};

// Everything visible below `node`, as a screen reader reaches it: through the interfaces'
// children, not through the widget tree.
void walk(QAccessibleInterface* node, const QString& path, int depth, std::vector<Heard>& heard) {
    if (node == nullptr || !node->isValid() || depth > 64) return;
    if (node->state().invisible) return;
    const QString name = node->text(QAccessible::Name);
    const QString here = path + QStringLiteral(" / ") +
                         (name.isEmpty() ? QStringLiteral("<%1>").arg(int(node->role())) : name);
    const QAccessible::State state = node->state();
    const bool gap = node->role() == QAccessible::ListItem && name.isEmpty() && !state.selectable &&
                     !state.focusable;
    heard.push_back(
        {node->role(), name, node->text(QAccessible::Description), node->object(), here, gap});
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), here, depth + 1, heard);
}

std::vector<Heard> walk(QObject& root) {
    std::vector<Heard> heard;
    walk(QAccessible::queryAccessibleInterface(&root), QString(), 0, heard);
    return heard;
}

std::string describe(const Heard& node) {
    QString what = node.path;
    if (node.object != nullptr) {
        what += QStringLiteral(" (%1 \"%2\")")
                    .arg(QLatin1String(node.object->metaObject()->className()),
                         node.object->objectName());
    }
    return what.toStdString();
}

// A control a person operates, or a busy indicator, without a name; a symbol that changes with
// a state (a pixmap alone, no text) without one; a busy indicator that does not say it is one.
void expectEverythingNamed(QObject& root, const std::string& where) {
    SCOPED_TRACE(where);
    const std::vector<Heard> heard = walk(root);
    ASSERT_GT(heard.size(), 1u) << "nothing reached through the accessibility interface";
    for (const Heard& node : heard) {
        if (kNamedRoles.contains(node.role) && !node.gap) {
            EXPECT_FALSE(node.name.trimmed().isEmpty()) << "no name: " << describe(node);
        }
        if (qobject_cast<BusyIndicator*>(node.object) != nullptr) {
            EXPECT_EQ(node.role, QAccessible::ProgressBar)
                << "a busy indicator heard as a blank pane: " << describe(node);
            EXPECT_FALSE(node.name.isEmpty()) << describe(node);
        }
    }
}

// What a listener is told apart by: a control's role, name and description.
QString heardAs(const Heard& node) {
    return QStringLiteral("%1|%2|%3").arg(int(node.role)).arg(node.name, node.description);
}

// A person moves through the window with Tab and hears each control: every stop has a name, a
// list says which list it is, a slider says the value its read-out shows, no two controls
// sound alike, and no control says its name twice.
void expectEveryControlToldApart(QWidget& root, const std::string& where) {
    SCOPED_TRACE(where);
    for (QWidget* stop : root.findChildren<QWidget*>()) {
        if ((stop->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !stop->isVisibleTo(&root) ||
            !stop->isEnabled()) {
            continue;
        }
        // The field inside a compound control (a time field's text) hands its focus to it.
        if (stop->focusProxy() != nullptr) continue;
        QWidget* heard = stop;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(heard);
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty())
            << "a Tab stop without a name: " << heard->metaObject()->className() << " \""
            << heard->objectName().toStdString() << "\"";
    }

    std::map<QString, std::string> interactive;
    for (const Heard& node : walk(root)) {
        if (node.role == QAccessible::List || node.role == QAccessible::Tree ||
            node.role == QAccessible::Table) {
            EXPECT_FALSE(node.name.trimmed().isEmpty())
                << "a list without a name: " << describe(node);
        }
        if (node.role == QAccessible::Slider) {
            auto* owner =
                node.object ? qobject_cast<SteppedSlider*>(node.object->parent()) : nullptr;
            ASSERT_NE(owner, nullptr) << "a slider without a read-out: " << describe(node);
            QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(node.object);
            EXPECT_EQ(slider->text(QAccessible::Value), owner->readout())
                << "a slider heard other than it shows: " << describe(node);
        }
        if (!node.name.trimmed().isEmpty()) {
            EXPECT_NE(node.description.trimmed(), node.name.trimmed())
                << "heard twice: " << describe(node);
        }
        const bool operated =
            kNamedRoles.contains(node.role) && !node.gap && node.role != QAccessible::ProgressBar &&
            node.role != QAccessible::Animation && node.role != QAccessible::ToolTip;
        if (!operated) continue;
        const auto [met, first] = interactive.emplace(heardAs(node), describe(node));
        EXPECT_TRUE(first) << "two controls heard alike: " << met->second << " and "
                           << describe(node);
    }
}

// The state symbols that stand for a state by their colour and shape.
void expectStateSymbolsNamed(QWidget& root, const std::string& where) {
    SCOPED_TRACE(where);
    for (const char* name : {"statusSymbol", "onSymbol"}) {
        for (const QLabel* symbol : root.findChildren<QLabel*>(name)) {
            if (!symbol->isVisibleTo(&root)) continue;
            QAccessibleInterface* node =
                QAccessible::queryAccessibleInterface(const_cast<QLabel*>(symbol));
            ASSERT_NE(node, nullptr);
            EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << name;
        }
    }
}

class AccessibilityTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        extensionStates_.replyToAll(FakeExtensionStateSource::Reply::disabled);
        extensionStates_.reply(bundleIdentifier(VelmoraExtension::vigilon),
                               FakeExtensionStateSource::Reply::enabled);
        extensionStates_.answerFrom("Chromium");
        browser_.installed = true;
    }

    void refreshStates() {
        QSignalSpy refreshed(&model().status(), &ExtensionStatusModel::refreshFinished);
        model().status().refresh();
        ASSERT_TRUE(waitUntil([&] { return !refreshed.isEmpty(); }));
    }
};

TEST_F(AccessibilityTest, EveryPageAndTheTrayMenuNameTheirControls) {
    testing::fillInEveryList(model());
    AppShell shell(model(), browser_);
    refreshStates();
    shell.openMainWindow();
    MainWindow* window = shell.mainWindow();
    ASSERT_NE(window, nullptr);

    bool metBusyIndicator = false;
    for (const auto& [name, destination] : testing::everyPage()) {
        model().setSelection(destination);
        QCoreApplication::processEvents();
        expectEverythingNamed(*window, name);
        expectStateSymbolsNamed(*window, name);
        expectEveryControlToldApart(*window, name);
        // The page's state symbol says what the sidebar's dot says for the same extension.
        if (destination.kind() == Destination::Kind::module) {
            auto* symbol = window->content()->page()->findChild<QLabel*>("statusSymbol");
            ASSERT_NE(symbol, nullptr);
            const Module module = destination.tool();
            const QString said =
                QAccessible::queryAccessibleInterface(symbol)->text(QAccessible::Name);
            EXPECT_EQ(said, module == Module::vigilon ? "On in Chromium" : "Off in Chromium")
                << name;
            EXPECT_EQ(said, window->findChild<Sidebar*>()->dotFor(module)->text()) << name;
        }
        for (const Heard& node : walk(*window)) {
            metBusyIndicator |= qobject_cast<BusyIndicator*>(node.object) != nullptr;
        }
    }
    EXPECT_TRUE(metBusyIndicator) << "the page being checked was never walked";

    QMenu& menu = *shell.trayIcon().menu();
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
    expectEverythingNamed(menu, "tray menu");
    menu.close();
}

TEST_F(AccessibilityTest, SidebarRowsSayWhetherTheirToolIsOn) {
    AppShell shell(model(), browser_);
    shell.openMainWindow();
    auto* sidebar = shell.mainWindow()->findChild<Sidebar*>();
    ASSERT_NE(sidebar, nullptr);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sidebar);
    ASSERT_NE(list, nullptr);

    // What the sidebar says for each tool row, by the row's name.
    auto descriptions = [&] {
        std::map<QString, QString> said;
        for (const Heard& node : walk(*sidebar)) {
            if (node.role == QAccessible::ListItem) said[node.name] = node.description;
        }
        return said;
    };

    struct Case {
        const char* fault;
        bool refreshed;
        QString vigilon;
        QString duskveil;
    } cases[] = {
        {"before any answer, every row reads off", false, "Off in your browser",
         "Off in your browser"},
        {"an answer changes the row's words, not only its dot's colour", true, "On in Chromium",
         "Off in Chromium"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        if (c.refreshed) refreshStates();
        const std::map<QString, QString> said = descriptions();
        EXPECT_EQ(said.at("Vigilon"), c.vigilon);
        EXPECT_EQ(said.at("Duskveil"), c.duskveil);
        // Every tool row, not only these two: each says what its dot shows.
        for (Module module : kAllModules) {
            const QString row = localized(title(module));
            ASSERT_TRUE(said.contains(row)) << row.toStdString();
            EXPECT_EQ(said.at(row), sidebar->dotFor(module)->text()) << row.toStdString();
        }
        // The page rows have no dot, and say nothing more than their name.
        EXPECT_EQ(said.at("Get Started"), QString());
    }
}

// Nineteen buttons read "Turn On…": each must say which extension it is for, and leave its
// description to the reason it is disabled.
TEST_F(AccessibilityTest, SetupPageButtonsSayWhichExtensionTheyTurnOn) {
    browser_.installed = false;
    SetupView page(model(), browser_);
    QSet<QString> names;
    for (QPushButton* button : page.findChildren<QPushButton*>("turnOn")) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(node, nullptr);
        names.insert(node->text(QAccessible::Name));
        EXPECT_EQ(node->text(QAccessible::Description), noBrowserInstalledText());
    }
    EXPECT_EQ(names.size(), qsizetype(kAllVelmoraExtensions.size()));
    EXPECT_TRUE(names.contains("Turn On Duskveil…"));
}

TEST_F(AccessibilityTest, TheEventWindowAndAnAlertNameTheirControls) {
    EventDraftWindows events;
    EventDraft draft;
    draft.title = QStringLiteral("Dinner");
    draft.start = QDateTime(QDate(2026, 5, 4), QTime(19, 30));
    draft.end = draft.start.addSecs(3600);
    events.present(draft, [](std::optional<EventDraft>) {});
    ASSERT_NE(events.calendarWindow(), nullptr);
    QCoreApplication::processEvents();
    expectEverythingNamed(*events.calendarWindow(), "Add to Calendar");
    expectEveryControlToldApart(*events.calendarWindow(), "Add to Calendar");

    MessageBoxAlertPresenter alerts;
    alerts.present({QStringLiteral("A new version of Velmora is available"),
                    QStringLiteral("Velmora 2.1 is ready. You have 2.0."),
                    {QStringLiteral("Download"), QStringLiteral("Later")}},
                   [](int) {});
    QCoreApplication::processEvents();
    QMessageBox* box = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QMessageBox*>(top); found && found->isVisible()) box = found;
    }
    ASSERT_NE(box, nullptr);
    expectEverythingNamed(*box, "alert");
    expectEveryControlToldApart(*box, "alert");
    box->close();
}

}  // namespace
}  // namespace velmora::app
