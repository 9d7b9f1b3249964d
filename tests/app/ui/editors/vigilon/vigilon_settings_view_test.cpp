/*
 * Tests the watched-pages settings view and its helpers. Each fixture test builds a
 * VigilonSettingsView from an EditorWorld's settings, a VigilonEngine fed by a fake page loader,
 * fake notifications, preferences, tray availability and login item. It then drives widgets by
 * object name and checks three things: what the model and the stored copy hold, how many writes
 * happened since opening, and which URLs the loader was asked for. world_.settle() lets pending
 * saves land before they are counted. Free-standing tests cover relativeDate's wording and the
 * row's interval picker width.
 */
#include "app/ui/editors/vigilon/vigilon_settings_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/watch/notification_router.h"
#include "app/core/watch/vigilon_engine.h"
#include "app/model/app_preferences.h"
#include "app/ui/controls/busy_indicator.h"
#include "app/ui/editors/vigilon/relative_date.h"
#include "app/ui/editors/vigilon/watched_page_row.h"
#include "fake_defaults_store.h"
#include "fake_login_item.h"
#include "fake_page_text_source.h"
#include "fake_tray_availability.h"
#include "fake_user_notification_center.h"
#include "fake_workspace.h"
#include "pinned_application_font.h"
#include "pinned_time_zone.h"
#include "qt_wait.h"
#include "tests/app/ui/editors/editor_world.h"

namespace velmora::app {
namespace {

using testing::waitUntil;

// Milliseconds since the epoch as a double, the unit the Vigilon time fields use, so tests can
// place lastChecked and lastChanged relative to it.
double nowMs() { return double(QDateTime::currentMSecsSinceEpoch()); }

// A page that is not due, so that only the editor's own checks load it.
Vigilon page(std::string id, std::string url, bool enabled = true) {
    Vigilon made;
    made.id = std::move(id);
    made.url = std::move(url);
    made.enabled = enabled;
    // Stamping lastChecked with the current moment keeps the page from being due; the status-line
    // test sets it back to 0 for a page never checked.
    made.lastChecked = nowMs();
    return made;
}

// The fixture's members depend on one another, so their declaration order matters.
class VigilonEditorTest : public ::testing::Test {
  protected:
    // Pages are stored as if written elsewhere before the view exists, so the view shows them as
    // rows from the start. baseline_ is read after construction, so saves() counts only writes the
    // view makes afterwards.
    void open(std::vector<Vigilon> pages = {}) {
        // An empty list stores nothing, so a second open() keeps whatever was stored last; the
        // Watch cases store an empty VigilonSettings first for that reason.
        if (!pages.empty()) world_.storeElsewhere(VigilonSettings{std::move(pages)});
        auto login = std::make_unique<testing::FakeLoginItem>();
        // The view takes ownership of the login item; login_ keeps a raw pointer so tests can set
        // enabled and fails and read its requests.
        login_ = login.get();
        login_->enabled = loginEnabledAtOpen_;
        view_ = std::make_unique<VigilonSettingsView>(world_.settings(), engine_, notifications_,
                                                      preferences_, tray_, std::move(login));
        view_->show();
        baseline_ = world_.writes(SettingsKey::vigilons);
    }

    // Tests index rows by position and expect that order to follow the stored page order.
    QList<WatchedPageRow*> rows() const { return view_->findChildren<WatchedPageRow*>(); }
    template <class W>
    W* in(int row, const char* name) const {
        // Finds a named widget inside one row; findChild yields nullptr when no child has that
        // name.
        return rows().at(row)->findChild<W*>(name);
    }
    template <class W>
    W* child(const char* name) const {
        return view_->findChild<W*>(name);
    }
    int saves() const { return world_.writes(SettingsKey::vigilons) - baseline_; }
    const std::vector<Vigilon>& pages() const {
        // The model's current pages; world_.stored gives the persisted copy, and some tests
        // compare the two.
        return world_.settings().get<VigilonSettings>().items;
    }
    // Every URL the fake loader was asked for, in request order, whether answered or not.
    std::vector<QString> requestedUrls() const {
        std::vector<QString> urls;
        for (const auto& request : loader_->requests) urls.push_back(request.url.toString());
        return urls;
    }

