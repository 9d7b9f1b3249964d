/*
 * Builds every row once, in the constructor: a setup row, then for each module category a bold
 * header followed by its tool rows, then an empty header as a gap, and finally a privacy row. Each
 * selectable row stores its destination kind in item data, and tool rows also store their module;
 * destination() reads these back and itemFor() searches the rows for them. Selection flows both
 * ways: takeSelection writes the user's choice to the model, and showSelection mirrors the model's
 * selection with signals blocked. Each tool row also carries a trailing widget with a status dot,
 * kept in dots_, placed on every geometry change and refreshed from the extension status model.
 */
#include "app/ui/shell/sidebar.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolTip>

#include "app/core/app_model/app_model.h"
#include "app/core/extensions/extension_status_model.h"
#include "app/ui/controls/status_dot.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/controls/text_scale.h"
#include "app/ui/pages/page_style.h"

namespace velmora::app {
namespace {

// Sizes at the standard font; each use passes them through scaledToText with the current font.
constexpr int kMinimumWidth = 230;
constexpr int kIdealWidth = 250;
constexpr int kRowSymbolSize = 16;

// Roles start at Qt::UserRole so they stay clear of Qt's own: kKindRole holds a Destination::Kind
// as int, kModuleRole a Module as int, and kHeaderRole marks headers, which never get kKindRole.
enum Role { kKindRole = Qt::UserRole, kModuleRole, kHeaderRole };

// Section headers read as secondary text, not as disabled items.
constexpr double kHeaderOpacity = 0.65;

}  // namespace

Sidebar::Sidebar(AppModel& model, QWidget* parent) : QListWidget(parent), model_(model) {
    setObjectName("sidebar");
    setAccessibleName(tr("Sidebar"));
    // Sets the minimum width and icon size before any row exists; changeEvent calls it again on
    // each font change.
    fitToFont();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSpacing(2);

    addPageRow(tr("Get Started"), "sparkles", Destination::setup());
    for (ModuleCategory category : kAllModuleCategories) {
        addHeader(localized(title(category)));
        for (Module module : modules(category)) addToolRow(module);
    }
    // An empty, unselectable header that separates the last tool group from the privacy row; it is
    // flagged as a header like the others.
    addHeader(QString());
    addPageRow(tr("Privacy"), "lock.shield", Destination::privacy());
    // Runs after all rows exist, since it only recolours rows present at the time; palette changes
    // rerun it from changeEvent.
    colourHeaders();

    // takeSelection fires only for the user's changes, because showSelection blocks this signal
    // while it mirrors the model.
    connect(this, &QListWidget::itemSelectionChanged, this, &Sidebar::takeSelection);
    connect(&model_, &AppModel::selectionChanged, this, &Sidebar::showSelection);
    connect(&model_.status(), &ExtensionStatusModel::statesChanged, this, &Sidebar::showStates);
    // The connected signals report only later changes, so the initial highlight and dot states are
    // set here.
    showSelection();
    showStates();
}

// Rebuilds the destination from the item's roles; a header has no kKindRole, so its invalid
// QVariant gives none, and a kind outside the enum falls past the switch to none.
std::optional<Destination> Sidebar::destination(const QListWidgetItem* item) {
    if (item == nullptr) return std::nullopt;
    const QVariant kind = item->data(kKindRole);
    if (!kind.isValid()) return std::nullopt;
    switch (static_cast<Destination::Kind>(kind.toInt())) {
        case Destination::Kind::setup:
            return Destination::setup();
        case Destination::Kind::privacy:
            return Destination::privacy();
        case Destination::Kind::module:
            return Destination::module(static_cast<Module>(item->data(kModuleRole).toInt()));
    }
    return std::nullopt;
}

// Compares each row's rebuilt destination with `wanted`; headers give none, which never equals a
// Destination, and the first match wins.
QListWidgetItem* Sidebar::itemFor(const Destination& wanted) const {
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* candidate = item(row);
        if (destination(candidate) == wanted) return candidate;
    }
    return nullptr;
}

StatusDot* Sidebar::dotFor(Module module) const {
    const auto found = dots_.find(module);
    return found == dots_.end() ? nullptr : found->second;
}

// Only the width is scaled to the font; the height is the list's own.
QSize Sidebar::sizeHint() const {
    return {scaledToText(kIdealWidth, font()), QListWidget::sizeHint().height()};
}

// For example, if scaledToText turns 250 into 275 at a larger font, this returns 25.
int Sidebar::widthGainedWithFont() const { return sizeHint().width() - kIdealWidth; }

// The names and their symbols grow with the font, and the column with them, so that a larger
// font does not cut the names short.
void Sidebar::fitToFont() {
    setMinimumWidth(scaledToText(kMinimumWidth, font()));
    const int symbol = scaledToText(kRowSymbolSize, font());
    setIconSize(QSize(symbol, symbol));
    // Tells the parent layout that sizeHint and the minimum width may have changed.
    updateGeometry();
}

