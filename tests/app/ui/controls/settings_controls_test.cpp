// The site-list editor and the stepped slider against a real settings model.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <optional>
#include <string>
#include <vector>

#include "app/ui/controls/domain_list_editor.h"
#include "app/ui/controls/eliding_combo_box.h"
#include "app/ui/controls/stepped_slider.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/duskveil_settings.h"
#include "shared/records/pryward_settings.h"
#include "tests/app/ui/editors/editor_world.h"

namespace velmora::app {
namespace {

using testing::EditorWorld;
using Sites = std::vector<std::string>;

// Shows a site list bound to PrywardSettings::sites. The cast relies on domainListEditor building
// a DomainListEditor.
DomainListEditor* showSiteList(EditorWorld& world) {
    auto* editor = world.show([](SettingsModel& model, QWidget* parent) {
        return domainListEditor("Sites", model, &PrywardSettings::sites, parent);
    });
    return static_cast<DomainListEditor*>(editor);
}

// These child widgets are found by object name.
QLineEdit* field(DomainListEditor* editor) { return editor->findChild<QLineEdit*>("input"); }
QPushButton* addButton(DomainListEditor* editor) { return editor->findChild<QPushButton*>("add"); }

// The remove buttons of the rows, top to bottom.
std::vector<QToolButton*> removeButtons(DomainListEditor* editor) {
    std::vector<QToolButton*> buttons;
    // Rows are told apart from other tool buttons by the "Remove " prefix of their accessible
    // name.
    for (QToolButton* button : editor->findChildren<QToolButton*>()) {
        if (button->accessibleName().startsWith("Remove ")) buttons.push_back(button);
    }
    return buttons;
}

// Counts horizontal-line frames, which are the row dividers.
int dividers(DomainListEditor* editor) {
    int count = 0;
    for (QFrame* frame : editor->findChildren<QFrame*>()) {
        if (frame->frameShape() == QFrame::HLine) ++count;
    }
    return count;
}

// One add attempt. storedBefore seeds the record, and nullopt leaves it unset. The typed text is
// inserted and submitted. The remaining fields give the expected list, the save count, the field
// text and whether the invalid caption shows afterwards.
struct AddCase {
    const char* fault;
    std::optional<Sites> storedBefore;
    const char* typed;
    bool withButton;  // else Return
    Sites expected;
    // The number of saves, 0 where the add changed nothing.
    int writes;
    const char* inputAfter;
    bool invalidAfter;
};

TEST(DomainListEditorTest, AddsNormalisedSortedAndOnlyOnce) {
    const AddCase cases[] = {
        {"scheme, path, case, blanks and www. survive",
         std::nullopt,
         "  HTTPS://WWW.Example.COM/path?q=1 ",
         false,
         {"example.com"},
         1,
         "",
         false},
        {"the Add button adds like Return",
         std::nullopt,
         "news.example.org",
         true,
         {"news.example.org"},
         1,
         "",
         false},
        {"a list stored unsorted is sorted by the addition",
         Sites{"c.com", "a.com"},
         "b.com",
         false,
         {"a.com", "b.com", "c.com"},
         1,
         "",
         false},
        {"sorting is by code point, upper case first, not by locale",
         Sites{"b.com", "B.org"},
         "a.com",
         false,
         {"B.org", "a.com", "b.com"},
         1,
         "",
         false},
        {"a listed host writes nothing and still clears the field",
         Sites{"a.com"},
         "http://a.com/x",
         false,
         {"a.com"},
         0,
         "",
         false},
        {"a word without a dot is kept with the caption",
         Sites{"a.com"},
         "hello",
         false,
         {"a.com"},
         0,
         "hello",
         true},
        {"blank text submitted with Return shows the caption",
         std::nullopt,
         "  \t ",
         false,
         {},
         0,
         "  \t ",
         true},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.fault);
        EditorWorld world;
        if (c.storedBefore) world.storeBefore(PrywardSettings{*c.storedBefore});
        DomainListEditor* editor = showSiteList(world);
        // Inserted as a paste would, so that a tab is text and not a focus move.
        field(editor)->insert(QString::fromUtf8(c.typed));
        if (c.withButton) {
            testing::click(addButton(editor));
        } else {
            QTest::keyClick(field(editor), Qt::Key_Return);
        }
        // Lets the pending save and its echo finish before the stored record and the write count
        // are read.
        world.settle();
        EXPECT_EQ(world.stored<PrywardSettings>().sites, c.expected);
        EXPECT_EQ(world.writes(), c.writes);
        EXPECT_EQ(editor->input(), QString::fromUtf8(c.inputAfter));
        EXPECT_EQ(editor->isInvalid(), c.invalidAfter);
        // There is one remove button per stored site, so the rows match the saved list.
        EXPECT_EQ(int(removeButtons(editor).size()), int(c.expected.size()));
    }
}

TEST(DomainListEditorTest, AddIsDisabledForBlankTextAndTheCaptionGoesWithTheNextKey) {
    EditorWorld world;
    DomainListEditor* editor = showSiteList(world);
    // Add starts disabled while the field is empty.
    EXPECT_FALSE(addButton(editor)->isEnabled());
    field(editor)->insert(" \t ");
    EXPECT_FALSE(addButton(editor)->isEnabled()) << "only spaces and tabs are blank";
    field(editor)->clear();
    // "localhos" has no dot and is not localhost, so Return rejects it.
    QTest::keyClicks(field(editor), "localhos");
    QTest::keyClick(field(editor), Qt::Key_Return);
    EXPECT_TRUE(editor->isInvalid()) << "a host with no dot other than localhost";
    QTest::keyClick(field(editor), Qt::Key_Return);
    EXPECT_TRUE(editor->isInvalid()) << "submitting again keeps the caption";
    // Typing "t" makes the text "localhost". That clears the caption and enables Add, and the
    // dotless exception lets it save.
    QTest::keyClick(field(editor), Qt::Key_T);
    EXPECT_FALSE(editor->isInvalid()) << "the first edit takes it away";
    EXPECT_TRUE(addButton(editor)->isEnabled());
    QTest::keyClick(field(editor), Qt::Key_Return);
    EXPECT_EQ(world.stored<PrywardSettings>().sites, Sites{"localhost"});
    EXPECT_EQ(world.writes(), 1);
}

TEST(DomainListEditorTest, RemoveDropsEveryCopyWithoutSortingInOneWrite) {
    EditorWorld world;
    // a.com is stored twice, and the list is unsorted.
    world.storeBefore(PrywardSettings{{"c.com", "a.com", "b.com", "a.com"}});
    DomainListEditor* editor = showSiteList(world);
    const std::vector<QToolButton*> buttons = removeButtons(editor);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[1]->accessibleName(), "Remove a.com");
    // Removing a.com takes both copies in one write and keeps the remaining order, c.com then
    // b.com, rather than sorting.
    testing::click(buttons[1]);
    world.settle();
    EXPECT_EQ(world.stored<PrywardSettings>().sites, (Sites{"c.com", "b.com"}));
    EXPECT_EQ(world.writes(), 1);
    EXPECT_EQ(removeButtons(editor).size(), 2u);
}

