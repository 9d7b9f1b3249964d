// One snippet in the snippets editor: its trigger, the repeated-trigger warning, its delete
// button and its text.
#pragma once

#include <QWidget>

#include <string>

#include "shared/records/snippet_settings.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace velmora::app {

// Shows one snippet and reports the user's edits; it never writes anything itself.
class SnippetRow : public QWidget {
    Q_OBJECT
  public:
    explicit SnippetRow(QWidget* parent = nullptr);

    // Shows `snippet` in place. A field whose text already matches is left alone, so the caret
    // and undo history of the one being typed in survive the save that follows each keystroke.
    void setSnippet(const Snippet& snippet, bool triggerRepeats);
    const std::string& snippetID() const { return snippetID_; }

  signals:
    void triggerEdited(const QString& trigger);
    void textEdited(const QString& text);
    void deleteRequested();

  private:
    QLineEdit* trigger_;
    QWidget* repeated_;
    QToolButton* delete_;
    QPlainTextEdit* text_;
    std::string snippetID_;
};

}  // namespace velmora::app
