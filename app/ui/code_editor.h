// A plain-text editing area for source code.
#pragma once

#include <QPlainTextEdit>

namespace velmora::app {

// Monospaced, left to right whatever the interface's direction, with every typing aid off:
// what the user types or pastes is inserted exactly, as plain text. Undo is on.
class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit CodeEditor(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }

    // Replaces the whole text when it differs from `text`; an equal text leaves the caret,
    // selection and undo history as they are.
    void setText(const QString& text);

  signals:
    // The user changed the text; `text` is the whole of it. Not emitted by setText().
    void textEdited(const QString& text);

  protected:
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace velmora::app
