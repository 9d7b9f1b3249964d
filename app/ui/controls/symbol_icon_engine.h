// Draws a one-colour glyph in the colour of the palette, or in a colour given, at any size.
#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QString>

#include <optional>

namespace velmora::app {

// The glyph's shape comes from a theme icon or from an SVG file; only its coverage is kept, so
// that every glyph takes the same colour whatever colour its source was drawn in.
class SymbolIconEngine : public QIconEngine {
  public:
    struct Source {
        QIcon themed;     // used when not null
        QString svgPath;  // otherwise
    };

    // Without `color`, the glyph takes the application palette's text colour for each mode.
    explicit SymbolIconEngine(Source source, std::optional<QColor> color = std::nullopt);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override;

  private:
    QColor colorFor(QIcon::Mode mode) const;
    QImage coverage(const QSize& devicePixels) const;

    Source source_;
    std::optional<QColor> color_;
    QHash<QString, QPixmap> rendered_;
};

}  // namespace velmora::app
