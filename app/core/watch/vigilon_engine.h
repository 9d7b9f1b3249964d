// Watches the pages of the watched-page records: checks the due ones once a minute, stores what
// it found and tells the user when a page's text changed.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/records/vigilon_settings.h"

class QTimer;

namespace velmora::app {

class NotificationRouter;
class PageTextSource;
class SettingsModel;
class UserNotificationCenter;

// At most this many characters of a page's text are kept, and so compared.
inline constexpr int kStoredPageTextLength = 4000;
// The change notification's body shows at most this many characters of the new text.
inline constexpr int kChangeNotificationBodyLength = 180;

struct VigilonEngineOptions {
    std::chrono::milliseconds dueCheckInterval{std::chrono::minutes(1)};
    // The current time in seconds since 1970; null for the system clock.
    std::function<double()> secondsSince1970;
};

// Confined to the main thread. Batches of checks run one at a time, and the pages of a batch one
// after another; a batch asked for while another runs is dropped.
class VigilonEngine : public QObject {
    Q_OBJECT
  public:
    // Every reference must outlive the engine, which owns `loader`.
    VigilonEngine(SettingsModel& settings, UserNotificationCenter& notifications,
                  NotificationRouter& router, std::unique_ptr<PageTextSource> loader,
                  VigilonEngineOptions options = {}, QObject* parent = nullptr);
    ~VigilonEngine() override;

    // Makes the router handle the notifications' clicks, checks the due pages every minute from
    // now on, and once at once. Later calls do nothing.
    void start();

    // Checks the pages that are due, in stored order (soon, not inside this call).
    void checkDue();

    // Checks `pages` in this order; results are stored by id. Returns at once; does nothing
    // while another batch runs or when `pages` is empty.
    void check(std::vector<Vigilon> pages);

    // Stores one page's result, on the records as the shared store holds them now. None or an
    // empty text only marks the page checked; a first text is its baseline; a different text
    // is stored, marks the page changed and is announced. Nothing is stored for a page that is
    // no longer listed.
    void record(const std::string& id, const std::optional<QString>& text);

    // The id of the page being checked; none when no batch runs.
    const std::optional<std::string>& checkingID() const { return checkingID_; }
    bool isRunning() const { return isRunning_; }
    // The number of enabled watched pages.
    int watchedCount() const { return watchedCount_; }

  signals:
    void checkingIDChanged();
    void watchedCountChanged();

  private:
    double secondsSince1970() const;
    void checkNext();
    void setCheckingID(std::optional<std::string> id);
    void updateWatchedCount();
    void announceChange(const Vigilon& page, const QString& text, double seconds);

    SettingsModel& settings_;
    UserNotificationCenter& notifications_;
    NotificationRouter& router_;
    std::unique_ptr<PageTextSource> loader_;
    const VigilonEngineOptions options_;
    QTimer* timer_ = nullptr;

    std::optional<std::string> checkingID_;
    bool isRunning_ = false;
    std::vector<Vigilon> batch_;
    std::size_t nextInBatch_ = 0;
    int watchedCount_ = 0;
};

// True when `page` is enabled and at least its interval has passed since its last check.
bool isDue(const Vigilon& page, double secondsSince1970);

// The address of a page that can be checked: one that parses and whose scheme is written
// exactly "http" or "https". None for anything else, which is never loaded.
std::optional<QUrl> checkableAddress(const std::string& url);

// "monitor-", the page's id, "-", and the time in seconds since 1970 written with its fraction
// (the shortest text that reads back as the same number).
QString changeNotificationIdentifier(const std::string& pageID, double secondsSince1970);

}  // namespace velmora::app
