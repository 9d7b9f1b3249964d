/*
 * Builds the focus tool's editor as three cards: a toggle with a session that can be started or
 * ended, a list of weekly schedule rows, and a blocked-site list, all bound to the
 * StillhourSettings record in the model. Each button writes one change through model_.modify. The
 * callback given to followRecord runs showSessionState and showSchedules, which reread the record,
 * so the widgets follow the stored data rather than holding their own copy. Whether a session is
 * running is judged against the injected clock, both on each record change and in showEvent.
 * showSchedules keeps existing rows while the schedules' ids are unchanged and rebuilds them,
 * keeping focus, only when the ids differ.
 */
#include "app/ui/editors/stillhour_editor.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "app/model/settings_model.h"
#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/locale_formats.h"
#include "app/ui/controls/reading_order.h"
#include "app/ui/controls/row_focus.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/editors/focus_schedule_row.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/clock.h"
#include "shared/records/stillhour_settings.h"

namespace velmora::app {
namespace {

using S = StillhourSettings;
// The lengths offered as one-click session buttons; each length also forms its button's object
// name, so 50 gives "focus50".
constexpr int kSessionMinutes[] = {25, 50, 90};

}  // namespace

StillhourEditor::StillhourEditor(SettingsModel& model, const QLocale& locale, Clock now,
                                 QWidget* parent)
    : QWidget(parent), model_(model), locale_(locale), now_(std::move(now)) {
    // makeCardStack hands back the layout that the cards go into through `cards`, so `cards` can
    // only be used after this call.
    QVBoxLayout* cards = nullptr;
    QWidget* stack = makeCardStack(this, &cards);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack);

    // Focus: the toggle, and a session to start or end.
    auto [focus, focusColumn] = makeCard("Focus", stack);
    cards->addWidget(focus);
    addToggle(focusColumn, "Turn on Stillhour", model, &S::enabled);
    auto* session = new QWidget(focus);
    session->setObjectName("session");
    focusColumn->addWidget(session);
    auto* sessionLine = new QHBoxLayout(session);
    sessionLine->setContentsMargins(0, 0, 0, 0);

    // running_ and idle_ sit side by side on the same line; showSessionState keeps exactly one of
    // them visible.
    running_ = new QWidget(session);
    auto* runningLine = new QHBoxLayout(running_);
    runningLine->setContentsMargins(0, 0, 0, 0);
    auto* target = new QLabel(running_);
    // The icon size comes from the style, so the target glyph matches the other small icons.
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    target->setPixmap(
        editorIcon("target", QStyle::SP_MediaPlay, target).pixmap(iconSize, iconSize));
    runningLine->addWidget(target);
    runningText_ = new QLabel(running_);
    runningLine->addWidget(runningText_);
    runningLine->addStretch(1);
    auto* end = new QPushButton(settingsText("End Session"), running_);
    end->setObjectName("endSession");
    connect(end, &QPushButton::clicked, this, &StillhourEditor::endSession);
    runningLine->addWidget(end);
    sessionLine->addWidget(running_);

    idle_ = new QWidget(session);
    auto* idleLine = new QHBoxLayout(idle_);
    idleLine->setContentsMargins(0, 0, 0, 0);
    auto* focusFor = new QLabel(settingsText("Focus now for"), idle_);
    idleLine->addWidget(focusFor);
    // Each lambda captures its own `minutes` by value, so every button starts a session of its own
    // length.
    for (const int minutes : kSessionMinutes) {
        auto* start = new QPushButton(settingsText("%1 min").arg(minutes), idle_);
        start->setObjectName(QStringLiteral("focus%1").arg(minutes));
        connect(start, &QPushButton::clicked, this, [this, minutes] { startSession(minutes); });
        idleLine->addWidget(start);
    }
    idleLine->addStretch(1);
    // "25 min" alone does not say what lasts 25 minutes.
    describeAsPartOf(idle_, focusFor->text());
    sessionLine->addWidget(idle_);
    enableWhile(session, model, &S::enabled);

    // Schedule: one row per schedule, each followed by a divider.
    auto [schedule, scheduleColumn] = makeCard("Schedule", stack);
    cards->addWidget(schedule);
    noSchedules_ = new QLabel(
        settingsText("No schedule yet. Sites are blocked only during sessions you start."),
        schedule);
    noSchedules_->setWordWrap(true);
    useSecondaryColour(noSchedules_);
    scheduleColumn->addWidget(noSchedules_);
    auto* rows = new QWidget(schedule);
    rowsLayout_ = new QVBoxLayout(rows);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    scheduleColumn->addWidget(rows);
    addSchedule_ = new QPushButton(editorIcon("plus", QStyle::SP_FileDialogNewFolder, schedule),
                                   settingsText("Add Schedule"), schedule);
    addSchedule_->setObjectName("addSchedule");
    connect(addSchedule_, &QPushButton::clicked, this, &StillhourEditor::addSchedule);
    scheduleColumn->addWidget(addSchedule_, 0, Qt::AlignLeft);

    // Blocked sites.
    auto [blocked, blockedColumn] = makeCard("Blocked sites", stack);
    cards->addWidget(blocked);
    blockedColumn->addWidget(
        domainListEditor("Blocked during focus time", model, &S::sites, blocked));

