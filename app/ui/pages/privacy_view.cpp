/*
 * Builds the privacy page once, in its constructor: a header with a green shield icon, a bold
 * title and a dimmed subtitle, then a card listing fixed points, each a symbol beside wrapping
 * text. The point texts stay in a table as English source strings, marked for extraction in the
 * "velmora" context, and are translated only when each row is built. Nothing on the page changes
 * after construction.
 */
#include "app/ui/pages/privacy_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string_view>

#include "app/ui/controls/card.h"
#include "app/ui/controls/module_icon.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/controls/text_scale.h"
#include "app/ui/pages/page_style.h"

namespace velmora::app {
namespace {

constexpr int kMaxWidth = 760;
// Base widths in pixels, passed through scaledToText with the row's font so that the symbol column
// and the symbols grow with larger text.
constexpr int kSymbolColumnWidth = 20;
constexpr int kSymbolSize = 16;

// One listed point: a symbol name for symbolPixmap and its English text, which is also the
// translation key.
struct Point {
    std::string_view symbol;
    const char* text;
};

// The points appear in this order. QT_TRANSLATE_NOOP leaves each literal as it is, which lets the
// table be constexpr.
constexpr Point kPoints[] = {
    {"desktopcomputer",
     QT_TRANSLATE_NOOP("velmora",
                       "Every tool runs on your computer. There are no accounts, analytics "
                       "or ads, and we run no servers.")},
    {"network",
     QT_TRANSLATE_NOOP("velmora",
                       "The app goes online only for things you turn on: Vigilon loads the pages "
                       "you watch, and the converter can download exchange rates once a day.")},
    {"internaldrive",
     QT_TRANSLATE_NOOP("velmora",
                       "Settings, snippets and scripts are stored only on this computer, "
                       "shared between the app and its browser extensions.")},
    {"arrow.down.circle",
     QT_TRANSLATE_NOOP("velmora",
                       "Screenshots and saved pages go to your Downloads folder and "
                       "are never uploaded.")},
    {"hand.raised",
     QT_TRANSLATE_NOOP("velmora",
                       "Your browser asks before any tool can work on a website, and you "
                       "can take that permission back at any time on its Extensions page.")},
};

// Every symbol sits in a column of the same fixed width, so the texts of all rows start at one
// edge. The text takes all the stretch, and both parts are top-aligned so the symbol stays beside
// the first line of a long text.
QWidget* makePoint(const Point& point, const QColor& tint) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* symbolLabel = new QLabel;
    symbolLabel->setObjectName("pointSymbol");
    symbolLabel->setFixedWidth(scaledToText(kSymbolColumnWidth, row->font()));
    symbolLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    symbolLabel->setPixmap(symbolPixmap(point.symbol, tint, scaledToText(kSymbolSize, row->font()),
                                        row->devicePixelRatioF()));
    // Translated in the same context the literal was marked with; any other context would find no
    // translation.
    auto* text = makeWrappingLabel(QCoreApplication::translate("velmora", point.text));
    text->setObjectName("pointText");
    layout->addWidget(symbolLabel, 0, Qt::AlignTop);
    layout->addWidget(text, 1, Qt::AlignTop);
    return row;
}

}  // namespace

PrivacyView::PrivacyView(QWidget* parent) : QScrollArea(parent) {
    setWindowTitle(tr("Privacy"));
    QVBoxLayout* column = setUpPage(*this, kMaxWidth, 20);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(14);
    headerRow->addWidget(new ModuleIcon("lock.shield.fill", tintColor(SystemTint::green), 52), 0,
                         Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* heading = new QLabel(tr("Privacy"));
    QFont titleFont = fontFor(TextStyle::title, heading->font());
    titleFont.setBold(true);
    heading->setFont(titleFont);
    auto* subtitle =
        makeWrappingLabel(tr("Velmora doesn't collect, store or share any personal data."));
    applySecondaryStyle(subtitle);
    texts->addWidget(heading);
    texts->addWidget(subtitle);
    headerRow->addLayout(texts, 1);
    column->addWidget(header);

    auto* points = new QWidget;
    auto* list = new QVBoxLayout(points);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    // The accent is read once and drawn into each pixmap, so the symbols keep this colour even if
    // the palette changes later.
    const QColor accent = palette().color(QPalette::Highlight);
    for (const Point& point : kPoints) list->addWidget(makePoint(point, accent));
    column->addWidget(new Card(tr("What stays on your computer"), points));
}

}  // namespace velmora::app
