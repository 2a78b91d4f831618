// The connection-test service against a scripted test session: set-up of
// the session, the retries, the one "ConnectOk" answer and its aftermath,
// reuse, and destruction while the timer is registered.
#include "SessionManager/DataService_Util/TPConTestSvc.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/hook_fakes.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using kivtest::QJob;
using kivtest::QSession;
using namespace kiv::mobile;

class TestLinkSession : public QSession {
public:
    using QSession::QSession;
    int SetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        std::string key = k;
        if (key == "OpenJobName") key += "=" + std::string(va_arg(a, const char*));
        else if (key == "LazyTimeOut" || key == "PushQueueTag") key += "=" + std::to_string(va_arg(a, int));
        else if (key == "ClientInfo") {
            key += "=";
            for (int i = 0; i < 9; ++i) {
                if (i) key += "|";
                key += (i == 2 || i == 4 || i == 8) ? std::to_string(va_arg(a, int)) : va_arg(a, const char*);
            }
        }
        va_end(a);
        options.push_back(key);
        return 0;
    }
    BOOL Init(IMsgNotify* pNotify, DWORD dwOptions, const char* pszCluster) override {
        ++inits;
        notify = pNotify;
        connOptions = dwOptions;
        cluster = pszCluster;
        return TRUE;
    }
    int Connect() override { return ++connects, 0; }
    int CommitLoginSuccess() override { return ++commits, 0; }
    int Exit(BOOL) override { return exited = true, 0; }
    BOOL PopEvent(SessionEvent* pEvent) override {
        if (events.empty()) return FALSE;
        *pEvent = events.front();
        events.pop_front();
        return TRUE;
    }
    // Queues an event of a new job of that type and wakes the notifier.
    void Fire(int nEvent, int nJobType) {
        events.push_back({nEvent, this, new QJob("CTAJob_OpenEx", 0, nJobType)});
        if (notify) notify->OnMsgNotify();
    }

    std::vector<std::string> options;
    std::deque<SessionEvent> events;
    IMsgNotify* notify = nullptr;
    DWORD connOptions = 0;
    std::string cluster;
    int inits = 0, connects = 0, commits = 0;
    bool exited = false;
};

class TestLinkManager : public kivtest::QSessionManager {
public:
    ISession* CreateSession(const char* name) override {
        if (std::string(name) != "TPConTestSvc") return QSessionManager::CreateSession(name);
        QSession*& s = sessions[name];
        if (!s) {
            s = new TestLinkSession(name);
            s->AddRef();
        }
        return s;
    }
};

ISessionManager* CreateTestLinkManager(IAppCore*) {
    kivtest::currentManager() = new TestLinkManager();
    return kivtest::currentManager();
}

class MachineAppInfo : public kivtest::FakeAppInfo {
public:
    using FakeAppInfo::FakeAppInfo;
    const char* GetMachineInfo() override { return "1;2;3;4;5;6;7;8;9;10;11;12;13;DEVICE-FOURTEEN-WHICH-IS-LONGER-THAN-31;15"; }
};

struct ConnHost {
    ConnHost() : info(dir.path()) {
        kivtest::writeFile(info.home + "syscfg.json", R"({"Public":{"LogLevel":4}})");
        core = std::make_unique<CAppCore>(&CreateTestLinkManager, &RegisterUtilServices);
        EXPECT_EQ(core->Init(&info), 0);
        owner = core->CreateClient(0, "HQSession");
        service = dynamic_cast<CTPConTestSvc*>(core->GetDataService(owner, "TPConTestSvc"));
    }
    ~ConnHost() {
        core->Exit();
        core.reset();
    }
    TestLinkSession* Link() {
        return static_cast<TestLinkSession*>(kivtest::currentManager()->sessions["TPConTestSvc"]);
    }
    QSession* Owner() { return kivtest::currentManager()->sessions["HQSession"]; }
    int Run() { return service->Request(0, "", 0); }
    std::string Log() const { return kivtest::readFile(info.log + "DataModule.log"); }

    kivtest::TempDir dir;
    MachineAppInfo info;
    std::unique_ptr<CAppCore> core;
    IMBClient* owner = nullptr;
    CTPConTestSvc* service = nullptr;
};

