/*
 * Checks how the Qt platform plugin list is picked for a display session and how that choice is
 * spliced into the program's arguments. Each case starts from one GNOME-on-Wayland session,
 * changes a single field and compares preferredQtPlatform's result. An empty result means no
 * platform is forced. The second test passes that result to argumentsWithPlatform with a storage
 * vector that the returned pointers point into. It also checks that DisplaySession::current
 * notices a -platform flag already on the command line.
 */
#include "app/platform/display/qt_platform_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::app {
namespace {

// The baseline for every case: both a Wayland and an X11 display are set, and the desktop is plain
// GNOME.
DisplaySession gnomeOnWayland() {
    DisplaySession session;
    session.sessionType = "wayland";
    session.currentDesktop = "GNOME";
    session.waylandDisplay = "wayland-0";
    session.x11Display = ":0";
    return session;
}

TEST(QtPlatformChoiceTest, GnomeOnWaylandGoesThroughXwaylandUnlessTheUserChose) {
    // Each case is GNOME on Wayland with one thing changed.
    const struct {
        const char* name;
        // Applied to a fresh copy of the baseline, so each case differs from it in only the field
        // it sets.
        void (*change)(DisplaySession&);
        // The expected plugin list, empty where the choice is left to Qt.
        std::string plugins;
    } cases[] = {
        {"GNOME on Wayland", [](DisplaySession&) {}, "xcb;wayland"},
        {"a desktop derived from GNOME",
         [](DisplaySession& s) { s.currentDesktop = "ubuntu:GNOME"; }, "xcb;wayland"},
        {"no session type, a Wayland display", [](DisplaySession& s) { s.sessionType.clear(); },
         "xcb;wayland"},
        {"the user chose Wayland", [](DisplaySession& s) { s.qtPlatformVariable = "wayland"; }, ""},
        {"a platform on the command line",
         [](DisplaySession& s) { s.platformArgumentGiven = true; }, ""},
        {"no Xwayland", [](DisplaySession& s) { s.x11Display.clear(); }, ""},
        {"another desktop on Wayland", [](DisplaySession& s) { s.currentDesktop = "KDE"; }, ""},
        {"GNOME on X11", [](DisplaySession& s) { s.sessionType = "x11"; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy on each pass keeps one case's change from leaking into the next.
        DisplaySession session = gnomeOnWayland();
        c.change(session);
        EXPECT_EQ(preferredQtPlatform(session), c.plugins);
    }
}

TEST(QtPlatformChoiceTest, TheChoiceReachesQtAsAPlatformArgumentAfterTheProgramName) {
    std::string program = "velmora";
    std::string address = "velmora://open/vigilon";
    char* argv[] = {program.data(), address.data()};
    std::vector<std::string> storage;
    // The inserted strings live in storage so they outlive the call. The result is null-terminated
    // like argv: 2 arguments, plus -platform and its value, plus the null, make 5.
    const std::vector<char*> chosen = argumentsWithPlatform(2, argv, "xcb;wayland", storage);
    ASSERT_EQ(chosen.size(), 5u);
    EXPECT_STREQ(chosen[0], "velmora");
    EXPECT_STREQ(chosen[1], "-platform");
    EXPECT_STREQ(chosen[2], "xcb;wayland");
    EXPECT_STREQ(chosen[3], "velmora://open/vigilon");
    EXPECT_EQ(chosen[4], nullptr);

    // With an empty choice nothing is inserted, so 2 arguments plus the null make 3.
    const std::vector<char*> left = argumentsWithPlatform(2, argv, "", storage);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_STREQ(left[1], "velmora://open/vigilon");
    EXPECT_EQ(left[2], nullptr);

    std::string flag = "-platform";
    char* withPlatform[] = {program.data(), flag.data()};
    // The flag alone, with no value after it, is enough to set platformArgumentGiven.
    EXPECT_TRUE(DisplaySession::current(2, withPlatform).platformArgumentGiven);
}

}  // namespace
}  // namespace velmora::app
