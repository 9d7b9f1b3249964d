// Hidden page elements shown again one selector or one host at a time; the converter's labels.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <map>
#include <string>
#include <vector>

#include "app/core/catalogue/module.h"
#include "app/ui/editors/converter_labels.h"
#include "app/ui/editors/settings_editors.h"
#include "app/ui/editors/veilpick_editor.h"
#include "shared/records/converter_settings.h"
#include "shared/records/veilpick_settings.h"
#include "tests/app/ui/editors/editor_actions.h"

namespace velmora::app {
namespace {

using namespace velmora::testing;
using Rules = std::map<std::string, std::vector<std::string>>;

VeilpickEditor* showRules(EditorWorld& world, const Rules& rules) {
    // Rules are stored before the editor is built, so it loads them without any write.
    world.storeBefore(VeilpickSettings{rules});
    return static_cast<VeilpickEditor*>(world.show(makeVeilpickEditor));
}

QString countOf(VeilpickEditor* editor, const std::string& host) {
    QWidget* group = editor->group(host);
    // An empty string means the host has no group.
    return group == nullptr ? QString() : group->findChild<QLabel*>("count")->text();
}

// The "Show" buttons of a host's lines, top to bottom, by the selector each stands for.
std::vector<QPushButton*> showButtons(VeilpickEditor* editor, const std::string& host) {
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : editor->group(host)->findChildren<QPushButton*>()) {
        // Only an exact "Show" is kept, so buttons with any other text are left out.
        if (button->text() == "Show") buttons.push_back(button);
    }
    return buttons;
}

TEST(VeilpickEditorTest, HostsSortByCodePointAndGroupsStartCollapsed) {
    EditorWorld world;
    VeilpickEditor* editor =
        showRules(world, {{"b.com", {"#x"}}, {"B.com", {".ad"}}, {"9gag.com", {}}, {"a.com", {}}});
    EXPECT_EQ(editor->shownHosts(),
              (std::vector<std::string>{"9gag.com", "B.com", "a.com", "b.com"}));
    // Groups start collapsed, so their selector lists are hidden.
    EXPECT_FALSE(editor->group("b.com")->findChild<QWidget*>("selectors")->isVisibleTo(editor));
    // A host stored with an empty list still gets a group showing "0 hidden".
    EXPECT_EQ(countOf(editor, "9gag.com"), "0 hidden");
    EXPECT_FALSE(withText<QLabel>(editor,
                                  "Nothing hidden yet. Use the Veilpick icon in your browser "
                                  "to pick something.")
                     ->isVisibleTo(editor));
}

TEST(VeilpickEditorTest, AnEmptyMapShowsOnlyTheEmptyText) {
    EditorWorld world;
    VeilpickEditor* editor = showRules(world, {});
    EXPECT_TRUE(editor->shownHosts().empty());
    EXPECT_TRUE(withText<QLabel>(editor,
                                 "Nothing hidden yet. Use the Veilpick icon in your browser to "
                                 "pick something.")
                    ->isVisibleTo(editor));
}

TEST(VeilpickEditorTest, ShowRemovesEveryCopyOfASelectorAndTheHostWhoseListEmpties) {
    EditorWorld world;
    // "x" is stored twice, so a.com counts three lines.
    VeilpickEditor* editor = showRules(world, {{"a.com", {"x", "y", "x"}}, {"b.com", {"z"}}});
    EXPECT_EQ(countOf(editor, "a.com"), "3 hidden");
    std::vector<QPushButton*> buttons = showButtons(editor, "a.com");
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->accessibleDescription(), "x");
    // Showing "x" removes both copies at once, leaving only "y" and a count of 1.
    click(buttons[0]);
    world.settle();
    EXPECT_EQ(world.stored<VeilpickSettings>().rules, (Rules{{"a.com", {"y"}}, {"b.com", {"z"}}}));
    EXPECT_EQ(world.writes(), 1);
    EXPECT_EQ(countOf(editor, "a.com"), "1 hidden");

    // Showing the last selector empties a.com's list, so the host and its group go too, in a
    // second write.
    click(showButtons(editor, "a.com").at(0));
    world.settle();
    EXPECT_EQ(world.stored<VeilpickSettings>().rules, (Rules{{"b.com", {"z"}}}))
        << "a host without selectors goes";
    EXPECT_EQ(world.writes(), 2);
    EXPECT_EQ(editor->group("a.com"), nullptr);
}

