// What the user allowed the app to do with their reminders and calendar, remembered in the
// app's preferences: this desktop has no settings page of its own for it. The stores ask
// through it before they add anything.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

#include "app/platform/calendar/calendar_store.h"

namespace velmora::platform {
class DefaultsStore;
}

namespace velmora::app {

class AccessPrompt;

class CalendarGrants final : public QObject {
    Q_OBJECT
  public:
    // Says why items of a kind cannot be stored now (empty: they can).
    using Obstacle = std::function<QString(CalendarEntityType)>;

    // `preferences` and `prompt` (when given) must outlive this object. `place` names where
    // items of a kind go, for the question (empty: the desktop's own lists).
    CalendarGrants(platform::DefaultsStore& preferences, AccessRequester requester,
                   AccessPrompt* prompt, std::function<QString(CalendarEntityType)> place,
                   Obstacle obstacle, QObject* parent = nullptr);

    // What the user answered, or notDetermined.
    CalendarAuthorizationStatus remembered(CalendarEntityType type) const;
    // Answers later, on the main thread. With an obstacle nobody is asked: not granted, with it
    // as the error. A question that goes away unanswered answers not granted, without an error,
    // and is remembered as nothing, so that the next request asks again; when the app is quitting
    // by then, or this object has gone, nothing is answered.
    void request(CalendarEntityType type, CalendarStore::AccessAnswer answer);
    // Forgets the answer, so that the next request from the app's work asks again.
    void withdraw(CalendarEntityType type);

  private:
    void askUser(CalendarEntityType type, CalendarStore::AccessAnswer answer);
    void promptAnswered(CalendarEntityType type, bool allowed);
    void promptWentAway(CalendarEntityType type);

    platform::DefaultsStore& preferences_;
    AccessRequester requester_;
    AccessPrompt* prompt_;
    std::function<QString(CalendarEntityType)> place_;
    Obstacle obstacle_;
    // The requests waiting for the open question about each kind; none: no question open.
    std::map<CalendarEntityType, std::vector<CalendarStore::AccessAnswer>> waitingForUser_;
};

// Tells that the access remembered for a kind has changed: the user answered the question,
// allowed it on the permissions page, or withdrew it there. One for the process, because the
// grants of every store the app makes live in its one preferences store, while the stores come
// and go with the pages and the send processor; a view that shows the access listens here.
// Main thread only.
class CalendarAccessChanges final : public QObject {
    Q_OBJECT
  public:
    static CalendarAccessChanges& instance();

  signals:
    void changed(CalendarEntityType type);

  private:
    CalendarAccessChanges() = default;
};

// The preferences keys that remember the user's grants.
inline constexpr const char kReminderAccessKey[] = "calendarAccess.reminders";
inline constexpr const char kEventAccessKey[] = "calendarAccess.events";

}  // namespace velmora::app
