// End to end: a multi 5X trading session of the bridge over the real
// session layer and TA engine, against the local market's trading port. An
// order is placed and cancelled, and a second cancel fails with the
// server's error.
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "bridge_fixture.h"
#include "feature/ixwrapper.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "support/temp_dir.h"
#include "loopback/tcloopback.h"
#include "SessionManager/bridge/trade/Trade5XPolicy.h"
#include "ui/platform/NotificationCenter.h"

namespace bridgetest {
namespace {

constexpr int kTradeE2eWaitMs = 20000;

class BridgeTradeE2E : public ::testing::Test {
protected:
    void SetUp() override {
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bLive = false;
        options.m_bPushThread = false;
        options.m_strStatePath = (std::filesystem::path(dir.path()) / "state.txt").string();
        options.m_clock = [now = now] { return now->load(); };
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;
        ASSERT_NE(m->TradePort(), 0);

        const std::string port = std::to_string(m->TradePort());
        home.write("syscfg.json", "{\"Public\":{\"LogLevel\":3}}");
        home.write("syscfg/taapi.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
                   "ConnectTimeOut=\"3000\"><ClusterGroup><Cluster ID=\"102\" Family=\"14\"><Host ID=\"1\" "
                   "Address=\"127.0.0.1\" Port=\"" +
                       port +
                       "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine>"
                       "<TCAPI Enable=\"1\" LocaleCodePage=\"936\"/></TAAPI>");
        // The field dictionary that names the answers' columns.
        std::ifstream dict(std::string(KIV_SOURCE_DIR) + "/home/syscfg/ixdict.xml", std::ios::binary);
        home.write("syscfg/ixdict.xml", std::string(std::istreambuf_iterator<char>(dict), {}));
        // The certificate that verifies the demo firm's key.
        const std::vector<BYTE> cert = m->Firm()->MakeCertificate();
        home.write("Certificate/" + m->Options().m_strFirmTag + ".pfx",
                   std::string(reinterpret_cast<const char*>(cert.data()), cert.size()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
        if (m) m->Stop();
    }

    // The next answer's dictionary.
    QVariantMap Await(std::size_t n) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.calls.size() >= n; }, kTradeE2eWaitMs)) << "no answer " << n;
        return answers.calls.size() >= n ? answers.calls[n - 1].first.toMap() : QVariantMap();
    }
    market::Quote QuoteNow(const market::Security& s) {
        return m->Data().QuoteAt(s, market::MarketTime{kDay, kMorning}, 5);
    }
    const market::Security& Stock() const {
        for (const market::Security& s : m->Universe().All()) {
            if (s.m_kind == market::Kind::kStock && s.m_nSetcode == 1) return s;
        }
        return m->Universe().All().front();
    }

    // Connects a multi 5X session and logs the demo account in on it.
    int ConnectAndLogIn(Recorder& calls) {
        const std::size_t nBefore = calls.calls.size();
        const int nID = bridge.TCJYConnectSession(connects.Record(), "102");
        EXPECT_GE(nID, 2000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return connects.calls.size() > nBefore; }, kTradeE2eWaitMs));
        bridge.TCJYSetBranchID(8, nID);
        bridge.TCJYSetCliType("39", nID);
        EXPECT_TRUE(bridge.TCJYCall5xHCheck(100, "F120=10001&F134=111111&F138=222222", nID, calls.Record()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return calls.calls.size() > nBefore; }, kTradeE2eWaitMs))
            << "no login answer";
        if (calls.calls.size() > nBefore) {
            EXPECT_EQ(calls.calls.back().first.toMap().value(kErrType).toInt(), 0)
                << calls.calls.back().first.toMap().value(kErrInfo).toString().toStdString();
        }
        bridge.TCJYLoginSuccess(QString("kiv"), "10001", "8", 999, nID);
        return nID;
    }

    static constexpr int kDay = 20240517;
    static constexpr int kMorning = 10 * 3600 + 30 * 60;
    kivtest::TempDir dir;
    kivtest::TempHome home;
    std::shared_ptr<std::atomic<std::int64_t>> now =
        std::make_shared<std::atomic<std::int64_t>>(market::EpochMsOf(market::MarketTime{kDay, kMorning}));
    std::unique_ptr<market::CMarket> m;
    SessionMgrBridge bridge;
    Recorder connects;
    Recorder answers;
};

