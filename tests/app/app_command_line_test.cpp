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

// Runs the built app with `argument`, with no display to open and no session bus.
Answer runApp(const std::string& argument) {
    testing::ChildProcess::Options options;
    options.environment.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "DBUS_SESSION_BUS_ADDRESS"};
    testing::ChildProcess app(
        {std::string(std::getenv("VELMORA_BUILD_DIR")) + "/bin/velmora", argument}, options);
    app.closeInput();
    Answer answer;
    answer.output = app.readRest();
    answer.status = app.wait();
    return answer;
}

TEST(AppCommandLineTest, VersionNamesTheBuiltVersion) {
    for (const std::string option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const Answer answer = runApp(option);
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.output, std::string("Velmora ") + build::kVersion + "\n");
    }
}

TEST(AppCommandLineTest, HelpGivesTheAddressFormsAndEveryToolsWord) {
    const Answer answer = runApp("--help");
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
