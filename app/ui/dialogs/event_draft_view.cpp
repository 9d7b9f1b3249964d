#include "app/ui/dialogs/event_draft_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/controls/locale_formats.h"

namespace velmora::app {
namespace {

constexpr int kMinimumNoteLines = 3;
constexpr int kMaximumNoteLines = 6;

// Only spaces and tabs count as blank in a title; the field has no line breaks.
bool isBlankTitle(const QString& title) {
    return std::all_of(title.begin(), title.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

QDateTimeEdit* makeDateTimeEdit(const QString& name) {
    auto* edit = new QDateTimeEdit;
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    // Dates and times read left to right in every interface: a right-to-left one would turn
    // "18 Dec 2026 19:30" into "30:19 2026 Dec 18".
    edit->setLayoutDirection(Qt::LeftToRight);
    return edit;
}

QString dateFormat() { return QLocale().dateFormat(QLocale::ShortFormat); }

QString dateTimeFormat() {
    return QLocale().dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
           shortTimeFormat(QLocale());
}

}  // namespace

EventDraftView::EventDraftView(EventDraft draft, Done done, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      draft_(std::move(draft)),
      done_(std::move(done)) {
    setWindowTitle(tr("Add to Calendar"));
    setModal(false);

    title_ = new QLineEdit;
    title_->setObjectName(QStringLiteral("title"));
    allDay_ = new QCheckBox;
    allDay_->setObjectName(QStringLiteral("allDay"));
    // Only the box itself, so that the empty width beside it does not look clickable; as tall as
    // its row, so that the box sits level with the middle of its label at any font size.
    allDay_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    start_ = makeDateTimeEdit(QStringLiteral("starts"));
    end_ = makeDateTimeEdit(QStringLiteral("ends"));
    end_->setDisplayFormat(dateTimeFormat());
    notes_ = new QPlainTextEdit;
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setTabChangesFocus(true);

    form_ = new QFormLayout;
    form_->addRow(tr("Title"), title_);
    form_->addRow(tr("All day"), allDay_);
    form_->addRow(tr("Starts"), start_);
    form_->addRow(tr("Ends"), end_);
    form_->addRow(tr("Notes"), notes_);
    if (draft_.notesShortened) {
        // Said where the notes are: what is left out of them is not in the event either.
        auto* shortened = new QLabel(tr("The text is too long for the notes: only its first %L1 "
                                        "characters are shown and kept.")
                                         .arg(kEventNotesLength));
        shortened->setObjectName(QStringLiteral("notesShortened"));
        shortened->setWordWrap(true);
        form_->addRow(QString(), shortened);
        // Tab goes from the notes to the buttons, past the statement: the notes say it too.
        notes_->setAccessibleDescription(shortened->text());
    }

    cancel_ = new QPushButton(tr("Cancel"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setAutoDefault(false);
    add_ = new QPushButton(tr("Add to Calendar"));
    add_->setObjectName(QStringLiteral("addToCalendar"));
    add_->setDefault(true);  // Return

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addLayout(buttons);

    showDraft();
    fitToContent();

    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.title = text;
        updateAddButton();
    });
    connect(allDay_, &QCheckBox::toggled, this, &EventDraftView::allDayChanged);
    connect(start_, &QDateTimeEdit::dateTimeChanged, this, &EventDraftView::startChanged);
    connect(end_, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime& end) { draft_.end = end; });
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        draft_.notes = notes_->toPlainText();
        updateNotesHeight();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    connect(add_, &QPushButton::clicked, this, [this] { finish(draft_); });
}

void EventDraftView::showDraft() {
    const QSignalBlocker blockTitle(title_), blockAllDay(allDay_), blockStart(start_),
        blockEnd(end_), blockNotes(notes_);
    title_->setText(draft_.title);
    allDay_->setChecked(draft_.allDay);
    start_->setDisplayFormat(draft_.allDay ? dateFormat() : dateTimeFormat());
    start_->setDateTime(draft_.start.toLocalTime());
    end_->setMinimumDateTime(draft_.start.toLocalTime());
    end_->setDateTime(draft_.end.toLocalTime());
    form_->setRowVisible(end_, !draft_.allDay);
    notes_->setPlainText(draft_.notes);
    updateNotesHeight();
    updateAddButton();
}

void EventDraftView::startChanged(const QDateTime& start) {
    draft_.start = start;
    if (!(draft_.end > start)) draft_.end = start.addSecs(kEndAfterStartSeconds);
    const QSignalBlocker blockEnd(end_);
    // The end may not be earlier than the start; setting the floor first would move the end
    // before the rule above could.
    end_->setDateTime(draft_.end.toLocalTime());
    end_->setMinimumDateTime(start);
}

void EventDraftView::allDayChanged(bool allDay) {
    draft_.allDay = allDay;
    {
        const QSignalBlocker blockStart(start_);
        start_->setDisplayFormat(allDay ? dateFormat() : dateTimeFormat());
        // Changing the format must not change the value (a date-only format drops the time).
        start_->setDateTime(draft_.start.toLocalTime());
    }
    form_->setRowVisible(end_, !allDay);
    fitToContent();
}

void EventDraftView::updateNotesHeight() {
    const int lines =
        std::clamp(notes_->document()->lineCount(), kMinimumNoteLines, kMaximumNoteLines);
    const QMargins margins = notes_->contentsMargins();
    // The text edit wants one pixel free below the margin under its last line, or it shows a
    // scroll bar for lines that all fit.
    const int height = lines * notes_->fontMetrics().lineSpacing() +
                       static_cast<int>(2 * notes_->document()->documentMargin()) + 1 +
                       margins.top() + margins.bottom();
    if (notes_->height() != height) {
        notes_->setFixedHeight(height);
        fitToContent();
    }
}

void EventDraftView::fitToContent() {
    // A fixed width, the height of what is shown, and no resizing by the user.
    layout()->activate();
    setFixedSize(kWidth, sizeHint().height());
}

void EventDraftView::updateAddButton() { add_->setEnabled(!isBlankTitle(draft_.title)); }

void EventDraftView::finish(std::optional<EventDraft> result) {
    if (finished_) return;
    finished_ = true;
    if (done_) done_(std::move(result));
}

void EventDraftView::closeEvent(QCloseEvent* event) {
    // Not QDialog's, which would reject (cancel): closing the window only drops the draft.
    event->accept();
}

void EventDraftView::reject() { finish(std::nullopt); }

}  // namespace velmora::app
