/*
 * Implements the calendar store on the desktop's calendar server. Access questions go to
 * CalendarGrants, whose remembered answers are also the reported status. Each save turns the item
 * into VCALENDAR text with a fresh UUID as its UID and hands it to an EdsConnection, which is made
 * on the first save and works on its own thread. The result comes back to the main thread through
 * a queued call on the store. Timed events carry the zone that knownTimeZone accepts; all-day
 * events carry none.
 */
#include "app/platform/calendar/eds_calendar_store.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QTimeZone>

#include <utility>

#include "app/platform/calendar/eds_connection.h"
#include "app/platform/calendar/icalendar_writer.h"
#include "shared/uuid.h"

namespace velmora::app {

// An empty id is replaced by the system's zone once, here. A later change of the system zone does
// not reach this store.
EdsCalendarStore::EdsCalendarStore(platform::DefaultsStore& preferences,
                                   AccessRequester requester, AccessPrompt* prompt,
                                   QByteArray timeZoneId, QObject* parent)
    : QObject(parent),
      grants_(
          preferences, requester, prompt, [](CalendarEntityType) { return QString(); },
          [](CalendarEntityType) { return QString(); }),
      timeZoneId_(timeZoneId.isEmpty() ? QTimeZone::systemTimeZoneId() : std::move(timeZoneId)) {}

// The connection's thread ends before anything else of the store goes.
EdsCalendarStore::~EdsCalendarStore() { connection_.reset(); }

CalendarAuthorizationStatus EdsCalendarStore::authorizationStatus(CalendarEntityType type) const {
    return grants_.remembered(type);
}

void EdsCalendarStore::requestFullAccessToReminders(AccessAnswer answer) {
    grants_.request(CalendarEntityType::reminder, std::move(answer));
}

void EdsCalendarStore::requestWriteOnlyAccessToEvents(AccessAnswer answer) {
    grants_.request(CalendarEntityType::event, std::move(answer));
}

void EdsCalendarStore::withdrawAccess(CalendarEntityType type) { grants_.withdraw(type); }

// Made lazily, so no thread starts and nothing is asked of the server until the first save.
EdsConnection& EdsCalendarStore::connection() {
    if (!connection_) connection_ = std::make_unique<EdsConnection>();
    return *connection_;
}

namespace {

// Hands the result from the connection's thread to the main thread, while the store lives.
EdsConnection::Done onMainThread(QObject* store, CalendarStore::SaveAnswer done) {
    // The answer is queued on the store's object, so it runs in the thread that object lives in.
    // An empty error becomes saved == true.
    QPointer<QObject> guard(store);
    return [guard, done = std::move(done)](EdsSaveResult result) {
        const QString error = QString::fromStdString(result.error);
        // The store waits for this thread before it goes, so `guard` still names it here.
        QMetaObject::invokeMethod(
            guard.data(), [done, error] { done(error.isEmpty(), error); }, Qt::QueuedConnection);
    };
}

}  // namespace

void EdsCalendarStore::saveReminder(const NewReminder& reminder, SaveAnswer done) {
    EdsItem item;
    item.collection = EdsCollection::taskList;
    const QString uid = QString::fromStdString(newUuidString());
    item.calendarText =
        reminderCalendar(reminder, uid, QDateTime::currentDateTimeUtc()).toStdString();
    connection().save(std::move(item), onMainThread(this, std::move(done)));
}

void EdsCalendarStore::saveEvent(const NewEvent& event, SaveAnswer done) {
    EdsItem item;
    item.collection = EdsCollection::calendar;
    const QString uid = QString::fromStdString(newUuidString());
    // An empty result (UTC, an Etc/ zone, or a zone the library lacks) makes eventCalendar write
    // UTC times. It also leaves timeZoneLocation empty, so no zone definition is sent to the
    // server.
    const QByteArray zone = knownTimeZone(timeZoneId_);
    item.calendarText =
        eventCalendar(event, uid, QDateTime::currentDateTimeUtc(), zone).toStdString();
    if (!event.allDay) item.timeZoneLocation = zone.toStdString();
    connection().save(std::move(item), onMainThread(this, std::move(done)));
}

}  // namespace velmora::app
