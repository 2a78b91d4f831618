// The auxiliary socket client against a local server: one request in
// flight with the rest queued, time-outs, disconnections, the recovery
// policy by host time, the no-network alert, NAT64, and the proxy tunnel.
#include "aux_bytes.h"
#include "ecomm_fixture.h"
#include "web/comm/AuxFrame.h"

namespace {

using webtest::AnswerFrame;
using webtest::LocalServer;

class ECommTest : public webtest::ECommBench {};

TEST_F(ECommTest, OneRequestInFlightAndTheNextAfterItsAnswer) {
    LocalServer server;
    m_delegate.addHost("127.0.0.1", server.port());
    EXPECT_TRUE(m_comm->AsyncSendData("first", 5, static_cast<std::int16_t>(m_obj), 1));
    EXPECT_TRUE(m_comm->AsyncSendData("second", 6, static_cast<std::int16_t>(m_obj), 2));
    ASSERT_TRUE(LocalServer::WaitFor([&] { return server.links() == 1 && server.received(0).size() == 15; }));
    // Real time for a second frame to arrive, should one have been sent; without the wait the next
    // check could pass too early.
    QTest::qWait(50);
    EXPECT_EQ(server.received(0), AuxRequestFrame(0, static_cast<std::int16_t>(m_obj), 1, "first", 5))
        << "the second waits for the first answer";
    // The request in flight keeps its place in the queue until its answer, so both are counted.
    EXPECT_EQ(m_comm->sendqueue().size(), 2);

    server.send(0, AnswerFrame(static_cast<std::int16_t>(m_obj), 1, 4211, "answer-1"));
    // 15 bytes of the first frame and 10 + 6 of the second, which goes out once the answer is in.
    ASSERT_TRUE(LocalServer::WaitFor([&] { return server.received(0).size() == 31; }));
    ASSERT_EQ(m_receiver.calls.size(), 1u);
    EXPECT_EQ(m_receiver.calls[0].reqid, 4211) << "the function number";
    EXPECT_EQ(m_receiver.calls[0].assID, 1) << "the request index";
    EXPECT_EQ(m_receiver.calls[0].stat, 1);
    EXPECT_EQ(m_receiver.calls[0].data, "answer-1");
    EXPECT_EQ(server.received(0).mid(15), AuxRequestFrame(0, static_cast<std::int16_t>(m_obj), 2, "second", 6));
    EXPECT_EQ(m_comm->getAnsData().mid(16), "answer-1");
}

// Time is counted in seconds of the manual clock and must exceed 8, so the ninth step is the one
// that ends the request. The time-out takes the queue and the connection state with it, and the
// next send starts a new link.
TEST_F(ECommTest, TimeOutAtTheNinthSecond) {
    LocalServer server;
    m_delegate.addHost("127.0.0.1", server.port());
    m_comm->AsyncSendData("q", 1, static_cast<std::int16_t>(m_obj), 7);
    m_comm->AsyncSendData("r", 1, static_cast<std::int16_t>(m_obj), 8);
    ASSERT_TRUE(LocalServer::WaitFor([&] { return server.links() == 1 && !server.received(0).isEmpty(); }));
    advance(8);
    EXPECT_TRUE(m_receiver.calls.empty()) << "8 seconds are not more than 8";
    advance(1);
    // One record for two requests: "r" was still queued and vanishes silently, so its sender hears
    // nothing.
    ASSERT_EQ(m_receiver.calls.size(), 1u);
    EXPECT_EQ(m_receiver.calls[0].stat, 0);
    EXPECT_EQ(m_receiver.calls[0].reqid, 7) << "the request index in the reqid place";
    EXPECT_EQ(m_receiver.calls[0].assID, 0);
    EXPECT_TRUE(m_comm->sendqueue().isEmpty()) << "queued requests go with it, without records";
    EXPECT_FALSE(m_comm->brecvingflag());
    EXPECT_EQ(m_comm->ntimeoutnum, 1);
    EXPECT_EQ(m_delegate.refreshes, 1) << "the first time-out refreshes";

    m_comm->AsyncSendData("s", 1, static_cast<std::int16_t>(m_obj), 9);
    ASSERT_TRUE(LocalServer::WaitFor([&] { return server.links() == 2 && !server.received(1).isEmpty(); }))
        << "the next send connects anew";
    server.send(1, AnswerFrame(static_cast<std::int16_t>(m_obj), 9, 4212, "ok"));
    ASSERT_TRUE(LocalServer::WaitFor([&] { return m_receiver.calls.size() == 2; }));
    EXPECT_EQ(m_comm->ntimeoutnum, 0) << "an answer resets the count";
}

// The first of three requests is on the wire when the server closes. The two unsent ones are
// dropped, while the first stays in the queue, still marked as sent.
TEST_F(ECommTest, DisconnectionKeepsOnlyTheRequestInFlight) {
    LocalServer server;
    m_delegate.addHost("127.0.0.1", server.port());
    for (std::int16_t i = 1; i <= 3; ++i) m_comm->AsyncSendData("x", 1, static_cast<std::int16_t>(m_obj), i);
    ASSERT_TRUE(LocalServer::WaitFor([&] { return server.links() == 1 && !server.received(0).isEmpty(); }));
    server.close(0);
    ASSERT_TRUE(LocalServer::WaitFor([&] { return !m_comm->connFlag && m_comm->asyncSocket() == nullptr; }));
    ASSERT_EQ(m_comm->sendqueue().size(), 1);
    EXPECT_EQ(m_comm->sendqueue()[0].nreqIndex(), 1);
    EXPECT_TRUE(m_comm->sendqueue()[0].bsended());
}

// The counterpart of the test above: with nothing in flight there is no request to keep, so
// closing empties the queue from 3 to 0.
TEST_F(ECommTest, DisconnectionWhileIdleDropsEveryUnsentRequest) {
    // Through a proxy whose tunnel never opens, requests queue unsent.
    LocalServer proxy;
    m_delegate.proxy = true;
    m_delegate.proxyAddress = "127.0.0.1";
    m_delegate.proxyPort = proxy.port();
    m_delegate.addHost("10.9.8.7", 7709);
    for (std::int16_t i = 1; i <= 3; ++i) m_comm->AsyncSendData("x", 1, static_cast<std::int16_t>(m_obj), i);
    ASSERT_TRUE(LocalServer::WaitFor([&] { return proxy.links() == 1 && !proxy.received(0).isEmpty(); }));
    ASSERT_EQ(m_comm->sendqueue().size(), 3);
    EXPECT_FALSE(m_comm->brecvingflag());
    proxy.close(0);
    ASSERT_TRUE(LocalServer::WaitFor([&] { return m_comm->asyncSocket() == nullptr; }));
    EXPECT_TRUE(m_comm->sendqueue().isEmpty());
}

// The host's time is the local time plus the three differences, and the rows put the morning
// window from 8:31:00 up to but not including 9:00:00. So 8:30:59 + 1 s is inside and 8:30:58 + 1
// s is not, 7:40 + 1 h = 8:40 is inside, and 8:55 + 5 min = 9:00 is outside. Inside it the second
// time-out sets initFlag, shows the tips and keeps the host; outside it each further time-out
// moves to the next host.
TEST_F(ECommTest, SecondTimeOutByHostTime) {
    struct Row {
        QTime local;
        int hourDiff, minuteDiff, secondDiff;
        bool morning;
    } rows[] = {
        {QTime(8, 30, 59), 0, 0, 1, true}, {QTime(8, 30, 58), 0, 0, 1, false}, {QTime(8, 31, 0), 0, 0, 0, true},
        {QTime(7, 40, 0), 1, 0, 0, true},  {QTime(8, 59, 30), 0, 0, 0, true},  {QTime(8, 55, 0), 0, 5, 0, false},
        {QTime(10, 0, 0), 0, 0, 0, false}, {QTime(8, 59, 59), 0, 0, 1, false},
    };
    for (const Row& row : rows) {
        // Each row needs a client with a time-out count of zero and initFlag unset. The old client
        // goes before the delegate it points to is overwritten, and the test framework's own
        // TearDown() ends the last round.
        TearDown();
        m_delegate = webtest::FakeDelegate();
        SetUp();
        m_delegate.addHost("10.0.0.1", 1);
        m_delegate.addHost("10.0.0.2", 2);
        m_delegate.hourDiff = row.hourDiff;
        m_delegate.minuteDiff = row.minuteDiff;
        m_delegate.secondDiff = row.secondDiff;
        m_clock.setNow(QDateTime(QDate(2024, 3, 5), row.local));
        const QString note = row.local.toString() +
                             QStringLiteral(" +%1h%2m%3s").arg(row.hourDiff).arg(row.minuteDiff).arg(row.secondDiff);
        // The text is the object index and the request index with a colon between. The handler is
        // called directly, so no request has to be sent and waited for.
        m_comm->onRecvTimeOut("1:1");
        EXPECT_EQ(m_delegate.changes, 0) << note.toStdString() << ": the first time-out only refreshes";
        EXPECT_EQ(m_delegate.refreshes, 1);
        m_comm->onRecvTimeOut("1:1");
        m_comm->onRecvTimeOut("1:1");
        EXPECT_EQ(m_delegate.changes, row.morning ? 0 : 2) << note.toStdString();
        EXPECT_EQ(m_delegate.initTips, row.morning ? 1 : 0) << note.toStdString() << ": tips once";
        EXPECT_EQ(m_comm->initFlag, row.morning) << note.toStdString();
    }
}

// The bench's 10:00:00 lies outside the morning window, so a move would be due at the second
// time-out, but there is no host to move to. The time-outs are still counted.
TEST_F(ECommTest, NoHostToMoveToChangesNothing) {
    m_comm->onRecvTimeOut("1:1");
    m_comm->onRecvTimeOut("1:1");
    EXPECT_EQ(m_delegate.changes, 0);
    EXPECT_EQ(m_comm->ntimeoutnum, 2);
    m_comm->onRecvTimeOut("no colon");
    EXPECT_EQ(m_comm->ntimeoutnum, 2) << "a text without obj:req is ignored";
}

// The first time-out raises nothing and the second the alert. While that waits for its answer,
// further time-outs reach the receiver but leave the count at 2 and add no alert; the answer
// clears the flag and refreshes, after which a single time-out is enough for a new alert.
TEST_F(ECommTest, NoNetworkAlertsOnceUntilAnswered) {
    m_comm->AsyncSendData("x", 1, static_cast<std::int16_t>(m_obj), 2);  // no host: stays in flight
    m_delegate.network = false;
    m_comm->onRecvTimeOut("1:2");
    EXPECT_TRUE(m_alerts.records().empty());
    m_comm->onRecvTimeOut("1:2");
    ASSERT_EQ(m_alerts.records().size(), 1u);
    EXPECT_EQ(m_alerts.records()[0].request.informativeText, QStringLiteral("未检测到可用网络,请检查网络设置"));
    EXPECT_FALSE(m_alerts.records()[0].modal) << "the alert never blocks";
    EXPECT_TRUE(m_comm->balertflag());
    m_comm->onRecvTimeOut("1:2");
    m_comm->onRecvTimeOut("1:2");
    EXPECT_EQ(m_alerts.records().size(), 1u) << "further time-outs only notify";
    EXPECT_EQ(m_comm->ntimeoutnum, 2);
    ASSERT_EQ(m_receiver.calls.size(), 4u);
    const int refreshes = m_delegate.refreshes;
    ASSERT_TRUE(m_alerts.respond(kiv::platform::kAlertFirstButtonReturn));
    EXPECT_FALSE(m_comm->balertflag());
    EXPECT_EQ(m_delegate.refreshes, refreshes + 1);
    m_comm->onRecvTimeOut("1:2");
    EXPECT_EQ(m_alerts.records().size(), 2u);
}

// A lost network does not wait for more than 8 seconds: the check at the next second ends the
// request with state 0.
TEST_F(ECommTest, NoNetworkTimesARequestOutAtTheNextTick) {
    LocalServer server;
    m_delegate.addHost("127.0.0.1", server.port());
    m_comm->AsyncSendData("q", 1, static_cast<std::int16_t>(m_obj), 3);
    m_delegate.network = false;
    advance(1);
    ASSERT_EQ(m_receiver.calls.size(), 1u);
    EXPECT_EQ(m_receiver.calls[0].stat, 0);
}

TEST(ECommAddress, Nat64AndLiterals) {
    struct Row {
        const char* address;
        bool literal;
        std::optional<QString> nat64;
    } rows[] = {
        {"10.0.0.1", true, QStringLiteral("64:ff9b::0a00:0001")},
        {"192.168.255.7", true, QStringLiteral("64:ff9b::c0a8:ff07")},
        {"10.0.0.x", false, std::nullopt},
        {"1.2.3", false, std::nullopt},
        {"1.2.3.4.5", false, std::nullopt},
        {"hq.example.com", false, std::nullopt},
        {"", false, std::nullopt},
        {"1.2.3.999", true, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EComm::IsIPv4Literal(row.address), row.literal) << row.address;
        EXPECT_EQ(EComm::Nat64Address(row.address), row.nat64) << row.address;
    }
}

TEST_F(ECommTest, FailedLookupGoesThroughNat64ThenIPv4) {
    LocalServer server;
    m_delegate.addHost("127.0.0.1", server.port());
    // Replaces the bench's lookup with one that finds no address.
    m_comm->setLookup([](const QString&, int, std::function<void(QString)> done) { done(QString()); });
    m_comm->AsyncSendData("n", 1, static_cast<std::int16_t>(m_obj), 1);
    // The attempt may be refused at once or hang, depending on the machine. Only a hanging one
    // needs the manual clock, which is moved after half a second of real time.
    if (!LocalServer::WaitFor([&] { return server.links() == 1; }, 500)) {
        m_clock.advance(std::chrono::seconds(6));  // the NAT64 attempt's connect time-out
    }
    ASSERT_TRUE(LocalServer::WaitFor([&] { return server.links() == 1 && !server.received(0).isEmpty(); }))
        << "64:ff9b::7f00:0001 is unreachable here, so the IPv4 address itself";
}

// The text must match byte for byte. An empty user leaves out the authorization line even though a
// password is given; otherwise the line carries user:pass in Base64, with no blank after the
// colon.
TEST(ECommProxy, ConnectText) {
    EXPECT_EQ(EComm::ProxyConnectText("10.1.2.3", 7709, "", "pw"),
              "CONNECT 10.1.2.3:7709 HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\nConnection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(EComm::ProxyConnectText("h", 80, "user", "pass"),
              "CONNECT h:80 HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\nConnection: Keep-Alive\r\n"
              "Proxy-Authorization:Basic dXNlcjpwYXNz\r\n\r\n");
}

class ECommProxyTest : public webtest::ECommBench {
protected:
    // Leaves the client with its CONNECT text sent and one request still queued behind the tunnel,
    // so a test only has to choose the proxy's answer. The server is passed in because it has to
    // outlive this call.
    void StartProxy(LocalServer& proxy) {
        m_delegate.proxy = true;
        m_delegate.proxyAddress = "127.0.0.1";
        m_delegate.proxyPort = proxy.port();
        m_delegate.user = "user";
        m_delegate.password = "pass";
        m_delegate.addHost("10.9.8.7", 7709);
        m_comm->AsyncSendData("body", 4, static_cast<std::int16_t>(m_obj), 5);
        // The blank line ends the text; waiting for it keeps a partly received one from being
        // compared.
        ASSERT_TRUE(LocalServer::WaitFor([&] { return proxy.links() == 1 && proxy.received(0).endsWith("\r\n\r\n"); }));
        EXPECT_EQ(proxy.received(0), EComm::ProxyConnectText("10.9.8.7", 7709, "user", "pass"));
    }
};

TEST_F(ECommProxyTest, TwoHundredOpensTheTunnel) {
    LocalServer proxy;
    StartProxy(proxy);
    // Measured before the answer goes out, as the tunnel's bytes are appended to the same buffer
    // and begin at this offset.
    const int connectLength = static_cast<int>(proxy.received(0).size());
    proxy.send(0, "HTTP/1.1 200 Connection established\r\n\r\n");
    ASSERT_TRUE(LocalServer::WaitFor([&] { return proxy.received(0).size() > connectLength; }));
    EXPECT_TRUE(m_comm->isHttpProxyConn());
    EXPECT_EQ(proxy.received(0).mid(connectLength), AuxRequestFrame(0, static_cast<std::int16_t>(m_obj), 5, "body", 4));
    proxy.send(0, AnswerFrame(static_cast<std::int16_t>(m_obj), 5, 4632, "blocks"));
    ASSERT_TRUE(LocalServer::WaitFor([&] { return m_receiver.calls.size() == 1; }));
    EXPECT_EQ(m_receiver.calls[0].data, "blocks");
}

// A status other than 200, here 407, ends the waiting request with state 0 and its own index and
// raises one alert; no tunnel is opened.
TEST_F(ECommProxyTest, AnotherAnswerAlertsAndFails) {
    LocalServer proxy;
    StartProxy(proxy);
    proxy.send(0, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
    ASSERT_TRUE(LocalServer::WaitFor([&] { return !m_receiver.calls.empty(); }));
    EXPECT_EQ(m_receiver.calls[0].stat, 0);
    EXPECT_EQ(m_receiver.calls[0].reqid, 5);
    ASSERT_EQ(m_alerts.records().size(), 1u);
    EXPECT_EQ(m_alerts.records()[0].request.informativeText, QStringLiteral("连接代理服务器失败!"));
    EXPECT_FALSE(m_comm->isHttpProxyConn());
}

TEST_F(ECommProxyTest, EmptyProxyAddress) {
    m_delegate.proxy = true;
    // No host was added either, so -2 in place of -1 shows that the proxy address is checked
    // before the host.
    EXPECT_EQ(m_comm->connectToServer(), -2);
    EXPECT_FALSE(m_comm->bconnflag);
    m_comm->AsyncSendData("x", 1, 1, 1);
    ASSERT_EQ(m_alerts.records().size(), 1u);
    EXPECT_EQ(m_alerts.records()[0].request.informativeText, QStringLiteral("请设置代理服务器地址!"));
}

TEST_F(ECommTest, StartedMeansUnderWayAndNoHostFails) {
    EXPECT_EQ(m_comm->connectToServer(), -1) << "no host";
    EXPECT_FALSE(m_comm->AsyncSendData("x", 1, 1, 1)) << "the send reports the error";
    EXPECT_EQ(m_comm->sendqueue().size(), 1) << "and stays queued until the watcher ends it";
    advance(9);
    EXPECT_TRUE(m_comm->sendqueue().isEmpty());
}

}  // namespace

namespace {

TEST_F(ECommTest, AReplacedSocketsCloseIsIgnored) {
    LocalServer server;
    m_delegate.addHost("127.0.0.1", server.port());
    m_comm->AsyncSendData("a", 1, static_cast<std::int16_t>(m_obj), 1);
    ASSERT_TRUE(LocalServer::WaitFor([&] { return server.links() == 1 && !server.received(0).isEmpty(); }));
    advance(9);  // the time-out clears connFlag; the socket stays until the next attempt
    m_comm->AsyncSendData("b", 1, static_cast<std::int16_t>(m_obj), 2);
    ASSERT_TRUE(LocalServer::WaitFor([&] { return server.links() == 2 && !server.received(1).isEmpty(); }));
    ASSERT_TRUE(m_comm->connFlag);
    server.close(0);
    // The closing must have time to reach the client; otherwise the check would pass before the
    // event was handled.
    QTest::qWait(100);
    EXPECT_TRUE(m_comm->connFlag) << "the old link's close says nothing about the new one";
    EXPECT_EQ(m_comm->sendqueue().size(), 1);
    server.send(1, AnswerFrame(static_cast<std::int16_t>(m_obj), 2, 4211, "b!"));
    ASSERT_TRUE(LocalServer::WaitFor([&] { return m_receiver.calls.size() == 2; }));
    EXPECT_EQ(m_receiver.calls[1].data, "b!");
}

}  // namespace

namespace {

// A connection attempt is timed from its own start: a client idle for long
// before its first request through a proxy that cannot be reached does not
// time out at once.
TEST_F(ECommTest, AnAttemptIsTimedFromItsStart) {
    int closedPort = 0;
    {
        // Listens just long enough to be given a port, then goes out of scope, leaving a port
        // where nothing answers.
        LocalServer gone;
        closedPort = gone.port();
    }
    m_delegate.proxy = true;
    m_delegate.proxyAddress = "127.0.0.1";
    m_delegate.proxyPort = closedPort;
    m_delegate.addHost("10.9.8.7", 7709);
    // Far beyond 8 seconds: a count running since the client's creation would end the request at
    // the first step below.
    advance(100);
    m_comm->AsyncSendData("x", 1, static_cast<std::int16_t>(m_obj), 4);
    ASSERT_TRUE(LocalServer::WaitFor([&] { return m_comm->asyncSocket() == nullptr; })) << "the attempt fails";
    EXPECT_TRUE(m_comm->bconnflag) << "until the watcher ends it";
    advance(8);
    EXPECT_TRUE(m_receiver.calls.empty()) << "8 seconds from the attempt, not from creation";
    advance(1);
    ASSERT_EQ(m_receiver.calls.size(), 1u);
    EXPECT_EQ(m_receiver.calls[0].stat, 0);
    EXPECT_EQ(m_receiver.calls[0].reqid, 4);
}

}  // namespace
