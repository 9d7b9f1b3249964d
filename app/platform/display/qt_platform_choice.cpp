/*
 * Decides, before the GUI starts, whether to force Qt onto its xcb plugin. current() records the
 * session variables and whether a platform option was passed, and preferredQtPlatform turns that
 * record into "xcb;wayland" or an empty string. argumentsWithPlatform splices that choice into a
 * fresh argv for Qt, with `storage` keeping the added strings alive.
 */
#include "app/platform/display/qt_platform_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace velmora::app {
namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both become an empty string, so later checks treat them
    // alike.
    return value ? value : std::string();
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator std::equal fails on a length mismatch, so "GNOME-Classic" does not count
    // as "GNOME".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// XDG_CURRENT_DESKTOP names the desktop and what it derives from ("ubuntu:GNOME").
bool isGnome(std::string_view desktops) {
    while (!desktops.empty()) {
        const auto colon = desktops.find(':');
        // substr(0, npos) takes the rest, so the last entry is tested too: "ubuntu:GNOME" matches
        // on its second entry.
        if (equalsIgnoringCase(desktops.substr(0, colon), "GNOME")) return true;
        if (colon == std::string_view::npos) break;
        desktops.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace

DisplaySession DisplaySession::current(int argc, char** argv) {
    DisplaySession session;
    session.qtPlatformVariable = variable("QT_QPA_PLATFORM");
    session.sessionType = variable("XDG_SESSION_TYPE");
    session.currentDesktop = variable("XDG_CURRENT_DESKTOP");
    session.waylandDisplay = variable("WAYLAND_DISPLAY");
    session.x11Display = variable("DISPLAY");
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // Only the presence of the option matters, in either spelling; its value is not read, and
        // argv[0] is skipped.
        if (argument == "-platform" || argument == "--platform")
            session.platformArgumentGiven = true;
    }
    return session;
}

std::string preferredQtPlatform(const DisplaySession& session) {
    if (!session.qtPlatformVariable.empty() || session.platformArgumentGiven) return {};
    // XDG_SESSION_TYPE decides when it is set; WAYLAND_DISPLAY is consulted only when it is empty.
    const bool wayland = session.sessionType == "wayland" ||
                         (session.sessionType.empty() && !session.waylandDisplay.empty());
    // DISPLAY must be set, since the xcb plugin needs an X server to connect to.
    if (!wayland || !isGnome(session.currentDesktop) || session.x11Display.empty()) return {};
    return "xcb;wayland";
}

std::vector<char*> argumentsWithPlatform(int argc, char** argv, const std::string& plugins,
                                         std::vector<std::string>& storage) {
    std::vector<char*> arguments(argv, argv + argc);
    if (!plugins.empty()) {
        storage = {"-platform", plugins};
        // The pair goes after the program name, or at the front when argc is 0. For example,
        // {"velmora", "--background"} becomes {"velmora", "-platform", "xcb;wayland",
        // "--background"}.
        arguments.insert(arguments.begin() + std::min(argc, 1),
                         {storage[0].data(), storage[1].data()});
    }
    // A terminating null, as argv itself has.
    arguments.push_back(nullptr);
    return arguments;
}

}  // namespace velmora::app
