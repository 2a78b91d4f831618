/*
 * Exercises the data model through a real CAppCore that runs on a fake session manager and a
 * temporary folder. The fixture builds a fresh core for each test; the tests reach the model
 * through it and judge the outcome by returned pointers, the text of DataModule.log and counters
 * kept in the fakes. The first tests cover configuration files and data services, including the
 * order of their deletion, and the later ones cover clients, user folders and the check made
 * before a send. Objects handed out by the model stay its property, so no test frees them.
 */
#include "SessionManager/appcore/DataModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "SessionManager/AppCore.h"
#include "SessionManager/LocalCfg.h"
#include "SessionManager/appcore/CfgJson.h"
#include "SessionManager/appcore/CfgOther.h"
#include "SessionManager/appcore/CfgXML.h"
#include "SessionManager/appcore/MBClient.h"
#include "fakes.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "test_services.h"
#include "test_util.h"

using namespace kiv::mobile;
namespace fs = std::filesystem;

namespace {

// The order of the members matters: host_ is built from the folder of dir_, and core_ is destroyed
// first, while the host object and the folder still exist.
class DataModelTest : public ::testing::Test {
protected:
    DataModelTest() : host_(dir_.path()) {
        // Both states are global and survive from one test to the next. They are cleared before
        // the core is created, because Session() later finds the manager through this state and
        // the service counters must start from nothing.
        kivtest::managerState() = {};
        kivtest::serviceLog() = {};
        core_ = std::make_unique<CAppCore>(&kivtest::CreateFakeSessionManager, nullptr);
        EXPECT_EQ(core_->Init(&host_), 0);
        XLog::Framework().SetLevel(XLOG_DEBUG);
    }
    CDataModel* Model() { return static_cast<CDataModel*>(core_->GetDataModel()); }
    // Reads the file afresh on each call, so a check sees the lines written up to that moment.
    std::string HostLog() const { return kivtest::readFile(host_.log + "DataModule.log"); }
    // The session is borrowed and no reference is counted for the caller, which the checks on refs
    // rely on.
    kivtest::FakeSession* Session(const char* name) { return kivtest::managerState().manager->session(name); }

