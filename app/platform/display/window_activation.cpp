#include "app/platform/display/window_activation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>

#include "app/platform/single_instance/single_instance.h"

namespace velmora::app {
namespace {

constexpr char kTokenVariable[] = "XDG_ACTIVATION_TOKEN";

bool onPlatform(const char* name) { return QGuiApplication::platformName() == QLatin1String(name); }

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The EWMH request to activate `window`, stamped with the time of the user's launch, as an
// application's own request: the window manager weighs that time against the user's last input
// in the focused window.
void requestX11Activation(const QWindow& window, std::uint32_t userTime) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t activeWindow = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    if (!screen || activeWindow == XCB_ATOM_NONE) return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window.winId());
    event.type = activeWindow;
    event.data.data32[0] = 1;  // from an application
    event.data.data32[1] = userTime;
    event.data.data32[2] = XCB_WINDOW_NONE;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

}  // namespace

std::optional<std::uint32_t> startupIdTime(const QString& startupId) {
    const qsizetype at = startupId.lastIndexOf(QLatin1String("_TIME"));
    if (at < 0) return std::nullopt;
    bool ok = false;
    const std::uint32_t time = startupId.mid(at + 5).toUInt(&ok);
    if (!ok) return std::nullopt;
    return time;
}

void showAndActivate(QWidget& window, const LaunchActivation& activation) {
    // Qt's Wayland client hands the compositor the token it finds in this variable when it
    // activates a window, and clears it. A desktop that gives only a startup id has made it a
    // token as well.
    const QString token =
        activation.activationToken.isEmpty() ? activation.startupId : activation.activationToken;
    const bool wayland = onPlatform("wayland") && !token.isEmpty();
    if (wayland) qputenv(kTokenVariable, token.toUtf8());
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
    // Programs the app starts later must not take the token for theirs.
    if (wayland) qunsetenv(kTokenVariable);

    if (!onPlatform("xcb") || !window.windowHandle()) return;
    const QString startupId =
        activation.startupId.isEmpty() ? activation.activationToken : activation.startupId;
    if (const auto time = startupIdTime(startupId))
        requestX11Activation(*window.windowHandle(), *time);
}

}  // namespace velmora::app
