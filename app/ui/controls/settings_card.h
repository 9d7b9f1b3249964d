// The cards the settings editors are made of, and the small pieces they share.
#pragma once

#include <QString>
#include <QStyle>

#include <string_view>

#include "app/ui/controls/wheel_focus.h"

class QFrame;
class QIcon;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace velmora::app {

class Card;

// A card and the column its controls go into, top to bottom.
struct CardColumn {
    Card* card = nullptr;
    QVBoxLayout* column = nullptr;
};

// A card titled `title` (a translatable English text) with an empty column.
CardColumn makeCard(const char* title, QWidget* parent);

// The card titled "Settings" that holds most editors' controls.
CardColumn settingsCard(QWidget* parent);

// A horizontal divider line.
QFrame* makeDivider(QWidget* parent);

// A wrapping note in the callout size and the secondary text colour.
QLabel* makeNote(const QString& text, QWidget* parent);

// Marks a label as secondary text: the palette's placeholder colour.
void useSecondaryColour(QWidget* widget);

// The glyph of a symbol name; the style's own `fallback` only for a name the app has no glyph
// for, so that an icon-only button never vanishes.
QIcon editorIcon(std::string_view symbol, QStyle::StandardPixmap fallback, const QWidget* widget);

// Several cards one after another, as one widget: the editors that bring more than one card.
QWidget* makeCardStack(QWidget* parent, QVBoxLayout** column);

}  // namespace velmora::app
