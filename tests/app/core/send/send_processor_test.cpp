/*
 * Checks SendProcessor, which drains the send queue that extensions fill in a shared defaults
 * database and routes each request. Notes go to the clipboard, reminders go to a calendar store,
 * and calendar requests go through an "Add to Calendar" window before they are saved. The fixture
 * gives the app and the extension separate connections to one SQLite file and runs a fake
 * notification service on the bus, so each outcome reads back as "summary|body". Reminders and
 * events are written as iCalendar files into a temporary folder. Access is granted through a
 * user-side store, asked through a fake or a real prompt on a fresh install, or replaced by
 * in-file stores that hold or fail every save.
 */
#include "app/core/send/send_processor.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "app/platform/calendar/vdir_calendar_store.h"
#include "app/platform/notifications/freedesktop_notification_center.h"
#include "app/ui/dialogs/event_draft_view.h"
#include "app/ui/dialogs/event_draft_windows.h"
#include "app/ui/dialogs/message_box_access_prompt.h"
#include "fake_access_prompt.h"
#include "fake_notification_service.h"
#include "fake_notify_center.h"
#include "fake_text_clipboard.h"
#include "ical_reader.h"
#include "pinned_time_zone.h"
#include "platform/sqlite_defaults_store.h"
#include "qstring_printer.h"
#include "qt_wait.h"
#include "small_tmpfs.h"
#include "temporary_home.h"
#include "tests/app/ui/dialogs/open_message_box.h"

namespace velmora::app {
namespace {

using testing::FakeNotificationService;
using testing::FakeNotifyCenter;
using testing::ParsedItem;
using testing::waitUntil;
using Target = SendRequest::Target;

const QString kRemindersNotAllowed =
    "Allow Velmora to use Reminders in Send to Desktop Apps \u203A Permissions.";
const QString kCalendarNotAllowed =
    "Allow Velmora to use Calendar in Send to Desktop Apps \u203A Permissions.";
const QString kCopied = "Copied \u2014 paste it into a note.";

// Builds a request stamped with the current time. Tests keep the returned value to compare it with
// what later comes back from the queue.
SendRequest request(Target target, const QString& text, const QString& title = {},
                    const QString& url = {}) {
    return {target, text.toStdString(), title.toStdString(), url.toStdString(),
            secondsSince2001Now()};
}

// One character as a reader sees it, several UTF-16 units each.
const QString kAccented = QStringLiteral("e\u0301\u0323");  // e, two combining marks
// A man, a woman and a girl joined by zero-width joiners: eight UTF-16 units that make one
// character.
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // ZWJ
// Two regional indicators: four UTF-16 units that make one character.
const QString kFlag = QStringLiteral("\U0001F1E9\U0001F1EA");  // regional indicators

class SendProcessorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fake service must own the notification bus name; otherwise notices go elsewhere and
        // notifications() times out.
        ASSERT_TRUE(service_.start()) << "org.freedesktop.Notifications is taken or no bus";
        folder_ = QString::fromStdString(testing::makeTemporaryFolder("send"));
        const std::string database = folder_.toStdString() + "/defaults.sqlite3";
        // Two connections to one database file. Enqueues and loads on the extension side go
        // through the same file the processor drains, as they would from a separate extension
        // process.
        appDefaults_ = platform::openDefaultsDatabase(database);
        extensionDefaults_ = platform::openDefaultsDatabase(database);  // another connection
        ASSERT_TRUE(appDefaults_ && extensionDefaults_);
        // Access choices live in memory for each test, so every test starts with none stored.
        preferences_ = platform::makeMemoryDefaultsStore();
        // With no prompt given, this store asks nobody. Until grant() stores access, reminders and
        // confirmed events are reported as not allowed.
        processor_ = std::make_unique<SendProcessor>(
            SendQueue(*appDefaults_, notifyCenter_),
            std::make_unique<VdirCalendarStore>(*preferences_, AccessRequester::background,
                                                folder_),
            center_, confirmations_);
    }

    // A fresh install whose store asks the user through `prompt` (the fake one by default).
    void askOnFreshInstall(AccessPrompt* prompt = nullptr) {
        processor_.reset();  // its store holds the preferences
        // Replacing the preferences while the old processor lived would leave its store referring
        // to a destroyed preferences store, so the order of these two steps matters.
        preferences_ = platform::makeMemoryDefaultsStore();
        processor_ = std::make_unique<SendProcessor>(
            SendQueue(*appDefaults_, notifyCenter_),
            std::make_unique<VdirCalendarStore>(*preferences_, AccessRequester::background, folder_,
                                                prompt ? prompt : &prompt_),
            center_, confirmations_);
    }

    // Confirms the proposal in the most recent "Add to Calendar" window.
    void confirmDraft() {
        // The most recent window is the one confirmed; its button is found by object name.
        ASSERT_NE(confirmations_.calendarWindow(), nullptr);
        QTest::mouseClick(confirmations_.calendarWindow()->findChild<QPushButton*>("addToCalendar"),
                          Qt::LeftButton);
    }

