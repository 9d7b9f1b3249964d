// Bringing one of the app's windows forward on behalf of a launch the desktop made: the
// compositor or window manager lets a window take focus from the user's current one only with
// what the desktop handed that launch (a Wayland activation token, an X11 startup id).
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace velmora::app {

struct LaunchActivation;

// The time of the user's action carried in an X11 startup id ("..._TIME<milliseconds>").
std::optional<std::uint32_t> startupIdTime(const QString& startupId);

// Shows `window`, raises it and activates it, using `activation` where the display server takes
// it. Without one, the desktop decides (GNOME then says the app is ready).
void showAndActivate(QWidget& window, const LaunchActivation& activation);

}  // namespace velmora::app
