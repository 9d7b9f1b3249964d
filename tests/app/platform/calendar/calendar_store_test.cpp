/*
 * Tests the folder-backed calendar store. Each test builds a VdirCalendarStore over a temporary
 * data home and an in-memory preferences store, then either saves reminders or events and parses
 * the written .ics files back, or requests access and waits for the answer the store delivers
 * later. Answers are caught in shared Answer objects, since the callback must not run inside the
 * request call. A FakeAccessPrompt records each question and lets the test answer it or close it.
 * Preferences keep the granted or refused word per kind, so a store rebuilt over the same
 * preferences shows what was remembered.
 */
#include "app/platform/calendar/vdir_calendar_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "all_day_zone_cases.h"
#include "app/platform/calendar/file_error_text.h"
#include "fake_access_prompt.h"
#include "ical_reader.h"
#include "pinned_time_zone.h"
#include "platform/sqlite_defaults_store.h"
#include "qstring_printer.h"
#include "qt_wait.h"
#include "reminder_text_cases.h"
#include "small_tmpfs.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

using testing::ParsedItem;
using testing::parseFolder;

// Filled in by the access callback. arrived separates "no answer yet" from a refusal, because
// granted starts false and error starts empty.
struct Answer {
    bool arrived = false;
    bool granted = false;
    QString error;
};

// Each test gets its own data home and in-memory preferences. Tests that loop replace dataHome_ or
// preferences_ for each case, so one case's grants and files are not seen by the next.
class CalendarStoreTest : public ::testing::Test {
  protected:
    CalendarStoreTest()
        : dataHome_(QString::fromStdString(testing::makeTemporaryFolder("data"))),
          preferences_(platform::makeMemoryDefaultsStore()) {}

    std::unique_ptr<VdirCalendarStore> store(AccessRequester requester) {
        // No prompt is passed, so a background store made here has nobody to ask. Stores made here
        // share preferences_, so a grant made through a user store is seen by a background one.
        return std::make_unique<VdirCalendarStore>(*preferences_, requester, dataHome_);
    }

    // A store for the app's own work that asks the user through `prompt_`.
    std::unique_ptr<VdirCalendarStore> askingStore() {
        // The store keeps a pointer to prompt_. The fixture member outlives any store a test body
        // makes.
        return std::make_unique<VdirCalendarStore>(*preferences_, AccessRequester::background,
                                                   dataHome_, &prompt_);
    }

    // Starts a request; its answer is filled in when it comes.
    static std::shared_ptr<Answer> request(VdirCalendarStore& store, CalendarEntityType type) {
        // A shared_ptr lets the callback keep the Answer alive however late the store calls it.
        auto answer = std::make_shared<Answer>();
        auto record = [answer](bool granted, const QString& error) {
            // A second call of the same callback fails the test here.
            EXPECT_FALSE(answer->arrived) << "answered twice";
            answer->arrived = true;
            answer->granted = granted;
            answer->error = error;
        };
        // Reminders are asked for full access and events only for write-only, matching the
        // statuses the grants later report.
        if (type == CalendarEntityType::reminder) {
            store.requestFullAccessToReminders(record);
        } else {
            store.requestWriteOnlyAccessToEvents(record);
        }
        // Checked straight after the call: an answer given inside the request would already have
        // set arrived.
        EXPECT_FALSE(answer->arrived) << "the answer must come later, not from the request";
        return answer;
    }

    static Answer ask(VdirCalendarStore& store, CalendarEntityType type) {
        auto answer = request(store, type);
        // If the wait gives up, the test fails here and the copy returned holds whatever had
        // arrived by then.
        EXPECT_TRUE(testing::waitUntil([&] { return answer->arrived; }));
        return *answer;
    }

    // What the preferences remember for `type`; none when nothing (or not a string).
    std::optional<std::string> remembered(CalendarEntityType type) {
        // A value of another type stored under the key counts as nothing remembered, the same as
        // no value.
        const auto stored = preferences_->value(
            type == CalendarEntityType::reminder ? kReminderAccessKey : kEventAccessKey);
        if (!stored) return std::nullopt;
        if (const auto* word = std::get_if<std::string>(&*stored)) return *word;
        return std::nullopt;
    }

