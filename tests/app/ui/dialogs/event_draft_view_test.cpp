/*
 * Drives the event-draft dialog through simulated mouse and keyboard input. The fixture builds a
 * view from a draft with a callback that appends each answer to results_, shows it and waits until
 * it is exposed; controls are found by object name. The tests cover the initial contents, the
 * all-day toggle, when Add is enabled, and that each way of answering reports at most once:
 * nullopt for cancel, nothing for the close button. They also check that the end follows the
 * start, how the notes box grows, the shortened-notes statement and its accessible text, and the
 * layout at two font sizes and under right-to-left.
 */
#include "app/ui/dialogs/event_draft_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pinned_application_font.h"

namespace velmora::app {
namespace {

// Start and end two hours apart on the same day; several cases are derived from these two values.
const QDateTime kStart(QDate(2026, 4, 3), QTime(15, 0));
const QDateTime kEnd(QDate(2026, 4, 3), QTime(17, 0));

// allDay and notesShortened keep EventDraft's defaults. Equality tests compare whole drafts
// against this one, so every field set here is part of the expected result.
EventDraft sampleDraft() {
    EventDraft draft;
    draft.title = "Workshop";
    draft.start = kStart;
    draft.end = kEnd;
    draft.notes = "Bring laptops";
    draft.url = "https://example.com/w";
    return draft;
}

class EventDraftViewTest : public ::testing::Test {
  protected:
    // Replacing view_ destroys any earlier view. The callback captures this, so results_ keeps
    // collecting until a test clears it.
    void open(EventDraft draft = sampleDraft()) {
        view_ = std::make_unique<EventDraftView>(
            std::move(draft),
            [this](std::optional<EventDraft> result) { results_.push_back(std::move(result)); });
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }

