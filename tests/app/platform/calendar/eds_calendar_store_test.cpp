#include "app/platform/calendar/eds_calendar_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>
#include <QUuid>

#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "all_day_zone_cases.h"
#include "app/platform/calendar/calendar_store_choice.h"
#include "app/platform/calendar/eds_connection.h"
#include "app/platform/calendar/icalendar_writer.h"
#include "app/platform/calendar/vdir_calendar_store.h"
#include "ical_reader.h"
#include "pinned_time_zone.h"
#include "platform/sqlite_defaults_store.h"
#include "private_session_bus.h"
#include "qstring_printer.h"
#include "qt_wait.h"
#include "reminder_text_cases.h"
#include "server_reader.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

using testing::ParsedItem;

constexpr char kCalendarFactoryName[] = "org.gnome.evolution.dataserver.Calendar8";

// The folder of the bus's own service files: the calendar factory's, started through a script
// that refuses to start it while a "refuse" file is there.
std::string ownServices() {
    static const std::string folder = [] {
        const std::string dir = testing::makeTemporaryFolder("services");
        QFile system(QString::fromLatin1(testing::kSystemSessionServices) + "/" +
                     kCalendarFactoryName + ".service");
        QString factory;
        if (system.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : system.readAll().split('\n')) {
                if (line.startsWith("Exec=")) factory = QString::fromUtf8(line.mid(5)).trimmed();
            }
        }
        EXPECT_FALSE(factory.isEmpty()) << "the calendar factory's service file has no Exec";
        const QString script = QString::fromStdString(dir) + "/calendar-factory";
        QFile starter(script);
        EXPECT_TRUE(starter.open(QIODevice::WriteOnly));
        starter.write(("#!/bin/sh\n[ -e '" + dir + "/refuse' ] && exit 1\nexec " +
                       factory.toStdString() + " \"$@\"\n")
                          .c_str());
        starter.close();
        starter.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile service(QString::fromStdString(dir) + "/" + kCalendarFactoryName + ".service");
        EXPECT_TRUE(service.open(QIODevice::WriteOnly));
        service.write(("[D-BUS Service]\nName=" + std::string(kCalendarFactoryName) +
                       "\nExec=" + script.toStdString() + "\n")
                          .c_str());
        return dir;
    }();
    return folder;
}

// The calendar server, started once for the whole program on a bus of its own; it keeps its
// lists under the temporary home, and ends with the bus when the program does. The bus's own
// service files come first, so that its calendar factory is the one started.
testing::PrivateSessionBus& serverBus() {
    static testing::PrivateSessionBus bus = [] {
        testing::useTemporaryHome();
        return testing::PrivateSessionBus({ownServices(), testing::kSystemSessionServices});
    }();
    static const bool current = [] {
        bus.makeSessionBus();
        testing::keepRunningWhenTheSessionBusCloses();
        return true;
    }();
    (void)current;
    return bus;
}

struct Saved {
    bool arrived = false;
    bool saved = false;
    QString error;
    bool onMainThread = false;
};

class EdsCalendarStoreTest : public ::testing::Test {
  protected:
    EdsCalendarStoreTest() : preferences_(platform::makeMemoryDefaultsStore()) {
        EXPECT_FALSE(serverBus().address().empty()) << "no private bus";
    }

    std::unique_ptr<EdsCalendarStore> store(QByteArray zone = "Europe/Berlin") {
        return std::make_unique<EdsCalendarStore>(*preferences_, AccessRequester::background,
                                                  nullptr, zone);
    }

    template <class Item>
    Saved save(CalendarStore& calendar, const Item& item) {
        const Saved result = trySave(calendar, item);
        EXPECT_TRUE(result.saved) << result.error.toStdString();
        return result;
    }

