// A plain-text editing area for source code.
#pragma once

#include <QPlainTextEdit>

namespace velmora::app {

// Monospaced, left to right whatever the interface's direction, with every typing aid off:
// what the user types or pastes is inserted exactly, as plain text. Undo is on. Tab is typed
// as code; Ctrl+Tab and Ctrl+Shift+Tab move the focus on.
class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit CodeEditor(QWidget* parent = nullptr);

    // Every character as shown, non-breaking spaces and line separators included.
    QString text() const;

    // Replaces the whole text when it differs from `text`; an equal text leaves the caret,
    // selection and undo history as they are.
    void setText(const QString& text);
    // Shows `text` with a history of its own: for the text of another document, which undo must
    // never turn back into the one shown before, even when both read the same.
    void startOver(const QString& text);

  signals:
    // The user changed the text; `text` is the whole of it. Not emitted by setText().
    void textEdited(const QString& text);

  protected:
    void insertFromMimeData(const QMimeData* source) override;
    // Tab indents; Ctrl+Tab and Ctrl+Shift+Tab leave the editor, forward and back.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace velmora::app
