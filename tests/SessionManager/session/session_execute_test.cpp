// Sending jobs through a session and delivering its events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session_fixture.h"

using namespace kiv::mobile;
using sessiontest::Delivered;
using sessiontest::FakeTAJob;
using sessiontest::JobScript;
using sessiontest::RecordingHook;
using sessiontest::SessionHost;

namespace {

JobScript SessionExecuteFailing() {
    JobScript script;
    script.errType = 7;
    script.errCode = 10005;
    return script;
}

JobScript SessionExecuteHeld() {
    JobScript script;
    script.hold = true;
    return script;
}

JobScript TimingOut() {
    JobScript script;
    script.errType = 7;
    script.errCode = 10001;
    return script;
}

// Where a session is when the job comes.
enum class Setup {
    Idle,            // never connected
    IdleAfterLogin,  // kicked out after a login
    Logining,        // connected, never logged in
    Relogining,      // reconnected after a login, not logged in again
    LoginOK,
    ReConWait,   // link lost after a login, the opens failing
    Connecting,  // link lost after a login, the reopen in flight
    Exiting,     // after ExitStart
};

void Prepare(SessionHost& host, CKIVSession* s, Setup setup) {
    switch (setup) {
        case Setup::Idle: break;
        case Setup::IdleAfterLogin:
            host.LogIn(s);
            host.engine.Push(s->GetClient(), "CTAJob_PushingX7ByRoam", 102, "");
            break;
        case Setup::Logining: s->Connect(); break;
        case Setup::Relogining:
            host.LogIn(s);
            host.engine.DropLink(s->GetClient());
            break;
        case Setup::LoginOK: host.LogIn(s); break;
        case Setup::ReConWait:
            host.LogIn(s);
            host.engine.Script("CTAJob_OpenEx", SessionExecuteFailing());
            host.engine.DropLink(s->GetClient());
            break;
        case Setup::Connecting:
            host.LogIn(s);
            host.engine.Script("CTAJob_OpenEx", SessionExecuteHeld());
            host.engine.DropLink(s->GetClient());
            break;
        case Setup::Exiting:
            host.LogIn(s);
            s->ExitStart();
            break;
    }
    host.Take(s);
}

struct ExecuteCase {
    const char* name;
    Setup setup;
    int state;  // the session's state when the job comes
    int jobType;
    bool jobCache;
    int hookAnswer;
    int result;
    bool sent;  // the engine ran the job
    int event;  // delivered for the job; 0 for none
    int errType, errCode;
    bool connectStarts;
};

class KivSessionExecuteTable : public ::testing::TestWithParam<ExecuteCase> {};

TEST_P(KivSessionExecuteTable, SendsQueuesRefusesOrConnectsByState) {
    const ExecuteCase& c = GetParam();
    RecordingHook hook("taker");
    SessionHost host;
    CKIVSession* s = host.Session();
    if (c.jobCache) s->SetOpt("UseJobCache", 1);
    Prepare(host, s, c.setup);
    ASSERT_EQ(s->GetState(), c.state);
    s->AddEventHook(&hook);
    hook.sendAnswer = c.hookAnswer;
    const int nOpens = host.engine.CountExecuted("CTAJob_OpenEx");

    kiv::taapi::IJob* pJob = host.Request(s, c.jobType);
    EXPECT_EQ(s->Execute(pJob), c.result);
    host.engine.Drain();
    bool bSent = false;
    for (const auto& e : host.engine.ExecutedJobs()) bSent = bSent || e.job == pJob;
    EXPECT_EQ(bSent, c.sent);
    std::vector<Delivered> forJob;
    for (const Delivered& d : host.Take(s)) {
        if (d.job == pJob) forJob.push_back(d);
    }
    if (c.event) {
        ASSERT_EQ(forJob.size(), 1u);
        EXPECT_EQ(forJob[0].event, c.event);
        EXPECT_EQ(forJob[0].errType, c.errType);
        EXPECT_EQ(forJob[0].errCode, c.errCode);
        if (c.errType == 100) {
            EXPECT_EQ(forJob[0].errInfo, kReconnectingText);
        }
    } else {
        EXPECT_TRUE(forJob.empty());
    }
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_OpenEx") > nOpens, c.connectStarts);
    s->RemoveEventHook(&hook);
    pJob->Release();
}

INSTANTIATE_TEST_SUITE_P(
    KivSessionExecute, KivSessionExecuteTable,
    ::testing::Values(
        ExecuteCase{"BeforeTheFirstLogin", Setup::Idle, SS_Idle, 5, false, 0, 19, false, 0, 0, 0, false},
        ExecuteCase{"IdleLoginJobConnects", Setup::Idle, SS_Idle, 2, false, 0, 20, false, 0, 0, 0, true},
        ExecuteCase{"IdleAfterALoginConnects", Setup::IdleAfterLogin, SS_Idle, 5, false, 0, 20, false, 0, 0, 0, true},
        ExecuteCase{"LoginJobWhileLogining", Setup::Logining, SS_Logining, 2, false, 0, 0, true, E_JobComplete, 0, 0,
                    false},
        ExecuteCase{"RequestWhileFirstLogining", Setup::Logining, SS_Logining, 5, false, 0, 19, false, 0, 0, 0, false},
        ExecuteCase{"RequestWhileRelogining", Setup::Relogining, SS_Logining, 5, false, 0, 0, false, E_JobComplete, 100,
                    20000, false},
        ExecuteCase{"RequestKeptWhileRelogining", Setup::Relogining, SS_Logining, 5, true, 0, 0, false, 0, 0, 0, false},
        ExecuteCase{"LoggedIn", Setup::LoginOK, SS_LoginOK, 5, false, 0, 0, true, E_JobComplete, 0, 0, false},
        ExecuteCase{"TakenByAHook", Setup::LoginOK, SS_LoginOK, 5, false, 1, 0, false, 0, 0, 0, false},
        ExecuteCase{"ReconnectingFailsAndConnects", Setup::ReConWait, SS_ReConWait, 5, false, 0, 0, false,
                    E_JobComplete, 100, 20000, true},
        // Kept, then run to fail fast when the new series fails too.
        ExecuteCase{"ReconnectingKeepsAndConnects", Setup::ReConWait, SS_ReConWait, 5, true, 0, 0, true, E_JobComplete,
                    7, 10004, true},
        // E_ReConnect's open started; its follow-up E_None has no action.
        ExecuteCase{"TakenWhileReconnectingReopens", Setup::ReConWait, SS_ReConWait, 5, false, 1, 8, false, 0, 0, 0,
                    true},
        ExecuteCase{"ConnectingAfterALoginWaits", Setup::Connecting, SS_Connect, 5, false, 0, 0, false, E_JobComplete,
                    100, 20000, false},
        ExecuteCase{"ExitingStillSends", Setup::Exiting, SS_Exit, 5, false, 0, 0, true, E_JobComplete, 0, 0, false}),
    [](const ::testing::TestParamInfo<ExecuteCase>& info) { return std::string(info.param.name); });

// A session that keeps jobs until the login, logged in once, whose link was
// lost and whose reopen is in flight.
CKIVSession* ReconnectingWithJobCache(SessionHost& host) {
    CKIVSession* s = host.Session();
    s->SetOpt("UseJobCache", 1);
    host.LogIn(s);
    host.engine.Script("CTAJob_OpenEx", SessionExecuteHeld());
    host.engine.DropLink(s->GetClient());
    host.engine.Drain();
    return s;
}

// The classes of the engine's jobs of the session's client, in run order.
std::vector<kiv::taapi::IJob*> RunOrder(SessionHost& host, const std::vector<kiv::taapi::IJob*>& of) {
    std::vector<kiv::taapi::IJob*> order;
    for (const auto& e : host.engine.ExecutedJobs()) {
        if (std::find(of.begin(), of.end(), e.job) != of.end()) order.push_back(e.job);
    }
    return order;
}

TEST(KivSessionExecute, JobsKeptWhileReconnectingRunInOrderAfterTheLogin) {
    SessionHost host;
    CKIVSession* s = ReconnectingWithJobCache(host);
    std::vector<kiv::taapi::IJob*> jobs;
    for (int i = 0; i < 3; ++i) {
        jobs.push_back(host.Request(s));
        EXPECT_EQ(s->Execute(jobs.back()), 0);
    }
    host.engine.Drain();
    EXPECT_TRUE(RunOrder(host, jobs).empty());
    host.engine.Finish(host.engine.HeldJobs("CTAJob_OpenEx").at(0));
    host.engine.Drain();
    EXPECT_TRUE(RunOrder(host, jobs).empty()) << "reconnected, not logged in yet";
    s->CommitLoginSuccess();
    host.engine.Drain();
    EXPECT_EQ(RunOrder(host, jobs), jobs);
    EXPECT_EQ(host.Events(s), (std::vector<int>{E_ReConnected, 16, 16, 16}));
    for (kiv::taapi::IJob* pJob : jobs) pJob->Release();
}

TEST(KivSessionExecute, KeptJobsFailFastWhenTheConnectFails) {
    SessionHost host;
    CKIVSession* s = ReconnectingWithJobCache(host);
    kiv::taapi::IJob* pJob = host.Request(s);
    s->Execute(pJob);
    for (int i = 0; i < 2; ++i) {
        host.engine.Drain();
        host.engine.Finish(host.engine.HeldJobs("CTAJob_OpenEx").at(0), 7, 10005, "no host");
    }
    // The failed connect and the kept job's failure, in either order: the
    // job finishes on another engine thread.
    std::vector<Delivered> records = host.Take(s);
    ASSERT_EQ(records.size(), 2u);
    auto job = std::find_if(records.begin(), records.end(), [&](const Delivered& d) { return d.job == pJob; });
    ASSERT_NE(job, records.end());
    EXPECT_EQ(job->event, E_JobComplete);
    EXPECT_EQ(job->errCode, 10004) << "run in the engine without a link";
    EXPECT_EQ(records[job == records.begin() ? 1 : 0].event, E_DisCon);
    pJob->Release();
}

TEST(KivSessionExecute, HooksSeeSendsFirstAddedFirstAndAnswersLastAddedFirst) {
    std::vector<std::string> calls;
    RecordingHook h1("1", &calls), h2("2", &calls), h3("3", &calls);
    SessionHost host;
    for (RecordingHook* h : {&h1, &h2, &h3}) host.manager->AddEventHook(h);
    CKIVSession* s = host.Session();
    host.LogIn(s);
    {
        std::lock_guard<std::mutex> guard(RecordingHook::lock);
        calls.clear();
    }
    kiv::taapi::IJob* pJob = host.Request(s);
    s->Execute(pJob);
    pJob->Release();
    host.engine.Drain();
    EXPECT_EQ(h1.Log(),
              (std::vector<std::string>{"send:1:6", "send:2:6", "send:3:6", "recv:3:16", "recv:2:16", "recv:1:16"}));
}

TEST(KivSessionExecute, HookThatConsumesARecordStopsIt) {
    RecordingHook stopper("stop");
    SessionHost host;
    host.engine.Script("CTAJob_Redirect", TimingOut());
    CKIVSession* s = host.Session();
    host.LogIn(s);
    auto send = [&] {
        kiv::taapi::IJob* pJob = host.Request(s);
        s->Execute(pJob);
        pJob->Release();
        host.engine.Drain();
    };
    for (int i = 0; i < 7; ++i) send();
    EXPECT_EQ(host.Events(s).size(), 7u);
    const int nWakeups = host.notifier.count;
    // A success that a hook consumes: no record, no wake-up, and the count
    // of time-outs is not reset by it.
    s->AddEventHook(&stopper);
    stopper.recvAnswer = 1;
    host.engine.Script("CTAJob_Redirect", JobScript());
    send();
    EXPECT_TRUE(host.Events(s).empty());
    EXPECT_EQ(host.notifier.count, nWakeups);
    stopper.recvAnswer = 0;
    host.engine.Script("CTAJob_Redirect", TimingOut());
    send();
    EXPECT_EQ(s->GetState(), SS_ReConWait) << "the eighth time-out in a row";
    s->RemoveEventHook(&stopper);
}

TEST(KivSessionExecute, EightTimeOutsInARowDropTheLinkAndASuccessResetsTheCount) {
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    auto send = [&](const JobScript& script, int nTimes) {
        host.engine.Script("CTAJob_Redirect", script);
        for (int i = 0; i < nTimes; ++i) {
            kiv::taapi::IJob* pJob = host.Request(s);
            s->Execute(pJob);
            pJob->Release();
            host.engine.Drain();
        }
    };
    send(TimingOut(), 7);
    send(JobScript(), 1);
    send(TimingOut(), 7);
    EXPECT_EQ(s->GetState(), SS_LoginOK);
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_CloseEx"), 0);
    send(TimingOut(), 1);
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_CloseEx"), 1);
    EXPECT_EQ(s->GetState(), SS_ReConWait);
}

TEST(KivSessionExecute, RecordsGoToTheManagerWithoutPushQueueTag) {
    SessionHost host;
    auto* s = host.Session("HQSession", "100", 0, false);
    s->Connect();
    host.engine.Drain();
    EXPECT_EQ(host.notifier.count, 1);
    SessionEvent e{};
    EXPECT_FALSE(s->PopEvent(&e));
    ASSERT_TRUE(host.manager->PopEvent(&e)) << "its session is registered";
    EXPECT_EQ(e.nEvent, E_Connected);
    EXPECT_EQ(e.pSession, s);
    ASSERT_NE(e.pJob, nullptr);
    e.pJob->Release();
    EXPECT_FALSE(host.manager->PopEvent(&e));
}

TEST(KivSessionExecute, OneWakeUpPerRecord) {
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    const int nBefore = host.notifier.count;
    for (int i = 0; i < 5; ++i) {
        kiv::taapi::IJob* pJob = host.Request(s);
        s->Execute(pJob);
        pJob->Release();
    }
    host.engine.Drain();
    EXPECT_EQ(host.notifier.count - nBefore, 5);
    EXPECT_EQ(host.Events(s).size(), 5u);
}

TEST(KivSessionExecute, LoginAbortTellsTheHooksAndCloses) {
    RecordingHook hook("h");
    SessionHost host;
    CKIVSession* s = host.Session();
    s->AddEventHook(&hook);
    s->Connect();
    host.engine.Drain();
    s->AbortLoginOperator();
    host.engine.Drain();
    EXPECT_EQ(hook.Count("abort:h"), 1);
    EXPECT_EQ(s->GetState(), SS_Idle);
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_CloseEx"), 1);
    s->RemoveEventHook(&hook);
}

TEST(KivSessionExecute, DetachingExitGivesBackTheKeptJobs) {
    SessionHost host;
    CKIVSession* s = ReconnectingWithJobCache(host);
    kiv::taapi::IJob* pJob = host.Request(s);
    s->Execute(pJob);
    auto* pFake = static_cast<FakeTAJob*>(pJob);
    pFake->AddRef();
    pJob->Release();
    host.manager->DestroySession("HQSession");
    // Only the test's own reference is left: the kept one was given back.
    EXPECT_EQ(pFake->Release(), 0);
    EXPECT_EQ(host.manager->FindSession("HQSession"), nullptr);
}

}  // namespace
