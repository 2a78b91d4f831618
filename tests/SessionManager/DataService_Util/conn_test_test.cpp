// The connection-test service against a scripted test session: set-up of
// the session, the retries, the one "ConnectOk" answer and its aftermath,
// reuse, and destruction while the timer is registered.
#include "SessionManager/DataService_Util/TPConTestSvc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/scripted_session.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using kivtest::QJob;
using kivtest::QSession;
using namespace kiv::mobile;

class ConnTestMachineAppInfo : public kivtest::FakeAppInfo {
public:
    using FakeAppInfo::FakeAppInfo;
    const char* GetMachineInfo() override {
        return "1;2;3;4;5;6;7;8;9;10;11;12;13;DEVICE-FOURTEEN-WHICH-IS-LONGER-THAN-31;15";
    }
};

struct ConnHost {
    ConnHost() : info(dir.path()) {
        kivtest::writeFile(info.home + "syscfg.json", R"({"Public":{"LogLevel":4}})");
        core = std::make_unique<CAppCore>(&kivtest::CreateScriptedManager, &RegisterUtilServices);
        EXPECT_EQ(core->Init(&info), 0);
        owner = core->CreateClient(0, "HQSession");
        service = dynamic_cast<CTPConTestSvc*>(core->GetDataService(owner, "TPConTestSvc"));
    }
    ~ConnHost() {
        core->Exit();
        core.reset();
    }
    kivtest::ScriptedSession* Link() { return kivtest::Scripted("TPConTestSvc"); }
    QSession* Owner() { return kivtest::Scripted("HQSession"); }
    int Run() { return service->Request(0, "", 0); }
    std::string Log() const { return kivtest::readFile(info.log + "DataModule.log"); }

    kivtest::TempDir dir;
    ConnTestMachineAppInfo info;
    std::unique_ptr<CAppCore> core;
    IMBClient* owner = nullptr;
    CTPConTestSvc* service = nullptr;
};

TEST(ConnTest, RunSetsUpTheTestSessionOnceAndConnects) {
    ConnHost h;
    ASSERT_NE(h.service, nullptr);
    EXPECT_EQ(h.Run(), 0);
    kivtest::ScriptedSession* pLink = h.Link();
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
    kivtest::ScriptedSession* pLink = h.Link();
    pLink->Fire(E_Connected, 5);    // another job type
    pLink->Fire(E_JobComplete, 2);  // another event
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
    kivtest::ScriptedSession* pLink = h.Link();
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(h.core->CountTimers(pService), 1);
    delete pService;
    EXPECT_EQ(h.core->CountTimers(pService), 0);
    EXPECT_TRUE(pLink->exited);
}

}  // namespace
