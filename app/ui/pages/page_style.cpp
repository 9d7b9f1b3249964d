#include "app/ui/pages/page_style.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora::app {
namespace {

constexpr int kPagePadding = 28;
// The body text size the type scale is relative to.
constexpr double kBodyPoints = 13;

double pointsFor(TextStyle style) {
    switch (style) {
        case TextStyle::largeTitle:
            return 26;
        case TextStyle::title:
            return 22;
        case TextStyle::title2:
            return 17;
        case TextStyle::headline:
            return 13;
        case TextStyle::body:
            return 13;
        case TextStyle::callout:
            return 12;
        case TextStyle::footnote:
            return 10;
    }
    return kBodyPoints;
}

}  // namespace

QString localized(std::string_view english) {
    return QCoreApplication::translate("velmora", QByteArray(english.data(), english.size()));
}

QFont fontFor(TextStyle style, const QFont& base) {
    QFont font = base;
    const double basePoints = base.pointSizeF() > 0 ? base.pointSizeF() : kBodyPoints;
    font.setPointSizeF(basePoints * pointsFor(style) / kBodyPoints);
    if (style == TextStyle::headline) font.setBold(true);
    return font;
}

QString stepNumberText(int number) { return QString::number(number); }

void applyTextStyle(QWidget* widget, TextStyle style) {
    widget->setFont(fontFor(style, widget->font()));
}

void applySecondaryStyle(QWidget* widget) {
    QPalette palette = widget->palette();
    QColor text = palette.color(QPalette::WindowText);
    text.setAlphaF(0.65);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
}

QLabel* makeWrappingLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QVBoxLayout* setUpPage(QScrollArea& scroll, int maxWidth, int spacing) {
    scroll.setWidgetResizable(true);
    scroll.setFrameShape(QFrame::NoFrame);
    // Pages fit their column and scroll only vertically; a column narrower than what a page
    // cannot wrap (a large font in a small window) scrolls sideways too, rather than cut it off.
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The column keeps its natural height at the top; the space below it stays empty.
    auto* canvas = new QWidget;
    auto* outer = new QVBoxLayout(canvas);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* centring = new QHBoxLayout;
    auto* block = new QWidget(canvas);
    block->setMaximumWidth(maxWidth);
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addStretch(0);
    centring->addWidget(block, 1);
    centring->addStretch(0);
    outer->addLayout(centring);
    outer->addStretch(1);

    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    column->setSpacing(spacing);
    scroll.setWidget(canvas);
    return column;
}

}  // namespace velmora::app