    // Saves and waits for the answer, whatever it is.
    template <class Item>
    Saved trySave(CalendarStore& calendar, const Item& item) {
        auto result = std::make_shared<Saved>();
        auto done = [result](bool saved, const QString& error) {
            EXPECT_FALSE(result->arrived) << "answered twice";
            result->arrived = true;
            result->saved = saved;
            result->error = error;
            result->onMainThread = QThread::currentThread() == qApp->thread();
        };
        if constexpr (std::is_same_v<Item, NewReminder>) {
            calendar.saveReminder(item, done);
        } else {
            calendar.saveEvent(item, done);
        }
        EXPECT_FALSE(result->arrived) << "the save must not wait for the server";
        EXPECT_TRUE(testing::waitUntil([&] { return result->arrived; }, 30000));
        EXPECT_TRUE(result->onMainThread);
        return *result;
    }

    // The one item `act` added to the collection.
    template <class Act>
    ParsedItem added(EdsCollection collection, Act act) {
        const testing::ServerReader reader(collection == EdsCollection::taskList);
        const auto before = reader.items();
        act();
        auto after = reader.items();
        for (const auto& [uid, item] : before) after.erase(uid);
        EXPECT_EQ(after.size(), 1u);
        return after.empty() ? ParsedItem() : testing::parseComponentText(after.begin()->second);
    }

    std::unique_ptr<platform::DefaultsStore> preferences_;
};

// The calendar factory as a restart meets it: ended by `signal`, gone from the bus, and not
// started again until a client asks for it. False when there was none to end.
bool endCalendarFactory(int signal) {
    const QString connection = QStringLiteral("factory watcher");
    bool ended = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(
            QString::fromStdString(serverBus().address()), connection);
        const QString name = QString::fromLatin1(kCalendarFactoryName);
        const QDBusReply<uint> pid = bus.interface()->servicePid(name);
        if (pid.isValid() && pid.value() > 0 &&
            ::kill(static_cast<pid_t>(pid.value()), signal) == 0) {
            // The next save must meet a factory that is gone, not one still on its way out.
            ended = testing::waitUntil(
                [&] { return !bus.interface()->isServiceRegistered(name).value(); }, 10000);
        }
    }
    QDBusConnection::disconnectFromBus(connection);
    return ended;
}

// While it lives, the bus cannot start the calendar factory.
class FactoryRefused {
  public:
    FactoryRefused() { QFile(path()).open(QIODevice::WriteOnly); }
    ~FactoryRefused() { QFile::remove(path()); }

  private:
    static QString path() { return QString::fromStdString(ownServices()) + "/refuse"; }
};

// A title no earlier run of a test gave an item: the server keeps every item the program saved.
std::string uniqueTitle(const std::string& title) {
    return title + " " + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// How many items of the collection have this summary.
int countWithSummary(EdsCollection collection, const std::string& summary) {
    int count = 0;
    const testing::ServerReader reader(collection == EdsCollection::taskList);
    for (const auto& [uid, text] : reader.items()) {
        if (testing::parseComponentText(text).text["SUMMARY"] == summary) ++count;
    }
    return count;
}

// Properties the server adds of its own to every item it stores.
bool isServersOwn(const std::string& name) { return name == "CREATED" || name == "LAST-MODIFIED"; }

TEST_F(EdsCalendarStoreTest, ReminderIsOneTodoInTheDefaultTaskList) {
    auto calendar = store();
    const ParsedItem item = added(EdsCollection::taskList, [&] {
        save(*calendar, NewReminder{"Buy milk", "Full text\n\nhttps://example.com/a",
                                    QUrl("https://example.com/a")});
    });
    EXPECT_EQ(item.kind, "VTODO");
    EXPECT_EQ(item.text.at("SUMMARY"), "Buy milk");
    EXPECT_EQ(item.text.at("DESCRIPTION"), "Full text\n\nhttps://example.com/a");
    EXPECT_EQ(item.text.at("URL"), "https://example.com/a");
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(QString::fromStdString(item.text.at("UID")))
                    .hasMatch());
    EXPECT_TRUE(icaltime_is_utc(item.stamp));
    for (const auto& property : item.properties) {
        EXPECT_TRUE(property.first == "UID" || property.first == "DTSTAMP" ||
                    property.first == "SUMMARY" || property.first == "DESCRIPTION" ||
                    property.first == "URL" || isServersOwn(property.first))
            << property.first;
    }
}

