#include "shared/send_queue.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/sqlite_defaults_store.h"
#include "shared/notification_names.h"
#include "tests/support/fake_defaults_store.h"
#include "tests/support/fake_notify_center.h"
#include "tests/support/temporary_home.h"

namespace velmora {
namespace {

using platform::Bytes;
using platform::DefaultsValue;

SendRequest request(SendRequest::Target target, std::string text, double createdAt = 1) {
    return SendRequest{target, std::move(text), "Title", "https://example.com/a", createdAt};
}

// Over the real SQLite store, as every process uses it.
class SendQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        defaults_ = platform::openDefaultsDatabase(database_);
        ASSERT_TRUE(defaults_);
        queue_.emplace(*defaults_, notifyCenter_);
    }

    std::optional<DefaultsValue> stored() { return defaults_->value(kSendQueueKey); }
    void store(std::string bytes) {
        ASSERT_TRUE(defaults_->setValue(kSendQueueKey, Bytes{std::move(bytes)}));
    }

    // Stores a row as another program (or a later version) might have written it.
    void storeRow(int typeTag, const std::string& sqlValue) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
        const std::string sql = "INSERT OR REPLACE INTO entries (key, type, value) VALUES ('" +
                                std::string(kSendQueueKey) + "', " + std::to_string(typeTag) +
                                ", " + sqlValue + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    std::string database_ = testing::makeTemporaryFolder("queue") + "/defaults.sqlite3";
    testing::FakeNotifyCenter notifyCenter_;
    std::unique_ptr<platform::DefaultsStore> defaults_;
    std::optional<SendQueue> queue_;
};

TEST_F(SendQueueTest, StoresCreatedAtAsSecondsSince2001) {
    // 2025-01-01 00:00:00.5 UTC.
    const double createdAt = 1735689600.5 - kSecondsFrom1970To2001;
    ASSERT_TRUE(queue_->save({SendRequest{SendRequest::Target::notes, "text", "", "", createdAt}}));
    EXPECT_EQ(stored(),
              DefaultsValue(Bytes{R"([{"target":"notes","text":"text","title":"","url":"",)"
                                  R"("createdAt":757382400.5}])"}));
    const auto loaded = queue_->load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].createdAt + kSecondsFrom1970To2001, 1735689600.5);
}

TEST_F(SendQueueTest, ReadsWhatAnotherProcessWrote) {
    store(R"([{"target":"calendar","text":"Lunch at 1","title":"T","url":"u",)"
          R"("createdAt":757382400},{"url":"v","title":"","text":"","target":"reminders",)"
          R"("createdAt":757382401.25,"extra":true}])");
    const auto loaded = queue_->load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0],
              (SendRequest{SendRequest::Target::calendar, "Lunch at 1", "T", "u", 757382400}));
    EXPECT_EQ(loaded[1].target, SendRequest::Target::reminders);
    EXPECT_EQ(loaded[1].createdAt, 757382401.25);

    // The extra key is gone once the queue is written again.
    ASSERT_TRUE(queue_->save(loaded));
    const auto bytes = std::get<Bytes>(*stored()).bytes;
    EXPECT_EQ(bytes.find("extra"), std::string::npos);
}