    template <class W>
    W* child(const char* name) {
        auto* found = view_->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* title() { return child<QLineEdit>("title"); }
    QCheckBox* allDay() { return child<QCheckBox>("allDay"); }
    QDateTimeEdit* starts() { return child<QDateTimeEdit>("starts"); }
    QDateTimeEdit* ends() { return child<QDateTimeEdit>("ends"); }
    QPlainTextEdit* notes() { return child<QPlainTextEdit>("notes"); }
    QPushButton* cancel() { return child<QPushButton>("cancel"); }
    QPushButton* add() { return child<QPushButton>("addToCalendar"); }

    // The hour section is displayed only in the timed format; the date-only all-day format leaves
    // it out.
    static bool showsTime(QDateTimeEdit* edit) {
        return edit->displayedSections() & QDateTimeEdit::HourSection;
    }

    std::unique_ptr<EventDraftView> view_;
    // One entry per callback; nullopt means the draft was cancelled.
    std::vector<std::optional<EventDraft>> results_;
};

TEST_F(EventDraftViewTest, ShowsTheProposalInANonModalFixedWindow) {
    open();
    EXPECT_EQ(view_->windowTitle(), "Add to Calendar");
    EXPECT_FALSE(view_->isModal());
    EXPECT_EQ(view_->width(), 420);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(view_->minimumSize(), view_->maximumSize());
    EXPECT_FALSE(view_->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(title()->text(), "Workshop");
    EXPECT_FALSE(allDay()->isChecked());
    EXPECT_EQ(starts()->dateTime(), kStart);
    EXPECT_TRUE(showsTime(starts()));
    EXPECT_EQ(ends()->dateTime(), kEnd);
    // The end cannot be set earlier than the start.
    EXPECT_EQ(ends()->minimumDateTime(), kStart);
    EXPECT_TRUE(ends()->isVisibleTo(view_.get()));
    EXPECT_EQ(notes()->toPlainText(), "Bring laptops");
    EXPECT_TRUE(add()->isDefault());
}

TEST_F(EventDraftViewTest, AllDayShowsTheDateOnlyAndNoEnd) {
    EventDraft draft = sampleDraft();
    draft.allDay = true;
    open(draft);
    EXPECT_FALSE(showsTime(starts()));
    EXPECT_FALSE(ends()->isVisibleTo(view_.get()));
    // Taken while the end row is hidden, so showing that row must make the window taller.
    const int allDayHeight = view_->height();

    QTest::mouseClick(allDay(), Qt::LeftButton);
    EXPECT_FALSE(view_->draft().allDay);
    EXPECT_TRUE(showsTime(starts()));
    EXPECT_TRUE(ends()->isVisibleTo(view_.get()));
    EXPECT_GT(view_->height(), allDayHeight);
    // Switching the display back and forth keeps the start's time.
    QTest::mouseClick(allDay(), Qt::LeftButton);
    QTest::mouseClick(allDay(), Qt::LeftButton);
    EXPECT_EQ(view_->draft().start, kStart);
    EXPECT_EQ(starts()->dateTime(), kStart);
}

TEST_F(EventDraftViewTest, AddNeedsATitleBeyondSpacesAndTabs) {
    struct Case {
        const char* name;
        QString title;
        bool enabled;
    };
    // Add is enabled when the title still has text after spaces and tabs are removed; the title
    // itself is kept untrimmed.
    const Case cases[] = {
        {"empty", "", false},
        {"spaces and tabs", " \t ", false},
        {"text", "Lunch", true},
        {"text with spaces", "  Lunch ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventDraft draft = sampleDraft();
        draft.title = c.title;
        open(draft);
        EXPECT_EQ(add()->isEnabled(), c.enabled);
    }

    EventDraft empty = sampleDraft();
    empty.title = "";
    open(empty);
    QTest::keyClick(title(), Qt::Key_Return);  // the disabled default button does nothing
    EXPECT_TRUE(results_.empty());
    // keyClicks types at the cursor, so the title reads "  " and then "  x".
    QTest::keyClicks(title(), "  ");
    EXPECT_FALSE(add()->isEnabled());
    QTest::keyClicks(title(), "x");
    EXPECT_TRUE(add()->isEnabled());
    EXPECT_EQ(view_->draft().title, "  x");
}

// Each action is performed twice; a second press or close after the first must not produce another
// result.
TEST_F(EventDraftViewTest, ButtonsAndKeysAnswerOnce) {
    enum class Action { clickAdd, returnInTitle, clickCancel, escape, closeButton };
    struct Case {
        const char* name;
        Action action;
        bool answers;
        bool confirms;
    };
    const Case cases[] = {
        {"Add to Calendar", Action::clickAdd, true, true},
        {"Return is the default action", Action::returnInTitle, true, true},
        {"Cancel", Action::clickCancel, true, false},
        {"Escape is the cancel action", Action::escape, true, false},
        {"close button drops the draft silently", Action::closeButton, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results_.clear();
        open();
        // Typed at the end of the title, giving "Workshop A". Focusing the notes puts the cursor
        // at the start, so "!" is prefixed, giving "!Bring laptops". These are the fields the
        // expected draft below changes.
        QTest::keyClicks(title(), " A");
        notes()->setFocus();
        QTest::keyClicks(notes(), "!");
        for (int twice = 0; twice < 2; ++twice) {
            switch (c.action) {
                case Action::clickAdd:
                    QTest::mouseClick(add(), Qt::LeftButton);
                    break;
                case Action::returnInTitle:
                    QTest::keyClick(title(), Qt::Key_Return);
                    break;
                case Action::clickCancel:
                    QTest::mouseClick(cancel(), Qt::LeftButton);
                    break;
                case Action::escape:
                    QTest::keyClick(title(), Qt::Key_Escape);
                    break;
                case Action::closeButton:
                    // Closing through the window reports nothing, unlike Cancel, which reports
                    // nullopt.
                    view_->close();
                    break;
            }
        }
        if (!c.answers) {
            EXPECT_TRUE(results_.empty());
            continue;
        }
        ASSERT_EQ(results_.size(), 1u);
        ASSERT_EQ(results_[0].has_value(), c.confirms);
        if (c.confirms) {
            EventDraft expected = sampleDraft();
            expected.title = "Workshop A";
            expected.notes = "!Bring laptops";
            EXPECT_EQ(*results_[0], expected);
        }
    }
}

TEST_F(EventDraftViewTest, MovingTheStartKeepsTheEndAfterIt) {
    struct Case {
        const char* name;
        QDateTime newStart;
        QDateTime expectedEnd;
    };
    // When the new start reaches or passes the end, the end becomes the start plus one hour:
    // kEnd+30 minutes gives kEnd+90 minutes, and kEnd gives kEnd+60. A start still before the end,
    // even kStart+59 minutes, leaves the end alone. The end's minimum always follows the new
    // start.
    const Case cases[] = {
        {"start beyond the end moves the end an hour after it", kEnd.addSecs(1800),
         kEnd.addSecs(1800 + 3600)},
        {"start onto the end moves it too", kEnd, kEnd.addSecs(3600)},
        {"start earlier leaves the end", kStart.addDays(-1), kEnd},
        {"start later but before the end leaves it", kStart.addSecs(3540), kEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        starts()->setDateTime(c.newStart);
        EXPECT_EQ(view_->draft().start, c.newStart);
        EXPECT_EQ(view_->draft().end, c.expectedEnd);
        EXPECT_EQ(ends()->dateTime(), c.expectedEnd);
        EXPECT_EQ(ends()->minimumDateTime(), c.newStart);
    }
}

// An end equal to the start is kept on open; the one-hour push happens only when the start
// changes.
TEST_F(EventDraftViewTest, FirstShowLeavesAnEndEqualToTheStart) {
    EventDraft draft = sampleDraft();
    draft.end = draft.start;
    open(draft);
    EXPECT_EQ(view_->draft().end, kStart);
    EXPECT_EQ(ends()->dateTime(), kStart);
}

// The end starts one minute after the start. Pressing Up on the hour adds an hour, which passes
// the end, so the end becomes the new start plus one hour.
TEST_F(EventDraftViewTest, StartChangedByKeyboardMovesTheEnd) {
    EventDraft draft = sampleDraft();
    draft.end = draft.start.addSecs(60);
    open(draft);
    starts()->setFocus();
    starts()->setCurrentSection(QDateTimeEdit::HourSection);
    QTest::keyClick(starts(), Qt::Key_Up);
    EXPECT_EQ(view_->draft().start, kStart.addSecs(3600));
    EXPECT_EQ(view_->draft().end, kStart.addSecs(7200));
}

// Heights are compared rather than fixed, so the test holds at any font size. Five lines are
// taller than three, nine stop at six lines, eleven stay the same height, and one line goes back
// to the three-line height.
TEST_F(EventDraftViewTest, NotesGrowFromThreeToSixLines) {
    open();
    const int threeLines = notes()->height();
    notes()->setPlainText("1\n2\n3\n4\n5");
    const int fiveLines = notes()->height();
    EXPECT_GT(fiveLines, threeLines);
    notes()->setPlainText("1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_GT(notes()->height(), fiveLines);
    const int sixLines = notes()->height();
    notes()->setPlainText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
    EXPECT_EQ(notes()->height(), sixLines);
    notes()->setPlainText("1");
    EXPECT_EQ(notes()->height(), threeLines);
}

// Notes cut from a longer text say so in the window, in full view under them; confirmed, the
// draft holds what the window showed.
TEST_F(EventDraftViewTest, SaysWhenTheNotesAreShortened) {
    // The count is written as the locale writes numbers.
    const QLocale machine;
    // Pins the default locale so the count prints as "10,000". The machine's locale is restored
    // after the loop.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const bool shortened : {false, true}) {
        SCOPED_TRACE(shortened ? "shortened" : "whole");
        results_.clear();
        EventDraft draft = sampleDraft();
        // The notes are exactly kEventNotesLength characters long, and the statement label exists
        // only when the draft says they were shortened.
        draft.notes = QString(kEventNotesLength, u'x');
        draft.notesShortened = shortened;
        open(draft);
        auto* statement = view_->findChild<QLabel*>("notesShortened");
        ASSERT_EQ(statement != nullptr, shortened);
        if (statement) {
            EXPECT_TRUE(statement->isVisible());
            EXPECT_EQ(statement->text(),
                      "The text is too long for the notes: only its first 10,000 characters "
                      "are shown and kept.");
            // The statement must lie inside the window and begin below the bottom of the notes.
            EXPECT_TRUE(view_->rect().contains(statement->geometry()))
                << "the statement is cut off";
            EXPECT_GT(statement->geometry().top(), notes()->geometry().bottom());
        }
        // Tab skips the statement; a listener hears it with the notes.
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(notes());
        ASSERT_NE(heard, nullptr);
        EXPECT_EQ(heard->text(QAccessible::Description).toStdString(),
                  statement ? statement->text().toStdString() : std::string());
        QTest::mouseClick(add(), Qt::LeftButton);
        ASSERT_EQ(results_.size(), 1u);
        ASSERT_TRUE(results_[0]);
        EXPECT_TRUE(results_[0]->notes == notes()->toPlainText());
        // Confirming returns the input draft unchanged, including notesShortened.
        EXPECT_EQ(*results_[0], draft);
    }
    QLocale::setDefault(machine);
}

// The window at the sizes a desktop's font setting gives: the standard one and a large one.
class EventDraftViewFontTest : public EventDraftViewTest,
                               public ::testing::WithParamInterface<double> {
  protected:
    // Members are built before the test body runs, so the parameter, 9.0 or 15.0, is already
    // applied through font_ when open is called.
    testing::PinnedApplicationFont font_{GetParam()};
};

TEST_P(EventDraftViewFontTest, TheAllDayBoxSitsLevelWithTheMiddleOfItsLabel) {
    open();
    auto* label = qobject_cast<QLabel*>(
        view_->findChild<QFormLayout*>()->labelForField(static_cast<QWidget*>(allDay())));
    ASSERT_NE(label, nullptr);
    QStyleOptionButton option;
    option.initFrom(allDay());
    const QRect box =
        allDay()->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, allDay());
    // Both centres are mapped into the view's coordinates; a difference of up to one pixel is
    // accepted.
    const int boxMiddle = allDay()->mapTo(view_.get(), box.center()).y();
    const int labelMiddle = label->mapTo(view_.get(), label->contentsRect().center()).y();
    EXPECT_LE(std::abs(boxMiddle - labelMiddle), 1) << boxMiddle << " against " << labelMiddle;
}

TEST_P(EventDraftViewFontTest, NotesOfThreeToSixLinesShowNoScrollBar) {
    for (const QString& text :
         {QString("1"), QString("1\n2\n3"), QString("1\n2\n3\n4\n5\n6"),
          QString("Table booked at the corner place. https://example.com/menu")}) {
        SCOPED_TRACE(text.toStdString());
        EventDraft draft = sampleDraft();
        draft.notes = text;
        open(draft);
        // Lets pending layout work run so the scroll bar's visibility is settled before it is
        // read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(notes()->verticalScrollBar()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(StandardAndLarge, EventDraftViewFontTest, ::testing::Values(9.0, 15.0));

TEST_F(EventDraftViewTest, DatesAndTimesReadLeftToRightInARightToLeftInterface) {
    testing::PinnedLayoutDirection rightToLeft(Qt::RightToLeft);
    open();
    EXPECT_EQ(view_->layoutDirection(), Qt::RightToLeft);
    // The view follows right-to-left, but both date-time edits and their inner line edits stay
    // left-to-right.
    for (QDateTimeEdit* edit : {starts(), ends()}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_EQ(edit->layoutDirection(), Qt::LeftToRight);
        // The text field inside, which draws the text, follows it.
        EXPECT_EQ(edit->findChild<QLineEdit*>()->layoutDirection(), Qt::LeftToRight);
    }
}

}  // namespace
}  // namespace velmora::app