    kivtest::TempDir dir_;
    kivtest::FakeAppInfo host_;
    std::unique_ptr<CAppCore> core_;
};

TEST_F(DataModelTest, DaxExtensionMeansEncipheredExactly) {
    // Neither file exists on disk; the choice rests on the name alone. The comparison is case
    // sensitive, so ".dax" gives an encrypted object and ".DAX" a plain one of the same type.
    auto* lower = dynamic_cast<CLocalCfgBase*>(Model()->OpenCfg(dir_.file("taapi.dax").c_str(), CfgType_XML, false));
    auto* upper = dynamic_cast<CLocalCfgBase*>(Model()->OpenCfg(dir_.file("taapi.DAX").c_str(), CfgType_XML, false));
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_TRUE(lower->IsEncrypted());
    EXPECT_FALSE(upper->IsEncrypted());
    EXPECT_EQ(lower->GetCfgType(), CfgType_XML);
    EXPECT_NE(HostLog().find("创建(" + dir_.file("taapi.dax") + ")配置"), std::string::npos);
}

TEST_F(DataModelTest, OnePathOneObjectWhateverTheType) {
    std::string path = dir_.file("a.json");
    ILocalCfg* first = Model()->OpenCfg(path.c_str(), CfgType_Json, false);
    // The second call differs in type and in the last argument and still gets the first object.
    // The path is the whole key, so the type given by the first opener stays in force.
    EXPECT_EQ(Model()->OpenCfg(path.c_str(), CfgType_INI, true), first);
    EXPECT_EQ(Model()->FindCfg(path.c_str()), first);
    // A lookup of a path nobody opened gives null and does not create an object, unlike OpenCfg.
    EXPECT_EQ(Model()->FindCfg(dir_.file("b.json").c_str()), nullptr);
}

TEST_F(DataModelTest, TypesCreateTheirKinds) {
    // The four flags say which casts must succeed. The last three rows expect both ini and other,
    // since a CCfgOther is also a CCfgINI. The values 4 and -1 show that a type without a kind of
    // its own falls back to CCfgOther.
    struct Row {
        DWORD type;
        const char* name;
        bool json, xml, ini, other;
    } rows[] = {
        {CfgType_Json, "j", true, false, false, false},
        {CfgType_MemCache, "m", true, false, false, false},
        {CfgType_XML, "x", false, true, false, false},
        {CfgType_INI, "i", false, false, true, false},
        {4, "four", false, false, true, true},
        {CfgType_Other, "o", false, false, true, true},
        {static_cast<DWORD>(-1), "neg", false, false, true, true},
    };
    // Each row needs a name of its own: with a repeated path OpenCfg would return the object of
    // the earlier row, whatever type was asked for.
    for (const Row& row : rows) {
        ILocalCfg* p = Model()->OpenCfg(dir_.file(row.name).c_str(), row.type, true);
        EXPECT_EQ(dynamic_cast<CCfgJson*>(p) != nullptr, row.json) << row.name;
        EXPECT_EQ(dynamic_cast<CCfgXML*>(p) != nullptr, row.xml) << row.name;
        EXPECT_EQ(dynamic_cast<CCfgINI*>(p) != nullptr, row.ini) << row.name;
        EXPECT_EQ(dynamic_cast<CCfgOther*>(p) != nullptr, row.other) << row.name;
    }
}

TEST_F(DataModelTest, ReleaseCfgEmptiesButKeepsTheObject) {
    std::string path = dir_.file("x.xml");
    kivtest::writeFile(path, "<R><A v=\"1\"/></R>");
    ILocalCfg* p = Model()->OpenCfg(path.c_str(), CfgType_XML, false);
    Model()->ReleaseCfg(path.c_str());
    EXPECT_NE(HostLog().find("释放(" + path + ")配置"), std::string::npos);
    // Callers may go on holding the pointer after a release, because the same object comes back.
    // It is empty, though the file was written with one A element, so reopening the path does not
    // load it again.
    EXPECT_EQ(Model()->OpenCfg(path.c_str(), CfgType_XML, false), p);
    EXPECT_EQ(p->GetItemCount("", "A", false), 0);
}

TEST_F(DataModelTest, ServicesAreFoundByServiceNameThenClassName) {
    kivtest::RegisterTestServices(core_.get());
    IDataService* byService = Model()->GetDataService(nullptr, "HQDataService");
    ASSERT_NE(byService, nullptr);
    // Asking again under the same text returns the kept service and creates nothing.
    EXPECT_EQ(Model()->GetDataService(nullptr, "HQDataService"), byService);
    // No service registered under the class name: the class record makes a
    // second service, kept under that text.
    IDataService* byClass = Model()->GetDataService(nullptr, "CHQDataService");
    ASSERT_NE(byClass, nullptr);
    EXPECT_NE(byClass, byService);
    // Both objects come from the same class record, so the fake counts them together under its
    // service name, while the model keeps two entries, one for each text it was asked for.
    EXPECT_EQ(kivtest::serviceLog().created["HQDataService"], 2);
    EXPECT_EQ(Model()->GetServiceCount(nullptr), 2);
    EXPECT_NE(HostLog().find("数据服务(CHQDataService)"), std::string::npos);
}

TEST_F(DataModelTest, UnknownNameCreatesNothing) {
    IMBClient* pClient = core_->CreateClient(0, "HQSession");
    EXPECT_EQ(Model()->GetDataService(pClient, "NoSuchSvc"), nullptr);
    // A failed lookup must not leave an empty entry for the client behind.
    EXPECT_FALSE(Model()->HasClientKey(pClient));
}

TEST_F(DataModelTest, ServicesAreKeptPerClient) {
    kivtest::RegisterTestServices(core_.get());
    IMBClient* a = core_->CreateClient(0, "A");
    IMBClient* b = core_->CreateClient(0, "B");
    IDataService* sa = a->GetDataService("HQDataService");
    IDataService* sb = b->GetDataService("HQDataService");
    EXPECT_NE(sa, sb);
    // The same service is reached by three ways: from the client, from the core with the client as
    // key, and from the model with the client's session as key.
    EXPECT_EQ(core_->GetDataService(a, "HQDataService"), sa);
    EXPECT_EQ(Model()->GetDataServiceBySession(Session("B"), "HQDataService"), sb);
    EXPECT_EQ(static_cast<CDataServiceBase*>(sa)->GetClient(), a);
}

TEST_F(DataModelTest, CfgHooksReachEveryOpenFile) {
    ILocalCfg* p1 = Model()->OpenCfg(dir_.file("1.json").c_str(), CfgType_MemCache, false);
    ILocalCfg* p2 = Model()->OpenCfg(dir_.file("2.json").c_str(), CfgType_MemCache, false);
    kivtest::RecordingCfgHook hook;
    // The hook is added once at the core, after both files were opened, and hears changes in each
    // of them. An event reads section, key and value, so setting a to 1 in section N gives
    // "change|N|a|1".
    EXPECT_EQ(core_->AddCfgHook(&hook), 0);
    p1->SetInt("N", "a", 1, -1, false);
    p2->SetInt("N", "b", 2, -1, false);
    EXPECT_EQ(hook.events, (std::vector<std::string>{"change|N|a|1", "change|N|b|2"}));
    // The hook lives on the test's stack while the core outlives it, so it is taken out before the
    // test ends. The count staying at 2 shows the removal worked.
    core_->RemoveCfgHook(&hook);
    p1->SetInt("N", "a", 3, -1, false);
    EXPECT_EQ(hook.events.size(), 2u);
}

TEST_F(DataModelTest, DestructionDeletesServicesLastFirstThenFiles) {
    kivtest::RegisterTestServices(core_.get());
    core_->GetDataService(nullptr, "DataCache");
    core_->GetDataService(nullptr, "MoreLinkSvc");
    std::string path = dir_.file("w.json");
    // The core takes name and folder apart, and the folder is passed with its closing slash so
    // that the two join into the path read back below.
    core_->OpenCfg("w.json", CfgType_Json, (dir_.path() + "/").c_str(), false)->SetInt("", "v", 1, -1, false);
    core_->Exit();
    // The call log is global state outside the core, so it can still be read after Exit. DataCache
    // was created first and must therefore be deleted second.
    auto& calls = kivtest::serviceLog().calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "delete MoreLinkSvc");
    EXPECT_EQ(calls[1], "delete DataCache");
    EXPECT_EQ(kivtest::readFile(path), "{\"v\": 1}");
}

