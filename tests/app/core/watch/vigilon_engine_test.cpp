/*
 * Tests the engine that re-reads watched pages and posts a notice when a page's text changes,
 * using fakes for the page loader, notifications, workspace and defaults store. The fixture wires
 * a real SettingsModel and SharedStore into the engine and gives the engine a fake loader, which
 * the engine owns. The test keeps a raw pointer to that loader and answers each load by hand. The
 * engine reads the clock through now_, so a test moves time forward by changing that field.
 * Results are read back from the shared store, as the extensions see them, not from the model.
 * Separate tests cover the rule for when a page is due, the notice identifier and the router that
 * opens clicked notices.
 */
#include "app/core/watch/vigilon_engine.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/watch/notification_router.h"
#include "app/model/settings_model.h"
#include "counting_content_blocker_reloader.h"
#include "fake_defaults_store.h"
#include "fake_notify_center.h"
#include "fake_page_text_source.h"
#include "fake_user_notification_center.h"
#include "fake_workspace.h"
#include "qstring_printer.h"
#include "qt_wait.h"
#include "shared/record_codec.h"
#include "shared/settings_load.h"
#include "shared/shared_store.h"

namespace velmora::app {
namespace {

using namespace std::chrono_literals;
using testing::FakePageTextSource;

constexpr double kNow = 1'700'000'000.25;  // seconds since 1970
// Stored times such as lastChecked are in milliseconds while the clock gives seconds, so
// expectations compare against kNowMs.
constexpr double kNowMs = kNow * 1000;

// Every field except id and url keeps its default, which the due tests below treat as enabled and
// never checked.
Vigilon page(std::string id, std::string url = "https://example.com/") {
    Vigilon made;
    made.id = std::move(id);
    made.url = std::move(url);
    return made;
}

class VigilonEngineTest : public ::testing::Test {
  protected:
    // Goes through the model, so the engine sees the pages the same way it would after a user edit
    // in the app.
    void setPages(std::vector<Vigilon> pages) { settings_.set(VigilonSettings{std::move(pages)}); }
    // What an extension does: write the record straight to the shared store.
    void extensionStores(const VigilonSettings& vigilons) {
        // Bypasses the model and writes the shared store directly; encodeRecordBytes gives an
        // optional, which is dereferenced here.
        store_.save(*encodeRecordBytes(vigilons), SettingsKey::vigilons);
    }
    // The page as the shared store holds it, which is what the extensions see.
    std::optional<Vigilon> stored(const std::string& id) {
        // Reads the store rather than the model, so a result counts only once it has been written
        // where the extensions can see it.
        for (const Vigilon& item : loadSettings<VigilonSettings>(store_).items) {
            if (item.id == id) return item;
        }
        return std::nullopt;
    }
    // Checks `one` and answers its load with `text`.
    Vigilon checkWith(Vigilon one, std::optional<QString> text) {
        setPages({one});
        engine_.check({one});
        EXPECT_TRUE(loader_->answer(std::move(text)));
        EXPECT_FALSE(engine_.isRunning());
        return stored(one.id).value_or(Vigilon{});
    }

