// Behaviour every defaults store shares, run on the memory store and on a real SQLite file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "platform/sqlite_defaults_store.h"
#include "temporary_home.h"

namespace velmora::platform {
namespace {

using Decision = DefaultsStore::Change;

// Pairs a suffix for the test name with a factory, so each test runs once per store type.
struct StoreKind {
    const char* name;
    std::unique_ptr<DefaultsStore> (*make)();
};

// Each call makes a new temporary folder, so every test starts from an empty database file that no
// other test shares.
std::unique_ptr<DefaultsStore> makeSqliteStore() {
    return openDefaultsDatabase(testing::makeTemporaryFolder("store") + "/defaults.sqlite3");
}

const StoreKind kStoreKinds[] = {
    {"Memory", &makeMemoryDefaultsStore},
    {"Sqlite", &makeSqliteStore},
};

class DefaultsStoreTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        store_ = GetParam().make();
        ASSERT_NE(store_, nullptr);
    }

    // 0 when the key is absent and -1 when it holds something other than an integer. A value of
    // the wrong type therefore fails as a number no test expects.
    std::int64_t counter(std::string_view key) {
        const auto stored = store_->value(key);
        if (!stored) return 0;
        const auto* number = std::get_if<std::int64_t>(&*stored);
        return number ? *number : -1;
    }

    std::unique_ptr<DefaultsStore> store_;
};