    testing::EditorWorld world_;
    testing::FakeUserNotificationCenter notifications_;
    testing::FakeWorkspace workspace_;
    NotificationRouter router_{workspace_};
    testing::FakePageTextSource* loader_ = new testing::FakePageTextSource;  // the engine's
    // Declared after world_, notifications_, router_ and loader_ because members initialise in
    // declaration order and the engine needs all four; the engine owns the loader while loader_
    // still points at it.
    VigilonEngine engine_{world_.settings(), notifications_, router_,
                          std::unique_ptr<PageTextSource>(loader_)};
    testing::FakeDefaultsStore preferencesStore_;
    AppPreferences preferences_{preferencesStore_};
    testing::FakeTrayAvailability tray_;
    testing::FakeLoginItem* login_ = nullptr;
    bool loginEnabledAtOpen_ = false;
    std::unique_ptr<VigilonSettingsView> view_;
    int baseline_ = 0;
};

TEST_F(VigilonEditorTest, WithNoPagesTheEmptyTextShowsAndNothingCanBeChecked) {
    open();
    EXPECT_TRUE(child<QLabel>("emptyText")->isVisible());
    EXPECT_FALSE(child<QPushButton>("checkAll")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("watch")->isEnabled());
    EXPECT_TRUE(rows().empty());
}

TEST_F(VigilonEditorTest, WatchAddsHttpLikeAddressesOnlyAndChecksTheNewPage) {
    // fault names the mistake a failing case reveals and becomes the trace text.
    struct Case {
        const char* fault;
        QString typed;
        bool watchEnabled;  // the button, for the text exactly as typed
        const char* added;  // the stored url; null: nothing added
        const char* title;  // its title
        bool loaded;        // the engine loads it at once
    };
    const Case cases[] = {
        {"a plain https address refused", "https://example.com/page", true,
         "https://example.com/page", "example.com", true},
        {"a leading space enabling Watch, or Return not trimming it", " https://example.com/a",
         false, "https://example.com/a", "example.com", true},
        {"tabs around the address kept", "\thttp://example.org/\t", false, "http://example.org/",
         "example.org", true},
        {"a scheme only beginning with http refused", "httpx://example.com/", true,
         "httpx://example.com/", "example.com", false},
        {"a host-less address titled with nothing", "http:page", true, "http:page", "http:page",
         true},
        {"another scheme accepted", "ftp://example.com/", false, nullptr, nullptr, false},
        {"an address without scheme accepted", "example.com/page", false, nullptr, nullptr, false},
        {"text that is no URL accepted", "https://exa mple.com/", false, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The previous case's view is destroyed first, then stored pages are cleared, so each case
        // opens with no rows and a fresh baseline.
        view_.reset();
        world_.storeElsewhere(VigilonSettings{});
        open();
        const int asked = notifications_.authorizationRequests;
        const std::size_t loads = loader_->requests.size();
        auto* field = child<QLineEdit>("newURL");
        field->setFocus();
        // As pasted: typing a tab would move the focus.
        field->insert(c.typed);
        EXPECT_EQ(child<QPushButton>("watch")->isEnabled(), c.watchEnabled);
        if (c.watchEnabled) {
            QTest::mouseClick(child<QPushButton>("watch"), Qt::LeftButton);
        } else {
            QTest::keyClick(field, Qt::Key_Return);
        }
        world_.settle();
        // A refused address saves nothing, leaves the text in the field and asks for no
        // notification permission.
        if (!c.added) {
            EXPECT_EQ(saves(), 0);
            EXPECT_TRUE(pages().empty());
            EXPECT_EQ(field->text(), c.typed);
            EXPECT_EQ(notifications_.authorizationRequests, asked);
            continue;
        }
        EXPECT_EQ(saves(), 1);
        ASSERT_EQ(pages().size(), 1u);
        const Vigilon& added = pages()[0];
        EXPECT_EQ(added.url, c.added);
        EXPECT_EQ(added.title, c.title);
        EXPECT_TRUE(added.enabled);
        // A new page defaults to hourly checks; createdAt only has to be within a minute of now.
        EXPECT_EQ(added.intervalMinutes, 60);
        EXPECT_NEAR(added.createdAt, nowMs(), 60'000);
        EXPECT_EQ(world_.stored<VigilonSettings>().items, pages());
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(notifications_.authorizationRequests, asked + 1);
        EXPECT_EQ(rows().size(), 1);
        // Only cases marked loaded are answered. The loop then waits for the engine to go idle so
        // that no check is still in flight when the next case destroys the view.
        if (c.loaded) {
            ASSERT_TRUE(waitUntil([&] { return loader_->requests.size() == loads + 1; }));
            EXPECT_EQ(loader_->requests.back().url.toString(), QString(c.added));
            EXPECT_TRUE(loader_->answer(QStringLiteral("first text")));
        }
        ASSERT_TRUE(waitUntil([&] { return !engine_.isRunning(); }));
    }
}

TEST_F(VigilonEditorTest, WatchingTheSameAddressTwiceAddsTwoPages) {
    open();
    for (int i = 0; i < 2; ++i) {
        // httpx is added but never loaded, so neither pass needs an answer from the loader.
        QTest::keyClicks(child<QLineEdit>("newURL"), "httpx://example.com/");
        QTest::mouseClick(child<QPushButton>("watch"), Qt::LeftButton);
        world_.settle();
    }
    ASSERT_EQ(pages().size(), 2u);
    EXPECT_NE(pages()[0].id, pages()[1].id);
    EXPECT_EQ(saves(), 2);
}

TEST_F(VigilonEditorTest, RowEditsSaveOnceEach) {
    Vigilon odd = page("B", "https://b.example/");
    odd.intervalMinutes = 45;
    open({page("A", "https://a.example/"), odd});
    ASSERT_EQ(rows().size(), 2);
    // 60 minutes shows as "Every hour"; 45 is not a choice, so the picker selects index -1.
    EXPECT_EQ(in<QComboBox>(0, "interval")->currentText(), "Every hour");
    // An interval the picker does not offer selects nothing.
    EXPECT_EQ(in<QComboBox>(1, "interval")->currentIndex(), -1);

    auto* interval = in<QComboBox>(0, "interval");
    interval->setFocus();
    // One step down from hourly selects 360 minutes; each edit below raises saves() by exactly
    // one.
    QTest::keyClick(interval, Qt::Key_Down);
    world_.settle();
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(pages()[0].intervalMinutes, 360);
    EXPECT_EQ(world_.stored<VigilonSettings>().items[0].intervalMinutes, 360);
    EXPECT_EQ(pages()[1].intervalMinutes, 45);

    QTest::mouseClick(in<QCheckBox>(1, "enabled"), Qt::LeftButton);
    world_.settle();
    EXPECT_EQ(saves(), 2);
    EXPECT_FALSE(pages()[1].enabled);
    EXPECT_TRUE(pages()[0].enabled);

    // Removing the first page drops both its stored entry and its row; only B remains.
    QTest::mouseClick(in<QToolButton>(0, "stopWatching"), Qt::LeftButton);
    world_.settle();
    EXPECT_EQ(saves(), 3);
    ASSERT_EQ(pages().size(), 1u);
    EXPECT_EQ(pages()[0].id, "B");
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0]->pageID(), "B");
}

TEST_F(VigilonEditorTest, CheckAllSendsTheEnabledPagesInOrderAndARowChecksItsOwnPage) {
    open({page("A", "https://a.example/"), page("B", "https://b.example/", false),
          page("C", "https://c.example/")});
    // The combo's position is recorded so the busy indicator can be shown to take the check
    // button's place without moving the rest of the row.
    const QPoint interval = in<QComboBox>(0, "interval")->pos();
    QTest::mouseClick(child<QPushButton>("checkAll"), Qt::LeftButton);
    // waiting() == 1 means one load is pending. Check All loads pages one at a time, so C's load
    // only appears after A is answered.
    ASSERT_TRUE(waitUntil([&] { return loader_->waiting() == 1; }));
    // The row being checked shows its progress instead of its check button, in its place:
    // nothing else on the row moves.
    EXPECT_TRUE(in<BusyIndicator>(0, "checking")->isVisible());
    EXPECT_FALSE(in<QToolButton>(0, "checkNow")->isVisible());
    // Lets any pending layout run before positions are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(in<QComboBox>(0, "interval")->pos(), interval);
    EXPECT_FALSE(in<BusyIndicator>(2, "checking")->isVisible());
    EXPECT_TRUE(loader_->answer(QStringLiteral("a")));
    ASSERT_TRUE(waitUntil([&] { return loader_->waiting() == 1; }));
    EXPECT_TRUE(in<BusyIndicator>(2, "checking")->isVisible());
    EXPECT_TRUE(loader_->answer(QStringLiteral("c")));
    ASSERT_TRUE(waitUntil([&] { return !engine_.isRunning(); }));
    // B is switched off, so Check All skips it: two requests, A then C.
    EXPECT_EQ(requestedUrls(), (std::vector<QString>{"https://a.example/", "https://c.example/"}));
    EXPECT_FALSE(in<BusyIndicator>(0, "checking")->isVisible());
    EXPECT_TRUE(in<QToolButton>(0, "checkNow")->isVisible());

    // A switched-off page is still checked from its own row.
    QTest::mouseClick(in<QToolButton>(1, "checkNow"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return loader_->waiting() == 1; }));
    EXPECT_EQ(requestedUrls().back(), "https://b.example/");
    EXPECT_TRUE(loader_->answer(QStringLiteral("b")));
}

// A change written elsewhere must update existing rows, not rebuild them, and must not be written
// back.
TEST_F(VigilonEditorTest, ChangesFromElsewhereUpdateRowsInPlaceWithoutWritingBack) {
    open({page("A", "https://a.example/"), page("B", "https://b.example/")});
    WatchedPageRow* first = rows().at(0);
    Vigilon renamed = pages()[0];
    renamed.label = "Prices";
    renamed.enabled = false;
    world_.storeElsewhere(VigilonSettings{{renamed, pages()[1]}});
    EXPECT_EQ(rows().at(0), first) << "a row was rebuilt for a change of its page";
    EXPECT_EQ(in<QLabel>(0, "name")->text(), "Prices");
    EXPECT_FALSE(in<QCheckBox>(0, "enabled")->isChecked());
    EXPECT_EQ(saves(), 0);

    // Dropping A from the stored list removes its row, again without a write.
    world_.storeElsewhere(VigilonSettings{{pages()[1]}});
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0]->pageID(), "B");
    EXPECT_EQ(saves(), 0);
}