    // The user allows the app in its permissions page.
    void grant(CalendarEntityType type) {
        // A second store on the same preferences and folder, acting for the user. Access it grants
        // is read by the processor's store through the shared preferences.
        VdirCalendarStore user(*preferences_, AccessRequester::user, folder_);
        bool answered = false;
        auto answer = [&](bool granted, const QString&) {
            EXPECT_TRUE(granted);
            answered = true;
        };
        if (type == CalendarEntityType::reminder) {
            user.requestFullAccessToReminders(answer);
        } else {
            user.requestWriteOnlyAccessToEvents(answer);
        }
        // The answer may arrive on a later turn of the event loop, so the call waits for it.
        ASSERT_TRUE(waitUntil([&] { return answered; }));
    }

    // What an extension does: its own connection to the shared store.
    void enqueue(const SendRequest& request) {
        // A failed enqueue fails the test at once; this helper does not retry.
        ASSERT_TRUE(SendQueue(*extensionDefaults_, notifyCenter_).enqueue(request));
    }

    std::vector<SendRequest> queued() {
        return SendQueue(*extensionDefaults_, notifyCenter_).load();
    }

    // Waits for the count of notifications and returns "title|body" of each, in order.
    QStringList notifications(int count) {
        // Waits because notices travel over the bus. It returns every call so far, not just the
        // newest, so callers index or slice by a running count.
        EXPECT_TRUE(waitUntil([&] { return service_.calls().size() >= count; }))
            << "notifications so far: " << service_.summaries().join(", ").toStdString();
        QStringList shown;
        for (const auto& call : service_.calls()) shown << call.summary + "|" + call.body;
        return shown;
    }

    std::vector<ParsedItem> reminders() {
        return testing::parseFolder(folder_ + "/velmora/reminders");
    }
    std::vector<ParsedItem> events() { return testing::parseFolder(folder_ + "/velmora/calendar"); }

    void blockDataFolder() {
        // Replaces the data folder with a plain file of the same name, so nothing can be created
        // beneath it.
        QDir(folder_ + "/velmora").removeRecursively();
        QFile blocker(folder_ + "/velmora");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    FakeNotificationService service_{{"body", "actions"}};
    FreedesktopNotificationCenter center_;
    FakeNotifyCenter notifyCenter_;
    testing::FakeAccessPrompt prompt_;
    QString folder_;
    std::unique_ptr<platform::DefaultsStore> appDefaults_;
    std::unique_ptr<platform::DefaultsStore> extensionDefaults_;
    std::unique_ptr<platform::DefaultsStore> preferences_;
    // The "Add to Calendar" windows, shown as the app shows them.
    EventDraftWindows confirmations_;
    // Declared last, so it is destroyed first, before the notification center, the windows and the
    // preferences its store uses.
    std::unique_ptr<SendProcessor> processor_;
};

// processPending does the pass itself before returning: the queue is empty, the note is on the
// clipboard and the calendar window is shown. No reminder file exists yet, because reminders are
// saved after the pass, in queue order, and their notices follow the copy notice.
TEST_F(SendProcessorTest, DrainsFirstThenHandlesInOrderWithRemindersAfterThePass) {
    grant(CalendarEntityType::reminder);
    enqueue(request(Target::reminders, "first reminder"));
    enqueue(request(Target::notes, "a note", "", "https://example.com/n"));
    enqueue(request(Target::reminders, "second reminder"));
    enqueue(request(Target::calendar, "Lunch tomorrow at noon"));

    processor_->processPending();
    // The pass itself: queue emptied, notes and calendar handled, no reminder yet.
    EXPECT_TRUE(queued().empty());
    // Read through the app's own connection, the queue is stored as an empty list, not as a
    // missing key.
    const auto stored = appDefaults_->value(kSendQueueKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::get<platform::Bytes>(*stored).bytes, "[]");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a note\n\nhttps://example.com/n");
    ASSERT_NE(confirmations_.calendarWindow(), nullptr);
    EXPECT_TRUE(confirmations_.calendarWindow()->isVisible());
    EXPECT_TRUE(reminders().empty());

    EXPECT_EQ(notifications(3), (QStringList{kCopied + "|", "Added to Reminders|first reminder",
                                             "Added to Reminders|second reminder"}));
    EXPECT_EQ(reminders().size(), 2u);
}

TEST_F(SendProcessorTest, ReminderTitleAndNotes) {
    grant(CalendarEntityType::reminder);
    // 249 plain characters, then characters of many UTF-16 units across the cut at 250.
    const QString base = QString(249, u'a');
    // 249 + 1 = 250 characters, but 257 UTF-16 units.
    const QString exactly250 = base + kFamily;
    // 252 characters. A cut at 250 UTF-16 units would land inside kFamily, so this checks that the
    // cut counts characters.
    const QString cutInside = base + kFamily + kAccented + kFlag;  // 252 characters
    struct Case {
        const char* name;
        SendRequest request;
        QString title;
        QString notes;  // empty: no DESCRIPTION
        QString url;    // empty: no URL
    };
    // Whitespace-only text takes the page title unchanged, and the url goes to the notes as well.
    // Above 250 characters the title is cut after the 250th character, and the full trimmed text
    // goes to DESCRIPTION, followed by a blank line and the url. A url that does not parse stays
    // in DESCRIPTION but adds no URL property.
    const Case cases[] = {
        {"whitespace-only text takes the page title, untrimmed",
         request(Target::reminders, " \n\t \u00A0\n", "  Page title ", "https://example.com/p"),
         "  Page title ", "https://example.com/p", "https://example.com/p"},
        {"text is trimmed", request(Target::reminders, "\n  Buy milk \n", "Page"), "Buy milk", "",
         ""},
        {"250 characters are the whole title and stay out of the notes",
         request(Target::reminders, " " + exactly250 + " "), exactly250, "", ""},
        {"longer text is cut between characters and kept whole in the notes",
         request(Target::reminders, cutInside, "", "https://example.com/a"), exactly250,
         cutInside + "\n\nhttps://example.com/a", "https://example.com/a"},
        {"long text without url has no trailing newlines",
         request(Target::reminders, cutInside + "\n"), exactly250, cutInside, ""},
        {"url that does not parse stays in the notes only",
         request(Target::reminders, "Read", "", "not a url"), "Read", "not a url", ""},
        {"empty text, title and url", request(Target::reminders, "", "", ""), "", "", ""},
    };
    // libical's reader drops spaces around a value and empty values, which the file keeps:
    // the raw line is checked for those.
    auto text = [](const ParsedItem& item, const char* name) {
        return item.has(name) ? QString::fromStdString(item.text.at(name)) : QString();
    };
    // Notices pile up on the shared service across rows, so the expected count grows by one per
    // row.
    int shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the folder leaves only this row's reminder to parse.
        QDir(folder_ + "/velmora/reminders").removeRecursively();
        enqueue(c.request);
        processor_->processPending();
        ++shown;
        const QStringList notes = notifications(shown);
        ASSERT_EQ(notes.size(), shown);
        EXPECT_EQ(notes.constLast(), "Added to Reminders|" + c.title);
        const auto saved = reminders();
        ASSERT_EQ(saved.size(), 1u);
        // Compared trimmed, because the parsed value loses the surrounding spaces that the first
        // row's title has.
        EXPECT_EQ(text(saved[0], "SUMMARY"), c.title.trimmed());
        // Only short titles are looked up as one raw line. iCalendar allows a longer SUMMARY line
        // to be folded across lines in the file.
        if (c.title.size() < 60) {
            EXPECT_NE(saved[0].raw.find(("\r\nSUMMARY:" + c.title + "\r\n").toStdString()),
                      std::string::npos);
        }
        EXPECT_EQ(text(saved[0], "DESCRIPTION"), c.notes);
        EXPECT_EQ(text(saved[0], "URL"), c.url);
    }
}

