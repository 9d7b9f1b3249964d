// The desktop's own widget style, with room between a push button's text and its border where
// the style leaves almost none, and buttons' symbols and tick boxes as large beside their text as
// the font asks.
#pragma once

#include <QProxyStyle>

namespace velmora::app {

class RoomyButtonsStyle : public QProxyStyle {
    Q_OBJECT
  public:
    // Padding on each side of a button's text (and icon), at the least.
    static constexpr int kMinimumPadding = 10;

    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;

    // Wraps the application's style once; later calls change nothing.
    static void useForApplication();
};

}  // namespace velmora::app
