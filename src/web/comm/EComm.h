// EComm: the auxiliary socket client. It keeps one TCP connection to a
// quote host (directly, or through an HTTP proxy tunnel), sends the small
// binary requests of the screens one at a time from a queue, collects each
// answer and hands it to the receiver registry, which passes it to the
// screen that registered under the request's object index.
//
// Around that it chooses the host through its data delegate, reaches IPv4
// hosts from IPv6-only networks through the NAT64 prefix, times out a
// request after 8 seconds and recovers: it reconnects, warns once when
// there is no network, and after repeated time-outs moves to the next host
// unless the host clock is inside the morning window 08:31-08:59.
//
// Everything runs on the main thread: socket signals, sends, and the
// time-out watcher, a one-second timer of the current Clock. Host names are
// resolved asynchronously; a connection attempt starts when the lookup
// answers. Alerts never block.
//
// Thread-safety: main thread only, but properAddressForHost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "ui/common/AsyncSendData.h"
#include "ui/platform/Clock.h"
#include "web/comm/AsyncRecver.h"
#include "web/comm/AuxFrame.h"
#include "web/comm/ECommDelegates.h"

class QTcpSocket;

class EComm : public QObject {
    Q_OBJECT

public:
    // Resolves a host and port and calls back (on the main thread) with
    // what properAddressForHost answers: "" when the lookup failed, else
    // the last IPv6 address or the host unchanged.
    using Lookup = std::function<void(const QString& host, int port, std::function<void(QString)> done)>;

    EComm();
    ~EComm() override;
    EComm(const EComm&) = delete;
    EComm& operator=(const EComm&) = delete;

    // Queues or sends the request (body and the length the header carries);
    // true when errorFlag is clear afterwards.
    bool AsyncSendData(const QByteArray& body, int length, std::int16_t objIndex, std::int16_t reqIndex);
    // Sends the first queued request not yet sent; false when it had to
    // start a connection instead.
    bool sendnextreq();
    // 1 a direct connection (or its host lookup) is under way, -3 the same
    // to the proxy, -1 an attempt is already under way, there is no host or
    // it could not start, -2 the proxy is to be used and has no address.
    int connectToServer();
    void closeServer();
    void clearAllRequest();
    // The no-network alert's answer: 1 clears the alert state.
    void handleResult(int result);
    // 0 clears the alert state; 1 also moves to the next host.
    void handleResultEx(int result);
    // The main-thread part of a time-out; text is "obj:req".
    void onRecvTimeOut(const QString& text);
    // One tick of the time-out watcher.
    void processtimeout();
    // Stops the watcher (also done on destruction).
    void setBexitflag(bool exit);
    const QByteArray& getAnsData() const { return readData; }

    // The resolved address of a host: "" when the lookup fails, else the
    // last IPv6 address among the results, or the host text unchanged.
    // Blocks on DNS: never call it on the main thread.
    static QString properAddressForHost(const QString& host, int port);
    // True when every character is a digit or a dot and there are exactly
    // three dots.
    static bool IsIPv4Literal(const QString& address);
    // "64:ff9b::%02x%02x:%02x%02x" of an IPv4 literal's four parts; none
    // for anything else.
    static std::optional<QString> Nat64Address(const QString& ipv4);
    // The CONNECT request for a host through the proxy, with Basic
    // authorisation when the user name is not empty.
    static QByteArray ProxyConnectText(const QString& ip, int port, const QString& user, const QString& password);

    // For tests: replaces the host lookup.
    void setLookup(Lookup lookup) { m_lookup = std::move(lookup); }

    AsyncRecver& areceiver() { return m_areceiver; }
    QByteArray readData;
    bool errorFlag = true;
    bool connFlag = false;
    bool bconnflag = false;
    bool initFlag = false;
    std::int32_t ntimeoutnum = 0;
    QTcpSocket* asyncSocket() const { return m_socket; }
    void setMygetDataDelegate(getdataDelegate_new* d) { mygetDataDelegate = d; }
    void setMenuDelegate(SystemMenuDelegate* d) { menuDelegate = d; }
    void setMyDelegate(DataSaveDelegate* d) { myDelegate = d; }
    void setAppDelegate(HqCommOwner* d) { m_appDelegate = d; }
    DataSaveDelegate* getMyDelegate() const { return myDelegate; }

    // State the tests read.
    const QList<::AsyncSendData>& sendqueue() const { return m_sendqueue; }
    bool brecvingflag() const { return m_brecvingflag; }
    bool balertflag() const { return m_balertflag; }
    bool isHttpProxyConn() const { return m_isHttpProxyConn; }
    std::int32_t njobtimeout = 8;

private:
    enum class Which { Main, Second, None };
    Which which() const;
    std::optional<TradeSiteHq> host() const;
    bool proxyMode() const;
    qint64 nowSeconds() const;

    QTcpSocket* newSocket();
    void startConnection(QTcpSocket* socket, const QString& address, int port, std::optional<QString> fallback);
    void write(const QByteArray& bytes);
    void sendNow(::AsyncSendData& record);
    void afterReconnRefresh();
    void alert(const QString& text, std::function<void(int)> done = {});
    void handOn(const AuxAnswer& answer);

    void onConnected(QTcpSocket* socket);
    void onDisconnected(QTcpSocket* socket);
    void onError(QTcpSocket* socket);
    void onReadyRead(QTcpSocket* socket);

    QTcpSocket* m_socket = nullptr;  // owned; replaced by each attempt
    AsyncRecver m_areceiver;
    QList<::AsyncSendData> m_sendqueue;
    bool m_brecvingflag = false;
    bool m_balertflag = false;
    bool m_bexitflag = false;
    bool m_isHttpProxyConn = false;
    qint64 m_sendtime = 0;
    std::int16_t m_nobjIndex = 0;
    std::int16_t m_nreqIndex = 0;
    std::uint8_t reqInfo = 0;
    std::uint8_t ansInfo = 0;
    AuxReassembler m_reassembler;
    // Frames written before the connection is up, sent when it is.
    QByteArray m_pendingWrite;
    // The IPv4 address tried when a NAT64 attempt fails at once.
    std::optional<QString> m_fallback;
    int m_port = 0;

    HqCommOwner* m_appDelegate = nullptr;
    DataSaveDelegate* myDelegate = nullptr;
    getdataDelegate_new* mygetDataDelegate = nullptr;
    SystemMenuDelegate* menuDelegate = nullptr;

    Lookup m_lookup;
    kiv::platform::Clock& m_clock;
    kiv::platform::Clock::TimerId m_watcher = 0;
    // Guards the lookup callbacks and delayed notices against the client's end.
    std::shared_ptr<EComm*> m_alive;
};
