/*
 * Builds the row that edits one focus schedule, plus the helpers it rests on. The constructor lays
 * out seven day buttons in the locale's week order, a delete button and two HH:mm pickers, then
 * fills them through showSchedule. A click or a time change never updates the widgets directly: it
 * is passed to edit_ as a change to the FocusSchedule. showSchedule updates the widgets with their
 * signals blocked, so showing a record writes nothing back.
 */
#include "app/ui/editors/focus_schedule_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/locale_formats.h"
#include "app/ui/controls/settings_binder.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/controls/text_scale.h"

namespace velmora::app {
namespace {

// Base sizes in pixels, scaled to the row's font by scaledToText.
constexpr int kDayButtonSize = 26;
constexpr int kTimeLineMaximumWidth = 360;

// Qt numbers the days Monday = 1 ... Sunday = 7; the records Sunday = 0 ... Saturday = 6.
Qt::DayOfWeek qtDay(int day) { return day == 0 ? Qt::Sunday : Qt::DayOfWeek(day); }

// An optional sign and then digits only: "+7" and "007" pass, while "7a" and " 7" do not.
bool isWholeNumber(const QString& piece) {
    static const QRegularExpression kNumber(QStringLiteral("^[+-]?[0-9]+$"));
    return kNumber.match(piece).hasMatch();
}

}  // namespace

std::array<int, 7> dayButtonOrder(Qt::DayOfWeek firstDay) {
    // Qt's Sunday is 7, so modulo 7 maps it to 0 while Monday to Saturday keep 1 to 6. Monday
    // first gives the order 1,2,3,4,5,6,0.
    const int first = int(firstDay) % 7;  // Sunday = 0
    std::array<int, 7> order{};
    for (int i = 0; i < 7; ++i) order[i] = (first + i) % 7;
    return order;
}

std::vector<std::int64_t> toggledDays(std::vector<std::int64_t> days, std::int64_t day) {
    if (std::find(days.begin(), days.end(), day) != days.end()) {
        // std::erase drops every copy, so [1,3,1] toggled with 1 becomes [3].
        std::erase(days, day);
    } else {
        days.push_back(day);
    }
    return days;
}

QTime timeFromText(const QString& text, QTime fallback) {
    std::vector<long long> numbers;
    // Pieces that are not whole numbers are skipped, not counted, so "09:xx:30" reads as 09:30.
    // Empty pieces never appear.
    for (const QString& piece : text.split(u':', Qt::SkipEmptyParts)) {
        if (!isWholeNumber(piece)) continue;
        bool ok = false;
        const long long number = piece.toLongLong(&ok);
        // Too long for a number at all: certainly no time of day.
        numbers.push_back(ok ? number : -1);
    }
    const long long hour = numbers.size() > 0 ? numbers[0] : 0;
    const long long minute = numbers.size() > 1 ? numbers[1] : 0;
    // Out-of-range values give the fallback: "24:00", "7:60" and "-1" all return it. An
    // overflowing piece arrives here as -1.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return fallback;
    return QTime(int(hour), int(minute));
}

QString textFromTime(QTime time) {
    // An invalid time is written as "00:00".
    const int hour = time.isValid() ? time.hour() : 0;
    const int minute = time.isValid() ? time.minute() : 0;
    return QString::asprintf("%02d:%02d", hour, minute);
}

FocusScheduleRow::FocusScheduleRow(const FocusSchedule& schedule, const QLocale& locale, Edit edit,
                                   std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), edit_(std::move(edit)), order_(dayButtonOrder(locale.firstDayOfWeek())) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* dayLine = new QHBoxLayout;
    dayLine->setSpacing(4);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const int day = order_[i];
        auto* button = new QToolButton(this);
        button->setText(narrowDayName(locale, qtDay(day)));
        button->setAccessibleName(locale.dayName(qtDay(day), QLocale::LongFormat));
        // The button is square, and the stylesheet in showDay later rounds it into a circle.
        const int side = scaledToText(kDayButtonSize, font());
        button->setFixedSize(side, side);
        button->setAutoRaise(true);
        // Checked is how the selected trait reaches accessibility; the model decides it.
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, day] {
            // The captured day is the record's day number, not the button's position, so the
            // toggle is correct in any week order.
            edit_([day](FocusSchedule& s) { s.days = toggledDays(std::move(s.days), day); });
        });
        dayButtons_[i] = button;
        dayLine->addWidget(button);
    }
    dayLine->addStretch(1);
    delete_ = new QToolButton(this);
    delete_->setObjectName("deleteSchedule");
    delete_->setAutoRaise(true);
    delete_->setIcon(editorIcon("trash", QStyle::SP_TrashIcon, delete_));
    delete_->setAccessibleName(settingsText("Delete schedule"));
    showNameAsToolTip(delete_);
    QPalette destructive = delete_->palette();
    destructive.setColor(QPalette::ButtonText, Qt::red);
    delete_->setPalette(destructive);
    connect(delete_, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
    dayLine->addWidget(delete_);
    column->addLayout(dayLine);

    auto* timeLine = new QWidget(this);
    timeLine->setMaximumWidth(scaledToText(kTimeLineMaximumWidth, font()));
    auto* times = new QHBoxLayout(timeLine);
    times->setContentsMargins(0, 0, 0, 0);
    start_ = new QTimeEdit(timeLine);
    end_ = new QTimeEdit(timeLine);
    // One loop builds both pickers. field points at start or end, telling the lambda which string
    // to write.
    for (auto [label, picker, field] : {std::tuple{"From", start_, &FocusSchedule::start},
                                        std::tuple{"To", end_, &FocusSchedule::end}}) {
        auto* title = new QLabel(settingsText(label), timeLine);
        title->setBuddy(picker);
        picker->setDisplayFormat(QStringLiteral("HH:mm"));
        takeWheelOnlyWhenFocused(picker);
        times->addWidget(title);
        times->addWidget(picker, 1);
        // Blocked while the stored text is shown, so only the user's change writes.
        connect(picker, &QTimeEdit::timeChanged, this, [this, field](QTime time) {
            // Writes zero-padded "HH:MM", e.g. 9:05 becomes "09:05".
            edit_([&](FocusSchedule& s) { s.*field = textFromTime(time).toStdString(); });
        });
    }
    column->addWidget(timeLine);

    showSchedule(schedule);
}

