// Lengths that hold text or stand beside it (a column's width, a symbol, a circle around a
// number), grown with the text when the desktop sets a larger font.
#pragma once

class QFont;

namespace velmora::app {

// How many times the standard body text (13 pixels) `font` is, and never less than 1: the
// lengths are drawn for that size, and a smaller font keeps them as they are.
double textScale(const QFont& font);

// `length`, given for standard body text, at the size of `font`.
int scaledToText(int length, const QFont& font);

}  // namespace velmora::app
