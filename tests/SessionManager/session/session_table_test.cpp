// The session's transition table: every row's action, kind and transitions,
// the pairs without a row, and the main paths through it on a session.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SessionManager/SessionManager/KIVSession.h"
#include "session_fixture.h"

using namespace kiv::mobile;

namespace {

// The session's table under a machine whose actions answer as told.
class TableProbe : public CSStateMachine {
public:
    // Loads the real session table, so the probe tests the rows the session runs on and replaces
    // only the actions. It starts in SS_Idle; tests move it with SetState to the state they need.
    TableProbe() {
        WORD wCount = 0;
        const StateRow* pRows = GetSessionTable(&wCount);
        Init(pRows, wCount, SS_Idle);
    }
    // One action the machine ran, with the event and state it was told.
    struct Run {
        int action, event, state;
    };
    std::vector<Run> runs;
    // What the first action answers, which selects the transition under test.
    int firstResult = 0;

protected:
    // Records before it compares the size, so the first action sees 1 and gets firstResult; later
    // ones answer 0. Otherwise a follow-up would repeat the result: E_OpenComplete in SS_Connect
    // with 1 leads to E_ConnectRetry, and a second 1 there would end in SS_ReConWait instead of
    // SS_Connect. Clearing runs makes the next action the first again.
    int OnAction(int nAction, int nEvent, int nState, void*) override {
        runs.push_back({nAction, nEvent, nState});
        return runs.size() == 1 ? firstResult : 0;
    }
};

// One transition of one row. A row with several results appears once for each, so the pair of
// event and state is not unique in the list.
struct RowCase {
    int event, state, action, kind;
    int result;    // the action's result
    int newState;  // after the row's transition (and its follow-up's)
    int followUp;  // the follow-up event that ran an action; 0 for none
};

// A result that no row has a transition for; the rows below use 0, 1 and 2. The action runs, but
// the machine stays in its state.
constexpr int kTableNoMatch = 99;

// Every row of the table, once per transition; rows without transitions
// with result 0.
const std::vector<RowCase> kRows = {
    {E_Init, SS_Idle, SA_OnInit, AK_Once, 0, SS_Idle, 0},
    {E_Connect, SS_Idle, SA_Pass, AK_Once, 0, SS_Connect, E_Connect},
    {E_Exit, SS_Idle, SA_GeneralCL, AK_Multi, 0, SS_Exit, E_Exit},
    {E_DisCon, SS_Idle, SA_GeneralCL, AK_Multi, 0, SS_Idle, 0},
    {E_Close, SS_Logining, SA_DisConnect, AK_Once, 0, SS_Idle, 0},
    {E_LoginSuccess, SS_Logining, SA_GeneralCL, AK_Once, 0, SS_LoginOK, E_SessionLoginSuccess},
    {E_AbortLogin, SS_Logining, SA_DisConnect, AK_Once, 0, SS_Idle, 0},
    {E_Exit, SS_Logining, SA_DisConnect, AK_Once, 0, SS_Exit, 0},
    {E_DisCon, SS_Logining, SA_GeneralCL, AK_Multi, 0, SS_Idle, 0},
    {E_Connected, SS_Logining, SA_InNotify, AK_Multi, 0, SS_Logining, 0},
    {E_Execute, SS_Logining, SA_InExecute, AK_Multi, 0, SS_Logining, 0},
    {E_JobComplete, SS_Logining, SA_RevcJob, AK_Multi, 0, SS_Logining, 0},
    {E_ChangeNet, SS_Logining, SA_DisConnect, AK_Once, 0, SS_Connect, 0},
    {E_ConnectRetry, SS_Connect, SA_ConnectIn, AK_Multi, 0, SS_Connect, 0},
    {E_ConnectRetry, SS_Connect, SA_ConnectIn, AK_Multi, 1, SS_ReConWait, 0},
    {E_OpenComplete, SS_Connect, SA_ConnCpl, AK_Multi, 0, SS_Logining, E_Connected},
    {E_OpenComplete, SS_Connect, SA_ConnCpl, AK_Multi, 1, SS_Connect, E_ConnectRetry},
    {E_OpenComplete, SS_Connect, SA_ConnCpl, AK_Multi, 2, SS_Connect, 0},
    {E_Execute, SS_Connect, SA_InExecute, AK_Queued, 0, SS_Connect, 0},
    {E_Exit, SS_Connect, SA_DisConnect, AK_Once, 0, SS_Exit, 0},
    {E_Exit, SS_Connect, SA_DisConnect, AK_Once, 1, SS_Exit, E_Exit},
    {E_JobComplete, SS_Connect, SA_RevcJob, AK_Queued, 0, SS_Connect, 0},
    {E_Close, SS_Connect, SA_DisConnect, AK_Once, 0, SS_Idle, 0},
    {E_DisCon, SS_Connect, SA_ConnectIn, AK_Multi, 0, SS_Connect, 0},
    {E_DisCon, SS_Connect, SA_ConnectIn, AK_Multi, 1, SS_ReConWait, 0},
    {E_ChangeNet, SS_Connect, SA_DisConnect, AK_Once, 0, SS_Connect, 0},
    {E_Connect, SS_Connect, SA_ConnectIn, AK_Once, 0, SS_Connect, 0},
    {E_Exit, SS_LoginOK, SA_DisConnect, AK_Once, 0, SS_Exit, 0},
    {E_ExitStart, SS_LoginOK, SA_Pass, AK_Multi, 0, SS_Exit, E_ExitStart},
    {E_DisCon, SS_LoginOK, SA_ConnectIn, AK_Once, 0, SS_Connect, 0},
    {E_Execute, SS_LoginOK, SA_InExecute, AK_Queued, 0, SS_LoginOK, 0},
    {E_PreRunExecute, SS_LoginOK, SA_InExecute, AK_Queued, 0, SS_LoginOK, 0},
    {E_JobComplete, SS_LoginOK, SA_RevcJob, AK_Queued, 0, SS_LoginOK, 0},
    {E_Push, SS_LoginOK, SA_RevcJob, AK_Queued, 0, SS_LoginOK, 0},
    {E_PKickout, SS_LoginOK, SA_DisConnect, AK_Once, 0, SS_Idle, 0},
    {E_TODisCon, SS_LoginOK, SA_DisConnect, AK_Once, 0, SS_ReConWait, 0},
    {E_ChangeNet, SS_LoginOK, SA_DisConnect, AK_Queued, 0, SS_LoginOK, 0},
    {E_SessionLoginSuccess, SS_LoginOK, SA_OnSessionLoginSuccess, AK_Once, 0, SS_LoginOK, 0},
    {E_Exit, SS_ReConWait, SA_GeneralCL, AK_Once, 0, SS_Exit, E_Exit},
    {E_ExitStart, SS_ReConWait, SA_GeneralCL, AK_Once, 0, SS_Exit, E_Exit},
    {E_ReConnect, SS_ReConWait, SA_ConnectIn, AK_Once, 0, SS_Connect, 0},
    {E_Connect, SS_ReConWait, SA_ConnectIn, AK_Once, 0, SS_Connect, 0},
    {E_ChangeNet, SS_ReConWait, SA_ConnectIn, AK_Once, 0, SS_Connect, 0},
    {E_JobComplete, SS_ReConWait, SA_RevcJob, AK_Queued, 0, SS_ReConWait, 0},
    {E_OpenComplete, SS_ReConWait, SA_ConnCpl, AK_Multi, 0, SS_Logining, E_Connected},
    {E_OpenComplete, SS_ReConWait, SA_ConnCpl, AK_Multi, 1, SS_Connect, E_ConnectRetry},
    {E_OpenComplete, SS_ReConWait, SA_ConnCpl, AK_Multi, 2, SS_Connect, 0},
    {E_DisCon, SS_ReConWait, SA_GeneralCL, AK_Multi, 0, SS_ReConWait, 0},
    {E_ExitComplete, SS_Exit, SA_DisConnect, AK_Once, 0, SS_Exit, 0},
    {E_ExitStart, SS_Exit, SA_InExitStart, AK_Once, 0, SS_Exit, 0},
    {E_Execute, SS_Exit, SA_InExecute, AK_Multi, 0, SS_Exit, 0},
    {E_JobComplete, SS_Exit, SA_RevcJob, AK_Queued, 0, SS_Exit, 0},
    {E_DisCon, SS_Exit, SA_GeneralCL, AK_Once, 0, SS_Exit, E_Exit},
    {E_Exit, SS_Exit, SA_InExit, AK_Once, 0, SS_Exit, 0},
};

// The states the counts below are built on. A new state adds its own E_None row and another column
// of pairs, so both totals change with it.
constexpr int kStates[] = {SS_Idle, SS_Logining, SS_Connect, SS_LoginOK, SS_ReConWait, SS_Exit};

TEST(KivSessionTable, EveryRowRunsItsActionAndTakesItsTransition) {
    // A set, because the three entries for E_OpenComplete in SS_Connect are one row of the table
    // and must count once.
    std::set<std::pair<int, int>> rows;
    for (const RowCase& c : kRows) {
        rows.insert({c.event, c.state});
        // A new machine for every entry: a row of kind AK_Once refuses to run twice, and old
        // entries in runs would spoil the checks by index.
        TableProbe probe;
        probe.SetState(c.state);
        probe.firstResult = c.result;
        probe.FireEvent(c.event, nullptr);
        SCOPED_TRACE("event " + std::to_string(c.event) + " state " + std::to_string(c.state) + " result " +
                     std::to_string(c.result));
        // Stops here if no action ran, since the next check reads the first entry.
        ASSERT_FALSE(probe.runs.empty());
        EXPECT_EQ(probe.runs[0].action, c.action);
        EXPECT_EQ(probe.GetCurrentState(), c.newState);
        // E_Connect in SS_Idle shows the chain: SA_Pass gives 0, the state becomes SS_Connect, and
        // E_Connect fires again there and runs SA_ConnectIn. So runs[1] holds E_Connect, and the
        // state checked above is the one after both steps.
        if (c.followUp) {
            ASSERT_GE(probe.runs.size(), 2u);
            EXPECT_EQ(probe.runs[1].event, c.followUp);
        } else {
            // Zero means that no second action ran. The transition may still fire E_None, which
            // has no action to record.
            EXPECT_EQ(probe.runs.size(), 1u);
        }
    }
    // Plus the E_None row without action of each state.
    WORD wCount = 0;
    GetSessionTable(&wCount);
    // The loop proves that the listed rows are in the table; this count proves that the table has
    // no others. 47 distinct pairs and 6 rows of E_None make 53.
    EXPECT_EQ(rows.size() + std::size(kStates), wCount);
    EXPECT_EQ(wCount, 53);
    for (int nState : kStates) {
        TableProbe probe;
        probe.SetState(nState);
        // A row without an action answers 8, unlike a pair without a row, which answers 14.
        EXPECT_EQ(probe.FireEvent(E_None, nullptr), 8);
        EXPECT_TRUE(probe.runs.empty());
    }
}

TEST(KivSessionTable, RowKindsDecideRefiringAndQueueing) {
    std::set<std::pair<int, int>> seen;
    for (const RowCase& c : kRows) {
        // Kind belongs to the row and not to its transitions, so one entry for each pair is
        // enough.
        if (!seen.insert({c.event, c.state}).second) continue;
        SCOPED_TRACE("event " + std::to_string(c.event) + " state " + std::to_string(c.state));
        TableProbe probe;
        probe.SetState(c.state);
        probe.firstResult = kTableNoMatch;  // no transition: the state stays
        // FireEvent reports that the event was handled and not what the action returned: it gives
        // 0 although the action answered 99.
        EXPECT_EQ(probe.FireEvent(c.event, nullptr), 0);
        // Empties the record so that the second firing is judged alone, and lets its action answer
        // 99 again, which keeps the state unchanged.
        probe.runs.clear();
        int nAgain = probe.FireEvent(c.event, nullptr);
        if (c.kind == AK_Once) {
            // A row of kind AK_Once that has run in this state turns the event away with 17 before
            // its action. The other kinds run it again.
            EXPECT_EQ(nAgain, 17);
            EXPECT_TRUE(probe.runs.empty());
        } else {
            EXPECT_EQ(probe.runs.size(), 1u);
        }
        // Posting works only for AK_Queued rows; the others answer 16. So AK_Multi allows an event
        // to be fired repeatedly but not to be queued.
        EXPECT_EQ(probe.PostEvent(c.event, c.state, nullptr), c.kind == AK_Queued ? 0 : 16);
    }
}

TEST(KivSessionTable, PairsWithoutRowAnswer14AndKeepTheState) {
    std::set<std::pair<int, int>> rows;
    for (const RowCase& c : kRows) rows.insert({c.event, c.state});
    int nAbsent = 0;
    for (int nEvent = 1; nEvent <= E_None; ++nEvent) {
        for (int nState : kStates) {
            // E_None is left out because it has a row in every state.
            if (nEvent == E_None || rows.count({nEvent, nState})) continue;
            TableProbe probe;
            probe.SetState(nState);
            EXPECT_EQ(probe.FireEvent(nEvent, nullptr), 14) << nEvent << "/" << nState;
            EXPECT_EQ(probe.GetCurrentState(), nState);
            EXPECT_TRUE(probe.runs.empty());
            ++nAbsent;
        }
    }
    // 27 events in 6 states make 162 pairs; without the 47 that have a row, 115 remain. A new
    // event or row changes this number.
    EXPECT_EQ(nAbsent, 27 * 6 - 47);
}

// ---- The main paths on a session --------------------------------------------------

using sessiontest::SessionHost;

TEST(KivSessionTable, ConnectDeliversConnectedAndWaitsForTheLogin) {
    SessionHost host;
    CKIVSession* s = host.Session();
    // The open started: the follow-up E_None has no action.
    EXPECT_EQ(s->Connect(), 8);
    EXPECT_EQ(host.Events(s), std::vector<int>{E_Connected});
    // An open link is not yet a login: the session stays here until the login is committed.
    EXPECT_EQ(s->GetState(), SS_Logining);
    EXPECT_TRUE(s->IsConnected());
    EXPECT_TRUE(s->HasConnected());
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_OpenEx"), 1);
}

TEST(KivSessionTable, LoginSendsTheLoginJobAndCommits) {
    sessiontest::RecordingHook hook("h");  // outlives the sessions
    SessionHost host;
    // Added before the session is created and logs in, so that the hook is in place for the login
    // it has to count.
    host.manager->AddEventHook(&hook);
    CKIVSession* s = host.Session();
    s->Connect();
    host.engine.Drain();
    kiv::taapi::IJob* pLogin = host.Request(s, 2, "CTAJob_InetTQL");
    // The login job is sent while the session is still in SS_Logining, where E_Execute has a row
    // that runs at once and is not queued.
    EXPECT_EQ(s->Execute(pLogin), 0);
    pLogin->Release();
    host.engine.Drain();
    // The answer to the login job does not log the session in; the caller has to commit it. The
    // commit delivers no event of its own, as the list below shows.
    s->CommitLoginSuccess();
    EXPECT_EQ(host.Events(s), (std::vector<int>{E_Connected, E_JobComplete}));
    EXPECT_EQ(s->GetState(), SS_LoginOK);
    EXPECT_EQ(hook.Count("login:h"), 1);
    // A held job is one the engine has started and not finished, so exactly one timer is running.
    EXPECT_EQ(host.engine.HeldJobs("CTAJob_Time").size(), 1u) << "the session timer started";
}

TEST(KivSessionTable, DropWhileLoggedInReopensAndDeliversReconnected) {
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    // In SS_LoginOK the drop runs SA_ConnectIn and leads to SS_Connect, and the finished open
    // leads on to SS_Logining. The new link therefore needs a new login.
    host.engine.DropLink(s->GetClient());
    EXPECT_EQ(host.Events(s), std::vector<int>{E_ReConnected}) << "the drop itself is not told";
    EXPECT_EQ(s->GetState(), SS_Logining);
    // One open for the login and one after the drop.
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_OpenEx"), 2);
}

TEST(KivSessionTable, TimeOutsDropTheLinkToReConWait) {
    SessionHost host;
    sessiontest::JobScript timeout;
    timeout.errType = 7;
    timeout.errCode = 10001;
    host.engine.Script("CTAJob_Redirect", timeout);
    sessiontest::JobScript held;
    // Keeps the close unfinished, so that the state after the timeouts can be checked before the
    // end of the link arrives.
    held.hold = true;
    host.engine.Script("CTAJob_CloseEx", held);
    CKIVSession* s = host.Session();
    host.LogIn(s);
    for (int i = 0; i < 8; ++i) {
        kiv::taapi::IJob* pJob = host.Request(s);
        s->Execute(pJob);
        pJob->Release();
        // Finishes each request before the next one is sent, so the eight timeouts come one after
        // another.
        host.engine.Drain();
    }
    // Each timed-out request still reaches its caller as a completion; the drop of the link is not
    // delivered at this point.
    EXPECT_EQ(host.Events(s), std::vector<int>(8, E_JobComplete));
    EXPECT_EQ(s->GetState(), SS_ReConWait);
    for (auto* pClose : host.engine.HeldJobs("CTAJob_CloseEx")) host.engine.Finish(pClose);
    // Now the end of the link comes in SS_ReConWait, whose E_DisCon row keeps the state. It is
    // delivered this time, unlike a drop in SS_LoginOK, and no reopening follows from it.
    host.engine.DropLink(s->GetClient());
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon});
    EXPECT_EQ(s->GetState(), SS_ReConWait);
}

