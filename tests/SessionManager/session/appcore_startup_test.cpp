// The application core with the real session manager against the local
// market: the start services, push receipts, the behaviour upload, the
// connection test and the push link's login chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../test_util.h"
#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_FW/BehaviorAnalysisSvc.h"
#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_FW/TPMSvc.h"
#include "SessionManager/DataService_Util/PushMsgBackSvc.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/DataService_Util/TPConTestSvc.h"
#include "SessionManager/RegisterHQServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/datacache/CppSQLite3.h"
#include "SessionManager/fakes.h"
#include "market/Market.h"
#include "market/PlatformLogin.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "taapi/taapi.h"

namespace {

using namespace kiv::mobile;

void RegisterServices(IAppCore* pCore) {
    RegisterHQServices(pCore);
    RegisterUtilServices(pCore);
    RegisterFWServices(pCore);
}

// Counts the wake-ups of a session's events.
class AppcoreStartupNotifier : public IMsgNotify {
public:
    void OnMsgNotify() override {
        std::lock_guard<std::mutex> guard(lock);
        ++count;
        ready.notify_all();
    }
    std::mutex lock;
    std::condition_variable ready;
    int count = 0;
};

struct Event {
    int event;
    std::string name, errInfo;
    int errType, pushType;
};

bool WaitUntil(const std::function<bool()>& done, int nSeconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The host's machine information: field 7 the machine id, 12 the device
// id, 14 the client version.
class AppcoreStartupMachineAppInfo : public kivtest::FakeAppInfo {
public:
    using FakeAppInfo::FakeAppInfo;
    const char* GetMachineInfo() override { return "1;2;3;4;5;6;MID-E2E;8;9;10;11;DEV-12;13;VER-14"; }
};

class StartupHost {
public:
    StartupHost()
        : info(dir.path()),
          clock(
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count()) {}
    ~StartupHost() {
        if (core) core->Exit();
        core.reset();
        if (m) m->Stop();
    }

    int Start() {
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bTrading = false;
        options.m_bPushThread = false;
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        EXPECT_TRUE(m->Start(&error)) << error;
        std::string clusters;
        for (const char* pszCluster : {"100", "400", "10000", "300"}) {
            clusters += std::string("<Cluster ID=\"") + pszCluster + "\"><Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
                        std::to_string(m->QuotePort()) + "\" Weight=\"100\"/></Cluster>";
        }
        info.taapiXml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" "
            "IoThreads=\"2\"><ClusterGroup>" +
            clusters + "</ClusterGroup></TAEngine></TAAPI>";
        kivtest::writeFile(info.home + "syscfg.json",
                           "{\"Public\":{\"LogLevel\":4,\"BehaviorAnalysisSync\":1,\"CountGapTime\":60,"
                           "\"VendorId\":7,\"AppId\":9}}");
        kivtest::writeFile(info.home + "syscfg/ixdict.xml",
                           kivtest::readFile(std::string(KIV_SOURCE_DIR) + "/home/syscfg/ixdict.xml"));
        core = std::make_unique<CAppCore>(&CreateKIVSessionManager, &RegisterServices);
        return core->Init(&info);
    }

    // A logged-in quote session of a new client, its events on the
    // notifier.
    ISession* LoggedIn(const char* pszName = "HQSession") {
        IMBClient* pClient = core->CreateClient(0, pszName);
        pClient->SetUserInfo("10001", "kivuser", "0", 0);
        ISession* s = pClient->GetSession();
        s->SetOpt("PushQueueTag", 1);
        EXPECT_TRUE(s->Init(&notifier, 0, "100"));
        s->Connect();
        EXPECT_TRUE(WaitFor(s, [](const Event& e) { return e.event == E_Connected; }));
        kiv::taapi::IJob* pCheck = s->CreateJob("CTAJob_InetTQL", 0, 2);
        pCheck->Set("Name", "ACL.checkuser");
        pCheck->Set("Body", "", 0);
        s->Execute(pCheck);
        pCheck->Release();
        EXPECT_TRUE(WaitFor(s, [](const Event& e) { return e.name == "ACL.checkuser"; }));
        s->CommitLoginSuccess();
        return s;
    }
    // Takes the session's events until one matches.
    bool WaitFor(ISession* s, const std::function<bool(const Event&)>& match, int nSeconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        for (;;) {
            SessionEvent e{};
            while (s->PopEvent(&e)) {
                Event seen{e.nEvent, "", "", 0, 0};
                if (e.pJob) {
                    const char* psz = nullptr;
                    if (e.pJob->Get("Name", &psz) && psz) seen.name = psz;
                    if (e.pJob->Get("ErrInfo", &psz) && psz) seen.errInfo = psz;
                    e.pJob->Get("ErrType", &seen.errType);
                    e.pJob->Get("PushType", &seen.pushType);
                    e.pJob->Release();
                }
                events.push_back(seen);
                if (match(seen)) return true;
            }
            std::unique_lock<std::mutex> guard(notifier.lock);
            if (notifier.ready.wait_until(guard, deadline) == std::cv_status::timeout) return false;
        }
    }
    std::string Log() const { return kivtest::readFile(info.log + "DataModule.log"); }
    std::string Cache() const { return kivtest::readFile(info.tmp + "datacache.json"); }

    kivtest::TempDir dir;
    AppcoreStartupMachineAppInfo info;
    kivtest::FakeClock clock;
    std::unique_ptr<market::CMarket> m;
    std::unique_ptr<CAppCore> core;
    AppcoreStartupNotifier notifier;
    std::vector<Event> events;
};

TEST(AppCoreStartup, StartsThePushAcknowledgementAndAcknowledgesReceipts) {
    StartupHost h;
    ASSERT_EQ(h.Start(), 0);
    ASSERT_NE(dynamic_cast<CKIVSSManager*>(h.core->GetSessionManager()), nullptr);
    EXPECT_NE(dynamic_cast<CPushMsgBackSvc*>(h.core->GetDataService(nullptr, "PushMsgBackSvc")), nullptr);
    ISession* s = h.LoggedIn();
    h.m->Platform()->PushMessage(1, "m-42");
    h.m->Platform()->PushMessage(0, "m-43");
    EXPECT_TRUE(h.WaitFor(s, [](const Event& e) { return e.event == E_Push && e.pushType == 105; }));
    ASSERT_TRUE(WaitUntil([&] { return !h.m->Platform()->ReceiptIDs().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(h.m->Platform()->ReceiptIDs(), std::vector<std::string>({"m-42"}));
}

TEST(AppCoreStartup, BehaviorRecordsDrainToTheMarket) {
    StartupHost h;
    ASSERT_EQ(h.Start(), 0);
    h.LoggedIn();
    auto* pService = static_cast<CBehaviorAnalysisSvc*>(h.core->GetDataService(nullptr, "BehaviorAnalysisSvc"));
    ASSERT_NE(pService, nullptr);
    pService->SetOpt("SetCurClient", h.core->FindClientBySessionName("HQSession"));
    h.core->SetNetStatus(1);
    for (int i = 0; i < 450; ++i) pService->AddClientOperInfo("Phone", "P", "N", "F", "Cmd", "", 0, "", 1);
    ASSERT_EQ(pService->SyncNextBatch(), 0);
    ASSERT_TRUE(WaitUntil([&] { return h.m->Platform()->BehaviorRecords().size() >= 450; }));
    ASSERT_TRUE(WaitUntil([&] { return h.Cache().find("BehaviorAnalysisLastSyncTime") != std::string::npos; }));
    CppSQLite3DB db;
    db.open((h.info.tmp + "CacheData2.db").c_str(), 0x10006);
    EXPECT_EQ(db.execScalar("SELECT count(*) FROM t_behavior_analysis;"), 0);
    EXPECT_EQ(h.m->Platform()->BehaviorRecords().size(), 450u);
}

TEST(AppCoreStartup, ConnectionTestAnswersConnectOkAndRecordsTheBestHost) {
    StartupHost h;
    ASSERT_EQ(h.Start(), 0);
    ISession* s = h.LoggedIn();
    auto* pTest = dynamic_cast<CTPConTestSvc*>(
        h.core->GetDataService(h.core->FindClientBySessionName("HQSession"), "TPConTestSvc"));
    ASSERT_NE(pTest, nullptr);
    EXPECT_EQ(pTest->Request(0, "", 0), 0);
    EXPECT_TRUE(h.WaitFor(s, [](const Event& e) { return e.name == "Local:ConnectOk"; }));
    EXPECT_EQ(h.events.back().errInfo, "服务器链接成功");
    EXPECT_TRUE(WaitUntil([&] { return !pTest->IsRunning(); }));
    EXPECT_TRUE(WaitUntil([&] { return h.Cache().find("[400,") != std::string::npos; })) << h.Cache();
}

TEST(AppCoreStartup, PushLinkChainEndsWithTheTPMLogin) {
    StartupHost h;
    ASSERT_EQ(h.Start(), 0);
    h.m->Platform()->SetDeviceToken(9000000000000000001ull, true);
    auto* pLink = dynamic_cast<CTPMSvc*>(h.core->GetDataService(nullptr, "TPMSvc"));
    ASSERT_NE(pLink, nullptr);
    // The back-stage check takes the token of the platform-service login.
    const std::string runParam =
        R"({"Token":")" + market::TokenOf("13800138000") + R"(","OID":"oid-1","ClustreID":"300"})";
    pLink->SetOpt("RunParam", runParam.c_str());
    AppcoreStartupNotifier callers;
    ASSERT_EQ(pLink->Run(&callers), 0);
    ISession* pTPM = pLink->TPMSession();
    ASSERT_NE(pTPM, nullptr);
    IMBClient* pBack = h.core->FindClientBySessionName("BackstageTP");
    ASSERT_NE(pBack, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return pTPM->IsLogin() != FALSE; }, 30))
        << "back-stage connected " << pBack->GetSession()->IsConnected() << ", logged in "
        << pBack->GetSession()->IsLogin() << "; TPM link connected " << pTPM->IsConnected() << ", state "
        << pTPM->GetState() << "; logins at the market " << h.m->Platform()->TPMLogins();
    EXPECT_NE(h.Log().find("TPM链接登陆成功!"), std::string::npos);
    EXPECT_EQ(pLink->GetDeviceToken(), 9000000000000000001ull);
    EXPECT_NE(h.Cache().find("\"9000000000000000001\""), std::string::npos);
    EXPECT_EQ(h.m->Platform()->TPMLogins(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !h.m->Platform()->DeviceInfos().empty(); }));
    EXPECT_NE(h.m->Platform()->DeviceInfos()[0].find("9000000000000000001"), std::string::npos);
}

}  // namespace
