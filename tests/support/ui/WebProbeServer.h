// A small HTTP server on 127.0.0.1 for the web engine tests, on the thread
// that made it (it answers while the test waits on the event loop):
// "/cookie" sets the cookie it was given and may never be cached, and
// records the Cookie header each request of it carried; "/cached" may be
// kept for an hour and counts the times it was fetched. LoadIn loads an
// address in a fresh page of a profile, as a user's first visit would.
#pragma once

#include <memory>

#include <QByteArray>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

namespace kivtest {

class WebProbeServer {
public:
    explicit WebProbeServer(QByteArray cookie) : m_cookie(std::move(cookie)) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listening() const { return m_server.isListening(); }
    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path)));
    }
    // Whether the last request of "/cookie" carried the cookie.
    bool lastCookieRequestCarried() const {
        return !m_cookieHeaders.isEmpty() && m_cookieHeaders.back().contains(m_cookie);
    }
    int cookieRequests() const { return static_cast<int>(m_cookieHeaders.size()); }
    int cachedFetches() const { return m_nCachedFetches; }

private:
    void Serve(QTcpSocket& socket) {
        QByteArray& request = m_pending[&socket];
        request += socket.readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = request.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        const QByteArray path = first.value(1);
        QByteArray cookies;
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("cookie:")) cookies = line.mid(7).trimmed();
        m_pending.remove(&socket);

        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n";
        QByteArray body;
        if (path == "/cookie") {
            m_cookieHeaders.push_back(cookies);
            head += "Set-Cookie: " + m_cookie + "; Path=/; Max-Age=3600\r\nCache-Control: no-store\r\n";
            body = "<html><body>cookie</body></html>";
        } else if (path == "/cached") {
            ++m_nCachedFetches;
            head += "Cache-Control: max-age=3600\r\n";
            body = "<html><body>cached</body></html>";
        } else {
            head = "HTTP/1.1 404 Not Found\r\nConnection: close\r\n";
        }
        socket.write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket.disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_cookie;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<QByteArray> m_cookieHeaders;
    int m_nCachedFetches = 0;
};

// Loads the address in a new page of the profile; false when it did not
// finish loading in time.
inline bool LoadIn(QWebEngineProfile* profile, const QUrl& url, int nMilliseconds = 20000) {
    QWebEnginePage page(profile);
    bool finished = false, ok = false;
    QEventLoop loop;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool success) {
        finished = true;
        ok = success;
        loop.quit();
    });
    QTimer::singleShot(nMilliseconds, &loop, &QEventLoop::quit);
    page.load(url);
    if (!finished) loop.exec();
    return ok;
}

}  // namespace kivtest
