// Which of Qt's display-server plugins the app asks for, before its GUI starts.
#pragma once

#include <string>
#include <vector>

namespace velmora::app {

// What the choice depends on: the session's variables and the app's own command line.
struct DisplaySession {
    std::string qtPlatformVariable;      // QT_QPA_PLATFORM
    std::string sessionType;             // XDG_SESSION_TYPE
    std::string currentDesktop;          // XDG_CURRENT_DESKTOP, a colon-separated list
    std::string waylandDisplay;          // WAYLAND_DISPLAY
    std::string x11Display;              // DISPLAY
    bool platformArgumentGiven = false;  // -platform on the command line

    // From this process's environment and the given command line.
    static DisplaySession current(int argc, char** argv);
};

// The plugin list to hand Qt ("-platform"), or empty to leave Qt's own choice.
//
// On a GNOME Wayland session the app goes through Xwayland unless the user chose a platform:
// the compositor there takes the clipboard only from the focused window with the serial of the
// user's input, so a native client cannot copy text that arrives while it is in the background
// (a browser's request), and it draws its own title bar. Through Xwayland the copy works
// whatever has focus, as with Qt 5's default on GNOME. Wayland stays as the fallback for when
// Xwayland does not answer.
std::string preferredQtPlatform(const DisplaySession& session);

// `argv` with "-platform <plugins>" added when `plugins` is not empty. The strings stay owned
// by the returned vector's caller through `storage`.
std::vector<char*> argumentsWithPlatform(int argc, char** argv, const std::string& plugins,
                                         std::vector<std::string>& storage);

}  // namespace velmora::app
