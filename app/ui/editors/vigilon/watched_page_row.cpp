/*
 * Builds the row that shows one watched page: a top line with the enable box, the name and
 * address, an interval picker, a busy indicator that shares the check button's slot, and a delete
 * button, above a status line with a part-of-page mark and the checked and changed times. The
 * constructor connects each control's user action to one of the row's signals; none of the signals
 * carries a page id, so the owner reads it through pageID(). setPage redraws every part from one
 * Vigilon record and blocks the box's and picker's signals, so these updates are never reported as
 * user actions.
 */
#include "app/ui/editors/vigilon/watched_page_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/busy_indicator.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/controls/text_scale.h"
#include "app/ui/controls/wheel_focus.h"
#include "app/ui/editors/vigilon/relative_date.h"

namespace velmora::app {

// A label kept to one line whatever the stored text holds: line breaks show as spaces, and
// what does not fit is dropped with an ellipsis, so a long name or address never widens the page.
class OneLineLabel : public QLabel {
  public:
    OneLineLabel(Qt::TextElideMode elide, QWidget* parent) : QLabel(parent), elide_(elide) {}

    // Asks for the width of the whole flattened text plus the side margins, and the height of one
    // line. Text 300 pixels wide with 2-pixel margins asks for 304.
    QSize sizeHint() const override {
        const QMargins margins = contentsMargins();
        return {fontMetrics().horizontalAdvance(oneLine()) + margins.left() + margins.right(),
                fontMetrics().height() + margins.top() + margins.bottom()};
    }
    // A minimum width of 0 lets layouts squeeze the label below its text, and paintEvent then
    // elides it. The height stays one line, so the row never collapses.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

  protected:
    // Draws the text itself rather than leaving it to QLabel, so that what shows is always one
    // elided line at the current width. It reads the foreground role from the palette, so
    // useSecondaryStyle's colour still applies.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        // ElideRight keeps the start of a name. ElideMiddle keeps both ends of an address.
        const QString shown = fontMetrics().elidedText(oneLine(), elide_, area.width());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

  private:
    // Swaps each break character for a space one for one, so "Home\nNews" becomes "Home News" and
    // the length stays the same.
    QString oneLine() const {
        QString line = text();
        for (QChar& c : line) {
            if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator) {
                c = u' ';
            }
        }
        return line;
    }

    Qt::TextElideMode elide_;
};

namespace {

// Smallest picker width in pixels; the constructor widens it when the font needs more.
constexpr int kIntervalWidth = 160;
// Caption symbol size before scaledToText adjusts it to the row's font.
constexpr int kCaptionSymbolSize = 12;

// Paired by index with kMonitorIntervals, so both arrays must keep the same length and order; the
// constructor loop indexes this array by the other's size.
const char* const kIntervalTitles[] = {"Every 15 minutes", "Every hour", "Every 6 hours",
                                       "Every day"};

// Dims the text to the placeholder colour. A caption also drops to 85% of the size, for example 12
// pt becomes 10.2 pt.
void useSecondaryStyle(QWidget* widget, bool caption) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    widget->setPalette(palette);
    if (caption) {
        QFont font = widget->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        widget->setFont(font);
    }
}

QToolButton* iconButton(const char* symbol, const QString& accessibleName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon(symbol));
    // Shown only where the icon theme has no icon for the symbol.
    button->setText(accessibleName);
    button->setAutoRaise(true);
    button->setAccessibleName(accessibleName);
    showNameAsToolTip(button);
    return button;
}

}  // namespace