    // Puts a file where the velmora folder would go, so that nothing can be written there.
    void blockFolder() {
        // The velmora folder is removed first so the file can take its name. Opening the QFile for
        // writing creates it empty, and it is closed when blocker goes out of scope.
        ASSERT_TRUE(QDir(dataHome_ + "/velmora").removeRecursively());
        QFile blocker(dataHome_ + "/velmora");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    std::vector<ParsedItem> items(const QString& folder) {
        QStringList others;
        // Anything in the folder that is not parsed as an item is listed in others, and any such
        // entry fails the test.
        auto parsed = parseFolder(folder, &others);
        EXPECT_TRUE(others.isEmpty()) << others.join(", ").toStdString();
        return parsed;
    }

    QString dataHome_;
    std::unique_ptr<platform::DefaultsStore> preferences_;
    testing::FakeAccessPrompt prompt_;
};

// Lets a test run the same steps once for each kind.
const CalendarEntityType kBothTypes[] = {CalendarEntityType::reminder, CalendarEntityType::event};

const char* typeName(CalendarEntityType type) {
    // Used only to label traces.
    return type == CalendarEntityType::reminder ? "reminders" : "events";
}

TEST_F(CalendarStoreTest, ReminderIsOneTodoNamedByItsUid) {
    auto calendar = store(AccessRequester::background);
    QString error;
    ASSERT_TRUE(calendar->saveReminder(
        {"Buy milk", "Full text\n\nhttps://example.com/a", QUrl("https://example.com/a")}, error))
        << error.toStdString();

    const auto saved = items(dataHome_ + "/velmora/reminders");
    ASSERT_EQ(saved.size(), 1u);
    const ParsedItem& item = saved[0];
    EXPECT_EQ(item.kind, "VTODO");
    EXPECT_EQ(item.componentCount, 1);
    EXPECT_NE(item.raw.find("\r\nVERSION:2.0\r\n"), std::string::npos);
    EXPECT_NE(item.raw.find("\r\nPRODID:"), std::string::npos);
    EXPECT_EQ(item.text.at("SUMMARY"), "Buy milk");
    EXPECT_EQ(item.text.at("DESCRIPTION"), "Full text\n\nhttps://example.com/a");
    EXPECT_EQ(item.text.at("URL"), "https://example.com/a");
    // The UID must be an uppercase UUID in hex groups of 8-4-4-4-12.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(QString::fromStdString(item.text.at("UID")))
                    .hasMatch());
    // The file name is the UID plus .ics, so a second save cannot overwrite the first.
    EXPECT_EQ(item.fileName, item.text.at("UID") + ".ics");
    // DTSTAMP must be in UTC and within a minute of the time of the save.
    EXPECT_TRUE(icaltime_is_utc(item.stamp));
    EXPECT_NEAR(static_cast<double>(icaltime_as_timet(item.stamp)),
                static_cast<double>(QDateTime::currentSecsSinceEpoch()), 60);
    // A reminder writes nothing into the events folder.
    EXPECT_TRUE(QDir(dataHome_ + "/velmora/calendar").isEmpty());
}