// A reminder with no access gets the not-allowed notice. Once access is granted but the data
// folder cannot be created, each failing reminder gets that same notice, and none goes back on the
// queue.
TEST_F(SendProcessorTest, RemindersWithoutAccessAreDroppedWithTheirNotice) {
    enqueue(request(Target::reminders, "not allowed yet"));
    processor_->processPending();
    EXPECT_EQ(notifications(1), (QStringList{kRemindersNotAllowed + "|"}));

    grant(CalendarEntityType::reminder);
    blockDataFolder();
    enqueue(request(Target::reminders, "folder cannot be written"));
    enqueue(request(Target::reminders, "nor this one"));
    processor_->processPending();
    EXPECT_EQ(notifications(3), (QStringList{kRemindersNotAllowed + "|", kRemindersNotAllowed + "|",
                                             kRemindersNotAllowed + "|"}));
    EXPECT_TRUE(queued().empty());  // failed requests are not put back
}

TEST_F(SendProcessorTest, FirstRemindersAskTheUserOnceAndFollowTheAnswer) {
    const struct {
        const char* name;
        bool allow;
        QString first;
        QString second;
        QString later;
    } cases[] = {
        {"allowed: every reminder is added", true, "Added to Reminders|first",
         "Added to Reminders|second", "Added to Reminders|later"},
        {"refused: every reminder is dropped with its notice", false, kRemindersNotAllowed + "|",
         kRemindersNotAllowed + "|", kRemindersNotAllowed + "|"},
    };
    qsizetype shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder_ + "/velmora/reminders").removeRecursively();
        prompt_.asked.clear();
        // Each row starts from a fresh install with the fake prompt, so access is undecided.
        askOnFreshInstall();
        enqueue(request(Target::reminders, "first"));
        enqueue(request(Target::reminders, "second"));
        processor_->processPending();
        // Both queued reminders wait on a single question.
        ASSERT_TRUE(waitUntil([&] { return prompt_.openCount() == 1; }));
        // Compared with the count left by earlier rows: nothing is reported while the question is
        // open.
        EXPECT_EQ(service_.calls().size(), shown) << "nothing happens before the user answers";

        ASSERT_TRUE(prompt_.answer(CalendarEntityType::reminder, c.allow));
        EXPECT_EQ(notifications(shown + 2).mid(shown), (QStringList{c.first, c.second}));
        EXPECT_EQ(reminders().size(), c.allow ? 2u : 0u);

        enqueue(request(Target::reminders, "later"));
        processor_->processPending();
        // The answer is stored, so a later reminder follows it without a second question.
        EXPECT_EQ(notifications(shown + 3).value(shown + 2), c.later);
        EXPECT_EQ(prompt_.asked.size(), 1) << "asked again";
        // Three notices per row: first, second and later.
        shown += 3;
    }
}

