// The auxiliary socket client's test bench: a local server that records
// what each connection sends and answers on demand, a data, application
// and menu delegate that counts what the client asks, a receiver that
// records what it is handed, the manual clock and the recording alerts.
#pragma once

#include <memory>
#include <vector>

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "ui/common/AsyncRecv.h"
#include "ui/common/HqResultData.h"
#include "ui/platform/ManualClock.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "web/comm/EComm.h"

namespace webtest {

class LocalServer {
public:
    // Listening without a port number lets the system choose a free one, which port() then
    // reports.
    LocalServer() {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // The slot keeps the index rather than a reference, because a later push_back may
                // move the links in memory. Links are never removed, so the index stays right,
                // also after close().
                const std::size_t n = m_links.size();
                m_links.push_back({s, {}});
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, n] { m_links[n].received += s->readAll(); });
            }
        });
    }
    int port() const { return m_server.serverPort(); }
    int links() const { return static_cast<int>(m_links.size()); }
    // at() throws for a link that has not been accepted yet, so a condition checks links() first,
    // as in links() == 2 && !received(1).isEmpty().
    QByteArray received(int link) const { return m_links.at(link).received; }
    void send(int link, const QByteArray& bytes) { m_links.at(link).socket->write(bytes); }
    void close(int link) { m_links.at(link).socket->close(); }

    // Runs the event loop until the condition holds (at most timeoutMs).
    template <typename F>
    static bool WaitFor(F condition, int timeoutMs = 5000) {
        // The server's slots run only while events are processed, so a test has to wait through
        // here; a blocking wait would keep the bytes from arriving.
        return QTest::qWaitFor(condition, timeoutMs);
    }

private:
    struct Link {
        QTcpSocket* socket;
        QByteArray received;
    };
    QTcpServer m_server;
    std::vector<Link> m_links;
};

// Plays all three delegates from public fields that a test sets, and counts the host changes, tips
// and refreshes asked for. Being copyable, it can be reset by assigning a fresh one.
class FakeDelegate : public getdataDelegate_new, public HqCommOwner, public SystemMenuDelegate {
public:
    bool IsHttpProxyWork() override { return proxy; }
    bool IsNetWorkOk() override { return network; }
    std::optional<QString> getHttpProxyAddress() override { return proxyAddress; }
    std::optional<QString> getHttpProxyPort() override { return QString::number(proxyPort); }
    std::optional<QString> getHttpProxyUsername() override { return user; }
    std::optional<QString> getHttpProxyPassword() override { return password; }
    std::optional<TradeSiteHq> GetHqLoginSite(bool) override {
        if (hosts.empty()) return std::nullopt;
        return hosts[current];
    }
    // Looks ahead without moving; dealChangeNextHqSite() does the move. With one host it wraps to
    // the same one: (0 + 1) % 1 = 0.
    std::optional<TradeSiteHq> getNextHqLoginSite() override {
        if (hosts.empty()) return std::nullopt;
        return hosts[(current + 1) % hosts.size()];
    }
    void dealChangeNextHqSite() override {
        ++changes;
        if (!hosts.empty()) current = (current + 1) % hosts.size();
    }
    int getHourDiff() override { return hourDiff; }
    int getMinuteDiff() override { return minuteDiff; }
    int getSecondDiff() override { return secondDiff; }
    EComm* GetHqHostComm() override { return comm; }
    void showInitConnTips() override { ++initTips; }
    bool afterReconnRefresh() override {
        ++refreshes;
        return true;
    }

    void addHost(const QString& ip, int port) {
        TradeSiteHq site;
        site.setIp(ip);
        site.setNport(port);
        hosts.push_back(site);
    }

    EComm* comm = nullptr;
    bool proxy = false;
    bool network = true;
    QString proxyAddress;
    int proxyPort = 0;
    QString user, password;
    std::vector<TradeSiteHq> hosts;
    std::size_t current = 0;
    int hourDiff = 0, minuteDiff = 0, secondDiff = 0;
    int changes = 0, initTips = 0, refreshes = 0;
};

class RecordingReceiver : public QObject, public asyncrecv {
public:
    struct Call {
        int reqid;
        int assID;
        int stat;
        QByteArray data;
    };
    void OnReceiveData(std::int32_t reqid, std::int32_t assID, const HqResultData& result) override {
        calls.push_back({reqid, assID, result.resultStat(), result.resultData()});
    }
    std::vector<Call> calls;
};

class ECommBench : public ::testing::Test {
protected:
    // The clock and the alerts are installed before the client is created, and TearDown() removes
    // them after it is destroyed, so the client never runs without them.
    void SetUp() override {
        kiv::platform::Clock::install(&m_clock);
        kiv::platform::AlertPresenter::install(&m_alerts);
        // Alerts stay unanswered until a test calls respond(), which lets it look at the state in
        // between.
        m_alerts.holdResponses(true);
        m_comm = std::make_unique<EComm>();
        m_delegate.comm = m_comm.get();
        m_comm->setMygetDataDelegate(&m_delegate);
        m_comm->setAppDelegate(&m_delegate);
        m_comm->setMenuDelegate(&m_delegate);
        // Returns the host text as its own address, at once and without a name server; the test of
        // a failed lookup replaces it.
        m_comm->setLookup([](const QString& host, int, std::function<void(QString)> done) { done(host); });
        // Tests put this index into their requests and the answers carry it back, which is how an
        // answer finds this receiver.
        m_obj = m_comm->areceiver().SetWinobjs(&m_receiver);
    }
    void TearDown() override {
        m_comm.reset();
        kiv::platform::AlertPresenter::install(nullptr);
        kiv::platform::Clock::install(nullptr);
    }
    void advance(int seconds) {
        // Steps one second at a time so that a check made every second runs at each step, where a
        // single jump could pass over some.
        for (int i = 0; i < seconds; ++i) m_clock.advance(std::chrono::seconds(1));
    }

    kiv::platform::ManualClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0))};
    kiv::platform::RecordingAlertPresenter m_alerts;
    FakeDelegate m_delegate;
    RecordingReceiver m_receiver;
    std::unique_ptr<EComm> m_comm;
    int m_obj = 0;
};

}  // namespace webtest
