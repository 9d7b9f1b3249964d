/*
 * Exercises SnippetsSettingsView through a fixture that opens it over an EditorWorld, seeding
 * stored SnippetSettings first when needed, and records the write count right after opening so
 * saves() counts only writes caused by the test's own actions. Each test drives widgets with QTest
 * clicks and keystrokes and calls world_.settle() before reading back. It then compares the live
 * settings model, the stored record, the row widgets, focus, the caret and the repeated-trigger
 * warning. Rows are found as SnippetRow children and their parts by object name, so renaming
 * "trigger", "text", "usedTwice", "emptyText", "addSnippet", "deleteSnippet" or "enabled" breaks
 * these tests.
 */
#include "app/ui/editors/snippets/snippets_settings_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "app/ui/editors/snippets/snippet_row.h"
#include "tests/app/ui/editors/editor_world.h"

namespace velmora::app {
namespace {

// Builds a Snippet from id, trigger and text in that order, with the text left empty unless given.
Snippet snippet(std::string id, std::string trigger, std::string text = "") {
    return Snippet{std::move(id), std::move(trigger), std::move(text)};
}

class SnippetsEditorTest : public ::testing::Test {
  protected:
    // Seeds storage only when the record differs from an empty, enabled list, so open() with no
    // arguments starts from whatever the world holds by default.
    void open(std::vector<Snippet> items = {}, bool enabled = true) {
        if (!items.empty() || !enabled) world_.storeElsewhere(SnippetSettings{enabled, items});
        view_ = std::make_unique<SnippetsSettingsView>(world_.settings());
        view_->show();
        // The baseline is taken after construction and show(), so any write the view makes while
        // loading is excluded from saves().
        baseline_ = world_.writes(SettingsKey::snippets);
    }

    // Searches recursively from the view, so rows nested inside scroll areas or containers are
    // still found, in findChildren order.
    QList<SnippetRow*> rows() const {
        return view_->findChildren<SnippetRow*>(QString(), Qt::FindChildrenRecursively);
    }
    QLineEdit* trigger(int row) const { return rows().at(row)->findChild<QLineEdit*>("trigger"); }
    QPlainTextEdit* text(int row) const {
        return rows().at(row)->findChild<QPlainTextEdit*>("text");
    }
    bool warns(int row) const {
        // isVisibleTo(row) checks the warning's own visibility relative to its row, so the result
        // does not depend on whether the top-level window is mapped.
        return rows().at(row)->findChild<QWidget*>("usedTwice")->isVisibleTo(rows().at(row));
    }
    // Saves made since the editor opened.
    int saves() const { return world_.writes(SettingsKey::snippets) - baseline_; }
    // Reads the live model rather than persisted storage; tests compare this against world_.stored
    // to prove the two agree.
    const std::vector<Snippet>& items() const {
        return world_.settings().get<SnippetSettings>().items;
    }

