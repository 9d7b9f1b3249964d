#include "app/ui/controls/system_symbols.h"

#include <QPainter>

#include <array>
#include <utility>

namespace velmora::app {
namespace {

struct SymbolMapping {
    std::string_view symbol;
    const char* themeName;
};

// Every symbol the pages show, with the closest freedesktop (or widely shipped) icon name.
constexpr std::array kSymbolMappings = {
    SymbolMapping{"arrow.clockwise", "view-refresh"},
    SymbolMapping{"arrow.down.circle", "go-down"},
    SymbolMapping{"arrow.down.circle.fill", "software-update-available"},
    SymbolMapping{"arrow.left.arrow.right", "object-flip-horizontal"},
    SymbolMapping{"bell.badge.fill", "preferences-desktop-notification"},
    SymbolMapping{"calendar", "x-office-calendar"},
    SymbolMapping{"camera.viewfinder", "camera-photo"},
    SymbolMapping{"checklist", "view-list-details"},
    SymbolMapping{"checkmark.circle.fill", "emblem-default"},
    SymbolMapping{"chevron.left.forwardslash.chevron.right", "text-x-script"},
    SymbolMapping{"desktopcomputer", "computer"},
    SymbolMapping{"doc.richtext", "text-html"},
    SymbolMapping{"exclamationmark.circle", "dialog-warning"},
    SymbolMapping{"exclamationmark.triangle.fill", "dialog-warning"},
    SymbolMapping{"eye.slash.fill", "view-hidden"},
    SymbolMapping{"eyedropper.halffull", "color-picker"},
    SymbolMapping{"globe", "applications-internet"},
    SymbolMapping{"hand.raised", "security-medium"},
    SymbolMapping{"hand.raised.fill", "process-stop"},
    SymbolMapping{"highlighter", "draw-highlight"},
    SymbolMapping{"internaldrive", "drive-harddisk"},
    SymbolMapping{"link", "insert-link"},
    SymbolMapping{"lock.open.fill", "changes-allow"},
    SymbolMapping{"lock.shield", "security-high"},
    SymbolMapping{"lock.shield.fill", "security-high"},
    SymbolMapping{"minus.circle.fill", "list-remove"},
    SymbolMapping{"moon.fill", "weather-clear-night"},
    SymbolMapping{"moon.zzz.fill", "system-suspend"},
    SymbolMapping{"network", "network-wired"},
    SymbolMapping{"play.rectangle.fill", "media-playback-start"},
    SymbolMapping{"plus", "list-add"},
    SymbolMapping{"plus.magnifyingglass", "zoom-in"},
    SymbolMapping{"puzzlepiece.extension", "application-x-addon"},
    SymbolMapping{"safari", "web-browser"},
    SymbolMapping{"scope", "edit-find"},
    SymbolMapping{"sparkles", "starred"},
    SymbolMapping{"square.and.arrow.up.fill", "document-send"},
    SymbolMapping{"square.grid.2x2", "view-grid"},
    SymbolMapping{"target", "find-location"},
    SymbolMapping{"text.alignright", "format-justify-right"},
    SymbolMapping{"text.bubble.fill", "insert-text"},
    SymbolMapping{"trash", "edit-delete"},
    SymbolMapping{"tray.full.fill", "mail-folder-inbox"},
};

constexpr const char* kGenericIconName = "image-missing";

}  // namespace

QString themeIconName(std::string_view symbol) {
    for (const SymbolMapping& mapping : kSymbolMappings) {
        if (mapping.symbol == symbol) return QString::fromLatin1(mapping.themeName);
    }
    return {};
}

QIcon symbolIcon(std::string_view symbol) {
    const QString name = themeIconName(symbol);
    QIcon generic = QIcon::fromTheme(QString::fromLatin1(kGenericIconName));
    if (name.isEmpty()) return generic;
    return QIcon::fromTheme(name, generic);
}

QPixmap symbolPixmap(std::string_view symbol, const QColor& color, int size,
                     qreal devicePixelRatio) {
    QPixmap pixmap = symbolIcon(symbol).pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull()) return pixmap;
    // Theme icons come in their own colours; keep only their shape.
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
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
    return QColor(142, 142, 147);
}

}  // namespace velmora::app
