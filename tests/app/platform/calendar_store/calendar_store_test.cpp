/*
 * Tests VdirCalendarStore, which writes reminders and events as iCalendar files under
 * velmora/reminders and velmora/calendar in a data home. Each test gets a fresh temporary data
 * home and in-memory preferences. The store() helper makes stores that share both, so a grant one
 * store gets is seen by the others. Saved files are parsed back with parseFolder, which also
 * reports files that are not items, and checked for structure, escaping, UTC times, all-day dates
 * and access rules. Answers to access requests must come through a callback after the request has
 * returned, and ask() waits for them.
 */
#include "app/platform/vdir_calendar_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <memory>

#include "ical_reader.h"
#include "platform/sqlite_defaults_store.h"
#include "qt_wait.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

using testing::ParsedItem;
using testing::parseFolder;

// arrived tells a callback that never ran apart from one that answered with a denial.
struct Answer {
    bool arrived = false;
    bool granted = false;
    QString error;
};

class CalendarStoreTest : public ::testing::Test {
  protected:
    CalendarStoreTest()
        : dataHome_(QString::fromStdString(testing::makeTemporaryFolder("data"))),
          preferences_(platform::makeMemoryDefaultsStore()) {}

    // Each call makes a new store over the same preferences and data home, so access granted
    // through one requester shows in a store made for the other.
    std::unique_ptr<VdirCalendarStore> store(AccessRequester requester) {
        return std::make_unique<VdirCalendarStore>(*preferences_, requester, dataHome_);
    }

    static Answer ask(VdirCalendarStore& store, CalendarEntityType type) {
        // The answer sits behind a shared pointer so the callback's copy stays valid even if the
        // store calls it after ask has returned, for example after waitUntil gives up.
        auto answer = std::make_shared<Answer>();
        auto record = [answer](bool granted, const QString& error) {
            answer->arrived = true;
            answer->granted = granted;
            answer->error = error;
        };
        if (type == CalendarEntityType::reminder) {
            store.requestFullAccessToReminders(record);
        } else {
            store.requestWriteOnlyAccessToEvents(record);
        }
        // A callback run from inside the request would already have set arrived here, so this
        // enforces that the answer comes later.
        EXPECT_FALSE(answer->arrived) << "the answer must come later, not from the request";
        EXPECT_TRUE(testing::waitUntil([&] { return answer->arrived; }));
        return *answer;
    }

    // Puts a file where the velmora folder would go, so that nothing can be written there.
    void blockFolder() {
        // A file cannot be created where a folder stands, so the folder the access grant may have
        // made is removed first.
        ASSERT_TRUE(QDir(dataHome_ + "/velmora").removeRecursively());
        QFile blocker(dataHome_ + "/velmora");
        // Opening for writing creates the empty file, and it is closed when blocker goes out of
        // scope.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    std::vector<ParsedItem> items(const QString& folder) {
        QStringList others;
        auto parsed = parseFolder(folder, &others);
        // Any file in the folder that is not an item fails the test, and the message names those
        // files.
        EXPECT_TRUE(others.isEmpty()) << others.join(", ").toStdString();
        return parsed;
    }

    QString dataHome_;
    std::unique_ptr<platform::DefaultsStore> preferences_;
};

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
    // The CR LF on both sides shows VERSION stands on a line of its own with iCalendar line ends.
    EXPECT_NE(item.raw.find("\r\nVERSION:2.0\r\n"), std::string::npos);
    EXPECT_NE(item.raw.find("\r\nPRODID:"), std::string::npos);
    EXPECT_EQ(item.text.at("SUMMARY"), "Buy milk");
    EXPECT_EQ(item.text.at("DESCRIPTION"), "Full text\n\nhttps://example.com/a");
    EXPECT_EQ(item.text.at("URL"), "https://example.com/a");
    // The UID must be an upper-case UUID in the 8-4-4-4-12 form.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(QString::fromStdString(item.text.at("UID")))
                    .hasMatch());
    EXPECT_EQ(item.fileName, item.text.at("UID") + ".ics");
    EXPECT_TRUE(icaltime_is_utc(item.stamp));
    // DTSTAMP must be within 60 seconds of now, which allows for a slow test machine.
    EXPECT_NEAR(static_cast<double>(icaltime_as_timet(item.stamp)),
                static_cast<double>(QDateTime::currentSecsSinceEpoch()), 60);
    // A reminder must never land in the events folder.
    EXPECT_TRUE(QDir(dataHome_ + "/velmora/calendar").isEmpty());
}

