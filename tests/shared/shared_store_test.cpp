/*
 * Tests SharedStore over a fake defaults store and a fake notify center. A save writes the JSON
 * text as a data object under "settings." plus the key's word (for example "settings.cookies") and
 * posts the settings-changed notification after each successful write, while data returns text
 * only for a stored data object. The observer tests queue work on a hand-run executor to show that
 * the handler runs only through that executor, and that destroying the observer unregisters it and
 * silences calls already queued. The AppGroup tests pin the fallback rules for configured group
 * identifiers and show that the shared defaults are the group's suite.
 */
#include "shared/shared_store.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sqlite_defaults_store.h"
#include "shared/app_group.h"
#include "shared/notification_names.h"
#include "shared/shared_store_observer.h"
#include "tests/support/fake_defaults_store.h"
#include "tests/support/fake_notify_center.h"

namespace velmora {
namespace {

using platform::Bytes;
using platform::DefaultsValue;

// store_ is declared after defaults_ and notifyCenter_, so members are built in that order and
// both exist before the store takes references to them.
class SharedStoreTest : public ::testing::Test {
  protected:
    testing::FakeDefaultsStore defaults_;
    testing::FakeNotifyCenter notifyCenter_;
    SharedStore store_{defaults_, notifyCenter_};
};

// Saving the same bytes twice still posts twice, so unchanged values are not filtered out;
// posted().size() equal to 2 shows nothing else was posted.
TEST_F(SharedStoreTest, SaveWritesADataObjectAndPostsEveryTime) {
    ASSERT_TRUE(store_.save(R"({"allowlist":[]})", SettingsKey::cookies));
    ASSERT_TRUE(store_.save(R"({"allowlist":[]})", SettingsKey::cookies));
    EXPECT_EQ(notifyCenter_.postCount(kSettingsChangedNotification), 2);
    EXPECT_EQ(notifyCenter_.posted().size(), 2u);
    EXPECT_EQ(defaults_.value("settings.cookies"), DefaultsValue(Bytes{R"({"allowlist":[]})"}));
    EXPECT_EQ(store_.data(SettingsKey::cookies), R"({"allowlist":[]})");
}

// With writes refused, save returns false, the post count stays at 1 from the first save, and the
// earlier value is still the one read back.
TEST_F(SharedStoreTest, AFailedWriteIsReportedAndPostsNothing) {
    ASSERT_TRUE(store_.save("{\"sites\":[\"a.com\"]}", SettingsKey::pryward));
    defaults_.setFailWrites(true);
    EXPECT_FALSE(store_.save("{\"sites\":[]}", SettingsKey::pryward));
    EXPECT_EQ(notifyCenter_.postCount(kSettingsChangedNotification), 1);
    EXPECT_EQ(store_.data(SettingsKey::pryward), "{\"sites\":[\"a.com\"]}");
}

// Only the stored type matters: bytes that are not JSON come back as they are, and an empty data
// object gives "" rather than none, which keeps it apart from the absent case.
TEST_F(SharedStoreTest, DataIsNoneUnlessADataObjectIsStored) {
    struct Case {
        const char* name;
        std::optional<DefaultsValue> stored;
        std::optional<std::string> expected;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"text", DefaultsValue(std::string("{}")), std::nullopt},
        {"a number", DefaultsValue(std::int64_t{1}), std::nullopt},
        {"a data object", DefaultsValue(Bytes{"not even JSON"}), "not even JSON"},
        {"an empty data object", DefaultsValue(Bytes{}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            ASSERT_TRUE(defaults_.setValue("settings.youtube", *c.stored));
        } else {
            ASSERT_TRUE(defaults_.removeValue("settings.youtube"));
        }
        EXPECT_EQ(store_.data(SettingsKey::youtube), c.expected);
    }
}

// An executor that holds tasks until the test runs them, like a main loop that is busy.
struct QueueingExecutor {
    std::vector<std::function<void()>> tasks;
    // The lambda captures this, so the QueueingExecutor must outlive every use of the executor it
    // hands out.
    platform::Executor executor() {
        return [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
    }
    void runAll() {
        // Moving the list out before running lets a task queue more work into a fresh list, which
        // then runs on the next runAll instead of changing the vector being iterated; clear gives
        // the moved-from vector a known empty state.
        auto pending = std::move(tasks);
        tasks.clear();
        for (auto& task : pending) task();
    }
};

// Two saves queue two tasks, and posting the send-request notification queues none, so the
// observer reacts only to settings changes.
TEST_F(SharedStoreTest, ObserverRunsItsHandlerOncePerSaveOnItsExecutor) {
    QueueingExecutor mainLoop;
    int calls = 0;
    SharedStoreObserver observer(notifyCenter_, mainLoop.executor(), [&] { ++calls; });

    store_.save("{}", SettingsKey::duskveil);
    store_.save("{}", SettingsKey::duskveil);
    notifyCenter_.post(kSendRequestNotification);
    EXPECT_EQ(calls, 0) << "the handler ran outside its executor";
    EXPECT_EQ(mainLoop.tasks.size(), 2u);
    mainLoop.runAll();
    EXPECT_EQ(calls, 2);
}

// The save inside the scope queues a task; running it after the observer is gone leaves calls at
// 0, and the save after the scope queues nothing because the observer is unregistered.
TEST_F(SharedStoreTest, DestroyingTheObserverUnregistersAndSilencesQueuedCalls) {
    QueueingExecutor mainLoop;
    int calls = 0;
    {
        SharedStoreObserver observer(notifyCenter_, mainLoop.executor(), [&] { ++calls; });
        EXPECT_EQ(notifyCenter_.observerCount(), 1);
        store_.save("{}", SettingsKey::duskveil);
    }
    EXPECT_EQ(notifyCenter_.observerCount(), 0);
    store_.save("{}", SettingsKey::duskveil);
    mainLoop.runAll();  // the call queued while the observer lived
    EXPECT_EQ(calls, 0);
}

// Refused identifiers give kBuiltInAppGroupIdentifier: 255 bytes is kept while 256 is not, and
// "$ABC" is kept because only "$(" marks an unexpanded placeholder.
TEST(AppGroup, UnusableConfiguredIdentifiersGiveTheBuiltInOne) {
    struct Case {
        const char* name;
        std::string configured;
        bool kept;
    } cases[] = {
        {"a usable identifier", "ABC.com.example.group", true},
        {"empty", "", false},
        {"unexpanded placeholder", "$(TeamIdentifierPrefix)com.quornest.velmora", false},
        {"placeholder prefix alone", "$(", false},
        {"dollar without parenthesis is usable", "$ABC", true},
        {"current folder", ".", false},
        {"parent folder", "..", false},
        {"a path", "../elsewhere", false},
        {"a slash inside", "group/sub", false},
        {"a NUL byte", std::string("group\0x", 7), false},
        {"255 bytes", std::string(255, 'g'), true},
        {"256 bytes", std::string(256, 'g'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseAppGroupIdentifier(c.configured),
                  c.kept ? c.configured : std::string(kBuiltInAppGroupIdentifier));
    }
}

// The configured identifier is one the chooser keeps unchanged, and sharedDefaults returns one
// object each time; writing different probe values to the shared and standard defaults and reading
// both back through separately opened suites shows they are two stores.
TEST(AppGroup, SharedDefaultsIsTheSuiteOfTheAppGroup) {
    EXPECT_EQ(appGroupIdentifier(), chooseAppGroupIdentifier(appGroupIdentifier()));
    EXPECT_EQ(&sharedDefaults(), &sharedDefaults());
    ASSERT_TRUE(sharedDefaults().setValue("probe", Bytes{"shared"}));
    ASSERT_TRUE(standardDefaults().setValue("probe", Bytes{"standard"}));

    // Another process opening the group's suite sees the same value.
    const auto suite = platform::openDefaultsSuite(appGroupIdentifier());
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->value("probe"), DefaultsValue(Bytes{"shared"}));
    const auto standard = platform::openDefaultsSuite(kStandardSuiteName);
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->value("probe"), DefaultsValue(Bytes{"standard"}));
}

}  // namespace
}  // namespace velmora
