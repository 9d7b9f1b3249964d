// The type scale, secondary colour and page frame that the app's pages share.
#pragma once

#include <QFont>
#include <QString>

#include <string_view>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace velmora::app {

// A catalogue text (English, which is also its translation key) for display.
QString localized(std::string_view english);

enum class TextStyle { largeTitle, title, title2, headline, body, callout, footnote };

// The application font scaled and weighted for `style`.
QFont fontFor(TextStyle style, const QFont& base);
void applyTextStyle(QWidget* widget, TextStyle style);

// A numbered step's number. The steps belong to the interface's texts, which are English, so
// they are numbered in the digits those texts use, whatever digits the locale writes numbers in.
QString stepNumberText(int number);

// Dims the widget's text to the secondary level of the current palette.
void applySecondaryStyle(QWidget* widget);

// A label that wraps onto as many lines as it needs and is never cut short.
QLabel* makeWrappingLabel(const QString& text, QWidget* parent = nullptr);

// Makes `scroll` a page that scrolls vertically: a column limited to `maxWidth`, centred in
// the full width, holding a top-aligned stack with 28 of padding. Returns that stack. A column
// too narrow for the stack's least width scrolls sideways too.
QVBoxLayout* setUpPage(QScrollArea& scroll, int maxWidth, int spacing);

}  // namespace velmora::app