TEST_F(VigilonEditorTest, TheStatusLineShowsWhatAppliesToThePage) {
    Vigilon watched = page("A", "https://a.example/");
    watched.selector = "#price";
    // Five minutes and two hours back yield "Checked 5 minutes ago" and "Changed 2 hours ago".
    watched.lastChecked = nowMs() - 5 * 60'000;
    watched.lastChanged = nowMs() - 2 * 3'600'000;
    Vigilon fresh = page("B", "https://b.example/");
    fresh.lastChecked = 0;
    open({watched, fresh});
    EXPECT_TRUE(in<QWidget>(0, "partOfPage")->isVisible());
    EXPECT_EQ(in<QLabel>(0, "checked")->text(), "Checked 5 minutes ago");
    EXPECT_EQ(in<QLabel>(0, "changed")->text(), "Changed 2 hours ago");
    // B has no selector, has never been checked and has no label, so its name falls back to the
    // URL and both dates are hidden.
    EXPECT_FALSE(in<QWidget>(1, "partOfPage")->isVisible());
    EXPECT_FALSE(in<QLabel>(1, "checked")->isVisible());
    EXPECT_FALSE(in<QLabel>(1, "changed")->isVisible());
    EXPECT_EQ(in<QLabel>(1, "name")->text(), "https://b.example/");
}