TEST_F(CalendarStoreTest, TextCannotAddLinesOrProperties) {
    for (const auto& c : testing::reminderTextCases()) {
        SCOPED_TRACE(c.name);
        // A fresh home for each case, so the single-item checks see only this case's file.
        const QString home = QString::fromStdString(testing::makeTemporaryFolder("case"));
        VdirCalendarStore calendar(*preferences_, AccessRequester::background, home);
        QString error;
        ASSERT_TRUE(calendar.saveReminder(c.reminder, error));
        const auto saved = items(home + "/velmora/reminders");
        ASSERT_EQ(saved.size(), 1u);
        const ParsedItem& item = saved[0];
        EXPECT_EQ(item.componentCount, 1);
        EXPECT_EQ(item.text.at("SUMMARY"), c.summary);
        EXPECT_EQ(item.has("DESCRIPTION") ? item.text.at("DESCRIPTION") : "", c.description);
        EXPECT_EQ(item.has("URL") ? item.text.at("URL") : "", c.url);
        // Every property must appear once and only the five a reminder writes may appear, so text
        // carrying line breaks or property syntax cannot add one.
        for (const auto& property : item.properties) {
            EXPECT_EQ(item.count(property.first), 1) << property.first;
            EXPECT_TRUE(property.first == "UID" || property.first == "DTSTAMP" ||
                        property.first == "SUMMARY" || property.first == "DESCRIPTION" ||
                        property.first == "URL")
                << property.first;
        }
    }
}

TEST_F(CalendarStoreTest, TimedEventIsWrittenInUtc) {
    auto calendar = store(AccessRequester::background);
    const QTimeZone berlin("Europe/Berlin");
    NewEvent event;
    event.title = "Workshop";
    // This is the day Berlin moves to summer time, so 15:00 is at UTC+2, which is 13:00 UTC.
    // Comparing epoch seconds checks that the offset was applied.
    event.start = QDateTime(QDate(2026, 3, 29), QTime(15, 0), berlin);
    event.end = QDateTime(QDate(2026, 3, 29), QTime(17, 30), berlin);
    event.notes = "Bring laptops";
    event.url = QUrl("https://example.com/w");
    QString error;
    ASSERT_TRUE(calendar->saveEvent(event, error));

    const auto saved = items(dataHome_ + "/velmora/calendar");
    ASSERT_EQ(saved.size(), 1u);
    const ParsedItem& item = saved[0];
    EXPECT_EQ(item.kind, "VEVENT");
    EXPECT_EQ(item.text.at("SUMMARY"), "Workshop");
    EXPECT_EQ(item.text.at("DESCRIPTION"), "Bring laptops");
    EXPECT_EQ(item.text.at("URL"), "https://example.com/w");
    // Only the start is checked for the UTC form; the end is checked through its epoch seconds.
    EXPECT_TRUE(icaltime_is_utc(item.start));
    EXPECT_EQ(icaltime_as_timet(item.start), event.start.toSecsSinceEpoch());
    EXPECT_EQ(icaltime_as_timet(item.end), event.end.toSecsSinceEpoch());
    EXPECT_TRUE(QDir(dataHome_ + "/velmora/reminders").isEmpty());
}

TEST_F(CalendarStoreTest, AllDayEventIsADateEndingTheNextDay) {
    for (const auto& c : testing::allDayZoneCases()) {
        SCOPED_TRACE(c.zone);
        // The process zone is pinned to the case's zone while this iteration runs.
        const testing::PinnedTimeZone pinned(c.zone);
        const NewEvent event = testing::allDayEvent(c);
        // Makes sure the case really has UTC on another date. For example, 08:00 in Tokyo on 31
        // December is 23:00 UTC on the 30th, so a store that wrote the UTC date would fail.
        ASSERT_NE(event.start.toUTC().date(), testing::kAllDayDate);
        const QString home = QString::fromStdString(testing::makeTemporaryFolder("case"));
        VdirCalendarStore calendar(*preferences_, AccessRequester::background, home);
        QString error;
        ASSERT_TRUE(calendar.saveEvent(event, error)) << error.toStdString();

        const auto saved = items(home + "/velmora/calendar");
        ASSERT_EQ(saved.size(), 1u);
        const ParsedItem& item = saved[0];
        // DTSTART is the date 2026-12-31 and DTEND the next day as a date, an end that is not
        // included in the event.
        testing::expectSavedAsTheAllDayEvent(item);
    }
}