    testing::FakeDefaultsStore defaults_;
    testing::FakeNotifyCenter notifyCenter_;
    SharedStore store_{defaults_, notifyCenter_};
    testing::CountingContentBlockerReloader reloader_;
    SettingsModel settings_{store_, reloader_};
    testing::FakeUserNotificationCenter notifications_;
    testing::FakeWorkspace workspace_;
    // In StartChecksAtOnceAndRoutesClicks, a notice clicked after start() reaches workspace_
    // through this router.
    NotificationRouter router_{workspace_};
    double now_ = kNow;
    // The engine takes ownership through the unique_ptr below; this pointer stays usable for as
    // long as engine_ lives, and engine_ is destroyed first because it is declared last.
    FakePageTextSource* loader_ = new FakePageTextSource;  // owned by the engine
    // Declared last so that every member it refers to already exists; the lambda reads now_ on
    // each call, so changes a test makes to now_ move the engine's clock.
    VigilonEngine engine_{settings_, notifications_, router_,
                          std::unique_ptr<PageTextSource>(loader_),
                          VigilonEngineOptions{1min, [this] { return now_; }}};
};

TEST(VigilonDueTest, APageIsDueOnceItsIntervalHasPassed) {
    struct Case {
        const char* fault;
        bool enabled;
        double intervalMinutes;
        double lastChecked;
        double nowMs;
        bool due;
    } cases[] = {
        {"never checked waits", true, 60, 0, kNowMs, true},
        {"due a millisecond early", true, 15, kNowMs - 899'999, kNowMs, false},
        {"not due on the dot", true, 15, kNowMs - 900'000, kNowMs, true},
        {"disabled page checked", false, 15, 0, kNowMs, false},
        {"fractional interval rounded", true, 0.5, kNowMs - 29'999, kNowMs, false},
        {"checked in the future counted as due", true, 60, kNowMs + 1000, kNowMs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Vigilon one = page("A");
        one.enabled = c.enabled;
        one.intervalMinutes = c.intervalMinutes;
        one.lastChecked = c.lastChecked;
        EXPECT_EQ(isDue(one, c.nowMs / 1000), c.due);
    }
}

// fresh (never checked) and old (checked an hour ago) are due; recent was checked a second ago,
// and off is disabled. waitUntil allows the batch to start asynchronously. After the first answer
// the second request appears, which shows the pages are loaded one at a time in stored order.
TEST_F(VigilonEngineTest, CheckDueLoadsTheDuePagesInStoredOrder) {
    Vigilon fresh = page("fresh", "https://example.com/fresh");
    Vigilon recent = page("recent", "https://example.com/recent");
    recent.lastChecked = kNowMs - 1000;
    Vigilon old = page("old", "http://example.com/old");
    old.lastChecked = kNowMs - 3'600'000;
    old.selector = "#price";
    Vigilon off = page("off", "https://example.com/off");
    off.enabled = false;
    setPages({fresh, recent, old, off});

    engine_.checkDue();
    ASSERT_TRUE(testing::waitUntil([&] { return loader_->waiting() == 1; }));
    loader_->answer("one");
    ASSERT_EQ(loader_->requests.size(), 2u);
    EXPECT_EQ(loader_->requests[0].url, QUrl("https://example.com/fresh"));
    EXPECT_EQ(loader_->requests[0].selector, "");
    EXPECT_EQ(loader_->requests[1].url, QUrl("http://example.com/old"));
    EXPECT_EQ(loader_->requests[1].selector, "#price");
    loader_->answer("two");
    EXPECT_FALSE(engine_.isRunning());
}

// A page that has never been read stores its first text as the baseline: lastChecked is set,
// lastChanged stays 0, and with no change no authorisation is asked for.
TEST_F(VigilonEngineTest, TheFirstTextIsTheBaselineWithoutANotice) {
    const Vigilon result = checkWith(page("A"), "Hello world");
    EXPECT_EQ(result.lastText, "Hello world");
    EXPECT_EQ(result.lastChecked, kNowMs);
    EXPECT_EQ(result.lastChanged, 0);
    EXPECT_EQ(notifications_.authorizationRequests, 0);
}

// A change is stored at once, but the notice is posted only after answerAll grants authorisation.
// The identifier is built from the page id and kNow in seconds, giving "monitor-A-1700000000.25".
TEST_F(VigilonEngineTest, AChangeIsStoredAndAnnouncedOnce) {
    Vigilon one = page("A", "https://example.com/news");
    one.title = "example.com";
    one.lastText = "old text";
    one.lastChecked = kNowMs - 3'600'000;
    const Vigilon result = checkWith(one, "new text");
    EXPECT_EQ(result.lastText, "new text");
    EXPECT_EQ(result.lastChecked, kNowMs);
    EXPECT_EQ(result.lastChanged, result.lastChecked);
    ASSERT_EQ(notifications_.authorizationRequests, 1);
    EXPECT_TRUE(notifications_.added.isEmpty()) << "posted before authorisation";

    notifications_.answerAll(true);
    ASSERT_EQ(notifications_.added.size(), 1);
    const UserNotification& notice = notifications_.added.front();
    EXPECT_EQ(notice.title, "Page changed");
    EXPECT_EQ(notice.subtitle, "example.com");
    EXPECT_EQ(notice.body, "new text");
    EXPECT_TRUE(notice.sound);
    EXPECT_EQ(notice.url, "https://example.com/news");
    EXPECT_EQ(notice.identifier, "monitor-A-1700000000.25");

    // The same text again is no change.
    now_ += 3600;
    // An hour later the text is unchanged, so lastChanged keeps the earlier time and no second
    // authorisation is asked for.
    const Vigilon again = checkWith(result, "new text");
    EXPECT_EQ(again.lastChanged, kNowMs);
    EXPECT_EQ(notifications_.authorizationRequests, 1);
}

// Extensions may store a page without an id: the minute's check must still find the page it
// checked when it stores the result.
TEST_F(VigilonEngineTest, APageStoredWithoutAnIdKeepsItsResults) {
    // Written straight to the store without an id, then loaded into the model, as happens when an
    // extension adds a page.
    store_.save(R"({"items":[{"url":"https://example.com/news","lastText":"old text"}]})",
                SettingsKey::vigilons);
    settings_.reload();

    engine_.checkDue();
    ASSERT_TRUE(testing::waitUntil([&] { return loader_->waiting() == 1; }));
    loader_->answer("new text");
    notifications_.answerAll(true);
    const std::vector<Vigilon> items = loadSettings<VigilonSettings>(store_).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].lastChecked, kNowMs);
    EXPECT_EQ(items[0].lastText, "new text");
    EXPECT_EQ(items[0].lastChanged, kNowMs);
    ASSERT_EQ(notifications_.added.size(), 1);
    EXPECT_EQ(notifications_.added.front().body, "new text");
}

// Refusing the notice blocks only the notice: the new text and its change time are already stored.
TEST_F(VigilonEngineTest, ARefusedNotificationStillStoresTheChange) {
    Vigilon one = page("A");
    one.lastText = "before";
    const Vigilon result = checkWith(one, "after");
    notifications_.answerAll(false);
    EXPECT_TRUE(notifications_.added.isEmpty());
    EXPECT_EQ(result.lastText, "after");
    EXPECT_EQ(result.lastChanged, kNowMs);
}

// The text goes from "A" to "B" and back to "A": each step differs from the stored text, so each
// one asks again. Time moves 60 s between checks so each has a distinct time.
TEST_F(VigilonEngineTest, ChangesBackAndForthAreEachAnnounced) {
    Vigilon one = page("A");
    one.lastText = "A";
    for (const char* text : {"B", "A"}) {
        one = checkWith(one, QString::fromLatin1(text));
        now_ += 60;
    }
    EXPECT_EQ(notifications_.authorizationRequests, 2);
}

// A failed load (none) and an empty text both leave lastText and lastChanged untouched and update
// only lastChecked to now.
TEST_F(VigilonEngineTest, NoTextOnlyMarksThePageChecked) {
    struct Case {
        const char* fault;
        std::optional<QString> text;
    } cases[] = {{"a failed load wipes the text", std::nullopt},
                 {"a selector that stopped matching wipes the text", QString("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Vigilon one = page("A");
        one.lastText = "kept";
        one.lastChanged = 1234;
        one.lastChecked = 5678;
        const Vigilon result = checkWith(one, c.text);
        EXPECT_EQ(result.lastText, "kept");
        EXPECT_EQ(result.lastChanged, 1234);
        EXPECT_EQ(result.lastChecked, kNowMs);
    }
    EXPECT_EQ(notifications_.authorizationRequests, 0);
    // Matching again with the old text is no change either.
    Vigilon one = page("A");
    one.lastText = "kept";
    checkWith(one, "kept");
    EXPECT_EQ(notifications_.authorizationRequests, 0);
}

// Stored text keeps at most 4000 characters here: 3999 letters and one whole thumb. The second
// thumb is dropped whole rather than split inside its four UTF-16 units.
TEST_F(VigilonEngineTest, TextsAreCutOnCharacterBoundaries) {
    const QString thumb = QStringLiteral("👍🏽");    // one character of four UTF-16 units
    const QString accented = QStringLiteral("e\u0301");  // e and a combining accent
    Vigilon one = page("A");
    one.lastText = "before";
    const QString text = QString(3999, 'a') + thumb + thumb;
    const Vigilon stored = checkWith(one, text);
    EXPECT_EQ(QString::fromStdString(stored.lastText), QString(3999, 'a') + thumb);

    // A difference beyond the kept characters is not seen.
    now_ += 3600;
    // This text matches the stored one in its first 4000 characters and differs only after them,
    // so the authorisation count stays at 1.
    checkWith(stored, QString(3999, 'a') + thumb + "tail");
    EXPECT_EQ(notifications_.authorizationRequests, 1);

    Vigilon two = page("B");
    two.lastText = "before";
    // The notice body is cut after 180 characters: 179 letters plus e and its accent counted as
    // one character, so the accent stays with its letter.
    checkWith(two, QString(179, 'x') + accented + "more text after the cut");
    notifications_.answerAll(true);
    // Two notices: page A's earlier change and this one, both posted once answerAll grants
    // authorisation.
    ASSERT_EQ(notifications_.added.size(), 2);
    EXPECT_EQ(notifications_.added[1].body, QString(179, 'x') + accented);
}

// The extension's write removes "gone" while it is being loaded. The answer must not add it back
// and must post no notice, and "stays" must be kept.
TEST_F(VigilonEngineTest, APageRemovedDuringItsCheckIsNotWrittenBack) {
    Vigilon gone = page("gone");
    gone.lastText = "old";
    Vigilon stays = page("stays");
    setPages({gone, stays});
    engine_.check({gone});
    extensionStores(VigilonSettings{{stays}});
    loader_->answer("new");
    EXPECT_FALSE(stored("gone").has_value());
    EXPECT_TRUE(stored("stays").has_value());
    EXPECT_EQ(notifications_.authorizationRequests, 0);
}

// The result is merged into the record as it is stored when the answer arrives: the label, the
// interval and the added page B all survive, and only the check's own fields come from the engine.
TEST_F(VigilonEngineTest, EditsMadeDuringACheckSurviveIt) {
    Vigilon one = page("A");
    setPages({one});
    engine_.check({one});
    Vigilon edited = one;
    edited.label = "My page";
    edited.intervalMinutes = 15;
    const Vigilon added = page("B");
    extensionStores(VigilonSettings{{edited, added}});
    loader_->answer("text");
    const Vigilon result = stored("A").value();
    EXPECT_EQ(result.label, "My page");
    EXPECT_EQ(result.intervalMinutes, 15);
    EXPECT_EQ(result.lastText, "text");
    EXPECT_TRUE(stored("B").has_value());
}

// While A is being checked, both check({b}) and the timer's checkDue are ignored rather than
// queued. The short wait gives anything queued a chance to start, and B is never loaded.
TEST_F(VigilonEngineTest, ABatchAskedForWhileOneRunsIsDropped) {
    const Vigilon a = page("A", "https://example.com/a");
    const Vigilon b = page("B", "https://example.com/b");
    setPages({a, b});
    engine_.check({a});
    engine_.check({b});
    engine_.checkDue();  // a timer tick during the batch
    QTest::qWait(20);
    ASSERT_EQ(loader_->requests.size(), 1u);
    loader_->answer("a");
    EXPECT_FALSE(engine_.isRunning());
    EXPECT_EQ(loader_->requests.size(), 1u);
    EXPECT_EQ(stored("B")->lastChecked, 0);
}

// The scheme must be exactly http or https: upper-case HTTP, a bare host, an empty string and an
// address with a space are all refused. Each page's id is its own url, so stored(url) finds its
// record.
TEST_F(VigilonEngineTest, OnlyHttpAndHttpsAddressesAreLoaded) {
    const char* refused[] = {"file:///etc/passwd",
                             "ftp://example.com/",
                             "HTTP://example.com/",
                             "javascript:alert(1)",
                             "velmora://open",
                             "example.com",
                             "",
                             "https://exa mple.com/"};
    std::vector<Vigilon> pages;
    for (const char* url : refused) pages.push_back(page(url, url));
    pages.push_back(page("web", "https://example.com/page"));
    setPages(pages);

    QSignalSpy checking(&engine_, &VigilonEngine::checkingIDChanged);
    // Only the one web address reaches the loader, and while it loads checkingID names its page.
    engine_.check(pages);
    ASSERT_EQ(loader_->requests.size(), 1u);
    EXPECT_EQ(loader_->requests[0].url, QUrl("https://example.com/page"));
    EXPECT_EQ(engine_.checkingID(), std::optional<std::string>("web"));
    loader_->answer("text");
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_EQ(stored(url)->lastChecked, 0);
    }
    EXPECT_EQ(engine_.checkingID(), std::nullopt);
    // With eight refused addresses the signal fires ten times during the batch.
    EXPECT_EQ(checking.count(), static_cast<int>(std::size(refused)) + 2);
}

// Two of the three pages are enabled; setting pages emits the count change once.
TEST_F(VigilonEngineTest, WatchedCountFollowsTheEnabledPages) {
    QSignalSpy spy(&engine_, &VigilonEngine::watchedCountChanged);
    Vigilon off = page("off");
    off.enabled = false;
    setPages({page("A"), page("B"), off});
    EXPECT_EQ(engine_.watchedCount(), 2);
    EXPECT_EQ(spy.count(), 1);
    // A change elsewhere in the records leaves it, and its observers, alone.
    Vigilon renamed = page("A");
    renamed.label = "renamed";
    // Relabelling a page leaves the enabled count at 2, so no further signal is emitted.
    setPages({renamed, page("B"), off});
    EXPECT_EQ(spy.count(), 1);
}

// start() checks the due pages at once rather than waiting for the first timer tick.
TEST_F(VigilonEngineTest, StartChecksAtOnceAndRoutesClicks) {
    setPages({page("A")});
    engine_.start();
    ASSERT_TRUE(testing::waitUntil([&] { return loader_->waiting() == 1; }));
    loader_->answer("text");
    notifications_.click("https://example.com/");
    ASSERT_EQ(workspace_.opened.size(), 1);
    EXPECT_EQ(workspace_.opened.front(), QUrl("https://example.com/"));
}

// The seconds keep the fraction they have and no more; a whole number still gets ".0", for example
// 1'700'000'000 gives "1700000000.0".
TEST(ChangeNotificationIdentifierTest, TheTimeKeepsItsFraction) {
    struct Case {
        double seconds;
        const char* identifier;
    } cases[] = {
        {1'700'000'000.25, "monitor-ID-1700000000.25"},
        {1'700'000'000, "monitor-ID-1700000000.0"},
        {1'700'000'000.123456, "monitor-ID-1700000000.123456"},
        {0.1, "monitor-ID-0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(changeNotificationIdentifier("ID", c.seconds), c.identifier);
    }
}

// Each row builds its own router and notification centre. Only the http and https rows may open
// anything, and when they do, the opened address is exactly the one clicked.
TEST(NotificationRouterTest, OpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.com/a?b=c", true}, {"http://example.com/", true},
        {"file:///etc/passwd", false},       {"velmora://open/vigilon", false},
        {"javascript:alert(1)", false},      {"", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        testing::FakeWorkspace workspace;
        testing::FakeUserNotificationCenter center;
        NotificationRouter router(workspace);
        router.becomeDelegate(center);
        center.click(QString::fromUtf8(c.url));
        ASSERT_EQ(workspace.opened.size(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_EQ(workspace.opened.front(), QUrl(QString::fromUtf8(c.url)));
        }
    }
}

}  // namespace
}  // namespace velmora::app
