// End to end: the bridge with the real session layer and TA engine, over
// real sockets, against the local market in this process. Waits run the
// event loop; nothing sleeps.
#include <QtTest/QTest>

#include <QThread>

#include <cstring>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/AppCore.h"
#include "SessionManager/DataServiceBase.h"
#include "SessionManager/DataService_Util/HQRightCtrl.h"
#include "SessionManager/DataService_Util/MoreLinkSvc.h"
#include "SessionManager/DataService_Util/PushMsgBackSvc.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "bridge_fixture.h"
#include "feature/ixwrapper.h"
#include "market/Bytes.h"
#include "market/PlatformLogin.h"
#include "taapi/src/applayer/tajobframes.h"
#include "ui/platform/NotificationCenter.h"
#include "market_rig.h"
#include "start_services.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

constexpr int kSpineE2eWaitMs = 20000;

class BridgeSpineE2E : public ::testing::Test {
protected:
    void SetUp() override {
        home.write("syscfg.json", QuoteSysCfg(1500));
        home.write("syscfg/taapi.xml", QuoteEngineCfg(rig->QuotePort()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }

    // Connects the quote session and waits for its first connection.
    void Connect() {
        SessionCallParam record = connects.Record();
        record.Sel = [this](const QVariant& text, const QVariant& id) {
            connects.calls.push_back({text, id});
            connectThreads.push_back(QThread::currentThread());
        };
        ASSERT_TRUE(bridge.ConnectSession(0, record));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !connects.calls.empty(); }, kSpineE2eWaitMs));
    }
    // Waits for the n-th answer.
    void WaitForAnswers(std::size_t n) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.calls.size() >= n; }, kSpineE2eWaitMs)) << "no answer";
    }
    // A K-line request of the first Shanghai stock: daily bars, adjusted.
    QByteArray KLineRequest() const {
        return QByteArray::fromStdString(bridgetest::KLineRequestBody(rig.ShanghaiStock(), 0, 100));
    }

    kivtest::TempHome home;
    MarketRig rig;
    SessionMgrBridge bridge;
    Recorder connects;
    Recorder answers;
    std::vector<QThread*> connectThreads;
};

TEST_F(BridgeSpineE2E, TheStartServicesAreTheRealOnes) {
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    ASSERT_NE(pCore, nullptr);
    const std::pair<const char*, const ServiceClassInfo*> expected[] = {
        {"HQRightCtrl", CHQRightCtrl::ClassInfo()},
        {"MoreLinkSvc", CMoreLinkSvc::ClassInfo()},
        {"PushMsgBackSvc", CPushMsgBackSvc::ClassInfo()},
    };
    for (const auto& [pszName, pInfo] : expected) {
        auto* pService = dynamic_cast<CDataServiceBase*>(pCore->GetDataService(nullptr, pszName));
        ASSERT_NE(pService, nullptr) << pszName;
        EXPECT_EQ(pService->GetClassInfo(), pInfo) << pszName << " is a stand-in";
    }
}

TEST_F(BridgeSpineE2E, ConnectingTheQuoteSessionCallsBackWithNilOnTheMainThread) {
    Connect();
    EXPECT_FALSE(connects.calls[0].first.isValid());
    EXPECT_EQ(connectThreads[0], QCoreApplication::instance()->thread());
}

TEST_F(BridgeSpineE2E, ARedirectBringsBackTheMarketsAnswer) {
    Connect();
    const QByteArray request = KLineRequest();
    ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, request, 0, answers.Record(QStringLiteral("kline"))), 1);
    WaitForAnswers(1);
    const QVariantMap answer = answers.calls[0].first.toMap();
    EXPECT_EQ(answer.value("ERR_TYPE").toInt(), 0);
    ASSERT_EQ(answer.value("KEY_DATA").typeId(), QMetaType::QByteArray);
    const QByteArray bars = answer.value("KEY_DATA").toByteArray();
    EXPECT_NE(bars, request) << "an answer, not the request's bytes";
    const market::Reply expected = rig->Answers().KLines4654(request.toStdString());
    EXPECT_EQ(bars.left(2), QByteArray::fromStdString(expected.m_body).left(2)) << "the same bar count";
    EXPECT_EQ(answers.calls[0].second, QVariant(QStringLiteral("kline")));
}

