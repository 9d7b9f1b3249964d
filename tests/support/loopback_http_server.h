// A tiny HTTP server on 127.0.0.1 for the tests: answers every request with one canned response,
// or never answers, and records what it was asked.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace velmora::testing {

class LoopbackHttpServer : public QObject {
  public:
    struct Request {
        QByteArray method;
        QByteArray target;                     // path and query as sent
        QMap<QByteArray, QByteArray> headers;  // names in lower case
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);

    // Answers with `status` and `body`; with `declareLength` false the body ends when the
    // connection closes, so the client cannot know its size in advance.
    void respondWith(int status, const QByteArray& body, bool declareLength = true);
    // Reads requests and never answers them.
    void neverRespond();

    // An http address on this server.
    QUrl url(const QString& pathAndQuery = QStringLiteral("/feed.json")) const;

    const QList<Request>& requests() const { return requests_; }

  private:
    void accept();

    QTcpServer server_;
    QByteArray response_;
    bool silent_ = false;
    QList<Request> requests_;
};

// A port on 127.0.0.1 held bound but never listening, so connecting to it is refused and no
// other server can take it meanwhile.
class RefusedLoopbackPort {
  public:
    RefusedLoopbackPort();
    QUrl url() const;

  private:
    QTcpSocket socket_;
};

}  // namespace velmora::testing
