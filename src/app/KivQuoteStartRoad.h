// The start road while the program has no login window: connect the quote
// session (type 0) on cluster "100" and, once connected, send the guest
// login. A connection error shows the "行情" alert without blocking; the
// session layer keeps reconnecting, and each connection sends the guest
// login again. While its alert is open, later failures add none. Screens send their requests as they are shown; the session
// queues them until the login is done.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

class SessionMgrBridge;

class KivQuoteStartRoad : public QObject {
public:
    explicit KivQuoteStartRoad(SessionMgrBridge* bridge, QObject* parent = nullptr);

    // Connects the quote session; false when the bridge refused.
    bool Start();
    // The connection's outcome: an invalid text means connected.
    void OnConnected(const QVariant& errorText);

    int connections() const { return m_connections; }
    int failures() const { return m_failures; }

private:
    QPointer<SessionMgrBridge> m_bridge;
    int m_connections = 0;
    int m_failures = 0;
    bool m_alertOpen = false;
};
