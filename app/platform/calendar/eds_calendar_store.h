// Reminders and events in the desktop's calendar server, where its calendar, task and clock
// applications show them: VTODO items in the user's default task list, VEVENT items in the
// default calendar. Access is granted in the app, as for the vdir folders.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

#include "app/platform/calendar/calendar_grants.h"
#include "app/platform/calendar/calendar_store.h"

namespace velmora::platform {
class DefaultsStore;
}

namespace velmora::app {

class AccessPrompt;
class EdsConnection;

class EdsCalendarStore final : public QObject, public CalendarStore {
    Q_OBJECT
  public:
    // `preferences` and `prompt` (when given) must outlive the store. Timed events are written
    // on the clock of `timeZoneId` (an IANA identifier; empty: the system's zone), or in UTC
    // where the calendar library does not know that zone. Nothing is asked of the server until
    // the first save.
    EdsCalendarStore(platform::DefaultsStore& preferences, AccessRequester requester,
                     AccessPrompt* prompt = nullptr, QByteArray timeZoneId = {},
                     QObject* parent = nullptr);
    ~EdsCalendarStore() override;

    CalendarAuthorizationStatus authorizationStatus(CalendarEntityType type) const override;
    void requestFullAccessToReminders(AccessAnswer answer) override;
    void requestWriteOnlyAccessToEvents(AccessAnswer answer) override;
    void withdrawAccess(CalendarEntityType type) override;

    // The server is reached from a thread of the store's own; `done` runs on the main thread.
    void saveReminder(const NewReminder& reminder, SaveAnswer done) override;
    void saveEvent(const NewEvent& event, SaveAnswer done) override;

  private:
    EdsConnection& connection();

    CalendarGrants grants_;
    QByteArray timeZoneId_;
    std::unique_ptr<EdsConnection> connection_;
};

}  // namespace velmora::app