void FocusScheduleRow::showSchedule(const FocusSchedule& schedule) {
    days_ = schedule.days;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const bool selected = std::find(days_.begin(), days_.end(), order_[i]) != days_.end();
        showDay(dayButtons_[i], selected);
    }
    // A stored time that cannot be read shows as the current time, and nothing is written because
    // the signals are blocked.
    const QTime now = QTime::currentTime();
    for (auto [picker, text] :
         {std::pair{start_, &schedule.start}, std::pair{end_, &schedule.end}}) {
        const QTime shown = timeFromText(QString::fromStdString(*text), now);
        // Both sides are cut to hour and minute, so the fallback's seconds do not cause a
        // mismatch. A picker already showing the right time is left alone.
        if (picker->time() == QTime(shown.hour(), shown.minute())) continue;
        const QSignalBlocker blocker(picker);
        picker->setTime(QTime(shown.hour(), shown.minute()));
    }
}

void FocusScheduleRow::showDay(QToolButton* button, bool selected) {
    const QSignalBlocker blocker(button);
    button->setChecked(selected);
    const QPalette palette = button->palette();
    QColor idle = palette.color(QPalette::PlaceholderText);
    // Unselected days get the placeholder colour at 15% opacity as a faint fill.
    idle.setAlphaF(0.15);
    const QColor background = selected ? palette.color(QPalette::Highlight) : idle;
    const QColor text = selected ? QColor(Qt::white) : palette.color(QPalette::WindowText);
    // A radius of half the height turns the fixed square button into a circle. Colours are written
    // as #AARRGGBB so the idle fill keeps its alpha.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px;"
                                         " background: %2; color: %3; }")
                              .arg(button->height() / 2)
                              .arg(background.name(QColor::HexArgb), text.name(QColor::HexArgb)));
}

}  // namespace velmora::app
