// What the built app says about itself on its command line, where no display may be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "app/core/catalogue/module.h"
#include "child_process.h"
#include "velmora/build_config.h"

namespace velmora::app {
namespace {

struct Answer {
    std::string output;
    int status = -1;
};

// Runs the built app with `arguments`, with no display to open and no session bus, and with
// the variables `session` sets.
Answer runApp(const std::vector<std::string>& arguments,
              const std::vector<std::string>& session = {}) {
    testing::ChildProcess::Options options;
    options.environment.unset = {
        "DISPLAY",          "WAYLAND_DISPLAY",     "QT_QPA_PLATFORM",
        "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DBUS_SESSION_BUS_ADDRESS"};
    options.environment.set = session;
    std::vector<std::string> argv{std::string(std::getenv("VELMORA_BUILD_DIR")) + "/bin/velmora"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testing::ChildProcess app(argv, options);
    app.closeInput();
    Answer answer;
    answer.output = app.readRest();
    answer.status = app.wait();
    return answer;
}

TEST(AppCommandLineTest, VersionNamesTheBuiltVersion) {
    for (const std::string option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const Answer answer = runApp({option});
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.output, std::string("Velmora ") + build::kVersion + "\n");
    }
}

// The answers come before any display is chosen or opened: on a session whose display names
// lead nowhere, and beside a display-server option the GUI would have taken.
TEST(AppCommandLineTest, VersionAndHelpAnswerWhateverDisplayTheSessionNames) {
    const std::vector<std::string> gnomeWayland{"XDG_SESSION_TYPE=wayland",
                                                "XDG_CURRENT_DESKTOP=ubuntu:GNOME",
                                                "WAYLAND_DISPLAY=velmora-test-none", "DISPLAY=:99"};
    const struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> session;
        const char* expected;
    } cases[] = {
        {{"--version"}, gnomeWayland, "Velmora "},
        {{"--help"}, gnomeWayland, "velmora://open/<tool>"},
        {{"-platform", "xcb", "--version"}, {}, "Velmora "},
        {{"--help", "-platform", "wayland"}, gnomeWayland, "velmora://open/<tool>"},
        {{"--help-all"}, {}, "velmora://open/<tool>"},
        {{"--help-all", "-platform", "xcb"}, gnomeWayland, "velmora://open/<tool>"},
    };
    for (const Case& c : cases) {
        std::string all;
        for (const std::string& argument : c.arguments) all += argument + " ";
        SCOPED_TRACE(all);
        const Answer answer = runApp(c.arguments, c.session);
        EXPECT_EQ(answer.status, 0);
        EXPECT_NE(answer.output.find(c.expected), std::string::npos) << answer.output;
    }
}

TEST(AppCommandLineTest, HelpGivesTheAddressFormsAndEveryToolsWord) {
    const Answer answer = runApp({"--help"});
    EXPECT_EQ(answer.status, 0);
    for (const char* form : {"velmora://open ", "velmora://open/<tool>",
                             "velmora://open/quillrun/new", "--background", "--version"}) {
        EXPECT_NE(answer.output.find(form), std::string::npos) << form << "\n" << answer.output;
    }
    for (Module module : kAllModules) {
        const std::string word(rawValue(module));
        EXPECT_TRUE(std::regex_search(answer.output, std::regex("[ \n]" + word + "[ \n]")))
            << word << "\n"
            << answer.output;
    }
}

}  // namespace
}  // namespace velmora::app
