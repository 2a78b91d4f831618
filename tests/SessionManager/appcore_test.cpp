/*
 * Drives a CAppCore with a fake host, a fake session manager and recording test services, and
 * checks what reached them. A test writes the configuration it needs into the host's folders
 * before Init, which reads it, and then looks at the core's answers, the framework log,
 * managerState or serviceLog. Those two states are shared by all the tests, so the fixture clears
 * them each time. Timer tests move a FakeClock and mostly call OnTimer themselves, using promises
 * to hold a callback at a known point.
 */
#include "SessionManager/AppCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <filesystem>
#include <string>
#include <thread>

#include "fakes.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "test_services.h"
#include "test_util.h"

using namespace kiv::mobile;
namespace fs = std::filesystem;

namespace {

// One cluster, 100, with hosts 1 and 2. The cluster tests count on host 9 and cluster 200 not
// being in it.
const char kTaapiXml[] =
    "<taapi><TAEngine><ClusterGroup>"
    "<Cluster ID=\"100\"><Host ID=\"1\"/><Host ID=\"2\"/></Cluster>"
    "</ClusterGroup></TAEngine></taapi>";

// Builds the core only when it is first asked for, so a test can prepare files, host text and
// manager results beforehand.
class AppCoreTest : public ::testing::Test {
protected:
    // host_ takes its folders from dir_, so dir_ must stay declared before it. The shared states
    // are cleared before rsManager is set, or the pointer to this test's rs_ would be lost again.
    AppCoreTest() : host_(dir_.path()) {
        managerState() = {};
        managerState().rsManager = &rs_;
        kivtest::serviceLog() = {};
    }
    // The core goes first, while the host, rs_ and the log capture it may still use are alive.
    ~AppCoreTest() override { core_.reset(); }
    static kivtest::FakeManagerState& managerState() { return kivtest::managerState(); }
    void WriteHome(const std::string& name, const std::string& text) { kivtest::writeFile(host_.home + name, text); }
    // Makes the core on the first call and returns the same one afterwards. A core that a test has
    // put into core_ itself is kept, and after core_.reset() the next call makes a new one, which
    // needs its own Init.
    CAppCore& Core() {
        if (!core_)
            core_ = std::make_unique<CAppCore>(&kivtest::CreateFakeSessionManager, &kivtest::RegisterTestServices);
        return *core_;
    }
    int Init() { return Core().Init(&host_); }
    kivtest::FakeSessionManager* Manager() { return managerState().manager; }
    // The framework log the core opened in the host's log folder.
    bool HostLog(const std::string& needle) const {
        // Reads the whole log again at each call, so lines written since the last check are seen.
        return kivtest::readFile(host_.log + "DataModule.log").find(needle) != std::string::npos;
    }

