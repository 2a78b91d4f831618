// End to end: the application core with the real session manager and TA
// engine, over real sockets, against the local market in this process.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../hook_fakes.h"
#include "../test_util.h"
#include "SessionManager/bridge/market_rig.h"
#include "SessionManager/AppCore.h"
#include "SessionManager/DataCache.h"
#include "SessionManager/DataService_Util/CacheUserInfo.h"
#include "SessionManager/DataService_Util/HQRightCtrl.h"
#include "SessionManager/DataService_Util/MoreLinkSvc.h"
#include "SessionManager/DataService_Util/PushMsgBackSvc.h"
#include "SessionManager/HQDataMaintain.h"
#include "SessionManager/RegisterHQServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/SessionManager/KIVSession.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

// ---- The start services -----------------------------------------------------------

void SessionMarketRegisterServices(IAppCore* pCore) {
    RegisterHQServices(pCore);
    for (const ServiceClassInfo* pInfo :
         {CDataCache::ClassInfo(), CPushMsgBackSvc::ClassInfo(), CCacheUserInfo::ClassInfo(), CHQRightCtrl::ClassInfo(),
          CMoreLinkSvc::ClassInfo()})
        pCore->GetDataModel()->RegisterService(pInfo);
}

// ---- The host -----------------------------------------------------------------------

// Wakes the test when a session delivers, noting the threads it came on.
class WaitingNotifier : public IMsgNotify {
public:
    void OnMsgNotify() override {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++count;
            threads.insert(std::this_thread::get_id());
        }
        ready.notify_all();
    }
    std::mutex lock;
    std::condition_variable ready;
    int count = 0;
    std::set<std::thread::id> threads;
};

struct SessionMarketRecord {
    int event;
    int errType, errCode, pushType;
    std::string body, dataString;
};

class MarketHost {
public:
    // A Friday morning, an hour into trading.
    static constexpr int kDay = 20240517;
    static constexpr int kMorning = 10 * 3600 + 30 * 60;

    MarketHost()
        : marketNow(std::make_shared<std::atomic<std::int64_t>>(market::EpochMsOf(market::MarketTime{kDay, kMorning}))),
          info(dir.path()),
          clock(
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count()) {}

    // Starts the market and the core -> the core's Init result.
    int Start() {
        market::MarketOptions options = bridgetest::QuoteMarketOptions();
        options.m_clock = [now = marketNow] { return now->load(); };
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        EXPECT_TRUE(m->Start(&error)) << error;
        info.taapiXml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" "
            "IoThreads=\"2\"><ClusterGroup><Cluster ID=\"100\"><Host ID=\"1\" "
            "Address=\"127.0.0.1\" Port=\"" +
            std::to_string(m->QuotePort()) + "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
        kivtest::writeFile(info.home + "syscfg.json", syscfg);
        core = std::make_unique<CAppCore>(&CreateKIVSessionManager, &SessionMarketRegisterServices);
        return core->Init(&info);
    }
    ~MarketHost() {
        if (core) core->Exit();
        core.reset();
        if (m) m->Stop();
    }