    testing::EditorWorld world_;
    std::unique_ptr<SnippetsSettingsView> view_;
    int baseline_ = 0;
};

TEST_F(SnippetsEditorTest, AnEmptyListShowsItsTextAndAddingSavesOneEmptySnippet) {
    open();
    auto* empty = view_->findChild<QLabel*>("emptyText");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(rows().empty());

    auto* add = view_->findChild<QPushButton*>("addSnippet");
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    // Each click adds one snippet and saves once, so two clicks give two saves and two rows with
    // distinct ids.
    world_.settle();

    EXPECT_EQ(saves(), 2);
    ASSERT_EQ(items().size(), 2u);
    EXPECT_NE(items()[0].id, items()[1].id);
    EXPECT_EQ(items()[0].trigger, "");
    EXPECT_EQ(items()[0].text, "");
    // The persisted record must match the model, not just the in-memory list.
    EXPECT_EQ(world_.stored<SnippetSettings>().items, items());
    EXPECT_FALSE(empty->isVisible());
    ASSERT_EQ(rows().size(), 2u);
    // Empty triggers are never repeats.
    EXPECT_FALSE(warns(0));
    EXPECT_FALSE(warns(1));
}

TEST_F(SnippetsEditorTest, EveryKeystrokeSavesOnceAndTheFieldKeepsItsCaretAndUndo) {
    open({snippet("A", ""), snippet("B", ";b")});
    trigger(0)->setFocus();
    QTest::keyClicks(trigger(0), ";ad");
    world_.settle();
    QTest::keyClicks(trigger(0), "dr");
    world_.settle();
    EXPECT_EQ(items()[0].trigger, ";addr");
    // Five keystrokes (";ad" then "dr") give five saves, and the caret stays at 5, the end of
    // ";addr", so echoes of those saves did not reset it.
    EXPECT_EQ(saves(), 5);
    EXPECT_EQ(trigger(0)->cursorPosition(), 5);

    QTest::keyClicks(text(0), "Main St");
    world_.settle();
    EXPECT_EQ(items()[0].text, "Main St");
    // "Main St" is seven keystrokes, taking the count from 5 to 12.
    EXPECT_EQ(saves(), 12);

    // Undo still knows the typing that the saves' echoes came back over, and saves its result.
    text(0)->undo();
    world_.settle();
    // One undo step changes the text, the model follows the field's text, and that change is saved
    // as write 13.
    EXPECT_NE(items()[0].text, "Main St");
    EXPECT_EQ(items()[0].text, text(0)->toPlainText().toStdString());
    EXPECT_EQ(saves(), 13);
    EXPECT_EQ(world_.stored<SnippetSettings>().items, items());
}

TEST_F(SnippetsEditorTest, AnotherProcessChangingAnotherSnippetLeavesTheFieldBeingTypedIn) {
    open({snippet("A", ""), snippet("B", ";b")});
    QTest::keyClicks(text(0), "Hello");
    QTextCursor cursor = text(0)->textCursor();
    cursor.setPosition(2);
    text(0)->setTextCursor(cursor);
    QPlainTextEdit* typedIn = text(0);

    // Row A's text already equals what was typed, so only row B's trigger actually differs.
    world_.storeElsewhere(SnippetSettings{true, {snippet("A", "", "Hello"), snippet("B", ";c")}});

    EXPECT_EQ(trigger(1)->text(), ";c");
    // The row's text field must be the same object, keeping its caret at 2 and its undo history.
    EXPECT_EQ(text(0), typedIn) << "the row was rebuilt";
    EXPECT_EQ(text(0)->textCursor().position(), 2);
    EXPECT_TRUE(text(0)->document()->isUndoAvailable());
    // Taking the change in writes nothing back.
    EXPECT_EQ(saves(), 5);
}

TEST_F(SnippetsEditorTest, RepeatedTriggersAreMarkedOnEveryRowThatSharesThem) {
    struct Case {
        const char* fault;
        std::string first;
        std::string second;
        bool warns;
    };
    // Each case names the fault it catches; together they show triggers are compared exactly:
    // case-sensitive and untrimmed, with empty triggers never counted as repeats but
    // whitespace-only ones counted.
    const Case cases[] = {
        {"the same trigger twice goes unmarked", ";addr", ";addr", true},
        {"triggers compared without case", ";addr", ";Addr", false},
        {"triggers trimmed before comparing", ";addr", ";addr ", false},
        {"empty triggers taken for repeats", "", "", false},
        {"a space-only trigger ignored", " ", " ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Destroying the previous view before reopening also retakes the baseline and reseeds
        // storage, since open() always stores here.
        view_.reset();
        open({snippet("A", c.first), snippet("B", c.second), snippet("C", ";other")});
        EXPECT_EQ(warns(0), c.warns);
        EXPECT_EQ(warns(1), c.warns);
        // The third row's trigger is unique in every case, so it must never warn.
        EXPECT_FALSE(warns(2));
    }
}

TEST_F(SnippetsEditorTest, TypingARepeatShowsTheWarningAndDeletingOneRemovesIt) {
    open({snippet("A", ";add"), snippet("B", ";addr", "kept")});
    EXPECT_FALSE(warns(0));
    trigger(0)->setFocus();
    // Typing "r" turns ";add" into ";addr", matching row B, so both rows warn after one save.
    QTest::keyClicks(trigger(0), "r");
    world_.settle();
    EXPECT_TRUE(warns(0));
    EXPECT_TRUE(warns(1));

    QTest::mouseClick(rows().at(0)->findChild<QToolButton*>("deleteSnippet"), Qt::LeftButton);
    world_.settle();
    // One save for the keystroke and one for the delete.
    EXPECT_EQ(saves(), 2);
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].id, "B");
    ASSERT_EQ(rows().size(), 1u);
    // The surviving row shows B's text, so deleting row A did not leave A's widgets behind.
    EXPECT_EQ(text(0)->toPlainText(), "kept");
    EXPECT_FALSE(warns(0));
}

TEST_F(SnippetsEditorTest, TheSwitchSavesOnceAndLeavesTheListEditable) {
    open({snippet("A", ";a")});
    auto* enabled = view_->findChild<QCheckBox*>("enabled");
    ASSERT_TRUE(enabled->isChecked());
    // Clicks near the left edge at mid-height, not at the widget's centre.
    QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(6, enabled->height() / 2));
    world_.settle();
    EXPECT_EQ(saves(), 1);
    EXPECT_FALSE(world_.stored<SnippetSettings>().enabled);
    // Turning the feature off leaves the fields editable; typing "b" still saves, making the
    // second save at 183.
    EXPECT_TRUE(trigger(0)->isEnabled());
    QTest::keyClicks(trigger(0), "b");
    world_.settle();
    EXPECT_EQ(items()[0].trigger, ";ab");