TEST_F(SendProcessorTest, AQuestionClosedUnansweredReportsEachWaitingRequestAndAsksAgain) {
    // The real question: its window's close button chooses no answer.
    MessageBoxAccessPrompt box;
    struct Case {
        const char* fault;
        std::function<void()> send;
        QStringList notices;
    };
    const Case cases[] = {
        {"reminders waiting on the question dropped silently",
         [&] {
             enqueue(request(Target::reminders, "first"));
             enqueue(request(Target::reminders, "second"));
             processor_->processPending();
         },
         {kRemindersNotAllowed + "|", kRemindersNotAllowed + "|"}},
        {"a confirmed event waiting on the question dropped silently",
         [&] {
             enqueue(request(Target::calendar, "Dentist tomorrow at 3pm"));
             processor_->processPending();
             confirmDraft();
         },
         {kCalendarNotAllowed + "|"}},
    };
    qsizetype shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        QDir(folder_ + "/velmora").removeRecursively();
        askOnFreshInstall(&box);
        c.send();
        ASSERT_TRUE(waitUntil([] { return testing::openBox() != nullptr; }));
        // Closing the box chooses no answer. Each waiting request gets one not-allowed notice, no
        // refusal is stored, and the queue and folders stay empty.
        testing::openBox()->close();
        const qsizetype expected = shown + c.notices.size();
        EXPECT_EQ(notifications(expected).mid(shown), c.notices);
        // Leaves time for a duplicate notice to arrive before the count is checked.
        QTest::qWait(100);
        EXPECT_EQ(service_.calls().size(), expected) << "reported more than once";
        shown = expected;
        EXPECT_FALSE(preferences_->value(kReminderAccessKey)) << "stored a refusal";
        EXPECT_FALSE(preferences_->value(kEventAccessKey)) << "stored a refusal";
        EXPECT_TRUE(queued().empty());
        EXPECT_TRUE(reminders().empty() && events().empty());

        // Not refused: the next request asks again.
        c.send();
        ASSERT_TRUE(waitUntil([] { return testing::openBox() != nullptr; })) << "not asked again";
        // Held as a QPointer so the row waits until this box is destroyed; otherwise openBox()
        // could find it again in the next row.
        QPointer<QMessageBox> again = testing::openBox();
        again->close();
        EXPECT_EQ(notifications(expected + c.notices.size()).mid(expected), c.notices);
        ASSERT_TRUE(waitUntil([&] { return again.isNull(); }));
        shown = expected + c.notices.size();
    }
}

TEST_F(SendProcessorTest, UnansweredRequestsArePutBackOnceAtTheHeadInTheirOrder) {
    askOnFreshInstall();
    const auto reminder = request(Target::reminders, "reminder");
    const auto event = request(Target::calendar, "Dentist tomorrow at 3pm");
    const auto note = request(Target::notes, "note");
    const auto later = request(Target::reminders, "later reminder");
    // Queue order: reminder, event, note, later reminder.
    for (const auto& r : {reminder, event, note, later}) enqueue(r);
    processor_->processPending();
    confirmDraft();
    // Once the window is confirmed, two questions are open: one for the reminders and one for the
    // event.
    ASSERT_TRUE(waitUntil([&] { return prompt_.openCount() == 2; }));
    EXPECT_EQ(notifications(1), QStringList{kCopied + "|"});
    // Queued after the pass, so it sits behind whatever is put back.
    const auto appended = request(Target::reminders, "appended meanwhile");
    enqueue(appended);

    // Requests still waiting on an answer go back to the head in their first order, ahead of
    // requests queued since. The note was handled and does not go back.
    processor_->putBackUnanswered();
    EXPECT_EQ(queued(), (std::vector<SendRequest>{reminder, event, later, appended}))
        << "the notes request was handled; the others wait, ahead of what came since";
    // A second call finds nothing left to put back, so the queue stays at four.
    processor_->putBackUnanswered();
    EXPECT_EQ(queued().size(), 4u) << "put back twice";

    // The questions go with the app: nothing more is reported, stored or saved for them.
    ASSERT_TRUE(prompt_.goAway(CalendarEntityType::reminder));
    ASSERT_TRUE(prompt_.goAway(CalendarEntityType::event));
    QTest::qWait(200);
    EXPECT_EQ(service_.calls().size(), 1) << "put back and reported as refused too";
    EXPECT_FALSE(preferences_->value(kReminderAccessKey));
    EXPECT_TRUE(reminders().empty() && events().empty());
}

TEST_F(SendProcessorTest, AReminderTakenButNotYetAskedForIsPutBackToo) {
    askOnFreshInstall();
    const auto reminder = request(Target::reminders, "taken, not yet asked for");
    enqueue(reminder);
    // Reminders start after the pass. At this point the reminder has left the queue, but no
    // question has opened.
    processor_->processPending();
    // The app quits before the pass's reminders start.
    processor_->putBackUnanswered();
    EXPECT_EQ(queued(), std::vector<SendRequest>{reminder});
    QTest::qWait(100);
    // The wait gives a question opened afterwards time to be recorded.
    EXPECT_TRUE(prompt_.asked.isEmpty()) << "asked for a request already put back";
}