TEST(VeilpickEditorTest, ShowAllRemovesTheHostWithAllItsSelectors) {
    struct Case {
        const char* fault;
        Rules before;
        Rules after;
    } cases[] = {
        {"a host with selectors", {{"a.com", {"x", "y"}}, {"b.com", {"z"}}}, {{"b.com", {"z"}}}},
        {"a host stored with an empty list", {{"a.com", {}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EditorWorld world;
        // The second case has no b.com, so other is null and must stay null.
        VeilpickEditor* editor = showRules(world, c.before);
        QWidget* other = editor->group("b.com");
        click(editor->group("a.com")->findChild<QPushButton*>("showAll"));
        world.settle();
        EXPECT_EQ(world.stored<VeilpickSettings>().rules, c.after);
        EXPECT_EQ(world.writes(), 1);
        EXPECT_EQ(editor->group("a.com"), nullptr);
        EXPECT_EQ(editor->group("b.com"), other) << "the other groups stay as they are";
    }
}

TEST(VeilpickEditorTest, AnotherClientsPickShowsWithoutASaveAndKeepsExpandedGroups) {
    EditorWorld world;
    VeilpickEditor* editor = showRules(world, {{"a.com", {"x"}}});
    // The expander is the group's first QToolButton; opening it must survive the outside change.
    auto* expander = editor->group("a.com")->findChild<QToolButton*>();
    click(expander);
    ASSERT_TRUE(editor->group("a.com")->findChild<QWidget*>("selectors")->isVisibleTo(editor));
    // The outside change adds a selector to a.com and a new host, c.com.
    world.storeElsewhere(VeilpickSettings{{{"a.com", {"x", "y"}}, {"c.com", {"z"}}}});
    EXPECT_EQ(countOf(editor, "a.com"), "2 hidden");
    EXPECT_EQ(editor->shownHosts(), (std::vector<std::string>{"a.com", "c.com"}));
    EXPECT_TRUE(editor->group("a.com")->findChild<QWidget*>("selectors")->isVisibleTo(editor));
    EXPECT_EQ(world.writes(), 0);
}

// The converter's settings and its tool page name the same exchange-rate service.
TEST(ConverterEditorTest, TheRatesNoteNamesTheServiceOfTheToolPage) {
    const std::string note(privacyNote(Module::converter));  // "... once a day from <host>; ..."
    // Six is the length of " from "; the host runs from there to the next semicolon.
    const std::size_t from = note.find(" from ") + 6;
    const QString host = QString::fromStdString(note.substr(from, note.find(';', from) - from));
    EditorWorld world;
    QWidget* editor = world.show(makeConverterEditor);
    // The settings label must embed that same host.
    EXPECT_NE(withText<QLabel>(editor, QString::fromUtf8("Rates come from %1 (Exchange Rate API). "
                                                         "Only the request itself is sent — "
                                                         "nothing about you or the pages you "
                                                         "visit.")
                                           .arg(host)),
              nullptr)
        << host.toStdString();
}

// Two segments of which exactly one is chosen: heard as radio buttons, named by their text and
// by the choice they make, and the arrows move to the other one and choose it, as a radio
// button's do.
TEST(ConverterEditorTest, TheUnitSegmentsReadAndBehaveAsRadioButtons) {
    EditorWorld world;
    QWidget* editor = world.show(makeConverterEditor);
    auto* metric = withText<QPushButton>(editor, QString::fromUtf8("Metric (km, kg, °C)"));
    auto* imperial = withText<QPushButton>(editor, QString::fromUtf8("Imperial (mi, lb, °F)"));
    ASSERT_NE(metric, nullptr);
    ASSERT_NE(imperial, nullptr);
    for (QPushButton* segment : {metric, imperial}) {
        // Each segment must present itself to assistive tools as a checkable radio button, named
        // by its text and described by "Units".
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(segment);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::RadioButton);
        EXPECT_EQ(node->text(QAccessible::Name), segment->text());
        EXPECT_EQ(node->text(QAccessible::Description), "Units");
        EXPECT_TRUE(node->state().checkable);
        EXPECT_EQ(bool(node->state().checked), segment->isChecked());
    }
    ASSERT_TRUE(metric->isChecked());

    world.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.window));
    metric->setFocus(Qt::TabFocusReason);
    // Right arrow from Metric moves focus to Imperial and chooses it, which is saved.
    QTest::keyClick(metric, Qt::Key_Right);
    world.settle();
    EXPECT_TRUE(imperial->hasFocus());
    EXPECT_TRUE(imperial->isChecked());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(imperial)->state().checked);
    EXPECT_EQ(world.stored<ConverterSettings>().unitSystem,
              ConverterSettings::UnitSystem::imperial);

    // Pressed by an assistive technology, as a click.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(metric);
    ASSERT_NE(node->actionInterface(), nullptr);
    // A press through the accessibility action interface acts like a click, choosing Metric again.
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    world.settle();
    EXPECT_EQ(world.stored<ConverterSettings>().unitSystem, ConverterSettings::UnitSystem::metric);
}

TEST(ConverterLabelsTest, CurrencyAndTimeZoneLabels) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(currencyLabel("EGP", english), "EGP — Egyptian Pound");
    // A code with no known name repeats the code, and an empty code leaves just the separator.
    EXPECT_EQ(currencyLabel("XYZ", english), "XYZ — XYZ") << "no name: the code again";
    EXPECT_EQ(currencyLabel("", english), " — ");
    EXPECT_EQ(timeZoneLabel("America/New_York"), "America/New York");
    // Every underscore becomes a space, in every segment of the zone name.
    EXPECT_EQ(timeZoneLabel("America/Argentina/Buenos_Aires"), "America/Argentina/Buenos Aires");
    // The currency list holds exactly 23 entries.
    EXPECT_EQ(std::size(kConverterCurrencies), 23u);
}

}  // namespace
}  // namespace velmora::app