TEST_F(SendQueueTest, OneBadElementEmptiesTheWholeQueueWithoutWriting) {
    const std::string good = R"({"target":"notes","text":"","title":"","url":"","createdAt":1})";
    struct Case {
        const char* name;
        std::string element;
    } cases[] = {
        {"unknown target", R"({"target":"Reminders","text":"","title":"","url":"","createdAt":1})"},
        {"missing target", R"({"text":"","title":"","url":"","createdAt":1})"},
        {"missing createdAt", R"({"target":"notes","text":"","title":"","url":""})"},
        {"createdAt as a string",
         R"({"target":"notes","text":"","title":"","url":"","createdAt":"1"})"},
        {"createdAt as a date text",
         R"({"target":"notes","text":"","title":"","url":"","createdAt":"2025-01-01T00:00:00Z"})"},
        {"null text", R"({"target":"notes","text":null,"title":"","url":"","createdAt":1})"},
        {"not an object", R"("notes")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = "[" + good + "," + c.element + "]";
        store(bytes);
        EXPECT_TRUE(queue_->load().empty());
        EXPECT_EQ(stored(), DefaultsValue(Bytes{bytes}));
    }
}

TEST_F(SendQueueTest, ValuesThatAreNoQueueLoadEmpty) {
    EXPECT_TRUE(queue_->load().empty()) << "absent";
    for (const char* bytes : {"", "{}", "[", "null", R"({"target":"notes"})"}) {
        SCOPED_TRACE(bytes);
        store(bytes);
        EXPECT_TRUE(queue_->load().empty());
    }
    ASSERT_TRUE(defaults_->setValue(kSendQueueKey, std::string("[]")));
    EXPECT_TRUE(queue_->load().empty()) << "text instead of a data object";
}

TEST_F(SendQueueTest, AnEmptyListIsStoredAsAnEmptyArray) {
    ASSERT_TRUE(queue_->save({request(SendRequest::Target::notes, "a")}));
    ASSERT_TRUE(queue_->save({}));
    EXPECT_EQ(stored(), DefaultsValue(Bytes{"[]"}));
    EXPECT_TRUE(queue_->load().empty());
}

TEST_F(SendQueueTest, ANonFiniteTimeLeavesTheStoredQueueUntouched) {
    ASSERT_TRUE(queue_->enqueue(request(SendRequest::Target::notes, "kept")));
    const auto before = stored();
    const auto bad =
        request(SendRequest::Target::notes, "bad", std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(queue_->save({bad}));
    EXPECT_FALSE(queue_->enqueue(bad));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(notifyCenter_.postCount(kSendRequestNotification), 1);
}

TEST_F(SendQueueTest, EnqueueAppendsAndPostsOnce) {
    const auto first = request(SendRequest::Target::reminders, "first");
    const auto second = request(SendRequest::Target::calendar, "second");
    ASSERT_TRUE(queue_->enqueue(first));
    ASSERT_TRUE(queue_->enqueue(second));
    EXPECT_EQ(queue_->load(), (std::vector<SendRequest>{first, second}));
    EXPECT_EQ(notifyCenter_.postCount(kSendRequestNotification), 2);
    EXPECT_EQ(notifyCenter_.postCount(kSettingsChangedNotification), 0);
}

TEST_F(SendQueueTest, EnqueueReplacesAnUndecodableQueue) {
    store(R"([{"target":"fax"}])");
    const auto only = request(SendRequest::Target::notes, "only");
    ASSERT_TRUE(queue_->enqueue(only));
    EXPECT_EQ(queue_->load(), std::vector<SendRequest>{only});
}

TEST_F(SendQueueTest, EnqueueReplacesAStoredValueTheStoreCannotRead) {
    struct Case {
        const char* fault;
        int typeTag;
        std::string sqlValue;
    };
    const Case cases[] = {
        {"type tag that disagrees with its value", 2, "'yes'"},
        {"data stored as text", 0, "'[]'"},
        {"type a later version wrote", 9, "x'5b5d'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        storeRow(c.typeTag, c.sqlValue);
        EXPECT_TRUE(queue_->load().empty());
        EXPECT_TRUE(queue_->takeAll().empty());
        const auto only = request(SendRequest::Target::reminders, c.fault);
        ASSERT_TRUE(queue_->enqueue(only)) << "one unreadable row blocks every request";
        EXPECT_EQ(queue_->load(), std::vector<SendRequest>{only});
        EXPECT_EQ(queue_->takeAll(), std::vector<SendRequest>{only});
    }
}

TEST_F(SendQueueTest, TakeAllEmptiesAQueueThatHadRequests) {
    const auto first = request(SendRequest::Target::notes, "first");
    ASSERT_TRUE(queue_->enqueue(first));
    EXPECT_EQ(queue_->takeAll(), std::vector<SendRequest>{first});
    EXPECT_EQ(stored(), DefaultsValue(Bytes{"[]"}));
    EXPECT_TRUE(queue_->takeAll().empty());
}

TEST_F(SendQueueTest, TakeAllLeavesAnAbsentOrUndecodableQueueAlone) {
    EXPECT_TRUE(queue_->takeAll().empty());
    EXPECT_FALSE(stored()) << "an absent queue was written";
    store("[{}]");
    EXPECT_TRUE(queue_->takeAll().empty());
    EXPECT_EQ(stored(), DefaultsValue(Bytes{"[{}]"}));
}

TEST_F(SendQueueTest, PutBackGoesAheadOfWhatWasAppendedSinceAndPostsNothing) {
    const auto first = request(SendRequest::Target::reminders, "first");
    const auto second = request(SendRequest::Target::calendar, "second");
    const auto appended = request(SendRequest::Target::notes, "appended since");
    ASSERT_TRUE(queue_->enqueue(first));
    ASSERT_TRUE(queue_->enqueue(second));
    const auto taken = queue_->takeAll();
    ASSERT_TRUE(queue_->enqueue(appended));
    ASSERT_TRUE(queue_->putBack(taken));
    EXPECT_EQ(queue_->load(), (std::vector<SendRequest>{first, second, appended}));
    EXPECT_EQ(notifyCenter_.postCount(kSendRequestNotification), 3);

    store("[{}]");
    ASSERT_TRUE(queue_->putBack({first}));
    EXPECT_EQ(queue_->load(), std::vector<SendRequest>{first}) << "an undecodable queue blocks it";
}

TEST(SendQueueFailures, AFailedWriteLosesNothingAndPostsNothing) {
    testing::FakeDefaultsStore defaults;
    testing::FakeNotifyCenter notifyCenter;
    SendQueue queue(defaults, notifyCenter);
    const auto queued = request(SendRequest::Target::reminders, "queued");
    ASSERT_TRUE(queue.enqueue(queued));

    defaults.setFailWrites(true);
    EXPECT_FALSE(queue.enqueue(request(SendRequest::Target::notes, "refused")));
    EXPECT_FALSE(queue.save({}));
    EXPECT_TRUE(queue.takeAll().empty()) << "reported requests it did not take";
    EXPECT_FALSE(queue.putBack({request(SendRequest::Target::notes, "put back")}));
    EXPECT_EQ(notifyCenter.postCount(kSendRequestNotification), 1);

    defaults.setFailWrites(false);
    EXPECT_EQ(queue.takeAll(), std::vector<SendRequest>{queued});
}

TEST(SendRequestTime, NowIsSecondsSince2001) {
    const double now1970 = static_cast<double>(std::time(nullptr));
    EXPECT_NEAR(secondsSince2001Now() + kSecondsFrom1970To2001, now1970, 5.0);
}

}  // namespace
}  // namespace velmora
