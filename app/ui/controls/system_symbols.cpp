/*
 * Maps the app's symbol names to glyph sources and builds icons and pixmaps from them. A constant
 * table lists each symbol with up to two theme names. themeGlyphName accepts a theme name, or its
 * "-symbolic" form, only when the theme has an icon under that exact name rather than one reached
 * through a shorter form, and only when that icon is one colour. sourceFor pairs that theme icon
 * with the bundled SVG path and hands both to SymbolIconEngine, which symbolIcon and symbolPixmap
 * wrap. appIcon and tintColor do not use the table.
 */
#include "app/ui/controls/system_symbols.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtGlobal>

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

#include "app/ui/controls/symbol_icon_engine.h"

namespace velmora::app {
namespace {

// A symbol with one theme name leaves the second slot null, so readers of themeNames must skip
// null entries.
struct SymbolMapping {
    std::string_view symbol;
    // Freedesktop (or widely shipped) names of the same meaning, best first; null when none.
    std::array<const char*, 2> themeNames;
};

// Every symbol the pages show. A symbol with no theme name is always drawn from the bundled set:
// the themes' nearest icons mean something else (a star for sparkles, a stop sign for a hand).
constexpr std::array kSymbolMappings = {
    SymbolMapping{"arrow.clockwise", {"view-refresh"}},
    SymbolMapping{"arrow.down.circle", {"go-down"}},
    SymbolMapping{"arrow.down.circle.fill", {"software-update-available"}},
    SymbolMapping{"arrow.left.arrow.right", {}},
    SymbolMapping{"bell.badge.fill", {"preferences-system-notifications"}},
    SymbolMapping{"calendar", {"x-office-calendar"}},
    SymbolMapping{"camera.viewfinder", {"camera-photo"}},
    SymbolMapping{"checklist", {}},
    SymbolMapping{"checkmark.circle.fill", {"emblem-default"}},
    SymbolMapping{"chevron.left.forwardslash.chevron.right", {}},
    SymbolMapping{"desktopcomputer", {"computer"}},
    SymbolMapping{"doc.richtext", {}},
    SymbolMapping{"exclamationmark.circle", {"dialog-warning"}},
    SymbolMapping{"exclamationmark.triangle.fill", {"dialog-warning"}},
    SymbolMapping{"eye.slash.fill", {"view-hidden", "view-conceal"}},
    SymbolMapping{"eyedropper.halffull", {"color-picker", "color-select"}},
    SymbolMapping{"globe", {"applications-internet"}},
    SymbolMapping{"hand.raised", {}},
    SymbolMapping{"hand.raised.fill", {}},
    SymbolMapping{"highlighter", {"draw-highlight"}},
    SymbolMapping{"internaldrive", {"drive-harddisk"}},
    SymbolMapping{"link", {"insert-link"}},
    SymbolMapping{"lock.open.fill", {"changes-allow"}},
    SymbolMapping{"lock.shield", {"security-high"}},
    SymbolMapping{"lock.shield.fill", {"security-high"}},
    SymbolMapping{"minus.circle.fill", {"list-remove"}},
    SymbolMapping{"moon.fill", {"weather-clear-night"}},
    SymbolMapping{"moon.zzz.fill", {"system-suspend"}},
    SymbolMapping{"network", {"network-wired"}},
    SymbolMapping{"play.rectangle.fill", {"video-x-generic"}},
    SymbolMapping{"plus", {"list-add"}},
    SymbolMapping{"plus.magnifyingglass", {"zoom-in"}},
    SymbolMapping{"puzzlepiece.extension", {"application-x-addon"}},
    SymbolMapping{"safari", {"web-browser"}},
    SymbolMapping{"scope", {}},
    SymbolMapping{"sparkles", {}},
    SymbolMapping{"square.and.arrow.up.fill", {"document-send"}},
    SymbolMapping{"square.grid.2x2", {"view-grid"}},
    SymbolMapping{"target", {}},
    SymbolMapping{"text.alignright", {"format-justify-right"}},
    SymbolMapping{"text.bubble.fill", {"insert-text"}},
    SymbolMapping{"trash", {"user-trash", "edit-delete"}},
    SymbolMapping{"tray.full.fill", {"mail-folder-inbox"}},
};

// Theme icons are rendered at this size and at ratio 1 so that two probes can be compared pixel
// for pixel and scanned for colour.
constexpr int kProbeSize = 24;

// A linear search, where the first entry with the name wins. The pointer refers into the constant
// table and stays valid for the whole run; it is null for a name the table lacks.
const SymbolMapping* mappingFor(std::string_view symbol) {
    for (const SymbolMapping& mapping : kSymbolMappings) {
        if (mapping.symbol == symbol) return &mapping;
    }
    return nullptr;
}

// Converting to ARGB32 lets isOneColour read each pixel as a QRgb and makes two probes of
// different icons compare equal only on identical pixels.
QImage probe(const QIcon& icon) {
    return icon.pixmap(QSize(kProbeSize, kProbeSize), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// A name the theme lacks is looked up again without its last dash-separated part, which finds
// icons that mean something else ("preferences-system-notifications" becomes a gear). The theme
// has a name itself only when what it finds differs from what every shorter form finds.
bool themeHasItself(const QString& name) {
    const QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull()) return false;
    const QImage image = probe(icon);
    if (image.isNull()) return false;
    QString shorter = name;
    // For "preferences-system-notifications" this tries "preferences-system", then "preferences".
    // The loop stops when no dash is left or the only dash is the first character.
    for (qsizetype dash = shorter.lastIndexOf(u'-'); dash > 0; dash = shorter.lastIndexOf(u'-')) {
        shorter.truncate(dash);
        const QIcon other = QIcon::fromTheme(shorter);
        // A shorter form the theme does not have is skipped, and the next shorter one is tried.
        if (!other.isNull() && probe(other) == image) return false;
    }
    return true;
}

// A glyph is drawn in one colour; a full-colour icon would become a solid blob when recoloured.
bool isOneColour(const QIcon& icon) {
    // Pixels under half alpha are ignored. Each other pixel must be within 16 of the first such
    // pixel in red, green and blue, taken in row order from the top left. For example, a first
    // pixel of (0,0,0) and a later one of (20,0,0) fail. Alpha itself is not compared.
    const QImage image = probe(icon);
    constexpr int kTolerance = 16;
    bool seen = false;
    QRgb first = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 128) continue;
            if (!seen) {
                first = line[x];
                seen = true;
                continue;
            }
            if (std::abs(qRed(line[x]) - qRed(first)) > kTolerance ||
                std::abs(qGreen(line[x]) - qGreen(first)) > kTolerance ||
                std::abs(qBlue(line[x]) - qBlue(first)) > kTolerance) {
                return false;
            }
        }
    }
    // An icon with no pixel of at least half alpha counts as not one colour.
    return seen;
}