TEST_F(SendProcessorTest, ADraftStillShownIsPutBackAtItsPlaceOnceAndADismissedOneIsNot) {
    // Between two reminders waiting for access: put back, the event keeps its place.
    const auto before = request(Target::reminders, "before");
    const auto event = request(Target::calendar, "Dentist tomorrow at 3pm");
    const auto after = request(Target::reminders, "after");
    struct Case {
        const char* fault;
        std::function<void(EventDraftView*)> act;
        std::vector<SendRequest> putBack;
    };
    // A draft still open, or confirmed and waiting for access, is put back between the reminders.
    // A cancelled or closed draft is dropped.
    const Case cases[] = {
        {"a draft whose window is still open is lost",
         [](EventDraftView*) {},
         {before, event, after}},
        {"a confirmed draft waiting for access is lost or put back twice",
         [this](EventDraftView*) { confirmDraft(); },
         {before, event, after}},
        {"a cancelled draft comes back",
         [](EventDraftView* window) {
             QTest::mouseClick(window->findChild<QPushButton*>("cancel"), Qt::LeftButton);
         },
         {before, after}},
        {"a draft closed with its window's button comes back",
         [](EventDraftView* window) { window->close(); },
         {before, after}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        askOnFreshInstall();
        for (const auto& r : {before, event, after}) enqueue(r);
        processor_->processPending();
        QPointer<EventDraftView> window = confirmations_.calendarWindow();
        ASSERT_NE(window, nullptr);
        c.act(window);
        // What the user did is settled before the quit: the window is gone or still shown.
        ASSERT_TRUE(waitUntil([&] { return window.isNull() || window->isVisible(); }));
        QTest::qWait(50);

        processor_->putBackUnanswered();
        EXPECT_EQ(queued(), c.putBack);
        processor_->putBackUnanswered();
        EXPECT_EQ(queued().size(), c.putBack.size()) << "put back twice";

        // The window goes with the app afterwards: it answers nothing more.
        if (window) window->close();
        ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
        QTest::qWait(50);
        EXPECT_EQ(queued(), c.putBack);
        EXPECT_EQ(service_.calls().size(), 0) << "reported as well as put back";
        EXPECT_EQ(SendQueue(*extensionDefaults_, notifyCenter_).takeAll().size(), c.putBack.size());
    }
}

// A store that grants access and holds every save until the test answers it, as the desktop's
// calendar server does while it is slow.
class HeldSavesStore final : public CalendarStore {
  public:
    CalendarAuthorizationStatus authorizationStatus(CalendarEntityType) const override {
        return CalendarAuthorizationStatus::fullAccess;
    }
    // Access requests are granted on a later turn of the event loop, not inside the call.
    void requestFullAccessToReminders(AccessAnswer answer) override { grantLater(answer); }
    void requestWriteOnlyAccessToEvents(AccessAnswer answer) override { grantLater(answer); }
    void withdrawAccess(CalendarEntityType) override {}
    // Records the title and keeps the callback. The save finishes only when the test calls it.
    void saveReminder(const NewReminder& reminder, SaveAnswer done) override {
        saved.append(reminder.title);
        held.append(std::move(done));
    }
    void saveEvent(const NewEvent& event, SaveAnswer done) override {
        saved.append(event.title);
        held.append(std::move(done));
    }

    // Titles of every item the store was asked to save, and the answers it still holds.
    QStringList saved;
    QList<SaveAnswer> held;

  private:
    static void grantLater(AccessAnswer answer) {
        // The application object as context runs the answer on the main event loop.
        QTimer::singleShot(0, QCoreApplication::instance(), [answer] { answer(true, {}); });
    }
};

// A quit while a save is under way waits for its answer; a quit that cannot wait (a second
// one) queues the request again, and the answer that comes afterwards is not reported.
TEST_F(SendProcessorTest, AQuitDuringASaveLosesNothingAndSavesNothingTwice) {
    // What can happen while putBackUnanswered waits: the held save succeeds, the save fails, or a
    // second quit arrives.
    enum class During { saved, failed, secondQuit };
    struct Case {
        const char* fault;
        Target target;
        During during;
        QStringList reported;
        bool putBack;
    };
    // A save answered during the wait is reported and not put back. After a second quit the
    // request is queued again, and the answer that comes later is not reported.
    const Case cases[] = {
        {"a reminder saved while the quit waits is put back or unreported",
         Target::reminders,
         During::saved,
         {"Added to Reminders|Call the plumber"},
         false},
        {"a reminder refused while the quit waits is put back or unreported",
         Target::reminders,
         During::failed,
         {"Couldn't add the reminder.|full"},
         false},
        {"a reminder still saving at a second quit is lost",
         Target::reminders,
         During::secondQuit,
         {},
         true},
        {"an event saved while the quit waits is put back or unreported",
         Target::calendar,
         During::saved,
         {"Added to Calendar|Call the plumber"},
         false},
        {"an event still saving at a second quit is lost",
         Target::calendar,
         During::secondQuit,
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Counts earlier rows' notices so that reported() returns only this row's.
        const qsizetype before = service_.calls().size();
        auto reported = [&] {
            QStringList shown;
            for (const auto& call : service_.calls().mid(before)) {
                shown << call.summary + "|" + call.body;
            }
            return shown;
        };
        auto heldStore = std::make_unique<HeldSavesStore>();
        HeldSavesStore& store = *heldStore;
        // Replacing processor_ destroys the previous row's processor and its store first.
        processor_ = std::make_unique<SendProcessor>(SendQueue(*appDefaults_, notifyCenter_),
                                                     std::move(heldStore), center_, confirmations_);
        const SendRequest sent = request(c.target, "Call the plumber");
        enqueue(sent);
        processor_->processPending();
        // A calendar request reaches the store only once its window is confirmed.
        if (c.target == Target::calendar) confirmDraft();
        // The save has started and is held, and the request has already left the queue.
        ASSERT_TRUE(waitUntil([&] { return store.held.size() == 1; }));
        ASSERT_TRUE(queued().empty());

        // What happens while the quit waits; nothing happens when it does not wait.
        QObject duringTheWait;
        // A zero-delay timer runs only if putBackUnanswered turns the event loop while it waits.
        QTimer::singleShot(0, &duringTheWait, [&] {
            switch (c.during) {
                case During::saved:
                    if (!store.held.isEmpty()) store.held.takeFirst()(true, {});
                    break;
                case During::failed:
                    if (!store.held.isEmpty()) store.held.takeFirst()(false, "full");
                    break;
                case During::secondQuit:
                    processor_->putBackUnanswered();
                    break;
            }
        });
        processor_->putBackUnanswered();
        EXPECT_EQ(queued(), c.putBack ? std::vector{sent} : std::vector<SendRequest>{});
        // An answer after the quit is not reported: the request is queued again instead.
        if (!store.held.isEmpty()) store.held.takeFirst()(true, {});
        EXPECT_TRUE(waitUntil([&] { return reported().size() >= c.reported.size(); }));
        QTest::qWait(50);
        EXPECT_EQ(reported(), c.reported);
        // The store was asked to save once, whatever happened during the quit.
        EXPECT_EQ(store.saved, QStringList{"Call the plumber"}) << "saved twice";
        // Saves an empty queue, so the next row starts with nothing queued.
        ASSERT_TRUE(SendQueue(*extensionDefaults_, notifyCenter_).save({}));
    }
}

TEST_F(SendProcessorTest, FirstEventAsksTheUserAfterTheWindow) {
    askOnFreshInstall();
    enqueue(request(Target::calendar, "Dentist tomorrow at 3pm"));
    processor_->processPending();
    ASSERT_NE(confirmations_.calendarWindow(), nullptr);
    // The draft window opens without any access question.
    EXPECT_TRUE(prompt_.asked.isEmpty()) << "the draft is shown before anyone asks for access";
    QTest::mouseClick(confirmations_.calendarWindow()->findChild<QPushButton*>("addToCalendar"),
                      Qt::LeftButton);
    // Only the confirm opens the access question, and it asks about events.
    ASSERT_TRUE(waitUntil([&] { return prompt_.openCount() == 1; }));
    EXPECT_EQ(prompt_.asked[0].type, CalendarEntityType::event);

    ASSERT_TRUE(prompt_.answer(CalendarEntityType::event, true));
    EXPECT_EQ(notifications(1), (QStringList{"Added to Calendar|Dentist tomorrow at 3pm"}));
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(SendProcessorTest, NotesGoToTheClipboardUntrimmed) {
    struct Case {
        const char* name;
        SendRequest request;
        QString clipboard;
    };
    // The text goes to the clipboard as it stands, then a blank line and the url. "  some text \n"
    // plus "\n\n" therefore gives three newlines in a row. Empty text falls back to the page
    // title.
    const Case cases[] = {
        {"text and url", request(Target::notes, "  some text \n", "Page", "https://e.com/"),
         "  some text \n\n\nhttps://e.com/"},
        {"title when the text is empty", request(Target::notes, "", "Page", ""), "Page"},
        {"nothing at all", request(Target::notes, "", "", ""), ""},
    };
    int shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known earlier value, so an empty result shows the clipboard was written, not left
        // alone.
        QGuiApplication::clipboard()->setText("previous");
        // Each note request asks once for the app to be activated.
        QSignalSpy activation(processor_.get(), &SendProcessor::activationRequested);
        enqueue(c.request);
        processor_->processPending();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(activation.size(), 1);
        ++shown;
        EXPECT_EQ(notifications(shown).constLast(), kCopied + "|");
    }
}

TEST_F(SendProcessorTest, NotesSayCopiedOnlyWhenTheClipboardHoldsTheText) {
    struct Case {
        const char* name;
        bool clipboardTakesCopies;
        QString held;
        QString notification;
    };
    const Case cases[] = {
        {"a clipboard that takes the copy", true, "a note\n\nhttps://e.com/", kCopied + "|"},
        {"a display server that refuses the copy (another window in front)", false, "held before",
         "Couldn't copy the text for a note.|"
         "This desktop takes copied text only from the window in front."},
    };
    int shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The processor owns the fake after the move; the raw pointer is kept to read what it was
        // offered.
        auto owned = std::make_unique<testing::FakeTextClipboard>(c.clipboardTakesCopies);
        testing::FakeTextClipboard* clipboard = owned.get();
        SendProcessor processor(SendQueue(*appDefaults_, notifyCenter_),
                                std::make_unique<VdirCalendarStore>(
                                    *preferences_, AccessRequester::background, folder_),
                                center_, confirmations_, std::move(owned));
        enqueue(request(Target::notes, "a note", "Page", "https://e.com/"));
        processor.processPending();
        // The same text is offered in both rows, so only whether the clipboard keeps it decides
        // the notice.
        EXPECT_EQ(clipboard->offered, QStringList{"a note\n\nhttps://e.com/"});
        EXPECT_EQ(clipboard->held, c.held);
        ++shown;
        EXPECT_EQ(notifications(shown).constLast(), c.notification);
    }
}

TEST_F(SendProcessorTest, EachCalendarRequestHasItsOwnWindow) {
    // East of UTC, where a local midnight falls on the day before in UTC: an all-day event's
    // day taken on the UTC clock would be a day early.
    const testing::PinnedTimeZone pinned("Asia/Tokyo");
    grant(CalendarEntityType::event);
    enqueue(request(Target::calendar, "Dentist tomorrow", "", "https://example.com/d"));
    enqueue(request(Target::calendar, "Team lunch 12-1 pm"));
    processor_->processPending();

    // Both drafts have visible top-level windows at once. calendarWindow() returns the later
    // request's window.
    const auto windows = QApplication::topLevelWidgets();
    std::vector<EventDraftView*> views;
    for (QWidget* widget : windows) {
        if (auto* view = qobject_cast<EventDraftView*>(widget); view && view->isVisible()) {
            views.push_back(view);
        }
    }
    ASSERT_EQ(views.size(), 2u);
    EventDraftView* second = confirmations_.calendarWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->draft().title, "Team lunch 12-1 pm");
    // The other visible view belongs to the first request.
    EventDraftView* first = views[0] == second ? views[1] : views[0];
    EXPECT_EQ(first->draft().title, "Dentist tomorrow");

    QPointer<EventDraftView> firstWindow(first), secondWindow(second);
    QTest::mouseClick(first->findChild<QPushButton*>("addToCalendar"), Qt::LeftButton);
    // Confirming closes and destroys only that window; the second stays shown.
    EXPECT_TRUE(waitUntil([&] { return firstWindow.isNull(); }));
    EXPECT_TRUE(secondWindow && secondWindow->isVisible());
    EXPECT_EQ(notifications(1), (QStringList{"Added to Calendar|Dentist tomorrow"}));

    QTest::mouseClick(second->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return secondWindow.isNull(); }));

    const auto saved = events();
    ASSERT_EQ(saved.size(), 1u);
    const ParsedItem& event = saved[0];
    EXPECT_EQ(event.text.at("SUMMARY"), "Dentist tomorrow");
    // The notes are the url alone, since text this short stays out of the notes.
    EXPECT_EQ(event.text.at("DESCRIPTION"), "https://example.com/d");
    EXPECT_EQ(event.text.at("URL"), "https://example.com/d");
    // A date without a time is all day: a DATE that ends the next day.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    EXPECT_TRUE(event.start.is_date);
    EXPECT_EQ(QDate(event.start.year, event.start.month, event.start.day), tomorrow);
    EXPECT_EQ(QDate(event.end.year, event.end.month, event.end.day), tomorrow.addDays(1));
}