TEST_F(BridgeSpineE2E, ATqlCallAnswersText) {
    Connect();
    ASSERT_EQ(bridge.CallTQL("ACL.checkuser", "{}", 0, answers.Record()), 1);
    WaitForAnswers(1);
    const QVariantMap answer = answers.calls[0].first.toMap();
    EXPECT_EQ(answer.value("ERR_TYPE").toInt(), 0);
    EXPECT_EQ(answer.value("KEY_DATA").typeId(), QMetaType::QString);
    EXPECT_TRUE(answer.value("KEY_DATA").toString().contains("ACL.checkuser"));
}

TEST_F(BridgeSpineE2E, ASilentFunctionTimesOutWithoutKeyData) {
    Connect();
    rig->SetSilentFunction(4654, true);
    ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, KLineRequest(), 0, answers.Record()), 1);
    WaitForAnswers(1);
    const QVariantMap answer = answers.calls[0].first.toMap();
    EXPECT_EQ(answer.value("ERR_TYPE").toInt(), 7);
    EXPECT_EQ(answer.value("ERR_CODE").toInt(), 10001);
    EXPECT_FALSE(answer.contains("KEY_DATA")) << "the request's bytes never pose as an answer";
}

TEST_F(BridgeSpineE2E, ADroppedLinkReportsAndReconnectsAndAnswersWhatWasAskedMeanwhile) {
    Connect();
    // The link drops and the reconnections fail until the market takes
    // links again.
    rig->SetCloseAtAccept(true);
    rig->DropAllLinks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connects.calls.size() >= 2; }, kSpineE2eWaitMs));
    EXPECT_EQ(connects.calls[1].first.typeId(), QMetaType::QString) << "the failure text";
    EXPECT_FALSE(connects.calls[1].first.toString().isEmpty());

    // A request meanwhile reconnects the session. The quote session keeps
    // no jobs until its login, so the session layer answers it at once as
    // reconnecting; the caller hears of it, nothing waits for ever.
    rig->SetCloseAtAccept(false);
    ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, KLineRequest(), 0, answers.Record()), 1);
    WaitForAnswers(1);
    EXPECT_EQ(answers.calls[0].first.toMap().value("ERR_TYPE").toInt(), 100);
    EXPECT_EQ(answers.calls[0].first.toMap().value("ERR_CODE").toInt(), 20000);
    EXPECT_EQ(answers.calls[0].first.toMap().value("ERR_INFO"), QVariant(QStringLiteral("系统重连中,请稍后!")))
        << "the session layer's GBK text, decoded";
    EXPECT_FALSE(answers.calls[0].first.toMap().contains("KEY_DATA"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return connects.calls.size() >= 3; }, kSpineE2eWaitMs));
    EXPECT_FALSE(connects.calls.back().first.isValid()) << "nil once connected again";
    ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, KLineRequest(), 0, answers.Record()), 1);
    WaitForAnswers(2);
    const QVariantMap answer = answers.calls[1].first.toMap();
    EXPECT_EQ(answer.value("ERR_TYPE").toInt(), 0);
    EXPECT_EQ(answer.value("KEY_DATA").typeId(), QMetaType::QByteArray);
}

TEST_F(BridgeSpineE2E, AKickoutPushReachesTheConnectCallback) {
    Connect();
    rig->PushKickout("您的账号已在别处登录");
    ASSERT_TRUE(QTest::qWaitFor([&] { return connects.calls.size() >= 2; }, kSpineE2eWaitMs));
    EXPECT_EQ(connects.calls[1].first, QVariant(QStringLiteral("E_PKickout")));
}

