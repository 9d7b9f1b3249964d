// Reminders and events as iCalendar files in vdir folders, for sessions without the desktop's
// calendar server: $XDG_DATA_HOME/velmora/reminders/<uid>.ics (VTODO) and
// $XDG_DATA_HOME/velmora/calendar/<uid>.ics (VEVENT). Access is what the user answered when
// first asked, or granted later in the app; it is remembered in the app's preferences.
#pragma once

#include <QObject>
#include <QString>

#include "app/platform/calendar/calendar_grants.h"
#include "app/platform/calendar/calendar_store.h"

namespace velmora::platform {
class DefaultsStore;
}

namespace velmora::app {

class AccessPrompt;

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
    void withdrawAccess(CalendarEntityType type) override;

    // Writes the file at once; the answer comes later, on the main thread.
    void saveReminder(const NewReminder& reminder, SaveAnswer done) override;
    void saveEvent(const NewEvent& event, SaveAnswer done) override;
    // The same, answered at once. An item is in its folder whole or not at all (a full disk
    // leaves nothing behind); when not, `error` says why in a sentence for the user.
    bool saveReminder(const NewReminder& reminder, QString& error);
    bool saveEvent(const NewEvent& event, QString& error);

    QString remindersFolder() const;
    QString calendarFolder() const;

  private:
    QString folder(CalendarEntityType type) const;
    bool writeItem(CalendarEntityType type, const QString& uid, const QByteArray& contents,
                   QString& error);
    void answerLater(SaveAnswer done, bool saved, const QString& error);

    QString dataHome_;
    CalendarGrants grants_;
};

}  // namespace velmora::app
