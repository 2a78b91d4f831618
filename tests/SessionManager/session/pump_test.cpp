// The job pump: finished jobs of the engine become events of their
// session.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "session_fixture.h"

using namespace kiv::mobile;
using sessiontest::FakeTAJob;
using sessiontest::RecordingHook;
using sessiontest::SessionHost;

namespace {

// Posts a finished job of the class on the client, as the engine would.
FakeTAJob* PostFinished(SessionHost& host, kiv::taapi::IClient* pClient, const char* pszClass, int nPushType = -1) {
    auto* pJob = static_cast<FakeTAJob*>(host.engine.CreateJob(pClient, pszClass, 3, 0, 0, nullptr));
    // Only a negative value leaves PushType unset; 0 is a real push type and is set like the
    // others.
    if (nPushType >= 0) pJob->Set("PushType", nPushType);
    pJob->AddRef();  // the test's, to read the job afterwards
    host.engine.Complete(pJob);
    // Gives up the reference from CreateJob. The one added above passes to the caller, who must
    // release it.
    pJob->Release();
    // Waits until the pump has handled the job, so callers can check logs, records and counts
    // straight away.
    host.engine.Drain();
    return pJob;
}

// A row of the table: the class and push type go in, the event and the job type come out.
// PostFinished creates the job with type 3; the push classes end up with 5 and the others keep 3.
struct PumpCase {
    const char* name;
    const char* cls;
    int pushType;  // -1: none set
    int event;     // 0: handed to the session's timer, not fired
    int jobType;   // afterwards
};

class KivSessionPumpClasses : public ::testing::TestWithParam<PumpCase> {};

TEST_P(KivSessionPumpClasses, ClassGivesTheEventAndTheLogLines) {
    const PumpCase& c = GetParam();
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    // With a null job only the class name can decide, so the kick-out row gives E_Push here,
    // although its event is E_PKickout once the pump can read push type 102 from the job.
    EXPECT_EQ(CKIVSession::JobToEvent(c.cls, nullptr), c.pushType >= 0 ? E_Push : (c.event ? c.event : E_Time));
    // Starts after the login, so the lines logged for the login's own jobs are not counted.
    kivtest::FrameworkLogCapture log;
    FakeTAJob* pJob = PostFinished(host, s->GetClient(), c.cls, c.pushType);
    char szTaken[80], szMsg[160], szEvent[160];
    std::snprintf(szTaken, sizeof szTaken, "MSG pIJob =%p,dwLastError=0", static_cast<void*>(pJob));
    std::snprintf(szMsg, sizeof szMsg, "MSG KIVSession=%p;Client=%p;ObjClsName=%s", static_cast<void*>(s),
                  static_cast<void*>(s->GetClient()), c.cls);
    // The spelling "Satte" is part of the logged text and must stay as it is for the match.
    std::snprintf(szEvent, sizeof szEvent, "Event Client=%p;Event=%d;Satte=5,ObjClsName=%s",
                  static_cast<void*>(s->GetClient()), c.event, c.cls);
    EXPECT_EQ(log.count(szTaken), 1);
    // The timer's tick is neither logged nor fired.
    EXPECT_EQ(log.count(szMsg), c.event ? 1 : 0);
    EXPECT_EQ(log.count(szEvent), c.event ? 1 : 0);
    // The class name appears once in each of the two lines above, hence 2. This also catches a
    // third line naming the class, which the exact matches would miss.
    EXPECT_EQ(log.count(std::string("ObjClsName=") + c.cls), c.event ? 2 : 0);
    if (c.event == E_DisCon) {
        EXPECT_EQ(log.count("[Connect]网络断开(SessionName=HQSession,Cluster=100,HostID=1);"), 1);
    }
    EXPECT_EQ(pJob->Int("JobType"), c.jobType);
    // For these two events the very job that was posted must come out as the session's single
    // record.
    if (c.event == E_JobComplete || c.event == E_Push) {
        std::vector<sessiontest::Delivered> records = host.Take(s);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].event, c.event);
        EXPECT_EQ(records[0].job, pJob);
    }
    pJob->Release();
}