// The dots sit in a layer that lets clicks through to their rows, which keeps the help events
// from them too; their texts are shown from here.
bool Sidebar::viewportEvent(QEvent* event) {
    // Help events go to the viewport; each dot's top-left is mapped into viewport coordinates to
    // test it against the pointer.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& [module, dot] : dots_) {
            const QRect area(dot->mapTo(viewport(), QPoint(0, 0)), dot->size());
            if (dot->isVisible() && area.contains(help->pos())) {
                // Passing the dot's area hides the tip once the pointer leaves it; returning true
                // keeps the list from showing its own item tooltip.
                QToolTip::showText(help->globalPos(), dot->toolTip(), viewport(), area);
                return true;
            }
        }
    }
    // Other events, and tooltips away from any visible dot, get the list's normal handling.
    return QListWidget::viewportEvent(event);
}

// A narrowed list keeps its rows' widgets at their old width, which put the dots out of sight;
// every change of geometry puts them back on their rows.
void Sidebar::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    // Runs after the base class, so the item rects used by placeDots are already current.
    placeDots();
}

void Sidebar::updateGeometries() {
    QListWidget::updateGeometries();
    // Layout passes can move rows without a resize, so the dots are placed here too.
    placeDots();
}

void Sidebar::placeDots() {
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* candidate = item(row);
        if (QWidget* trailing = itemWidget(candidate)) {
            // Each trailing widget covers its row's whole rect, and its stretch and right margin
            // of 8 keep the dot at the trailing edge; rows without an item widget are skipped.
            trailing->setGeometry(visualItemRect(candidate));
        }
    }
}

void Sidebar::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    // The header colour comes from the palette, and the widths and icon size from the font, so
    // each is redone on its own change.
    if (event->type() == QEvent::PaletteChange) colourHeaders();
    if (event->type() == QEvent::FontChange) fitToFont();
}

void Sidebar::colourHeaders() {
    // The active Text colour at 65% opacity, applied only to rows flagged with kHeaderRole.
    QColor secondary = palette().color(QPalette::Active, QPalette::Text);
    secondary.setAlphaF(kHeaderOpacity);
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* candidate = item(row);
        if (candidate->data(kHeaderRole).toBool()) candidate->setForeground(secondary);
    }
}

void Sidebar::addHeader(const QString& title) {
    auto* header = new QListWidgetItem(title, this);
    // NoItemFlags makes headers unselectable and unfocusable, so they can never become the
    // selection.
    header->setFlags(Qt::NoItemFlags);
    header->setData(kHeaderRole, true);
    QFont font = header->font();
    font.setBold(true);
    // Bold, at the point size of the footnote style for the sidebar's own font.
    font.setPointSizeF(fontFor(TextStyle::footnote, this->font()).pointSizeF());
    header->setFont(font);
}

void Sidebar::addPageRow(const QString& title, std::string_view symbol, Destination destination) {
    auto* row = new QListWidgetItem(symbolIcon(symbol), title, this);
    // Only the kind is stored; destination() rebuilds setup or privacy from it alone.
    row->setData(kKindRole, static_cast<int>(destination.kind()));
}

void Sidebar::addToolRow(Module module) {
    auto* row = new QListWidgetItem(symbolIcon(symbol(module)), localized(title(module)), this);
    row->setData(kKindRole, static_cast<int>(Destination::Kind::module));
    row->setData(kModuleRole, static_cast<int>(module));
    // The dot sits at the trailing edge, over the row's own icon and text.
    auto* trailing = new QWidget(this);
    auto* layout = new QHBoxLayout(trailing);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->addStretch(1);
    // Starts as unknown; showStates gives it the real state at the end of the constructor and on
    // each statesChanged.
    auto* dot = new StatusDot(ExtensionStatusModel::State::unknown, trailing);
    layout->addWidget(dot, 0, Qt::AlignVCenter);
    // Clicks pass through to the row beneath, so clicking the dot selects the row; this is also
    // why viewportEvent shows the dot's tooltip itself.
    trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
    setItemWidget(row, trailing);
    // Keyed by module for showStates, viewportEvent and dotFor.
    dots_[module] = dot;
}

void Sidebar::showSelection() {
    // Blocks itemSelectionChanged, so mirroring the model does not call takeSelection and write
    // the selection back.
    const QSignalBlocker blocker(this);
    const std::optional<Destination>& selection = model_.selection();
    QListWidgetItem* selected = selection ? itemFor(*selection) : nullptr;
    // A model selection of none, or one with no row, clears both the selection and the current
    // item.
    if (selected == nullptr) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    // ClearAndSelect replaces any previous selection with this row alone.
    setCurrentItem(selected, QItemSelectionModel::ClearAndSelect);
    scrollToItem(selected);
}

void Sidebar::takeSelection() {
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        model_.setSelection(std::nullopt);
        return;
    }
    // Single selection leaves at most one item, and since headers cannot be selected, the selected
    // row always has a destination.
    model_.setSelection(destination(selected.first()));
}

void Sidebar::showStates() {
    const ExtensionStatusModel& status = model_.status();
    for (const auto& [module, dot] : dots_) {
        const VelmoraExtension extension = velmoraExtension(module);
        // Each dot takes its extension's state and browser name from the status model.
        dot->setState(status.state(extension), QString::fromStdString(status.browser(extension)));
        // The dot is painted over its row and never reaches the accessibility tree, so the row
        // says it: the title stays the row's name and the state becomes its description.
        if (QListWidgetItem* row = itemFor(Destination::module(module))) {
            row->setData(Qt::AccessibleDescriptionRole, dot->text());
        }
    }
}

}  // namespace velmora::app
