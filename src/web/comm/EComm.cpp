/*
 * Runs one request at a time over a single TCP connection, direct or through an HTTP proxy, and
 * recovers when answers fail to come. AsyncSendData() frames and queues a request, sendNow()
 * writes it, onReadyRead() feeds arriving bytes to the reassembler, and handOn() passes each
 * answer to its receiver, takes the sent request off the queue and starts the next. m_brecvingflag
 * marks an awaited answer and bconnflag a connection attempt. A one-second timer runs
 * processtimeout(), which ends either wait and lets onRecvTimeOut() refresh, warn or change the
 * site.
 */
#include "web/comm/EComm.h"

#include <csignal>

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTime>
#include <QtDebug>

#include "SessionManager/bridge/text/GbkText.h"
#include "ui/common/HostAddress.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kWatcherTick = 1s;
constexpr auto kConnectTimeout = 6s;
constexpr auto kConnTipsDelay = 3s;
// The morning window in host minutes of the day: 08:31 to 08:59.
constexpr int kWindowFirst = 8 * 60 + 31;
constexpr int kWindowLast = 8 * 60 + 59;

// An IPv6 address wins over the host text, and the last one listed wins among several. A failed
// lookup gives an empty text, which connectToServer() takes as the sign to try NAT64 for an IPv4
// literal.
QString ProperAddressOf(const QString& host, const QHostInfo& info) {
    if (info.error() != QHostInfo::NoError) return QString(QLatin1String(""));
    QString last;
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv6Protocol) last = address.toString();
    }
    return last.isEmpty() ? host : last;
}

}  // namespace

EComm::EComm() : m_clock(kiv::platform::Clock::current()), m_alive(std::make_shared<EComm*>(this)) {
    // Writing to a connection the peer has closed raises SIGPIPE, which would end the process by
    // default; ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    m_sendtime = nowSeconds();
    m_lookup = [this](const QString& host, int, std::function<void(QString)> done) {
        // Passing this as the context drops the callback when the client is destroyed before the
        // lookup ends.
        QHostInfo::lookupHost(host, this, [host, done](const QHostInfo& info) { done(ProperAddressOf(host, info)); });
    };
    m_watcher = m_clock.startTimer(kWatcherTick, true, [this] { processtimeout(); });
}

// The watcher is cancelled first so that no tick reaches a client being torn down. Other timers
// started here are not cancelled: they hold a weak pointer to m_alive and do nothing once it has
// expired.
EComm::~EComm() {
    setBexitflag(true);
    closeServer();
}

void EComm::setBexitflag(bool exit) {
    m_bexitflag = exit;
    if (exit && m_watcher != 0) {
        m_clock.cancelTimer(m_watcher);
        m_watcher = 0;
    }
}

qint64 EComm::nowSeconds() const { return m_clock.now().toSecsSinceEpoch(); }

// The role is found by comparing this with the delegate's two clients on each call; a client that
// is neither has no site, so host() answers nothing for it.
EComm::Which EComm::which() const {
    if (!m_appDelegate) return Which::None;
    if (m_appDelegate->GetHqHostComm() == this) return Which::Main;
    if (m_appDelegate->GetsfHqHostComm() == this) return Which::Second;
    return Which::None;
}

std::optional<TradeSiteHq> EComm::host() const {
    if (!mygetDataDelegate) return std::nullopt;
    switch (which()) {
        case Which::Main: return mygetDataDelegate->GetHqLoginSite(true);
        case Which::Second: return mygetDataDelegate->GetsfHqLoginSite(true);
        case Which::None: break;
    }
    return std::nullopt;
}

bool EComm::proxyMode() const { return mygetDataDelegate && mygetDataDelegate->IsHttpProxyWork(); }

// ---- Static helpers ----------------------------------------------------------------------

QString EComm::properAddressForHost(const QString& host, int) {
    // fromName() blocks the calling thread until the lookup ends, unlike the lookupHost() call
    // behind m_lookup.
    return ProperAddressOf(host, QHostInfo::fromName(host));
}

bool EComm::IsIPv4Literal(const QString& address) { return HostAddress::IsIPv4Literal(address); }

std::optional<QString> EComm::Nat64Address(const QString& ipv4) { return HostAddress::Nat64Address(ipv4); }

