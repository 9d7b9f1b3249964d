/*
 * Tests the feed-address helpers: the built-in feed URL, which override texts are accepted, how
 * feedUrlFrom reads an override from a defaults store, and how withCacheBuster rewrites the query.
 */
#include "app/core/update/update_feed_address.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/defaults_store.h"
#include "platform/sqlite_defaults_store.h"

namespace velmora::app {
namespace {

TEST(UpdateFeedAddress, BuiltInAddressIsHttpsOnTheFeedPath) {
    const QUrl url = builtInFeedUrl();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(url.host().isEmpty());
    EXPECT_EQ(url.path(), QStringLiteral("/velmora-appcast.json"));
}

// https is accepted for any host, whatever the scheme's letter case; plain http only for loopback
// addresses or localhost. "127.0.0.1.mirror.example" is a host name, not an address, so it is
// refused.
TEST(UpdateFeedAddress, OverrideMustBeHttpsOrLocalHttp) {
    const struct {
        const char* name;
        const char* text;
        bool accepted;
    } cases[] = {
        {"https_with_host", "https://mirror.example/feed.json?x=1", true},
        {"https_scheme_in_capitals", "HTTPS://mirror.example/feed.json", true},
        {"http_to_ipv4_loopback", "http://127.0.0.1:8080/feed.json", true},
        {"http_to_other_loopback_address", "http://127.0.0.2/feed.json", true},
        {"http_to_ipv6_loopback", "http://[::1]:8080/feed.json", true},
        {"http_to_localhost", "http://localhost/feed.json", true},
        {"http_to_remote_host_ignored", "http://mirror.example/feed.json", false},
        {"http_to_host_named_like_loopback_ignored", "http://127.0.0.1.mirror.example/feed", false},
        {"http_to_private_address_ignored", "http://192.168.1.2/feed.json", false},
        {"https_without_host_ignored", "https:feed.json", false},
        {"relative_path_ignored", "feed.json", false},
        {"file_ignored", "file:///etc/passwd", false},
        {"ftp_ignored", "ftp://mirror.example/feed.json", false},
        {"unparsable_ignored", "https://mirror example/feed.json", false},
        {"empty_ignored", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = acceptedFeedOverride(QString::fromUtf8(c.text));
        EXPECT_EQ(url.has_value(), c.accepted);
    }
}

TEST(UpdateFeedAddress, StoredOverrideIsUsedOnlyWhenAcceptedText) {
    // An in-memory store is enough because only a stored value is read.
    auto store = platform::makeMemoryDefaultsStore();
    EXPECT_EQ(feedUrlFrom(*store), builtInFeedUrl()) << "absent";

    store->setValue(kAppcastUrlKey, std::string("https://mirror.example/feed.json"));
    EXPECT_EQ(feedUrlFrom(*store), QUrl(QStringLiteral("https://mirror.example/feed.json")));

    store->setValue(kAppcastUrlKey, std::string("http://mirror.example/feed.json"));
    EXPECT_EQ(feedUrlFrom(*store), builtInFeedUrl()) << "plain http elsewhere";

    // A Bytes value under the key is not read as text, even if its bytes spell an accepted
    // address.
    store->setValue(kAppcastUrlKey, platform::Bytes{"https://mirror.example/feed.json"});
    EXPECT_EQ(feedUrlFrom(*store), builtInFeedUrl()) << "not a string";
}

TEST(UpdateFeedAddress, CacheBusterReplacesTheWholeQuery) {
    // Carries both another query member and a t value of its own, plus a fragment.
    const QUrl feed(QStringLiteral("https://mirror.example/feed.json?channel=beta&t=1#top"));
    // Both query members are replaced by t alone, and the fragment #top is kept.
    EXPECT_EQ(withCacheBuster(feed, 1700000000),
              QUrl(QStringLiteral("https://mirror.example/feed.json?t=1700000000#top")));
    EXPECT_EQ(withCacheBuster(builtInFeedUrl(), 5).query(), QStringLiteral("t=5"));
}

}  // namespace
}  // namespace velmora::app
