// The permissions card: which rows read "Allowed", and requests that re-read the status
// whatever the answer.
#include <gtest/gtest.h>

#include <QPushButton>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/platform/calendar/vdir_calendar_store.h"
#include "app/ui/editors/relaypost_editor.h"
#include "fake_access_prompt.h"
#include "platform/sqlite_defaults_store.h"
#include "qt_wait.h"
#include "tests/app/ui/editors/editor_world.h"

namespace velmora::app {
namespace {

using Status = CalendarAuthorizationStatus;
using Type = CalendarEntityType;

// Statuses the test sets; requests are held until the test answers them, and may change the
// status they report first.
struct FakeStoreState {
    // Both kinds start as notDetermined, and authorizationStatus() uses at(), so any map a test
    // assigns must hold both kinds or the lookup throws std::out_of_range.
    std::map<Type, Status> statuses{{Type::reminder, Status::notDetermined},
                                    {Type::event, Status::notDetermined}};
    // Each request is appended in call order with its kind and its callback, and nothing answers
    // it. The editor sees a reply only when the test calls `.second` itself, which lets a test
    // change the status between the request and the answer.
    std::vector<std::pair<Type, CalendarStore::AccessAnswer>> requests;
};

// Shares its state with the test through a shared_ptr, so the test can still read and change
// statuses and requests after the editor takes ownership of the store.
class FakeCalendarStore final : public CalendarStore {
  public:
    explicit FakeCalendarStore(std::shared_ptr<FakeStoreState> state) : state_(std::move(state)) {}
    Status authorizationStatus(Type type) const override { return state_->statuses.at(type); }
    // Only records the request: the status stays as it is until the test changes it.
    void requestFullAccessToReminders(AccessAnswer answer) override {
        state_->requests.emplace_back(Type::reminder, std::move(answer));
    }
    void requestWriteOnlyAccessToEvents(AccessAnswer answer) override {
        state_->requests.emplace_back(Type::event, std::move(answer));
    }
    // Withdrawal takes effect at once, with no callback, so the editor can re-read the status
    // right after calling it.
    void withdrawAccess(Type type) override { state_->statuses[type] = Status::notDetermined; }
    // Saves are dropped and their answers never called, because these tests exercise only the
    // permissions card.
    void saveReminder(const NewReminder&, SaveAnswer) override {}
    void saveEvent(const NewEvent&, SaveAnswer) override {}

  private:
    std::shared_ptr<FakeStoreState> state_;
};

// isVisibleTo(editor) asks whether the row would show within the editor, whatever the state of the
// editor's own window, so it also works for an editor that has no shown parent.
bool shows(RelaypostEditor* editor, const char* name) {
    return editor->findChild<QWidget*>(name)->isVisibleTo(editor);
}

TEST(RelaypostEditorTest, RowsReadAllowedForTheAccessEachKindNeeds) {
    // `fault` names the case in the trace; `reminders` and `events` are the statuses the store
    // reports when the editor is built; the two flags say which rows should read "Allowed".
    struct Case {
        const char* fault;
        Status reminders;
        Status events;
        bool remindersAllowed;
        bool calendarAllowed;
    } cases[] = {
        {"nothing asked yet", Status::notDetermined, Status::notDetermined, false, false},
        {"write-only is enough for events, not for reminders", Status::writeOnly, Status::writeOnly,
         false, true},
        {"full access allows both", Status::fullAccess, Status::fullAccess, true, true},
        {"denied and restricted offer the button", Status::denied, Status::restricted, false,
         false},
    };
    // Each case gets fresh state and a fresh window, and the editor is parented to that window, so
    // it is destroyed at the end of the iteration and nothing carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto state = std::make_shared<FakeStoreState>();
        state->statuses = {{Type::reminder, c.reminders}, {Type::event, c.events}};
        QWidget window;
        auto* editor = new RelaypostEditor(std::make_unique<FakeCalendarStore>(state), &window);
        window.show();
        // For each kind, the "Allowed" label and the "Allow" button exclude each other, and
        // "Withdraw" appears exactly when "Allowed" does.
        EXPECT_EQ(shows(editor, "remindersAllowed"), c.remindersAllowed);
        EXPECT_EQ(shows(editor, "remindersAllow"), !c.remindersAllowed);
        EXPECT_EQ(shows(editor, "calendarAllowed"), c.calendarAllowed);
        EXPECT_EQ(shows(editor, "calendarAllow"), !c.calendarAllowed);
        EXPECT_EQ(shows(editor, "remindersWithdraw"), c.remindersAllowed);
        EXPECT_EQ(shows(editor, "calendarWithdraw"), c.calendarAllowed);
    }
}

TEST(RelaypostEditorTest, EveryAnswerReReadsTheStatusEvenAFailure) {
    auto state = std::make_shared<FakeStoreState>();
    // Events start denied, so the calendar row offers its button and the click below sends a
    // request.
    state->statuses[Type::event] = Status::denied;
    QWidget window;
    auto* editor = new RelaypostEditor(std::make_unique<FakeCalendarStore>(state), &window);
    window.show();
    testing::click(editor->findChild<QPushButton*>("calendarAllow"));
    ASSERT_EQ(state->requests.size(), 1u);
    EXPECT_EQ(state->requests[0].first, Type::event) << "write-only access to events";
    // The status is changed before the answer arrives, and the answer then reports a failure. The
    // editor should end up with writeOnly only if it re-reads the store rather than trusting the
    // reported result.
    state->statuses[Type::event] = Status::writeOnly;
    state->requests[0].second(false, "the request failed");
    EXPECT_EQ(editor->events(), Status::writeOnly);
    EXPECT_TRUE(shows(editor, "calendarAllowed"));

    testing::click(editor->findChild<QPushButton*>("remindersAllow"));
    ASSERT_EQ(state->requests.size(), 2u);
    EXPECT_EQ(state->requests[1].first, Type::reminder);
    // A refusal with an empty message while the status stays notDetermined: the re-read finds
    // nothing granted, so the row keeps its button.
    state->requests[1].second(false, {});
    EXPECT_EQ(editor->reminders(), Status::notDetermined);
    EXPECT_TRUE(shows(editor, "remindersAllow")) << "refused: the button stays";
}

TEST(RelaypostEditorTest, AnAnswerAfterThePageWentChangesNothing) {
    auto state = std::make_shared<FakeStoreState>();
    // Has no parent, so the test owns the editor and deletes it itself before answering.
    auto* editor = new RelaypostEditor(std::make_unique<FakeCalendarStore>(state));
    editor->requestReminders();
    // A copy of the callback is taken so the answer can be delivered after the editor is gone.
    CalendarStore::AccessAnswer answer = state->requests.at(0).second;
    delete editor;
    answer(true, {});  // must not touch the editor
    // Passes just by reaching this point without the late answer crashing.
    SUCCEED();
}

// The page over the real vdir store, whose grants live in preferences that a background store
// of the send processor reads too.
class RelaypostVdirTest : public ::testing::Test {
  protected:
    RelaypostVdirTest() {
        // The page runs over the real store as the user's requester, sharing the preferences and
        // data folder that a background store reads in the tests below.
        editor = new RelaypostEditor(
            std::make_unique<VdirCalendarStore>(*preferences, AccessRequester::user, dataHome),
            &window);
        window.show();
    }