// Each `fault` string is what SCOPED_TRACE prints when its case fails. Every case writes to the
// same key, so each write also replaces a value of another type. Empty bytes and empty strings
// must come back present, not absent.
TEST_P(DefaultsStoreTest, EveryTypeRoundTripsExactly) {
    struct Case {
        const char* fault;
        DefaultsValue value;
    } cases[] = {
        {"data loses bytes after a NUL", Bytes{std::string("a\0b\xff", 4)}},
        {"empty data reads back as absent", Bytes{}},
        {"string comes back as data", std::string("héllo")},
        {"empty string reads back as absent", std::string()},
        {"string with NUL is cut short", std::string("x\0y", 3)},
        {"string that is not UTF-8 is mangled", std::string("\xc3\x28", 2)},
        {"true comes back as an integer", true},
        {"false comes back as an integer", false},
        {"largest integer overflows", std::numeric_limits<std::int64_t>::max()},
        {"smallest integer overflows", std::numeric_limits<std::int64_t>::min()},
        {"double is rounded", 0.1},
        {"infinity is refused", -std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(store_->setValue("key", c.value));
        // The comparison needs the same variant alternative and an equal value. A bool read back
        // as 1 or a string read back as bytes both fail here.
        EXPECT_EQ(store_->value("key"), std::optional<DefaultsValue>(c.value));
    }
}

// NaN never compares equal to itself, so EXPECT_EQ cannot check it. The test checks the
// alternative and uses isnan instead.
TEST_P(DefaultsStoreTest, NotANumberStaysADouble) {
    ASSERT_TRUE(store_->setValue("nan", std::numeric_limits<double>::quiet_NaN()));
    const auto stored = store_->value("nan");
    ASSERT_TRUE(stored && std::holds_alternative<double>(*stored));
    EXPECT_TRUE(std::isnan(std::get<double>(*stored)));
}

// "{}" stored as Bytes and as a string must stay distinct types, because variant equality also
// compares the alternative.
TEST_P(DefaultsStoreTest, StringAndDataWithTheSameBytesStayApart) {
    ASSERT_TRUE(store_->setValue("data", Bytes{"{}"}));
    ASSERT_TRUE(store_->setValue("text", std::string("{}")));
    EXPECT_EQ(store_->value("data"), std::optional<DefaultsValue>(Bytes{"{}"}));
    EXPECT_EQ(store_->value("text"), std::optional<DefaultsValue>(std::string("{}")));

    // Overwriting with another type changes the type, not only the bytes.
    ASSERT_TRUE(store_->setValue("data", std::string("{}")));
    EXPECT_EQ(store_->value("data"), std::optional<DefaultsValue>(std::string("{}")));
}

TEST_P(DefaultsStoreTest, AbsentRemovedAndOverwrittenKeys) {
    EXPECT_EQ(store_->value("missing"), std::nullopt);
    // Removing a key that is not there is expected to succeed.
    EXPECT_TRUE(store_->removeValue("missing")) << "an absent key counts as removed";

    ASSERT_TRUE(store_->setValue("key", std::int64_t{1}));
    ASSERT_TRUE(store_->setValue("key", std::int64_t{2}));
    EXPECT_EQ(store_->value("key"), std::optional<DefaultsValue>(std::int64_t{2}));
    ASSERT_TRUE(store_->setValue("other", true));

    EXPECT_TRUE(store_->removeValue("key"));
    EXPECT_EQ(store_->value("key"), std::nullopt);
    EXPECT_EQ(store_->value("other"), std::optional<DefaultsValue>(true)) << "removed too much";
}

// Covers the empty key, keys that differ only in case, and a key made of SQL-like text; each must
// keep its own value.
TEST_P(DefaultsStoreTest, KeysAreExactBytes) {
    ASSERT_TRUE(store_->setValue("", std::int64_t{1}));
    ASSERT_TRUE(store_->setValue("Key", std::int64_t{2}));
    ASSERT_TRUE(store_->setValue("key", std::int64_t{3}));
    ASSERT_TRUE(store_->setValue("k'); DROP TABLE entries; --", std::int64_t{4}));
    EXPECT_EQ(counter(""), 1);
    EXPECT_EQ(counter("Key"), 2);
    EXPECT_EQ(counter("key"), 3);
    EXPECT_EQ(counter("k'); DROP TABLE entries; --"), 4);
}

// A Change decides what update does: Keep{} leaves the stored value as it is, an empty optional
// removes it, and a filled optional replaces it.
TEST_P(DefaultsStoreTest, UpdateKeepsRemovesOrReplaces) {
    struct Case {
        const char* fault;
        std::optional<DefaultsValue> before;
        Decision decision;
        std::optional<DefaultsValue> after;
    } cases[] = {
        {"keep changes the value", Bytes{"q"}, DefaultsStore::Keep{}, Bytes{"q"}},
        {"keep creates a value", std::nullopt, DefaultsStore::Keep{}, std::nullopt},
        {"remove leaves the value", std::string("s"), std::optional<DefaultsValue>(), std::nullopt},
        {"remove of an absent key fails", std::nullopt, std::optional<DefaultsValue>(),
         std::nullopt},
        {"replace keeps the old value", std::int64_t{1},
         std::optional<DefaultsValue>(std::string("new")), std::string("new")},
        {"replace of an absent key writes nothing", std::nullopt, std::optional<DefaultsValue>(2.5),
         2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Clears the key first, so each case starts from its own `before` value and not from the
        // previous case's result.
        ASSERT_TRUE(store_->removeValue("key"));
        if (c.before) {
            ASSERT_TRUE(store_->setValue("key", *c.before));
        }
        // Starts as a value that no `before` equals, so a callback that is never called fails the
        // check on `seen`.
        std::optional<DefaultsValue> seen = Bytes{"never called"};
        EXPECT_TRUE(store_->update("key", [&](const std::optional<DefaultsValue>& current) {
            seen = current;
            return c.decision;
        }));
        EXPECT_EQ(seen, c.before) << "the change saw something other than the stored value";
        EXPECT_EQ(store_->value("key"), c.after);
    }
}

// The exception must come out of update. Afterwards the old 7 must still be stored, and a plain
// setValue must succeed.
TEST_P(DefaultsStoreTest, ThrowingChangeLeavesTheStoreUnchangedAndUsable) {
    ASSERT_TRUE(store_->setValue("key", std::int64_t{7}));
    EXPECT_THROW(store_->update("key",
                                [](const std::optional<DefaultsValue>&) -> Decision {
                                    throw std::runtime_error("caller's fault");
                                }),
                 std::runtime_error);
    EXPECT_EQ(counter("key"), 7);
    EXPECT_TRUE(store_->setValue("key", std::int64_t{8})) << "a transaction was left open";
    EXPECT_EQ(counter("key"), 8);
}

// 4 threads each do 50 read-modify-write updates, so the counter must end at exactly 200. Any
// update that is not atomic loses a count.
TEST_P(DefaultsStoreTest, ThreadsSharingOneStoreLoseNoIncrement) {
    constexpr int kThreads = 4;
    constexpr int kIncrements = 50;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kIncrements; ++i) {
                const bool done =
                    store_->update("count", [](const std::optional<DefaultsValue>& current) {
                        const auto* number =
                            current ? std::get_if<std::int64_t>(&*current) : nullptr;
                        return Decision(std::optional<DefaultsValue>((number ? *number : 0) + 1));
                    });
                if (!done) ++failures;
                // Plain reads and writes of other keys interleave with the transactions.
                store_->setValue("noise", std::int64_t{i});
                store_->value("noise");
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(counter("count"), kThreads * kIncrements);
}

// The param name becomes the test-name suffix, for example
// Stores/DefaultsStoreTest.KeysAreExactBytes/Sqlite.
INSTANTIATE_TEST_SUITE_P(Stores, DefaultsStoreTest, ::testing::ValuesIn(kStoreKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::platform
