// The app on a machine where no settings store can be opened: its configuration folder is a
// file. A program of its own, because the process opens its stores once, on first use.
#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <memory>
#include <string>

#include "app/core/app_model/app_environment.h"
#include "app/core/app_model/app_model.h"
#include "app/model/settings_model.h"
#include "app/system_environment.h"
#include "fake_alert_presenter.h"
#include "fake_page_text_source.h"
#include "platform/defaults_store.h"
#include "shared/records/duskveil_settings.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

TEST(UnkeptSettingsTest, TheUserIsToldOnceThatChangesWillNotBeKept) {
    const std::string notAFolder = testing::temporaryHome() + "/config";
    std::ofstream(notAFolder) << "a file where the settings folder belongs\n";
    ASSERT_TRUE(qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(notAFolder)));

    const SystemAppEnvironment system;
    AppEnvironment environment = system.environment();
    testing::FakeAlertPresenter alerts;
    environment.alerts = &alerts;
    environment.makePageTextSource = [] { return std::make_unique<testing::FakePageTextSource>(); };
    // The launch check must not leave the machine; the store keeps this for as long as the test.
    ASSERT_TRUE(environment.standardDefaults->setValue("AppcastURL",
                                                       std::string("http://127.0.0.1:1/feed")));

    AppModel model(environment);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, "Your changes can't be saved");
    EXPECT_TRUE(alerts.shown[0].informativeText.contains(QString::fromStdString(notAFolder)))
        << alerts.shown[0].informativeText.toStdString();
    ASSERT_TRUE(alerts.choose(0));

    // Changes still work for this run, and nobody is told again.
    model.settings().modify<DuskveilSettings>([](DuskveilSettings& d) { d.enabled = false; });
    model.settings().modify<DuskveilSettings>([](DuskveilSettings& d) { d.brightness = 80; });
    EXPECT_FALSE(model.settings().get<DuskveilSettings>().enabled);
    EXPECT_EQ(alerts.shown.size(), 1);
}

}  // namespace
}  // namespace velmora::app
