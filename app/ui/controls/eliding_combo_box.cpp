#include "app/ui/controls/eliding_combo_box.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace velmora::app {
namespace {

// The style draws the label one pixel in from each side of its field, and an icon with a gap.
constexpr int kLabelInset = 2;
constexpr int kIconGap = 4;

}  // namespace

QString ElidingComboBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return shownText(option);
}

QString ElidingComboBox::shownText(const QStyleOptionComboBox& option) const {
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int width = field.width() - kLabelInset;
    if (!option.currentIcon.isNull()) width -= option.iconSize.width() + kIconGap;
    return option.fontMetrics.elidedText(option.currentText, Qt::ElideRight, width);
}

// QComboBox's own drawing, with the label's text cut to fit.
void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!isEditable()) option.currentText = shownText(option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace velmora::app
