/*
 * Draws text wrapped to the widget's width on at most maxLines_ lines, laying it out afresh
 * through linesFor() whenever asked. Painting, the height for a width and the tooltip check all
 * use that one routine, so what is drawn, the space asked for and the tooltip agree. setText() and
 * a resize recheck whether the last line is elided and set the whole text as tooltip only then; a
 * font change asks the layout for a new size.
 */
#include "app/ui/controls/line_limited_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace velmora::app {

LineLimitedLabel::LineLimitedLabel(int maxLines, QWidget* parent)
    : QWidget(parent), maxLines_(qMax(1, maxLines)) {
    // Ignored width: the layout decides it, never the text's length, and heightForWidth() gives
    // the matching height.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    showWholeTextWhenCut();
    update();
}

QStringList LineLimitedLabel::linesFor(int width) const {
    QStringList lines;
    // Empty text or a zero or negative width yields no lines.
    if (text_.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines_ 3, the third line (two already appended) takes everything left.
        if (lines.size() == maxLines_ - 1) {
            // The last line shown takes the rest of the text, cut to fit.
            const QString rest = text_.mid(line.textStart()).simplified();
            lines.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // trimmed() drops the spaces at which the line broke.
        lines.append(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QStringList LineLimitedLabel::shownLines() const { return linesFor(contentsRect().width()); }

int LineLimitedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // At least one line is reserved even for empty text: three lines of 17-pixel spacing with
    // 2-pixel top and bottom margins ask 55 pixels.
    const auto count = linesFor(width - margins.left() - margins.right()).size();
    return int(qMax<qsizetype>(1, count)) * fontMetrics().lineSpacing() + margins.top() +
           margins.bottom();
}

QSize LineLimitedLabel::sizeHint() const {
    // The width of the whole text on one line, with the height it needs there.
    const int width = fontMetrics().horizontalAdvance(text_);
    return {width, heightForWidth(width)};
}

// Zero width lets the label shrink to any width; one line's height is the least it takes.
QSize LineLimitedLabel::minimumSizeHint() const { return {0, fontMetrics().lineSpacing()}; }

void LineLimitedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    int y = area.top();
    const int lineHeight = fontMetrics().lineSpacing();
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(area.left(), y, area.width(), lineHeight),
                         Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showWholeTextWhenCut();
}

void LineLimitedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

void LineLimitedLabel::showWholeTextWhenCut() {
    const QStringList lines = shownLines();
    // The text's own trailing ellipsis is not counted as a cut.
    const bool cut = !lines.isEmpty() && lines.constLast().endsWith(QChar(0x2026)) &&
                     !text_.endsWith(QChar(0x2026));
    setToolTip(cut ? text_ : QString());
}

}  // namespace velmora::app