WatchedPageRow::WatchedPageRow(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    enabled_ = new QCheckBox(this);
    enabled_->setObjectName("enabled");
    top->addWidget(enabled_);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    name_ = new OneLineLabel(Qt::ElideRight, this);
    name_->setObjectName("name");
    name_->setTextFormat(Qt::PlainText);
    url_ = new OneLineLabel(Qt::ElideMiddle, this);
    url_->setObjectName("url");
    url_->setTextFormat(Qt::PlainText);
    useSecondaryStyle(url_, true);
    names->addWidget(name_);
    names->addWidget(url_);
    top->addLayout(names, 1);

    interval_ = new QComboBox(this);
    interval_->setObjectName("interval");
    // Without this the wheel itself would give the picker focus.
    takeWheelOnlyWhenFocused(interval_);
    for (std::size_t i = 0; i < std::size(kMonitorIntervals); ++i) {
        // Each choice stores its minutes as item data. setPage finds it again with findData, and
        // the activated handler reads it back.
        interval_->addItem(tr(kIntervalTitles[i]), kMonitorIntervals[i]);
    }
    // The same width in every row, wide enough for the longest choice at any font size.
    interval_->setFixedWidth(std::max(kIntervalWidth, interval_->sizeHint().width()));
    top->addWidget(interval_);

    checking_ = new BusyIndicator(this);
    checking_->setObjectName("checking");
    checking_->setAccessibleName(tr("Checking this page"));
    // Hidden until setPage reports a check in progress.
    checking_->hide();
    top->addWidget(checking_);
    check_ = iconButton("arrow.clockwise", tr("Check now"), this);
    check_->setObjectName("checkNow");
    top->addWidget(check_);
    // The indicator takes the button's place while a check runs: the same size, so that nothing
    // on the row moves.
    checking_->setFixedSize(check_->sizeHint());
    delete_ = iconButton("trash", tr("Stop watching"), this);
    delete_->setObjectName("stopWatching");
    top->addWidget(delete_);
    column->addLayout(top);

    auto* status = new QHBoxLayout;
    status->setSpacing(12);
    partOfPage_ = new QWidget(this);
    auto* part = new QHBoxLayout(partOfPage_);
    part->setContentsMargins(0, 0, 0, 0);
    auto* scope = new QLabel(partOfPage_);
    const int scopeSize = scaledToText(kCaptionSymbolSize, font());
    scope->setPixmap(symbolIcon("scope").pixmap(scopeSize, scopeSize));
    auto* partText = new QLabel(tr("Part of the page"), partOfPage_);
    useSecondaryStyle(partText, true);
    part->addWidget(scope);
    part->addWidget(partText);
    partOfPage_->setObjectName("partOfPage");
    checked_ = new QLabel(this);
    checked_->setObjectName("checked");
    useSecondaryStyle(checked_, true);
    changed_ = new QLabel(this);
    changed_->setObjectName("changed");
    useSecondaryStyle(changed_, true);
    // Set after useSecondaryStyle, so the orange replaces the placeholder colour but the smaller
    // caption font remains.
    QPalette orange = changed_->palette();
    orange.setColor(QPalette::WindowText, tintColor(SystemTint::orange));
    changed_->setPalette(orange);
    status->addWidget(partOfPage_);
    status->addWidget(checked_);
    status->addWidget(changed_);
    status->addStretch(1);
    column->addLayout(status);

    // clicked fires only for the user, never for setChecked.
    connect(enabled_, &QCheckBox::clicked, this, &WatchedPageRow::enabledToggled);
    // Turns the chosen index into its minutes, for example index 2 into 360.
    connect(interval_, &QComboBox::activated, this,
            [this](int index) { emit intervalChosen(interval_->itemData(index).toDouble()); });
    connect(check_, &QToolButton::clicked, this, &WatchedPageRow::checkRequested);
    connect(delete_, &QToolButton::clicked, this, &WatchedPageRow::deleteRequested);
}

void WatchedPageRow::setPage(const Vigilon& page, bool checking, const QDateTime& now) {
    // Kept so the owner can tell which page a later signal is about.
    pageID_ = page.id;
    {
        // Scoped so that only this one change is silenced.
        const QSignalBlocker block(enabled_);
        enabled_->setChecked(page.enabled);
    }
    name_->setText(QString::fromStdString(page.displayName()));
    // The box has no text of its own: the page's name says what it turns on.
    enabled_->setAccessibleName(name_->text());
    const QString url = QString::fromStdString(page.url);
    url_->setText(url);
    {
        // A stored interval the picker does not offer selects nothing.
        const QSignalBlocker block(interval_);
        // Matches the double exactly, so 60 finds "Every hour" at index 1 and 30 finds nothing
        // (index -1).
        interval_->setCurrentIndex(interval_->findData(page.intervalMinutes));
    }
    // The indicator and the button swap places; both have the same size.
    checking_->setVisible(checking);
    check_->setVisible(!checking);

    partOfPage_->setVisible(!page.selector.empty());
    // A time of 0 or less means never. The label hides, and its earlier text stays unchanged
    // behind it.
    checked_->setVisible(page.lastChecked > 0);
    if (page.lastChecked > 0) {
        checked_->setText(tr("Checked %1").arg(relativeDate(page.lastChecked, now)));
    }
    changed_->setVisible(page.lastChanged > 0);
    if (page.lastChanged > 0) {
        changed_->setText(tr("Changed %1").arg(relativeDate(page.lastChanged, now)));
    }
}

}  // namespace velmora::app
