/*
 * Builds a Permissions card with one row for reminders and one for calendar events, each holding
 * an "Allowed" mark, a Withdraw button and an Allow button. The two statuses are kept in
 * reminders_ and events_ and read again from the owned store after each request's answer, after
 * each withdrawal and on every CalendarAccessChanges::changed signal. showStatuses then turns the
 * statuses into visibility, so each row shows either the mark with Withdraw or the Allow button
 * alone. Reminders count as allowed only at full access; events count as allowed at write-only or
 * full access.
 */
#include "app/ui/editors/relaypost_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/platform/calendar/calendar_grants.h"
#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_binder.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/system_symbols.h"

namespace velmora::app {
namespace {

// Builds an unframed row of a symbol at the style's small-icon size followed by its text; the
// default colour is invalid, so it leaves the text in its palette colour.
QWidget* iconLabel(const char* symbol, QStyle::StandardPixmap fallback, const QString& text,
                   QWidget* parent, const QColor& colour = {}) {
    auto* label = new QWidget(parent);
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(label);
    const int size = label->style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(editorIcon(symbol, fallback, icon).pixmap(size, size));
    row->addWidget(icon);
    auto* words = new QLabel(text, label);
    if (colour.isValid()) {
        QPalette palette = words->palette();
        palette.setColor(QPalette::WindowText, colour);
        words->setPalette(palette);
    }
    row->addWidget(words);
    return label;
}

}  // namespace

// reminders_ and events_ are read through store_ in the initializer list, which works because
// store_ is declared before them in the class; `store` must not be null.
RelaypostEditor::RelaypostEditor(std::unique_ptr<CalendarStore> store, QWidget* parent)
    : QWidget(parent),
      store_(std::move(store)),
      reminders_(store_->authorizationStatus(CalendarEntityType::reminder)),
      events_(store_->authorizationStatus(CalendarEntityType::event)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto [card, column] = makeCard("Permissions", this);
    outer->addWidget(card);
    // Each row is parented to the widget that holds the card's column.
    auto* rows = column->parentWidget();
    // Adds all three status widgets to every row and leaves their visibility to showStatuses.
    // `name` prefixes the object names, so "reminders" gives remindersAllowed, remindersWithdraw
    // and remindersAllow.
    auto addRow = [&](const char* title, const char* symbol, QStyle::StandardPixmap fallback,
                      const char* name) {
        auto* line = new QWidget(rows);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(iconLabel(symbol, fallback, settingsText(title), line));
        row->addStretch(1);
        Row made;
        made.allowed = iconLabel("checkmark.circle.fill", QStyle::SP_DialogApplyButton,
                                 settingsText("Allowed"), line, QColor(0x34, 0xc7, 0x59));
        made.allowed->setObjectName(QStringLiteral("%1Allowed").arg(QLatin1String(name)));
        row->addWidget(made.allowed);
        // This desktop has no settings page where the user could take access back: it is here.
        made.withdraw = new QPushButton(settingsText("Withdraw"), line);
        made.withdraw->setObjectName(QStringLiteral("%1Withdraw").arg(QLatin1String(name)));
        row->addWidget(made.withdraw);
        made.allow = new QPushButton(settingsText("Allow…"), line);
        made.allow->setObjectName(QStringLiteral("%1Allow").arg(QLatin1String(name)));
        row->addWidget(made.allow);
        // "Allow…" and "Withdraw" come once per row: the row's title says what they are for.
        describeAsPartOf(line, settingsText(title));
        column->addWidget(line);
        return made;
    };
    // The calls run in this order, so the Reminders row sits above the Calendar row.
    remindersRow_ =
        addRow("Reminders", "checklist", QStyle::SP_FileDialogDetailedView, "reminders");
    calendarRow_ = addRow("Calendar", "calendar", QStyle::SP_FileDialogInfoView, "calendar");
    column->addWidget(makeNote(
        settingsText("Notes doesn't need permission; the text is copied for you to paste."), card));
    connect(remindersRow_.allow, &QPushButton::clicked, this, &RelaypostEditor::requestReminders);
    connect(calendarRow_.allow, &QPushButton::clicked, this, &RelaypostEditor::requestCalendar);
    connect(remindersRow_.withdraw, &QPushButton::clicked, this,
            &RelaypostEditor::withdrawReminders);
    connect(calendarRow_.withdraw, &QPushButton::clicked, this, &RelaypostEditor::withdrawCalendar);
    // The access also changes where this page does not see it: the user answers the question
    // the app asks for its own work while the page is open.
    connect(&CalendarAccessChanges::instance(), &CalendarAccessChanges::changed, this,
            &RelaypostEditor::readStatuses);
    // Until this call every widget in both rows is visible; it sets the first state from the
    // statuses read in the initializer list.
    showStatuses();
}

RelaypostEditor::~RelaypostEditor() = default;

// The signal does not say which kind changed, so both statuses are read again.
void RelaypostEditor::readStatuses() {
    reminders_ = store_->authorizationStatus(CalendarEntityType::reminder);
    events_ = store_->authorizationStatus(CalendarEntityType::event);
    showStatuses();
}

// The answer may come after the editor is gone (the page was left): then it changes nothing.
void RelaypostEditor::requestReminders() {
    // The QPointer becomes null if the editor is destroyed, which is what the callback checks
    // first.
    QPointer<RelaypostEditor> self(this);
    // The callback ignores the granted flag and the message and reads the status again, so a
    // refused request shows Allow again.
    store_->requestFullAccessToReminders([self](bool, const QString&) {
        if (!self) return;
        self->reminders_ = self->store_->authorizationStatus(CalendarEntityType::reminder);
        self->showStatuses();
    });
}

void RelaypostEditor::requestCalendar() {
    QPointer<RelaypostEditor> self(this);
    store_->requestWriteOnlyAccessToEvents([self](bool, const QString&) {
        if (!self) return;
        self->events_ = self->store_->authorizationStatus(CalendarEntityType::event);
        self->showStatuses();
    });
}

// Withdrawal needs no answer, so the status is read back and shown at once.
void RelaypostEditor::withdrawReminders() {
    store_->withdrawAccess(CalendarEntityType::reminder);
    reminders_ = store_->authorizationStatus(CalendarEntityType::reminder);
    showStatuses();
}

void RelaypostEditor::withdrawCalendar() {
    store_->withdrawAccess(CalendarEntityType::event);
    events_ = store_->authorizationStatus(CalendarEntityType::event);
    showStatuses();
}

// Example: events at writeOnly shows Allowed and Withdraw on the Calendar row, while reminders at
// writeOnly still shows Allow, because reminders need fullAccess.
void RelaypostEditor::showStatuses() {
    using Status = CalendarAuthorizationStatus;
    const bool remindersAllowed = reminders_ == Status::fullAccess;
    const bool eventsAllowed = events_ == Status::writeOnly || events_ == Status::fullAccess;
    remindersRow_.allowed->setVisible(remindersAllowed);
    remindersRow_.withdraw->setVisible(remindersAllowed);
    remindersRow_.allow->setVisible(!remindersAllowed);
    calendarRow_.allowed->setVisible(eventsAllowed);
    calendarRow_.withdraw->setVisible(eventsAllowed);
    calendarRow_.allow->setVisible(!eventsAllowed);
}

}  // namespace velmora::app
