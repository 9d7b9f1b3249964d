/*
 * Builds the page for watched pages. One card has a row for each VigilonSettings item, an address
 * field, a Watch button and Check All Now; another card holds the tray, login and notification
 * options. Edits copy the record, change the copy and pass it to settings_.set. The model's
 * changed signal for the vigilons key runs refresh, which rebuilds rows only when the sequence of
 * page ids differs and otherwise updates each row in place. Checks are passed to the engine
 * through a queued call, and the engine's checkingIDChanged signal also runs refresh, so the page
 * being checked is marked.
 */
#include "app/ui/editors/vigilon/vigilon_settings_view.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/core/watch/vigilon_engine.h"
#include "app/model/app_preferences.h"
#include "app/model/settings_model.h"
#include "app/platform/autostart/login_item.h"
#include "app/platform/notifications/user_notifications.h"
#include "app/platform/tray/tray_availability.h"
#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/reading_order.h"
#include "app/ui/controls/row_focus.h"
#include "app/ui/editors/vigilon/watched_page_row.h"

namespace velmora::app {
namespace {

std::optional<QUrl> parseHttpLike(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !url.scheme().startsWith(u"http")) {
        return std::nullopt;
    }
    return url;
}

// Spaces and tabs only: a line break typed or pasted in stays and fails the address.
QString trimSpacesAndTabs(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin))) ++begin;
    while (end > begin && blank(text.at(end - 1))) --end;
    return text.mid(begin, end - begin);
}

// Secondary text uses the palette's placeholder colour; the font is changed only when a scale
// other than 1 is given.
QLabel* secondaryText(const QString& text, QWidget* parent, double scale = 1.0) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    if (scale != 1.0) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        label->setFont(font);
    }
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Page ids in stored order, compared in refresh with the ids the rows were built for.
std::vector<std::string> idsOf(const std::vector<Vigilon>& pages) {
    std::vector<std::string> ids;
    for (const Vigilon& page : pages) ids.push_back(page.id);
    return ids;
}

}  // namespace

// Checks the text as given, without trimming.
bool isWatchableAddress(const QString& text) { return parseHttpLike(text).has_value(); }

