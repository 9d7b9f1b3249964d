/*
 * Serves canned HTTP/1.1 responses from the IPv4 loopback for tests. Each path is registered
 * either as a page, which is answered after an optional delay, as silent, which is never answered,
 * or as hangUp, which is dropped abruptly; any other path gets a 404. Each request head is parsed,
 * its path and lower-cased headers are recorded, and requestCount counts the recorded requests for
 * one path. Bodies sent by clients are not read.
 */
#include "loopback_page_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace velmora::testing {

LoopbackPageServer::LoopbackPageServer(QObject* parent) : QObject(parent) {
    // No port is given, so the system picks a free one; url() reports it.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackPageServer::accept);
}

void LoopbackPageServer::page(const QByteArray& path, const QByteArray& body,
                              const QByteArray& status, const QByteArray& headers) {
    // The full reply is built once here, with Content-Length and Connection: close, and sent as it
    // is.
    QByteArray response = "HTTP/1.1 " + status + "\r\n";
    response += "Content-Type: text/html; charset=utf-8\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    response += "Connection: close\r\n";
    // Extra headers are written right before the blank line, so each must end in CRLF.
    response += headers;
    response += "\r\n" + body;
    // Replaces any route already registered for this path.
    routes_[path] = Route{Route::Kind::page, response};
}

void LoopbackPageServer::slowPage(const QByteArray& path, const QByteArray& body, int delayMs) {
    page(path, body);
    // page() is called first to build the reply; only the delay that accept applies differs.
    routes_[path].delayMs = delayMs;
}

void LoopbackPageServer::silent(const QByteArray& path) {
    // accept has no branch for silent, so a matching request is recorded and its socket stays open
    // with no reply.
    routes_[path] = Route{Route::Kind::silent, {}};
}

void LoopbackPageServer::hangUp(const QByteArray& path) {
    routes_[path] = Route{Route::Kind::hangUp, {}};
}

QUrl LoopbackPageServer::url(const QByteArray& path) const {
    // The path is appended as it is, so it must start with '/' and may carry a query.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()) +
                QString::fromLatin1(path));
}

int LoopbackPageServer::requestCount(const QByteArray& path) const {
    int count = 0;
    // Adds one for each recorded request whose path matches exactly, query included.
    for (const Request& request : requests_) count += request.path == path;
    return count;
}

void LoopbackPageServer::accept() {
    // Several connections can be pending by the time the signal arrives, so all of them are taken.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The socket deletes itself once it disconnects; the read handler and reply timer use it
        // as their context, so they go with it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Each connection gets its own buffer, kept across readyRead calls until a whole request
        // head has arrived.
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            const qsizetype headEnd = received->indexOf("\r\n\r\n");
            // Without the blank line that ends the head, wait for more data.
            if (headEnd < 0) return;
            const QList<QByteArray> lines = received->left(headEnd).split('\n');
            received->clear();
            Request request;
            // The path is the second space-separated token of the request line, so "GET /a?x
            // HTTP/1.1" gives "/a?x".
            request.path = lines.value(0).split(' ').value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0) continue;
                // Splitting on '\n' leaves '\r' on each line; trimming removes it, and names are
                // lower-cased so lookups do not depend on case.
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
            }
            requests_.append(request);
            const auto route = routes_.constFind(request.path);
            if (route == routes_.cend()) {
                socket->write(
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                    "Connection: close\r\n\r\n");
                socket->disconnectFromHost();
            } else if (route->kind == Route::Kind::page) {
                // The lambda copies the reply, so re-registering the route during the delay does
                // not change what this request receives.
                QTimer::singleShot(route->delayMs, socket, [socket, response = route->response] {
                    socket->write(response);
                    socket->disconnectFromHost();
                });
            } else if (route->kind == Route::Kind::hangUp) {
                // Closes at once without a reply, so the client sees the connection dropped.
                socket->abort();
            }
        });
    }
}

QUrl refusedPortUrl() {
    // A port that was just free and is closed again; nothing else on loopback takes it so soon.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    // Once closed the port has no listener, so a connection to it is refused.
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
}

}  // namespace velmora::testing