    // The quote session of a client, initialised on cluster 100 (the one
    // cluster of the engine's table) unless another is named.
    ISession* QuoteSession(const char* pszName = "HQSession", const char* pszCluster = "100") {
        IMBClient* pClient = core->CreateClient(0, pszName);
        pClient->SetUserInfo("guest", "guest", "0", 0);
        ISession* s = pClient->GetSession();
        s->SetOpt("PushQueueTag", 1);
        EXPECT_TRUE(s->Init(&notifier, 0, pszCluster));
        return s;
    }
    // Takes the session's records until one of the event comes -> all taken
    // (empty when none came in time).
    std::vector<SessionMarketRecord> WaitFor(ISession* s, int nEvent, int nSeconds = 15) {
        std::vector<SessionMarketRecord> records;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        for (;;) {
            SessionEvent e{};
            while (s->PopEvent(&e)) {
                SessionMarketRecord r{e.nEvent, 0, 0, 0, "", ""};
                if (e.pJob) {
                    const char* pBody = nullptr;
                    const char* pszData = nullptr;
                    int nLength = 0;
                    e.pJob->Get("ErrType", &r.errType);
                    e.pJob->Get("ErrCode", &r.errCode);
                    e.pJob->Get("PushType", &r.pushType);
                    if (r.errType == 0 && e.pJob->Get("Body", &pBody, &nLength) && pBody)
                        r.body.assign(pBody, static_cast<std::size_t>(nLength));
                    if (e.pJob->Get("JobDataString", &pszData) && pszData) r.dataString = pszData;
                    e.pJob->Release();
                }
                records.push_back(r);
                if (r.event == nEvent) return records;
            }
            std::unique_lock<std::mutex> guard(notifier.lock);
            if (notifier.ready.wait_until(guard, deadline) == std::cv_status::timeout) {
                records.clear();
                return records;
            }
        }
    }
    // Connects the session and commits a guest login after the guest check.
    void LogIn(ISession* s) {
        s->Connect();
        ASSERT_FALSE(WaitFor(s, E_Connected).empty());
        kiv::taapi::IJob* pCheck = s->CreateJob("CTAJob_InetTQL", 0, 2);
        pCheck->Set("Name", "ACL.checkuser");
        pCheck->Set("Body", "", 0);
        ASSERT_EQ(s->Execute(pCheck), 0);
        pCheck->Release();
        std::vector<SessionMarketRecord> check = WaitFor(s, E_JobComplete);
        ASSERT_FALSE(check.empty());
        EXPECT_EQ(check.back().errType, 0);
        s->CommitLoginSuccess();
        EXPECT_EQ(s->GetState(), SS_LoginOK);
    }
    // A K-line request of the first Shanghai stock: daily bars.
    std::string KLineRequest(int nBars) {
        return bridgetest::KLineRequestBody(bridgetest::FirstShanghaiStock(*m), market::kDay, nBars);
    }
    kiv::taapi::IJob* Redirect(ISession* s, const std::string& body) {
        kiv::taapi::IJob* pJob = s->CreateJob("CTAJob_Redirect", 0, 5);
        pJob->Set("ReqNo", 4654);
        pJob->Set("Body", body.data(), static_cast<int>(body.size()));
        return pJob;
    }

    std::shared_ptr<std::atomic<std::int64_t>> marketNow;
    std::string syscfg =
        "{\"Public\":{\"LogLevel\":4,\"UseHQDataMaintain\":1,\"UserNewCache\":1},"
        "\"HQ\":{\"HQMaintainMode\":2},\"HQRightCtrl\":{}}";
    kivtest::TempDir dir;
    kivtest::FakeAppInfo info;
    kivtest::FakeClock clock;
    std::unique_ptr<market::CMarket> m;
    std::unique_ptr<CAppCore> core;
    WaitingNotifier notifier;
};

TEST(KivSessionLoopback, CoreStartsWithTheSessionManagerAndTheStartServices) {
    MarketHost host;
    ASSERT_EQ(host.Start(), 0);
    auto* pManager = dynamic_cast<CKIVSSManager*>(host.core->GetSessionManager());
    ASSERT_NE(pManager, nullptr);
    EXPECT_NE(pManager->GetEngine(), nullptr);
    for (const char* pszName : {"HQDataMaintainSvr", "ExchangeRateSvc", "PushMsgBackSvc", "HQRightCtrl", "DataCache",
                                "PageReqPartitionSvc", "MoreLinkSvc"})
        EXPECT_NE(host.core->GetDataService(nullptr, pszName), nullptr) << pszName;
}

TEST(KivSessionLoopback, AStoppedRequestNeverReachesTheCacheOrThePool) {
    MarketHost host;
    host.syscfg =
        "{\"Public\":{\"LogLevel\":4,\"UseHQDataMaintain\":1,\"UserNewCache\":1},"
        "\"HQ\":{\"HQMaintainMode\":2,\"UseReqLimit\":1},"
        "\"HQRightCtrl\":{\"TargetRight\":{\"0\":{\"Right\":\"1\",\"Relation\":0}},"
        "\"RightToSetCode\":[{\"Right\":\"1\",\"Target\":0,\"SetCodes\":\"1\",\"TipInfo\":\"no right\"}]}}";
    ASSERT_EQ(host.Start(), 0);
    ISession* s = host.QuoteSession();
    host.LogIn(s);
    auto* pPool = static_cast<CMoreLinkSvc*>(host.core->GetDataService(nullptr, "MoreLinkSvc"));
    auto* pCache = static_cast<CDataCache*>(host.core->GetDataService(nullptr, "DataCache"));
    // Jobs the login left in the cache leave it within moments; the counts
    // are taken once they have, so that only the stopped request could
    // change them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pCache->GetPendingJobCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int nSent = pPool->GetSnapshot().nAllReqNum;
    const int nPending = pCache->GetPendingJobCount();

    // Market 1 is stopped by the rights before the cache and the pool.
    kiv::taapi::IJob* pJob = host.Redirect(s, host.KLineRequest(100));
    ASSERT_EQ(s->Execute(pJob), 0);
    EXPECT_EQ(pCache->GetPendingJobCount(), nPending);
    EXPECT_EQ(pPool->GetSnapshot().nAllReqNum, nSent);
    pJob->Release();
    std::vector<SessionMarketRecord> records = host.WaitFor(s, E_JobComplete);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().errType, 101);
    EXPECT_EQ(records.back().errCode, 200001);
    EXPECT_EQ(host.info.messages.size(), 1u);

    // A request the rights let through is taken by the pool and answered.
    std::string allowed = host.KLineRequest(100);
    allowed[2] = 0;
    pJob = host.Redirect(s, allowed);
    ASSERT_EQ(s->Execute(pJob), 0);
    EXPECT_EQ(pPool->GetSnapshot().nAllReqNum, nSent + 1);
    pJob->Release();
    records = host.WaitFor(s, E_JobComplete);
    ASSERT_FALSE(records.empty());
    EXPECT_NE(records.back().errCode, 200001);
}

