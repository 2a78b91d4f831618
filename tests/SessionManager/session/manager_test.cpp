// The session manager: the engine's start, the registry, hooks and the
// manager's event list.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "session_fixture.h"

using namespace kiv::mobile;
using sessiontest::FakeTAEngine;
using sessiontest::RecordingHook;
using sessiontest::SessionHost;

namespace {

// Init has run by the time the host is built, so the checks read its results: the engine started,
// its default queue taken as the job queue, and a second queue that the engine knows by the name
// "Sync".
TEST(KivSessionManager, InitStartsTheEngineAndWiresThePump) {
    SessionHost host;
    EXPECT_EQ(host.manager->GetEngine(), &host.engine);
    EXPECT_TRUE(host.engine.StartedUp());
    EXPECT_EQ(host.manager->GetJobQueue(), host.engine.DefaultQueue());
    EXPECT_NE(host.manager->GetSyncJobQueue(), nullptr);
    EXPECT_EQ(host.engine.QueryJobQueue("Sync"), host.manager->GetSyncJobQueue());
    host.engine.QueryJobQueue("Sync")->Release();
    // Starts as a non-null value that is not a real object, so the check below proves that GetOpt
    // wrote null. A pointer that began as null would pass even if GetOpt left it alone. It must
    // not be dereferenced.
    CSysRSManager* pRS = reinterpret_cast<CSysRSManager*>(1);
    host.manager->GetOpt("RSManager", &pRS);
    EXPECT_EQ(pRS, nullptr) << "the fake engine has none";
}

TEST(KivSessionManager, NoEngineGives10) {
    SessionHost host("", false);
    // The engine is taken away after the host is built and before the test's own Init, so Init
    // finds none. The code is both returned and kept for GetInitError.
    sessiontest::currentEngine() = nullptr;
    EXPECT_EQ(host.manager->Init("<TAAPI/>"), 10);
    EXPECT_EQ(host.manager->GetInitError(), 10);
    EXPECT_EQ(host.manager->GetEngine(), nullptr);
}

TEST(KivSessionManager, EngineThatWillNotStartGives11AndIsReleased) {
    SessionHost host("", false);
    // Must come before Init, which is where the engine's startup is tried. On failure the manager
    // has to give its engine reference back and forget the pointer; the count of 0 and the null
    // GetEngine check these two separately.
    host.engine.FailStartup(true);
    kivtest::FrameworkLogCapture log;
    EXPECT_EQ(host.manager->Init("<TAAPI/>"), 11);
    EXPECT_EQ(host.manager->GetInitError(), 11);
    EXPECT_EQ(host.manager->GetEngine(), nullptr);
    EXPECT_EQ(host.engine.refs, 0) << "no engine left behind";
    EXPECT_FALSE(log.contains("no threads")) << "the engine's text is not logged";
}

TEST(KivSessionManager, OneSessionPerName) {
    RecordingHook hook("h");
    SessionHost host;
    // Added before either CreateSession call, so the second call, which only finds the existing
    // session, comes with the same hook again.
    host.manager->AddEventHook(&hook);
    ISession* a = host.manager->CreateSession("A");
    EXPECT_EQ(host.manager->CreateSession("A"), a);
    EXPECT_EQ(host.manager->FindSession("A"), a);
    EXPECT_EQ(host.manager->FindSession("B"), nullptr);
    EXPECT_STREQ(a->GetSessionName(), "A");
    EXPECT_EQ(a->GetSessionManager(), host.manager.get());
    EXPECT_EQ(a->GetEngine(), &host.engine);
    // The hooks were offered twice; the session keeps one.
    ASSERT_TRUE(a->Init(&host.notifier, 0, "100"));
    a->SetOpt("PushQueueTag", 1);
    a->Connect();
    host.engine.Drain();
    EXPECT_EQ(host.manager->FindSessionByClient(a->GetClient()), a);
    // A client made directly on the engine belongs to no session, so the lookup must answer null
    // and not fall back to the only session there is.
    auto* pOther = host.engine.CreateClient("CT_INET", 100);
    EXPECT_EQ(host.manager->FindSessionByClient(pOther), nullptr);
    pOther->Release();
    // The test owns one reference to the job and drops it after Execute; whatever still needs the
    // job then holds its own.
    kiv::taapi::IJob* pLogin = host.Request(a, 2);
    a->Execute(pLogin);
    pLogin->Release();
    host.engine.Drain();
    // One job passes the hook once on its way out and once on its way back. A hook kept twice
    // would give 2 in both counts.
    EXPECT_EQ(hook.Count("send:h"), 1);
    EXPECT_EQ(hook.Count("recv:h"), 1);
}

TEST(KivSessionManager, EveryHookIsOfferedToEverySession) {
    RecordingHook early("early"), late("late");
    SessionHost host;
    ISession* a = host.manager->CreateSession("A");
    // Registered after session A exists and before B does, so A must get it from AddEventHook and
    // B from CreateSession. The second registration must change nothing, or the count at the end
    // would be above 2.
    host.manager->AddEventHook(&early);
    host.manager->AddEventHook(&early);
    ISession* b = host.manager->CreateSession("B");
    host.manager->AddEventHook(&late);
    host.manager->RemoveEventHook(&late);
    // Removing a hook that is already gone must do no harm, and the first removal must have
    // reached the sessions as well as the manager's own list.
    host.manager->RemoveEventHook(&late);
    kiv::taapi::IClient* pClient = host.engine.CreateClient("CT_INET", 1);
    for (ISession* s : {a, b}) {
        kiv::taapi::IJob* pJob = host.engine.CreateJob(pClient, "CTAJob_Null", 5, 0, 0, nullptr);
        SessionEvent e{E_JobComplete, s, pJob};
        // Calls the delivery step directly, without the pump, so the hook counts depend on the
        // registration alone.
        s->OnRecvAfter(&e, FALSE);
        pJob->Release();
    }
    pClient->Release();
    EXPECT_EQ(early.Count("recv:early"), 2);
    EXPECT_EQ(late.Count("recv:late"), 0);
    SessionEvent e{};
    // Both deliveries also left a record in the manager's list. A popped record carries a job
    // reference that the caller must release.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(host.manager->PopEvent(&e));
        e.pJob->Release();
    }
}

