/*
 * Shows the Quillrun user scripts as a checkable list beside a code editor, and writes each change
 * as a whole new QuillrunSettings record through the SettingsModel. Each action (checking a row,
 * adding, deleting, typing) copies the record, changes the copy and sets it. The view rebuilds in
 * refresh whenever the model reports a quillrun change, so the list and pane follow the stored
 * record. selectedID_ names the script shown; editedID_ names the script the editor's text belongs
 * to. A request for a new script can also arrive through the AppModel's pending flag, and it is
 * carried out only while the page is shown.
 */
#include "app/ui/editors/quillrun/quillrun_settings_view.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/core/app_model/app_model.h"
#include "app/core/catalogue/catalogue_hosts.h"
#include "app/core/scripts/user_script_metadata.h"
#include "app/model/settings_model.h"
#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/code_editor.h"
#include "app/ui/controls/line_limited_label.h"
#include "app/ui/controls/settings_binder.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/controls/text_scale.h"
#include "app/ui/editors/quillrun/user_script_template.h"
#include "shared/clock.h"
#include "shared/records/quillrun_settings.h"

namespace velmora::app {
namespace {

// Each row keeps its script's id under this role. Row text is only the display name, so lookups go
// through this role.
constexpr int kItemID = Qt::UserRole;
constexpr int kScriptListWidth = 220;

QString displayName(const UserScript& script) {
    const std::string name = UserScriptMetadata::parse(script.code).name;
    // The name comes from the script's metadata header; a script with no name there reads
    // "Untitled script".
    return name.empty() ? QuillrunSettingsView::tr("Untitled script")
                        : QString::fromStdString(name);
}

// Rows no wider than the list, so that a long name ends in an ellipsis instead of making the
// list scroll sideways.
class ListWideRows : public QStyledItemDelegate {
  public:
    explicit ListWideRows(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the width is capped, at the viewport's width; the height stays as the base delegate
        // computes it.
        size.setWidth(qMin(size.width(), view_->viewport()->width()));
        return size;
    }

  private:
    QAbstractItemView* view_;
};

void setForeground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

const UserScript* findScript(const QuillrunSettings& record, const std::string& id) {
    const auto found = std::find_if(record.items.begin(), record.items.end(),
                                    [&](const UserScript& s) { return s.id == id; });
    // The pointer points into `record`, so it is valid only while that record lives unchanged.
    return found == record.items.end() ? nullptr : &*found;
}

}  // namespace

QuillrunSettingsView::QuillrunSettingsView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), settings_(model.settings()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    enabled_ = new QCheckBox(tr("Run user scripts"), content);
    enabled_->setObjectName("enabled");
    column->addWidget(enabled_);

    auto* split = new QHBoxLayout;
    split->setSpacing(12);
    split->setAlignment(Qt::AlignTop);

    auto* left = new QWidget(content);
    // The list column keeps a fixed width scaled to the font, so the editor pane takes all
    // remaining space.
    left->setFixedWidth(scaledToText(kScriptListWidth, left->font()));
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(8);
    list_ = new QListWidget(left);
    list_->setObjectName("scripts");
    list_->setAccessibleName(tr("Scripts"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAlternatingRowColors(false);
    list_->setItemDelegate(new ListWideRows(list_));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    leftColumn->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(symbolIcon("plus"), tr("New Script"), left);
    add->setObjectName("newScript");
    delete_ = new QToolButton(left);
    delete_->setObjectName("deleteScript");
    delete_->setIcon(symbolIcon("trash"));
    // Shown only where the icon theme has no icon for the symbol.
    delete_->setText(tr("Delete script"));
    delete_->setAutoRaise(true);
    delete_->setAccessibleName(tr("Delete script"));
    showNameAsToolTip(delete_);
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(delete_);
    leftColumn->addLayout(buttons);
    split->addWidget(left);

    pane_ = new QStackedWidget(content);
    pane_->setMinimumHeight(420);
    auto* placeholder = new QWidget(pane_);
    auto* placeholderColumn = new QVBoxLayout(placeholder);
    placeholderColumn->setSpacing(8);
    placeholderColumn->addStretch(1);
    auto* symbol = new QLabel(placeholder);
    symbol->setPixmap(symbolIcon("chevron.left.forwardslash.chevron.right").pixmap(32, 32));
    symbol->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(tr("Select a script or create a new one."), placeholder);
    hint->setObjectName("placeholder");
    hint->setAlignment(Qt::AlignCenter);
    setForeground(hint, hint->palette().color(QPalette::PlaceholderText));
    placeholderColumn->addWidget(symbol);
    placeholderColumn->addWidget(hint);
    placeholderColumn->addStretch(1);
    // The placeholder is page 0 and the editing page is page 1; refreshPane switches by these
    // indices.
    pane_->addWidget(placeholder);

    auto* editing = new QWidget(pane_);
    auto* editingColumn = new QVBoxLayout(editing);
    editingColumn->setContentsMargins(0, 0, 0, 0);
    editingColumn->setSpacing(8);
    editor_ = new CodeEditor(editing);
    editor_->setObjectName("code");
    editor_->setAccessibleName(tr("Code"));
    editor_->setMinimumHeight(340);
    editor_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: palette(base); border: 1px solid "
                       "palette(mid); border-radius: 6px; }"));
    editingColumn->addWidget(editor_, 1);
    auto* feedbackRow = new QHBoxLayout;
    feedbackIcon_ = new QLabel(editing);
    // At most two lines, the second ending in an ellipsis when the patterns need more.
    feedback_ = new LineLimitedLabel(2, editing);
    feedback_->setObjectName("feedback");
    feedbackRow->addWidget(feedbackIcon_, 0, Qt::AlignTop);
    feedbackRow->addWidget(feedback_, 1);
    editingColumn->addLayout(feedbackRow);
    pane_->addWidget(editing);
    split->addWidget(pane_, 1);
    column->addLayout(split);

    layout->addWidget(new Card(tr("Scripts"), content, this));

    bindToggle(enabled_, settings_, &QuillrunSettings::enabled);
    // Only the user's check changes reach here, because refreshList blocks the list's signals
    // while it sets states. Every script with the row's id takes the new state.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const std::string id = item->data(kItemID).toString().toStdString();
        const bool on = item->checkState() == Qt::Checked;
        QuillrunSettings record = settings_.get<QuillrunSettings>();
        for (UserScript& script : record.items) {
            if (script.id == id) script.enabled = on;
        }
        settings_.set(std::move(record));
    });
    // A null current item, which comes when the list is cleared, is ignored, so the selection is
    // not reset from here.
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (current) select(current->data(kItemID).toString().toStdString());
    });
    connect(add, &QPushButton::clicked, this, &QuillrunSettingsView::newScript);
    connect(delete_, &QToolButton::clicked, this, &QuillrunSettingsView::deleteSelected);
    connect(editor_, &CodeEditor::textEdited, this, &QuillrunSettingsView::setCode);
    // Other settings keys are ignored; any quillrun change rebuilds both the list and the pane.
    connect(&settings_, &SettingsModel::changed, this, [this](SettingsKey key) {
        if (key == SettingsKey::quillrun) refresh();
    });
    // The flag is acted on here only while the page is shown; otherwise handleAppear picks it up
    // later.
    connect(&model_, &AppModel::pendingNewScriptChanged, this,
            [this] { handlePendingNewScript(model_.pendingNewScript()); });
    // Fills the list and pane from the record as it stands at construction.
    refresh();
}

void QuillrunSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from being minimised is not the page appearing again.
    if (event->spontaneous()) return;
    // appeared_ is set before handleAppear, so a flag change it causes is handled as happening on
    // a shown page.
    appeared_ = true;
    handleAppear();
}

void QuillrunSettingsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide, such as minimising, leaves appeared_ true, in line with showEvent.
    if (!event->spontaneous()) appeared_ = false;
}

void QuillrunSettingsView::handleAppear() {
    // The pending request is cleared before the script is created, so it produces one script only.
    // Without a request, the first script is selected, and only when nothing is selected yet.
    if (model_.pendingNewScript()) {
        model_.setPendingNewScript(false);
        newScript();
    } else if (selectedID_.empty()) {
        const auto& items = settings_.get<QuillrunSettings>().items;
        if (!items.empty()) select(items.front().id);
    }
}

void QuillrunSettingsView::handlePendingNewScript(bool pending) {
    // Clearing the flag first means the change this causes arrives with pending false and returns
    // early.
    if (!appeared_ || !pending) return;
    model_.setPendingNewScript(false);
    newScript();
}

void QuillrunSettingsView::newScript() {
    // A fresh uuid, the template code, switched on, and the current time in milliseconds.
    UserScript script{newUuidString(), newUserScriptTemplate(), true, millisecondsSince1970Now()};
    // The id is copied before the script is moved into the record.
    const std::string id = script.id;
    QuillrunSettings record = settings_.get<QuillrunSettings>();
    record.items.push_back(std::move(script));
    settings_.set(std::move(record));
    select(id);
}

void QuillrunSettingsView::deleteSelected() {
    if (selectedID_.empty()) return;
    QuillrunSettings record = settings_.get<QuillrunSettings>();
    // Every script with the selected id is removed.
    std::erase_if(record.items, [&](const UserScript& s) { return s.id == selectedID_; });
    // The selection moves to the first remaining script. With none left, the empty id shows the
    // placeholder and disables the delete button.
    std::string next = record.items.empty() ? std::string() : record.items.front().id;
    settings_.set(std::move(record));
    select(std::move(next));
}

void QuillrunSettingsView::setCode(const QString& code) {
    // The edit belongs to the script it was typed into; gone meanwhile, it is dropped.
    QuillrunSettings record = settings_.get<QuillrunSettings>();
    // A copy is taken because settings_.set can trigger refresh, which may point editedID_ at
    // another script.
    const std::string id = editedID_;
    const auto found = std::find_if(record.items.begin(), record.items.end(),
                                    [&](const UserScript& s) { return s.id == id; });
    if (found == record.items.end()) return;
    // The position is remembered so that the same script can be found again after the record is
    // re-read.
    const std::size_t position = found - record.items.begin();
    record.items[position].code = code.toStdString();
    settings_.set(record);
    // The time of change follows in an assignment of its own, on the record as it now stands.
    record = settings_.get<QuillrunSettings>();
    // The timestamp is written only if the same id is still at that position. If the record was
    // reordered or shortened in between, the code stays saved without a new time.
    if (position >= record.items.size() || record.items[position].id != id) return;
    record.items[position].updatedAt = millisecondsSince1970Now();
    settings_.set(std::move(record));
}

