#include "loopback_http_server.h"

#include <QHostAddress>

#include <memory>

namespace velmora::testing {

// Port 0 lets the system choose a free port, which url() reads back through serverPort(). Until
// respondWith is called again, the answer is 200 with an empty JSON object.
LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    respondWith(200, "{}");
}

// Builds the whole reply once. For example, 404 with body "{}" gives "HTTP/1.1 404 Canned" and
// "Content-Length: 2". Without that header, the reply ends only when accept closes the connection.
// Calling this also ends the silence set by neverRespond.
void LoopbackHttpServer::respondWith(int status, const QByteArray& body, bool declareLength) {
    silent_ = false;
    response_ = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n" +
                "Content-Type: application/json\r\nConnection: close\r\n";
    if (declareLength) response_ += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    response_ += "\r\n" + body;
}

void LoopbackHttpServer::neverRespond() { silent_ = true; }

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const {
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(pathAndQuery));
}

// Each socket is parented to the server so it is deleted with it. Each connection has its own head
// buffer, shared with its lambda, which gathers bytes across reads until the blank line arrives.
void LoopbackHttpServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            // Once truncated, the head ends with the blank line, so later bytes on this connection
            // are ignored and at most one request per connection is recorded.
            if (head->endsWith("\r\n\r\n")) return;  // already answered
            head->append(socket->readAll());
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end < 0) return;
            // Any request body that arrived with the head is dropped.
            head->truncate(end + 4);

            Request request;
            // Trimming removes the '\r' of each CRLF line. The method and target are the first two
            // space-separated words, and either is empty when missing.
            const QList<QByteArray> lines = head->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // Lines without a colon, or starting with one, are skipped. A repeated header
                // keeps its last value.
                if (colon <= 0) continue;
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
            }
            // Recorded even when silent, so tests can see requests that were never answered.
            requests_.append(request);
            if (!silent_) {
                socket->write(response_);
                socket->disconnectFromHost();
            }
        });
    }
}

RefusedLoopbackPort::RefusedLoopbackPort() { socket_.bind(QHostAddress::LocalHost, 0); }

QUrl RefusedLoopbackPort::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(socket_.localPort()));
}

}  // namespace velmora::testing
