#include "app/ui/shell/update_banner.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>

#include "app/core/update/update_checker.h"
#include "app/core/update/update_feed_address.h"
#include "fake_alert_presenter.h"
#include "fake_defaults_store.h"
#include "fake_system_info.h"
#include "fake_workspace.h"
#include "loopback_http_server.h"
#include "qt_wait.h"
#include "shell_fixture.h"

namespace velmora::app {
namespace {

using testing::waitUntil;

QByteArray feed(const QByteArray& version, int build) {
    return R"({"version": ")" + version + R"(", "build": )" + QByteArray::number(build) +
           R"(, "url": "https://velmora.example/download", "notes": ""})";
}

class UpdateBannerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        defaults_.setValue(kAppcastUrlKey, server_.url().toString().toStdString());
        UpdateCheckerOptions options;
        options.currentVersion = QStringLiteral("2.0.0");
        options.currentBuildText = QStringLiteral("100");
        options.requestTimeout = std::chrono::seconds(10);
        checker_ =
            std::make_unique<UpdateChecker>(defaults_, system_, alerts_, workspace_, options);
        banner_ = new UpdateBanner(*checker_, &window_);
        window_.show();
    }

    void periodicCheckFinding(const QByteArray& body) {
        server_.respondWith(200, body);
        checker_->check(false);
        ASSERT_TRUE(waitUntil([&] { return !checker_->isChecking(); }, 15000));
    }

    bool bannerShown() const { return banner_->isVisible(); }
    QString message() const { return banner_->findChild<QLabel*>("message")->text(); }
    void click(const char* button) {
        QTest::mouseClick(banner_->findChild<QPushButton*>(button), Qt::LeftButton);
    }

    testing::LoopbackHttpServer server_;
    testing::FakeDefaultsStore defaults_;
    testing::FakeSystemInfo system_;
    testing::FakeAlertPresenter alerts_;
    testing::FakeWorkspace workspace_;
    std::unique_ptr<UpdateChecker> checker_;
    QWidget window_;
    UpdateBanner* banner_ = nullptr;
};

TEST_F(UpdateBannerTest, HiddenWithoutANewerRelease) {
    EXPECT_FALSE(bannerShown());
    periodicCheckFinding(feed("1.9.0", 99));
    EXPECT_FALSE(bannerShown());
}

TEST_F(UpdateBannerTest, LaterHidesItForThatBuildAndANewerBuildBringsItBack) {
    periodicCheckFinding(feed("2.1.0 (beta: 50%1!)", 101));
    ASSERT_TRUE(bannerShown());
    EXPECT_EQ(message(), "Velmora 2.1.0 (beta: 50%1!) is available") << "shown as it stands";

    click("download");
    EXPECT_EQ(workspace_.opened, QList<QUrl>{QUrl("https://velmora.example/download")});
    EXPECT_TRUE(bannerShown()) << "Download leaves the banner in place";

    click("later");
    EXPECT_FALSE(bannerShown());
    periodicCheckFinding(feed("2.1.0", 101));
    EXPECT_FALSE(bannerShown()) << "a periodic check does not bring back a skipped build";

    periodicCheckFinding(feed("2.2.0", 102));
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(message(), "Velmora 2.2.0 is available");
}

}  // namespace
}  // namespace velmora::app
