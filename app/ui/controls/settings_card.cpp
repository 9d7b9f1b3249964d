/*
 * Builds the parts that settings editors are assembled from. It makes titled cards whose controls
 * go into a column with no margins, plus divider lines and smaller wrapping notes in the
 * placeholder colour. It also picks icons that fall back to the style's standard icon, and makes a
 * spaced stack that holds several cards.
 */
#include "app/ui/controls/settings_card.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_binder.h"
#include "app/ui/controls/system_symbols.h"

namespace velmora::app {

CardColumn makeCard(const char* title, QWidget* parent) {
    // The content widget and its column are made first, then handed to Card with the translated
    // title; callers add their controls to the returned column.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(settingsText(title), content, parent);
    return {card, column};
}

CardColumn settingsCard(QWidget* parent) { return makeCard("Settings", parent); }

QFrame* makeDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void useSecondaryColour(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    palette.setColor(QPalette::Text, palette.color(QPalette::PlaceholderText));
    widget->setPalette(palette);
}

QLabel* makeNote(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    QFont font = note->font();
    // pointSizeF() is -1 for a font sized in pixels, so only a point-sized font shrinks: 13 pt
    // becomes about 12.09 pt.
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.93);
    note->setFont(font);
    useSecondaryColour(note);
    return note;
}

QIcon editorIcon(std::string_view symbol, QStyle::StandardPixmap fallback, const QWidget* widget) {
    const QIcon icon = symbolIcon(symbol);
    // A themed icon can be non-null yet yield an empty 16×16 pixmap, so both are checked before
    // the style's fallback is used.
    if (!icon.isNull() && !icon.pixmap(16, 16).isNull()) return icon;
    return widget->style()->standardIcon(fallback, nullptr, widget);
}

QWidget* makeCardStack(QWidget* parent, QVBoxLayout** column) {
    auto* stack = new QWidget(parent);
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    *column = layout;
    return stack;
}

}  // namespace velmora::app