TEST(RelativeDateTest, SaysHowLongAgoInTheLargestFittingUnit) {
    const QDateTime now(QDate(2026, 6, 17), QTime(12, 0));
    const double ms = double(now.toMSecsSinceEpoch());
    struct Case {
        const char* fault;
        double offsetMs;
        const char* said;
    };
    // Offsets are added to the fixed now; negative means past. Counts of days are written as
    // doubles because -70 * 86'400'000 is 6,048,000,000, beyond the int range.
    const Case cases[] = {
        {"the very moment not named", 0, "now"},
        {"plural used for one", -60'000, "1 minute ago"},
        {"minutes shown as seconds", -5 * 60'000, "5 minutes ago"},
        {"hours shown as minutes", -3 * 3'600'000.0, "3 hours ago"},
        {"the day before not named", -24 * 3'600'000.0, "yesterday"},
        {"days counted wrong", -3 * 86'400'000.0, "3 days ago"},
        {"the week before not named", -8 * 86'400'000.0, "last week"},
        {"months shown as weeks", -70 * 86'400'000.0, "2 months ago"},
        {"years shown as months", -800 * 86'400'000.0, "2 years ago"},
        {"the future told as past", 10 * 60'000, "in 10 minutes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(relativeDate(ms + c.offsetMs, now), c.said);
    }
}

TEST_F(VigilonEditorTest, WithoutATrayTheTraySettingSaysSoKeepsItsValueAndFollowsTheTray) {
    const QString noTray =
        "This desktop has no tray. What the tray's menu offers is in the window: its menus, and "
        "\"Check All Now\" above.";
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "shown in the tray" : "not shown in the tray");
        // The stored choice is set before the view opens, so the checkbox starts from it.
        preferences_.setShowMenuBarItem(stored);
        tray_.setAvailable(false);
        open();
        auto* setting = child<QCheckBox>("showMenuBarItem");
        auto* note = child<QLabel>("noTray");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), noTray);
        EXPECT_TRUE(note->isVisible());
        // Nothing to tick on this desktop, and the stored choice stays as it was.
        EXPECT_FALSE(setting->isEnabled());
        EXPECT_EQ(setting->isChecked(), stored);
        // The click lands near the left edge at mid-height, on the indicator, so a disabled box is
        // really tried.
        QTest::mouseClick(setting, Qt::LeftButton, {}, QPoint(6, setting->height() / 2));
        EXPECT_EQ(preferences_.showMenuBarItem(), stored);

        // A tray extension is switched on while the page is open, then off again.
        tray_.setAvailable(true);
        EXPECT_FALSE(note->isVisible());
        EXPECT_TRUE(setting->isEnabled());
        EXPECT_EQ(setting->isChecked(), stored);
        tray_.setAvailable(false);
        EXPECT_TRUE(note->isVisible());
        EXPECT_FALSE(setting->isEnabled());
    }
}

