/*
 * Shows the snippet settings as a card with a switch, one SnippetRow per snippet and an Add
 * button. Each edit copies the whole SnippetSettings record, changes it and sets it back on the
 * SettingsModel. The model's changed signal for the snippets key then calls refresh, which sends
 * the stored values back into the rows. Rows are rebuilt only when the list of ids changes;
 * otherwise they are updated in place. duplicateTriggers decides which rows show the
 * repeated-trigger warning.
 */
#include "app/ui/editors/snippets/snippets_settings_view.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/model/settings_model.h"
#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/reading_order.h"
#include "app/ui/controls/row_focus.h"
#include "app/ui/controls/settings_binder.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/editors/snippets/snippet_row.h"

namespace velmora::app {
namespace {

// A wrapping label drawn in the palette's placeholder colour.
QLabel* secondaryText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

}  // namespace

// Empty triggers are skipped, and each repeated trigger appears once. Example: ";a", ";b", ";a",
// "", "" gives {";a"}.
std::set<std::string> duplicateTriggers(const std::vector<Snippet>& items) {
    std::set<std::string> seen;
    std::set<std::string> duplicates;
    for (const Snippet& snippet : items) {
        if (snippet.trigger.empty()) continue;
        // insert returns false in .second when the trigger was already seen.
        if (!seen.insert(snippet.trigger).second) duplicates.insert(snippet.trigger);
    }
    return duplicates;
}

SnippetsSettingsView::SnippetsSettingsView(SettingsModel& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    enabled_ = new QCheckBox(tr("Expand snippets while typing"), content);
    enabled_->setObjectName("enabled");
    column->addWidget(enabled_);
    emptyText_ = secondaryText(tr("No snippets yet. Add one to get started."), content);
    emptyText_->setObjectName("emptyText");
    column->addWidget(emptyText_);
    rowsBox_ = new QWidget(content);
    rows_ = new QVBoxLayout(rowsBox_);
    rows_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rowsBox_);

    auto* bottom = new QHBoxLayout;
    addButton_ = new QPushButton(symbolIcon("plus"), tr("Add Snippet"), content);
    addButton_->setObjectName("addSnippet");
    bottom->addWidget(addButton_);
    bottom->addStretch(1);
    auto* note = secondaryText(tr("Use {date}, {time} and {cursor} inside the text."), content);
    // Wraps beside the button rather than widen the page at a large font.
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont callout = note->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.95);
    note->setFont(callout);
    bottom->addWidget(note);
    column->addLayout(bottom);
    layout->addWidget(new Card(tr("Snippets"), content, this));
    layout->addStretch(1);

    bindToggle(enabled_, settings_, &SnippetSettings::enabled);
    connect(addButton_, &QPushButton::clicked, this, &SnippetsSettingsView::addSnippet);
    // Changes to other settings keys are ignored.
    connect(&settings_, &SettingsModel::changed, this, [this](SettingsKey key) {
        if (key == SettingsKey::snippets) refresh();
    });
    // Builds the rows for the stored snippets.
    refresh();
}

void SnippetsSettingsView::refresh() {
    const SnippetSettings& record = settings_.get<SnippetSettings>();
    std::vector<std::string> shown;
    for (const SnippetRow* row : snippetRows_) shown.push_back(row->snippetID());
    std::vector<std::string> ids;
    for (const Snippet& snippet : record.items) ids.push_back(snippet.id);

    // Typing changes no id, so the rows survive and keep focus. Adding, deleting or reordering
    // does change them: for example, [a, b] becoming [a, b, c] rebuilds every row.
    if (shown != ids) {
        // The focus is taken over the old rows before they go and restored over the new ones, with
        // addButton_ also passed to restore.
        const RowFocus focus(std::vector<QWidget*>(snippetRows_.begin(), snippetRows_.end()));
        // Later, not now: the row may be the sender of the click that removed its page.
        while (QLayoutItem* item = rows_->takeAt(0)) {
            item->widget()->hide();
            item->widget()->deleteLater();
            delete item;
        }
        snippetRows_.clear();
        for (const std::string& id : ids) {
            auto* row = new SnippetRow(rowsBox_);
            // Each lambda captures the snippet's id, not its index, so an edit still finds its
            // snippet after the list has changed.
            connect(row, &SnippetRow::triggerEdited, this, [this, id](const QString& trigger) {
                editSnippet(id, [&](Snippet& s) { s.trigger = trigger.toStdString(); });
            });
            connect(row, &SnippetRow::textEdited, this, [this, id](const QString& text) {
                editSnippet(id, [&](Snippet& s) { s.text = text.toStdString(); });
            });
            connect(row, &SnippetRow::deleteRequested, this, [this, id] { deleteSnippet(id); });
            rows_->addWidget(row);
            auto* line = new QFrame(rowsBox_);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            rows_->addWidget(line);
            snippetRows_.push_back(row);
        }
        focus.restore(std::vector<QWidget*>(snippetRows_.begin(), snippetRows_.end()), addButton_);
        followReadingOrder(this);
    }
    const std::set<std::string> repeated = duplicateTriggers(record.items);
    // After the rebuild the rows match record.items one for one and in order, which the indexing
    // into snippetRows_ relies on.
    for (std::size_t i = 0; i < record.items.size(); ++i) {
        const Snippet& snippet = record.items[i];
        // An empty trigger is never in the set, so it never shows the warning.
        snippetRows_[i]->setSnippet(snippet, repeated.contains(snippet.trigger));
        // Two rows may hold the same trigger and text: their place tells them apart.
        const QString trigger = QString::fromStdString(snippet.trigger);
        // Numbering starts at 1: the first row with trigger ";addr" is described as "Snippet 1,
        // ;addr".
        describeAsPartOf(snippetRows_[i], trigger.isEmpty()
                                              ? tr("Snippet %1").arg(i + 1)
                                              : tr("Snippet %1, %2").arg(i + 1).arg(trigger));
    }
    // Only the empty text shows when there are no snippets; otherwise only the rows do.
    emptyText_->setVisible(record.items.empty());
    rowsBox_->setVisible(!record.items.empty());
}

// Works on a copy of the record; when no snippet has the id, for example because it was deleted
// elsewhere, nothing is written.
template <class Edit>
void SnippetsSettingsView::editSnippet(const std::string& snippetID, Edit&& edit) {
    SnippetSettings record = settings_.get<SnippetSettings>();
    const auto found = std::find_if(record.items.begin(), record.items.end(),
                                    [&](const Snippet& s) { return s.id == snippetID; });
    if (found == record.items.end()) return;
    edit(*found);
    settings_.set(std::move(record));
}

void SnippetsSettingsView::addSnippet() {
    SnippetSettings record = settings_.get<SnippetSettings>();
    // Appends a snippet with a fresh id and an empty trigger and text; the id list then changes,
    // so the refresh that follows rebuilds the rows.
    record.items.push_back(Snippet{newUuidString(), {}, {}});
    settings_.set(std::move(record));
}

void SnippetsSettingsView::deleteSnippet(const std::string& snippetID) {
    SnippetSettings record = settings_.get<SnippetSettings>();
    // Removes every snippet with this id, and the record is set even when none matched.
    std::erase_if(record.items, [&](const Snippet& s) { return s.id == snippetID; });
    settings_.set(std::move(record));
}

}  // namespace velmora::app