void QuillrunSettingsView::select(std::string id) {
    // Selecting the current id again does nothing and skips the refresh.
    if (id == selectedID_) return;
    selectedID_ = std::move(id);
    refresh();
}

void QuillrunSettingsView::refresh() {
    refreshList();
    refreshPane();
    // Delete is enabled whenever an id is selected, even one the record no longer holds.
    delete_->setEnabled(!selectedID_.empty());
}

void QuillrunSettingsView::refreshList() {
    const QuillrunSettings& record = settings_.get<QuillrunSettings>();
    // Signals are blocked so that the updates below fire neither itemChanged nor
    // currentItemChanged, which would write to the record or change the selection.
    const QSignalBlocker block(list_);
    // The rows are kept when their ids match the record position by position; otherwise they are
    // rebuilt. Adding, deleting or reordering a script rebuilds them, while a rename or a toggle
    // does not.
    bool sameRows = list_->count() == int(record.items.size());
    for (int i = 0; sameRows && i < list_->count(); ++i) {
        sameRows = list_->item(i)->data(kItemID).toString().toStdString() == record.items[i].id;
    }
    if (!sameRows) {
        list_->clear();
        for (const UserScript& script : record.items) {
            auto* item = new QListWidgetItem(list_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setData(kItemID, QString::fromStdString(script.id));
            // A row draws and toggles its box only once it has a state of its own.
            item->setCheckState(script.enabled ? Qt::Checked : Qt::Unchecked);
        }
    }
    QListWidgetItem* selected = nullptr;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        // At this point the row count equals the number of items, so index i is valid in both.
        const UserScript& script = record.items[i];
        const QString name = displayName(script);
        // Text and check state are set only when they differ, so unchanged rows are not touched.
        if (item->text() != name) item->setText(name);
        const Qt::CheckState state = script.enabled ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != state) item->setCheckState(state);
        if (script.id == selectedID_) selected = item;
    }
    // The current item is set only when it is wrong or not visibly selected. When the selected id
    // matches no row, both the current item and the selection are cleared.
    if (selected != list_->currentItem() || (selected && !selected->isSelected())) {
        if (selected) {
            list_->setCurrentItem(selected);
        } else {
            list_->setCurrentItem(nullptr);
            list_->clearSelection();
        }
    }
}

void QuillrunSettingsView::refreshPane() {
    // An empty id, or an id whose script is gone, shows the placeholder.
    const UserScript* script = findScript(settings_.get<QuillrunSettings>(), selectedID_);
    if (!script) {
        pane_->setCurrentIndex(0);
        return;
    }
    pane_->setCurrentIndex(1);
    // For the script the editor already holds, setText is used. For another script, startOver is
    // used and editedID_ moves to it, so later typing goes to the new script.
    if (script->id == editedID_) {
        editor_->setText(QString::fromStdString(script->code));
    } else {
        editedID_ = script->id;
        editor_->startOver(QString::fromStdString(script->code));
    }

    const UserScriptMetadata metadata = UserScriptMetadata::parse(script->code);
    const QColor orange = tintColor(SystemTint::orange);
    // The icon is as tall as one line of the feedback text.
    const int iconSize = feedback_->fontMetrics().height();
    // There are three cases in order: no header at all, a header with no @match lines, and
    // otherwise the list of patterns.
    if (!metadata.hasHeader) {
        feedbackIcon_->setPixmap(
            symbolPixmap("exclamationmark.triangle.fill", orange, iconSize, devicePixelRatioF()));
        feedback_->setText(tr("Add a ==UserScript== header so the script knows where to run."));
        setForeground(feedback_, orange);
    } else if (metadata.matches.empty()) {
        feedbackIcon_->setPixmap(
            symbolPixmap("exclamationmark.triangle.fill", orange, iconSize, devicePixelRatioF()));
        feedback_->setText(tr("Add at least one @match line, e.g. https://%1/*")
                               .arg(QLatin1String(kExampleScriptHost)));
        setForeground(feedback_, orange);
    } else {
        QStringList matches;
        for (const std::string& match : metadata.matches) matches << QString::fromStdString(match);
        feedbackIcon_->setPixmap(symbolPixmap("globe",
                                              feedback_->palette().color(QPalette::PlaceholderText),
                                              iconSize, devicePixelRatioF()));
        // Patterns are joined with ", ", so two patterns read "Runs on: a, b", cut to two lines by
        // the label.
        feedback_->setText(tr("Runs on: %1").arg(matches.join(QStringLiteral(", "))));
        setForeground(feedback_, feedback_->palette().color(QPalette::PlaceholderText));
    }
}

}  // namespace velmora::app