QByteArray EComm::ProxyConnectText(const QString& ip, int port, const QString& user, const QString& password) {
    QString text = QStringLiteral("CONNECT %1:%2 HTTP/1.1\r\n").arg(ip).arg(port);
    text += QStringLiteral("User-Agent: Mozilla/4.0\r\n");
    text += QStringLiteral("Connection: Keep-Alive\r\n");
    // Without a user name the authorization line is left out altogether. The credentials are
    // "user:password" in UTF-8, then base64, whose output is plain ASCII.
    if (!user.isEmpty()) {
        const QByteArray credentials = QStringLiteral("%1:%2").arg(user, password).toUtf8().toBase64();
        text += QStringLiteral("Proxy-Authorization:Basic %1\r\n").arg(QString::fromLatin1(credentials));
    }
    // The empty line ends the request header; without it the proxy would go on waiting for more.
    text += QStringLiteral("\r\n");
    return text.toUtf8();
}

// ---- Connecting --------------------------------------------------------------------------

QTcpSocket* EComm::newSocket() {
    auto* socket = new QTcpSocket(this);
    m_socket = socket;
    // Each event names its socket, so one from a socket since replaced is
    // told apart and ignored.
    connect(socket, &QTcpSocket::connected, this, [this, socket] { onConnected(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { onError(socket); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    return socket;
}

// Answers 1 for a direct attempt started, -3 for one through the proxy, -2 when the proxy has no
// address, and -1 when an attempt is already running or there is no site. A started attempt is not
// yet a connection: that is reported through onConnected() or onError().
int EComm::connectToServer() {
    if (bconnflag) return -1;
    if (m_socket) closeServer();
    bconnflag = true;
    // A connection attempt is watched from its start, not from the last
    // request, which may be long past.
    m_sendtime = nowSeconds();
    QTcpSocket* socket = newSocket();

    const bool proxy = proxyMode();
    QString address;
    int port = 0;
    if (proxy) {
        qInfo().noquote() << "http proxy";
        address = mygetDataDelegate->getHttpProxyAddress().value_or(QString());
        if (address.isEmpty()) {
            bconnflag = false;
            return -2;
        }
        port = mygetDataDelegate->getHttpProxyPort().value_or(QString()).toInt();
    } else {
        const std::optional<TradeSiteHq> site = host();
        if (!site) {
            // bconnflag stays set on this path, so further calls answer -1 until processtimeout()
            // ends the attempt.
            m_socket = nullptr;
            socket->deleteLater();
            connFlag = false;
            return -1;
        }
        address = site->ip();
        port = site->nport();
    }
    m_lookup(address, port, [this, socket, address, port, proxy](const QString& lookup) {
        // The lookup may finish after its socket was closed or replaced; its result must not start
        // a connection then.
        if (socket != m_socket) return;
        if (lookup.isEmpty() && IsIPv4Literal(address)) {
            // The IPv4 address goes along as the fallback. If it has no NAT64 form, the empty text
            // makes startConnection() report an error at once, and onError() moves straight on to
            // the fallback.
            startConnection(socket, Nat64Address(address).value_or(QString()), port, address);
            return;
        }
        if (!proxy) qInfo().noquote() << QStringLiteral("fast result is %1  ,%2 ").arg(address, lookup);
        startConnection(socket, lookup == address ? address : lookup, port, std::nullopt);
    });
    return proxy ? -3 : 1;
}

void EComm::startConnection(QTcpSocket* socket, const QString& address, int port, std::optional<QString> fallback) {
    const QHostAddress target(address);
    m_port = port;
    // Set before the address is checked, because onError() below reads it to choose between a
    // second try and giving up.
    m_fallback = std::move(fallback);
    if (target.isNull()) {
        onError(socket);
        return;
    }
    socket->connectToHost(target, static_cast<quint16>(port));
    std::weak_ptr<EComm*> alive = m_alive;
    const QPointer<QTcpSocket> guarded(socket);
    // This timer is not cancelled on success, so it acts only if its socket is still the current
    // one and still unconnected after six seconds.
    m_clock.startTimer(kConnectTimeout, false, [alive, guarded] {
        if (alive.expired() || !guarded) return;
        EComm* self = *alive.lock();
        if (guarded == self->m_socket && guarded->state() != QAbstractSocket::ConnectedState) {
            guarded->abort();
            self->onError(guarded);
        }
    });
}

void EComm::closeServer() {
    if (!m_socket) return;
    QTcpSocket* socket = m_socket;
    // m_socket is cleared and the signals are cut before disconnecting, so that this deliberate
    // close does not run onDisconnected(), which would also trim the request queue.
    m_socket = nullptr;
    m_pendingWrite.clear();
    socket->disconnect(this);
    socket->disconnectFromHost();
    socket->deleteLater();
}

void EComm::onConnected(QTcpSocket* socket) {
    if (socket != m_socket) return;
    qInfo().noquote() << "didConnectToHost";
    qInfo().noquote()
        << QStringLiteral("Host is %1 and port is %2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    connFlag = true;
    bconnflag = false;
    m_fallback.reset();
    if (!proxyMode()) {
        // These are the bytes write() held back while the socket was connecting. Their request
        // already counts as sent and m_brecvingflag is set, so sendnextreq() is called only when
        // no answer is awaited.
        if (!m_pendingWrite.isEmpty()) {
            socket->write(m_pendingWrite);
            m_pendingWrite.clear();
        }
        if (menuDelegate) menuDelegate->showConnTips();
        if (!m_brecvingflag) sendnextreq();
        return;
    }
    // Through a proxy, only the CONNECT text goes out here; queued requests wait until
    // onReadyRead() sees the proxy accept the tunnel.
    if (m_isHttpProxyConn) return;
    const std::optional<TradeSiteHq> site = host();
    if (!site) return;
    socket->write(ProxyConnectText(site->ip(), site->nport(),
                                   mygetDataDelegate->getHttpProxyUsername().value_or(QString()),
                                   mygetDataDelegate->getHttpProxyPassword().value_or(QString())));
}

void EComm::onError(QTcpSocket* socket) {
    // Only a socket that never connected reports here; a connected one
    // reports its end through disconnected.
    if (socket != m_socket || connFlag) return;
    if (m_fallback) {
        // The NAT64 address could not be reached: try the IPv4 address
        // itself on a fresh socket.
        const QString address = *m_fallback;
        m_fallback.reset();
        m_socket = nullptr;
        socket->disconnect(this);
        socket->deleteLater();
        startConnection(newSocket(), address, m_port, std::nullopt);
        return;
    }
    // The attempt failed: the same as a disconnection; bconnflag stays set
    // until the watcher ends the attempt.
    onDisconnected(socket);
}

void EComm::onDisconnected(QTcpSocket* socket) {
    // A close reported by a socket already replaced says nothing about
    // the current connection.
    if (socket != m_socket) return;
    qInfo().noquote() << "onSocketDidDisconnect";
    connFlag = false;
    m_socket = nullptr;
    m_pendingWrite.clear();
    socket->disconnect(this);
    socket->deleteLater();
    m_isHttpProxyConn = false;
    // A request in flight is the head of the queue and is kept for processtimeout() to report; the
    // ones behind it are dropped. With three queued and one in flight, one remains; with none in
    // flight, the queue is emptied.
    const int keep = m_brecvingflag ? 1 : 0;
    while (m_sendqueue.size() > keep) m_sendqueue.removeLast();
    if (menuDelegate) {
        std::weak_ptr<EComm*> alive = m_alive;
        m_clock.startTimer(kConnTipsDelay, false, [alive] {
            if (alive.expired()) return;
            EComm* self = *alive.lock();
            if (self->menuDelegate) self->menuDelegate->showConnTips();
        });
    }
}

// ---- Sending -----------------------------------------------------------------------------

void EComm::write(const QByteArray& bytes) {
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(bytes);
    } else {
        m_pendingWrite += bytes;
    }
}

// Restarts the time-out clock and remembers both indexes, since a time-out or an answer without a
// header has no echoed index to find the receiver by.
void EComm::sendNow(::AsyncSendData& record) {
    record.setBsended(true);
    m_sendtime = nowSeconds();
    m_brecvingflag = true;
    m_nobjIndex = record.nobjIndex();
    m_nreqIndex = record.nreqIndex();
    write(record.senddata());
}

bool EComm::AsyncSendData(const QByteArray& body, int length, std::int16_t objIndex, std::int16_t reqIndex) {
    // While an answer is awaited or others are queued, the request only joins the queue, which
    // keeps the order of sending and one request in flight.
    const bool busy = m_brecvingflag || !m_sendqueue.isEmpty();
    ::AsyncSendData record =
        ::AsyncSendData::initWithData(objIndex, reqIndex, AuxRequestFrame(reqInfo, objIndex, reqIndex, body, length));
    if (busy) {
        m_sendqueue.append(record);
        return !errorFlag;
    }
    if (proxyMode()) {
        errorFlag = false;
        if (!connFlag && connectToServer() == -2) alert(QStringLiteral("请设置代理服务器地址!"));
        // The request is not sent until the tunnel stands, but its indexes are noted now so that a
        // refusal by the proxy reaches its receiver.
        m_nobjIndex = objIndex;
        m_nreqIndex = reqIndex;
        m_sendqueue.append(record);
        if (!m_isHttpProxyConn) return !errorFlag;
    } else {
        errorFlag = false;
        // Even if this fails the request is queued and marked as sent, so the watcher later
        // reports the time-out to its receiver.
        if (!connFlag && connectToServer() == -1) errorFlag = true;
        m_sendqueue.append(record);
    }
    // The queue was empty on entry, so the last record is also the head, where handOn() looks for
    // the request in flight.
    sendNow(m_sendqueue.last());
    return !errorFlag;
}

bool EComm::sendnextreq() {
    if (m_sendqueue.isEmpty()) return true;
    // The request stays queued; onConnected(), or the proxy's acceptance, calls this method again.
    if (!connFlag) {
        connectToServer();
        return false;
    }
    ::AsyncSendData& first = m_sendqueue.first();
    // A head already sent is still waiting for its answer and must not go out twice.
    if (first.bsended()) return true;
    sendNow(first);
    return true;
}

void EComm::clearAllRequest() {
    m_sendqueue.clear();
    // With connFlag down, the next request goes through connectToServer(), which closes the old
    // socket before opening a new one.
    connFlag = false;
}

// ---- Answers -----------------------------------------------------------------------------

void EComm::onReadyRead(QTcpSocket* socket) {
    if (socket != m_socket) return;
    const QByteArray bytes = socket->readAll();
    // The first bytes through a proxy are its reply to CONNECT, not an answer frame, so they are
    // kept from the reassembler.
    if (proxyMode() && !m_isHttpProxyConn) {
        const QString text = DecodeGB18030Text(bytes).value_or(QString::fromLatin1(bytes));
        if (text.contains(QLatin1String("200"))) {
            m_reassembler.Reset();
            m_isHttpProxyConn = true;
            sendnextreq();
            return;
        }
        alert(QStringLiteral("连接代理服务器失败!"));
        HqResultData refused;
        m_areceiver.OnReceive(m_nobjIndex, m_nreqIndex, 0, refused);
        return;
    }
    for (const AuxAnswer& answer : m_reassembler.Arrival(bytes)) handOn(answer);
}

void EComm::handOn(const AuxAnswer& answer) {
    if (ntimeoutnum > 0) ntimeoutnum = 0;
    // Cleared before the receiver is called, so that a request it sends from its callback can go
    // out at once if the queue is empty.
    m_brecvingflag = false;
    // Whatever the record says, the request in flight is over: leaving it
    // at the head of the queue would stop every later one.
    if (!m_sendqueue.isEmpty() && m_sendqueue.first().bsended()) m_sendqueue.removeFirst();
    if (answer.result.resultStat() == 1) {
        readData = answer.readData;
        ansInfo = answer.ansInfo;
    } else {
        errorFlag = true;
    }
    if (answer.hasHeader) {
        // The receiver gets the function number as reqid and the echoed request index as assID.
        m_areceiver.OnReceive(answer.objIndex, answer.funcId, answer.reqIndex, answer.result);
    } else {
        // Nothing arrived, so there are no echoed indexes: the failure is
        // the request in flight's.
        m_areceiver.OnReceive(m_nobjIndex, 0, m_nreqIndex, answer.result);
    }
    // If the receiver has already sent a request from its callback, the head is marked as sent and
    // this call does nothing.
    sendnextreq();
}

// ---- Time-outs and recovery --------------------------------------------------------------

void EComm::processtimeout() {
    if (m_bexitflag || !(m_brecvingflag || bconnflag)) return;
    const bool late = nowSeconds() - m_sendtime > njobtimeout;
    // A lost network ends the wait at once, without waiting for njobtimeout seconds to pass;
    // without a delegate only the time counts.
    if (!late && (!mygetDataDelegate || mygetDataDelegate->IsNetWorkOk())) return;
    // During a connection attempt the head is left here; clearAllRequest() removes it later unless
    // an alert is open.
    if (!bconnflag && !m_sendqueue.isEmpty()) m_sendqueue.removeFirst();
    const QString text = QStringLiteral("%1:%2").arg(m_nobjIndex).arg(m_nreqIndex);
    m_brecvingflag = false;
    m_reassembler.Reset();
    // Both flags must be down before onRecvTimeOut() runs: with bconnflag set, connectToServer()
    // would refuse any reconnection started from there.
    bconnflag = false;
    m_sendtime = nowSeconds();
    onRecvTimeOut(text);
}

void EComm::onRecvTimeOut(const QString& text) {
    if (text.isEmpty() || !text.contains(QLatin1Char(':'))) return;
    HqResultData none;
    m_areceiver.OnReceive(m_nobjIndex, m_nreqIndex, 0, none);
    // While the network alert is open, a time-out only informs the receiver and tries the next
    // request: no second alert, no site change.
    if (!m_balertflag) {
        clearAllRequest();
        ++ntimeoutnum;
        const QTime local = m_clock.now().time();
        int hour = local.hour(), minute = local.minute(), second = local.second();
        if (mygetDataDelegate) {
            hour += mygetDataDelegate->getHourDiff();
            minute += mygetDataDelegate->getMinuteDiff();
            second += mygetDataDelegate->getSecondDiff();
        }
        // Carries into host time: local 08:29:50 with differences of 1 minute and 15 seconds gives
        // minute 30 and second 65, so minute 31, which is 511 and the first minute of the window.
        if (second > 59) ++minute;
        if (minute > 59) {
            minute -= 60;
            ++hour;
        }
        // A negative minute needs no borrow: hour 9 and minute -5 give 535, which is 08:55.
        const int hostMinutes = hour * 60 + minute;
        const bool morning = hostMinutes >= kWindowFirst && hostMinutes <= kWindowLast;
        // The first time-out in a row only refreshes. Later ones warn about a missing network,
        // change the site outside the morning window, or show a notice inside it; handOn() sets
        // the count back to 0 with any answer.
        if (ntimeoutnum == 1) {
            afterReconnRefresh();
        } else if (mygetDataDelegate && !mygetDataDelegate->IsNetWorkOk()) {
            m_balertflag = true;
            std::weak_ptr<EComm*> alive = m_alive;
            alert(QStringLiteral("未检测到可用网络,请检查网络设置"), [alive](int response) {
                if (alive.expired()) return;
                (*alive.lock())->handleResult(response == kiv::platform::kAlertFirstButtonReturn ? 1 : 0);
            });
        } else if (!morning) {
            const Which client = which();
            std::optional<TradeSiteHq> next;
            if (mygetDataDelegate && client == Which::Main) next = mygetDataDelegate->getNextHqLoginSite();
            if (mygetDataDelegate && client == Which::Second) next = mygetDataDelegate->getNextsfHqLoginSite();
            // The next site is asked for first and changed to only if there is one; in proxy mode
            // the site is left as it is.
            if (next && !proxyMode()) {
                if (client == Which::Main) mygetDataDelegate->dealChangeNextHqSite();
                if (client == Which::Second) mygetDataDelegate->dealChangeNextsfHqSite();
                afterReconnRefresh();
            }
        } else if (!initFlag) {
            initFlag = true;
            if (menuDelegate) menuDelegate->showInitConnTips();
        }
    }
    // The refresh may already have sent a request, in which case its answer is awaited first.
    if (!m_brecvingflag) sendnextreq();
}

void EComm::afterReconnRefresh() {
    if (menuDelegate) menuDelegate->afterReconnRefresh();
}

void EComm::handleResult(int result) {
    // Any other result leaves m_balertflag set, so later time-outs keep to the short path in
    // onRecvTimeOut().
    if (result != 1) return;
    m_balertflag = false;
    afterReconnRefresh();
}

void EComm::handleResultEx(int result) {
    if (result != 0 && result != 1) return;
    m_balertflag = false;
    // The site changes before the refresh; connectToServer() asks host() anew for each direct
    // attempt.
    if (result == 1 && mygetDataDelegate) {
        if (which() == Which::Main) mygetDataDelegate->dealChangeNextHqSite();
        if (which() == Which::Second) mygetDataDelegate->dealChangeNextsfHqSite();
    }
    afterReconnRefresh();
}

void EComm::alert(const QString& text, std::function<void(int)> done) {
    kiv::platform::AlertRequest request;
    request.style = kiv::platform::AlertRequest::Style::Informational;
    request.messageText = QStringLiteral("提示");
    request.informativeText = text;
    request.buttons = {QStringLiteral("确定")};
    // done may be empty, as it is for alerts that only inform.
    kiv::platform::AlertPresenter::current().present(request, std::move(done));
}