TEST_F(EdsCalendarStoreTest, TextCannotAddLinesOrProperties) {
    auto calendar = store();
    for (const auto& c : testing::reminderTextCases()) {
        SCOPED_TRACE(c.name);
        const ParsedItem item =
            added(EdsCollection::taskList, [&] { save(*calendar, c.reminder); });
        EXPECT_EQ(item.text.at("SUMMARY"), c.summary);
        EXPECT_EQ(item.has("DESCRIPTION") ? item.text.at("DESCRIPTION") : "", c.description);
        EXPECT_EQ(item.has("URL") ? item.text.at("URL") : "", c.url);
        for (const auto& property : item.properties) {
            EXPECT_EQ(item.count(property.first), 1) << property.first;
            EXPECT_TRUE(property.first == "UID" || property.first == "DTSTAMP" ||
                        property.first == "SUMMARY" || property.first == "DESCRIPTION" ||
                        property.first == "URL" || isServersOwn(property.first))
                << property.first;
        }
    }
}

TEST_F(EdsCalendarStoreTest, TimedEventIsShownAtItsZonesWallTime) {
    auto calendar = store("Europe/Berlin");
    const QTimeZone berlin("Europe/Berlin");
    NewEvent event;
    event.title = "Workshop";
    // The day the clocks go forward: a zone without its rules would show the wrong hour.
    event.start = QDateTime(QDate(2026, 3, 29), QTime(15, 0), berlin);
    event.end = QDateTime(QDate(2026, 3, 29), QTime(17, 30), berlin);
    event.notes = "Bring laptops";
    event.url = QUrl("https://example.com/w");
    const testing::ServerReader reader(false);
    const ParsedItem item = added(EdsCollection::calendar, [&] { save(*calendar, event); });
    EXPECT_EQ(item.kind, "VEVENT");
    EXPECT_EQ(item.text.at("SUMMARY"), "Workshop");
    EXPECT_EQ(item.text.at("DESCRIPTION"), "Bring laptops");
    EXPECT_EQ(item.text.at("URL"), "https://example.com/w");
    EXPECT_EQ(std::tuple(item.start.hour, item.start.minute), std::tuple(15, 0));
    EXPECT_FALSE(icaltime_is_utc(item.start)) << "a wall time of the zone, not UTC";
    EXPECT_FALSE(icaltime_is_utc(item.end));
    EXPECT_NE(item.startZone.find("Europe/Berlin"), std::string::npos) << item.startZone;
    EXPECT_EQ(reader.instantIn(icaltime_as_ical_string(item.start), item.startZone),
              event.start.toSecsSinceEpoch());
    EXPECT_EQ(reader.instantIn(icaltime_as_ical_string(item.end), item.endZone),
              event.end.toSecsSinceEpoch());
}

TEST_F(EdsCalendarStoreTest, EventInAZoneTheLibraryDoesNotKnowIsInUtc) {
    auto calendar = store("UTC");
    NewEvent event;
    event.title = "Call";
    event.start = QDateTime(QDate(2026, 6, 1), QTime(8, 0), QTimeZone("UTC"));
    event.end = event.start.addSecs(1800);
    const ParsedItem item = added(EdsCollection::calendar, [&] { save(*calendar, event); });
    EXPECT_TRUE(icaltime_is_utc(item.start));
    EXPECT_EQ(icaltime_as_timet(item.start), event.start.toSecsSinceEpoch());
    EXPECT_EQ(icaltime_as_timet(item.end), event.end.toSecsSinceEpoch());
}

