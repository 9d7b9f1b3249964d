/*
 * Runs UpdateChecker end to end against a loopback HTTP server, a SQLite defaults store in a fresh
 * temporary folder, and fake alert, system and workspace objects. Before each test the fixture
 * stores the server's address as the feed override, so every check fetches from the local server.
 * A clock the test controls makes the cache-buster query predictable. A periodic check,
 * check(false), must finish with no alert open. A user check, check(true), stays in progress until
 * the fake presenter's alert is answered with choose. The tests follow a fetched feed into alerts,
 * the held release, the banner flag, the stored skipped build, the request's shape, timer
 * scheduling and destruction while work is pending.
 */
#include "app/core/update/update_checker.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/core/update/update_feed_address.h"
#include "app/core/update/update_feed_fetch.h"
#include "fake_alert_presenter.h"
#include "fake_system_info.h"
#include "fake_workspace.h"
#include "loopback_http_server.h"
#include "platform/defaults_store.h"
#include "platform/sqlite_defaults_store.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

using namespace std::chrono_literals;
using testing::FakeAlertPresenter;
using testing::LoopbackHttpServer;

// Upper bound for each qWaitFor poll; a wait returns as soon as its condition holds, so this value
// only limits how long a failing test hangs.
constexpr int kWaitMs = 15000;

// The update alert's informative text always ends with this sentence; when a release has notes,
// the expected text puts them first, followed by a blank line.
const QString kUpdateSentence =
    QStringLiteral("Download it, then install it in place of this version.");
// The version in the up-to-date text matches options().currentVersion, 2.0.0.
const QString kLatestText = QStringLiteral("You’re using the latest version of Velmora (2.0.0).");
const QString kFailureText = QStringLiteral(
    "Velmora couldn’t check for updates. Check your internet connection and try again.");
// Same address as the url in feedWithBuild, so this is what Download and download() are expected
// to open.
const QString kDownloadPage = QStringLiteral("https://velmora.example/download");

// A feed naming version 2.1.0 with `build` as written in JSON; the app is 2.0.0 build 100.
QByteArray feedWithBuild(const QByteArray& build, const QByteArray& more = {}) {
    // `build` is spliced in raw, so "101" yields a JSON number and "\"101\"" a JSON string; `more`
    // goes after the notes member and must begin with a comma.
    return R"({"version": "2.1.0", "build": )" + build +
           R"(, "url": "https://velmora.example/download", "notes": "Faster.")" + more + "}";
}

// A valid feed padded with trailing white space to exactly `size` bytes.
QByteArray paddedFeed(qsizetype size) {
    // Trailing spaces are legal JSON whitespace, so the body still parses and only its length
    // changes.
    QByteArray body = feedWithBuild("101");
    // Pads by size minus the feed's own length, so paddedFeed(kMaxFeedBytes + 1) is exactly one
    // byte over the limit.
    return body + QByteArray(size - body.size(), ' ');
}

// Buttons are listed in the order the tests pick them by index: 0 is Download, 1 is Later.
Alert updateAlert(const QString& informative) {
    return Alert{QStringLiteral("Velmora 2.1.0 is available"),
                 informative,
                 {QStringLiteral("Download"), QStringLiteral("Later")}};
}

// Single-button alert with empty informative text, used for both the up-to-date and the failure
// outcome.
Alert infoAlert(const QString& text) { return Alert{text, QString(), {QStringLiteral("OK")}}; }

