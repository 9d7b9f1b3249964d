#include "app/ui/controls/code_editor.h"

#include <QFontDatabase>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextOption>

#include "app/ui/controls/plain_text.h"

namespace velmora::app {
namespace {

constexpr int kTabWidthInSpaces = 4;

}  // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setUndoRedoEnabled(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(12);
    font.setWeight(QFont::Normal);
    setFont(font);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(u' ') * kTabWidthInSpaces);
    setTabChangesFocus(false);
    setViewportMargins(6, 8, 6, 8);

    setLayoutDirection(Qt::LeftToRight);
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    document()->setDefaultTextOption(option);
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

void CodeEditor::insertFromMimeData(const QMimeData* source) {
    // Only the plain text of what is pasted or dropped, in the editor's own font.
    if (source && source->hasText()) insertPlainText(source->text());
}

}  // namespace velmora::app