VigilonSettingsView::VigilonSettingsView(SettingsModel& settings, VigilonEngine& engine,
                                         UserNotificationCenter& notifications,
                                         AppPreferences& preferences, TrayAvailability& tray,
                                         std::unique_ptr<LoginItem> loginItem, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      engine_(engine),
      notifications_(notifications),
      preferences_(preferences),
      loginItem_(std::move(loginItem)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // "Watched pages"
    auto* pages = new QWidget;
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    // Shown only while there are no pages; refresh switches it and rowsBox_ together.
    emptyText_ = secondaryText(
        tr("Nothing watched yet. Use the Vigilon icon in your browser, or add an address below."),
        pages);
    emptyText_->setObjectName("emptyText");
    pagesLayout->addWidget(emptyText_);
    rowsBox_ = new QWidget(pages);
    rows_ = new QVBoxLayout(rowsBox_);
    rows_->setContentsMargins(0, 0, 0, 0);
    pagesLayout->addWidget(rowsBox_);

    auto* adding = new QHBoxLayout;
    newURL_ = new QLineEdit(pages);
    newURL_->setObjectName("newURL");
    // The address field is laid out left to right even in right-to-left languages.
    newURL_->setPlaceholderText(QStringLiteral("https://example.com/page"));
    newURL_->setLayoutDirection(Qt::LeftToRight);
    newURL_->setAccessibleName(tr("Address of a page to watch"));
    watch_ = new QPushButton(tr("Watch"), pages);
    watch_->setObjectName("watch");
    checkAll_ = new QPushButton(tr("Check All Now"), pages);
    checkAll_->setObjectName("checkAll");
    adding->addWidget(newURL_, 1);
    adding->addWidget(watch_);
    adding->addWidget(checkAll_);
    pagesLayout->addLayout(adding);
    layout->addWidget(new Card(tr("Watched pages"), pages, this));

    // "Keep watching"
    auto* keep = new QWidget;
    auto* keepLayout = new QVBoxLayout(keep);
    keepLayout->setContentsMargins(0, 0, 0, 0);
    showMenuBarItem_ = new QCheckBox(tr("Show Velmora in the tray"), keep);
    showMenuBarItem_->setObjectName("showMenuBarItem");
    // The checkbox starts from the stored preference and is then kept in step by the two
    // connections below.
    showMenuBarItem_->setChecked(preferences_.showMenuBarItem());
    noTray_ =
        secondaryText(tr("This desktop has no tray. What the tray's menu offers is in the window: "
                         "its menus, and \"Check All Now\" above."),
                      keep, 0.95);
    noTray_->setObjectName("noTray");
    openAtLogin_ = new QCheckBox(tr("Open Velmora at login"), keep);
    openAtLogin_->setObjectName("openAtLogin");
    // Starts from the login item's actual state, not from a stored preference.
    openAtLogin_->setChecked(loginItem_->isEnabled());
    auto* allow = new QPushButton(tr("Allow Notifications"), keep);
    allow->setObjectName("allowNotifications");
    keepLayout->addWidget(showMenuBarItem_);
    keepLayout->addWidget(noTray_);
    keepLayout->addWidget(openAtLogin_);
    keepLayout->addWidget(secondaryText(
        tr("Pages are checked while the app is running, even if its window and your browser are "
           "closed."),
        keep, 0.95));
    keepLayout->addWidget(allow, 0, Qt::AlignLeft);
    layout->addWidget(new Card(tr("Keep watching"), keep, this));
    layout->addStretch(1);

    connect(newURL_, &QLineEdit::textChanged, this, &VigilonSettingsView::updateWatchButton);
    connect(newURL_, &QLineEdit::returnPressed, this, &VigilonSettingsView::addMonitor);
    connect(watch_, &QPushButton::clicked, this, &VigilonSettingsView::addMonitor);
    connect(checkAll_, &QPushButton::clicked, this, &VigilonSettingsView::checkAll);
    // Connects clicked rather than toggled, so only a user click writes the preference, and the
    // programmatic setChecked below never writes it back.
    connect(showMenuBarItem_, &QCheckBox::clicked, &preferences_,
            &AppPreferences::setShowMenuBarItem);
    connect(&preferences_, &AppPreferences::showMenuBarItemChanged, this, [this](bool show) {
        // Blocks the checkbox's signals while it mirrors a change made elsewhere.
        const QSignalBlocker block(showMenuBarItem_);
        showMenuBarItem_->setChecked(show);
    });
    connect(&tray, &TrayAvailability::availabilityChanged, this,
            &VigilonSettingsView::showTrayAvailability);
    // Applies the current availability once, because the signal reports only later changes.
    showTrayAvailability(tray.isAvailable());
    connect(openAtLogin_, &QCheckBox::clicked, this, &VigilonSettingsView::setOpenAtLogin);
    connect(allow, &QPushButton::clicked, this, &VigilonSettingsView::requestNotifications);
    // Only changes to the vigilons record refresh the rows; other settings keys are ignored.
    connect(&settings_, &SettingsModel::changed, this, [this](SettingsKey key) {
        if (key == SettingsKey::vigilons) refresh();
    });
    connect(&engine_, &VigilonEngine::checkingIDChanged, this,
            &VigilonSettingsView::refreshChecking);

    // Sets the Watch button and the rows once at construction, before any signal arrives.
    updateWatchButton();
    refresh();
}

VigilonSettingsView::~VigilonSettingsView() = default;

void VigilonSettingsView::showTrayAvailability(bool available) {
    showMenuBarItem_->setEnabled(available);
    noTray_->setVisible(!available);
}

void VigilonSettingsView::refresh() {
    const std::vector<Vigilon>& pages = settings_.get<VigilonSettings>().items;
    std::vector<std::string> shown;
    // The rows carry their page ids, so their current order can be compared directly with the
    // record.
    for (const WatchedPageRow* row : watchedPageRows_) shown.push_back(row->pageID());

    if (shown != idsOf(pages)) {
        // The set of pages changed: rebuild the rows, each followed by a divider.
        const RowFocus focus(
            std::vector<QWidget*>(watchedPageRows_.begin(), watchedPageRows_.end()));
        // Later, not now: the row may be the sender of the click that removed its page.
        while (QLayoutItem* item = rows_->takeAt(0)) {
            // Every item here is a row or a divider, so each has a widget. Deletion is deferred
            // because a row may be the sender of the click that removed it.
            item->widget()->hide();
            item->widget()->deleteLater();
            delete item;
        }
        watchedPageRows_.clear();
        for (const Vigilon& page : pages) {
            // Each connection captures the page id, not the index, and editPage looks the page up
            // again at the moment of the write.
            auto* row = new WatchedPageRow(rowsBox_);
            const std::string id = page.id;
            connect(row, &WatchedPageRow::enabledToggled, this,
                    [this, id](bool on) { editPage(id, [on](Vigilon& p) { p.enabled = on; }); });
            connect(row, &WatchedPageRow::intervalChosen, this, [this, id](double minutes) {
                editPage(id, [minutes](Vigilon& p) { p.intervalMinutes = minutes; });
            });
            connect(row, &WatchedPageRow::checkRequested, this, [this, id] { check(id); });
            connect(row, &WatchedPageRow::deleteRequested, this, [this, id] { remove(id); });
            rows_->addWidget(row);
            rows_->addWidget(divider(rowsBox_));
            watchedPageRows_.push_back(row);
        }
        focus.restore(std::vector<QWidget*>(watchedPageRows_.begin(), watchedPageRows_.end()),
                      newURL_);
        followReadingOrder(this);
    }
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<std::string>& checking = engine_.checkingID();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // After the sync above, rows and pages line up index by index; a single `now` keeps all
        // rows measured from the same instant.
        watchedPageRows_[i]->setPage(pages[i], checking == pages[i].id, now);
        // Every row has the same buttons: its address says whose they are.
        describeAsPartOf(watchedPageRows_[i], QString::fromStdString(pages[i].url));
    }
    emptyText_->setVisible(pages.empty());
    rowsBox_->setVisible(!pages.empty());
    // Check All Now is disabled while there is nothing to check.
    checkAll_->setEnabled(!pages.empty());
}

