// The tolerant load over the real SQLite store: whatever is stored, a record comes back, and
// nothing is written.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/sqlite_defaults_store.h"
#include "shared/record_codec.h"
#include "shared/settings_load.h"
#include "shared/settings_records.h"
#include "tests/support/fake_notify_center.h"
#include "tests/support/temporary_home.h"

namespace velmora {
namespace {

using platform::Bytes;
using platform::DefaultsValue;

// Each test gets a new SQLite defaults database in its own temporary folder; store_ is optional
// because it needs the opened database and can only be built after SetUp has checked it.
class SettingsLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        defaults_ = platform::openDefaultsDatabase(testing::makeTemporaryFolder("load") +
                                                   "/defaults.sqlite3");
        // A failed ASSERT returns from SetUp, so emplace never dereferences a null defaults_.
        ASSERT_TRUE(defaults_);
        store_.emplace(*defaults_, notifyCenter_);
    }

    // Writes straight to the database, bypassing SharedStore, so tests can store values
    // SharedStore::save would not write, such as text or a bool; none removes the key to reach the
    // absent case.
    void put(SettingsKey key, const std::optional<DefaultsValue>& value) {
        if (value) {
            ASSERT_TRUE(defaults_->setValue(defaultsKey(key), *value));
        } else {
            ASSERT_TRUE(defaults_->removeValue(defaultsKey(key)));
        }
    }

    // Loads T and checks that the load left the stored value exactly as it was.
    template <class T>
    T loadUnchanged() {
        // The raw value is read before the load, so the comparison also catches a load that
        // rewrites the key with its defaults.
        const auto before = defaults_->value(defaultsKey(T::key));
        T loaded = loadSettings<T>(*store_);
        EXPECT_EQ(defaults_->value(defaultsKey(T::key)), before) << "the load wrote";
        return loaded;
    }

    testing::FakeNotifyCenter notifyCenter_;
    std::unique_ptr<platform::DefaultsStore> defaults_;
    std::optional<SharedStore> store_;
};

// Wraps text as a Bytes data object, the form SharedStore saves; it returns an optional to fit
// Case::stored.
std::optional<DefaultsValue> data(std::string text) {
    return DefaultsValue(Bytes{std::move(text)});
}

// A stored value that is not a data object holding a JSON object, or that has any known key with a
// wrongly typed value, gives the defaults whole; otherwise unknown keys are skipped and known ones
// replace their defaults, so {"enabled":false} gives the defaults with enabled off, 70.0 is taken
// as brightness 70, and 600 nested brackets under an unknown key still give the defaults.
TEST_F(SettingsLoad, FallsBackOrMergesByWhatIsStored) {
    DuskveilSettings disabled;
    disabled.enabled = false;
    DuskveilSettings excluded;
    excluded.excludedSites = {"a.com"};
    DuskveilSettings dimmed;
    dimmed.brightness = 70;

    struct Case {
        const char* name;
        std::optional<DefaultsValue> stored;
        DuskveilSettings expected;
    } cases[] = {
        {"absent", std::nullopt, {}},
        {"an array", data("[1,2]"), {}},
        {"a string", data(R"("text")"), {}},
        {"a number", data("5"), {}},
        {"null", data("null"), {}},
        {"malformed", data(R"({"enabled":false)"), {}},
        {"empty bytes", data(""), {}},
        {"invalid UTF-8", data("{\"excludedSites\":[\"\xff\"]}"), {}},
        {"text instead of a data object", DefaultsValue(std::string(R"({"enabled":false})")), {}},
        {"a bool instead of a data object", DefaultsValue(true), {}},
        {"only one known key", data(R"({"enabled":false})"), disabled},
        {"an empty object", data("{}"), {}},
        {"a key the record does not have", data(R"({"enabled":false,"newer":{"x":1}})"), disabled},
        {"a nested value replaced whole", data(R"({"excludedSites":["a.com"]})"), excluded},
        {"a fractional percentage", data(R"({"brightness":70.0})"), dimmed},
        {"a wrongly typed value", data(R"({"enabled":"false"})"), {}},
        {"a wrongly typed value among good ones", data(R"({"enabled":false,"sepia":"10"})"), {}},
        {"a null value", data(R"({"enabled":false,"mode":null})"), {}},
        {"an enum text in another case", data(R"({"enabled":false,"engine":"Smart"})"), {}},
        {"one bad list element", data(R"({"enabled":false,"excludedSites":["a.com",7]})"), {}},
        {"nesting too deep",
         data(R"({"enabled":false,"x":)" + std::string(600, '[') + std::string(600, ']') + "}"),
         {}},
    };
    // All cases share one key; each put replaces the value left by the previous case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(SettingsKey::duskveil, c.stored);
        EXPECT_EQ(loadUnchanged<DuskveilSettings>(), c.expected);
    }
    // Checked after every case has loaded: no load posted a notification.
    EXPECT_EQ(notifyCenter_.posted().size(), 0u) << "a load posted";
}