// The login item reports itself enabled before the view opens, so the toggle starts checked.
TEST_F(VigilonEditorTest, KeepWatchingTogglesWriteTheirSettingsAndFollowThem) {
    loginEnabledAtOpen_ = true;
    open();
    auto* menuBar = child<QCheckBox>("showMenuBarItem");
    auto* atLogin = child<QCheckBox>("openAtLogin");
    // Nothing stored: the menu-bar item shows. Opening at login starts as the system has it,
    // and opening the card asks nothing.
    EXPECT_TRUE(menuBar->isChecked());
    EXPECT_TRUE(atLogin->isChecked());
    EXPECT_TRUE(login_->requests.empty());

    QTest::mouseClick(menuBar, Qt::LeftButton, {}, QPoint(6, menuBar->height() / 2));
    // Unticking writes false under kShowMenuBarItemKey, and setting the preference back to true
    // ticks the box again.
    EXPECT_EQ(preferencesStore_.value(kShowMenuBarItemKey), platform::DefaultsValue(false));
    EXPECT_FALSE(preferences_.showMenuBarItem());
    preferences_.setShowMenuBarItem(true);
    EXPECT_TRUE(menuBar->isChecked());

    QTest::mouseClick(atLogin, Qt::LeftButton, {}, QPoint(6, atLogin->height() / 2));
    EXPECT_EQ(login_->requests, std::vector<bool>{false});
    EXPECT_FALSE(atLogin->isChecked());
    // A refused change puts the toggle back to what really holds.
    login_->fails = true;
    QTest::mouseClick(atLogin, Qt::LeftButton, {}, QPoint(6, atLogin->height() / 2));
    EXPECT_EQ(login_->requests, (std::vector<bool>{false, true}));
    EXPECT_FALSE(atLogin->isChecked());

    const int asked = notifications_.authorizationRequests;
    QTest::mouseClick(child<QPushButton>("allowNotifications"), Qt::LeftButton);
    EXPECT_EQ(notifications_.authorizationRequests, asked + 1);
    // None of these toggles writes the watched pages.
    EXPECT_EQ(saves(), 0);
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

// The single save is the removal; the late answer for the removed page must not add a second one.
TEST_F(VigilonEditorTest, APageRemovedWhileBeingCheckedIsGoneAtOnceAndItsResultIsNotStored) {
    open({page("A", "https://a.example/"), page("B", "https://b.example/")});
    QTest::mouseClick(in<QToolButton>(0, "checkNow"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return loader_->waiting() == 1; }));
    ASSERT_TRUE(in<BusyIndicator>(0, "checking")->isVisible());

    QTest::mouseClick(in<QToolButton>(0, "stopWatching"), Qt::LeftButton);
    world_.settle();
    ASSERT_EQ(pages().size(), 1u);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0]->pageID(), "B");
    EXPECT_FALSE(in<BusyIndicator>(0, "checking")->isVisible());
    const Vigilon left = pages()[0];

    // The answer arrives after the page is gone; the remaining page must come out identical.
    EXPECT_TRUE(loader_->answer(QStringLiteral("late text")));
    ASSERT_TRUE(waitUntil([&] { return !engine_.isRunning(); }));
    world_.settle();
    ASSERT_EQ(pages().size(), 1u);
    EXPECT_EQ(pages()[0], left);
    EXPECT_EQ(saves(), 1);
}