TEST_F(CalendarStoreTest, BackgroundRequestsGetOnlyWhatTheUserGranted) {
    auto background = store(AccessRequester::background);
    auto user = store(AccessRequester::user);
    EXPECT_EQ(background->authorizationStatus(CalendarEntityType::reminder),
              CalendarAuthorizationStatus::notDetermined);

    // With no prompt, a background request is refused without an error and decides nothing, so the
    // status stays notDetermined.
    Answer answer = ask(*background, CalendarEntityType::reminder);
    EXPECT_FALSE(answer.granted);
    EXPECT_TRUE(answer.error.isEmpty());
    EXPECT_EQ(background->authorizationStatus(CalendarEntityType::reminder),
              CalendarAuthorizationStatus::notDetermined);

    // The user's grant is stored in the shared preferences, and the background store reads it from
    // there.
    answer = ask(*user, CalendarEntityType::reminder);
    EXPECT_TRUE(answer.granted);
    EXPECT_EQ(background->authorizationStatus(CalendarEntityType::reminder),
              CalendarAuthorizationStatus::fullAccess);
    EXPECT_TRUE(ask(*background, CalendarEntityType::reminder).granted);

    // Each kind is granted on its own; events get write-only access.
    EXPECT_FALSE(ask(*background, CalendarEntityType::event).granted);
    EXPECT_TRUE(ask(*user, CalendarEntityType::event).granted);
    EXPECT_EQ(background->authorizationStatus(CalendarEntityType::event),
              CalendarAuthorizationStatus::writeOnly);
    EXPECT_TRUE(ask(*background, CalendarEntityType::event).granted);
}

TEST_F(CalendarStoreTest, FolderThatCannotBeWrittenRefusesAccessAndSaves) {
    auto user = store(AccessRequester::user);
    ASSERT_TRUE(ask(*user, CalendarEntityType::reminder).granted);
    // The file is put in place after the grant, so the failure comes from the folder and not from
    // a refusal.
    blockFolder();

    // A folder that cannot be written turns even a remembered grant into restricted.
    EXPECT_EQ(user->authorizationStatus(CalendarEntityType::reminder),
              CalendarAuthorizationStatus::restricted);
    for (const auto type : {CalendarEntityType::reminder, CalendarEntityType::event}) {
        const Answer answer = ask(*user, type);
        EXPECT_FALSE(answer.granted);
        EXPECT_FALSE(answer.error.isEmpty());
    }
    // Said in words, with the folder as the user would type it.
    const QString shown = "~" + dataHome_.mid(QDir::homePath().size());
    QString error;
    // The save fails while making the folder, with the same sentence the error text gives for
    // EEXIST or ENOTDIR.
    EXPECT_FALSE(user->saveReminder({"T", "", QUrl()}, error));
    EXPECT_EQ(error,
              "The folder " + shown + "/velmora/reminders cannot be made: a file is in its way.");
    error.clear();
    EXPECT_FALSE(user->saveEvent(
        {"T", QDateTime::currentDateTime(), QDateTime::currentDateTime(), false, "", QUrl()},
        error));
    EXPECT_EQ(error,
              "The folder " + shown + "/velmora/calendar cannot be made: a file is in its way.");
}