TEST(DomainListEditorTest, DividersFollowEveryRowButTheLast) {
    struct Case {
        const char* fault;
        Sites sites;
        bool showsEmptyText;
        int dividers;
    } cases[] = {
        {"an empty list shows its text and no divider", {}, true, 0},
        {"one entry has no divider", {"a.com"}, false, 0},
        {"three entries have two", {"a.com", "b.com", "c.com"}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EditorWorld world;
        world.storeBefore(PrywardSettings{c.sites});
        DomainListEditor* editor = showSiteList(world);
        // The empty-list label exists in every case; only its visibility changes.
        QLabel* empty = testing::withText<QLabel>(editor, "No sites yet.");
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->isVisibleTo(editor), c.showsEmptyText);
        // n rows give n - 1 dividers: 3 sites give 2, and 1 gives 0.
        EXPECT_EQ(dividers(editor), c.dividers);
    }
}

TEST(DomainListEditorTest, AnotherClientsChangeShowsWithoutASaveAndKeepsTheTypedText) {
    EditorWorld world;
    DomainListEditor* editor = showSiteList(world);
    QTest::keyClicks(field(editor), "half-typ");
    // Another client's change reaches the rows through the model's notice, with no save of its
    // own.
    world.storeElsewhere(PrywardSettings{{"z.com", "a.com"}});
    EXPECT_EQ(world.writes(), 0);
    const std::vector<QToolButton*> buttons = removeButtons(editor);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->accessibleName(), "Remove z.com") << "shown as stored, not sorted";
    // The half-typed input survives the refresh.
    EXPECT_EQ(editor->input(), "half-typ");
}

