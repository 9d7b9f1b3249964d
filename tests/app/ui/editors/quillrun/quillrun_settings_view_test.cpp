/*
 * Tests the Quillrun user-script page against a real AppModel whose settings live in the counted
 * SQLite store of EditorWorld. The fixture wires the model's environment to fakes and stores
 * records through the world's second client, as an extension would. It then opens the view and
 * takes the save count as a baseline, so each test asserts how many saves its own actions caused.
 * Tests cover the new-script template, creating, editing, toggling and deleting scripts, waiting
 * new-script requests, and outside changes that must keep the caret and undo. They also cover how
 * the feedback line and names follow a script's header.
 */
#include "app/ui/editors/quillrun/quillrun_settings_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "app/core/app_model/app_environment.h"
#include "app/core/app_model/app_model.h"
#include "app/core/catalogue/module.h"
#include "app/core/scripts/user_script_metadata.h"
#include "app/platform/browsers/extension_state_source.h"
#include "app/platform/calendar/vdir_calendar_store.h"
#include "app/ui/controls/code_editor.h"
#include "app/ui/controls/line_limited_label.h"
#include "app/ui/editors/quillrun/user_script_template.h"
#include "fake_alert_presenter.h"
#include "fake_defaults_store.h"
#include "fake_event_confirmation_presenter.h"
#include "fake_page_text_source.h"
#include "fake_system_info.h"
#include "fake_user_notification_center.h"
#include "fake_workspace.h"
#include "shared/clock.h"
#include "tests/app/ui/editors/editor_world.h"

namespace velmora::app {
namespace {

// Every test script starts with updatedAt 1000, so an edit can be seen to raise its time of
// change.
UserScript script(std::string id, std::string code, bool enabled = true) {
    return UserScript{std::move(id), std::move(code), enabled, 1000};
}

// A header naming the script with the given match lines, by default one match "a", so the feedback
// reads "Runs on: a". An empty `matches` gives a header without match lines.
std::string named(const std::string& name, const std::string& matches = "// @match a\n") {
    return "// ==UserScript==\n// @name " + name + "\n" + matches + "// ==/UserScript==\nbody();\n";
}

// The app model on the test's stand-ins, its settings over the counted store of the world.
class QuillrunEditorTest : public ::testing::Test {
  protected:
    // The model's store, reloader and centre are the world's, so the model and the test's outside
    // writes share one store; the send queue gets its own defaults.
    QuillrunEditorTest() {
        preferences_.setValue("AppcastURL", std::string("http://127.0.0.1:1/feed"));
        environment_.sharedStore = &world_.store;
        environment_.contentBlockerReloader = &world_.reloader;
        environment_.notifyCenter = &world_.center;
        environment_.sendQueue.emplace(queueDefaults_, world_.center);
        // Each calendar store the model asks for is a VdirCalendarStore over the preferences fake.
        environment_.makeCalendarStore = [this](AccessRequester requester) {
            return std::make_unique<VdirCalendarStore>(preferences_, requester);
        };
        environment_.notifications = &notifications_;
        environment_.workspace = &workspace_;
        environment_.standardDefaults = &preferences_;
        environment_.systemInfo = &systemInfo_;
        environment_.alerts = &alerts_;
        environment_.eventConfirmations = &eventConfirmations_;
        environment_.extensionStates = &extensionStates_;
        environment_.makePageTextSource = [] {
            return std::make_unique<testing::FakePageTextSource>();
        };
        // Made last, once the environment holds every pointer it uses.
        model_ = std::make_unique<AppModel>(environment_);
    }

    void store(std::vector<UserScript> items) {
        // Stores the record with the tool switched on, through the other client, and settles so
        // the model has reloaded before returning.
        world_.storeElsewhere(QuillrunSettings{true, std::move(items)});
    }
    // open(false) builds the view hidden, for tests of requests that wait for the page to show.
    // The baseline is taken after settle, so writes made while opening are not charged to the
    // test.
    void open(bool show = true) {
        view_ = std::make_unique<QuillrunSettingsView>(*model_);
        if (show) view_->show();
        world_.settle();
        baseline_ = saves();
    }

