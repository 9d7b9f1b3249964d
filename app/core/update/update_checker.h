// Finds out whether a newer build of the app has been published, at launch, daily, and when the
// user asks; the user-started check answers in an alert. A release is offered whatever system
// version the feed asks for: its "minimumSystemVersion" cannot be compared with a Linux
// distribution's and is ignored (see releaseFromJson).
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/core/update/update_release.h"

class QNetworkAccessManager;
class QTimer;

namespace velmora::platform {
class DefaultsStore;
}

namespace velmora::app {

class AlertPresenter;
class SystemInfo;
class Workspace;

// The standard defaults key holding the build the user dismissed with the banner's "Later".
inline constexpr char kSkippedUpdateBuildKey[] = "SkippedUpdateBuild";

struct UpdateCheckerOptions {
    // The app's own version and build; by default the ones this build was configured with.
    QString currentVersion;
    QString currentBuildText;
    // An idle time-out: the request fails when nothing arrives for this long.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(20)};
    std::chrono::milliseconds checkInterval{std::chrono::hours(24)};
    // Whole seconds since 1970; null for the system clock.
    std::function<std::int64_t()> secondsSince1970;

    static UpdateCheckerOptions standard();
};

// Confined to the main thread.
class UpdateChecker : public QObject {
    Q_OBJECT
  public:
    using Release = UpdateRelease;

    // `defaults` is the app's standard defaults store; every reference must outlive the checker.
    UpdateChecker(platform::DefaultsStore& defaults, const SystemInfo& system,
                  AlertPresenter& alerts, Workspace& workspace,
                  UpdateCheckerOptions options = UpdateCheckerOptions::standard(),
                  QObject* parent = nullptr);
    ~UpdateChecker() override;

    // The newer release last found; none when up to date, before the first successful check,
    // or after the user skipped it.
    const std::optional<Release>& available() const { return available_; }
    // True from the start of a check until it ends (for a user-started one: until its alert
    // closes). Checks are not serialised: whichever ends first sets it back to false.
    bool isChecking() const { return isChecking_; }
    // True when a release is available and its build is above the skipped build.
    bool shouldShowBanner() const;

    const QString& currentVersion() const { return currentVersion_; }
    std::int64_t currentBuild() const { return currentBuild_; }

    // The address to fetch, before the cache-busting query.
    QUrl feedURL() const;

    // Checks once, soon, without alerts, and then every day from now on. Later calls do nothing.
    void start();
    // Fetches the feed and updates `available`. Only a user-initiated check shows an alert.
    void check(bool userInitiated);
    // Opens the download page of the available release; nothing when none is available.
    void download();
    // Marks the available release's build as skipped, then clears `available`.
    void skipAvailableUpdate();

    // The two alerts of a user-started check; `closed` runs when the user has closed them.
    void presentUpdateAlert(const Release& release, std::function<void()> closed = {});
    void showInfoAlert(const QString& text, std::function<void()> closed = {});

  signals:
    void availableChanged();
    void isCheckingChanged(bool isChecking);
    void shouldShowBannerChanged(bool shouldShowBanner);

  private:
    void finishCheck(bool userInitiated, const std::optional<Release>& release);
    void setAvailable(const std::optional<Release>& release);
    void setChecking(bool checking);
    std::int64_t skippedBuild() const;
    // Announces shouldShowBanner when it differs from what was last announced.
    void refreshBanner();

    platform::DefaultsStore& defaults_;
    const SystemInfo& system_;
    AlertPresenter& alerts_;
    Workspace& workspace_;
    UpdateCheckerOptions options_;
    QString currentVersion_;
    std::int64_t currentBuild_ = 0;
    QNetworkAccessManager* network_;
    QTimer* timer_ = nullptr;
    std::optional<Release> available_;
    bool isChecking_ = false;
    bool announcedBanner_ = false;
};

}  // namespace velmora::app
