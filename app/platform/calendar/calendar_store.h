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

// Who asks for access through a store.
enum class AccessRequester {
    // The app's own work (the send processor): access is what the user answered before. While
    // the user has not answered, the prompt asks (one question per kind at a time); without a
    // prompt the answer is not granted.
    background,
    // The user, from the app's permissions page: asking is granting.
    user,
};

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
    // Runs once, later, on the main thread, unless the store is gone by then: whether the item
    // was stored, and when not, a description of the error for the user.
    using SaveAnswer = std::function<void(bool saved, const QString& error)>;

    virtual ~CalendarStore() = default;

    virtual CalendarAuthorizationStatus authorizationStatus(CalendarEntityType type) const = 0;
    virtual void requestFullAccessToReminders(AccessAnswer answer) = 0;
    virtual void requestWriteOnlyAccessToEvents(AccessAnswer answer) = 0;
    // Takes back what the user granted (or refused): the status is notDetermined again, and the
    // next request from the app's work asks the user again.
    virtual void withdrawAccess(CalendarEntityType type) = 0;

    // Adds one item to the default list or calendar, without waiting for it.
    virtual void saveReminder(const NewReminder& reminder, SaveAnswer done) = 0;
    virtual void saveEvent(const NewEvent& event, SaveAnswer done) = 0;
};

}  // namespace velmora::app