// Owns one checker at a time together with everything it is built from; the tests reach the fakes
// and the server through these fields to steer and observe it.
class UpdateCheckerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A new folder per test keeps the feed override and the skipped build from leaking between
        // tests.
        store_ = platform::openDefaultsDatabase(velmora::testing::makeTemporaryFolder("update") +
                                                "/defaults.sqlite3");
        // Every later step writes through store_, so a database that fails to open stops the test
        // here.
        ASSERT_TRUE(store_);
        // The checker reads this address from the store; FailedCheckKeepsTheKnownRelease changes
        // it after construction and the next check fails, so it is read when a check runs.
        useFeedAt(server_.url());
    }

    UpdateCheckerOptions options() {
        UpdateCheckerOptions options;
        options.currentVersion = QStringLiteral("2.0.0");
        options.currentBuildText = QStringLiteral("100");
        options.requestTimeout = 10s;
        // Captures this so a test can move clock_ between checks and see a new t= value in the
        // request.
        options.secondsSince1970 = [this] { return clock_; };
        return options;
    }

    UpdateChecker& makeChecker(UpdateCheckerOptions options) {
        // Assigning destroys the previous checker, so each loop iteration starts with no held
        // release; the new checker refers to store_, system_, alerts_ and workspace_, which must
        // outlive it.
        checker_ = std::make_unique<UpdateChecker>(*store_, system_, alerts_, workspace_,
                                                   std::move(options));
        return *checker_;
    }
    UpdateChecker& makeChecker() { return makeChecker(options()); }

    void useFeedAt(const QUrl& url) {
        store_->setValue(kAppcastUrlKey, url.toString().toStdString());
    }

    // Yields a build only when the stored value is an int64, so an absent key and a value of
    // another type both read as nullopt.
    std::optional<std::int64_t> storedSkip() {
        const auto value = store_->value(kSkippedUpdateBuildKey);
        if (!value) return std::nullopt;
        const auto* build = std::get_if<std::int64_t>(&*value);
        return build ? std::optional(*build) : std::nullopt;
    }

    // Runs a check that shows no alert to its end.
    void runPeriodicCheck() {
        checker_->check(false);
        // A periodic check never waits on an alert, so isChecking dropping marks its end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !checker_->isChecking(); }, kWaitMs));
        // openCount of zero shows the check left no alert open.
        EXPECT_EQ(alerts_.openCount(), 0);
    }

    // Runs a user's check until its alert shows; the alert stays open.
    void runUserCheckToAlert() {
        // Counting from the current size lets one test call this several times and still detect
        // the new alert.
        const qsizetype before = alerts_.shown.size();
        checker_->check(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts_.shown.size() > before; }, kWaitMs));
        // A user check counts as running until its alert is answered, so isChecking must still be
        // true here.
        EXPECT_TRUE(checker_->isChecking()) << "a check ends when its alert closes";
    }

    LoopbackHttpServer server_;
    // A loopback address with no listener, used to make the fetch fail at connect time.
    testing::RefusedLoopbackPort refusedPort_;
    std::unique_ptr<platform::DefaultsStore> store_;
    velmora::testing::FakeSystemInfo system_;
    FakeAlertPresenter alerts_;
    velmora::testing::FakeWorkspace workspace_;
    // Fixed starting time returned by secondsSince1970; RequestCarriesCacheBusterAndUserAgent
    // expects exactly this value in the first request's query.
    std::int64_t clock_ = 1700000000;
    // Declared last so it is destroyed first, before the objects it holds references to.
    std::unique_ptr<UpdateChecker> checker_;
};