TEST(KivSessionLoopback, QuoteSessionConnectsAndTheGuestLoginIsCommitted) {
    MarketHost host;
    ASSERT_EQ(host.Start(), 0);
    ISession* s = host.QuoteSession();
    host.LogIn(s);
    EXPECT_TRUE(s->IsLogin());
    EXPECT_TRUE(s->HasLogined());
    char szAddress[128] = {};
    s->GetEthernetIp(szAddress, sizeof szAddress);
    EXPECT_STREQ(szAddress, "127.0.0.1");
    EXPECT_EQ(host.m->QuoteServer()->GetOpenCount(), 1);
}

TEST(KivSessionLoopback, KLineRedirectComesBackWithTheMarketsBarsThroughTheCache) {
    MarketHost host;
    ASSERT_EQ(host.Start(), 0);
    ISession* s = host.QuoteSession();
    host.LogIn(s);
    const std::string request = host.KLineRequest(100);
    kiv::taapi::IJob* pJob = host.Redirect(s, request);
    {
        std::lock_guard<std::mutex> guard(host.notifier.lock);
        host.notifier.threads.clear();
    }
    ASSERT_EQ(s->Execute(pJob), 0);
    pJob->Release();
    std::vector<SessionMarketRecord> records = host.WaitFor(s, E_JobComplete);
    ASSERT_FALSE(records.empty());
    const SessionMarketRecord answer = records.back();
    EXPECT_EQ(answer.errType, 0);
    EXPECT_NE(answer.body, request) << "not an echo";
    EXPECT_EQ(answer.body, host.m->Answers().KLines4654(request).m_body);
    {
        std::lock_guard<std::mutex> guard(host.notifier.lock);
        EXPECT_FALSE(host.notifier.threads.empty());
        EXPECT_EQ(host.notifier.threads.count(std::this_thread::get_id()), 0u) << "delivered on the engine's threads";
    }

    // The answer cache kept it: the same request is answered before Execute
    // returns, on this thread, without the network.
    kiv::taapi::IJob* pAgain = host.Redirect(s, request);
    ASSERT_EQ(s->Execute(pAgain), 0);
    pAgain->Release();
    SessionEvent e{};
    ASSERT_TRUE(s->PopEvent(&e));
    EXPECT_EQ(e.nEvent, E_JobComplete);
    const char* pBody = nullptr;
    int nLength = 0;
    e.pJob->Get("Body", &pBody, &nLength);
    EXPECT_EQ(std::string(pBody, static_cast<std::size_t>(nLength)), answer.body);
    e.pJob->Release();
}

