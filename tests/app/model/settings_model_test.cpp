// The settings model over a real SQLite store and the real notify centre on the test run's
// private session bus.
#include "app/model/settings_model.h"

#include <gtest/gtest.h>
#include <QObject>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "counting_content_blocker_reloader.h"
#include "counting_defaults_store.h"
#include "counting_notify_center.h"
#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "qt_wait.h"
#include "shared/notification_names.h"
#include "shared/shared_store.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

// One suite on a fresh database, seen by the model through counting wrappers, and by "another
// process": a second connection to the same database with its own bus connection.
struct World {
    // Each World gets a new temporary folder, so every case starts from an empty database.
    std::string path = testing::makeTemporaryFolder("settings") + "/defaults.sqlite3";
    std::unique_ptr<platform::DefaultsStore> database = platform::openDefaultsDatabase(path);
    testing::CountingDefaultsStore defaults{*database};
    std::unique_ptr<platform::NotifyCenter> bus = platform::makeDBusNotifyCenter();
    testing::CountingNotifyCenter center{*bus};
    SharedStore store{defaults, center};
    testing::CountingContentBlockerReloader reloader;

    // A second connection to the same file with its own bus connection, so its saves and posts
    // reach the model the way another process's would.
    std::unique_ptr<platform::DefaultsStore> otherDatabase = platform::openDefaultsDatabase(path);
    std::unique_ptr<platform::NotifyCenter> otherBus = platform::makeDBusNotifyCenter();
    SharedStore other{*otherDatabase, *otherBus};
    // Counts the notices posted by `other`, which settle() adds to the notices it waits for.
    int otherPosts = 0;
    // What the model posted while loading, before it observed anything: it may never hear those.
    int postsBeforeObserving = 0;

    std::unique_ptr<SettingsModel> model;
    std::vector<SettingsKey> told;
    bool flag = false;  // for what one row needs to remember

    SettingsModel& m() { return *model; }

    // Stores bytes as another process would, without a notice (before the model exists).
    void storeSilently(SettingsKey key, const std::string& bytes) {
        // Writes the value with no notice, so the model sees it only when it next loads or
        // reloads.
        otherDatabase->setValue(defaultsKey(key), platform::Bytes{bytes});
    }
    // Stores bytes as an extension's "set" does: written, then posted.
    void storeElsewhere(SettingsKey key, const std::string& bytes) {
        ASSERT_TRUE(other.save(bytes, key));
        ++otherPosts;
    }
    // Read through the second connection, so it shows what is really in the file.
    std::optional<std::string> stored(SettingsKey key) const { return other.data(key); }

    // Waits until the model has heard every notice posted so far (its own echoes included).
    void settle() {
        // Without a model nothing is observing, so a short fixed wait is all there is to settle.
        if (!model) {
            QTest::qWait(50);
            return;
        }
        // Notices the model's side posted since it began observing, plus every post from `other`;
        // the model's own echoes count because its centre hears them too.
        const int expected =
            center.postCount(kSettingsChangedNotification) - postsBeforeObserving + otherPosts;
        ASSERT_TRUE(testing::waitUntil([&] { return center.handledCount() >= expected; }))
            << "heard " << center.handledCount() << " of " << expected << " notices";
        // Lets queued slots triggered by the last notice run before the caller checks anything.
        QTest::qWait(0);
    }
};

template <class T>
std::string bytesOf(const T& record) {
    return encodeRecordBytes(record).value();
}

// One row of SavesReloadsAndTells; `fault` names the defect a failing row would reveal. writes,
// posts and reloadRequests count only the model's side, through the counting wrappers.
struct Case {
    const char* fault;
    std::function<void(World&)> arrange;  // stored before the model loads
    std::function<void(World&)> act;
    std::vector<std::string> writes;  // keys the model's side wrote, in order
    int posts;                        // settings-changed posted by the model's side
    std::vector<std::string> reloadRequests;
    std::vector<SettingsKey> told;
    std::function<void(World&)> check;
};

const std::string kCrumbgate = "com.quornest.velmora.Crumbgate";

