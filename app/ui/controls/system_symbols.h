// The app's symbol names and tints, shown with the desktop's icon theme and standard colours.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <string_view>

#include "app/core/catalogue/module.h"

namespace velmora::app {

// The icon-theme name standing in for a symbol name; empty for a symbol the table lacks.
QString themeIconName(std::string_view symbol);

// The theme's icon for `symbol`, or a generic icon when the theme has neither; never null when
// the theme has a generic icon, which headless sessions may lack.
QIcon symbolIcon(std::string_view symbol);

// The symbol's shape in `color`, `size` logical pixels square; null when no icon was found.
QPixmap symbolPixmap(std::string_view symbol, const QColor& color, int size,
                     qreal devicePixelRatio = 1.0);

// The standard colour of a tint, the same in light and dark appearances.
QColor tintColor(SystemTint tint);

}  // namespace velmora::app
