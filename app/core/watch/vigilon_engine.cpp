/*
 * Checks watched pages one after another and stores what each one shows. checkDue collects the
 * enabled pages whose interval has passed and queues them as one batch. check starts that batch
 * only when none is running. checkNext gives the loader one checkable address at a time and
 * continues from the loader's answer, so the batch moves on only as answers arrive. record rereads
 * the store, updates the matching page by id, and asks for authorization before announcing a
 * change. checkingID and watchedCount signal only when their value differs.
 */
#include "app/core/watch/vigilon_engine.h"

#include <QMetaObject>
#include <QTimer>

#include <charconv>
#include <utility>

#include "app/core/text/grapheme_text.h"
#include "app/core/watch/notification_router.h"
#include "app/core/watch/page_text_source.h"
#include "app/model/settings_model.h"
#include "app/platform/notifications/user_notifications.h"
#include "shared/clock.h"

namespace velmora::app {

bool isDue(const Vigilon& page, double secondsSince1970) {
    // The interval is in minutes and lastChecked in milliseconds, so both sides are compared in
    // milliseconds: an interval of 5 gives 300000, and at 1000 s with lastChecked 700000 that is
    // 300000 <= 300000, so the page is due.
    return page.enabled &&
           page.intervalMinutes * 60000 <= secondsSince1970 * 1000 - page.lastChecked;
}

std::optional<QUrl> checkableAddress(const std::string& url) {
    // The scheme as written: the parser would lower-case "HTTP" and let it through.
    const std::string_view text(url);
    if (!text.starts_with("http:") && !text.starts_with("https:")) return std::nullopt;
    QUrl parsed(QString::fromStdString(url));
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

QString changeNotificationIdentifier(const std::string& pageID, double secondsSince1970) {
    char digits[64];
    // With no precision given, fixed format writes the shortest digits that read back as the same
    // value, so 12.5 gives "12.5" and 12 gives "12".
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, secondsSince1970, std::chars_format::fixed);
    // A value whose fixed form needs more than 64 characters fails to convert and becomes "0",
    // which then reads "0.0".
    std::string seconds = error == std::errc() ? std::string(digits, end) : std::string("0");
    if (seconds.find('.') == std::string::npos) seconds += ".0";
    return QString::fromStdString("monitor-" + pageID + "-" + seconds);
}

VigilonEngine::VigilonEngine(SettingsModel& settings, UserNotificationCenter& notifications,
                             NotificationRouter& router, std::unique_ptr<PageTextSource> loader,
                             VigilonEngineOptions options, QObject* parent)
    : QObject(parent),
      settings_(settings),
      notifications_(notifications),
      router_(router),
      loader_(std::move(loader)),
      options_(std::move(options)) {
    connect(&settings_, &SettingsModel::changed, this, [this](SettingsKey key) {
        if (key == SettingsKey::vigilons) updateWatchedCount();
    });
    updateWatchedCount();
}

VigilonEngine::~VigilonEngine() = default;

double VigilonEngine::secondsSince1970() const {
    return options_.secondsSince1970 ? options_.secondsSince1970()
                                     : millisecondsSince1970Now() / 1000.0;
}

void VigilonEngine::start() {
    // timer_ doubles as the started flag, so a second start neither adds a timer nor becomes the
    // router's delegate again.
    if (timer_) return;
    router_.becomeDelegate(notifications_);
    timer_ = new QTimer(this);
    timer_->setInterval(options_.dueCheckInterval);
    connect(timer_, &QTimer::timeout, this, &VigilonEngine::checkDue);
    timer_->start();
    checkDue();
}

void VigilonEngine::checkDue() {
    const double now = secondsSince1970();
    std::vector<Vigilon> due;
    for (const Vigilon& page : settings_.get<VigilonSettings>().items) {
        if (isDue(page, now)) due.push_back(page);
    }
    // The due pages are copied now but checked from the event loop, so checkDue returns before any
    // load begins.
    QMetaObject::invokeMethod(
        this, [this, due = std::move(due)]() mutable { check(std::move(due)); },
        Qt::QueuedConnection);
}

void VigilonEngine::check(std::vector<Vigilon> pages) {
    if (isRunning_ || pages.empty()) return;
    isRunning_ = true;
    batch_ = std::move(pages);
    nextInBatch_ = 0;
    checkNext();
}

void VigilonEngine::checkNext() {
    // A page without a checkable address is skipped without a load or a record, so its lastChecked
    // stays as it was and it is due again on every later pass.
    while (nextInBatch_ < batch_.size()) {
        const Vigilon& page = batch_[nextInBatch_++];
        setCheckingID(page.id);
        const std::optional<QUrl> address = checkableAddress(page.url);
        if (!address) continue;
        // The loader answers later, never from inside this call, and never once destroyed
        // with the engine.
        loader_->text(*address, QString::fromStdString(page.selector),
                      [this, id = page.id](std::optional<QString> text) {
                          // The result is stored before the next page starts, and checkNext runs
                          // again from inside the loader's answer.
                          record(id, text);
                          checkNext();
                      });
        return;
    }
    // The batch has no pages left: clearing it here lets the next check() start.
    batch_.clear();
    nextInBatch_ = 0;
    isRunning_ = false;
    setCheckingID(std::nullopt);
}

void VigilonEngine::record(const std::string& id, const std::optional<QString>& text) {
    // Edits made meanwhile, by the user or an extension, must survive: only three fields of
    // this one page change, on the records as stored now.
    settings_.reload();
    VigilonSettings vigilons = settings_.get<VigilonSettings>();
    auto page = std::find_if(vigilons.items.begin(), vigilons.items.end(),
                             [&](const Vigilon& item) { return item.id == id; });
    if (page == vigilons.items.end()) return;

    const double seconds = secondsSince1970();
    const double milliseconds = seconds * 1000;
    page->lastChecked = milliseconds;
    // None or empty text only moves lastChecked, so a failed load never replaces the stored text.
    if (text && !text->isEmpty()) {
        const QString fresh = firstGraphemes(*text, kStoredPageTextLength);
        std::string freshText = fresh.toStdString();
        // An empty stored text means this is the first text, which becomes the baseline and is not
        // announced.
        if (!page->lastText.empty() && page->lastText != freshText) {
            page->lastChanged = milliseconds;
            announceChange(*page, fresh, seconds);
        }
        page->lastText = std::move(freshText);
    }
    settings_.set(std::move(vigilons));
}

void VigilonEngine::announceChange(const Vigilon& page, const QString& text, double seconds) {
    UserNotification notification;
    notification.title = tr("Page changed");
    notification.subtitle = QString::fromStdString(page.displayName());
    notification.body = firstGraphemes(text, kChangeNotificationBodyLength);
    notification.sound = true;
    notification.url = QString::fromStdString(page.url);
    notification.identifier = changeNotificationIdentifier(page.id, seconds);
    // Built now: the answer may come after the page's record has changed again.
    notifications_.requestAuthorization(
        [&center = notifications_, notification = std::move(notification)](bool granted) {
            // The center is captured by reference, which relies on it outliving the engine as the
            // constructor requires.
            if (granted) center.add(notification);
        });
}

void VigilonEngine::setCheckingID(std::optional<std::string> id) {
    // Assigning the same id again, as when a batch moves onto a page with the same id, emits
    // nothing.
    if (id == checkingID_) return;
    checkingID_ = std::move(id);
    emit checkingIDChanged();
}

void VigilonEngine::updateWatchedCount() {
    int count = 0;
    // Each enabled flag adds 1 and each disabled flag adds 0.
    for (const Vigilon& page : settings_.get<VigilonSettings>().items) count += page.enabled;
    if (count == watchedCount_) return;
    watchedCount_ = count;
    emit watchedCountChanged();
}

}  // namespace velmora::app