// A service whose destructor joins a worker that opens a file of the model
// first, as the upgrade download saves its progress when the program ends.
struct JoinedWorker {
    // Written from two threads. The worker stores opened before it fulfils the promise, and the
    // destructor waits for that promise, so the test may read both flags without a lock once
    // joined is true.
    bool joined = false;
    bool opened = false;
    std::string path;
};
// A function-local static outlives the service and the model, so the results can be read after
// both are gone.
JoinedWorker& joinedWorker() {
    static JoinedWorker s;
    return s;
}

// Declared ahead because the record needs the factory, the factory needs the class, and the class
// returns the record.
IDataService* CreateJoiningService(IMBClient* pClient, IAppCore* pCore);
ServiceClassInfo kJoiningRecord{"CJoiningSvc", "JoiningSvc", 0, 1, &CreateJoiningService};

class JoiningService : public CDataServiceBase {
public:
    JoiningService(IMBClient* pClient, IAppCore* pCore)
        : CDataServiceBase(pClient, pCore, "JoiningSvc"), m_state(std::make_shared<State>()) {
        // The worker holds only what it shares, so that one left behind
        // touches nothing of the service.
        m_worker = std::thread([state = m_state, pCore] {
            {
                std::unique_lock<std::mutex> lock(state->mutex);
                // The condition also covers a destructor that set closing before the worker got
                // here; without it that wake-up would be lost. The lock is dropped before the file
                // is opened, so no mutex of the test is held inside the model.
                state->wake.wait(lock, [&] { return state->closing; });
            }
            joinedWorker().opened =
                pCore->GetDataModel()->OpenCfg(joinedWorker().path.c_str(), CfgType_Json, false) != nullptr;
            // Must stay the last step: whoever sees the promise fulfilled may rely on opened being
            // set and on the thread being about to end.
            state->done.set_value();
        });
    }
    const ServiceClassInfo* GetClassInfo() override { return &kJoiningRecord; }
    // Runs inside the core's Exit, while the model is deleting its services.
    ~JoiningService() override {
        {
            // The flag changes under the mutex so that the worker cannot test it and fall asleep
            // between the change and the notification.
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->closing = true;
        }
        m_state->wake.notify_all();
        // If the model held a lock here that OpenCfg needs, a plain join would hang the whole run.
        // The limit of 20 seconds turns such a deadlock into a failed expectation.
        joinedWorker().joined =
            m_state->done.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // A worker that never came back is left behind: the test has failed.
        if (joinedWorker().joined) m_worker.join();
        else m_worker.detach();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool closing = false;
        std::promise<void> done;
    };
    std::shared_ptr<State> m_state;
    std::thread m_worker;
};

IDataService* CreateJoiningService(IMBClient* pClient, IAppCore* pCore) { return new JoiningService(pClient, pCore); }

TEST_F(DataModelTest, AServiceJoiningAWorkerThatOpensAFileEndsWithTheModel) {
    // The record is static, so old results are cleared first. The path is set before Exit because
    // the worker reads it as soon as it is woken.
    joinedWorker() = {};
    joinedWorker().path = dir_.file("progress.json");
    Model()->RegisterService(&kJoiningRecord);
    ASSERT_NE(core_->GetDataService(nullptr, "JoiningSvc"), nullptr);
    core_->Exit();
    EXPECT_TRUE(joinedWorker().joined) << "the model and the worker waited for each other";
    EXPECT_TRUE(joinedWorker().opened);
}

// ---- Clients --------------------------------------------------------------