TEST(KivSessionTable, KickOutDeliversItClosesAndGoesIdle) {
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    host.engine.Push(s->GetClient(), "CTAJob_PushingX7ByRoute", 102, "bye");
    // The kick-out comes first because its row closes the link and goes to SS_Idle; the end of
    // that link then arrives there as E_DisCon.
    EXPECT_EQ(host.Events(s), (std::vector<int>{E_PKickout, E_DisCon}));
    EXPECT_EQ(s->GetState(), SS_Idle);
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_CloseEx"), 1);
}

TEST(KivSessionTable, ExitDeliversExitStartThenExitComplete) {
    sessiontest::RecordingHook hook("h");  // outlives the sessions
    SessionHost host;
    host.manager->AddEventHook(&hook);
    CKIVSession* s = host.Session();
    host.LogIn(s);
    s->ExitStart();
    // Take is used instead of Events because the class, job type and text of the delivery are
    // checked too.
    std::vector<sessiontest::Delivered> start = host.Take(s);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].event, E_ExitStart);
    EXPECT_EQ(start[0].cls, "CTAJob_Null");
    EXPECT_EQ(start[0].jobType, 7);
    EXPECT_EQ(start[0].errInfo, "exit start");
    // ExitStart alone already reaches SS_Exit: the row in SS_LoginOK passes, and its follow-up
    // E_ExitStart runs SA_InExitStart there. The link is still open at this point.
    EXPECT_EQ(s->GetState(), SS_Exit);

    s->ExitComplete();  // closes the link; its end finishes the exit
    std::vector<sessiontest::Delivered> done = host.Take(s);
    ASSERT_EQ(done.size(), 2u);
    // The order follows from the table: E_ExitComplete closes the link, its end comes as E_DisCon,
    // and that row's follow-up E_Exit runs SA_InExit.
    EXPECT_EQ(done[0].event, E_DisCon);
    EXPECT_EQ(done[1].event, E_ExitComplete);
    EXPECT_EQ(done[1].errInfo, "exit complete");
    EXPECT_EQ(done[1].jobType, 7);
    EXPECT_EQ(hook.Count("exit:h"), 1);
    EXPECT_TRUE(s->IsClosed());
    EXPECT_FALSE(s->HasConnected());
    EXPECT_EQ(s->Connect(), 14) << "closed, and no row of E_Connect in SS_Exit";
    // A closed session refuses jobs instead of taking them unanswered.
    kiv::taapi::IJob* pJob = host.Request(s);
    // The refusal shows only in the return value. No event follows and nothing reaches the engine,
    // so a caller that ignores it would wait for an answer in vain.
    EXPECT_EQ(s->Execute(pJob), 20);
    // The caller's reference must be given back even when Execute refuses the job.
    pJob->Release();
    EXPECT_TRUE(host.Events(s).empty());
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_Redirect"), 0);
}

}  // namespace