TEST_F(SendProcessorTest, EditedDraftIsWhatIsAdded) {
    grant(CalendarEntityType::event);
    enqueue(request(Target::calendar, "", "", ""));
    processor_->processPending();
    EventDraftView* window = confirmations_.calendarWindow();
    ASSERT_NE(window, nullptr);
    auto* add = window->findChild<QPushButton*>("addToCalendar");
    // The draft's title is empty, so the add button starts disabled.
    EXPECT_FALSE(add->isEnabled());  // an empty title
    QTest::keyClicks(window->findChild<QLineEdit*>("title"), "Typed title");
    // Once the title is non-empty, Return in the title field confirms the draft just as the add
    // button does.
    QTest::keyClick(window->findChild<QLineEdit*>("title"), Qt::Key_Return);
    EXPECT_EQ(notifications(1), (QStringList{"Added to Calendar|Typed title"}));
    const auto saved = events();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].start.is_date);
    // An empty text has no date, so the event is timed and lasts one hour: 3600 seconds from start
    // to end.
    EXPECT_EQ(icaltime_as_timet(saved[0].end) - icaltime_as_timet(saved[0].start), 3600);
}

// The fixture's store has no access and no prompt, so the confirmed event is dropped with its
// notice and no file is written.
TEST_F(SendProcessorTest, EventWithoutAccessIsDroppedWithItsNotice) {
    enqueue(request(Target::calendar, "Dentist tomorrow at 3pm"));
    processor_->processPending();
    ASSERT_NE(confirmations_.calendarWindow(), nullptr);
    QTest::mouseClick(confirmations_.calendarWindow()->findChild<QPushButton*>("addToCalendar"),
                      Qt::LeftButton);
    EXPECT_EQ(notifications(1), (QStringList{kCalendarNotAllowed + "|"}));
    EXPECT_TRUE(events().empty());
}

