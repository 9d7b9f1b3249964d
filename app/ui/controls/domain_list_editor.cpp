/*
 * Runs the settings editor for a list of site hosts, reading and writing the list only through the
 * read_ and write_ callables it is given. Typed text goes through add(), which normalizes it with
 * normalizedHost() and writes a sorted list or shows the red caption; a row's remove button calls
 * remove(). Neither touches the rows: the display follows the model's changed signal for this
 * editor's key, which hands a fresh read_() to showDomains(). That skips an unchanged list, else
 * rebuilds every row while RowFocus carries the keyboard focus across and followReadingOrder()
 * puts the new rows into the Tab chain.
 */
#include "app/ui/controls/domain_list_editor.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/model/settings_model.h"
#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/reading_order.h"
#include "app/ui/controls/row_focus.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/system_symbols.h"
#include "shared/normalized_host.h"

namespace velmora::app {
namespace {

// A 13-point body font gives an 11.05-point caption.
constexpr double kCaptionToBodyRatio = 0.85;

// The "Add" button's test: only spaces and tabs count as blank.
bool isBlank(const QString& text) {
    // std::all_of is true on an empty range, so an empty field also counts as blank and keeps Add
    // disabled; Return in the field still calls add() whatever this test says.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// The host label is forced left to right, as an address reads that way in any interface direction;
// the stretch pushes the remove button to the row's far end.
QWidget* makeRow(const std::string& site, DomainListEditor* editor, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 5, 0, 5);
    const QString text = QString::fromStdString(site);
    auto* label = new QLabel(text, row);
    label->setTextFormat(Qt::PlainText);
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    line->addWidget(label);
    line->addStretch(1);
    auto* remove = new QToolButton(row);
    remove->setAutoRaise(true);
    remove->setIcon(editorIcon("minus.circle.fill", QStyle::SP_LineEditClearButton, remove));
    // RowFocus finds a control again by this object name, so after a removal the focus lands on
    // the remove button of the row now at that place.
    remove->setObjectName("remove");
    // For the site example.com this reads "Remove example.com", and the same name becomes its
    // tooltip.
    remove->setAccessibleName(settingsText("Remove ") + text);
    showNameAsToolTip(remove);
    // The lambda keeps its own copy of the host, since the list the row was made from is replaced
    // when the rows are rebuilt.
    QObject::connect(remove, &QToolButton::clicked, editor,
                     [editor, site] { editor->remove(site); });
    line->addWidget(remove);
    return row;
}

}  // namespace

DomainListEditor::DomainListEditor(const QString& title, SettingsModel& model, SettingsKey key,
                                   Read read, Write write, QWidget* parent)
    : QWidget(parent), read_(std::move(read)), write_(std::move(write)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    column->addWidget(heading);

    auto* inputRow = new QHBoxLayout;
    field_ = new QLineEdit(this);
    field_->setObjectName("input");
    field_->setPlaceholderText(QString::fromLatin1(kSampleSite));
    // The list's title names the field for a screen reader.
    heading->setBuddy(field_);
    addButton_ = new QPushButton(settingsText("Add"), this);
    addButton_->setObjectName("add");
    // The field starts empty and textChanged has not fired yet, so Add starts disabled to match
    // isBlank("").
    addButton_->setEnabled(false);
    inputRow->addWidget(field_, 1);
    inputRow->addWidget(addButton_);
    column->addLayout(inputRow);

    caption_ = new QLabel(
        settingsText("Enter a site address such as %1.").arg(QString::fromLatin1(kSampleSite)),
        this);
    caption_->setObjectName("invalidCaption");
    QPalette red = caption_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    caption_->setPalette(red);
    // Caption size, as the captions of the page watcher's rows.
    QFont small = caption_->font();
    // Only a font sized in points is scaled; a pixel-sized font reports a negative point size and
    // keeps its size.
    if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * kCaptionToBodyRatio);
    caption_->setFont(small);
    caption_->hide();
    column->addWidget(caption_);

