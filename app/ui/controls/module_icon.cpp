/*
 * Paints the header icon: a rounded square filled top to bottom from a lighter shade of the tint
 * to the tint, with a white symbol pixmap centred on it. The widget is a fixed square of the size
 * rounded up, takes no focus or mouse input and has an empty accessible name.
 */
#include "app/ui/controls/module_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/ui/controls/system_symbols.h"

namespace velmora::app {

ModuleIcon::ModuleIcon(std::string_view symbol, QColor tint, double size, QWidget* parent)
    : QWidget(parent), symbol_(symbol), tint_(tint), size_(size) {
    // A size of 27.5 gives a 28-pixel widget; painting uses the exact 27.5 square.
    const int side = static_cast<int>(std::ceil(size_));
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    // Decoration only: the page's title next to it says the same to assistive technology.
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ModuleIcon::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void ModuleIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF square(0, 0, size_, size_);
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    // lighter(115) makes the top 15% brighter.
    gradient.setColorAt(0, tint_.lighter(115));
    gradient.setColorAt(1, tint_);
    QPainterPath path;
    path.addRoundedRect(square, cornerRadius(), cornerRadius());
    painter.fillPath(path, gradient);

    // A 32-pixel icon asks a 14-pixel glyph (14.4 rounded).
    const int glyph = static_cast<int>(std::lround(symbolSize()));
    const qreal ratio = devicePixelRatioF();
    // The device pixel ratio makes the pixmap sharp on high-density screens.
    const QPixmap pixmap = symbolPixmap(symbol_, Qt::white, glyph, ratio);
    // Without a pixmap for the symbol only the tinted square shows.
    if (pixmap.isNull()) return;
    // Pixel size over the pixmap's ratio is its logical size: 28 pixels at ratio 2 is 14, centred
    // at (32 - 14) / 2 = 9.
    const QSizeF shown = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    const QPointF topLeft((size_ - shown.width()) / 2, (size_ - shown.height()) / 2);
    painter.drawPixmap(topLeft, pixmap);
}

}  // namespace velmora::app