INSTANTIATE_TEST_SUITE_P(KivSessionPump, KivSessionPumpClasses,
                         ::testing::Values(PumpCase{"Time", "CTAJob_Time", -1, 0, 3},
                                           PumpCase{"OpenEx", "CTAJob_OpenEx", -1, E_OpenComplete, 3},
                                           PumpCase{"Open", "CTAJob_Open", -1, E_OpenComplete, 3},
                                           PumpCase{"Closed", "CTAJob_Closed", -1, E_DisCon, 3},
                                           PumpCase{"CloseEx", "CTAJob_CloseEx", -1, E_None, 3},
                                           PumpCase{"Close", "CTAJob_Close", -1, E_None, 3},
                                           PumpCase{"KickOut", "CTAJob_PushingX7ByRoute", 102, E_PKickout, 5},
                                           PumpCase{"PushByRoam", "CTAJob_PushingX7ByRoam", 7, E_Push, 5},
                                           PumpCase{"PushByChain", "CTAJob_PushingX7ByChain", 0, E_Push, 5},
                                           PumpCase{"TQL", "CTAJob_InetTQL", -1, E_JobComplete, 3},
                                           PumpCase{"Redirect", "CTAJob_Redirect", -1, E_JobComplete, 3}),
                         [](const ::testing::TestParamInfo<PumpCase>& info) { return std::string(info.param.name); });

TEST(KivSessionPump, PushWithoutPushTypeIsAPush) {
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    // No push type is passed, so the property is missing altogether. The job must still be treated
    // as an ordinary push and get type 5.
    FakeTAJob* pJob = PostFinished(host, s->GetClient(), "CTAJob_PushingX7ByChain");
    EXPECT_EQ(host.Events(s), std::vector<int>{E_Push});
    EXPECT_EQ(pJob->Int("JobType"), 5);
    pJob->Release();
}

TEST(KivSessionPump, JobOfADestroyedSessionIsReleasedAndFiresNothing) {
    SessionHost host;
    CKIVSession* s = host.Session("Gone");
    s->Connect();
    host.engine.Drain();
    kiv::taapi::IClient* pClient = s->GetClient();
    // The session's end would otherwise take the client with it, and the job below needs a client
    // that is still alive but belongs to no session.
    static_cast<sessiontest::FakeTAClient*>(pClient)->AddRef();
    host.manager->DestroySession("Gone");
    kivtest::FrameworkLogCapture log;
    // Connecting has already woken the notifier, so the check is for no change from this count.
    const int nWakeups = host.notifier.count;
    FakeTAJob* pJob = PostFinished(host, pClient, "CTAJob_Redirect");
    EXPECT_EQ(pJob->Release(), 0) << "the pump gave its reference back";
    // "(nil)" is how glibc prints a null pointer: the pump takes the job and logs it, but finds no
    // session for its client and stops there.
    EXPECT_EQ(log.count("MSG KIVSession=(nil)"), 1);
    EXPECT_EQ(log.count("Event Client="), 0);
    EXPECT_EQ(host.notifier.count, nWakeups);
    pClient->Release();
}

TEST(KivSessionPump, ExceptionEndsTheHandlingOfOneJob) {
    class ThrowingHook : public RecordingHook {
    public:
        ThrowingHook() : RecordingHook("throwing") {}
        int OnRecvAfter(ISession* s, SessionEvent* e) override {
            // Only the first call fails, so one hook shows both the broken job and the recovery
            // after it.
            if (++calls == 1) throw std::runtime_error("hook failed");
            return RecordingHook::OnRecvAfter(s, e);
        }
        // Atomic because deliveries run on the engine's threads.
        std::atomic<int> calls{0};
    };
    ThrowingHook hook;
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    // Added after the login, so the call that throws belongs to the first posted job and not to a
    // login job.
    s->AddEventHook(&hook);
    kivtest::FrameworkLogCapture log;
    FakeTAJob* pFirst = PostFinished(host, s->GetClient(), "CTAJob_Redirect");
    EXPECT_EQ(pFirst->Release(), 0) << "released after the exception";
    EXPECT_EQ(log.count("处理异常: hook failed"), 1);
    // The hook threw before the record was stored, so this job gives the session no event at all.
    EXPECT_TRUE(host.Events(s).empty());
    // The engine's threads go on pumping, and the session goes on working.
    FakeTAJob* pSecond = PostFinished(host, s->GetClient(), "CTAJob_Redirect");
    EXPECT_EQ(host.Events(s), std::vector<int>{E_JobComplete});
    pSecond->Release();
    host.engine.DropLink(s->GetClient());
    EXPECT_EQ(host.Events(s), std::vector<int>{E_ReConnected}) << "deferred opens still run";
    s->RemoveEventHook(&hook);
}

}  // namespace
