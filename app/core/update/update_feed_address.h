// Where the update feed is fetched from.
#pragma once

#include <QUrl>

#include <cstdint>
#include <optional>

namespace velmora::platform {
class DefaultsStore;
}

namespace velmora::app {

// The standard defaults key that overrides the built-in feed address.
inline constexpr char kAppcastUrlKey[] = "AppcastURL";

// The address the feed is fetched from when nothing overrides it.
QUrl builtInFeedUrl();

// The override `text` names, when it may be used: an https address with a host, or a plain
// http address whose host is this machine (a local test server). None otherwise, so that a
// stray value never sends the check somewhere unprotected.
std::optional<QUrl> acceptedFeedOverride(const QString& text);

// The string under "AppcastURL" when it is an accepted override, else the built-in address.
QUrl feedUrlFrom(platform::DefaultsStore& defaults);

// `feed` with its query replaced by the one item "t=<seconds>", so that no cache between the app
// and the server can answer from an earlier check.
QUrl withCacheBuster(const QUrl& feed, std::int64_t secondsSince1970);

}  // namespace velmora::app
