// The app's symbol names and tints: each symbol drawn as a one-colour glyph, from the desktop's
// icon theme where it has a fitting one, else from the glyphs bundled with the app.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <string_view>
#include <vector>

#include "app/core/catalogue/module.h"

namespace velmora::app {

// Every symbol name the app draws.
std::vector<std::string_view> knownSymbols();

// The icon-theme names tried for a symbol, best first, each also with "-symbolic"; empty when
// no theme name means the same thing, and for a symbol the table lacks.
std::vector<QString> themeIconNames(std::string_view symbol);

// The theme icon a symbol is drawn from; empty when it is drawn from the bundled glyph.
QString themeGlyphName(std::string_view symbol);

// The bundled glyph of a symbol, a resource path; empty for a symbol the app does not have.
QString bundledSymbolPath(std::string_view symbol);

// The glyph for `symbol` in the palette's text colour of each mode (the highlighted text colour
// on a selected row). Never null for a known symbol.
QIcon symbolIcon(std::string_view symbol);

// The symbol's shape in `color`, `size` logical pixels square. Null only for an unknown symbol.
QPixmap symbolPixmap(std::string_view symbol, const QColor& color, int size,
                     qreal devicePixelRatio = 1.0);

// The app's own icon: the one the desktop entry names, as installed, else the bundled drawing.
QIcon appIcon();

// The standard colour of a tint, the same in light and dark appearances.
QColor tintColor(SystemTint tint);

}  // namespace velmora::app