    // Members are destroyed in reverse order: the folder goes last, after everything that may have
    // files open in it.
    kivtest::TempDir dir_;
    kivtest::FakeAppInfo host_;
    CSysRSManager rs_;
    kivtest::FrameworkLogCapture log_;
    std::unique_ptr<CAppCore> core_;
};

TEST_F(AppCoreTest, WithoutSyscfgJsonTheIniIsTheSystemConfiguration) {
    WriteHome("syscfg/qscfg.ini", "[Public]\r\nLogLevel=3\r\nQSID=12\r\n");
    WriteHome("syscfg/taapi.xml", kTaapiXml);
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(Core().GetSystemCfg()->GetCfgType(), CfgType_INI);
    EXPECT_EQ(XLog::Framework().GetLevel(), 3);
    // The ini has no MachInfo entry, so the flag stays 0.
    EXPECT_EQ(Core().GetMachInfoFlag(), 0);
    // Uses count because operator[] would add an entry of 0 for the name it looks up. HQRightCtrl
    // has no section in this configuration, so the service is not made.
    EXPECT_EQ(kivtest::serviceLog().created.count("HQRightCtrl"), 0u);
    for (const char* name :
         {"HQDataMaintainSvr", "ExchangeRateSvc", "PushMsgBackSvc", "DataCache", "PageReqPartitionSvc", "MoreLinkSvc"})
        EXPECT_EQ(kivtest::serviceLog().created[name], 1) << name;
    EXPECT_EQ(kivtest::serviceLog().created.count("CacheUserInfo"), 0u);
    EXPECT_EQ(Core().GetQSID(), 12);
    EXPECT_TRUE(Core().IsInitialized());
    EXPECT_EQ(XLog::Framework().GetPath(), host_.log + "DataModule.log");
}

// The counterpart of the ini test: with syscfg.json present, the same settings come from its
// Public section.
TEST_F(AppCoreTest, SyscfgJsonGivesLevelMachineValueAndRightsService) {
    WriteHome("syscfg.json",
              "{\"Public\": {\"LogLevel\": 2, \"MachInfo\": 7, \"AppName\": \"kiv\","
              " \"DeviceName\": \"mac\", \"UserPath\": \"users\"}, \"HQRightCtrl\": {}}");
    WriteHome("syscfg/taapi.xml", kTaapiXml);
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(Core().GetSystemCfg()->GetCfgType(), CfgType_Json);
    EXPECT_EQ(XLog::Framework().GetLevel(), 2);
    EXPECT_EQ(Core().GetMachInfoFlag(), 7);
    // The section is empty in the file: its presence is enough for the service to be created.
    EXPECT_EQ(kivtest::serviceLog().created["HQRightCtrl"], 1);
    EXPECT_STREQ(Core().GetAppName(), "kiv");
    EXPECT_STREQ(Core().GetDeviceName(), "mac");
    // The configured "users" is relative. It comes back below the host's home folder and with a
    // slash at its end.
    EXPECT_EQ(std::string(Core().GetUserPath()), host_.home + "users/");
    // The first text is kept.
    Core().GetSystemCfg()->SetString("Public", "UserPath", "other", -1, false);
    EXPECT_EQ(std::string(Core().GetUserPath()), host_.home + "users/");
}

// The core translates its own log level for the engine: level 1 becomes "0" and level 2 becomes
// "4". Path, On and Flush are set the same way for both.
TEST_F(AppCoreTest, EngineLogSettingsFollowTheLogLevel) {
    struct Row {
        int level;
        const char* engineLevel;
    } rows[] = {{1, "0"}, {2, "4"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        // Configuration is read in Init, so each row needs a new core; the old one would keep the
        // previous level.
        core_.reset();
        WriteHome("syscfg.json", "{\"Public\": {\"LogLevel\": " + std::to_string(row.level) + "}}");
        WriteHome("syscfg/taapi.xml", kTaapiXml);
        ASSERT_EQ(Init(), 0);
        char sz[256];
        ILocalCfg* pTaapi = Core().GetTaapiCfg();
        // The log section is not in kTaapiXml, so every value read here was put in by the core
        // during Init.
        EXPECT_STREQ(pTaapi->GetString("TAEngine/Log", "Level", sz, sizeof sz, -1, false), row.engineLevel);
        EXPECT_EQ(std::string(pTaapi->GetString("TAEngine/Log", "Path", sz, sizeof sz, -1, false)),
                  host_.log + "taapi.log");
        EXPECT_STREQ(pTaapi->GetString("TAEngine/Log", "On", sz, sizeof sz, -1, false), "1");
        EXPECT_STREQ(pTaapi->GetString("TAEngine/Log", "Flush", sz, sizeof sz, -1, false), "YES");
        // Handed to the manager, not written to the file.
        EXPECT_NE(managerState().initXml.find("Level=\"" + std::string(row.engineLevel) + "\""), std::string::npos);
        EXPECT_EQ(kivtest::readFile(host_.home + "syscfg/taapi.xml"), kTaapiXml);
    }
}

// Only the value "1" selects the .dax file; "2" falls back to the .xml like the last row. Neither
// file is written here, so the test also shows that Init succeeds without an engine configuration
// and still records the path it chose.
TEST_F(AppCoreTest, EncryptedConfigurationSelectsTheDaxFile) {
    struct Row {
        const char* value;
        const char* file;
    } rows[] = {{"1", "syscfg/taapi.dax"}, {"2", "syscfg/taapi.xml"}, {"", "syscfg/taapi.xml"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        core_.reset();
        WriteHome("syscfg.json", std::string("{\"Public\": {\"CfgEncrypt\": \"") + row.value + "\"}}");
        ASSERT_EQ(Init(), 0);
        EXPECT_EQ(std::string(Core().GetTaapiCfg()->GetCfgPath()), host_.home + row.file);
    }
}

// Both sources exist, the file and the host's own text, and the manager receives the host's text
// unchanged.
TEST_F(AppCoreTest, HostTextIsPreferredForTheEngine) {
    WriteHome("syscfg/taapi.xml", kTaapiXml);
    host_.taapiXml = "<host/>";
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(managerState().initXml, "<host/>");
}

// The manager's result, 11, comes out of Init unchanged. Init stops there: no service is created,
// and GetSessionManager gives null although a creator was supplied.
TEST_F(AppCoreTest, FailedSessionManagerStopsInit) {
    managerState().initResult = 11;
    EXPECT_EQ(Init(), 11);
    // The log pads the code to three places, which is why there is a space before 11.
    EXPECT_TRUE(HostLog("[ERR ][ 11]"));
    EXPECT_TRUE(HostLog("回话管理器初始化失败"));
    EXPECT_FALSE(Core().IsInitialized());
    EXPECT_EQ(Core().GetSessionManager(), nullptr);
    EXPECT_EQ(kivtest::serviceLog().created.size(), 0u);
}

TEST_F(AppCoreTest, NoSessionManagerCreatorFailsInit) {
    // Put into core_ directly so that Core() does not build one with the fake creator. Without a
    // creator Init returns its own code, 10.
    core_ = std::make_unique<CAppCore>();
    EXPECT_EQ(Init(), 10);
}

// Records the id of each run and then calls onRun, if set. AddRef and Release count nothing, so
// the timers can live on the test's stack; they must outlast every tick that may still call them.
// The vector has no lock, so a test may read it only when no tick is running.
struct CountingTimer : IMBTimer {
    void OnTimer(DWORD id) override {
        runs.push_back(id);
        if (onRun) onRun(id);
    }
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }
    std::vector<DWORD> runs;
    std::function<void(DWORD)> onRun;
};

// A timer is due when more than its interval has passed, not when exactly that much has. The clock
// is in milliseconds and the interval in seconds: added at 0 s with interval 5, the timer is not
// due at 5 s, runs at 6 s, and then at 12 s because the next interval counts from the run.
TEST_F(AppCoreTest, HostTickedTimersRunAfterMoreThanTheirInterval) {
    kivtest::FakeClock clock(1000000);
    ASSERT_EQ(Init(), 0);
    CountingTimer five, zero, threadTicked;
    DWORD idFive = Core().AddTimer(5, &five, true);
    DWORD idZero = Core().AddTimer(0, &zero, true);
    // The last argument chooses who ticks the timer: true for the host's OnTimer calls, false for
    // the core's own thread.
    Core().AddTimer(0, &threadTicked, false);
    EXPECT_EQ(idZero, idFive + 1);
    std::vector<int> fiveRuns, zeroRuns;
    for (int t = 1; t <= 13; ++t) {
        clock.set(1000000 + t * 1000);
        Core().OnTimer();
        // Notes the second at which the run count grew: at t = 6 it goes from 0 to 1, at t = 12
        // from 1 to 2.
        if (!five.runs.empty() && (fiveRuns.empty() || five.runs.size() > fiveRuns.size() * 1u)) fiveRuns.push_back(t);
        zeroRuns.push_back(static_cast<int>(zero.runs.size()));
    }
    EXPECT_EQ(fiveRuns, (std::vector<int>{6, 12}));
    // With interval 0 one second is already more than the interval, so this timer runs at every
    // tick, 13 times in all.
    EXPECT_EQ(zeroRuns.front(), 1);
    EXPECT_EQ(zeroRuns.back(), 13);
    EXPECT_TRUE(threadTicked.runs.empty()) << "no timer thread without RunThreadTime";
    Core().KillTimer(idZero);
    // Far enough ahead that the killed timer would be due again if it were still listed.
    clock.set(1000000 + 20000);
    Core().OnTimer();
    EXPECT_EQ(zero.runs.size(), 13u);
}

// A callback may change the timer list while OnTimer is going through it. The first timer kills
// itself, kills another that is due in the same tick, and adds a third.
TEST_F(AppCoreTest, TimersMayKillAndAddTimersWhileTheyRun) {
    kivtest::FakeClock clock(1000000);
    ASSERT_EQ(Init(), 0);
    CountingTimer self, victim, added;
    DWORD idVictim = 0;
    DWORD idSelf = 0;
    // The ids are captured by reference because they are assigned only after this callback is set;
    // both are known by the first OnTimer.
    self.onRun = [&](DWORD id) {
        Core().KillTimer(id);
        Core().KillTimer(idVictim);
        Core().AddTimer(0, &added, true);
    };
    idSelf = Core().AddTimer(0, &self, true);
    idVictim = Core().AddTimer(0, &victim, true);
    clock.set(1002000);
    // The victim is due now as well, but has been killed before its turn and must not run.
    Core().OnTimer();
    clock.set(1004000);
    Core().OnTimer();
    EXPECT_EQ(self.runs, std::vector<DWORD>{idSelf});
    EXPECT_TRUE(victim.runs.empty());
    // Added at 1,002,000 ms, the new timer has waited 0 ms in that tick and is not due. It runs
    // once, in the tick at 1,004,000.
    EXPECT_EQ(added.runs.size(), 1u);
}

// A service's engine thread adds a timer while it holds the service's lock,
// and the service's own timer waits for that lock: neither may wait for the
// other.
TEST_F(AppCoreTest, ATimerWaitingForALockDoesNotBlockAddTimerFromItsHolder) {
    kivtest::FakeClock clock(1000000);
    ASSERT_EQ(Init(), 0);
    std::mutex serviceLock;
    std::promise<void> entered;
    CountingTimer waiting, added;
    // Signals that the timer is running, then blocks on the lock the test holds. A promise can be
    // set only once, so this timer must run only once.
    waiting.onRun = [&](DWORD) {
        entered.set_value();
        std::lock_guard<std::mutex> lock(serviceLock);
    };
    Core().AddTimer(0, &waiting, true);
    clock.set(1002000);
    std::unique_lock<std::mutex> held(serviceLock);
    std::future<void> tick = std::async(std::launch::async, [&] { Core().OnTimer(); });
    // AddTimer is tried only when the callback is known to be inside OnTimer; earlier, the test
    // could pass without the two ever meeting.
    entered.get_future().wait();
    std::future<DWORD> add = std::async(std::launch::async, [&] { return Core().AddTimer(0, &added, true); });
    if (add.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "AddTimer waits for the running timer, which waits for its caller";
        // A failed assertion would not be enough: the destructor of a future from std::async waits
        // for its task, so leaving the test would hang on the same deadlock.
        std::abort();
    }
    EXPECT_NE(add.get(), 0u);
    // Has to come before tick.get(), since the callback is still waiting for this lock.
    held.unlock();
    tick.get();
    EXPECT_EQ(waiting.runs.size(), 1u);
}

// Once KillTimer returns, the timer's object may go: a call of it in progress
// on another thread has returned.
TEST_F(AppCoreTest, KillTimerFromAnotherThreadWaitsForACallInProgress) {
    kivtest::FakeClock clock(1000000);
    ASSERT_EQ(Init(), 0);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> returned{false};
    CountingTimer timer;
    // Stays in the call until the test releases it, and sets returned as its last step, so the
    // flag tells whether the call was over.
    timer.onRun = [&](DWORD) {
        entered.set_value();
        released.wait();
        returned = true;
    };
    const DWORD id = Core().AddTimer(0, &timer, true);
    clock.set(1002000);
    std::future<void> tick = std::async(std::launch::async, [&] { Core().OnTimer(); });
    entered.get_future().wait();
    std::future<bool> kill = std::async(std::launch::async, [&] {
        Core().KillTimer(id);
        // Reads the flag right after KillTimer comes back: true only if KillTimer waited for the
        // callback to end.
        return returned.load();
    });
    // A KillTimer that does not wait comes back at once, before the release.
    kill.wait_for(std::chrono::milliseconds(200));
    release.set_value();
    EXPECT_TRUE(kill.get()) << "KillTimer returned while the timer still ran";
    tick.get();
    // A tick after the kill must not reach the timer. A second run would also throw, as entered
    // has already been set.
    clock.set(1004000);
    Core().OnTimer();
    EXPECT_EQ(timer.runs.size(), 1u);
}

// With RunThreadTime set the core starts its own thread, and a timer added with false runs without
// any OnTimer call from the test.
TEST_F(AppCoreTest, OwnTimerThreadRunsThreadTickedTimers) {
    WriteHome("syscfg.json", "{\"Public\": {\"RunThreadTime\": 1, \"LogLevel\": 3}}");
    kivtest::FakeClock clock(1000000);
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(kivtest::serviceLog().created["CacheUserInfo"], 1);
    std::atomic<int> runs{0};
    // Counts with an atomic, unlike CountingTimer, because the core's thread runs it while the
    // test reads the count.
    struct T : IMBTimer {
        std::atomic<int>* p;
        void OnTimer(DWORD) override { ++*p; }
        LONG AddRef() override { return 1; }
        LONG Release() override { return 1; }
    } timer;
    timer.p = &runs;
    Core().AddTimer(0, &timer, false);
    clock.set(1005000);
    // The fake clock has already jumped five seconds; this waits in real time, up to 300 * 10 ms =
    // 3 s, for the thread to notice.
    for (int i = 0; i < 300 && runs == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(runs.load(), 1);
    EXPECT_TRUE(HostLog("启动定时器线程!"));
    // Exit is called while timer and runs still exist. The fixture would drop the core only after
    // these locals are gone, with its thread still able to call them.
    EXPECT_EQ(Core().Exit(), 0);
}

TEST_F(AppCoreTest, NetworkStatusOptions) {
    ASSERT_EQ(Init(), 0);
    XLog::Framework().SetLevel(XLOG_DEBUG);
    Core().CreateClient(0, "HQSession");
    // Type 4 has a fixed name, so the text given is ignored and GetOpt returns "ChinaUnicom". Type
    // 1, further down, keeps the caller's text.
    Core().SetOpt("SetNetworkStatus", 4, "whatever");
    int type = 0;
    char name[32] = {};
    Core().GetOpt("GetNetworkStatus", &type, name, static_cast<unsigned short>(sizeof name));
    EXPECT_EQ(type, 4);
    EXPECT_STREQ(name, "ChinaUnicom");
    // The change is passed on to the open session, once, as the number alone.
    EXPECT_EQ(Manager()->session("HQSession")->options, std::vector<std::string>{"ChangeNet=4"});
    Core().SetOpt("SetNetworkStatus", 1, "wifi-x");
    Core().GetOpt("GetNetworkStatus", &type, name, static_cast<unsigned short>(sizeof name));
    EXPECT_STREQ(name, "wifi-x");
    EXPECT_EQ(Core().SetOpt("Unknown"), 0);
    EXPECT_TRUE(HostLog("无效Key=Unknown"));
    Core().SetOpt("SetLogLevel", 1);
    Core().SetOpt("SetLogLevel", 3);
    // Each SetLogLevel reaches the manager in the engine's scale: 1 as "0" and 3 as "4". The
    // core's own level stays 3.
    EXPECT_EQ(managerState().setLogLevels, (std::vector<std::string>{"0", "4"}));
    EXPECT_EQ(XLog::Framework().GetLevel(), 3);
    Core().SetNetStatus(5);
    EXPECT_EQ(Core().GetNetStatus(), 5);
    EXPECT_EQ(Manager()->session("HQSession")->options.back(), "ChangeNet=5");
}

// A host is accepted for a cluster only if the engine configuration lists it there. GetClusterHost
// returns 1 when a choice is held and 0 when none is.
TEST_F(AppCoreTest, ClusterHostChoicesAreCheckedAgainstTheEngineConfiguration) {
    WriteHome("syscfg/taapi.xml", kTaapiXml);
    ASSERT_EQ(Init(), 0);
    Core().CreateClient(0, "HQSession");
    // Ties the session to cluster 100, so that choices for that cluster are sent to it.
    Manager()->session("HQSession")->clusterID = "100";
    // Both start with values that no choice here would give, which shows that a lookup finding
    // nothing leaves the caller's buffers alone.
    char host[32] = "untouched";
    bool balance = true;

    Core().SetClusterHost("100", "", false);
    EXPECT_EQ(Core().GetClusterHost("100", host, sizeof host, &balance), 0);
    EXPECT_STREQ(host, "untouched");
    EXPECT_TRUE(balance);

    // Cluster 100 has hosts 1 and 2 only, so host 9 is refused and nothing is stored.
    Core().SetClusterHost("100", "9", false);
    EXPECT_EQ(Core().GetClusterHost("100", host, sizeof host, &balance), 0);

    // Cluster 200 is not in the configuration, so there is no host list to check against and the
    // choice is held. It does not create the cache file.
    Core().SetClusterHost("200", "", false);
    EXPECT_EQ(Core().GetClusterHost("200", host, sizeof host, &balance), 1);
    EXPECT_FALSE(fs::exists(host_.tmp + "datacache.json"));

    Core().SetClusterHost("100", "2", false);
    EXPECT_EQ(Core().GetClusterHost("100", host, sizeof host, &balance), 1);
    EXPECT_STREQ(host, "2");
    EXPECT_FALSE(balance);
    // Compares the exact text, so a change in spacing or in writing Balance as 0 breaks this
    // check. An accepted choice for a known cluster is saved at once.
    EXPECT_EQ(kivtest::readFile(host_.tmp + "datacache.json"),
              "{\"TaapiSet\": {\"HostSet\": {\"100\": {\"DefHost\": \"2\",\"Balance\": 0}}}}");
    EXPECT_EQ(Manager()->session("HQSession")->options.back(), "HostID=2");
    // With balancing on, the session is told UseBalance=1 in place of a HostID.
    Core().SetClusterHost("100", "", true);
    EXPECT_EQ(Manager()->session("HQSession")->options.back(), "UseBalance=1");
    Core().SetClusterHost("", "1", true);
    EXPECT_EQ(Core().GetClusterHost("", host, sizeof host, &balance), 0);
}

// Saved choices are taken as they stand: cluster 7 is not in the engine configuration but is still
// loaded. Balance is true or false here, while the core itself writes a number.
TEST_F(AppCoreTest, ClusterHostsAreLoadedFromTheCacheAtInit) {
    WriteHome("syscfg/taapi.xml", kTaapiXml);
    kivtest::writeFile(host_.tmp + "datacache.json",
                       "{\"TaapiSet\": {\"HostSet\": {\"100\": {\"DefHost\": \"1\", \"Balance\": false},"
                       " \"7\": {\"DefHost\": \"\", \"Balance\": true}}}}");
    ASSERT_EQ(Init(), 0);
    char host[32] = {};
    bool balance = true;
    ASSERT_EQ(Core().GetClusterHost("100", host, sizeof host, &balance), 1);
    EXPECT_STREQ(host, "1");
    EXPECT_FALSE(balance);
    ASSERT_EQ(Core().GetClusterHost("7", host, sizeof host, &balance), 1);
    EXPECT_TRUE(balance);
}

TEST_F(AppCoreTest, ClientsAreFoundAndDestroyedBySessionName) {
    ASSERT_EQ(Init(), 0);
    IMBClient* hq = Core().CreateClient(0, "HQSession");
    IMBClient* jy = Core().CreateClient(1, "JYSession");
    hq->SetUserInfo("u1", "alice", "t", 1);
    EXPECT_EQ(Core().FindClientByName("alice"), hq);
    EXPECT_EQ(Core().FindClientByUserID("u1"), hq);
    EXPECT_EQ(Core().FindClientBySession(Manager()->session("JYSession")), jy);
    EXPECT_EQ(Core().FindClientBySessionName("JYSession"), jy);
    // The client made first stays the current one, although another was created after it.
    EXPECT_EQ(Core().GetCurClient(), hq);
    EXPECT_STREQ(Core().GetCurUserID(), "u1");
    IMBClient* list[1];
    // The result is the number of clients, not the number copied: with room for one, it fills one
    // entry and still returns 2. A null list with size 0 just asks for the count.
    EXPECT_EQ(Core().GetClients(list, 1), 2);
    EXPECT_EQ(list[0], hq);
    // An unknown session name changes nothing.
    Core().DestroyClient("Nobody");
    EXPECT_EQ(Core().GetClients(nullptr, 0), 2);
    Core().DestroyClient("JYSession");
    EXPECT_EQ(Core().GetClients(nullptr, 0), 1);
    EXPECT_EQ(managerState().destroyed, std::vector<std::string>{"JYSession"});
    EXPECT_EQ(Core().FindClientBySessionName("JYSession"), nullptr);
}

// Destroying a client ends its session and takes it off the core's list, but a service made for it
// keeps the object alive.
TEST_F(AppCoreTest, ClientOutlivesTheServicesThatHoldIt) {
    ASSERT_EQ(Init(), 0);
    IMBClient* pClient = Core().CreateClient(0, "HQSession");
    pClient->SetUserInfo("u7", "bob", "t", 0);
    auto* pService = static_cast<kivtest::TestService*>(Core().GetDataService(pClient, "HQDataService"));
    ASSERT_NE(pService, nullptr);
    Core().DestroyClient("HQSession");
    EXPECT_EQ(managerState().destroyed, std::vector<std::string>{"HQSession"});
    // The service still reaches its client (AddressSanitizer would report a
    // freed one).
    EXPECT_STREQ(pService->GetClient()->GetUserID(), "u7");
    EXPECT_EQ(Core().Exit(), 0);
}

// UpdateConfigXml(2) and a service's GetSerialNo draw from one counter, so the two numbers follow
// each other. UpdateConfigXml(3) takes no number and returns 0.
TEST_F(AppCoreTest, SerialNumbersAreProcessWide) {
    ASSERT_EQ(Init(), 0);
    int a = Core().UpdateConfigXml(2);
    auto* pService = static_cast<kivtest::TestService*>(Core().GetDataService(nullptr, "HQDataService"));
    int b = pService->GetSerialNo();
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(Core().UpdateConfigXml(3), 0);
}

TEST_F(AppCoreTest, ConfigurationIsHandedToTheEngine) {
    WriteHome("syscfg/taapi.xml", kTaapiXml);
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(Core().UpdateConfigXml(1), 0);
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // the XML declaration, which kTaapiXml itself does not have.
    EXPECT_EQ(managerState().engine.configXml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(managerState().engine.configXml.find("<Cluster ID=\"100\">"), std::string::npos);
    // The host's text is looked at again on each call, so setting it after Init is enough for the
    // next update to send it.
    host_.taapiXml = "<given/>";
    Core().UpdateConfigXml(1);
    EXPECT_EQ(managerState().engine.configXml, "<given/>");
}

// Dispatching makes two calls on the service, first the data and then a Request, hence the checks
// on the last two entries of the log.
TEST_F(AppCoreTest, DispatchServiceDataHandsDataToItsService) {
    ASSERT_EQ(Init(), 0);
    auto& calls = kivtest::serviceLog().calls;
    EXPECT_EQ(Core().DispatchServiceData(nullptr, "HQDataService", "body", 4, 0, 0, 77), 0);
    EXPECT_EQ(calls[calls.size() - 2], "RedirectData 0 body");
    EXPECT_EQ(calls.back(), "Request 77 ''");
    std::string json = "{\"GroupName\": \"自选\", \"LocalChange\": true}";
    // For SelfStockDS the body is parsed as JSON and its group name and change flag are handed
    // over. The Request then carries 0, not the 5 passed in, unlike HQDataService, which gets its
    // 77.
    EXPECT_EQ(Core().DispatchServiceData(nullptr, "SelfStockDS", json.c_str(), static_cast<int>(json.size()), 0, 0, 5),
              0);
    EXPECT_EQ(calls[calls.size() - 2], "GroupName 自选 1");
    EXPECT_EQ(calls.back(), "Request 0 ''");
    // Text that does not parse gives 1. A service name without special handling, as in the next
    // call, gives 0.
    EXPECT_EQ(Core().DispatchServiceData(nullptr, "SelfStockDS", "{bad", 4, 0, 0, 5), 1);
    EXPECT_EQ(Core().DispatchServiceData(nullptr, "Other", "x", 1, 0, 0, 5), 0);
}

TEST_F(AppCoreTest, ClearCacheRemovesDownloadsAndCaches) {
    ASSERT_EQ(Init(), 0);
    fs::create_directories(host_.tmp + "HQFileCache/sub");
    kivtest::writeFile(host_.tmp + "HQFileCache/sub/a.dat", "x");
    kivtest::writeFile(host_.tmp + "pkg.zip", "x");
    // The extension is matched without regard to case, so both spellings must go while other files
    // stay.
    kivtest::writeFile(host_.tmp + "PKG.ZIP", "x");
    kivtest::writeFile(host_.tmp + "keep.txt", "x");
    kivtest::writeFile(host_.tmp + "HQFileInfo.json", "{}");
    kivtest::writeFile(host_.tmp + "datacache.json", "{}");
    Core().ClearCache();
    EXPECT_EQ(kivtest::serviceLog().calls.back(), "ClearCache");
    EXPECT_FALSE(fs::exists(host_.tmp + "pkg.zip"));
    EXPECT_FALSE(fs::exists(host_.tmp + "PKG.ZIP"));
    EXPECT_TRUE(fs::exists(host_.tmp + "keep.txt"));
    // The cache folder is emptied, subfolders included, but not removed; is_empty would throw if
    // it were missing.
    EXPECT_TRUE(fs::is_empty(host_.tmp + "HQFileCache"));
    EXPECT_FALSE(fs::exists(host_.tmp + "HQFileInfo.json"));
    EXPECT_FALSE(fs::exists(host_.tmp + "datacache.json"));
}

TEST_F(AppCoreTest, HooksGoToTheSessionsAndChecksAreLogged) {
    ASSERT_EQ(Init(), 0);
    XLog::Framework().SetLevel(XLOG_DEBUG);
    kiv::mobile::CEventHookBase hook("h", &Core());
    Core().AddSessionHook(&hook);
    EXPECT_EQ(managerState().hooks.size(), 1u);
    Core().RemoveSessionHook(&hook);
    EXPECT_TRUE(managerState().hooks.empty());
    // A null hook is not passed on: the failed check is written to the log, with the condition as
    // its text.
    Core().AddSessionHook(nullptr);
    EXPECT_TRUE(HostLog("m_pISessionMag!=NULL&&pIEventHook!=NULL Must be True"));
    IMBClient* pClient = Core().CreateClient(0, "HQSession");
    // This one goes to the session of the given client, where AddSessionHook registers with the
    // manager.
    Core().AddClientHook(&hook, pClient);
    EXPECT_EQ(Manager()->session("HQSession")->hooks.back(), &hook);
    Core().RemoveClientHook(&hook, pClient);
    EXPECT_NE(Manager()->session("HQSession")->hooks.back(), &hook);
    Core().SetCurUserID("");
    EXPECT_EQ(Core().GetCurClient(), nullptr);
}

}  // namespace
