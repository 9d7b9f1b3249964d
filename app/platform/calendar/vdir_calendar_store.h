// Reminders and events as iCalendar files in vdir folders:
// $XDG_DATA_HOME/velmora/reminders/<uid>.ics (VTODO) and $XDG_DATA_HOME/velmora/calendar/<uid>.ics
// (VEVENT). Access is what the user answered when first asked, or granted later in the app; it is
// remembered in the app's preferences.
#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <vector>

#include "app/platform/calendar/calendar_store.h"

namespace velmora::platform {
class DefaultsStore;
}

namespace velmora::app {

class AccessPrompt;

// Who asks for access through a store.
enum class AccessRequester {
    // The app's own work (the send processor): access is what the user answered before. While
    // the user has not answered, the store's prompt asks (one question per kind at a time); a
    // store without a prompt then answers not granted.
    background,
    // The user, from the app's permissions page: asking is granting.
    user,
};

class VdirCalendarStore final : public QObject, public CalendarStore {
    Q_OBJECT
  public:
    // `preferences` is the app's standard defaults and must outlive the store; `dataHome` is the
    // folder that holds "velmora/" (empty: $XDG_DATA_HOME). `prompt`, when given, must outlive
    // the store too; it is only used for background requests.
    VdirCalendarStore(platform::DefaultsStore& preferences, AccessRequester requester,
                      QString dataHome = {}, AccessPrompt* prompt = nullptr,
                      QObject* parent = nullptr);

    // restricted when the folder cannot be written, else what the user answered (notDetermined
    // until then).
    CalendarAuthorizationStatus authorizationStatus(CalendarEntityType type) const override;
    // Not granted, with an error, when the folder cannot be made or written; then nobody is
    // asked. A store destroyed before the user answers its prompt answers nothing.
    void requestFullAccessToReminders(AccessAnswer answer) override;
    void requestWriteOnlyAccessToEvents(AccessAnswer answer) override;

    bool saveReminder(const NewReminder& reminder, QString& error) override;
    bool saveEvent(const NewEvent& event, QString& error) override;

    QString remindersFolder() const;
    QString calendarFolder() const;

  private:
    QString folder(CalendarEntityType type) const;
    void requestAccess(CalendarEntityType type, AccessAnswer answer);
    void askUser(CalendarEntityType type, AccessAnswer answer);
    void promptAnswered(CalendarEntityType type, bool allowed);
    bool writeItem(CalendarEntityType type, const QString& uid, const QByteArray& contents,
                   QString& error);

    platform::DefaultsStore& preferences_;
    AccessRequester requester_;
    QString dataHome_;
    AccessPrompt* prompt_;
    // The requests waiting for the open question about each kind; none: no question open.
    std::map<CalendarEntityType, std::vector<AccessAnswer>> waitingForUser_;
};

// The preferences keys that remember the user's grants.
inline constexpr const char kReminderAccessKey[] = "calendarAccess.reminders";
inline constexpr const char kEventAccessKey[] = "calendarAccess.events";

}  // namespace velmora::app
