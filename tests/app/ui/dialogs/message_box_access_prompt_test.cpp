/*
 * Tests the non-modal access prompt. ask() must return while a Question box is still open. The box
 * shows the fixed question and a purpose sentence that depends on the entity type and on whether a
 * folder is given. Every message label must be plain text, and the buttons are Allow and Don't
 * Allow, with Don't Allow as the default. Each case finds the box through openBox, acts on it,
 * then runs the event loop once with qWait(0) before reading the counts. A chosen button, Escape
 * or Return reports one answer; closing, deleting or closing all windows reports only that the
 * question went away.
 */
#include "app/ui/dialogs/message_box_access_prompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

#include "tests/app/ui/dialogs/open_message_box.h"

namespace velmora::app {
namespace {

using testing::openBox;

// Returns null when no button shows `text`, so callers that click the result assume the text is
// there.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// Looks a message-box label up by its Qt object name; a missing label yields an empty string.
QString label(QMessageBox* box, const char* name) {
    auto* found = box->findChild<QLabel*>(QString::fromLatin1(name));
    return found ? found->text() : QString();
}

TEST(MessageBoxAccessPrompt, AsksWithoutBlockingOrHoldingTheApp) {
    // Each entity type is tried with and without a folder. A non-empty folder is quoted into the
    // purpose, while an empty one switches to wording about the default list or calendar. The
    // second folder carries markup so the plain-text checks below would catch it being rendered.
    const struct {
        CalendarEntityType type;
        QString folder;
        QString question;
        QString purpose;
    } cases[] = {
        {CalendarEntityType::reminder, "/home/u/.local/share/velmora/reminders",
         QStringLiteral("\u201CVelmora\u201D Would Like to Access Your Reminders"),
         "Velmora saves the reminders you send to it as iCalendar files in "
         "/home/u/.local/share/velmora/reminders."},
        {CalendarEntityType::event, "/data/<b>x</b>/velmora/calendar",
         QStringLiteral("\u201CVelmora\u201D Would Like to Add to Your Calendar"),
         "Velmora saves the events you add as iCalendar files in "
         "/data/<b>x</b>/velmora/calendar."},
        {CalendarEntityType::reminder, "",
         QStringLiteral("\u201CVelmora\u201D Would Like to Access Your Reminders"),
         "Velmora adds the reminders you send to it to your default task list, where your "
         "calendar apps show them."},
        {CalendarEntityType::event, "",
         QStringLiteral("\u201CVelmora\u201D Would Like to Add to Your Calendar"),
         "Velmora adds the events you confirm to your default calendar."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question.toStdString());
        MessageBoxAccessPrompt prompt;
        int answers = 0;
        int wentAway = 0;
        // Both callbacks only count calls, so the checks can tell an answer from the box going
        // away.
        prompt.ask(
            c.type, c.folder, [&](bool) { ++answers; }, [&] { ++wentAway; });
        // A visible box here means ask returned without waiting for an answer.
        QMessageBox* box = openBox();
        ASSERT_TRUE(box) << "ask returned while the box is shown";
        EXPECT_EQ(answers, 0);
        EXPECT_FALSE(box->isModal()) << "the app stays usable while the question is open";
        EXPECT_EQ(box->windowModality(), Qt::NonModal);
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(label(box, "qt_msgbox_label"), c.question);
        EXPECT_EQ(label(box, "qt_msgbox_informativelabel"), c.purpose);
        // Only labels with the qt_msgbox_ prefix and non-empty text are checked; others are
        // skipped.
        for (auto* text : box->findChildren<QLabel*>()) {
            if (text->objectName().startsWith("qt_msgbox_") && !text->text().isEmpty()) {
                EXPECT_EQ(text->textFormat(), Qt::PlainText) << text->objectName().toStdString();
            }
        }
        QStringList buttons;
        for (QAbstractButton* button : box->buttons()) buttons.append(button->text());
        // Sorted so the comparison does not depend on the order buttons() returns.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Allow", "Don't Allow"}));
        // With Don't Allow as the default, Return without a choice refuses, as the next test
        // expects.
        EXPECT_EQ(box->defaultButton(), buttonNamed(box, "Don't Allow"));
        box->close();
        // Lets queued work run so a close reported later still reaches the callbacks before the
        // counts are read.
        QTest::qWait(0);
        EXPECT_EQ(answers, 0) << "closing the box is no answer";
        EXPECT_EQ(wentAway, 1);
        // The box is gone, so the next case's openBox cannot find this one.
        EXPECT_FALSE(openBox());
    }
}

TEST(MessageBoxAccessPrompt, AnswersOnceWithTheUsersChoice) {
    // Only a button the user chooses answers; a question that goes away without one (closed,
    // destroyed with its window, closed with the app at quit) must not count as a refusal, or
    // the refusal would be remembered without the user ever having said it.
    const struct {
        const char* name;
        std::function<void(QMessageBox*)> act;
        std::optional<bool> allowed;  // none: no answer, the question went away
    } cases[] = {
        {"clicking Allow allows", [](QMessageBox* box) { buttonNamed(box, "Allow")->click(); },
         true},
        {"clicking Don't Allow refuses",
         [](QMessageBox* box) { buttonNamed(box, "Don't Allow")->click(); }, false},
        {"Escape refuses", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {"Return without choosing refuses",
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, false},
        {"closing the box answers nothing", [](QMessageBox* box) { box->close(); }, std::nullopt},
        {"destroying the unanswered box answers nothing", [](QMessageBox* box) { delete box; },
         std::nullopt},
        {"the app closing its windows at quit answers nothing",
         [](QMessageBox*) { QApplication::closeAllWindows(); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAccessPrompt prompt;
        QList<bool> answers;
        int wentAway = 0;
        prompt.ask(
            CalendarEntityType::reminder, "/tmp/velmora/reminders",
            [&](bool allowed) { answers.append(allowed); }, [&] { ++wentAway; });
        // The folder is fixed because only the answer path is under test here.
        QMessageBox* box = openBox();
        ASSERT_TRUE(box);
        c.act(box);
        QTest::qWait(0);
        // A case with a value must leave exactly that one answer; a nullopt case must leave none
        // and count one went-away instead.
        EXPECT_EQ(answers, c.allowed ? QList<bool>{*c.allowed} : QList<bool>{});
        EXPECT_EQ(wentAway, c.allowed ? 0 : 1);
        EXPECT_FALSE(openBox()) << "the box closes";
    }
}

}  // namespace
}  // namespace velmora::app
