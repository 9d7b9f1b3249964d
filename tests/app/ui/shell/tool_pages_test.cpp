// The tool pages with the app's own settings editors.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <set>
#include <string>

#include "app/core/send/event_draft.h"
#include "app/core/send/send_processor.h"
#include "app/platform/calendar/vdir_calendar_store.h"
#include "app/ui/pages/module_detail_view.h"
#include "app/ui/shell/content_view.h"
#include "fake_access_prompt.h"
#include "qt_wait.h"
#include "shell_fixture.h"

namespace velmora::app {
namespace {

using testing::waitUntil;

class ToolPagesTest : public testing::ShellTest {};

TEST_F(ToolPagesTest, FifteenToolsShowTheirEditorAndTheOtherSixNone) {
    const std::set<Module> withoutSettings = {Module::fullPageScreenshot, Module::savePage,
                                              Module::annotations,        Module::drawerly,
                                              Module::metronel,           Module::hueprobe};
    for (Module module : kAllModules) {
        SCOPED_TRACE(std::string(rawValue(module)));
        ModuleDetailView page(module, model(), browser_);
        if (withoutSettings.contains(module)) {
            EXPECT_EQ(page.settingsEditor(), nullptr);
        } else {
            ASSERT_NE(page.settingsEditor(), nullptr);
            EXPECT_TRUE(page.isAncestorOf(page.settingsEditor()));
        }
    }
}

TEST_F(ToolPagesTest, ComingBackToAToolShowsItsEditorAfresh) {
    ContentView view(model(), browser_);
    view.show();
    model().setSelection(Destination::module(Module::duskveil));
    QPointer<QWidget> first = view.page();
    auto* editor = static_cast<ModuleDetailView*>(first.data())->settingsEditor();
    ASSERT_NE(editor, nullptr);
    QLineEdit* field = editor->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "half-typed.exam");
    ASSERT_EQ(field->text(), "half-typed.exam");

    model().setSelection(Destination::module(Module::pryward));
    model().setSelection(Destination::module(Module::duskveil));
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    editor = static_cast<ModuleDetailView*>(view.page())->settingsEditor();
    ASSERT_NE(editor, nullptr);
    for (const QLineEdit* fresh : editor->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(fresh->text().isEmpty()) << fresh->text().toStdString();
    }
}

// The Permissions card on the Send to Desktop Apps page, open while the access changes where
// the card has no part in it.
TEST_F(ToolPagesTest, PermissionsCardFollowsTheStoredAccessWhicheverWayItChanges) {
    testing::FakeAccessPrompt prompt;
    environment_.makeCalendarStore = [this, &prompt](AccessRequester requester) {
        return std::make_unique<VdirCalendarStore>(standardDefaults_, requester, QString(),
                                                   &prompt);
    };
    ContentView view(model(), browser_);
    view.show();
    model().setSelection(Destination::module(Module::relaypost));
    QWidget* card = static_cast<ModuleDetailView*>(view.page())->settingsEditor();
    ASSERT_NE(card, nullptr);
    auto shows = [card](const char* name) {
        auto* widget = card->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(card);
    };
    auto send = [this](SendRequest::Target target) {
        ASSERT_TRUE(environment_.sendQueue->enqueue({target, "text", "", "", 1}));
        model().sender().processPending();
    };
    struct Step {
        const char* fault;
        std::function<void()> change;
        bool remindersAllowed;
        bool calendarAllowed;
    };
    const Step steps[] = {
        {"reminders allowed through the question still offer Allow…",
         [&] {
             send(SendRequest::Target::reminders);
             ASSERT_TRUE(waitUntil([&] { return prompt.openCount() == 1; }));
             prompt.answer(CalendarEntityType::reminder, true);
         },
         true, false},
        {"events allowed through the question still offer Allow…",
         [&] {
             EventDraft draft;
             draft.title = "e";
             draft.start = draft.end = QDateTime::currentDateTime();
             model().sender().addEvent(draft);
             ASSERT_TRUE(waitUntil([&] { return prompt.openCount() == 1; }));
             prompt.answer(CalendarEntityType::event, true);
         },
         true, true},
        {"access withdrawn through another store still shown as allowed",
         [&] {
             model()
                 .makeCalendarStore(AccessRequester::user)
                 ->withdrawAccess(CalendarEntityType::reminder);
         },
         false, true},
    };
    EXPECT_TRUE(shows("remindersAllow"));
    EXPECT_TRUE(shows("calendarAllow"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.fault);
        // At once, without leaving the page and coming back.
        step.change();
        EXPECT_EQ(shows("remindersAllowed"), step.remindersAllowed);
        EXPECT_EQ(shows("remindersAllow"), !step.remindersAllowed);
        EXPECT_EQ(shows("calendarAllowed"), step.calendarAllowed);
        EXPECT_EQ(shows("calendarAllow"), !step.calendarAllowed);
    }
}

}  // namespace
}  // namespace velmora::app
