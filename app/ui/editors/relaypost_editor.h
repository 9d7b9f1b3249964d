// Whether the app may add reminders and calendar events, and the buttons that allow it.
#pragma once

#include <QWidget>

#include <memory>

#include "app/platform/calendar/calendar_store.h"

class QPushButton;
class QLabel;

namespace velmora::app {

class RelaypostEditor : public QWidget {
    Q_OBJECT
  public:
    // The requests go through `store`, which the editor owns; its statuses are read now, after
    // each request's answer, and whenever the app's remembered access changes.
    explicit RelaypostEditor(std::unique_ptr<CalendarStore> store, QWidget* parent = nullptr);
    ~RelaypostEditor() override;

    // Asks for full access to reminders, then shows the status read again, whatever the answer.
    void requestReminders();
    // Asks for write-only access to events, then shows the status read again.
    void requestCalendar();
    // Takes back what was granted; the app's next reminder or event asks again.
    void withdrawReminders();
    void withdrawCalendar();

    CalendarAuthorizationStatus reminders() const { return reminders_; }
    CalendarAuthorizationStatus events() const { return events_; }

  private:
    struct Row {
        QWidget* allowed = nullptr;
        QPushButton* allow = nullptr;
        QPushButton* withdraw = nullptr;
    };
    void readStatuses();
    void showStatuses();

    std::unique_ptr<CalendarStore> store_;
    CalendarAuthorizationStatus reminders_;
    CalendarAuthorizationStatus events_;
    Row remindersRow_;
    Row calendarRow_;
};

}  // namespace velmora::app
