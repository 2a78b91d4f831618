// The table-driven state machine on a toy table: one row per rule of firing,
// queueing and replaying.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/SessionManager/SStateMachine.h"

namespace {

enum { A = 1, B = 2, C = 3 };
// Events; kNone has rows without action in every state.
enum {
    kGo = 1,
    kNoAction,
    kStay,
    kFollow,
    kFollowed,
    kFollowFails,
    kFailing,
    kNoMatch,
    kMover,
    kQueued,
    kIntoB,
    kNone = 99,
};
enum {
    kActGo = 1,
    kActStay,
    kActFollow,
    kActFollowed,
    kActFollowFails,
    kActFailing,
    kActNoMatch,
    kActMover,
    kActQueued,
    kActIntoB,
    kActBack
};

constexpr StateRow kStatemachineRows[] = {
    {kNone, A, 0, AK_Multi, {}, 0},
    {kNone, B, 0, AK_Multi, {}, 0},
    {kNone, C, 0, AK_Multi, {}, 0},
    {kGo, A, kActGo, AK_Once, {{0, kNone, B}}, 1},
    {kGo, B, kActBack, AK_Multi, {{0, kNone, A}}, 1},
    {kNoAction, A, 0, AK_Multi, {}, 0},
    {kStay, A, kActStay, AK_Once, {{0, kNone, A}}, 1},
    {kFollow, A, kActFollow, AK_Multi, {{0, kFollowed, B}}, 1},
    {kFollowed, B, kActFollowed, AK_Multi, {}, 0},
    {kFollowFails, A, kActFollowFails, AK_Multi, {{0, kFailing, B}}, 1},
    {kFailing, B, kActFailing, AK_Multi, {{4, kNoAction, C}}, 1},
    {kNoMatch, A, kActNoMatch, AK_Multi, {{0, kNone, B}, {1, kNone, C}}, 2},
    {kMover, A, kActMover, AK_Multi, {{0, kNone, B}}, 1},
    {kQueued, B, kActQueued, AK_Queued, {}, 0},
    {kQueued, A, kActQueued, AK_Multi, {}, 0},
    {kIntoB, A, kActIntoB, AK_Multi, {{0, kNone, B}}, 1},
};

class ToyMachine : public CSStateMachine {
public:
    ToyMachine() { Init(kStatemachineRows, sizeof kStatemachineRows / sizeof kStatemachineRows[0], A); }
    std::vector<std::string> runs;
    std::vector<void*> dropped;
    std::map<int, int> results;                   // by action
    std::map<int, std::function<void()>> during;  // by action

protected:
    int OnAction(int nAction, int nEvent, int nState, void* pParam) override {
        runs.push_back(std::to_string(nAction) + "/" + std::to_string(nEvent) + "/" + std::to_string(nState) + "/" +
                       (pParam ? static_cast<char*>(pParam) : "-"));
        if (during.count(nAction)) during[nAction]();
        return results.count(nAction) ? results[nAction] : 0;
    }
    void OnQueuedDropped(const QueuedEvent& entry) override { dropped.push_back(entry.pParam); }
};

struct FireCase {
    const char* name;
    int state;
    int event;
    std::map<int, int> results;
    int code;
    int newState;
    std::vector<std::string> runs;
};

class KivSessionMachineFire : public ::testing::TestWithParam<FireCase> {};

TEST_P(KivSessionMachineFire, ReturnsCodeMovesStateRunsActions) {
    const FireCase& c = GetParam();
    ToyMachine m;
    m.SetState(c.state);
    m.results = c.results;
    char param[] = "p";
    EXPECT_EQ(m.FireEvent(c.event, param), c.code);
    EXPECT_EQ(m.GetCurrentState(), c.newState);
    EXPECT_EQ(m.runs, c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    KivSessionMachine, KivSessionMachineFire,
    ::testing::Values(FireCase{"NoRow", B, kNoAction, {}, 14, B, {}},
                      FireCase{"RowWithoutAction", A, kNoAction, {}, 8, A, {}},
                      // The transition's follow-up has rows without action: 8.
                      FireCase{"TransitionToNone", A, kGo, {}, 8, B, {"1/1/1/p"}},
                      FireCase{"FollowUpRunsInNewState", A, kFollow, {}, 0, B, {"3/4/1/p", "4/5/2/p"}},
                      // The follow-up's own follow-up has no row in C: its 14 comes back.
                      FireCase{
                          "FollowUpResultPassedUp", A, kFollowFails, {{kActFailing, 4}}, 14, C, {"5/6/1/p", "6/7/2/p"}},
                      FireCase{"ResultMatchesNoTransition", A, kNoMatch, {{kActNoMatch, 3}}, 0, A, {"7/8/1/p"}},
                      FireCase{"SecondTransitionTaken", A, kNoMatch, {{kActNoMatch, 1}}, 8, C, {"7/8/1/p"}}),
    [](const ::testing::TestParamInfo<FireCase>& info) { return std::string(info.param.name); });

TEST(KivSessionMachine, OnceRowRunsOncePerStayAndAgainAfterComingBack) {
    ToyMachine m;
    EXPECT_EQ(m.FireEvent(kGo, nullptr), 8);  // A -> B
    m.SetState(A);
    EXPECT_EQ(m.FireEvent(kStay, nullptr), 8);
    EXPECT_EQ(m.FireEvent(kStay, nullptr), 17) << "spent for this stay";
    EXPECT_EQ(m.runs.size(), 2u);
    // A transition into the same state does not re-arm it; a real change does.
    m.SetState(A);
    EXPECT_EQ(m.FireEvent(kStay, nullptr), 17);
    EXPECT_EQ(m.FireEvent(kGo, nullptr), 8) << "A -> B";
    EXPECT_EQ(m.FireEvent(kGo, nullptr), 8) << "B -> A re-arms A's rows";
    EXPECT_EQ(m.FireEvent(kStay, nullptr), 8);
    EXPECT_EQ(m.GetPreviousState(), B);
}

TEST(KivSessionMachine, ActionThatMovesTheMachineAwayFindsNoRow) {
    ToyMachine m;
    m.during[kActMover] = [&] { m.SetState(C); };
    EXPECT_EQ(m.FireEvent(kMover, nullptr), 14);
    EXPECT_EQ(m.GetCurrentState(), C);
}

TEST(KivSessionMachine, PostEventOnlyOnQueuedRows) {
    ToyMachine m;
    EXPECT_EQ(m.PostEvent(kGo, A, nullptr), 16);
    EXPECT_EQ(m.PostEvent(kQueued, A, nullptr), 16) << "the row of A is not queued";
    EXPECT_EQ(m.PostEvent(kNoAction, C, nullptr), 14);
    EXPECT_EQ(m.PostEvent(kQueued, B, nullptr), 0);
    EXPECT_EQ(m.PostEvent(kQueued, -1, nullptr), 16) << "-1 is the current state, A";
    EXPECT_TRUE(m.runs.empty());
}

TEST(KivSessionMachine, SecondInitIsIgnored) {
    ToyMachine m;
    m.SetState(B);
    static constexpr StateRow kOther[] = {{kGo, C, 1, AK_Multi, {}, 0}};
    EXPECT_EQ(m.Init(kOther, 1, C), 0);
    EXPECT_EQ(m.GetCurrentState(), B);
    EXPECT_EQ(m.FindRow(kQueued, B), 13);
}

TEST(KivSessionMachine, QueuedEventsReplayInOrderWithTheirParameters) {
    ToyMachine m;
    char one[] = "1", two[] = "2", three[] = "3";
    ASSERT_EQ(m.PostEvent(kQueued, B, one), 0);
    ASSERT_EQ(m.PostEvent(kQueued, B, two), 0);
    ASSERT_EQ(m.PostEvent(kQueued, B, three), 0);
    // Entering B through a transition replays B's queue after the follow-up.
    EXPECT_EQ(m.FireEvent(kIntoB, nullptr), 8) << "the follow-up has no action";
    EXPECT_TRUE(std::vector<std::string>({"10/11/1/-"}) == m.runs);
    EXPECT_EQ(m.ProcessQueued(B), 0);
    EXPECT_EQ(m.runs, (std::vector<std::string>{"10/11/1/-", "9/10/2/1", "9/10/2/2", "9/10/2/3"}));
    EXPECT_EQ(m.ProcessQueued(B), 0) << "the queue is empty now";
    EXPECT_EQ(m.runs.size(), 4u);
}

TEST(KivSessionMachine, FirstFailingReplayDropsTheRest) {
    ToyMachine m;
    char one[] = "1", two[] = "2", three[] = "3";
    for (char* p : {one, two, three}) ASSERT_EQ(m.PostEvent(kQueued, B, p), 0);
    m.SetState(B);
    // The first replayed event moves the machine: the second finds no row.
    m.during[kActQueued] = [&] { m.SetState(C); };
    EXPECT_EQ(m.ProcessQueued(B), 14);
    EXPECT_EQ(m.runs, (std::vector<std::string>{"9/10/2/1"}));
    EXPECT_EQ(m.dropped, (std::vector<void*>{two, three})) << "the entries after the failing one";
    EXPECT_EQ(m.ProcessQueued(B), 0) << "nothing is left to replay";
}

TEST(KivSessionMachine, ReplayQueuedAsPutsTheStateBack) {
    ToyMachine m;
    char one[] = "1";
    ASSERT_EQ(m.PostEvent(kQueued, B, one), 0);
    m.during[kActQueued] = [&] { m.SetState(C); };
    EXPECT_EQ(m.ReplayQueuedAs(B), 0);
    EXPECT_EQ(m.runs, (std::vector<std::string>{"9/10/2/1"})) << "replayed as in B";
    EXPECT_EQ(m.GetCurrentState(), A) << "the replay's change is overwritten";
}

TEST(KivSessionMachine, NoLockIsHeldWhileAnActionRuns) {
    ToyMachine m;
    int nOther = -1;
    // Another thread fires into the machine while the action runs and is
    // waited for: it would block for ever if the lock were held.
    m.during[kActFollow] = [&] {
        std::thread other([&] { nOther = m.FireEvent(kNoAction, nullptr); });
        other.join();
    };
    EXPECT_EQ(m.FireEvent(kFollow, nullptr), 0);
    EXPECT_EQ(nOther, 8);
}

TEST(KivSessionMachine, FindTransitionWithoutArrayOrMatch) {
    const StateTransition t[] = {{0, 1, 2}, {5, 1, 3}};
    EXPECT_EQ(CSStateMachine::FindTransition(nullptr, 2, 0), -1);
    EXPECT_EQ(CSStateMachine::FindTransition(t, 0, 0), -1);
    EXPECT_EQ(CSStateMachine::FindTransition(t, 2, 5), 1);
    EXPECT_EQ(CSStateMachine::FindTransition(t, 2, 7), -1);
}

}  // namespace
