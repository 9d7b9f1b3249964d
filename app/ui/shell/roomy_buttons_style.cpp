#include "app/ui/shell/roomy_buttons_style.h"

#include <QApplication>
#include <QWidget>

#include "app/ui/controls/text_scale.h"

namespace velmora::app {

QSize RoomyButtonsStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                          const QSize& contents, const QWidget* widget) const {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    if (type == CT_PushButton) {
        size.setWidth(qMax(size.width(), contents.width() + 2 * kMinimumPadding));
    }
    return size;
}

int RoomyButtonsStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                   const QWidget* widget) const {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    if (widget == nullptr) return value;
    switch (metric) {
        case PM_ButtonIconSize:
        // A tick box or a radio button beside large text would be a speck.
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return scaledToText(value, widget->font());
        default:
            return value;
    }
}

void RoomyButtonsStyle::useForApplication() {
    if (qobject_cast<RoomyButtonsStyle*>(QApplication::style()) != nullptr) return;
    // The proxy takes the style it wraps by name, so that the application keeps ownership
    // simple: it owns the one proxy, which owns its base.
    QApplication::setStyle(new RoomyButtonsStyle(QApplication::style()->name()));
}

}  // namespace velmora::app