// Any change to the checking id triggers a full refresh, which moves the checking mark to the new
// page.
void VigilonSettingsView::refreshChecking() { refresh(); }

void VigilonSettingsView::updateWatchButton() {
    watch_->setEnabled(isWatchableAddress(newURL_->text()));
}

template <class Edit>
void VigilonSettingsView::editPage(const std::string& pageID, Edit&& edit) {
    // Edits a copy. When the id is no longer present, it returns before set, so the record and the
    // rows stay as they are.
    VigilonSettings record = settings_.get<VigilonSettings>();
    const auto found = std::find_if(record.items.begin(), record.items.end(),
                                    [&](const Vigilon& page) { return page.id == pageID; });
    if (found == record.items.end()) return;
    edit(*found);
    settings_.set(std::move(record));
}

void VigilonSettingsView::addMonitor() {
    // The trimmed text is stored fully encoded, so spaces or non-ASCII characters become percent
    // escapes.
    const std::optional<QUrl> url = parseHttpLike(trimSpacesAndTabs(newURL_->text()));
    if (!url) return;
    const QString address = url->toString(QUrl::FullyEncoded);
    Vigilon page = Vigilon::withUrl(address.toStdString());
    // The title is the host, or the whole address when the URL has no host.
    page.title = (url->host().isEmpty() ? address : url->host()).toStdString();
    const std::string id = page.id;

    VigilonSettings record = settings_.get<VigilonSettings>();
    record.items.push_back(std::move(page));
    settings_.set(std::move(record));
    newURL_->clear();
    // The first check runs right after adding; since it is queued, it sees the page already saved.
    requestNotifications();
    check(id);
}

void VigilonSettingsView::check(const std::string& pageID) {
    std::vector<Vigilon> pages;
    for (const Vigilon& page : settings_.get<VigilonSettings>().items) {
        // Takes every page with the id, enabled or not, so a disabled page can still be checked by
        // hand.
        if (page.id == pageID) pages.push_back(page);
    }
    startCheck(std::move(pages));
}

void VigilonSettingsView::checkAll() {
    std::vector<Vigilon> pages;
    for (const Vigilon& page : settings_.get<VigilonSettings>().items) {
        // Check All Now skips disabled pages.
        if (page.enabled) pages.push_back(page);
    }
    startCheck(std::move(pages));
}

void VigilonSettingsView::startCheck(std::vector<Vigilon> pages) {
    // The pages are moved into the lambda, and the queued call makes the engine start its check
    // only after the current event has finished.
    QMetaObject::invokeMethod(
        &engine_, [engine = &engine_, pages = std::move(pages)] { engine->check(pages); },
        Qt::QueuedConnection);
}

void VigilonSettingsView::remove(const std::string& pageID) {
    VigilonSettings record = settings_.get<VigilonSettings>();
    // Removes every page carrying this id.
    std::erase_if(record.items, [&](const Vigilon& page) { return page.id == pageID; });
    settings_.set(std::move(record));
}

void VigilonSettingsView::setOpenAtLogin(bool open) {
    // Only on failure is the checkbox reset to the login item's real state, with its signals
    // blocked so the reset does not start another change.
    if (loginItem_->setEnabled(open)) return;
    const QSignalBlocker block(openAtLogin_);
    openAtLogin_->setChecked(loginItem_->isEnabled());
}

void VigilonSettingsView::requestNotifications() {
    // The answer to the permission request is ignored here.
    notifications_.requestAuthorization([](bool) {});
}

}  // namespace velmora::app