// For a known symbol, the themed icon is null when no theme name passes, and svgPath is empty when
// no bundled file exists, so both can be empty.
std::optional<SymbolIconEngine::Source> sourceFor(std::string_view symbol) {
    if (mappingFor(symbol) == nullptr) {
        // A name added to a page but not to the table: say so, where a blank slot would not.
        qWarning("velmora: no glyph for the symbol \"%.*s\"", int(symbol.size()), symbol.data());
        return std::nullopt;
    }
    // The theme is probed again on every call; nothing here keeps the result.
    const QString themed = themeGlyphName(symbol);
    return SymbolIconEngine::Source{themed.isEmpty() ? QIcon() : QIcon::fromTheme(themed),
                                    bundledSymbolPath(symbol)};
}

}  // namespace

std::vector<std::string_view> knownSymbols() {
    std::vector<std::string_view> symbols;
    for (const SymbolMapping& mapping : kSymbolMappings) symbols.push_back(mapping.symbol);
    return symbols;
}

// Only the plain names are returned; the "-symbolic" forms are tried in themeGlyphName.
std::vector<QString> themeIconNames(std::string_view symbol) {
    std::vector<QString> names;
    if (const SymbolMapping* mapping = mappingFor(symbol)) {
        for (const char* name : mapping->themeNames) {
            if (name != nullptr) names.push_back(QString::fromLatin1(name));
        }
    }
    return names;
}