    // The callback ignores the record it is passed; both helpers read the current record from
    // model_ themselves.
    followRecord<S>(this, model, [this](const S&) {
        showSessionState();
        showSchedules();
    });
}

void StillhourEditor::startSession(int minutes) {
    // Adds the session length in seconds and converts back to milliseconds, keeping any fraction
    // in the double: with now at 1,000,000 ms and 25 minutes, (1000 + 1500) * 1000 gives 2,500,000
    // ms.
    const double until = (now_() / 1000 + minutes * 60.0) * 1000;
    model_.modify<S>([until](S& s) { s.sessionUntil = until; });
}

void StillhourEditor::endSession() {
    // A zero end is never later than a clock reading taken after 1970, so showSessionState shows
    // the idle buttons.
    model_.modify<S>([](S& s) { s.sessionUntil = 0; });
}

void StillhourEditor::addSchedule() {
    // The new row is not made here; it appears when the record change reaches showSchedules.
    model_.modify<S>([](S& s) { s.schedules.push_back(FocusSchedule{}); });
}

void StillhourEditor::deleteSchedule(const std::string& id) {
    model_.modify<S>([&id](S& s) {
        // Removes every schedule carrying this id, so duplicates are removed together.
        std::erase_if(s.schedules, [&id](const FocusSchedule& f) { return f.id == id; });
    });
}

// isHidden checks only this widget's own flag, so the answer holds even while the editor is off
// screen.
bool StillhourEditor::showsSession() const { return !running_->isHidden(); }

QString StillhourEditor::sessionText() const { return runningText_->text(); }

// The state is recomputed before the base handler, so a session that ended while the editor was
// hidden shows as idle as soon as it is displayed.
void StillhourEditor::showEvent(QShowEvent* event) {
    showSessionState();
    QWidget::showEvent(event);
}

void StillhourEditor::showSessionState() {
    const double until = model_.get<S>().sessionUntil;
    // The comparison is strict: a session whose end equals the current reading counts as over.
    const bool running = until > now_();
    running_->setVisible(running);
    idle_->setVisible(!running);
    if (running) {
        // The extensions may store any number; a later end than a date can hold reads as the
        // latest one (the last of JavaScript's dates), since converting it would be undefined.
        constexpr double kLatestEnd = 8.64e15;
        // For example, a stored end of 1e16 is cut to 8.64e15 before the conversion to qint64.
        const QDateTime end = QDateTime::fromMSecsSinceEpoch(qint64(std::min(until, kLatestEnd)));
        runningText_->setText(settingsText("Focusing until ") + shortTimeText(locale_, end.time()));
    }
}

// Rows are made again only when the schedules' identities change; otherwise each row shows its
// schedule in place, so a picker being edited keeps its focus.
void StillhourEditor::showSchedules() {
    const std::vector<FocusSchedule>& schedules = model_.get<S>().schedules;
    std::vector<std::string> ids;
    for (const FocusSchedule& s : schedules) ids.push_back(s.id);
    noSchedules_->setVisible(schedules.empty());
    // Fast path: the same ids in the same order, and as many rows as schedules, so each row is
    // updated in place and keeps its widgets and focus.
    if (ids == rowIds_ && rows_.size() == schedules.size()) {
        for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->showSchedule(schedules[i]);
        return;
    }
    // Records which row holds focus before the rows go; restore below hands it to the rebuilt
    // rows, with addSchedule_ passed as the other candidate.
    const RowFocus focus(std::vector<QWidget*>(rows_.begin(), rows_.end()));
    // Emptying the layout with takeAt(0) also removes the dividers; each layout item is freed at
    // once, while its widget is only scheduled for deletion.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        // A row may go from inside its own delete button's click.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    rows_.clear();
    // rowIds_ changes only on a rebuild, so the fast path compares against the ids the current
    // rows were made for.
    rowIds_ = ids;
    QWidget* holder = rowsLayout_->parentWidget();
    for (std::size_t i = 0; i < schedules.size(); ++i) {
        const std::string id = schedules[i].id;
        // Writes go to the element at this row's place, while it still holds this schedule.
        auto edit = [this, i, id](const std::function<void(FocusSchedule&)>& change) {
            model_.modify<S>([&](S& s) {
                if (i < s.schedules.size() && s.schedules[i].id == id) change(s.schedules[i]);
            });
        };
        auto* row = new FocusScheduleRow(
            schedules[i], locale_, edit, [this, id] { deleteSchedule(id); }, holder);
        rows_.push_back(row);
        rowsLayout_->addWidget(row);
        rowsLayout_->addWidget(makeDivider(holder));
        // Every row has the same seven days, times and delete button: its place tells them
        // apart.
        describeAsPartOf(row, settingsText("Schedule %1").arg(i + 1));
    }
    focus.restore(std::vector<QWidget*>(rows_.begin(), rows_.end()), addSchedule_);
    // Brings the newly made rows into the widget reading order at their place on screen.
    followReadingOrder(this);
}

QWidget* makeStillhourEditor(SettingsModel& model, QWidget* parent, const QLocale& locale) {
    // Supplies the system clock, so the editor always measures time in milliseconds since 1970.
    return new StillhourEditor(model, locale, millisecondsSince1970Now, parent);
}

}  // namespace velmora::app