TEST(KivSessionManager, PopEventTellsWhetherTheSessionIsStillRegistered) {
    SessionHost host;
    // The -1 is a marker: an empty list must leave the caller's record as it was.
    SessionEvent e{-1, nullptr, nullptr};
    EXPECT_FALSE(host.manager->PopEvent(&e));
    EXPECT_EQ(e.nEvent, -1) << "untouched";
    auto* s = host.Session("Gone", "100", 0, false);
    s->Connect();
    host.engine.Drain();
    host.manager->DestroySession("Gone");
    EXPECT_EQ(host.manager->FindSession("Gone"), nullptr);
    // False has two meanings here. With an empty list the record stays untouched; with a destroyed
    // session the record is filled in and its job reference passes to the caller. A caller that
    // looks only at the result would leak the job.
    EXPECT_FALSE(host.manager->PopEvent(&e)) << "its session is gone";
    EXPECT_EQ(e.nEvent, E_Connected) << "the record is taken all the same";
    ASSERT_NE(e.pJob, nullptr);
    e.pJob->Release();
    host.manager->DestroySession("Gone");  // nothing left: only logged
}

TEST(KivSessionManager, DestroySessionReleasesTheRecordsItKept) {
    SessionHost host;
    CKIVSession* s = host.Session();
    s->Connect();
    host.engine.Drain();
    auto* pOpen = host.engine.ExecutedJobs().at(0).job;
    // Keeps the job alive past DestroySession so that its count can be read.
    pOpen->AddRef();
    host.manager->DestroySession("HQSession");
    // The engine's record and the test hold it; the session's record is gone.
    EXPECT_EQ(pOpen->Release(), 1);
}

TEST(KivSessionManager, ExitLeavesExitingSessionsAloneButDropsThemAndTheirHooks) {
    RecordingHook hook("h");
    SessionHost host;
    host.manager->AddEventHook(&hook);
    CKIVSession* exiting = host.Session("Exiting");
    host.LogIn(exiting);
    exiting->ExitStart();
    // Empties the session's records before the manager exits, so the later steps start with none
    // waiting.
    host.Take(exiting);
    CKIVSession* idle = host.Session("Idle");
    // Holds the session beyond Exit, which drops it from the registry; without this the calls on
    // it further down would use a dead object.
    exiting->AddRef();
    kivtest::FrameworkLogCapture log;
    host.manager->Exit();
    char szExiting[64], szIdle[64];
    // Both sessions log the same text, so the address tells them apart. The comma ends the
    // address, which keeps a longer one from matching.
    std::snprintf(szExiting, sizeof szExiting, "CKIVSession Exit Session=%p,", static_cast<void*>(exiting));
    std::snprintf(szIdle, sizeof szIdle, "CKIVSession Exit Session=%p,", static_cast<void*>(idle));
    EXPECT_EQ(log.count(szExiting), 0);
    EXPECT_EQ(log.count(szIdle), 1);
    EXPECT_EQ(host.manager->FindSession("Exiting"), nullptr);
    EXPECT_EQ(host.manager->GetEngine(), nullptr);
    // The login has already run the hook, so the check compares with a count taken now instead of
    // with zero.
    const int nBefore = hook.Count("recv:h");
    SessionEvent e{E_JobComplete, exiting, nullptr};
    exiting->OnRecvAfter(&e, FALSE);
    EXPECT_EQ(hook.Count("recv:h"), nBefore) << "its hooks were removed";
    EXPECT_EQ(exiting->Release(), 1) << "the last reference";
}