    empty_ = new QLabel(settingsText("No sites yet."), this);
    empty_->setObjectName("empty");
    useSecondaryColour(empty_);
    column->addWidget(empty_);

    rows_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    column->addWidget(rows_);

    // Any change of the text, typed or not, takes the caption away.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        setInvalid(false);
        addButton_->setEnabled(!isBlank(text));
    });
    connect(field_, &QLineEdit::returnPressed, this, &DomainListEditor::add);
    connect(addButton_, &QPushButton::clicked, this, &DomainListEditor::add);

    // The first call always builds, so the empty label or the rows show at once.
    showDomains(read_());
    // Changes to other settings keys leave the rows alone.
    connect(&model, &SettingsModel::changed, this, [this, key](SettingsKey changed) {
        if (changed == key) showDomains(read_());
    });
}

void DomainListEditor::add() {
    // Invalid text keeps the field as typed, so the user can correct it beside the caption.
    const std::optional<std::string> host = normalizedHost(field_->text().toStdString());
    if (!host) {
        setInvalid(true);
        return;
    }
    std::vector<std::string> domains = read_();
    // A host already listed writes nothing, but the field is still cleared below.
    if (std::find(domains.begin(), domains.end(), *host) == domains.end()) {
        domains.push_back(*host);
        // std::string compares bytes, and UTF-8 byte order is code point order.
        std::sort(domains.begin(), domains.end());
        // For {"b.org"} and a new "a.com", {"a.com", "b.org"} is written.
        write_(std::move(domains));
    }
    // Clearing fires textChanged, which hides the caption and disables Add.
    field_->clear();
}

void DomainListEditor::remove(const std::string& site) {
    std::vector<std::string> domains = read_();
    // Every equal entry goes, and the list is written even when nothing matched.
    std::erase(domains, site);
    write_(std::move(domains));
}

QString DomainListEditor::input() const { return field_->text(); }

// isHidden() reads the caption's own flag, so the answer holds even while the editor itself is off
// screen.
bool DomainListEditor::isInvalid() const { return !caption_->isHidden(); }

void DomainListEditor::resetInput() {
    field_->clear();
    setInvalid(false);
}

void DomainListEditor::setInvalid(bool invalid) { caption_->setVisible(invalid); }

// Rows are rebuilt only when the list itself changed, so an echo of a save leaves the editor's
// widgets (and the field's focus and undo) alone.
void DomainListEditor::showDomains(const std::vector<std::string>& domains) {
    // hasShown_ forces the first build even for an empty list, which would otherwise equal the
    // default-empty shown_ and skip setting which of empty_ and rows_ shows.
    if (hasShown_ && domains == shown_) return;
    hasShown_ = true;
    shown_ = domains;
    // Made before the old rows go, since it must find the focused widget among them.
    const RowFocus focus(siteRows_);
    siteRows_.clear();
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        // A row may be removed from inside its own button's click: deleted later, but out of
        // the editor at once.
        if (QWidget* row = item->widget()) {
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        // Deletes only the layout's item; its widget was dealt with above.
        delete item;
    }
    empty_->setVisible(domains.empty());
    rows_->setVisible(!domains.empty());
    for (const std::string& site : domains) {
        siteRows_.push_back(makeRow(site, this, rows_));
        rowsLayout_->addWidget(siteRows_.back());
        // A divider follows each row whose host differs from the last one listed: a, b, c gives a,
        // divider, b, divider, c.
        if (site != domains.back()) rowsLayout_->addWidget(makeDivider(rows_));
    }
    // With no row focused before, nothing moves; else the field takes the focus when no row has a
    // matching control.
    focus.restore(siteRows_, field_);
    // Qt appends the new rows to the end of the Tab chain, so it is reordered to match the layout.
    followReadingOrder(this);
}

}  // namespace velmora::app