TEST(ConnTest, RunSetsUpTheTestSessionOnceAndConnects) {
    ConnHost h;
    ASSERT_NE(h.service, nullptr);
    EXPECT_EQ(h.Run(), 0);
    TestLinkSession* pLink = h.Link();
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->options,
              std::vector<std::string>({"OpenJobName=CTAJob_OpenEx", "LazyTimeOut=3", "PushQueueTag=1",
                                        "ClientInfo=PhoneTest|Phone|37|DEVICE-FOURTEEN-WHICH-IS-LONGER|0||||0"}));
    EXPECT_EQ(pLink->inits, 1);
    EXPECT_EQ(pLink->notify, static_cast<IMsgNotify*>(h.service));
    EXPECT_EQ(pLink->connOptions, static_cast<DWORD>(CO_LAZYCON));
    EXPECT_EQ(pLink->cluster, "400");
    EXPECT_EQ(pLink->connects, 1);
    EXPECT_TRUE(h.service->IsRunning());
    EXPECT_EQ(h.Run(), 0);  // already running: nothing changes
    EXPECT_EQ(pLink->connects, 1);
    EXPECT_EQ(pLink->inits, 1);
    EXPECT_EQ(h.core->CountTimers(h.service), 1);
    h.service->OnTimer(h.service->GetTimerID());  // the retry
    EXPECT_EQ(pLink->connects, 2);
}

TEST(ConnTest, ClusterIDCountsOnlyBeforeTheFirstRun) {
    ConnHost h;
    h.service->SetOpt("ClusterID", "500");
    h.Run();
    EXPECT_EQ(h.Link()->cluster, "500");
    h.Link()->Fire(E_Connected, 2);
    h.service->SetOpt("ClusterID", "600");
    h.Run();
    EXPECT_EQ(h.Link()->cluster, "500");
    EXPECT_NE(h.Log().find("启动链接检查(600)"), std::string::npos);
}

TEST(ConnTest, ConnectedLinkIsAnsweredOnceAndStopsTheRetries) {
    ConnHost h;
    h.Run();
    TestLinkSession* pLink = h.Link();
    pLink->Fire(E_Connected, 5);      // another job type
    pLink->Fire(E_JobComplete, 2);    // another event
    EXPECT_TRUE(h.Owner()->host.empty());
    EXPECT_TRUE(h.service->IsRunning());
    pLink->Fire(E_Connected, 2);
    ASSERT_EQ(h.Owner()->host.size(), 1u);
    EXPECT_EQ(h.Owner()->host[0].name, "Local:ConnectOk");
    EXPECT_EQ(h.Owner()->host[0].errInfo, "服务器链接成功");
    EXPECT_EQ(h.Owner()->host[0].errType, 0);
    EXPECT_FALSE(h.service->IsRunning());
    EXPECT_EQ(pLink->commits, 1);
    EXPECT_EQ(pLink->options.back(), "SetBestHost");
    IMBClient* pTest = h.core->FindClientBySessionName("TPConTestSvc");
    ASSERT_NE(pTest, nullptr);
    EXPECT_STREQ(pTest->GetUserID(), "ClientTPTest");
    const int nConnects = pLink->connects;
    h.service->OnTimer(h.service->GetTimerID());
    EXPECT_EQ(pLink->connects, nConnects);
    EXPECT_NE(h.Log().find("通知链接成功(400)"), std::string::npos);
    // A later run reuses the session.
    EXPECT_EQ(h.Run(), 0);
    EXPECT_EQ(pLink->inits, 1);
    EXPECT_EQ(pLink->connects, nConnects + 1);
    pLink->Fire(E_ReConnected, 2);
    EXPECT_EQ(h.Owner()->host.size(), 2u);
}

TEST(ConnTest, DestructionKillsTheTimerAndExitsTheTestSession) {
    ConnHost h;
    auto* pService = new CTPConTestSvc(h.owner, h.core.get());
    pService->Request(0, "", 0);
    TestLinkSession* pLink = h.Link();
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(h.core->CountTimers(pService), 1);
    delete pService;
    EXPECT_EQ(h.core->CountTimers(pService), 0);
    EXPECT_TRUE(pLink->exited);
}

}  // namespace