TEST(KivSessionManager, EventListKeepsTheNewest4096) {
    SessionHost host;
    kivtest::FrameworkLogCapture log;
    // Jobs may be alive before the test pushes its own, so the later counts are differences from
    // this base.
    const int nBase = kivtest::liveJobs();
    auto push = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto* pJob = new kivtest::QJob("CTAJob_Null", i, 5);
            SessionEvent e{E_JobComplete, nullptr, pJob};
            host.manager->PushEvent(&e);
            // Gives up the creator's reference, leaving the list as the only owner. A job pushed
            // out of the full list is then destroyed, which the live count shows.
            pJob->Release();
        }
    };
    // Jobs 0 to 4099 go in; the list holds 4096, so 0, 1, 2 and 3 are dropped and the next one out
    // is number 4. Four overflows in a row make a single warning.
    push(4100);
    EXPECT_EQ(kivtest::liveJobs() - nBase, 4096) << "the four oldest were released";
    EXPECT_EQ(log.count("事件列表已满"), 1) << "one warning per burst";
    SessionEvent e{};
    ASSERT_FALSE(host.manager->PopEvent(&e)) << "no session: not registered";
    std::int64_t nData = -1;
    e.pJob->Get("JobData", &nData);
    EXPECT_EQ(nData, 4) << "the oldest kept";
    e.pJob->Release();
    // The pop left 4095 records. The first push fills the list to 4096 and the second overflows
    // it, so one more warning is due: taking a record in between ended the earlier burst.
    push(2);
    EXPECT_EQ(log.count("事件列表已满"), 2) << "a new burst";
    for (;;) {
        // These records have no session, so PopEvent returns false for them just as for an empty
        // list. The job pointer is the only sign of the end, and it must be cleared each time
        // because an empty pop leaves the old value in place.
        e.pJob = nullptr;
        host.manager->PopEvent(&e);
        if (!e.pJob) break;
        e.pJob->Release();
    }
    EXPECT_EQ(kivtest::liveJobs(), nBase);
}

TEST(KivSessionManager, GetBestHostWithoutARecordIsZero) {
    SessionHost host;
    // Any value but 0 will do here: it shows that GetOpt writes the result even when it finds no
    // host.
    int nHost = 55;
    EXPECT_EQ(host.manager->GetOpt("GetBestHost", 100, &nHost), 0);
    EXPECT_EQ(nHost, 0);
}

// The manager's lock and the sessions' locks are taken in one order only:
// hooks and sessions change on one thread while reconnects on the engine's
// threads look up best hosts and deliver to a hook that asks the manager.
TEST(KivSessionManager, ConcurrentRegistryAndReconnectsDoNotBlock) {
    struct AskingHook : RecordingHook {
        AskingHook() : RecordingHook("asking") {}
        int OnRecvAfter(ISession* s, SessionEvent* e) override {
            // The answer is not used. The call is made for the manager's lock, taken in the middle
            // of a delivery; if the delivering thread held a lock that the registry thread wants
            // in the other order, the test would hang.
            manager->FindSession("HQSession");
            return RecordingHook::OnRecvAfter(s, e);
        }
        ISessionManager* manager = nullptr;
    };
    AskingHook asking;  // the hooks outlive the sessions
    RecordingHook churn("churn");
    SessionHost host;
    asking.manager = host.manager.get();
    host.manager->AddEventHook(&asking);
    CKIVSession* s = host.Session();
    s->SetOpt("UseBGBalance", 1);
    host.LogIn(s);
    std::atomic<bool> stop{false};
    std::thread registry([&] {
        for (int i = 0; !stop; ++i) {
            host.manager->AddEventHook(&churn);
            host.manager->CreateSession(("S" + std::to_string(i % 4)).c_str());
            host.manager->RemoveEventHook(&churn);
            // Destroys the name created two rounds earlier: round 2 creates S2 and destroys S0.
            // Rounds 0 and 1 ask for S2 and S3, which do not exist yet. From then on two of the
            // four names are alive after each round.
            host.manager->DestroySession(("S" + std::to_string((i + 2) % 4)).c_str());
        }
    });
    for (int i = 0; i < 50; ++i) {
        host.engine.DropLink(s->GetClient());
        host.engine.Drain();
        s->CommitLoginSuccess();
        kiv::taapi::IJob* pJob = host.Request(s);
        s->Execute(pJob);
        pJob->Release();
        // Takes the round's records so that they do not pile up over the 50 rounds.
        host.Take(s);
    }
    stop = true;
    // The thread works on the host and the churn hook by reference, so it must end before either
    // goes out of scope.
    registry.join();
    EXPECT_EQ(s->GetState(), SS_LoginOK);
    // Each of the 50 rounds brings back one request. Other jobs may pass the hook too, so 50 is a
    // lower bound.
    EXPECT_GE(asking.Count("recv:asking"), 50);
}

}  // namespace

