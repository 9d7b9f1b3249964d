#include "app/platform/display/qt_platform_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::app {
namespace {

DisplaySession gnomeOnWayland() {
    DisplaySession session;
    session.sessionType = "wayland";
    session.currentDesktop = "GNOME";
    session.waylandDisplay = "wayland-0";
    session.x11Display = ":0";
    return session;
}

TEST(QtPlatformChoiceTest, GnomeOnWaylandGoesThroughXwaylandUnlessTheUserChose) {
    struct Case {
        const char* name;
        DisplaySession session;
        std::string plugins;
    };
    std::vector<Case> cases;
    cases.push_back({"GNOME on Wayland", gnomeOnWayland(), "xcb;wayland"});
    {
        DisplaySession s = gnomeOnWayland();
        s.currentDesktop = "ubuntu:GNOME";
        cases.push_back({"a desktop derived from GNOME", s, "xcb;wayland"});
    }
    {
        DisplaySession s = gnomeOnWayland();
        s.sessionType.clear();
        cases.push_back({"no session type, a Wayland display", s, "xcb;wayland"});
    }
    {
        DisplaySession s = gnomeOnWayland();
        s.qtPlatformVariable = "wayland";
        cases.push_back({"the user chose Wayland", s, ""});
    }
    {
        DisplaySession s = gnomeOnWayland();
        s.platformArgumentGiven = true;
        cases.push_back({"a platform on the command line", s, ""});
    }
    {
        DisplaySession s = gnomeOnWayland();
        s.x11Display.clear();
        cases.push_back({"no Xwayland", s, ""});
    }
    {
        DisplaySession s = gnomeOnWayland();
        s.currentDesktop = "KDE";
        cases.push_back({"another desktop on Wayland", s, ""});
    }
    {
        DisplaySession s = gnomeOnWayland();
        s.sessionType = "x11";
        cases.push_back({"GNOME on X11", s, ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preferredQtPlatform(c.session), c.plugins);
    }
}

TEST(QtPlatformChoiceTest, TheChoiceReachesQtAsAPlatformArgumentAfterTheProgramName) {
    std::string program = "velmora";
    std::string address = "velmora://open/vigilon";
    char* argv[] = {program.data(), address.data()};
    std::vector<std::string> storage;
    const std::vector<char*> chosen = argumentsWithPlatform(2, argv, "xcb;wayland", storage);
    ASSERT_EQ(chosen.size(), 5u);
    EXPECT_STREQ(chosen[0], "velmora");
    EXPECT_STREQ(chosen[1], "-platform");
    EXPECT_STREQ(chosen[2], "xcb;wayland");
    EXPECT_STREQ(chosen[3], "velmora://open/vigilon");
    EXPECT_EQ(chosen[4], nullptr);

    const std::vector<char*> left = argumentsWithPlatform(2, argv, "", storage);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_STREQ(left[1], "velmora://open/vigilon");
    EXPECT_EQ(left[2], nullptr);

    std::string flag = "-platform";
    char* withPlatform[] = {program.data(), flag.data()};
    EXPECT_TRUE(DisplaySession::current(2, withPlatform).platformArgumentGiven);
}

}  // namespace
}  // namespace velmora::app
