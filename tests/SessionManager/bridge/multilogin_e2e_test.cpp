// End to end over the real session layer and TA engine against the local
// market: two trading accounts log in side by side, each fetching its
// field cache, and a level-2 login passes or fails on the account's rights.
#include <QtTest/QTest>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "bridge_fixture.h"
#include "feature/wtcache.h"
#include "market/PlatformLogin.h"
#include "market/TradePlatformLogin.h"
#include "market_rig.h"
#include "multijy_fixture.h"
#include "start_services.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

// The wait ends as soon as its condition holds, so the full 20 seconds pass only when a callback
// or a quit does not come.
constexpr int kWaitMs = 20000;

class BridgeMultiLoginE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The rig serves on a free port that is known only once its market runs, so the
        // configuration is written here, before Init. Clusters 300 and 400 both lead to that one
        // port: the trading logins use 300, the level-2 and generic ones 400.
        const std::string port = std::to_string(rig->QuotePort());
        home.write("syscfg.json", "{\"Public\":{\"LogLevel\":3}}");
        home.write("syscfg/taapi.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
                   "ConnectTimeOut=\"3000\"><ClusterGroup>"
                   "<Cluster ID=\"300\"><Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
                       port +
                       "\" Weight=\"100\"/></Cluster>"
                       "<Cluster ID=\"400\"><Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
                       port +
                       "\" Weight=\"100\"/></Cluster>"
                       "</ClusterGroup></TAEngine></TAAPI>");
        // The factory is set before Init, so that the bridge starts on the real session layer and
        // not on the default one.
        SessionMgr::Instance().SetCoreFactory(
            CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, &RegisterStartServices});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    void TearDown() override {
        // SessionMgr is a single instance shared by the tests of this process. It is shut down
        // first, and then the default factory is put back for whichever test runs next.
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    // Runs the Qt event loop until the recorder has a callback and returns the latest one. After a
    // timeout the map is empty and its ERR_CODE reads as 0 through toInt, so it is the expectation
    // here that reports the missing callback.
    QVariantMap Await(const Recorder& recorder) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.calls.empty(); }, kWaitMs)) << "no callback";
        return recorder.calls.empty() ? QVariantMap() : recorder.calls.back().first.toMap();
    }

    // Members are destroyed in reverse order, so the bridge goes before the home folder and the
    // market that it was using.
    MarketRig rig;
    kivtest::TempHome home;
    SessionMgrBridge bridge;
};

TEST_F(BridgeMultiLoginE2E, TwoTradingAccountsLogInSideBySide) {
    Recorder first, second;
    ASSERT_EQ(bridge.TPJYLogin_M("demo", LoginText({{120, "10001"}, {134, "pw1"}, {1292, "term"}}), first.Record(),
                                 "300", "stock"),
              1000);
    // The second login starts before the first is awaited, so the two handshakes can overlap. It
    // also differs in form: the prefix names its function, and an extra field goes along.
    ASSERT_EQ(bridge.TPJYLogin_M("demo:100", LoginText({{120, "20002"}, {134, "pw2"}}), second.Record(), "300",
                                 "options", QVariantMap{{"1300", "x"}}),
              1001);
    for (const auto& [pRecorder, account, nType] :
         {std::tuple{&first, "10001", 1000}, std::tuple{&second, "20002", 1001}}) {
        SCOPED_TRACE(account);
        const QVariantMap result = Await(*pRecorder);
        ASSERT_EQ(result.value("ERR_CODE").toInt(), 0) << result.value("ERR_INFO").toString().toStdString();
        EXPECT_EQ(result.value("KEY_SESSIONID"), nType);
        EXPECT_EQ(bridge.GetZJZH_M2(nType), QString::fromLatin1(account));
        EXPECT_TRUE(SessionMgr::Instance().IsLoginCommitted(nType));
        // The fetch filled this session's cache with its own customer name.
        CWtCache* pCache = bridge.GetTPJYCData(nType, 0);
        ASSERT_NE(pCache, nullptr);
        char value[64] = {};
        int nLength = 0;
        ASSERT_TRUE(pCache->GetItem(1211, sizeof value, value, &nLength));
        EXPECT_EQ(std::string(value, static_cast<std::size_t>(nLength)), "1");
        // The token is derived from the account, so a record that received the other session's
        // answer would fail here.
        EXPECT_EQ(bridge.TPMultiJYRecord(nType)->value("RELOGINTOKEN"),
                  QString::fromStdString(market::ReloginTokenOf(account)));
    }
    // Field 1211 reads "1" for both accounts, so it is the differing pointers that show each
    // session has a cache of its own.
    EXPECT_NE(bridge.GetTPJYCData(1000, 0), bridge.GetTPJYCData(1001, 0));
}

TEST_F(BridgeMultiLoginE2E, ARefusedTradingLoginIsReportedAndQuit) {
    Recorder caller;
    // The login text has no field 134, and the market refuses the login.
    ASSERT_EQ(bridge.TPJYLogin_M("demo", LoginText({{120, "10001"}}), caller.Record(), "300", "stock"), 1000);
    const QVariantMap result = Await(caller);
    EXPECT_EQ(result.value("KEY_SESSIONNAME"), "stock");
    // The caller is told before the session is closed, so the callback alone does not mean the
    // name is free. The loop runs on until the lookup gives -1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bridge.GetSessionID_M("stock") == -1; }, kWaitMs));
    EXPECT_EQ(SessionMgr::Instance().FindSession(1000), nullptr);
}

TEST_F(BridgeMultiLoginE2E, LevelTwoPassesAndFailsOnRights) {
    const struct {
        const char* account;
        int nCode;
    } rows[] = {{"l2user", 0}, {"13800138000", 400602}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.account);
        Recorder caller;
        const QVariantMap options{
            {"TOKEN", QString::fromStdString(market::TokenOf(row.account))}, {"LOGINTYPE", "1"}, {"MMINFO", "mm"}};
        ASSERT_TRUE(bridge.HQL2Login(options, caller.Record(), "400"));
        const QVariantMap result = Await(caller);
        EXPECT_EQ(result.value("ERR_CODE").toInt(), row.nCode) << result.value("ERR_INFO").toString().toStdString();
        // The login state must agree with the code: true for 0, false for 400602.
        EXPECT_EQ(bridge.HasHQL2Login(), row.nCode == 0);
        // The quit also follows a failed login. It has to free session 0 in each pass, because the
        // next row logs in on that same session.
        bridge.HQL2Quit();
        EXPECT_EQ(SessionMgr::Instance().FindSession(0), nullptr);
    }
}

TEST_F(BridgeMultiLoginE2E, AGenericMultiSessionLogsInWithItsOwnCheck) {
    Recorder caller;
    const QVariantMap options{{"TOKEN", QString::fromStdString(market::TokenOf("l2user"))}, {"LOGINTYPE", "1"}};
    // The login returns the session's type, 5000 for the first one, and the checks and the quit
    // below address the session by it.
    ASSERT_EQ(bridge.KivMultiSessionLogin(options, caller.Record(), "400"), 5000);
    const QVariantMap result = Await(caller);
    EXPECT_EQ(result.value("ERR_CODE").toInt(), 0) << result.value("ERR_INFO").toString().toStdString();
    EXPECT_EQ(result.value("KEY_SESSIONID"), 5000);
    EXPECT_TRUE(SessionMgr::Instance().IsLoginCommitted(5000));
    bridge.KivMultiSessionQuit(5000);
    EXPECT_FALSE(bridge.HasKivMultiLogin(5000));
}

}  // namespace
}  // namespace bridgetest
