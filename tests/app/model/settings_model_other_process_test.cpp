// A change another process stores reaches the model through the session bus.
#include <gtest/gtest.h>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/model/settings_model.h"
#include "qt_wait.h"
#include "shared/shared_store.h"

namespace velmora::app {
namespace {

// Needs a session bus, as the model hears other processes' notices only through it.
TEST(SettingsModelOtherProcessTest, AStoredChangeUpdatesExactlyThatRecord) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "runs on the test run's private session bus (dbus-run-session)";
    // The default model, built on the shared store that SharedStore::shared() returns below.
    const std::unique_ptr<SettingsModel> model = SettingsModel::makeDefault();
    std::vector<SettingsKey> told;
    QObject::connect(model.get(), &SettingsModel::changed,
                     [&](SettingsKey key) { told.push_back(key); });

    // What an extension's "set" stores: a partial object, not the app's encoding.
    const std::string stored = R"({"hideComments":true,"hideShorts":false})";
    // execute blocks until the store client exits and returns its exit code, so 0 means the
    // partial youtube record was stored and posted before the wait below begins.
    ASSERT_EQ(QProcess::execute(VELMORA_TEST_STORE_CLIENT,
                                {QStringLiteral("youtube"), QString::fromStdString(stored)}),
              0);

    ASSERT_TRUE(testing::waitUntil([&] { return !told.empty(); }));
    // Only youtube is reported; fields missing from the partial object take their defaults, and
    // duskveil stays untouched.
    EXPECT_EQ(told, std::vector<SettingsKey>{SettingsKey::youtube});
    YouTubeSettings expected;
    expected.hideComments = true;
    expected.hideShorts = false;
    EXPECT_EQ(model->get<YouTubeSettings>(), expected);
    EXPECT_EQ(model->get<DuskveilSettings>(), DuskveilSettings{});
    // The stored bytes are still the partial object exactly, so the model did not write back its
    // own encoding after reloading.
    EXPECT_EQ(SharedStore::shared().data(SettingsKey::youtube), stored)
        << "the model wrote the record back";
}

}  // namespace
}  // namespace velmora::app