    // dataHome and preferences are declared before window, so they are built before the
    // constructor body uses them and destroyed after the window, which takes the editor and its
    // store with it.
    const QString dataHome = QString::fromStdString(testing::makeTemporaryFolder("data"));
    std::unique_ptr<platform::DefaultsStore> preferences = platform::makeMemoryDefaultsStore();
    QWidget window;
    RelaypostEditor* editor = nullptr;
};

// The real store behind the page: asking from the page grants, and the grant is remembered in
// the preferences the send processor's store reads.
TEST_F(RelaypostVdirTest, TheUsersRequestThroughTheVdirStoreGrantsAndIsRemembered) {
    EXPECT_TRUE(shows(editor, "remindersAllow"));
    testing::click(editor->findChild<QPushButton*>("remindersAllow"));
    // The vdir store may answer after the click returns, so the test polls until the row flips
    // instead of checking at once.
    ASSERT_TRUE(testing::waitUntil([&] { return shows(editor, "remindersAllowed"); }));
    EXPECT_EQ(editor->reminders(), Status::fullAccess);
    EXPECT_TRUE(shows(editor, "calendarAllow")) << "each kind is asked for on its own";
    testing::click(editor->findChild<QPushButton*>("calendarAllow"));
    ASSERT_TRUE(testing::waitUntil([&] { return shows(editor, "calendarAllowed"); }));

    // A second store on the same preferences and data folder, as the background requester, sees
    // only what the first one saved.
    VdirCalendarStore background(*preferences, AccessRequester::background, dataHome);
    EXPECT_EQ(background.authorizationStatus(Type::reminder), Status::fullAccess);
    // Only checks that some decision was recorded for events, not which one.
    EXPECT_NE(background.authorizationStatus(Type::event), Status::notDetermined);
}

// Granted access can be taken back on the page; the app's next reminder then asks again.
TEST_F(RelaypostVdirTest, WithdrawingOnThePageMakesTheAppAskAgain) {
    testing::click(editor->findChild<QPushButton*>("remindersAllow"));
    ASSERT_TRUE(testing::waitUntil([&] { return shows(editor, "remindersWithdraw"); }));
    testing::click(editor->findChild<QPushButton*>("calendarAllow"));
    ASSERT_TRUE(testing::waitUntil([&] { return shows(editor, "calendarWithdraw"); }));

    // Withdrawing needs no wait: the status and rows are checked straight after the click.
    testing::click(editor->findChild<QPushButton*>("remindersWithdraw"));
    EXPECT_EQ(editor->reminders(), Status::notDetermined);
    EXPECT_TRUE(shows(editor, "remindersAllow"));
    EXPECT_FALSE(shows(editor, "remindersAllowed"));
    EXPECT_TRUE(shows(editor, "calendarAllowed")) << "each kind is withdrawn on its own";

    testing::FakeAccessPrompt prompt;
    // The prompt is injected so the test can see the background store asking the user instead of
    // answering on its own.
    VdirCalendarStore background(*preferences, AccessRequester::background, dataHome, &prompt);
    bool answered = false;
    background.requestFullAccessToReminders([&](bool, const QString&) { answered = true; });
    // Waits for exactly one prompt to open: the withdrawn reminder grant forces a fresh question.
    ASSERT_TRUE(testing::waitUntil([&] { return prompt.openCount() == 1; }));
    EXPECT_EQ(prompt.asked.at(0).type, Type::reminder);
    EXPECT_FALSE(answered) << "waits for the user instead of answering from the old grant";
    // The events grant from the page is untouched and reads as write-only.
    EXPECT_EQ(background.authorizationStatus(Type::event), Status::writeOnly);
}

}  // namespace
}  // namespace velmora::app