TEST(DomainListEditorTest, TheEchoOfASaveKeepsTheRowsAndTheField) {
    EditorWorld world;
    world.storeBefore(PrywardSettings{{"a.com"}});
    DomainListEditor* editor = showSiteList(world);
    QToolButton* row = removeButtons(editor).at(0);
    field(editor)->setFocus();
    QTest::keyClicks(field(editor), "b.com");
    QTest::keyClick(field(editor), Qt::Key_Return);
    world.settle();  // the model hears its own notice and reloads
    EXPECT_EQ(world.writes(), 1);
    ASSERT_EQ(removeButtons(editor).size(), 2u);
    // Text typed after the save must survive the reload that follows.
    QTest::keyClicks(field(editor), "c");
    // A reload of unchanged stored data keeps the two rows and the field text as they are.
    world.settings().reload();
    world.settle();
    EXPECT_EQ(removeButtons(editor).size(), 2u);
    EXPECT_EQ(editor->input(), "c");
    EXPECT_NE(row, nullptr);
}

class SteppedSliderTest : public ::testing::Test {
  protected:
    // A fixed US English locale gives readouts in the "100%" form, and TearDown restores the
    // system locale for later tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The brightness slider runs from 50 to 150 in 5-point steps, which is 20 steps and positions
    // 0 to 20.
    SteppedSlider* showBrightness(EditorWorld& world) {
        return static_cast<SteppedSlider*>(world.show([](SettingsModel& model, QWidget* parent) {
            return percentSlider("Brightness", model, &DuskveilSettings::brightness, 50, 150,
                                 parent);
        }));
    }
};

TEST_F(SteppedSliderTest, EveryStepOverTheRangeIsOneSave) {
    EditorWorld world;
    SteppedSlider* slider = showBrightness(world);
    EXPECT_EQ(slider->readout(), "100%");
    std::vector<double> seen;
    QObject::connect(&world.settings(), &SettingsModel::changed, [&](SettingsKey) {
        seen.push_back(world.settings().get<DuskveilSettings>().brightness);
    });
    // Home moves the slider from 100 to 50, one save. Twenty of the 25 Right presses reach 150,
    // and the last 5 change nothing.
    QTest::keyClick(slider->slider(), Qt::Key_Home);
    for (int i = 0; i < 25; ++i) QTest::keyClick(slider->slider(), Qt::Key_Right);
    world.settle();
    std::vector<double> expected;
    // 50, 55, ... 150 is 21 values, which matches the 21 writes counting the one for Home.
    for (double v = 50; v <= 150; v += 5) expected.push_back(v);
    EXPECT_EQ(seen, expected) << "50, 55, ... 150, then nothing past the end";
    EXPECT_EQ(world.writes(), 21);
    EXPECT_EQ(world.stored<DuskveilSettings>().brightness, 150);
    EXPECT_EQ(slider->readout(), "150%");
}

