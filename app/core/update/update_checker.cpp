/*
 * Checks a release feed for a build newer than the running one, at launch and then at a fixed
 * interval, or when the user asks. check() fetches the feed, parses it into a Release and hands it
 * to finishCheck(), which updates `available` and, for a user's check only, shows an alert.
 * setAvailable() and refreshBanner() keep the banner signal in step with `available` and the build
 * skipped in the defaults store. isChecking stays true until the alert, if any, is closed.
 */
#include "app/core/update/update_checker.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <string>
#include <utility>
#include <variant>

#include "app/core/update/update_feed_address.h"
#include "app/core/update/update_feed_fetch.h"
#include "app/platform/alerts/alert_presenter.h"
#include "app/platform/system/system_info.h"
#include "app/platform/workspace/workspace.h"
#include "platform/defaults_store.h"
#include "velmora/build_config.h"

namespace velmora::app {

UpdateCheckerOptions UpdateCheckerOptions::standard() {
    UpdateCheckerOptions options;
    options.currentVersion = QString::fromUtf8(build::kVersion);
    // The text is parsed in the constructor; text that does not parse gives build 0, so any feed
    // build above 0 counts as newer.
    options.currentBuildText = QString::fromUtf8(build::kBuildNumber);
    return options;
}

UpdateChecker::UpdateChecker(platform::DefaultsStore& defaults, const SystemInfo& system,
                             AlertPresenter& alerts, Workspace& workspace,
                             UpdateCheckerOptions options, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      system_(system),
      alerts_(alerts),
      workspace_(workspace),
      options_(std::move(options)),
      currentVersion_(options_.currentVersion),
      currentBuild_(parseDecimalInteger(options_.currentBuildText).value_or(0)),
      network_(new QNetworkAccessManager(this)) {
    // Left empty by the caller, the clock is the real one; it feeds the cache buster in check().
    if (!options_.secondsSince1970) {
        options_.secondsSince1970 = [] { return QDateTime::currentSecsSinceEpoch(); };
    }
}

UpdateChecker::~UpdateChecker() = default;

bool UpdateChecker::shouldShowBanner() const {
    // With nothing skipped, skippedBuild() is 0, so any available build shows the banner; with
    // build 42 skipped, only build 43 or later does.
    return available_ && skippedBuild() < available_->build;
}

QUrl UpdateChecker::feedURL() const { return feedUrlFrom(defaults_); }

void UpdateChecker::start() {
    // A second start() does nothing, so only one timer ever runs.
    if (timer_) return;
    // Queued, the first check runs from the event loop after start() returns, not inside it.
    QMetaObject::invokeMethod(
        this, [this] { check(false); }, Qt::QueuedConnection);
    // Measured from launch, not from the last check; a user's check does not move it.
    timer_ = new QTimer(this);
    timer_->setInterval(options_.checkInterval);
    connect(timer_, &QTimer::timeout, this, [this] { check(false); });
    timer_->start();
}

void UpdateChecker::check(bool userInitiated) {
    setChecking(true);
    QNetworkRequest request(withCacheBuster(feedURL(), options_.secondsSince1970()));
    // The cache is neither read nor written, and the timestamp in the URL gives each check its own
    // address, so each check reaches the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(int(options_.requestTimeout.count()));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Velmora/") + currentVersion_);
    fetchFeed(*network_, request, kMaxFeedBytes, this,
              [this, userInitiated](std::optional<QByteArray> body) {
                  std::optional<Release> release;
                  // A fetch that failed or went past kMaxFeedBytes gives no body and is handled as
                  // a failed check.
                  if (body) {
                      const ReleaseContext context{system_.preferredLanguage()};
                      release = releaseFromFeedBody(*body, context);
                  }
                  finishCheck(userInitiated, release);
              });
}

void UpdateChecker::finishCheck(bool userInitiated, const std::optional<Release>& release) {
    QPointer<UpdateChecker> self(this);
    // The alert may answer after the checker is gone, so the end of the check goes through a
    // guarded pointer.
    const auto endCheck = [self] {
        if (self) self->setChecking(false);
    };
    if (!release) {
        // A failed check leaves `available` as it was.
        if (!userInitiated) return endCheck();
        return showInfoAlert(tr("Velmora couldn’t check for updates. Check your internet "
                                "connection and try again."),
                             endCheck);
    }
    // Equal builds count as current: running 42 against a feed build of 42 clears `available`.
    if (currentBuild_ >= release->build) {
        setAvailable(std::nullopt);
        if (!userInitiated) return endCheck();
        return showInfoAlert(
            tr("You’re using the latest version of Velmora (%1).").arg(currentVersion_), endCheck);
    }
    setAvailable(release);
    if (!userInitiated) return endCheck();
    // Asking by hand brings back a build that was skipped with the banner's "Later".
    defaults_.removeValue(kSkippedUpdateBuildKey);
    // Needed because setAvailable() refreshes only when the release changed; when it did not,
    // removing the skip alone must bring the banner back.
    refreshBanner();
    presentUpdateAlert(*release, endCheck);
}

void UpdateChecker::presentUpdateAlert(const Release& release, std::function<void()> closed) {
    const QString instruction = tr("Download it, then install it in place of this version.");
    Alert alert;
    alert.messageText = tr("Velmora %1 is available").arg(release.version);
    alert.informativeText = release.notes.isEmpty()
                                ? instruction
                                : release.notes + QStringLiteral("\n\n") + instruction;
    alert.buttons = {tr("Download"), tr("Later")};
    QPointer<UpdateChecker> self(this);
    alerts_.present(alert, [self, closed = std::move(closed)](int button) {
        // "Later" only closes the alert: the release stays available and is not skipped.
        if (button == 0 && self) self->download();
        if (closed) closed();
    });
}

void UpdateChecker::showInfoAlert(const QString& text, std::function<void()> closed) {
    Alert alert;
    alert.messageText = text;
    alert.buttons = {tr("OK")};
    alerts_.present(alert, [closed = std::move(closed)](int) {
        if (closed) closed();
    });
}

void UpdateChecker::download() {
    if (available_) workspace_.open(available_->downloadURL);
}

void UpdateChecker::skipAvailableUpdate() {
    // The skipped build is stored before `available` is cleared, so shouldShowBanner() already
    // sees it when the banner is refreshed.
    if (available_) defaults_.setValue(kSkippedUpdateBuildKey, available_->build);
    setAvailable(std::nullopt);
    refreshBanner();
}

void UpdateChecker::setAvailable(const std::optional<Release>& release) {
    if (available_ == release) return;
    available_ = release;
    emit availableChanged();
    refreshBanner();
}

void UpdateChecker::setChecking(bool checking) {
    if (isChecking_ == checking) return;
    isChecking_ = checking;
    emit isCheckingChanged(checking);
}

std::int64_t UpdateChecker::skippedBuild() const {
    const auto stored = defaults_.value(kSkippedUpdateBuildKey);
    if (!stored) return 0;
    const auto* build = std::get_if<std::int64_t>(&*stored);
    // A stored value of another type counts as nothing skipped.
    return build ? *build : 0;
}

void UpdateChecker::refreshBanner() {
    const bool show = shouldShowBanner();
    // The signal fires only when the answer changes, not on every refresh.
    if (show == announcedBanner_) return;
    announcedBanner_ = show;
    emit shouldShowBannerChanged(show);
}

}  // namespace velmora::app