// Covers the outcomes of a fetch. The 404 case with a valid feed shows the body alone decides;
// 101.5 is a fractional build and is rejected; the size cases probe kMaxFeedBytes with and without
// a declared length.
TEST_F(UpdateCheckerTest, UserCheckAnswersWithTheOutcomeInAnAlert) {
    const struct {
        const char* name;
        int status;
        QByteArray body;
        bool declareLength;
        Alert alert;
        bool releaseAvailable;
    } cases[] = {
        {"newer_build_as_number", 200, feedWithBuild("101"), true,
         updateAlert("Faster.\n\n" + kUpdateSentence), true},
        {"newer_build_as_text", 200, feedWithBuild("\"101\""), true,
         updateAlert("Faster.\n\n" + kUpdateSentence), true},
        {"newer_build_without_notes_shows_the_sentence_alone", 200,
         R"({"version": "2.1.0", "build": 101, "url": "https://velmora.example/download"})", true,
         updateAlert(kUpdateSentence), true},
        {"notes_of_several_paragraphs_above_the_sentence", 200,
         R"({"version": "2.1.0", "build": 101, "url": "https://velmora.example/download",
             "notes": "One.\n\nTwo <b>bold</b>."})",
         true, updateAlert("One.\n\nTwo <b>bold</b>.\n\n" + kUpdateSentence), true},
        {"equal_build_is_up_to_date", 200, feedWithBuild("100"), true, infoAlert(kLatestText),
         false},
        {"older_build_is_up_to_date", 200, feedWithBuild("\"-5\""), true, infoAlert(kLatestText),
         false},
        {"status_is_not_inspected", 404, feedWithBuild("101"), true,
         updateAlert("Faster.\n\n" + kUpdateSentence), true},
        {"not_found_page_fails", 404, "<html><body>Not Found</body></html>", true,
         infoAlert(kFailureText), false},
        {"server_error_page_fails", 500, "oops", true, infoAlert(kFailureText), false},
        {"empty_body_fails", 200, "", true, infoAlert(kFailureText), false},
        {"top_level_array_fails", 200, "[" + feedWithBuild("101") + "]", true,
         infoAlert(kFailureText), false},
        {"rejected_feed_fails", 200, feedWithBuild("101.5"), true, infoAlert(kFailureText), false},
        {"plain_http_download_fails", 200,
         R"({"version": "2.1.0", "build": 101, "url": "http://velmora.example/download"})", true,
         infoAlert(kFailureText), false},
        {"minimum_system_version_of_another_system_does_not_fail_the_check", 200,
         feedWithBuild("101", R"(, "minimumSystemVersion": "14.0")"), true,
         updateAlert("Faster.\n\n" + kUpdateSentence), true},
        {"body_of_exactly_the_limit_is_read", 200, paddedFeed(kMaxFeedBytes), true,
         updateAlert("Faster.\n\n" + kUpdateSentence), true},
        {"oversized_body_with_declared_length_fails", 200, paddedFeed(kMaxFeedBytes + 1), true,
         infoAlert(kFailureText), false},
        {"oversized_body_without_declared_length_fails", 200, paddedFeed(4 * kMaxFeedBytes), false,
         infoAlert(kFailureText), false},
    };
    // Each iteration builds a new checker and presenter, so the outcome of one case cannot leak
    // into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // declareLength chooses whether the server states the body length, so the size limit is
        // tried both with and without it.
        server_.respondWith(c.status, c.body, c.declareLength);
        // Reset so shown[0] is this case's alert.
        alerts_ = FakeAlertPresenter();
        UpdateChecker& checker = makeChecker();
        // Attached before the check starts so that both transitions are counted.
        QSignalSpy checking(&checker, &UpdateChecker::isCheckingChanged);

        runUserCheckToAlert();
        ASSERT_EQ(alerts_.shown.size(), 1);
        EXPECT_EQ(alerts_.shown[0], c.alert);
        EXPECT_EQ(checker.available().has_value(), c.releaseAvailable);

        // Index 1 is Later on an update alert, so the alert closes without opening the download
        // page.
        alerts_.choose(1);
        EXPECT_FALSE(checker.isChecking());
        EXPECT_EQ(checking.count(), 2) << "true at the start, false once the alert closed";
        // No case may open a page without the user choosing Download.
        EXPECT_TRUE(workspace_.opened.isEmpty());
    }
}

// Shows that the held release and the banner signal only on change: a repeat of the same release
// emits nothing, and an up-to-date result clears both.
TEST_F(UpdateCheckerTest, NewerReleaseIsHeldWithItsFields) {
    server_.respondWith(200, feedWithBuild("101"));
    UpdateChecker& checker = makeChecker();
    QSignalSpy availableChanged(&checker, &UpdateChecker::availableChanged);
    QSignalSpy banner(&checker, &UpdateChecker::shouldShowBannerChanged);

    // First find: availableChanged fires once and the banner turns on.
    runPeriodicCheck();
    ASSERT_TRUE(checker.available());
    EXPECT_EQ(*checker.available(),
              (UpdateRelease{QStringLiteral("2.1.0"), 101, QUrl(kDownloadPage),
                             QStringLiteral("Faster.")}));
    EXPECT_TRUE(checker.shouldShowBanner());
    EXPECT_EQ(availableChanged.count(), 1);
    ASSERT_EQ(banner.count(), 1);
    EXPECT_EQ(banner[0][0].toBool(), true);

    runPeriodicCheck();
    EXPECT_EQ(availableChanged.count(), 1) << "the same release again tells nobody";
    EXPECT_EQ(banner.count(), 1);

    // Build 100 equals the app's build, so the feed now reports the app as up to date.
    server_.respondWith(200, feedWithBuild("100"));
    runPeriodicCheck();
    EXPECT_FALSE(checker.available()) << "a later check that finds the app up to date clears it";
    EXPECT_EQ(availableChanged.count(), 2);
    ASSERT_EQ(banner.count(), 2);
    EXPECT_EQ(banner[1][0].toBool(), false);
}