TEST_F(CalendarStoreTest, TextCannotAddLinesOrProperties) {
    struct Case {
        const char* name;
        NewReminder reminder;
        std::string summary;
        std::string description;  // empty: no DESCRIPTION
        std::string url;          // empty: no URL
    };
    const Case cases[] = {
        {"line break and property in the title",
         {"Title\r\nATTACH:http://evil/\r\nEND:VTODO", "", QUrl()},
         "Title\nATTACH:http://evil/\nEND:VTODO",
         "",
         ""},
        {"iCalendar separators are escaped",
         {"a;b,c\\d", "x:y;z", QUrl()},
         "a;b,c\\d",
         "x:y;z",
         ""},
        {"lone carriage return is a line break, not dropped",
         {"one\rtwo", "", QUrl()},
         "one\ntwo",
         "",
         ""},
        {"control characters go, tabs stay",
         {QString("a\x01"
                  "b\tc\x7f"),
          "", QUrl()},
         "ab\tc",
         "",
         ""},
        {"url with CR LF is no url",
         {"T", "", QUrl("http://example.com/\r\nATTACH:http://evil/", QUrl::StrictMode)},
         "T",
         "",
         ""},
        {"tolerantly parsed url with CR LF stays one encoded value",
         {"T", "", QUrl("http://example.com/a\r\nATTACH:b", QUrl::TolerantMode)},
         "T",
         "",
         "http://example.com/a%0D%0AATTACH:b"},
        {"relative url is no url", {"T", "", QUrl("example.com/page")}, "T", "", ""},
        {"url with spaces and non-ASCII is encoded",
         {"T", "", QUrl("https://example.com/ä b")},
         "T",
         "",
         "https://example.com/%C3%A4%20b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves into its own data home, so its folder holds exactly one item.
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
        // Every property must appear once and come from the allowed set, so text that escaped its
        // value, such as an ATTACH or END line, fails here.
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
    // 15:00 in Berlin on this day is summer time, 13:00 UTC. Comparing seconds since the epoch
    // checks that the offset was applied.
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
    EXPECT_TRUE(icaltime_is_utc(item.start));
    // The stored time must be the same instant, not the same wall-clock reading.
    EXPECT_EQ(icaltime_as_timet(item.start), event.start.toSecsSinceEpoch());
    EXPECT_EQ(icaltime_as_timet(item.end), event.end.toSecsSinceEpoch());
    EXPECT_TRUE(QDir(dataHome_ + "/velmora/reminders").isEmpty());
}

TEST_F(CalendarStoreTest, AllDayEventIsADateEndingTheNextDay) {
    auto calendar = store(AccessRequester::background);
    NewEvent event;
    event.title = "Holiday";
    // With end equal to start, the test checks that DTEND is derived from the date and not taken
    // from the end value.
    event.start = QDateTime(QDate(2026, 12, 31), QTime(0, 0));  // local midnight
    event.end = event.start;
    event.allDay = true;
    QString error;
    ASSERT_TRUE(calendar->saveEvent(event, error));

    const auto saved = items(dataHome_ + "/velmora/calendar");
    ASSERT_EQ(saved.size(), 1u);
    const ParsedItem& item = saved[0];
    EXPECT_TRUE(item.start.is_date);
    EXPECT_TRUE(item.end.is_date);
    EXPECT_EQ(std::tuple(item.start.year, item.start.month, item.start.day),
              std::tuple(2026, 12, 31));
    // DTEND is the day after the last day, so a one-day event on 31 December ends on 1 January of
    // the next year.
    EXPECT_EQ(std::tuple(item.end.year, item.end.month, item.end.day), std::tuple(2027, 1, 1));
    EXPECT_FALSE(item.has("DESCRIPTION"));
    EXPECT_FALSE(item.has("URL"));
}

TEST_F(CalendarStoreTest, BackgroundRequestsGetOnlyWhatTheUserGranted) {
    auto background = store(AccessRequester::background);
    auto user = store(AccessRequester::user);
    // Before any request, the status is notDetermined.
    EXPECT_EQ(background->authorizationStatus(CalendarEntityType::reminder),
              CalendarAuthorizationStatus::notDetermined);

    // A background request is refused without an error and leaves the status unchanged, so the
    // user can still be asked later.
    Answer answer = ask(*background, CalendarEntityType::reminder);
    EXPECT_FALSE(answer.granted);
    EXPECT_TRUE(answer.error.isEmpty());
    EXPECT_EQ(background->authorizationStatus(CalendarEntityType::reminder),
              CalendarAuthorizationStatus::notDetermined);

    answer = ask(*user, CalendarEntityType::reminder);
    EXPECT_TRUE(answer.granted);
    EXPECT_EQ(background->authorizationStatus(CalendarEntityType::reminder),
              CalendarAuthorizationStatus::fullAccess);
    // After the user granted access, background requests get it too.
    EXPECT_TRUE(ask(*background, CalendarEntityType::reminder).granted);

    // Each kind is granted on its own; events get write-only access.
    EXPECT_FALSE(ask(*background, CalendarEntityType::event).granted);
    EXPECT_TRUE(ask(*user, CalendarEntityType::event).granted);
    // Events are granted only write-only access, not full access.
    EXPECT_EQ(background->authorizationStatus(CalendarEntityType::event),
              CalendarAuthorizationStatus::writeOnly);
    EXPECT_TRUE(ask(*background, CalendarEntityType::event).granted);
}

TEST_F(CalendarStoreTest, FolderThatCannotBeWrittenRefusesAccessAndSaves) {
    auto user = store(AccessRequester::user);
    ASSERT_TRUE(ask(*user, CalendarEntityType::reminder).granted);
    // The folder is blocked only after the grant, so the test checks that a stored grant does not
    // outlast a folder that cannot be written.
    blockFolder();

    // The status is computed from the folder's current state and overrides the earlier full
    // access.
    EXPECT_EQ(user->authorizationStatus(CalendarEntityType::reminder),
              CalendarAuthorizationStatus::restricted);
    // Both kinds are refused, and each refusal carries an error text.
    for (const auto type : {CalendarEntityType::reminder, CalendarEntityType::event}) {
        const Answer answer = ask(*user, type);
        EXPECT_FALSE(answer.granted);
        EXPECT_FALSE(answer.error.isEmpty());
    }
    QString error;
    EXPECT_FALSE(user->saveReminder({"T", "", QUrl()}, error));
    EXPECT_FALSE(error.isEmpty());
    // The error is cleared so the event save's message is checked on its own.
    error.clear();
    EXPECT_FALSE(user->saveEvent(
        {"T", QDateTime::currentDateTime(), QDateTime::currentDateTime(), false, "", QUrl()},
        error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace velmora::app
