/*
 * Issues one GET and follows it through three reply signals that share a FetchState, which lives
 * as long as the last lambda holding it. A Content-Length over the bound, or a body that grows
 * past it, aborts the reply, and the finished handler then decides once between the body and none.
 */
#include "app/core/update/update_feed_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>

#include <memory>
#include <utility>

namespace velmora::app {
namespace {

// A response arrived, whatever its status: only errors that QtNetwork derives from the HTTP
// status fall in these ranges.
bool isStatusError(QNetworkReply::NetworkError error) {
    return (error >= QNetworkReply::ContentAccessDenied &&
            error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError &&
            error <= QNetworkReply::UnknownServerError);
}

struct FetchState {
    QByteArray body;
    bool tooLarge = false;
    bool finished = false;
};

}  // namespace

void fetchFeed(QNetworkAccessManager& network, const QNetworkRequest& request, qint64 maxBytes,
               QObject* context, std::function<void(std::optional<QByteArray> body)> done) {
    QNetworkReply* reply = network.get(request);
    auto state = std::make_shared<FetchState>();

    const auto cutOff = [reply, state] {
        state->tooLarge = true;
        state->body.clear();
        // Aborting makes the reply finish with an error, so the finished handler sees tooLarge and
        // answers none.
        reply->abort();
    };
    QObject::connect(
        reply, &QNetworkReply::metaDataChanged, context, [reply, state, maxBytes, cutOff] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (!state->tooLarge && length.isValid() && length.toLongLong() > maxBytes) cutOff();
        });
    QObject::connect(reply, &QNetworkReply::readyRead, context, [reply, state, maxBytes, cutOff] {
        if (state->tooLarge) return;
        // Reading at most maxBytes + 1 minus what is held keeps the buffer at most one byte past
        // the bound: with maxBytes 1048576 and 1048570 held, at most 7 bytes are read, and the
        // 1048577th triggers the cut-off.
        state->body.append(reply->read(maxBytes + 1 - state->body.size()));
        if (state->body.size() > maxBytes) cutOff();
    });
    QObject::connect(
        reply, &QNetworkReply::finished, context, [reply, state, maxBytes, done = std::move(done)] {
            // Whatever emits finished again, done runs at most once.
            if (state->finished) return;
            state->finished = true;
            reply->deleteLater();
            // Bytes that arrived but were not yet taken by readyRead are read here under the same
            // bound.
            if (!state->tooLarge && reply->isOpen()) {
                state->body.append(reply->read(maxBytes + 1 - state->body.size()));
                state->tooLarge = state->body.size() > maxBytes;
            }
            // A status attribute means the server answered: a 404 page is passed on, while a
            // time-out or TLS failure has no status and gives none.
            const bool answered =
                reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
                (reply->error() == QNetworkReply::NoError || isStatusError(reply->error()));
            if (state->tooLarge || !answered) {
                done(std::nullopt);
            } else {
                done(std::move(state->body));
            }
        });
}

}  // namespace velmora::app
