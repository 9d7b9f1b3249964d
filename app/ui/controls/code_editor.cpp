#include "app/ui/controls/code_editor.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextOption>

#include "app/ui/controls/plain_text.h"

namespace velmora::app {
namespace {

constexpr int kTabWidthInSpaces = 4;
// Code is set a little smaller than the body text: 12 to its 13.
constexpr double kCodeToBodyRatio = 12.0 / 13.0;
// Between the border and the text, horizontally and vertically.
constexpr int kTextInsetX = 6;
constexpr int kTextInsetY = 8;

QFont codeFont(const QFont& body) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (body.pointSizeF() > 0) {
        font.setPointSizeF(body.pointSizeF() * kCodeToBodyRatio);
    } else if (body.pixelSize() > 0) {
        font.setPixelSize(qMax(1, qRound(body.pixelSize() * kCodeToBodyRatio)));
    }
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setUndoRedoEnabled(true);
    const QFont font = codeFont(QApplication::font());
    setFont(font);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(u' ') * kTabWidthInSpaces);
    setTabChangesFocus(false);
    // The inset is the viewport's margin alone, painted in the text's background colour (a
    // margin shows whatever is painted behind it).
    document()->setDocumentMargin(0);
    setViewportMargins(kTextInsetX, kTextInsetY, kTextInsetX, kTextInsetY);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(base); }"));

    setLayoutDirection(Qt::LeftToRight);
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    document()->setDefaultTextOption(option);
    // Lines wrap at the viewport's width, so nothing ever lies beyond its right edge. Qt's
    // plain-text layout still pads its longest line by a few pixels once a line gets shorter
    // (on every narrowing), which would offer a sideways scroll of those pixels: there is none.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (maximum > 0) horizontalScrollBar()->setRange(0, 0);
    });
    // Code has no place for input-method predictions or the like.
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);

    // setText() blocks this widget's signals, so whatever gets through is the user's.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { emit textEdited(this->text()); });
}

QString CodeEditor::text() const { return exactPlainText(*document()); }

void CodeEditor::setText(const QString& text) {
    if (this->text() == asEditorText(text)) return;
    startOver(text);
}

void CodeEditor::startOver(const QString& text) {
    const QSignalBlocker block(this);
    // Also clears the undo history.
    setPlainText(text);
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // The text editor's own refuses to move while Tab is typed as text.
        QWidget::focusNextPrevChild(!back);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeEditor::insertFromMimeData(const QMimeData* source) {
    // Only the plain text of what is pasted or dropped, in the editor's own font.
    if (source && source->hasText()) insertPlainText(source->text());
}

}  // namespace velmora::app