// Every name in `folder`, hidden ones too.
QStringList namesIn(const QString& folder) {
    // Sorting by name makes the before and after lists comparable in order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST_F(CalendarStoreTest, DiskThatTakesNoMoreKeepsEarlierItemsAndAddsNothing) {
    const NewEvent event{"Meeting",
                         QDateTime::currentDateTime(),
                         QDateTime::currentDateTime().addSecs(3600),
                         false,
                         "",
                         QUrl()};
    struct Case {
        const char* name;
        // A member function of SmallTmpfs that spoils the mounted disk in one of two ways.
        bool (testing::SmallTmpfs::*spoil)() const;
        CalendarEntityType type;
        QString error;
    } cases[] = {
        // The bytes fit in the write buffer: only its flush meets the full disk, and an
        // empty item was linked into place and reported saved.
        {"full disk, reminder", &testing::SmallTmpfs::fill, CalendarEntityType::reminder,
         "The disk is full."},
        {"full disk, event", &testing::SmallTmpfs::fill, CalendarEntityType::event,
         "The disk is full."},
        {"read-only disk", &testing::SmallTmpfs::makeReadOnly, CalendarEntityType::reminder,
         "The disk can only be read, not written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::SmallTmpfs disk;
        // Without a disk of its own the test cannot run here. GTEST_SKIP ends the whole test, not
        // just this case.
        if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
        VdirCalendarStore calendar(*preferences_, AccessRequester::background,
                                   QString::fromStdString(disk.path()));
        const QString folder = c.type == CalendarEntityType::reminder ? calendar.remindersFolder()
                                                                      : calendar.calendarFolder();
        const auto save = [&](QString& error) {
            return c.type == CalendarEntityType::reminder
                       ? calendar.saveReminder({"Buy milk", "", QUrl()}, error)
                       : calendar.saveEvent(event, error);
        };
        QString error;
        // The first save runs on the fresh disk and must succeed, leaving exactly one entry.
        ASSERT_TRUE(save(error)) << error.toStdString();
        const QStringList before = namesIn(folder);
        ASSERT_EQ(before.size(), 1);

        // Spoils the disk through the member pointer chosen by the case.
        ASSERT_TRUE((disk.*c.spoil)());
        EXPECT_FALSE(save(error));
        EXPECT_EQ(error, c.error);
        // No empty item, and no temporary left behind.
        EXPECT_EQ(namesIn(folder), before);
        EXPECT_EQ(items(folder).size(), 1u);
    }
}

TEST(FileErrorTextTest, CommonErrorsAreSentencesNotErrnos) {
    // The folder lies under the home path, so the sentences show it starting with ~.
    const QString folder = QDir::homePath() + "/.local/share/velmora/reminders";
    constexpr auto item = FileStep::writingItem;
    constexpr auto making = FileStep::makingFolder;
    struct Case {
        int error;
        FileStep step;
        QString text;
    } cases[] = {
        {ENOSPC, item, "The disk is full."},
        {EDQUOT, item, "The disk is full."},
        {EROFS, item, "The disk can only be read, not written."},
        {EACCES, item, "Velmora may not write in the folder ~/.local/share/velmora/reminders."},
        {EPERM, item, "Velmora may not write in the folder ~/.local/share/velmora/reminders."},
        {EIO, item, "The disk could not be written."},
        // A taken item name was reported as a folder that cannot be made.
        {EEXIST, item,
         "The folder ~/.local/share/velmora/reminders already holds an item of that name."},
        {EEXIST, making,
         "The folder ~/.local/share/velmora/reminders cannot be made: a file is in its way."},
        {ENOTDIR, making,
         "The folder ~/.local/share/velmora/reminders cannot be made: a file is in its way."},
        // Rare ones keep the system's words, inside a sentence.
        {EXDEV, item,
         "The file could not be written (" + QString::fromLocal8Bit(std::strerror(EXDEV)) + ")."},
    };
    for (const auto& c : cases) {
        // The trace names the errno value and which step failed.
        SCOPED_TRACE(::testing::Message() << c.error << (c.step == item ? " item" : " folder"));
        EXPECT_EQ(fileErrorText(c.error, folder, c.step), c.text);
    }
}

TEST_F(CalendarStoreTest, FirstBackgroundRequestAsksOnceAndTheAnswerIsRemembered) {
    struct Case {
        const char* name;
        CalendarEntityType type;
        bool allow;
        std::string word;
        CalendarAuthorizationStatus status;
    };
    const Case cases[] = {
        {"allowing reminders grants full access", CalendarEntityType::reminder, true, "fullAccess",
         CalendarAuthorizationStatus::fullAccess},
        {"refused reminders stay refused without asking again", CalendarEntityType::reminder, false,
         "denied", CalendarAuthorizationStatus::denied},
        {"allowing events grants write-only access", CalendarEntityType::event, true, "writeOnly",
         CalendarAuthorizationStatus::writeOnly},
        {"refused events stay refused without asking again", CalendarEntityType::event, false,
         "denied", CalendarAuthorizationStatus::denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh preferences and a fresh prompt for each case. prompt is declared before calendar,
        // so it outlives the store that points at it.
        preferences_ = platform::makeMemoryDefaultsStore();
        testing::FakeAccessPrompt prompt;
        auto calendar = std::make_unique<VdirCalendarStore>(
            *preferences_, AccessRequester::background, dataHome_, &prompt);
        const auto first = request(*calendar, c.type);
        // Lets the store put its question to the prompt. The user has not answered yet, so the
        // request must still be waiting.
        QCoreApplication::processEvents();
        EXPECT_FALSE(first->arrived) << "no answer before the user's";
        ASSERT_EQ(prompt.asked.size(), 1);
        EXPECT_EQ(prompt.asked[0].type, c.type);
        // The question carries the folder the kind is saved in.
        EXPECT_EQ(prompt.asked[0].folder, c.type == CalendarEntityType::reminder
                                              ? calendar->remindersFolder()
                                              : calendar->calendarFolder());

        // answer returns true only if a question of that kind was open.
        ASSERT_TRUE(prompt.answer(c.type, c.allow));
        ASSERT_TRUE(testing::waitUntil([&] { return first->arrived; }));
        EXPECT_EQ(first->granted, c.allow);
        EXPECT_TRUE(first->error.isEmpty());
        // The remembered word matches the status: fullAccess, writeOnly or denied.
        EXPECT_EQ(remembered(c.type), c.word);
        EXPECT_EQ(calendar->authorizationStatus(c.type), c.status);

        // A later request, from a store made after a restart, answers from what was remembered.
        calendar = std::make_unique<VdirCalendarStore>(*preferences_, AccessRequester::background,
                                                       dataHome_, &prompt);
        // A new store over the same preferences answers from the remembered word without a new
        // question.
        EXPECT_EQ(ask(*calendar, c.type).granted, c.allow);
        EXPECT_EQ(prompt.asked.size(), 1) << "asked again";

        // The answer is about one kind only.
        const auto other = c.type == CalendarEntityType::reminder ? CalendarEntityType::event
                                                                  : CalendarEntityType::reminder;
        // The other kind has neither a status nor a remembered word.
        EXPECT_EQ(calendar->authorizationStatus(other), CalendarAuthorizationStatus::notDetermined);
        EXPECT_FALSE(remembered(other));
    }
}

TEST_F(CalendarStoreTest, RequestsWhileTheQuestionIsOpenShareItsAnswer) {
    auto calendar = askingStore();
    const auto reminder1 = request(*calendar, CalendarEntityType::reminder);
    const auto event = request(*calendar, CalendarEntityType::event);
    const auto reminder2 = request(*calendar, CalendarEntityType::reminder);
    QCoreApplication::processEvents();
    // The second reminder request joins the open reminder question instead of opening a new one.
    ASSERT_EQ(prompt_.asked.size(), 2) << "one question per kind";
    EXPECT_EQ(prompt_.asked[0].type, CalendarEntityType::reminder);
    EXPECT_EQ(prompt_.asked[1].type, CalendarEntityType::event);

    ASSERT_TRUE(prompt_.answer(CalendarEntityType::reminder, true));
    ASSERT_TRUE(testing::waitUntil([&] { return reminder1->arrived && reminder2->arrived; }));
    EXPECT_TRUE(reminder1->granted);
    EXPECT_TRUE(reminder2->granted);
    // Gives any wrongly delivered event answer a chance to arrive before checking.
    QCoreApplication::processEvents();
    EXPECT_FALSE(event->arrived) << "the question about events is still open";

    // A request after the answer answers from it; one while the other question is open waits.
    EXPECT_TRUE(ask(*calendar, CalendarEntityType::reminder).granted);
    // Joins the event question still open, so the number of questions stays at two.
    const auto event2 = request(*calendar, CalendarEntityType::event);
    EXPECT_EQ(prompt_.asked.size(), 2);

    ASSERT_TRUE(prompt_.answer(CalendarEntityType::event, false));
    ASSERT_TRUE(testing::waitUntil([&] { return event->arrived && event2->arrived; }));
    EXPECT_FALSE(event->granted);
    EXPECT_FALSE(event2->granted);
    // Both questions are closed once each has been answered.
    EXPECT_EQ(prompt_.openCount(), 0);
}

TEST_F(CalendarStoreTest, KnownAnswersAndUnwritableFoldersNeverAsk) {
    enum class Before { grantedEarlier, deniedEarlier, folderBlocked, none };
    struct Case {
        const char* name;
        Before before;
        AccessRequester requester;
        bool granted;
        bool error;
    };
    const Case cases[] = {
        {"an earlier grant answers without asking", Before::grantedEarlier,
         AccessRequester::background, true, false},
        {"an earlier refusal answers without asking", Before::deniedEarlier,
         AccessRequester::background, false, false},
        {"a folder that cannot be written is refused without asking", Before::folderBlocked,
         AccessRequester::background, false, true},
        {"the permissions page grants without asking", Before::none, AccessRequester::user, true,
         false},
        {"the permissions page grants what was refused", Before::deniedEarlier,
         AccessRequester::user, true, false},
    };
    for (const Case& c : cases) {
        for (const CalendarEntityType type : kBothTypes) {
            SCOPED_TRACE(std::string(c.name) + ", " + typeName(type));
            // Each case and kind gets its own home and preferences, so blocking the folder or
            // seeding an answer does not carry over.
            dataHome_ = QString::fromStdString(testing::makeTemporaryFolder("case"));
            preferences_ = platform::makeMemoryDefaultsStore();
            testing::FakeAccessPrompt prompt;
            VdirCalendarStore calendar(*preferences_, c.requester, dataHome_, &prompt);
            const char* key =
                type == CalendarEntityType::reminder ? kReminderAccessKey : kEventAccessKey;
            switch (c.before) {
                case Before::grantedEarlier:
                    // Seeds the word a grant of that kind would have stored.
                    preferences_->setValue(
                        key, std::string(type == CalendarEntityType::reminder ? "fullAccess"
                                                                              : "writeOnly"));
                    break;
                case Before::deniedEarlier:
                    preferences_->setValue(key, std::string("denied"));
                    break;
                case Before::folderBlocked:
                    blockFolder();
                    break;
                case Before::none:
                    break;
            }
            const Answer answer = ask(calendar, type);
            EXPECT_EQ(answer.granted, c.granted);
            EXPECT_EQ(!answer.error.isEmpty(), c.error) << answer.error.toStdString();
            // In no case is the user asked: known answers, a folder that cannot be written and
            // requests from the user store all decide on their own.
            EXPECT_TRUE(prompt.asked.isEmpty());
        }
    }
}

TEST_F(CalendarStoreTest, AllowedAfterTheFolderWentAwayIsRefusedWithTheError) {
    auto calendar = askingStore();
    const auto answer = request(*calendar, CalendarEntityType::reminder);
    // Waits until the question is really open before blocking the folder.
    ASSERT_TRUE(testing::waitUntil([&] { return prompt_.openCount() == 1; }));
    blockFolder();
    // The user allows, but the folder check made when the answer comes turns the grant into a
    // refusal with an error.
    ASSERT_TRUE(prompt_.answer(CalendarEntityType::reminder, true));
    ASSERT_TRUE(testing::waitUntil([&] { return answer->arrived; }));
    EXPECT_FALSE(answer->granted);
    EXPECT_FALSE(answer->error.isEmpty());
}

TEST_F(CalendarStoreTest, StoreDestroyedWhileItsQuestionIsOpenAnswersNothing) {
    auto calendar = askingStore();
    const auto answer = request(*calendar, CalendarEntityType::reminder);
    ASSERT_TRUE(testing::waitUntil([&] { return prompt_.openCount() == 1; }));
    // Destroys the store while its question is still open.
    calendar.reset();

    // The prompt still takes the answer, but the store that asked no longer exists.
    ASSERT_TRUE(prompt_.answer(CalendarEntityType::reminder, true));
    QCoreApplication::processEvents();
    // The callback of a destroyed store never runs.
    EXPECT_FALSE(answer->arrived);
    // Nothing is written for a store that is gone: its preferences may be gone with it.
    EXPECT_FALSE(remembered(CalendarEntityType::reminder));
}

TEST_F(CalendarStoreTest, QuestionThatGoesAwayUnansweredIsNotGrantedOnceAndIsAskedAgain) {
    for (const CalendarEntityType type : kBothTypes) {
        SCOPED_TRACE(typeName(type));
        preferences_ = platform::makeMemoryDefaultsStore();
        testing::FakeAccessPrompt prompt;
        // prompt is declared before calendar, so it outlives the store that points at it.
        VdirCalendarStore calendar(*preferences_, AccessRequester::background, dataHome_, &prompt);
        const auto first = request(calendar, type);
        // Joins the question opened by the first request.
        const auto sharing = request(calendar, type);
        ASSERT_TRUE(testing::waitUntil([&] { return prompt.openCount() == 1; }));
        // The question's window is closed before the user chooses.
        ASSERT_TRUE(prompt.goAway(type));
        ASSERT_TRUE(testing::waitUntil([&] { return first->arrived && sharing->arrived; }))
            << "the requests waiting on it were dropped silently";
        // Every request waiting on the closed question is answered "not granted", with no error.
        EXPECT_FALSE(first->granted);
        EXPECT_FALSE(sharing->granted);
        EXPECT_TRUE(first->error.isEmpty()) << "not granted this time, and nothing failed";
        EXPECT_FALSE(remembered(type)) << "no refusal the user never said";
        // Closing the window is not taken as a refusal, so the status stays undecided.
        EXPECT_EQ(calendar.authorizationStatus(type), CalendarAuthorizationStatus::notDetermined);

        const auto second = request(calendar, type);
        ASSERT_TRUE(testing::waitUntil([&] { return prompt.openCount() == 1; }));
        // With nothing remembered, the next request opens a second question.
        EXPECT_EQ(prompt.asked.size(), 2) << "asked again";
        ASSERT_TRUE(prompt.answer(type, true));
        ASSERT_TRUE(testing::waitUntil([&] { return second->arrived; }));
        EXPECT_TRUE(second->granted);
    }
}

TEST_F(CalendarStoreTest, WithdrawnAccessIsAskedForAgain) {
    for (const CalendarEntityType type : kBothTypes) {
        SCOPED_TRACE(typeName(type));
        preferences_ = platform::makeMemoryDefaultsStore();
        testing::FakeAccessPrompt prompt;
        auto user = store(AccessRequester::user);
        VdirCalendarStore background(*preferences_, AccessRequester::background, dataHome_,
                                     &prompt);
        ASSERT_TRUE(ask(*user, type).granted);
        // Answered from the user's grant in the shared preferences, so the prompt is not asked
        // here.
        ASSERT_TRUE(ask(background, type).granted);

        user->withdrawAccess(type);
        // Withdrawing through one store clears the remembered word for every store over the same
        // preferences.
        EXPECT_EQ(background.authorizationStatus(type), CalendarAuthorizationStatus::notDetermined);
        EXPECT_FALSE(remembered(type));
        const auto again = request(background, type);
        ASSERT_TRUE(testing::waitUntil([&] { return prompt.openCount() == 1; }));
        // Only this request asks, because the earlier background grant came from preferences.
        EXPECT_EQ(prompt.asked.size(), 1);
        ASSERT_TRUE(prompt.answer(type, false));
        ASSERT_TRUE(testing::waitUntil([&] { return again->arrived; }));
        EXPECT_FALSE(again->granted);
    }
}

}  // namespace
}  // namespace velmora::app