TEST_F(BridgeTradeE2E, AnOrderIsPlacedAndCancelledThroughAMultiSession) {
    const int nID = bridge.TCJYConnectSession(connects.Record(), "102");
    ASSERT_EQ(nID, 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !connects.calls.empty(); }, kTradeE2eWaitMs));
    EXPECT_FALSE(connects.calls[0].first.isValid()) << connects.calls[0].first.toString().toStdString();
    EXPECT_EQ(connects.calls[0].second.toInt(), nID);

    // The touch of the HTTP-carried family on a TC link: whatever the
    // engine answers, it answers once and without KEY_DATA.
    ASSERT_TRUE(bridge.Call5xhSSLTouch(nID, answers.Record()));
    const QVariantMap touch = Await(1);
    EXPECT_FALSE(touch.contains(kKeyData));
    std::cout << "touch: ERR_TYPE " << touch.value(kErrType).toInt() << " ERR_CODE " << touch.value(kErrCode).toInt()
              << " ERR_INFO " << touch.value(kErrInfo).toString().toStdString() << std::endl;

    bridge.TCJYSetBranchID(8, nID);
    bridge.TCJYSetCliType("39", nID);
    ASSERT_TRUE(bridge.TCJYCall5xHCheck(100, "F120=10001&F134=111111&F138=222222", nID, answers.Record()));
    const QVariantMap login = Await(2);
    ASSERT_EQ(login.value(kErrType).toInt(), 0) << login.value(kErrInfo).toString().toStdString();
    bridge.TCJYLoginSuccess(QString("kiv"), "10001", "8", 999, nID);

    // A buy at the down limit: it waits in the book.
    const market::Security& s = Stock();
    const market::Quote q = QuoteNow(s);
    const QString order = QStringLiteral("F130=0&F140=%1&F145=%2&F144=100&F125=1&F166=0")
                              .arg(QString::fromStdString(s.m_strCode))
                              .arg(q.m_fDownLimit, 0, 'f', 2);
    ASSERT_TRUE(bridge.TCJYCall5xHJob(202, order, nID, answers.Record()));
    const QVariantMap placed = Await(3);
    ASSERT_EQ(placed.value(kErrType).toInt(), 0) << placed.value(kErrInfo).toString().toStdString();
    // The answer's text: the status line, the columns the firm described
    // and the row, which the screens read back with the IX reader.
    const QString text = placed.value(kKeyData).toString();
    EXPECT_TRUE(text.startsWith(QLatin1String("0|"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("\r\nF146|"))) << text.toStdString();
    IXCommon reader;
    ASSERT_TRUE(reader.ReadInitHttp5XStr("203", text.toStdString())) << text.toStdString();
    EXPECT_EQ(reader.GetReturnNo(), 0);
    ASSERT_TRUE(reader.MoveToFirst());
    const std::string number = reader.GetItemValue2_st(146, false, kIXEncodingUTF8).value_or("<none>");
    EXPECT_EQ(number, "1") << text.toStdString();
    EXPECT_GT(m->Desk()->FrozenCash("10001"), 0) << "the order waits with its cash frozen";

    ASSERT_TRUE(bridge.TCJYCall5xHJob(200, QStringLiteral("F146=%1").arg(QString::fromStdString(number)), nID,
                                      answers.Record()));
    const QVariantMap cancelled = Await(4);
    EXPECT_EQ(cancelled.value(kErrType).toInt(), 0) << cancelled.value(kErrInfo).toString().toStdString();
    EXPECT_EQ(m->Desk()->FrozenCash("10001"), 0);

    ASSERT_TRUE(bridge.TCJYCall5xHJob(200, QStringLiteral("F146=%1").arg(QString::fromStdString(number)), nID,
                                      answers.Record()));
    const QVariantMap again = Await(5);
    EXPECT_NE(again.value(kErrType).toInt(), 0);
    EXPECT_FALSE(again.value(kErrInfo).toString().isEmpty());

    bridge.TCJYSessionQuit(nID);
    EXPECT_FALSE(bridge.IsTCMultiRegistered(nID));
}

TEST_F(BridgeTradeE2E, ALoginElsewhereKicksTheFirstSessionOutWithTheNotice) {
    QObject observer;
    std::vector<std::pair<QVariantMap, std::size_t>> notices;  // user information, answers seen by then
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(kTCKickoutNotice), [&](const kiv::platform::Notification& note) {
            notices.push_back({note.userInfo, answers.calls.size()});
        });
    bridge.TCJYSetCheckAnsIXErrorType(true);
    Recorder logins;
    const int nFirst = ConnectAndLogIn(logins);
    const int nSecond = ConnectAndLogIn(logins);
    ASSERT_NE(nFirst, nSecond);
    EXPECT_TRUE(notices.empty()) << "logins post nothing";

    // The first session's next call meets the expulsion answer.
    ASSERT_TRUE(
        bridge.TCJYCall5xHJob(104, QStringLiteral("F120=10001"), nFirst, answers.Record(QStringLiteral("funds"))));
    const QVariantMap kicked = Await(1);
    EXPECT_EQ(kicked.value(kErrCode).toInt(), -5);
    EXPECT_EQ(kicked.value(kErrType).toInt(), 4);
    EXPECT_EQ(kicked.value(kErrInfo).toString(), QString::fromUtf8(market::CTradeSessions::kKickedOutText));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, kTradeE2eWaitMs));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].second, 1u) << "posted after the callback";
    EXPECT_EQ(notices[0].first.value(kTCKickoutSessionKey).toInt(), nFirst);
    EXPECT_EQ(notices[0].first.value(kErrInfo), kicked.value(kErrInfo));

    // The second session trades on; without the flag an expulsion only
    // answers.
    ASSERT_TRUE(bridge.TCJYCall5xHJob(104, QStringLiteral("F120=10001"), nSecond, answers.Record()));
    EXPECT_EQ(Await(2).value(kErrType).toInt(), 0)
        << answers.calls.back().first.toMap().value(kErrInfo).toString().toStdString();
    bridge.TCJYSetCheckAnsIXErrorType(false);
    ASSERT_TRUE(bridge.TCJYCall5xHJob(104, QStringLiteral("F120=10001"), nFirst, answers.Record()));
    EXPECT_EQ(Await(3).value(kErrCode).toInt(), -5);
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.size(), 1u);
    kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    bridge.TCJYSessionQuit(nFirst);
    bridge.TCJYSessionQuit(nSecond);
}

}  // namespace
}  // namespace bridgetest
