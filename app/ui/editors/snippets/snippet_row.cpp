/*
 * Builds one snippet's row: the trigger field, a hidden "Used twice" warning, a delete button and
 * the text box. Edits by the user leave as triggerEdited and textEdited, and a click leaves as
 * deleteRequested. setSnippet pushes stored values back in with the editors' signals blocked and
 * skips any field that already matches, so only typing emits signals and the field being typed in
 * keeps its caret.
 */
#include "app/ui/editors/snippets/snippet_row.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/plain_text.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/controls/text_scale.h"

namespace velmora::app {
namespace {

// Both sizes are given at the base text size and go through scaledToText with the row's font.
constexpr int kTriggerMaximumWidth = 220;
constexpr int kCaptionSymbolSize = 12;

}  // namespace

SnippetRow::SnippetRow(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    trigger_ = new QLineEdit(this);
    trigger_->setObjectName("trigger");
    trigger_->setPlaceholderText(tr("Trigger, e.g. ;addr"));
    // Triggers use the fixed-width system font and stay left-to-right, even in a right-to-left
    // layout.
    trigger_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    trigger_->setMaximumWidth(scaledToText(kTriggerMaximumWidth, font()));
    trigger_->setAccessibleName(tr("Trigger"));
    trigger_->setLayoutDirection(Qt::LeftToRight);
    top->addWidget(trigger_, 1);

    // Hidden until setSnippet reports that this trigger repeats.
    repeated_ = new QWidget(this);
    repeated_->setObjectName("usedTwice");
    auto* warning = new QHBoxLayout(repeated_);
    warning->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(repeated_);
    const int iconSize = scaledToText(kCaptionSymbolSize, font());
    icon->setPixmap(symbolIcon("exclamationmark.triangle.fill").pixmap(iconSize, iconSize));
    auto* label = new QLabel(tr("Used twice"), repeated_);
    QPalette orange = label->palette();
    orange.setColor(QPalette::WindowText, tintColor(SystemTint::orange));
    label->setPalette(orange);
    QFont caption = label->font();
    // The warning text is 85% of the label's usual point size.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    label->setFont(caption);
    warning->addWidget(icon);
    warning->addWidget(label);
    repeated_->hide();
    top->addWidget(repeated_);
    top->addStretch(1);

    delete_ = new QToolButton(this);
    delete_->setObjectName("deleteSnippet");
    delete_->setIcon(symbolIcon("trash"));
    // Shown only where the icon theme has no icon for the symbol.
    delete_->setText(tr("Delete snippet"));
    delete_->setAutoRaise(true);
    delete_->setAccessibleName(tr("Delete snippet"));
    showNameAsToolTip(delete_);
    top->addWidget(delete_);
    column->addLayout(top);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName("text");
    text_->setAccessibleName(tr("Text"));
    // A snippet's text is prose: Tab moves on, as in any form.
    text_->setTabChangesFocus(true);
    // The text box grows between 54 and 120 pixels high.
    text_->setMinimumHeight(54);
    text_->setMaximumHeight(120);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: palette(window); "
                       "border: 1px solid palette(mid); border-radius: 6px; "
                       "padding: 4px; }"));
    column->addWidget(text_);

    // QLineEdit::textEdited fires only for user edits, never for setText.
    connect(trigger_, &QLineEdit::textEdited, this, &SnippetRow::triggerEdited);
    // Programmatic changes below run with the editor's signals blocked, so this is the user.
    connect(text_, &QPlainTextEdit::textChanged, this,
            [this] { emit textEdited(exactPlainText(*text_->document())); });
    connect(delete_, &QToolButton::clicked, this, &SnippetRow::deleteRequested);
}

// The id is stored on every call, so snippetID always names the snippet shown last.
void SnippetRow::setSnippet(const Snippet& snippet, bool triggerRepeats) {
    snippetID_ = snippet.id;
    const QString trigger = QString::fromStdString(snippet.trigger);
    if (trigger_->text() != trigger) {
        const QSignalBlocker block(trigger_);
        trigger_->setText(trigger);
    }
    const QString text = QString::fromStdString(snippet.text);
    // The stored text is compared in the editor's form (asEditorText) with the document's exact
    // text, so text that already matches is not set again.
    if (exactPlainText(*text_->document()) != asEditorText(text)) {
        const QSignalBlocker block(text_);
        text_->setPlainText(text);
    }
    // Unlike the fields, the warning is updated on every call.
    repeated_->setVisible(triggerRepeats);
}

}  // namespace velmora::app