TEST(KivSessionLoopback, QuoteSubscriptionCrossesTheLinkAndPushesComeBack) {
    MarketHost host;
    ASSERT_EQ(host.Start(), 0);
    ISession* s = host.QuoteSession();
    host.LogIn(s);
    auto* pMaintain = static_cast<CHQDataMaintainSvr*>(host.core->GetDataService(nullptr, "HQDataMaintainSvr"));
    ASSERT_NE(pMaintain, nullptr);
    pMaintain->SetOpt("SetCurClient", host.core->FindClientBySession(s));
    const market::Security& stock = host.m->Universe().All().front();
    const std::string subscription =
        "[{\"CODE\":\"" + stock.m_strCode + "\",\"SC\":" + std::to_string(stock.m_nSetcode) + ",\"LX\":0}]";
    pMaintain->SetOpt("MoreSubscribeStock", "V1", subscription.c_str());
    // The change goes out once it is two seconds old, on the core's tick.
    for (int i = 0; i < 3; ++i) {
        host.clock.advanceSeconds(1);
        host.core->OnTimer();
    }
    // The service takes its own answer; the market tells the subscription.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (host.m->Quotes()->SubscriptionCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(host.m->Quotes()->SubscriptionCount(), 1);

    host.marketNow->fetch_add(60'000);
    EXPECT_GE(host.m->PumpPushes(), 1);
    std::vector<SessionMarketRecord> pushes = host.WaitFor(s, E_Push);
    ASSERT_FALSE(pushes.empty());
    EXPECT_EQ(pushes.back().pushType, 111);
    EXPECT_NE(pushes.back().dataString.find("V1"), std::string::npos) << "fanned out to the view";
}

TEST(KivSessionLoopback, DroppedLinkIsReopenedAndReportedReconnected) {
    MarketHost host;
    ASSERT_EQ(host.Start(), 0);
    ISession* s = host.QuoteSession();
    host.LogIn(s);
    host.m->DropAllLinks();
    std::vector<SessionMarketRecord> records = host.WaitFor(s, E_ReConnected);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(s->GetState(), SS_Logining);
    EXPECT_EQ(host.m->QuoteServer()->GetOpenCount(), 2);
}

TEST(KivSessionLoopback, SilentMarketTimesOutDropsAndTheNextRequestReopens) {
    MarketHost host;
    ASSERT_EQ(host.Start(), 0);
    ISession* s = host.QuoteSession();
    host.LogIn(s);
    s->SetOpt("JobTimeOut", 400);
    host.m->SetSilent(true);
    for (int i = 0; i < 8; ++i) {
        kiv::taapi::IJob* pJob = host.Redirect(s, host.KLineRequest(10 + i));
        ASSERT_EQ(s->Execute(pJob), 0);
        pJob->Release();
    }
    std::vector<SessionMarketRecord> records = host.WaitFor(s, E_DisCon, 20);
    ASSERT_FALSE(records.empty());
    int nTimeOuts = 0;
    for (const SessionMarketRecord& r : records) nTimeOuts += r.errType == 7 && r.errCode == 10001;
    EXPECT_EQ(nTimeOuts, 8);
    EXPECT_EQ(s->GetState(), SS_ReConWait);

    host.m->SetSilent(false);
    kiv::taapi::IJob* pJob = host.Redirect(s, host.KLineRequest(30));
    EXPECT_EQ(s->Execute(pJob), 0);
    pJob->Release();
    records = host.WaitFor(s, E_ReConnected);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().errType, 100) << "the job came back failed while reconnecting";
    EXPECT_EQ(host.m->QuoteServer()->GetOpenCount(), 2);
}

TEST(KivSessionLoopback, RefusedOpensAreTriedTwiceThenReported) {
    MarketHost host;
    ASSERT_EQ(host.Start(), 0);
    host.m->SetOpenRefusal("维护中");
    ISession* s = host.QuoteSession();
    kivtest::FrameworkLogCapture log;
    s->Connect();
    std::vector<SessionMarketRecord> records = host.WaitFor(s, E_DisCon);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].errType, 0);
    EXPECT_EQ(log.count("[Connect]开始连接服务器"), 2);
    EXPECT_EQ(s->GetState(), SS_ReConWait);
    host.m->SetOpenRefusal("");
    s->Connect();
    EXPECT_FALSE(host.WaitFor(s, E_Connected).empty());
}

// A cluster the engine's table does not hold fails every open alike: the
// first failure is reported as a failed connection, with or without the
// background balancing, and the session rests until it is asked again.
TEST(KivSessionLoopback, AnUnconfiguredClusterIsReportedAtOnceWithoutRetrying) {
    for (int nBGBalance : {0, 1}) {
        SCOPED_TRACE(nBGBalance);
        MarketHost host;
        ASSERT_EQ(host.Start(), 0);
        ISession* s = host.QuoteSession("HQSession", "190");
        s->SetOpt("UseBGBalance", nBGBalance);
        kivtest::FrameworkLogCapture log;
        for (int nAttempt = 1; nAttempt <= 2; ++nAttempt) {
            s->Connect();
            std::vector<SessionMarketRecord> records = host.WaitFor(s, E_DisCon, 5);
            ASSERT_FALSE(records.empty()) << "attempt " << nAttempt;
            EXPECT_EQ(records.back().errType, kiv::taapi::TAERR_TYPE_LOCAL);
            EXPECT_EQ(records.back().errCode, kiv::taapi::TAERR_NO_CLUSTER);
            EXPECT_TRUE(host.WaitFor(s, E_DisCon, 1).empty()) << "reported once";
            EXPECT_EQ(log.count("[Connect]开始连接服务器"), nAttempt) << "no retries";
            EXPECT_EQ(s->GetState(), SS_ReConWait);
        }
        EXPECT_EQ(host.m->QuoteServer()->GetOpenCount(), 0);
    }
}

}  // namespace
