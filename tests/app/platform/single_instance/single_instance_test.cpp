// A second launch of the built app hands what the desktop gave it to the running instance,
// over the real session bus (the test's private one).
#include "app/platform/single_instance/single_instance.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <optional>

#include "qstring_printer.h"
#include "qt_wait.h"

namespace velmora::app {
namespace {

using testing::waitUntil;

// Holds what either signal delivered. Which signal fired shows in whether url is empty.
struct Received {
    QUrl url;  // empty for Activate
    LaunchActivation activation;
};

TEST(SingleInstanceTest, ASecondLaunchPassesItsLaunchTokenInThePlatformData) {
    // This process must hold the name so that the spawned launch finds a running instance and
    // hands over to it.
    SingleInstance instance;
    ASSERT_TRUE(instance.claim()) << "no private session bus, or the name is taken";
    std::optional<Received> received;
    QObject::connect(&instance, &SingleInstance::activateRequested,
                     [&](const LaunchActivation& activation) {
                         received = {{}, activation};
                     });
    QObject::connect(&instance, &SingleInstance::openRequested,
                     [&](const QUrl& url, const LaunchActivation& activation) {
                         received = {url, activation};
                     });

    struct Case {
        const char* name;
        QStringList arguments;
        QString activationToken;  // empty: not set
        // The DESKTOP_STARTUP_ID value to set; empty also means not set.
        QString startupId;
        Received expected;
    };
    // A Wayland launch carries both variables into the activation, and an X11 launch carries only
    // the startup id. A terminal launch carries neither, so its activation is the default one.
    const Case cases[] = {
        {"a launch from a Wayland desktop",
         {},
         "wayland-token-1",
         "wayland-token-1_TIME42",
         {{}, {"wayland-token-1", "wayland-token-1_TIME42"}}},
        {"an address opened from an X11 desktop",
         {"velmora://open/vigilon"},
         {},
         "x11-id_TIME7",
         {QUrl("velmora://open/vigilon"), {{}, "x11-id_TIME7"}}},
        {"a launch from a terminal",
         {"velmora://open/quillrun/new"},
         {},
         {},
         {QUrl("velmora://open/quillrun/new"), {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.reset();
        // Both variables are removed first so values from the test's own environment never reach
        // the second launch.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_ACTIVATION_TOKEN");
        environment.remove("DESKTOP_STARTUP_ID");
        if (!c.activationToken.isEmpty()) {
            environment.insert("XDG_ACTIVATION_TOKEN", c.activationToken);
        }
        if (!c.startupId.isEmpty()) environment.insert("DESKTOP_STARTUP_ID", c.startupId);
        QProcess second;
        second.setProcessEnvironment(environment);
        // The binary path comes from VELMORA_BUILD_DIR. With the name held here, this run is the
        // second launch.
        second.start(qEnvironmentVariable("VELMORA_BUILD_DIR") + "/bin/velmora", c.arguments);
        // The second launch waits for the answer, which this test's event loop gives.
        ASSERT_TRUE(waitUntil([&] { return received.has_value(); }, 60000));
        ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 60000));
        // Exit code 0, checked after the answer arrived, shows the second launch ended normally
        // once it had handed over.
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(received->url, c.expected.url);
        EXPECT_EQ(received->activation.activationToken, c.expected.activation.activationToken);
        EXPECT_EQ(received->activation.startupId, c.expected.activation.startupId);
    }
}

TEST(SingleInstanceTest, PlatformDataThatIsNotTextCarriesNoToken) {
    // Values of the wrong type, a number and a list, count as absent rather than being converted.
    // An empty activation likewise gives empty platform data.
    const QVariantMap data{{"activation-token", 5}, {"desktop-startup-id", QStringList{"a"}}};
    EXPECT_EQ(LaunchActivation::fromPlatformData(data), LaunchActivation{});
    EXPECT_TRUE(LaunchActivation{}.platformData().isEmpty());
}

}  // namespace
}  // namespace velmora::app
