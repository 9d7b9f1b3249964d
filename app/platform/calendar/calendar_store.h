// The user's reminders and calendar, as the send processor and the permissions page see them.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

namespace velmora::app {

enum class CalendarEntityType { reminder, event };

// What the app may do with one kind of item. Reminders need full access; events need
// write-only access (full access includes it).
enum class CalendarAuthorizationStatus { notDetermined, restricted, denied, fullAccess, writeOnly };

struct NewReminder {
    QString title;
    QString notes;
    // Stored only when it is a valid absolute URL.
    QUrl url;
};

struct NewEvent {
    QString title;
    QDateTime start;
    // Ignored for an all-day event, which covers the day of `start`.
    QDateTime end;
    bool allDay = false;
    QString notes;
    // Stored only when it is a valid absolute URL.
    QUrl url;
};

class CalendarStore {
  public:
    // Runs once, later, on the main thread: whether access is granted, and when the request
    // itself failed, why (else empty).
    using AccessAnswer = std::function<void(bool granted, const QString& error)>;

    virtual ~CalendarStore() = default;

    virtual CalendarAuthorizationStatus authorizationStatus(CalendarEntityType type) const = 0;
    virtual void requestFullAccessToReminders(AccessAnswer answer) = 0;
    virtual void requestWriteOnlyAccessToEvents(AccessAnswer answer) = 0;

    // Adds one item to the default list or calendar. False, with a description of the error
    // for the user in `error`, when it could not be stored.
    virtual bool saveReminder(const NewReminder& reminder, QString& error) = 0;
    virtual bool saveEvent(const NewEvent& event, QString& error) = 0;
};

}  // namespace velmora::app