TEST_F(SendProcessorTest, NothingIsLostWhenAnExtensionEnqueuesDuringADrain) {
    // Mid-pass: the notes hand-off is being handled when an extension appends.
    QObject::connect(
        processor_.get(), &SendProcessor::activationRequested, processor_.get(),
        [this] { enqueue(request(Target::notes, "appended mid-pass")); }, Qt::SingleShotConnection);
    // The single-shot connection fires while this note is handled, so one request is appended in
    // the middle of the pass.
    enqueue(request(Target::notes, "queued before"));
    processor_->processPending();
    // The pass took only what was there when it drained. The appended request is still queued,
    // neither lost nor overwritten by the save of the drained queue.
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0].text, "appended mid-pass");
    processor_->processPending();
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "appended mid-pass");
}

TEST_F(SendProcessorTest, ConcurrentEnqueuesAreEachHandledOnce) {
    grant(CalendarEntityType::reminder);
    constexpr int kCount = 60;
    std::atomic<bool> done = false;
    const std::string database = folder_.toStdString() + "/defaults.sqlite3";
    // The producer thread opens its own connection, as an extension process would, and retries
    // each enqueue until it succeeds.
    std::thread extension([&] {
        auto defaults = platform::openDefaultsDatabase(database);
        // Notices from this thread go to a separate fake center.
        FakeNotifyCenter quiet;
        SendQueue queue(*defaults, quiet);
        for (int i = 0; i < kCount; ++i) {
            const auto r = request(Target::reminders, QString("item %1").arg(i));
            while (!queue.enqueue(r)) {
            }
        }
        done = true;
    });
    // Passes run on the main thread while the producer writes, so takes and appends interleave.
    while (!done) {
        processor_->processPending();
        QTest::qWait(1);
    }
    extension.join();
    // A last pass picks up anything appended after the previous one.
    processor_->processPending();

    ASSERT_TRUE(waitUntil([&] { return service_.calls().size() >= kCount; }));
    // A multiset, so a title saved twice is counted twice instead of being merged.
    std::multiset<std::string> titles;
    for (const auto& item : reminders()) titles.insert(item.text.at("SUMMARY"));
    EXPECT_EQ(titles.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(titles.count(QString("item %1").arg(i).toStdString()), 1u) << i;
    }
}