QString themeGlyphName(std::string_view symbol) {
    for (const QString& name : themeIconNames(symbol)) {
        // Each name is tried plain before its "-symbolic" form, and the first candidate that
        // passes wins. For "trash" the order is user-trash, user-trash-symbolic, edit-delete,
        // edit-delete-symbolic.
        for (const QString& candidate : {name, name + QStringLiteral("-symbolic")}) {
            if (themeHasItself(candidate) && isOneColour(QIcon::fromTheme(candidate))) {
                return candidate;
            }
        }
    }
    return {};
}

// The path is only ever built from a name in the table, so any other string never reaches the
// resource lookup.
QString bundledSymbolPath(std::string_view symbol) {
    if (mappingFor(symbol) == nullptr) return {};
    const QString path = QStringLiteral(":/velmora/symbols/%1.svg")
                             .arg(QLatin1String(symbol.data(), qsizetype(symbol.size())));
    // A table symbol whose SVG is not in the resources gives an empty path, not a dangling one.
    return QFile::exists(path) ? path : QString();
}

QIcon symbolIcon(std::string_view symbol) {
    std::optional<SymbolIconEngine::Source> source = sourceFor(symbol);
    if (!source) return {};
    // The QIcon takes over the engine, which draws in the palette colour because no colour is
    // given.
    return QIcon(new SymbolIconEngine(std::move(*source)));
}

QPixmap symbolPixmap(std::string_view symbol, const QColor& color, int size,
                     qreal devicePixelRatio) {
    std::optional<SymbolIconEngine::Source> source = sourceFor(symbol);
    if (!source) return {};
    // A local engine is enough here: its pixmap is returned, and the engine goes when the function
    // ends.
    SymbolIconEngine engine(std::move(*source), color);
    // `size` is in logical pixels; the pixmap is rendered for `devicePixelRatio`.
    return engine.scaledPixmap(QSize(size, size), QIcon::Normal, QIcon::Off, devicePixelRatio);
}

QIcon appIcon() {
    QIcon icon;
    QSvgRenderer drawing(QStringLiteral(":/velmora/velmora.svg"));
    // Each size is rendered from the drawing itself, so that QIcon can choose the nearest sharp
    // pixmap rather than scale one image.
    for (int size : {16, 22, 24, 32, 48, 64, 72, 96, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing.render(&painter, QRectF(0, 0, size, size));
        // The painter must finish before the image is turned into a pixmap.
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QColor tintColor(SystemTint tint) {
    switch (tint) {
        case SystemTint::red:
            return QColor(255, 59, 48);
        case SystemTint::orange:
            return QColor(255, 149, 0);
        case SystemTint::yellow:
            return QColor(255, 204, 0);
        case SystemTint::green:
            return QColor(52, 199, 89);
        case SystemTint::mint:
            return QColor(0, 199, 190);
        case SystemTint::teal:
            return QColor(48, 176, 199);
        case SystemTint::cyan:
            return QColor(50, 173, 230);
        case SystemTint::blue:
            return QColor(0, 122, 255);
        case SystemTint::indigo:
            return QColor(88, 86, 214);
        case SystemTint::purple:
            return QColor(175, 82, 222);
        case SystemTint::pink:
            return QColor(255, 45, 85);
        case SystemTint::brown:
            return QColor(162, 132, 94);
        case SystemTint::gray:
            return QColor(142, 142, 147);
    }
    // Reached only for a value outside the listed tints, which falls back to the gray colour.
    return QColor(142, 142, 147);
}

}  // namespace velmora::app