TEST_F(EdsCalendarStoreTest, AllDayEventIsADateEndingTheNextDay) {
    for (const auto& c : testing::allDayZoneCases()) {
        SCOPED_TRACE(c.zone);
        const testing::PinnedTimeZone pinned(c.zone);
        const NewEvent event = testing::allDayEvent(c);
        ASSERT_NE(event.start.toUTC().date(), testing::kAllDayDate);
        auto calendar = store(c.zone);
        const ParsedItem item = added(EdsCollection::calendar, [&] { save(*calendar, event); });
        testing::expectSavedAsTheAllDayEvent(item);
    }
}

// The calendar factory gone while a store or a connection still leads to it, and the kind of
// item saved after.
struct FactoryGone {
    const char* name;
    int signal;
    EdsCollection collection;
};
constexpr FactoryGone kFactoryGoneCases[] = {
    {"factory killed, reminder", SIGKILL, EdsCollection::taskList},
    {"factory ended, event", SIGTERM, EdsCollection::calendar},
};

// The store kept its connection to the factory that was gone, and the first save after it failed
// with the bus's own words and was lost.
TEST_F(EdsCalendarStoreTest, SaveAfterTheServerRestartedIsNotLost) {
    for (const auto& c : kFactoryGoneCases) {
        SCOPED_TRACE(c.name);
        auto calendar = store();
        const auto saveOne = [&](const std::string& title) {
            if (c.collection == EdsCollection::taskList) {
                return trySave(*calendar, NewReminder{QString::fromStdString(title), "", QUrl()});
            }
            NewEvent event;
            event.title = QString::fromStdString(title);
            event.start = QDateTime::currentDateTime();
            event.end = event.start.addSecs(3600);
            return trySave(*calendar, event);
        };
        ASSERT_TRUE(saveOne("Before").saved);
        ASSERT_TRUE(endCalendarFactory(c.signal));
        const std::string title = uniqueTitle(std::string("After: ") + c.name);
        const Saved after = saveOne(title);
        EXPECT_TRUE(after.saved) << after.error.toStdString();
        EXPECT_EQ(countWithSummary(c.collection, title), 1);
    }
}

// What one save through `connection` came to, waited for.
EdsSaveResult saveThrough(EdsConnection& connection, const EdsItem& item) {
    auto result = std::make_shared<std::optional<EdsSaveResult>>();
    auto arrived = std::make_shared<std::atomic<bool>>(false);
    connection.save(item, [result, arrived](EdsSaveResult saved) {
        *result = std::move(saved);
        *arrived = true;
    });
    EXPECT_TRUE(testing::waitUntil([&] { return arrived->load(); }, 30000));
    return result->value_or(EdsSaveResult{"no answer"});
}

TEST_F(EdsCalendarStoreTest, RetryOfAnItemTheLostTryStoredIsSaved) {
    for (const auto& c : kFactoryGoneCases) {
        SCOPED_TRACE(c.name);
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const std::string title = uniqueTitle(std::string("Stored before lost: ") + c.name);
        EdsItem item;
        item.collection = c.collection;
        const QDateTime stamp = QDateTime::currentDateTimeUtc();
        if (c.collection == EdsCollection::taskList) {
            item.calendarText =
                reminderCalendar({QString::fromStdString(title), "", QUrl()}, uid, stamp)
                    .toStdString();
        } else {
            NewEvent event;
            event.title = QString::fromStdString(title);
            event.start = QDateTime(QDate(2026, 6, 1), QTime(8, 0), QTimeZone("Europe/Berlin"));
            event.end = event.start.addSecs(1800);
            item.calendarText = eventCalendar(event, uid, stamp, "Europe/Berlin").toStdString();
            item.timeZoneLocation = "Europe/Berlin";
        }
        EdsConnection connection;
        // What a try that reached the server just before it went away leaves behind: the item
        // stored under its UID, and the connection still leading to the factory that is gone.
        ASSERT_EQ(saveThrough(connection, item).error, "");
        ASSERT_TRUE(endCalendarFactory(c.signal));
        ASSERT_EQ(countWithSummary(c.collection, title), 1) << "the server did not keep it";
        // The same item again: the try on the old connection meets the gone factory, the one on
        // a fresh connection the UID the server already holds, which is the item saved.
        EXPECT_EQ(saveThrough(connection, item).error, "");
        EXPECT_EQ(countWithSummary(c.collection, title), 1);
    }
}