// Each fault breaks the feed after a good check has stored build 101. The silent periodic check
// must keep that release, and the user check must show the failure alert while still keeping it.
TEST_F(UpdateCheckerTest, FailedCheckKeepsTheKnownRelease) {
    enum class Fault { refusedPort, neverAnswers, topLevelNotAnObject, oversizedBody };
    const struct {
        const char* name;
        Fault fault;
        std::chrono::milliseconds timeout;
    } cases[] = {
        {"refused_port", Fault::refusedPort, 10s},
        {"server_never_answers", Fault::neverAnswers, 200ms},
        {"top_level_not_an_object", Fault::topLevelNotAnObject, 10s},
        {"oversized_body", Fault::oversizedBody, 10s},
    };
    // Each branch returns the result of a void call, so the lambda's return type is void.
    const auto breakFeed = [this](Fault fault) {
        switch (fault) {
            case Fault::refusedPort:
                // Only the stored address changes; the server still serves the good feed, so the
                // failure comes from the refused connection.
                return useFeedAt(refusedPort_.url());
            case Fault::neverAnswers:
                return server_.neverRespond();
            case Fault::topLevelNotAnObject:
                return server_.respondWith(200, R"(["2.2.0", 102])");
            case Fault::oversizedBody:
                return server_.respondWith(200, paddedFeed(kMaxFeedBytes + 1));
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the server address, which the refused-port case replaced during an earlier
        // iteration.
        useFeedAt(server_.url());
        server_.respondWith(200, feedWithBuild("101"));
        alerts_ = FakeAlertPresenter();
        auto opts = options();
        // Only the never-answering case gets 200ms, so its check times out quickly; the others
        // keep 10s.
        opts.requestTimeout = c.timeout;
        UpdateChecker& checker = makeChecker(opts);
        runPeriodicCheck();
        ASSERT_TRUE(checker.available());
        const UpdateRelease known = *checker.available();

        breakFeed(c.fault);
        runPeriodicCheck();
        EXPECT_EQ(checker.available(), known) << "a periodic check fails silently";
        EXPECT_TRUE(alerts_.shown.isEmpty());

        runUserCheckToAlert();
        ASSERT_EQ(alerts_.shown.size(), 1);
        EXPECT_EQ(alerts_.shown[0], infoAlert(kFailureText));
        EXPECT_EQ(checker.available(), known);
        // An info alert has one button, at index 0.
        alerts_.choose(0);
        EXPECT_FALSE(checker.isChecking());
    }
}

// A stored skip of 101 hides the banner for build 101 on periodic checks; a user check clears the
// skip and turns the banner back on.
TEST_F(UpdateCheckerTest, SkippedBuildStaysHiddenOnDailyChecksAndReturnsOnAUserCheck) {
    // Written before the checker exists, as a skip saved by an earlier run would be.
    store_->setValue(kSkippedUpdateBuildKey, std::int64_t{101});
    server_.respondWith(200, feedWithBuild("101"));
    UpdateChecker& checker = makeChecker();
    QSignalSpy banner(&checker, &UpdateChecker::shouldShowBannerChanged);

    runPeriodicCheck();
    EXPECT_TRUE(checker.available()) << "the release is known";
    EXPECT_FALSE(checker.shouldShowBanner()) << "but the skipped build shows no banner";
    EXPECT_EQ(banner.count(), 0);
    // A periodic check leaves the stored skip as it was.
    EXPECT_EQ(storedSkip(), 101);

    runUserCheckToAlert();
    EXPECT_EQ(alerts_.shown.last(), updateAlert("Faster.\n\n" + kUpdateSentence));
    EXPECT_EQ(storedSkip(), std::nullopt) << "asking by hand clears the skip";
    EXPECT_TRUE(checker.shouldShowBanner());
    ASSERT_EQ(banner.count(), 1) << "the banner is told to come back";
    EXPECT_EQ(banner[0][0].toBool(), true);
    alerts_.choose(1);
}

// Only the exact skipped build stays hidden: 102 > 101, so the banner shows while the stored skip
// still reads 101.
TEST_F(UpdateCheckerTest, HigherBuildThanTheSkippedOneShowsTheBanner) {
    store_->setValue(kSkippedUpdateBuildKey, std::int64_t{101});
    server_.respondWith(200, feedWithBuild("102"));
    UpdateChecker& checker = makeChecker();
    runPeriodicCheck();
    EXPECT_TRUE(checker.shouldShowBanner());
    EXPECT_EQ(storedSkip(), 101);
}

TEST_F(UpdateCheckerTest, SkippingStoresTheBuildAndHidesTheBannerForGood) {
    server_.respondWith(200, feedWithBuild("101"));
    UpdateChecker& checker = makeChecker();
    runPeriodicCheck();
    // Spies start after the first check so that they count only the skip's signals.
    QSignalSpy banner(&checker, &UpdateChecker::shouldShowBannerChanged);
    QSignalSpy availableChanged(&checker, &UpdateChecker::availableChanged);

    // Skipping stores 101, drops the held release and hides the banner, with one signal each.
    checker.skipAvailableUpdate();
    EXPECT_EQ(storedSkip(), 101);
    EXPECT_FALSE(checker.available());
    EXPECT_EQ(availableChanged.count(), 1);
    ASSERT_EQ(banner.count(), 1);
    EXPECT_EQ(banner[0][0].toBool(), false);

    // The next periodic check finds build 101 again, but the stored skip keeps the banner off and
    // sends no signal.
    runPeriodicCheck();
    EXPECT_TRUE(checker.available());
    EXPECT_FALSE(checker.shouldShowBanner()) << "a daily check does not bring the build back";
    EXPECT_EQ(banner.count(), 1);

    // With nothing available, skipping stores nothing.
    checker.skipAvailableUpdate();
    // The call above skips the release found at 308 again; removing the key leaves nothing stored,
    // so the next call's effect alone is measured.
    store_->removeValue(kSkippedUpdateBuildKey);
    checker.skipAvailableUpdate();
    EXPECT_EQ(storedSkip(), std::nullopt);
    EXPECT_FALSE(checker.available());
}

// Index 0 (Download) opens the release page and index 1 (Later) only closes. In both cases the
// release stays held, the banner stays on and nothing is stored as skipped.
TEST_F(UpdateCheckerTest, UpdateAlertButtons) {
    const struct {
        const char* name;
        int button;
        bool opensDownloadPage;
    } cases[] = {
        {"download_opens_the_page", 0, true},
        {"later_only_closes", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier iteration may have left in the store and in the workspace record.
        store_->removeValue(kSkippedUpdateBuildKey);
        workspace_.opened.clear();
        alerts_ = FakeAlertPresenter();
        server_.respondWith(200, feedWithBuild("101"));
        UpdateChecker& checker = makeChecker();

        runUserCheckToAlert();
        EXPECT_TRUE(workspace_.opened.isEmpty()) << "nothing opens before the user chooses";
        alerts_.choose(c.button);
        EXPECT_FALSE(checker.isChecking());
        EXPECT_EQ(workspace_.opened,
                  c.opensDownloadPage ? QList<QUrl>{QUrl(kDownloadPage)} : QList<QUrl>{});
        EXPECT_TRUE(checker.available()) << "the release stays available either way";
        EXPECT_TRUE(checker.shouldShowBanner());
        EXPECT_EQ(storedSkip(), std::nullopt) << "the alert's Later is not a skip";
    }
}

TEST_F(UpdateCheckerTest, DownloadOpensOnlyAnAvailableRelease) {
    UpdateChecker& checker = makeChecker();
    // With no release held, download() opens nothing.
    checker.download();
    EXPECT_TRUE(workspace_.opened.isEmpty());

    server_.respondWith(200, feedWithBuild("101"));
    runPeriodicCheck();
    // Once a release is held, download() opens its URL and keeps the release held.
    checker.download();
    EXPECT_EQ(workspace_.opened, QList<QUrl>{QUrl(kDownloadPage)});
    EXPECT_TRUE(checker.available());
}

// "1.2" is not a plain integer, so the current build is 0; the feed's build 1 > 0, so a release is
// found.
TEST_F(UpdateCheckerTest, BuildThatIsNotAPlainIntegerCountsAsZero) {
    server_.respondWith(200, feedWithBuild("1"));
    auto opts = options();
    opts.currentBuildText = QStringLiteral("1.2");
    UpdateChecker& checker = makeChecker(opts);
    EXPECT_EQ(checker.currentBuild(), 0);
    runPeriodicCheck();
    EXPECT_TRUE(checker.available());
}

TEST_F(UpdateCheckerTest, RequestCarriesCacheBusterAndUserAgent) {
    // The override carries its own query, which the cache buster must drop.
    useFeedAt(server_.url(QStringLiteral("/appcast.json?channel=beta")));
    server_.respondWith(200, feedWithBuild("100"));
    UpdateChecker& checker = makeChecker();
    EXPECT_EQ(checker.feedURL(), server_.url(QStringLiteral("/appcast.json?channel=beta")));

    runPeriodicCheck();
    // Moving the clock by one second changes the second request's t= from 1700000000 to
    // 1700000001.
    clock_ += 1;
    runPeriodicCheck();
    ASSERT_EQ(server_.requests().size(), 2);
    const auto& first = server_.requests()[0];
    EXPECT_EQ(first.method, "GET");
    // The query is only t=<seconds>; channel=beta from the override is gone.
    EXPECT_EQ(first.target, "/appcast.json?t=1700000000") << "the feed's own query is replaced";
    EXPECT_EQ(first.headers.value("user-agent"), "Velmora/2.0.0");
    EXPECT_EQ(first.headers.value("cache-control"), "no-cache");
    EXPECT_EQ(server_.requests()[1].target, "/appcast.json?t=1700000001");
}

TEST_F(UpdateCheckerTest, UnacceptedOverrideFallsBackToTheBuiltInAddress) {
    // Plain http to a host that is not loopback is not an accepted override, so the built-in
    // address is used.
    useFeedAt(QUrl(QStringLiteral("http://mirror.example/feed.json")));
    EXPECT_EQ(makeChecker().feedURL(), builtInFeedUrl());
}

TEST_F(UpdateCheckerTest, StartChecksAtOnceSilentlyAndThenOnTheTimer) {
    server_.respondWith(200, feedWithBuild("101"));
    auto opts = options();
    // A short interval so several timer checks run within the wait.
    opts.checkInterval = 50ms;
    UpdateChecker& checker = makeChecker(opts);
    checker.start();
    // Calling start a second time is part of the scenario; the assertions below look only at
    // timing and outcome.
    checker.start();
    // Checked right after start returns, so the first fetch must be queued rather than made inside
    // start.
    EXPECT_TRUE(server_.requests().isEmpty()) << "the first check runs after start returns";

    // Three requests need the immediate check plus at least two timer checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requests().size() >= 3; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !checker.isChecking(); }, kWaitMs));
    EXPECT_TRUE(checker.available());
    EXPECT_TRUE(alerts_.shown.isEmpty()) << "periodic checks report nothing";
}

TEST_F(UpdateCheckerTest, OverlappingChecksEachShowTheirOwnAlert) {
    server_.respondWith(200, feedWithBuild("100"));
    UpdateChecker& checker = makeChecker();
    // The second user check begins while the first is still fetching.
    checker.check(true);
    checker.check(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts_.shown.size() == 2; }, kWaitMs));
    EXPECT_EQ(alerts_.shown[0], infoAlert(kLatestText));
    EXPECT_EQ(alerts_.shown[1], infoAlert(kLatestText));
    alerts_.choose(0);
    // Both checks share a single isChecking flag, so closing either alert ends it even though the
    // other is still open.
    EXPECT_FALSE(checker.isChecking()) << "checks are not serialised: the first end clears it";
    alerts_.choose(0);
    EXPECT_FALSE(checker.isChecking());
}

TEST_F(UpdateCheckerTest, AlertClosedAfterTheCheckerIsGoneDoesNothing) {
    server_.respondWith(200, feedWithBuild("101"));
    makeChecker();
    runUserCheckToAlert();
    // Destroys the checker while its alert is still open.
    checker_.reset();
    // Answering Download after the checker is gone must not reach the workspace.
    alerts_.choose(0);
    EXPECT_TRUE(workspace_.opened.isEmpty());
}

TEST_F(UpdateCheckerTest, CheckerDestroyedDuringAFetchReportsNothing) {
    // The fetch never completes, so the checker is destroyed while the request is still in flight.
    server_.neverRespond();
    makeChecker().check(true);
    // Waiting until the server has the request makes sure destruction happens in the middle of the
    // fetch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server_.requests().isEmpty(); }, kWaitMs));
    checker_.reset();
    // Gives any late network callback a chance to run before the assertion.
    QTest::qWait(50);
    EXPECT_TRUE(alerts_.shown.isEmpty());
}

}  // namespace
}  // namespace velmora::app
