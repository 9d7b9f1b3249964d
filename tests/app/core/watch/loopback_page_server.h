// A small HTTP server on 127.0.0.1 that serves pages by path, for loading real pages in tests
// without the internet. Records every request it reads.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

namespace velmora::testing {

class LoopbackPageServer : public QObject {
  public:
    struct Request {
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
    };

    explicit LoopbackPageServer(QObject* parent = nullptr);

    // Serves `body` at `path` with `status` (e.g. "404 Not Found") and extra header lines.
    void page(const QByteArray& path, const QByteArray& body, const QByteArray& status = "200 OK",
              const QByteArray& headers = {});
    // Serves `body` at `path`, but only `delayMs` after the request.
    void slowPage(const QByteArray& path, const QByteArray& body, int delayMs);
    // Reads requests for `path` and never answers them.
    void silent(const QByteArray& path);
    // Closes the connection without a word when `path` is asked for.
    void hangUp(const QByteArray& path);

    QUrl url(const QByteArray& path) const;
    const QList<Request>& requests() const { return requests_; }
    int requestCount(const QByteArray& path) const;

  private:
    struct Route {
        enum class Kind { page, silent, hangUp } kind = Kind::page;
        QByteArray response;
        int delayMs = 0;
    };
    void accept();

    QTcpServer server_;
    QMap<QByteArray, Route> routes_;
    QList<Request> requests_;
};

// An http address on 127.0.0.1 where nothing listens, so connecting is refused.
QUrl refusedPortUrl();

}  // namespace velmora::testing