TEST_F(EdsCalendarStoreTest, ServerThatDoesNotComeBackIsReportedInWords) {
    auto calendar = store();
    ASSERT_TRUE(save(*calendar, NewReminder{"Before", "", QUrl()}).saved);
    {
        const FactoryRefused refused;
        ASSERT_TRUE(endCalendarFactory(SIGKILL));
        const Saved lost = trySave(*calendar, NewReminder{"Lost", "", QUrl()});
        EXPECT_FALSE(lost.saved);
        // Not the bus's own words ("... without an owner ...").
        EXPECT_EQ(lost.error, "The calendar server is not answering.");
    }
    // Once the server can start again, the same store reaches it.
    const std::string back = uniqueTitle("Back");
    EXPECT_TRUE(save(*calendar, NewReminder{QString::fromStdString(back), "", QUrl()}).saved);
    EXPECT_EQ(countWithSummary(EdsCollection::taskList, back), 1);
}

TEST_F(EdsCalendarStoreTest, ZoneTheLibraryDoesNotKnowIsReportedAsSuch) {
    EdsItem item;
    item.collection = EdsCollection::calendar;
    item.calendarText =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uniqueTitle("zone") +
        "\r\nDTSTAMP:20260601T080000Z\r\nSUMMARY:Call\r\n"
        "DTSTART;TZID=Nowhere/Atlantis:20260601T080000\r\n"
        "DTEND;TZID=Nowhere/Atlantis:20260601T083000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    item.timeZoneLocation = "Nowhere/Atlantis";
    std::atomic<bool> arrived = false;
    EdsSaveResult result;
    EdsConnection connection;
    connection.save(item, [&](EdsSaveResult saved) {
        result = std::move(saved);
        arrived = true;
    });
    ASSERT_TRUE(testing::waitUntil([&] { return arrived.load(); }, 30000));
    // Not "refused": the server was never asked.
    EXPECT_EQ(result.error, "The calendar does not know the event's time zone.");
}

TEST_F(EdsCalendarStoreTest, StoreGoneBeforeTheServerAnswersAnswersNothing) {
    auto calendar = store();
    bool answered = false;
    calendar->saveReminder({"Gone", "", QUrl()}, [&](bool, const QString&) { answered = true; });
    calendar.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST_F(EdsCalendarStoreTest, TheServerIsChosenWhereTheBusCanStartIt) {
    const QDBusConnection bus = QDBusConnection::connectToBus(
        QString::fromStdString(serverBus().address()), QStringLiteral("server bus"));
    EXPECT_EQ(availableCalendarStore(bus), CalendarStoreKind::desktopServer);
    QDBusConnection::disconnectFromBus(QStringLiteral("server bus"));
}

TEST_F(EdsCalendarStoreTest, FoldersAreChosenAndWrittenWhereNoServerCanStart) {
    const testing::PrivateSessionBus bare({});
    ASSERT_FALSE(bare.address().empty());
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(
            QString::fromStdString(bare.address()), QStringLiteral("bare bus"));
        ASSERT_TRUE(bus.isConnected());
        EXPECT_EQ(availableCalendarStore(bus), CalendarStoreKind::vdirFolders);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("bare bus"));
    EXPECT_EQ(availableCalendarStore(QDBusConnection(QStringLiteral("never connected"))),
              CalendarStoreKind::vdirFolders);

    const CalendarStoreFactory factory(CalendarStoreKind::vdirFolders, *preferences_, nullptr);
    auto calendar = factory.make(AccessRequester::background);
    auto* folders = dynamic_cast<VdirCalendarStore*>(calendar.get());
    ASSERT_TRUE(folders);
    save(*calendar, NewReminder{"Offline", "", QUrl()});
    const auto items = testing::parseFolder(folders->remindersFolder());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text.at("SUMMARY"), "Offline");
}

}  // namespace
}  // namespace velmora::app