TEST_F(SendProcessorTest, SendRequestNoticeStartsAPass) {
    grant(CalendarEntityType::reminder);
    // The registration is held for the whole test. The notice that enqueue posts starts a pass
    // without an explicit processPending.
    const auto registration = processor_->observeSendRequests(notifyCenter_);
    enqueue(request(Target::reminders, "woken by the notice"));  // posts send-request
    EXPECT_EQ(notifications(1), (QStringList{"Added to Reminders|woken by the notice"}));
    EXPECT_TRUE(queued().empty());
}

// Saves that fail, behind the same interface, for the failure notices.
class FailingStore final : public CalendarStore {
  public:
    CalendarAuthorizationStatus authorizationStatus(CalendarEntityType) const override {
        return CalendarAuthorizationStatus::fullAccess;
    }
    void requestFullAccessToReminders(AccessAnswer answer) override { later(std::move(answer)); }
    void requestWriteOnlyAccessToEvents(AccessAnswer answer) override { later(std::move(answer)); }
    void withdrawAccess(CalendarEntityType) override {}
    // Each save fails on a later turn of the event loop with a fixed message, which becomes the
    // notice's body.
    void saveReminder(const NewReminder&, SaveAnswer done) override {
        QTimer::singleShot(0, [done] { done(false, "No space left on device"); });
    }
    void saveEvent(const NewEvent&, SaveAnswer done) override {
        QTimer::singleShot(0, [done] { done(false, "Read-only file system"); });
    }

  private:
    static void later(AccessAnswer answer) {
        QTimer::singleShot(0, [answer = std::move(answer)] { answer(true, QString()); });
    }
};

// addReminder and addEvent are called directly, without going through the queue or the window.
TEST_F(SendProcessorTest, FailedSavesReportTheError) {
    SendProcessor processor(SendQueue(*appDefaults_, notifyCenter_),
                            std::make_unique<FailingStore>(), center_, confirmations_);
    processor.addReminder(request(Target::reminders, "r"));
    EXPECT_EQ(notifications(1),
              (QStringList{"Couldn't add the reminder.|No space left on device"}));
    EventDraft draft;
    draft.title = "e";
    draft.start = draft.end = QDateTime::currentDateTime();
    processor.addEvent(draft);
    EXPECT_EQ(notifications(2).constLast(), "Couldn't add the event.|Read-only file system");
}

TEST_F(SendProcessorTest, FullDiskIsReportedInWordsAndLeavesNoFile) {
    const testing::SmallTmpfs disk;
    // Skipped where a small tmpfs cannot be mounted.
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    grant(CalendarEntityType::reminder);
    grant(CalendarEntityType::event);
    const QString data = QString::fromStdString(disk.path());
    SendProcessor processor(
        SendQueue(*appDefaults_, notifyCenter_),
        std::make_unique<VdirCalendarStore>(*preferences_, AccessRequester::background, data),
        center_, confirmations_);
    const QStringList folders = {data + "/velmora/reminders", data + "/velmora/calendar"};
    // The folders exist before the disk fills, so the failure comes from writing the item, not
    // from creating folders.
    for (const QString& folder : folders) ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(disk.fill());

    // The reminder was reported added and left an empty file that calendar clients then read
    // as a broken item.
    processor.addReminder(request(Target::reminders, "Buy milk"));
    EXPECT_EQ(notifications(1), (QStringList{"Couldn't add the reminder.|The disk is full."}));
    EventDraft draft;
    draft.title = "Dinner";
    draft.start = QDateTime::currentDateTime();
    draft.end = draft.start.addSecs(3600);
    processor.addEvent(draft);
    EXPECT_EQ(notifications(2).constLast(), "Couldn't add the event.|The disk is full.");
    for (const QString& folder : folders) {
        // A failed write leaves no file behind, not even an empty one.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << folder.toStdString();
    }
}

}  // namespace
}  // namespace velmora::app