namespace {

// Seconds of the stress run: KIV_SESSION_STRESS_SECONDS, else 2.
int StressSeconds() {
    const char* pszValue = std::getenv("KIV_SESSION_STRESS_SECONDS");
    // Text that is not a number gives 0, and 0 or less falls back to the default: unset, "abc" and
    // "-3" all give 2, while "10" gives 10.
    int n = pszValue ? std::atoi(pszValue) : 0;
    return n > 0 ? n : 2;
}

// Four threads execute jobs on sessions that a fifth destroys and creates
// again under the same names while the engine's threads pump and links
// drop; nothing is touched after it goes and no job is left behind.
TEST(KivSessionManager, ConcurrentExecuteWithSessionsDestroyedAndCreated) {
    SessionHost host;
    // The engine's list of executed jobs holds a reference to each of them, so with it on the live
    // count could not come down to 0 at the end.
    host.engine.KeepExecuted(false);
    const char* const apszNames[] = {"S0", "S1", "S2", "S3"};
    auto make = [&](const char* pszName) {
        // The plain pointer is enough here, because sessions are destroyed only by the thread that
        // calls this lambda, or not at all while the first four are made.
        auto* s = static_cast<CKIVSession*>(host.manager->CreateSession(pszName));
        s->SetOpt("PushQueueTag", 1);
        s->SetOpt("UseJobCache", 1);
        s->Init(&host.notifier, 0, "100");
        s->Connect();
    };
    for (const char* pszName : apszNames) make(pszName);
    std::atomic<bool> stop{false};
    std::atomic<long> nExecuted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                // The returned reference keeps the session alive while the fifth thread destroys
                // it, so each path past the null check must reach the Release at the end. Adding t
                // starts the four threads on four different names.
                CKIVSession* s = host.manager->FindSessionRef(apszNames[(t + i) % 4]);
                // Between DestroySession and the creation that follows, the name is missing; the
                // thread just moves on to the next one.
                if (!s) continue;
                if (s->GetState() == SS_Logining) s->CommitLoginSuccess();
                kiv::taapi::IJob* pJob = s->CreateJob("CTAJob_Redirect", i, i % 7 ? 5 : 2);
                if (pJob) {
                    s->Execute(pJob);
                    pJob->Release();
                    ++nExecuted;
                }
                SessionEvent e{};
                // Takes out whatever has arrived so far, since each record holds a job reference
                // that would otherwise count as left behind.
                while (s->PopEvent(&e)) {
                    if (e.pJob) e.pJob->Release();
                }
                s->Release();
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; !stop; ++i) {
            const char* pszName = apszNames[i % 4];
            // Every third round also drops the link just before the session goes. As 3 and 4 share
            // no factor, the drop reaches all names in turn: S0 in round 0, S3 in round 3, S2 in
            // round 6, S1 in round 9.
            if (i % 3 == 0) {
                if (CKIVSession* s = host.manager->FindSessionRef(pszName)) {
                    if (kiv::taapi::IClient* pClient = s->GetClient()) host.engine.DropLink(pClient);
                    s->Release();
                }
            }
            host.manager->DestroySession(pszName);
            make(pszName);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(StressSeconds()));
    stop = true;
    for (std::thread& thread : threads) thread.join();
    // Guards against a run that passes because almost nothing was executed.
    EXPECT_GT(nExecuted.load(), 100);
    RecordProperty("jobs_executed", std::to_string(nExecuted.load()));
    // The order matters: the threads are joined, the engine finishes what is queued, and Exit
    // drops the sessions with the records they keep. Only then does a live job mean a lost
    // reference.
    host.engine.Drain();
    host.manager->Exit();
    EXPECT_EQ(host.engine.LiveJobs(), 0) << "every job was given back";
}

}  // namespace