// A burst of quote pushes (type 111: a 16-bit length, then the record)
// from the market's quote port reaches the registered quote target whole:
// each push once, in the order sent, on the main thread.
TEST_F(BridgeSpineE2E, ABurstOfQuotePushesArrivesOnceInOrderOnTheMainThread) {
    constexpr int kPushes = 1000;
    constexpr int kRecord = 198;
    QObject target;
    std::vector<QVariantMap> pushes;
    std::vector<QThread*> threads;
    PushNotifyParam record;
    record.notify = &target;
    record.OnPushNotify = [&](const QVariant& push, const QVariant&) {
        pushes.push_back(push.toMap());
        threads.push_back(QThread::currentThread());
    };
    bridge.SetHQNotify(record);
    Connect();
    for (int n = 0; n < kPushes; ++n) {
        market::RecordWriter w(2 + kRecord);
        w.I16(0, kRecord);
        w.I32(2, n);
        w.Text(6, "push " + std::to_string(n), kRecord - 4);
        rig->QuoteServer()->Push(TA_FUNC_PUSH_ROUTE, TABuildPush(CTAPushMessage{111, w.Take()}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushes.size() >= kPushes; }, kSpineE2eWaitMs))
        << pushes.size() << " arrived";
    QTest::qWait(50);
    ASSERT_EQ(pushes.size(), static_cast<std::size_t>(kPushes)) << "none twice";
    for (int n = 0; n < kPushes; ++n) {
        const QByteArray data = pushes[n].value("PUSH_DATA").toByteArray();
        ASSERT_EQ(data.size(), kRecord) << n;
        std::int32_t nSeq = 0;
        std::memcpy(&nSeq, data.constData(), sizeof nSeq);
        ASSERT_EQ(nSeq, n) << "out of order";
        EXPECT_EQ(pushes[n].value("PUSH_TYPE").toInt(), 111);
        EXPECT_EQ(pushes[n].value("KEY_SESSIONID").toInt(), 0);
        ASSERT_EQ(threads[n], QCoreApplication::instance()->thread());
    }
}

// The platform-service login against the market: the account login, then,
// after the link dropped, the token login the bridge sends by itself.
TEST_F(BridgeSpineE2E, ThePlatformServiceLoginRunsWithATokenReLogin) {
    QObject observer;
    int nNotes = 0;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("MSG_TPSER_LOGIN_OK"), [&](const kiv::platform::Notification&) { ++nNotes; });
    std::vector<QVariantMap> calls;
    SessionCallParam caller;
    caller.CallBackObj = &observer;
    caller.Sel = [&](const QVariant& answer, const QVariant&) { calls.push_back(answer.toMap()); };

    IXCommon request;
    request.WriteInit("ACL.checkuser", 2048);
    request.SetItemValue("InputZH", "13800138000", false);
    request.SetItemValue("MachineInfo", "5;10.0.0.2;host;", false);
    request.SetItemValue("LoginType", "99", false);
    request.SetItemValue("CHANNEL", "2", false);
    request.AddEOL();
    request.SetEOR();
    std::string body = request.GetIXStr(kIXEncodingUTF8).value();
    while (!body.empty() && body.back() == '\0') body.pop_back();

    ASSERT_EQ(bridge.TPSerLogin("ACL.checkuser", QString::fromStdString(body), caller, "100"), 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nNotes >= 1; }, kSpineE2eWaitMs));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].value("ERR_CODE").toInt(), 0);
    EXPECT_EQ(bridge.GetToken(6), QString::fromStdString(market::TokenOf("13800138000")));
    ISession* pSession = SessionMgr::Instance().FindSession(6);
    ASSERT_NE(pSession, nullptr);
    EXPECT_TRUE(pSession->HasLogined());

    rig->DropAllLinks();
    // A request wakes the link; its reconnection sends the token login.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The attempt wakes the link, taken or not.
            if (nNotes < 2) static_cast<void>(bridge.CallTQL("NsSvc:ChangeUserState", "x", 6, answers.Record()));
            return nNotes >= 2;
        },
        kSpineE2eWaitMs));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].value("ERR_CODE").toInt(), 0);
    EXPECT_TRUE(calls[1].value("KEY_DATA").toString().contains(QStringLiteral("KIV13800138000")));
    bridge.TPSerQuit();
    EXPECT_EQ(SessionMgr::Instance().FindSession(6), nullptr);
}

}  // namespace
}  // namespace bridgetest