    // Counts only writes under the quillrun key.
    int saves() const { return world_.writes(SettingsKey::quillrun); }
    const std::vector<UserScript>& items() const {
        return model_->settings().get<QuillrunSettings>().items;
    }
    QListWidget* list() const { return view_->findChild<QListWidget*>("scripts"); }
    CodeEditor* editor() const { return view_->findChild<CodeEditor*>("code"); }
    LineLimitedLabel* feedbackLine() const {
        return view_->findChild<LineLimitedLabel*>("feedback");
    }
    QString feedback() const { return feedbackLine()->text(); }
    bool showsPlaceholder() const { return view_->findChild<QLabel*>("placeholder")->isVisible(); }
    QToolButton* deleteButton() const { return view_->findChild<QToolButton*>("deleteScript"); }
    QStringList names() const {
        QStringList shown;
        for (int i = 0; i < list()->count(); ++i) shown << list()->item(i)->text();
        return shown;
    }
    // Settles so the save's echo has reached the view before the test looks.
    void clickNewScript() {
        QTest::mouseClick(view_->findChild<QPushButton*>("newScript"), Qt::LeftButton);
        world_.settle();
    }

    // Declared first so it is destroyed last, after the view and model that refer to its store,
    // reloader and centre.
    testing::EditorWorld world_;
    testing::FakeDefaultsStore queueDefaults_;
    testing::FakeDefaultsStore preferences_;
    testing::FakeUserNotificationCenter notifications_;
    testing::FakeWorkspace workspace_;
    testing::FakeSystemInfo systemInfo_;
    testing::FakeAlertPresenter alerts_;
    testing::FakeEventConfirmationPresenter eventConfirmations_;
    NoStateExtensionStateSource extensionStates_;
    AppEnvironment environment_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<QuillrunSettingsView> view_;
    int baseline_ = 0;
};

TEST(UserScriptTemplateTest, ReadsAsANamedScriptOnTheExampleHost) {
    const std::string code = newUserScriptTemplate();
    const UserScriptMetadata metadata = UserScriptMetadata::parse(code);
    EXPECT_TRUE(metadata.hasHeader);
    EXPECT_EQ(metadata.name, "New script");
    EXPECT_EQ(metadata.description, "What this script does");
    EXPECT_EQ(metadata.matches, std::vector<std::string>{"https://example.com/*"});
    // The example the scripts tool's "How to use" gives.
    EXPECT_NE(std::string(howTo(Module::quillrun)[1]).find("for example https://example.com/*"),
              std::string::npos);
    EXPECT_TRUE(metadata.excludes.empty());
    EXPECT_EQ(metadata.runAt, "document-end");

    const QStringList lines = QString::fromStdString(code).split('\n');
    ASSERT_EQ(lines.size(), 13);  // twelve lines, each ending in a line feed
    EXPECT_TRUE(lines.last().isEmpty());
    // Every header value starts at the 17th character of its line.
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        // Index 15 is the 16th character, a space; index 16 is the value's first character.
        EXPECT_EQ(lines[i].at(15), u' ');
        EXPECT_NE(lines[i].at(16), u' ');
    }
    // The body's ninth line, index 8 after the split.
    EXPECT_EQ(lines[8], "  'use strict';");
}

TEST_F(QuillrunEditorTest, WithNoScriptsNothingIsSelectedAndNothingCanBeDeleted) {
    open();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(deleteButton()->isEnabled());
    EXPECT_TRUE(showsPlaceholder());
    EXPECT_EQ(view_->findChild<QLabel*>("placeholder")->text(),
              "Select a script or create a new one.");
}

TEST_F(QuillrunEditorTest, NewScriptAddsTheTemplateSelectedAndEnabledInOneSave) {
    store({script("A", named("First"))});
    open();
    // The first stored script is selected when the page opens.
    EXPECT_EQ(view_->selectedID(), "A");
    // Bounds the new script's time of change between this reading and one taken after the click.
    const double before = millisecondsSince1970Now();
    clickNewScript();
    // Adding the template, selecting it and switching it on take a single save.
    EXPECT_EQ(saves() - baseline_, 1);
    ASSERT_EQ(items().size(), 2u);
    const UserScript& made = items()[1];
    EXPECT_EQ(made.id.size(), 36u);
    EXPECT_EQ(made.code, newUserScriptTemplate());
    EXPECT_TRUE(made.enabled);
    EXPECT_GE(made.updatedAt, before);
    EXPECT_LE(made.updatedAt, millisecondsSince1970Now());
    // Reading through the other client shows the save reached the store the extensions read.
    EXPECT_EQ(world_.stored<QuillrunSettings>().items, items());

    EXPECT_EQ(view_->selectedID(), made.id);
    EXPECT_EQ(names(), (QStringList{"First", "New script"}));
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_EQ(list()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(editor()->text().toStdString(), made.code);
    EXPECT_EQ(feedback(), "Runs on: https://example.com/*");
}

TEST_F(QuillrunEditorTest, ARequestFromTheAppAddressMakesOneScriptAndIsCleared) {
    // Asked before the page appeared: served when it appears.
    model_->setPendingNewScript(true);
    open(false);
    EXPECT_TRUE(items().empty());
    view_->show();
    world_.settle();
    EXPECT_FALSE(model_->pendingNewScript());
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(view_->selectedID(), items()[0].id);

    // Asked while it shows: served at once, every time.
    model_->open(QUrl("velmora://open/quillrun/new"));
    world_.settle();
    EXPECT_FALSE(model_->pendingNewScript());
    ASSERT_EQ(items().size(), 2u);
    EXPECT_EQ(view_->selectedID(), items()[1].id);
    model_->open(QUrl("velmora://open/quillrun/new"));
    world_.settle();
    EXPECT_EQ(items().size(), 3u);
    // Three served requests, three saves since the baseline.
    EXPECT_EQ(saves() - baseline_, 3);

    // Hidden (another tool's page), the request waits for the next showing.
    view_->hide();
    model_->setPendingNewScript(true);
    world_.settle();
    EXPECT_EQ(items().size(), 3u);
    view_->show();
    world_.settle();
    EXPECT_EQ(items().size(), 4u);
    EXPECT_FALSE(model_->pendingNewScript());
}

TEST_F(QuillrunEditorTest, EachEditStoresTheCodeAndThenItsTimeOfChange) {
    store({script("A", named("First"))});
    open();
    editor()->setFocus();
    QTextCursor end = editor()->textCursor();
    end.movePosition(QTextCursor::End);
    editor()->setTextCursor(end);
    QTest::keyClicks(editor(), "x");
    world_.settle();
    // One typed character gives two saves: first the code, then its time of change.
    EXPECT_EQ(saves() - baseline_, 2);
    EXPECT_EQ(items()[0].code, named("First") + "x");
    EXPECT_GT(items()[0].updatedAt, 1000);
    EXPECT_EQ(world_.stored<QuillrunSettings>().items, items());

    QTest::keyClicks(editor(), "yz");
    world_.settle();
    // Two more characters add four saves, two each, for six since the baseline.
    EXPECT_EQ(saves() - baseline_, 6);
    EXPECT_EQ(items()[0].code, named("First") + "xyz");
    // The saves' echoes left the caret where the typing put it, and undo still works.
    EXPECT_EQ(editor()->textCursor().position(), editor()->text().size());
    // After the echoes, undo must still move the stored code away from the last typed text and
    // keep it equal to the editor's.
    editor()->undo();
    world_.settle();
    EXPECT_EQ(items()[0].code, editor()->text().toStdString());
    EXPECT_NE(items()[0].code, named("First") + "xyz");
}

TEST_F(QuillrunEditorTest, AnOutsideChangeToAnotherScriptKeepsTheCaretAndUndoOfTheEditedOne) {
    store({script("A", named("First")), script("B", named("Second"))});
    open();
    QTest::keyClicks(editor(), "abc");
    world_.settle();
    QTextCursor cursor = editor()->textCursor();
    // Moves the caret to 5 so the check below can tell whether the outside reload reset it.
    cursor.setPosition(5);
    editor()->setTextCursor(cursor);
    // Taken after the typing has settled, so the outside store below can be shown to cause no app
    // write.
    const int written = saves();

    std::vector<UserScript> changed = items();
    changed[1].code = named("Renamed");
    changed[1].enabled = false;
    store(changed);

    EXPECT_EQ(names(), (QStringList{"First", "Renamed"}));
    EXPECT_EQ(list()->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(editor()->textCursor().position(), 5);
    EXPECT_TRUE(editor()->document()->isUndoAvailable());
    EXPECT_EQ(view_->selectedID(), "A");
    // Reloading B's outside change wrote nothing back.
    EXPECT_EQ(saves(), written);

    // A change to the edited script itself replaces what the editor shows.
    changed[0].code = named("Elsewhere");
    store(changed);
    EXPECT_EQ(editor()->text().toStdString(), named("Elsewhere"));
    EXPECT_EQ(saves(), written);
}

TEST_F(QuillrunEditorTest, TheScriptSwitchesSaveOnceEach) {
    store({script("A", named("First")), script("B", named("Second"))});
    open();
    list()->item(1)->setCheckState(Qt::Unchecked);  // what a click on its box does
    world_.settle();
    // The row's box saves once and changes only that script.
    EXPECT_EQ(saves() - baseline_, 1);
    EXPECT_FALSE(items()[1].enabled);
    EXPECT_TRUE(items()[0].enabled);

    auto* enabled = view_->findChild<QCheckBox*>("enabled");
    // On its box: a wide toggle's middle may lie past its label.
    QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(6, enabled->height() / 2));
    world_.settle();
    EXPECT_EQ(saves() - baseline_, 2);
    // The page-wide switch turns the whole tool off in the stored record, and the list stays
    // enabled.
    EXPECT_FALSE(world_.stored<QuillrunSettings>().enabled);
    EXPECT_TRUE(list()->isEnabled());
}

TEST_F(QuillrunEditorTest, DeletingSelectsTheFirstScriptLeftAndTheLastClearsTheSelection) {
    store({script("A", named("First")), script("B", named("Second")), script("C", named("Third"))});
    open();
    list()->setCurrentRow(1);
    EXPECT_EQ(view_->selectedID(), "B");
    EXPECT_EQ(editor()->text().toStdString(), named("Second"));
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    world_.settle();
    EXPECT_EQ(saves() - baseline_, 1);
    EXPECT_EQ(names(), (QStringList{"First", "Third"}));
    // Deleting B at row 1 selects the first script left, A at row 0.
    EXPECT_EQ(view_->selectedID(), "A");
    EXPECT_EQ(list()->currentRow(), 0);

    // The first click deletes A and selects Third, and the second deletes Third. That makes three
    // deletions since the baseline, each one save.
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    world_.settle();
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(view_->selectedID(), "");
    EXPECT_TRUE(showsPlaceholder());
    EXPECT_FALSE(deleteButton()->isEnabled());
    EXPECT_EQ(saves() - baseline_, 3);
}

TEST_F(QuillrunEditorTest, ASelectedScriptRemovedElsewhereShowsThePlaceholder) {
    store({script("A", named("First")), script("B", named("Second"))});
    open();
    list()->setCurrentRow(1);
    store({script("A", named("First"))});
    // The selection keeps the gone id B; the placeholder replaces the editor, while delete stays
    // enabled.
    EXPECT_EQ(view_->selectedID(), "B");
    EXPECT_TRUE(showsPlaceholder());
    EXPECT_TRUE(deleteButton()->isEnabled());
    // Typing has nowhere to go, so nothing is written for the gone script.
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    world_.settle();
    // Deleting the gone id moves the selection to A and leaves the one stored script as it was.
    EXPECT_EQ(view_->selectedID(), "A");
    EXPECT_EQ(items().size(), 1u);
}

TEST_F(QuillrunEditorTest, TheFeedbackLineAndNamesFollowTheHeader) {
    struct Case {
        // Each case is named after the wrong behaviour it guards against, and that name is its
        // trace.
        const char* fault;
        std::string code;
        const char* name;
        const char* feedback;
    };
    const Case cases[] = {
        {"a script without header taken as runnable", "alert(1);\n", "Untitled script",
         "Add a ==UserScript== header so the script knows where to run."},
        {"a header without match lines taken as runnable", named("Quiet", ""), "Quiet",
         "Add at least one @match line, e.g. https://example.com/*"},
        {"matches not joined with a comma", named("Two", "// @match a\n// @match b\n"), "Two",
         "Runs on: a, b"},
        {"an empty name shown as empty", named(""), "Untitled script", "Runs on: a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case opens a fresh page on its own stored record.
        view_.reset();
        store({script("A", c.code)});
        open();
        EXPECT_EQ(names(), QStringList{c.name});
        EXPECT_EQ(feedback(), c.feedback);
    }
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

TEST_F(QuillrunEditorTest, UndoAfterChoosingAnotherScriptWithTheSameCodeNeverBringsBackTheFirst) {
    store({script("A", named("Same")), script("B", named("Same"))});
    open();
    // Typing and erasing x leaves A's code as stored but puts steps on the editor's undo stack.
    QTest::keyClicks(editor(), "x");
    QTest::keyClick(editor(), Qt::Key_Backspace);
    world_.settle();
    ASSERT_EQ(items()[0].code, named("Same"));

    list()->setCurrentRow(1);
    world_.settle();
    ASSERT_EQ(view_->selectedID(), "B");
    const int written = saves();
    // Undo after switching to B, whose code equals A's: if A's history carried over, B would be
    // rewritten and saved.
    editor()->undo();
    editor()->undo();
    world_.settle();
    EXPECT_EQ(items()[1].code, named("Same")) << "the first script's typing was undone into B";
    EXPECT_EQ(saves(), written);
}

TEST_F(QuillrunEditorTest, TypingKeepsCharactersThatThePlainTextViewWouldRewrite) {
    // A non-breaking space and a line separator inside a string literal: turning the latter into
    // a line feed would break the script.
    const std::string code = named("Kept") + "say('a\u00a0b\u2028c');\n";
    store({script("A", code)});
    open();
    QTextCursor end = editor()->textCursor();
    end.movePosition(QTextCursor::End);
    editor()->setTextCursor(end);
    QTest::keyClicks(editor(), "x");
    world_.settle();
    // The stored code must match byte for byte, with the special characters untouched.
    EXPECT_EQ(items()[0].code, code + "x");
}

TEST_F(QuillrunEditorTest, ASwitchedOffScriptShowsItsBoxAndTheKeyboardTurnsItOn) {
    store({script("A", named("First"), false), script("B", named("Second"))});
    open();
    list()->setFocus();
    list()->setCurrentRow(0);
    world_.settle();
    // Without a check state of its own the row draws no box, and neither click nor key reach it.
    EXPECT_TRUE(list()->item(0)->data(Qt::CheckStateRole).isValid());
    const int written = saves();
    // Space on the viewport toggles the current row's box, turning A on with one save.
    QTest::keyClick(list()->viewport(), Qt::Key_Space);
    world_.settle();
    EXPECT_TRUE(items()[0].enabled);
    EXPECT_EQ(saves(), written + 1);
}

TEST_F(QuillrunEditorTest, ALongMatchPatternDoesNotWidenThePage) {
    // One match line with a 3000-character host.
    store({script("A", named("Wide", "// @match https://" + std::string(3000, 'w') + "/*\n"))});
    open();
    ASSERT_TRUE(feedback().startsWith("Runs on: "));
    // The long feedback text must not push the page's minimum width to 1000 or more.
    EXPECT_LT(view_->minimumSizeHint().width(), 1000);
}

TEST_F(QuillrunEditorTest, ManyPatternsEndTheSecondLineInAnEllipsisAndALongNameInTheList) {
    std::string matches;
    // Twelve match lines make the feedback longer than two lines at the width set below.
    for (int i = 0; i < 12; ++i) {
        matches += "// @match https://site-" + std::to_string(i) + ".example/some/path/*\n";
    }
    store({script("A",
                  named(std::string(20, 'x') + " with a name far longer than the list", matches))});
    open();
    // A fixed size, so the feedback's wrapping and the list's width are known.
    view_->resize(800, 700);
    world_.settle();

    // Two whole lines, the second cut with an ellipsis; the full text stays in reach.
    const LineLimitedLabel& line = *feedbackLine();
    const QStringList shown = line.shownLines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].endsWith(QChar(0x2026))) << shown[1].toStdString();
    // The label is at least two line spacings tall, so both lines show.
    EXPECT_GE(line.height(), 2 * line.fontMetrics().lineSpacing());
    EXPECT_EQ(line.toolTip(), feedback());

    // The name ends in an ellipsis within the list rather than scrolling it sideways.
    QListWidget& scripts = *list();
    // The long name's row ends within the viewport, and the list has no horizontal scroll range.
    EXPECT_LE(scripts.visualItemRect(scripts.item(0)).right(), scripts.viewport()->width());
    EXPECT_EQ(scripts.horizontalScrollBar()->maximum(), 0);
}

TEST_F(QuillrunEditorTest, TypingAfterTheListIsReorderedElsewhereEditsTheScriptShown) {
    store({script("A", named("First")), script("B", named("Second"))});
    open();
    ASSERT_EQ(view_->selectedID(), "A");
    QTest::keyClicks(editor(), "a");
    world_.settle();
    const int position = editor()->textCursor().position();

    // Swaps the two scripts from outside, so A moves to row 1.
    std::vector<UserScript> reordered = {items()[1], items()[0]};
    store(reordered);
    EXPECT_EQ(names(), (QStringList{"Second", "First"}));
    // The reload leaves the caret where the typing put it.
    EXPECT_EQ(editor()->textCursor().position(), position);

    // "b" lands after "a" at the start of A's code, now at row 1, and B at row 0 stays untouched.
    QTest::keyClicks(editor(), "b");
    world_.settle();
    EXPECT_EQ(items()[0].code, named("Second"));
    EXPECT_EQ(items()[1].code, "ab" + named("First"));
    // The selection followed A to its new row.
    EXPECT_EQ(list()->currentRow(), 1);
}

}  // namespace
}  // namespace velmora::app