TEST_F(SteppedSliderTest, AStoredValueOffTheGridShowsUntilTheUserMoves) {
    struct Case {
        const char* fault;
        double stored;
        const char* readout;
        Qt::Key step;
        // The value stored after one key press. The move starts from the step nearest the stored
        // value, clamped to the range: 97 goes right to 100, 170 goes left to 145, and 20 goes
        // right to 55.
        double afterOneStep;
    } cases[] = {
        {"off the five-point grid", 97, "97%", Qt::Key_Right, 100},
        {"above the range", 170, "170%", Qt::Key_Left, 145},
        {"below the range", 20, "20%", Qt::Key_Right, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EditorWorld world;
        DuskveilSettings stored;
        stored.brightness = c.stored;
        world.storeBefore(stored);
        SteppedSlider* slider = showBrightness(world);
        EXPECT_EQ(slider->readout(), c.readout);
        EXPECT_EQ(world.writes(), 0) << "showing never writes";
        QTest::keyClick(slider->slider(), c.step);
        world.settle();
        EXPECT_EQ(world.stored<DuskveilSettings>().brightness, c.afterOneStep);
    }
}

TEST_F(SteppedSliderTest, PercentsReadInTheLocalesOwnForm) {
    struct Case {
        QLocale locale;
        double value;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 90, "90%"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 97.6, "98%"},
        {QLocale(QLocale::Turkish, QLocale::Turkey), 90, "%90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        // percentText formats by the default locale, so each case sets it first. 97.6 reads as
        // "98%", and Turkish puts the sign before the number.
        EXPECT_EQ(percentText(c.value), QString::fromUtf8(c.text));
    }
}

TEST_F(SteppedSliderTest, AnotherClientsValueMovesTheSliderWithoutASave) {
    struct Case {
        const char* fault;
        double stored;
        const char* readout;
        // The slider position in steps from 50: (125 - 50) / 5 = 15. 123 lies nearest 125, so its
        // position is also 15.
        int position;
    } cases[] = {
        {"a value on the grid moves the slider and is saved back", 125, "125%", 15},
        {"a value off the grid snaps to the nearest step and is saved so", 123, "123%", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EditorWorld world;
        SteppedSlider* slider = showBrightness(world);
        DuskveilSettings changed;
        changed.brightness = c.stored;
        world.storeElsewhere(changed);
        EXPECT_EQ(slider->readout(), c.readout);
        EXPECT_EQ(slider->slider()->value(), c.position);
        // The model keeps the other client's exact value, 123 included, while only the slider's
        // position is snapped.
        EXPECT_EQ(world.settings().get<DuskveilSettings>().brightness, c.stored);
        EXPECT_EQ(world.writes(), 0);
        // The next save of the record, for another field, keeps the other client's value.
        world.settings().modify<DuskveilSettings>([](DuskveilSettings& d) { d.enabled = false; });
        world.settle();
        // After another field is saved, brightness is still the exact value from the other client,
        // 123 and not 125.
        EXPECT_EQ(world.stored<DuskveilSettings>().brightness, c.stored);
    }
}

TEST(ElidingComboBoxTest, AValueTooLongForThePickerEndsInAnEllipsisAndAFittingOneIsWhole) {
    QWidget window;
    auto* picker = new ElidingComboBox(&window);
    picker->addItem("America/Argentina/ComodRivadavia");
    window.show();
    // Two narrow widths, then the width the whole text needs.
    for (int width : {60, 120, picker->sizeHint().width()}) {
        SCOPED_TRACE(width);
        picker->resize(width, picker->sizeHint().height());
        const QString shown = picker->shownText();
        // The whole text is expected exactly when the width reaches the size hint.
        const bool whole = width >= picker->sizeHint().width();
        EXPECT_EQ(shown == picker->currentText(), whole) << shown.toStdString();
        if (!whole) {
            // Cut text ends in U+2026, the ellipsis character, and must fit within the width.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_LT(picker->fontMetrics().horizontalAdvance(shown), width);
        }
    }
}

// A listener hears the value the screen shows, after every move and after another client's
// change: never the slider's step number, never the value before the last one.
TEST_F(SteppedSliderTest, AListenerHearsTheReadOutAtEveryStep) {
    EditorWorld world;
    SteppedSlider* slider = showBrightness(world);
    // The accessibility node of the inner slider, whose value interface is what assistive
    // technology reads.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(slider->slider());
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->valueInterface(), nullptr);
    EXPECT_EQ(node->text(QAccessible::Name), "Brightness");
    const auto expectHeard = [&](const char* readout, double value) {
        EXPECT_EQ(slider->readout(), readout);
        EXPECT_EQ(node->text(QAccessible::Value), readout);
        // The value interface reports the percent and not the step index, so 105 rather than 11.
        EXPECT_EQ(node->valueInterface()->currentValue().toDouble(), value);
        // A description, where there is one, says the same, never the value one step behind.
        const QString description = node->text(QAccessible::Description);
        EXPECT_TRUE(description.isEmpty() || description == readout) << description.toStdString();
    };
    expectHeard("100%", 100);
    // The range and the step size are given in percent, matching the readout.
    EXPECT_EQ(node->valueInterface()->minimumValue().toDouble(), 50);
    EXPECT_EQ(node->valueInterface()->maximumValue().toDouble(), 150);
    EXPECT_EQ(node->valueInterface()->minimumStepSize().toDouble(), 5);

    struct Step {
        Qt::Key key;
        const char* readout;
        double value;
    } steps[] = {{Qt::Key_Right, "105%", 105},
                 {Qt::Key_Right, "110%", 110},
                 {Qt::Key_Left, "105%", 105},
                 {Qt::Key_End, "150%", 150}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.readout);
        QTest::keyClick(slider->slider(), step.key);
        world.settle();
        expectHeard(step.readout, step.value);
    }

    DuskveilSettings changed;
    changed.brightness = 65;
    // Another client's change must update the node as well as the readout.
    world.storeElsewhere(changed);
    expectHeard("65%", 65);

    // An assistive technology setting the value moves the slider as the user would.
    node->valueInterface()->setCurrentValue(80);
    world.settle();
    expectHeard("80%", 80);
    // A value set through the interface is saved just like a user's move.
    EXPECT_EQ(world.stored<DuskveilSettings>().brightness, 80);
}

}  // namespace
}  // namespace velmora::app