TEST(RelativeDateTest, ADayAndMoreOnTheSameCalendarDayIsNotCalledZeroDays) {
    // The day the clocks go back has 25 hours: 24 and a half hours can stay inside it.
    const testing::PinnedTimeZone pinned("Europe/Berlin");
    // On this 25-hour day, 23:30 local is 24.5 hours after midnight, so subtracting 24.5 hours
    // lands exactly at midnight of the same date.
    const QDateTime now(QDate(2026, 10, 25), QTime(23, 30));
    const double then = double(now.toMSecsSinceEpoch()) - 24.5 * 3'600'000;
    ASSERT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(then)).date(), now.date());
    EXPECT_EQ(relativeDate(then, now), "24 hours ago");
}

TEST(RelativeDateTest, AMomentNoDateCanHoldSaysNothing) {
    const QDateTime now(QDate(2026, 6, 17), QTime(12, 0));
    // 9.3e18 ms is beyond the qint64 maximum of about 9.22e18, and 1e300 and infinity are further
    // still; none can become a date, so the text is empty.
    for (const double stored : {1e300, -1e300, 9.3e18, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(relativeDate(stored, now), QString());
    }
}

TEST_F(VigilonEditorTest, ALongNameOrAddressStaysOnOneLineWithoutWideningThePage) {
    // 3000 characters of address and of label, with a line break in the label, must neither widen
    // the page past 1000 pixels nor make the name taller than one line plus 4 pixels of slack.
    Vigilon longOne = page("A", "https://a.example/" + std::string(3000, 'p'));
    longOne.label = std::string(3000, 'n') + "\nsecond line";
    open({longOne});
    EXPECT_LT(view_->minimumSizeHint().width(), 1000);
    auto* name = in<QLabel>(0, "name");
    EXPECT_LE(name->sizeHint().height(), name->fontMetrics().height() + 4);
}

TEST_F(VigilonEditorTest, TheWheelOverAnIntervalPickerNotChosenChangesNothing) {
    open({page("A", "https://a.example/")});
    auto* interval = in<QComboBox>(0, "interval");
    ASSERT_FALSE(interval->hasFocus());
    const QPointF centre = QRectF(interval->rect()).center();
    // An angle delta of -120 is one notch down, which would select the next interval if the
    // unfocused picker took it.
    QWheelEvent wheel(centre, interval->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the window system's own, so that what the picker leaves goes on to the page.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Sent through the application, so event filters and forwarding see it like any real wheel
    // event.
    qApp->notify(interval, &wheel);
    world_.settle();
    EXPECT_EQ(pages()[0].intervalMinutes, 60);
    EXPECT_EQ(interval->currentText(), "Every hour");
    EXPECT_EQ(saves(), 0);
}

TEST(WatchedPageRowTest, TheIntervalPickerHoldsItsLongestChoiceAtALargeFont) {
    // At 9 and 15 points the row must size its picker to at least its own size hint, so the
    // longest choice fits.
    for (double points : {9.0, 15.0}) {
        SCOPED_TRACE(points);
        const testing::PinnedApplicationFont font(points);
        WatchedPageRow row;
        auto* interval = row.findChild<QComboBox*>("interval");
        ASSERT_NE(interval, nullptr);
        EXPECT_GE(interval->width(), interval->sizeHint().width());
    }
}

}  // namespace
}  // namespace velmora::app
