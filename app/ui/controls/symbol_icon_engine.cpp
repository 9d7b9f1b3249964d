/*
 * Implements a QIconEngine that paints a one-colour symbol. The shape comes from a themed icon
 * when it has one, otherwise from an SVG file. Both pixmap() and paint() go through scaledPixmap.
 * That method takes the shape's alpha from coverage(), fills it with the mode's colour from
 * colorFor, and caches the result by device-pixel size and colour. The cache lives in the engine,
 * so each clone starts empty.
 */
#include "app/ui/controls/symbol_icon_engine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <cmath>

namespace velmora::app {

SymbolIconEngine::SymbolIconEngine(Source source, std::optional<QColor> color)
    : source_(std::move(source)), color_(std::move(color)) {}

QColor SymbolIconEngine::colorFor(QIcon::Mode mode) const {
    // A fixed colour is kept in every mode except Disabled, where its alpha is multiplied by 0.4:
    // an opaque colour drops to 0.4 and one at 0.5 drops to 0.2.
    if (color_) {
        if (mode != QIcon::Disabled) return *color_;
        QColor dimmed = *color_;
        dimmed.setAlphaF(dimmed.alphaF() * 0.4);
        return dimmed;
    }
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case QIcon::Normal:
        case QIcon::Active:
            break;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

QImage SymbolIconEngine::coverage(const QSize& devicePixels) const {
    // Only the alpha of this image matters, since scaledPixmap later replaces its colours. A
    // themed icon takes precedence over the SVG path.
    if (!source_.themed.isNull()) {
        return source_.themed.pixmap(devicePixels, 1.0).toImage();
    }
    QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(source_.svgPath);
    // An unreadable SVG leaves a fully transparent image, so the icon draws nothing rather than
    // failing.
    if (!renderer.isValid()) return image;
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(devicePixels)));
    return image;
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                                       qreal scale) {
    // Logical size times scale, rounded and at least 1 pixel: 16×16 at scale 1.5 gives 24×24.
    const QSize devicePixels(qMax(1, qRound(size.width() * scale)),
                             qMax(1, qRound(size.height() * scale)));
    const QColor color = colorFor(mode);
    // The key holds the pixel size and the ARGB colour, so each mode's colour and each scale that
    // changes the pixel size gets its own entry.
    const QString key = QStringLiteral("%1x%2 %3")
                            .arg(devicePixels.width())
                            .arg(devicePixels.height())
                            .arg(color.name(QColor::HexArgb));
    if (const auto found = rendered_.constFind(key); found != rendered_.constEnd()) {
        // The copy gets the device pixel ratio; the cached pixmap keeps its own.
        QPixmap pixmap = *found;
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QImage image = coverage(devicePixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != devicePixels) {
        // A theme without this size hands back a smaller image; centre it.
        QImage centred(devicePixels, QImage::Format_ARGB32_Premultiplied);
        centred.fill(Qt::transparent);
        QPainter painter(&centred);
        // Integer halves of the gap: a 22-pixel image in a 24-pixel square is drawn 1 pixel in.
        painter.drawImage((devicePixels.width() - image.width()) / 2,
                          (devicePixels.height() - image.height()) / 2, image);
        painter.end();
        image = centred;
    }
    {
        QPainter painter(&image);
        // SourceIn keeps each pixel's alpha and replaces its colour, so any colours in the symbol
        // itself are lost.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    rendered_.insert(key, pixmap);
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                             QIcon::State state) {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The icon is drawn as the largest centred square: a 20×16 rect yields a 16×16 square starting
    // 2 pixels to the right.
    const int side = qMin(rect.width(), rect.height());
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                       side, side);
    painter->drawPixmap(square, scaledPixmap(square.size(), mode, state, scale));
}

QSize SymbolIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    // Matches paint(), which only ever fills a square of the smaller side.
    const int side = qMin(size.width(), size.height());
    return {side, side};
}

QIconEngine* SymbolIconEngine::clone() const { return new SymbolIconEngine(source_, color_); }

QString SymbolIconEngine::key() const { return QStringLiteral("velmora-symbol"); }

// Always reports non-null, even when the SVG cannot be read.
bool SymbolIconEngine::isNull() { return false; }

}  // namespace velmora::app