TEST_F(DataModelTest, UserPathBeforeUserInfoIsReported) {
    IMBClient* pClient = core_->CreateClient(0, "HQSession");
    // With no user set the id is empty and the folder becomes "user_" plus nothing plus a slash.
    // The call logs the broken condition and still returns a path.
    EXPECT_EQ(std::string(pClient->GetUserPath()), std::string(core_->GetUserPath()) + "user_/");
    EXPECT_NE(HostLog().find("strlen(m_szUserID)>0 Must be True"), std::string::npos);
}

TEST_F(DataModelTest, UserInfoCreatesTheFolderAndItsFiles) {
    IMBClient* pClient = core_->CreateClient(3, "JYSession");
    pClient->SetUserInfo("12345", "alice", "ZJZH", 2);
    std::string folder = std::string(core_->GetUserPath()) + "user_12345/";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(std::string(pClient->GetCachePath()), folder);
    EXPECT_EQ(std::string(pClient->GetUserSetCfg()->GetCfgPath()), folder + "userset.json");
    EXPECT_EQ(std::string(pClient->GetCacheCfg()->GetCfgPath()), folder + "cache.json");
    EXPECT_EQ(pClient->GetMemCacheCfg()->GetCfgType(), CfgType_MemCache);
    EXPECT_EQ(pClient->OpenUserCfg("zxg.blk", CfgType_Other, false)->GetCfgType(), CfgType_Other);
    EXPECT_EQ(pClient->GetType(), 3);
    EXPECT_EQ(pClient->GetUserFlag(), 2);
    EXPECT_STREQ(pClient->GetUserType(), "ZJZH");
    EXPECT_STREQ(core_->GetCurUserID(), "12345");
    kivtest::RecordingCfgHook hook;
    EXPECT_EQ(pClient->AddCfgHook((folder + "cache.json").c_str(), &hook), 0);
    // The path must name a file that is already open: cache.json was opened by GetCacheCfg above
    // and gives 0, none.json was not and gives 1.
    EXPECT_EQ(pClient->AddCfgHook((folder + "none.json").c_str(), &hook), 1);
    pClient->GetCacheCfg()->SetInt("", "x", 1, -1, false);
    EXPECT_EQ(hook.events.size(), 1u);
    EXPECT_EQ(pClient->RemoveCfgHook((folder + "cache.json").c_str(), &hook), 0);
}

TEST_F(DataModelTest, UserIdCannotLeaveTheUserFolder) {
    IMBClient* pClient = core_->CreateClient(0, "HQSession");
    pClient->SetUserInfo("../../evil\\x\n", "n", "t", 0);
    std::string root = core_->GetUserPath();
    std::string folder = pClient->GetUserPath();
    // Slashes, the backslash and the newline each become an underscore while dots stay.
    // "../../evil\x" and a newline thus turn into ".._.._evil_x_", a single folder name.
    EXPECT_EQ(folder, root + "user_.._.._evil_x_/");
    EXPECT_TRUE(fs::is_directory(folder));
    // Both sides are resolved first, so a ".." still acting as a path step would show up as a
    // different parent.
    EXPECT_EQ(fs::canonical(folder).parent_path(), fs::canonical(root));
    // The replacement touches the folder name alone; the id itself is returned as it was given.
    EXPECT_STREQ(pClient->GetUserID(), "../../evil\\x\n");
}

TEST_F(DataModelTest, SendOnALoggedInSessionNeedsTheUserInfo) {
    IMBClient* pClient = core_->CreateClient(0, "HQSession");
    kivtest::FakeSession* pSession = Session("HQSession");
    kivtest::FakeJob job("CTAJob_InetTQL", 0, 5);
    EXPECT_EQ(pSession->Execute(&job), 0);
    EXPECT_EQ(pSession->taken, 0) << "not logged in: the send passes";
    // From here the client's check applies: a logged-in session without user info has its job
    // taken by a hook. After SetUserInfo the same job passes, so taken stays at 1.
    pSession->login = TRUE;
    pSession->Execute(&job);
    EXPECT_EQ(pSession->taken, 1);
    EXPECT_NE(HostLog().find("请设置必须信息"), std::string::npos);
    EXPECT_NE(HostLog().find("FALSE Must be True"), std::string::npos);
    pClient->SetUserInfo("u", "n", "t", 0);
    pSession->Execute(&job);
    EXPECT_EQ(pSession->taken, 1);
    EXPECT_EQ(pClient->CheckRequiredInfo(Session("HQSession"), nullptr), 0);
}

TEST_F(DataModelTest, ClientHoldsItsSessionAndNamesIt) {
    IMBClient* pClient = core_->CreateClient(0, "HQSession");
    EXPECT_EQ(pClient->GetSession(), Session("HQSession"));
    EXPECT_STREQ(pClient->GetSessionName(), "HQSession");
    EXPECT_EQ(Session("HQSession")->refs, 2) << "manager and client";
    EXPECT_EQ(Session("HQSession")->hooks.size(), 1u);
}

}  // namespace