    // Switched back on from elsewhere: shown, not written back.
    world_.storeElsewhere(SnippetSettings{true, items()});
    EXPECT_TRUE(enabled->isChecked());
    EXPECT_EQ(saves(), 2);
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

TEST_F(SnippetsEditorTest, TypingKeepsNonBreakingSpacesAndLineSeparatorsElsewhereInTheText) {
    // Holds a no-break space and a line separator, which must survive when the field is edited
    // elsewhere.
    const std::string stored = "12\u00a0Main\u00a0St\u2028Springfield";
    open({snippet("A", ";addr", stored)});
    QTextCursor end = text(0)->textCursor();
    end.movePosition(QTextCursor::End);
    text(0)->setTextCursor(end);
    QTest::keyClicks(text(0), "!");
    world_.settle();
    // Only the appended "!" may differ from what was stored.
    EXPECT_EQ(items()[0].text, stored + "!");
}

// A snippet's text is prose, not code: Tab moves on to the next field and types nothing.
TEST_F(SnippetsEditorTest, TabLeavesTheTextForTheNextSnippet) {
    open({snippet("a", ";one", "first"), snippet("b", ";two", "second")});
    // Focus is only real in an active window, so hasFocus checks below would fail without
    // activation.
    view_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
    text(0)->setFocus(Qt::TabFocusReason);
    // Tab from the first text moves to the second snippet's trigger, leaving both text and model
    // unchanged.
    QTest::keyClick(text(0), Qt::Key_Tab);
    EXPECT_TRUE(trigger(1)->hasFocus());
    EXPECT_EQ(items()[0].text, "first");
    EXPECT_EQ(text(0)->toPlainText(), "first");
    // Shift+Backtab returns focus to the first text; neither key press may save.
    QTest::keyClick(trigger(1), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(text(0)->hasFocus());
    EXPECT_EQ(saves(), 0);
}

}  // namespace
}  // namespace velmora::app
