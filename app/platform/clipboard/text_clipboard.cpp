#include "app/platform/clipboard/text_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velmora::app {

bool QtTextClipboard::copy(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->clear();
    clipboard->setText(text);
    // A Wayland compositor takes a new clipboard only from the client with keyboard focus and
    // the serial of the user's own input, and refuses any other without telling it: Qt then
    // reads back its own copy. Nothing the app can see confirms a copy there. Elsewhere a copy
    // that did not take reads back as the owner's text, not ours.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
    return clipboard->text() == text;
}

}  // namespace velmora::app
