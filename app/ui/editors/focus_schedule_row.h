// The row that edits one focus schedule: seven day buttons, a delete button and two time
// pickers.
#pragma once

#include <QLocale>
#include <QTime>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "shared/records/stillhour_settings.h"

class QTimeEdit;
class QToolButton;

namespace velmora::app {

// The day numbers (0 = Sunday ... 6 = Saturday) of the seven buttons, left to right, starting
// with `firstDay`.
std::array<int, 7> dayButtonOrder(Qt::DayOfWeek firstDay);

// `days` after tapping `day`: a selected day loses every occurrence, the others keep their
// order; an unselected one is appended. Never sorted.
std::vector<std::int64_t> toggledDays(std::vector<std::int64_t> days, std::int64_t day);

// A stored "HH:MM" as a time of day: the first two whole numbers among the pieces between
// colons are hour and minute (0 when missing), so "9" is 09:00 and "7:5" 07:05. Numbers that
// form no time of day give `fallback` (the current time).
QTime timeFromText(const QString& text, QTime fallback);

// "%02d:%02d" of the time's hour and minute.
QString textFromTime(QTime time);

class FocusScheduleRow : public QWidget {
    Q_OBJECT
  public:
    // One edit of the schedule this row shows, as one edit of the record.
    using Edit = std::function<void(const std::function<void(FocusSchedule&)>&)>;

    FocusScheduleRow(const FocusSchedule& schedule, const QLocale& locale, Edit edit,
                     std::function<void()> onDelete, QWidget* parent = nullptr);

    // Shows the schedule's current values in place, writing nothing.
    void showSchedule(const FocusSchedule& schedule);

    // The day buttons, left to right.
    const std::array<QToolButton*, 7>& dayButtons() const { return dayButtons_; }
    QToolButton* deleteButton() const { return delete_; }
    QTimeEdit* startPicker() const { return start_; }
    QTimeEdit* endPicker() const { return end_; }

  private:
    void showDay(QToolButton* button, bool selected);

    Edit edit_;
    std::array<int, 7> order_;
    std::array<QToolButton*, 7> dayButtons_{};
    QToolButton* delete_;
    QTimeEdit* start_;
    QTimeEdit* end_;
    std::vector<std::int64_t> days_;
};

}  // namespace velmora::app
