// One bounded fetch of the update feed.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QObject;

namespace velmora::app {

// The largest feed body accepted; a feed is a few hundred bytes.
inline constexpr qint64 kMaxFeedBytes = 1024 * 1024;

// Fetches `request` and calls `done` once, on the main thread, with the body whatever the HTTP
// status, or none on a transport failure (no connection, time-out, TLS failure) or a body over
// `maxBytes`, which is cut off as soon as it grows past the bound. `done` never runs after
// `context` is destroyed.
void fetchFeed(QNetworkAccessManager& network, const QNetworkRequest& request, qint64 maxBytes,
               QObject* context, std::function<void(std::optional<QByteArray> body)> done);

}  // namespace velmora::app