// The second snippet has no "text", and that one item resets the whole record, enabled included;
// the same first item stored alone loads with its fields.
TEST_F(SettingsLoad, OneBadSnippetMakesTheWholeRecordItsDefaults) {
    put(SettingsKey::snippets,
        data(R"({"enabled":false,"items":[{"id":"A","trigger":";d","text":"{date}"},)"
             R"({"id":"B","trigger":";x"}]})"));
    EXPECT_EQ(loadUnchanged<SnippetSettings>(), SnippetSettings{});

    put(SettingsKey::snippets,
        data(R"({"enabled":false,"items":[{"id":"A","trigger":";d","text":"{date}"}]})"));
    const auto loaded = loadUnchanged<SnippetSettings>();
    EXPECT_FALSE(loaded.enabled);
    ASSERT_EQ(loaded.items.size(), 1u);
    EXPECT_EQ(loaded.items[0].text, "{date}");
}

// A missing schedules key gives an empty list and sessionUntil 0, while the keys that are given
// keep their values.
TEST_F(SettingsLoad, StillhourWithoutSchedulesGetsAnEmptyList) {
    put(SettingsKey::stillhour, data(R"({"enabled":false,"sites":["a.com"]})"));
    const auto loaded = loadUnchanged<StillhourSettings>();
    EXPECT_FALSE(loaded.enabled);
    EXPECT_EQ(loaded.sites, std::vector<std::string>{"a.com"});
    EXPECT_TRUE(loaded.schedules.empty());
    EXPECT_EQ(loaded.sessionUntil, 0);
}

// Days given as strings reset every key, so sessionUntil 1 is lost; the last two checks pin the
// defaults: enabled on and six sites.
TEST_F(SettingsLoad, AScheduleWithAStringDayMakesStillhourItsDefaults) {
    put(SettingsKey::stillhour,
        data(R"({"enabled":false,"sessionUntil":1,"schedules":[{"days":["mon"]}]})"));
    const auto loaded = loadUnchanged<StillhourSettings>();
    EXPECT_EQ(loaded, StillhourSettings{});
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.sites.size(), 6u);
}

// A watched page stored with only url and label loads with intervalMinutes 60 and takes its
// display name from label.
TEST_F(SettingsLoad, APartlyWrittenWatchedPageLoads) {
    put(SettingsKey::vigilons, data(R"({"items":[{"url":"https://a.com","label":"A"}]})"));
    const auto loaded = loadUnchanged<VigilonSettings>();
    ASSERT_EQ(loaded.items.size(), 1u);
    EXPECT_EQ(loaded.items[0].displayName(), "A");
    EXPECT_EQ(loaded.items[0].intervalMinutes, 60);
}

// forEachSettingsRecordType calls the lambda once per record type: the encoded defaults are saved,
// read back byte for byte, and decoded to the defaults again.
TEST_F(SettingsLoad, EveryRecordRoundTripsThroughTheStore) {
    forEachSettingsRecordType([&]<class T>() {
        SCOPED_TRACE(word(T::key));
        const auto bytes = encodeRecordBytes(T{});
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(store_->save(*bytes, T::key));
        EXPECT_EQ(store_->data(T::key), bytes);
        EXPECT_EQ(loadUnchanged<T>(), T{});
    });
}

}  // namespace
}  // namespace velmora