TEST(SettingsModelTest, SavesReloadsAndTells) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "runs on the test run's private session bus (dbus-run-session)";
    using K = SettingsKey;
    // Every row runs in a fresh World, and its expectations are checked only after settle(), so
    // echoes and notices from the other connection have all been handled.
    const Case cases[] = {
        {"assigning an equal record writes, posts and tells nothing",
         [](World& w) { w.storeSilently(K::duskveil, R"({"enabled":false})"); },
         [](World& w) {
             // Assigning the record as read, and assigning an equal record built by hand, must
             // both cause no write, no post and no signal.
             w.m().set(w.m().get<DuskveilSettings>());
             DuskveilSettings same;
             same.enabled = false;
             w.m().set(same);
         },
         {},
         0,
         {},
         {},
         nullptr},
        {"a change is written once, posted once, and its echo assigns nothing",
         nullptr,
         [](World& w) {
             // The slot reads the model while the change signal is emitted, so flag is true only
             // if the new value was in place before observers were told.
             QObject::connect(w.model.get(), &SettingsModel::changed, [&w](SettingsKey) {
                 w.flag = w.m().get<YouTubeSettings>().hideComments;
             });
             YouTubeSettings youtube = w.m().get<YouTubeSettings>();
             youtube.hideComments = true;
             w.m().set(youtube);
         },
         {"settings.youtube"},
         1,
         {},
         {K::youtube},
         [](World& w) {
             EXPECT_TRUE(w.flag) << "observers were told before the new value was in place";
             EXPECT_EQ(w.stored(K::youtube), bytesOf(w.m().get<YouTubeSettings>()));
         }},
        {"every step of a drag is saved, without debounce",
         nullptr,
         [](World& w) {
             // Three modify calls in a row give three writes, three posts and three signals, with
             // no merging.
             for (double value : {90.0, 80.0, 70.0}) {
                 w.m().modify<DuskveilSettings>([&](auto& d) { d.brightness = value; });
             }
         },
         {"settings.duskveil", "settings.duskveil", "settings.duskveil"},
         3,
         {},
         {K::duskveil, K::duskveil, K::duskveil},
         [](World& w) { EXPECT_EQ(w.m().get<DuskveilSettings>().brightness, 70.0); }},
        {"an assignment made during a reload writes nothing",
         nullptr,
         [](World& w) {
             // Stored without a notice, so the reload below is what brings loupella's new value
             // in.
             w.storeSilently(K::loupella, R"({"enabled":false})");
             // An observer reacting to the reloaded record assigns one the reload has passed.
             QObject::connect(w.model.get(), &SettingsModel::changed, [&w](SettingsKey key) {
                 // Only the loupella signal matters here; the duskveil assignment below emits its
                 // own signal, which this filter ignores.
                 if (key != SettingsKey::loupella) return;
                 EXPECT_TRUE(w.m().isReloading());
                 DuskveilSettings duskveil;
                 duskveil.enabled = false;
                 // Set while reloading: the value is kept in the model and observers hear
                 // duskveil, but nothing is written, so the store still holds no duskveil record.
                 w.m().set(duskveil);
             });
             w.m().reload();
         },
         {},
         0,
         {},
         {K::loupella, K::duskveil},
         [](World& w) {
             EXPECT_FALSE(w.m().isReloading());
             EXPECT_FALSE(w.m().get<DuskveilSettings>().enabled);
             EXPECT_EQ(w.stored(K::duskveil), std::nullopt);
         }},
        {"a cookie change in the app asks the content blocker to reload once",
         nullptr,
         [](World& w) {
             // The only row expecting a reload request: a cookie change made in the app asks for
             // kCrumbgate once.
             w.m().modify<CookieSettings>([](auto& c) { c.allowlist.push_back("example.com"); });
         },
         {"settings.cookies"},
         1,
         {kCrumbgate},
         {K::cookies},
         nullptr},
        {"a cookie change from another process asks for no reload and is not written back",
         nullptr,
         [](World& w) { w.storeElsewhere(K::cookies, R"({"allowlist":["example.com"]})"); },
         {},
         0,
         {},
         {K::cookies},
         [](World& w) {
             // The change arrives by notice, the model takes the new allowlist, and the stored
             // bytes stay exactly as the other side wrote them.
             EXPECT_EQ(w.m().get<CookieSettings>().allowlist,
                       std::vector<std::string>{"example.com"});
             EXPECT_EQ(w.stored(K::cookies), R"({"allowlist":["example.com"]})");
         }},
        {"an undecodable stored record gives the defaults and stays stored",
         [](World& w) { w.storeSilently(K::loupella, R"({"enabled":false})"); },
         [](World& w) {
             ASSERT_FALSE(w.m().get<LoupellaSettings>().enabled);
             // enabled is stored as a string, so decoding fails: the model falls back to the
             // defaults, reports loupella, and does not overwrite what is stored.
             w.storeElsewhere(K::loupella, R"({"enabled":"no"})");
         },
         {},
         0,
         {},
         {K::loupella},
         [](World& w) {
             EXPECT_EQ(w.m().get<LoupellaSettings>(), LoupellaSettings{});
             EXPECT_EQ(w.stored(K::loupella), R"({"enabled":"no"})");
         }},
        {"an unreadable record at start-up is the defaults and stays stored",
         [](World& w) { w.storeSilently(K::vigilons, "{"); },
         [](World& w) { w.m().reload(); },
         {},
         0,
         {},
         {},
         [](World& w) {
             EXPECT_EQ(w.m().get<VigilonSettings>(), VigilonSettings{});
             // "{" cannot be decoded at all; the model falls back to the defaults and leaves the
             // stored bytes untouched, with no signal.
             EXPECT_EQ(w.stored(K::vigilons), "{");
         }},
        {"a reload with nothing changed elsewhere assigns nothing",
         [](World& w) {
             w.storeSilently(K::sinistrel, R"({"enabled":false})");
             w.storeSilently(K::converter, R"({"currencyRates":true})");
         },
         [](World& w) {
             // Nothing changed elsewhere, so neither reload writes, posts or emits a signal.
             w.m().reload();
             w.m().reload();
         },
         {},
         0,
         {},
         {},
         [](World& w) { EXPECT_FALSE(w.m().get<SinistrelSettings>().enabled); }},
        {"records changed together elsewhere reload in key order, not write order",
         nullptr,
         [](World& w) {
             // Written as converter, pryward, duskveil, yet the signals come as duskveil, pryward,
             // converter, so reloads follow the order of the keys, not the order of the writes.
             w.storeElsewhere(K::converter, R"({"currencyRates":true})");
             w.storeElsewhere(K::pryward, R"({"sites":["example.org"]})");
             w.storeElsewhere(K::duskveil, R"({"sepia":10})");
         },
         {},
         0,
         {},
         {K::duskveil, K::pryward, K::converter},
         nullptr},
        {"a record that cannot be encoded is kept unwritten until a reload puts the stored one "
         "back",
         nullptr,
         [](World& w) {
             // Infinity cannot be encoded, so nothing is written, yet the model holds the infinite
             // value until the reload puts back the stored record, and with none stored that is
             // the default 0.
             w.m().modify<StillhourSettings>(
                 [](auto& s) { s.sessionUntil = std::numeric_limits<double>::infinity(); });
             w.flag = std::isinf(w.m().get<StillhourSettings>().sessionUntil);
             w.m().reload();
         },
         {},
         0,
         {},
         {K::stillhour, K::stillhour},
         [](World& w) {
             EXPECT_TRUE(w.flag) << "the unencodable value was not kept in the model";
             EXPECT_EQ(w.m().get<StillhourSettings>().sessionUntil, 0);
             EXPECT_EQ(w.stored(K::stillhour), std::nullopt);
         }},
        {"an in-place edit that changes nothing tells observers and saves nothing",
         nullptr,
         [](World& w) { w.m().modify<PrywardSettings>([](auto&) {}); },
         {},
         0,
         {},
         {K::pryward},
         nullptr},
        {"a watched page stored without an id gets a new one at every load",
         [](World& w) {
             // One write and one post are expected although the record is loaded by the
             // constructor and by both reloads, all counted by the wrappers.
             w.storeSilently(K::vigilons, R"({"items":[{"url":"https://example.com/"}]})");
         },
         [](World& w) {
             w.m().reload();
             w.m().reload();
         },
         {"settings.vigilons"},
         1,
         {},
         {},
         [](World& w) {
             const auto& items = w.m().get<VigilonSettings>().items;
             ASSERT_EQ(items.size(), 1u);
             EXPECT_EQ(items[0].url, "https://example.com/");
             // The stored record then matches the model's own encoding.
             EXPECT_EQ(w.stored(K::vigilons), bytesOf(w.m().get<VigilonSettings>()));
         }},
        {"a watched page an extension adds without an id is never given one for good",
         nullptr,
         [](World& w) {
             w.storeElsewhere(K::vigilons,
                              R"({"items":[{"url":"https://example.com/","label":"News"}]})");
         },
         {"settings.vigilons"},
         1,
         {},
         {K::vigilons},
         [](World& w) {
             // The model writes the extension's record back once in its own encoding; after a
             // reload the page and its label are still the only item.
             EXPECT_EQ(w.stored(K::vigilons), bytesOf(w.m().get<VigilonSettings>()));
             w.m().reload();
             ASSERT_EQ(w.m().get<VigilonSettings>().items.size(), 1u);
             EXPECT_EQ(w.m().get<VigilonSettings>().items[0].label, "News");
         }},
        {"a focus schedule stored without an id gets a new one at every load",
         [](World& w) {
             w.storeSilently(K::stillhour, R"({"schedules":[{"days":[1],"start":"08:00"}]})");
         },
         [](World& w) { w.m().reload(); },
         {"settings.stillhour"},
         1,
         {},
         {},
         [](World& w) {
             // One write in all, leaving the stored record equal to the model's encoding.
             EXPECT_EQ(w.stored(K::stillhour), bytesOf(w.m().get<StillhourSettings>()));
         }},
        {"a stored list that fails to load is written over with the empty one",
         [](World& w) {
             // The second item's enabled is a string, so the whole list fails to load; the check
             // shows the stored bytes are not written over.
             w.storeSilently(K::vigilons,
                             R"({"items":[{"url":"https://example.com/"},{"enabled":"yes"}]})");
         },
         [](World& w) { w.m().reload(); },
         {},
         0,
         {},
         {},
         [](World& w) {
             EXPECT_EQ(w.stored(K::vigilons),
                       R"({"items":[{"url":"https://example.com/"},{"enabled":"yes"}]})");
         }},
        {"a notice handed over after the model is gone does nothing",
         nullptr,
         [](World& w) {
             // Takes the model's handler from its last observation before the model is destroyed;
             // running it afterwards, and a later notice, must write, post and report nothing.
             const auto observation = w.center.observations().back();
             w.model.reset();
             observation.executor(observation.handler);
             w.storeElsewhere(K::youtube, R"({"hideComments":true})");
         },
         {},
         0,
         {},
         {},
         nullptr},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        World w;
        ASSERT_TRUE(w.database && w.otherDatabase);
        if (c.arrange) c.arrange(w);
        // Built after arrange so the constructor loads what arrange stored. The post count is
        // taken right after, because settle() cannot wait for notices posted before the model was
        // observing.
        w.model = std::make_unique<SettingsModel>(w.store, w.reloader);
        w.postsBeforeObserving = w.center.postCount(kSettingsChangedNotification);
        // Connected after construction, so `told` never includes what the initial load did.
        QObject::connect(w.model.get(), &SettingsModel::changed,
                         [&w](SettingsKey key) { w.told.push_back(key); });
        c.act(w);
        w.settle();
        EXPECT_EQ(w.defaults.writtenKeys(), c.writes);
        EXPECT_EQ(w.center.postCount(kSettingsChangedNotification), c.posts);
        EXPECT_EQ(w.reloader.requests(), c.reloadRequests);
        EXPECT_EQ(w.told, c.told);
        if (c.check) c.check(w);
    }
}

// visit must call the lambda exactly once for every key, with the record type whose static key is
// that key and whose encoding matches get<>() for that type.
TEST(SettingsModelTest, VisitReachesTheRecordOfAKey) {
    World w;
    w.storeSilently(SettingsKey::tabSuspender, R"({"enabled":false})");
    w.model = std::make_unique<SettingsModel>(w.store, w.reloader);
    for (SettingsKey key : kAllSettingsKeys) {
        SCOPED_TRACE(std::string(word(key)));
        int visits = 0;
        w.m().visit(key, [&](const auto& record) {
            ++visits;
            EXPECT_EQ(std::remove_cvref_t<decltype(record)>::key, key);
            EXPECT_EQ(encodeRecordBytes(record),
                      encodeRecordBytes(w.m().get<std::remove_cvref_t<decltype(record)>>()));
        });
        EXPECT_EQ(visits, 1);
    }
    w.m().visit(SettingsKey::tabSuspender, [](const auto& record) {
        // Only records that have an `enabled` field are checked; the value stored before the model
        // loaded must be the one visit passes.
        if constexpr (requires { record.enabled; }) {
            EXPECT_FALSE(record.enabled);
        }
    });
}

}  // namespace
}  // namespace velmora::app
