// The behaviour service's options: page tracking of the user interface and
// of desktop records, the switches, the timer periods and the reconnection
// mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "behavior_fixture.h"

namespace kivtest {
namespace {

using Step = std::function<void(CBehaviorAnalysisSvc*)>;

// Nothing happens until the step is run on a service. The lambda keeps only the pointer, so pass a
// literal or a text that outlives the step.
Step Page(const char* pszPage, int nChain = 0) {
    return [pszPage, nChain](CBehaviorAnalysisSvc* p) {
        p->SetOpt("ClientOperInfo", pszPage, "name", "F", "fname", "PageChange", "p", 0, nChain, "o", 1);
    };
}
Step Cmd(const char* pszPage) {
    return [pszPage](CBehaviorAnalysisSvc* p) {
        p->SetOpt("ClientOperInfo", pszPage, "name", "F", "fname", "CMD", "p", 0, 0, "o", 0);
    };
}
// The arguments are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
// The lambda owns the finished text, so it stays valid until the step runs.
Step Desktop(const char* pszFuncType, const char* pszPage, const char* pszOperType = "PageChange") {
    const std::string text = std::string(R"({"OperType":")") + pszOperType + R"(","FuncType":")" + pszFuncType +
                             R"(","PageID":")" + pszPage + R"(","PageName":"n","FuncID":"F","OperParam":"q"})";
    return [text](CBehaviorAnalysisSvc* p) { p->SetOpt("PCClientOperInfo", text.c_str()); };
}
// Moves the fake clock only: no real time passes and no timer fires.
Step Wait(int nSeconds) {
    return [nSeconds](CBehaviorAnalysisSvc*) { behaviorClock() += nSeconds; };
}

// Each row as "page_id func_type oper_type end_flag/cur_state stay op_num".
std::vector<std::string> Summary(const BehaviorHost& host) {
    // Rows come in op_index order. "A Phone PageChange 0/1 7 1" reads as end_flag 0, cur_state 1,
    // a stay of 7 seconds and op_num 1.
    std::vector<std::string> rows;
    for (const BehaviorRow& r : host.Rows())
        rows.push_back(r.at("page_id") + " " + r.at("func_type") + " " + r.at("oper_type") + " " + r.at("end_flag") +
                       "/" + r.at("cur_state") + " " + r.at("stay_time") + " " + r.at("op_num"));
    return rows;
}

struct OptionCase {
    const char* pszName;
    std::vector<Step> steps;
    std::vector<std::string> rows;
    int nLoginJobs;
};

TEST(BehaviorService, OptionSequencesStoreTheirRecords) {
    // A page stays at 0/0 with stay 0 until another page of its function type follows. The command
    // between pages does not end A, whose stay is 3 + 4 = 7, and is itself stored complete with
    // stay 1. Q1 leaves P1 open because its type differs; P2 closes P1 after 6 seconds. The exact
    // text "Login" sends a job and stores no row, while "login" is tracked as a page.
    const OptionCase cases[] = {
        {"A then B",
         {Page("A"), Wait(10), Page("B")},
         {"A Phone PageChange 0/1 10 1", "B Phone PageChange 0/0 0 1"},
         0},
        {"first call only enters", {Page("A")}, {"A Phone PageChange 0/0 0 1"}, 0},
        {"command between pages",
         {Page("A"), Wait(3), Cmd("X"), Wait(4), Page("B")},
         {"A Phone PageChange 0/1 7 1", "X Phone CMD 1/1 1 1", "B Phone PageChange 0/0 0 1"},
         0},
        {"chained page",
         {Page("A"), Wait(2), Page("B", 1), Wait(5), Page("C")},
         {"A Phone PageChange 0/1 2 1", "A|B Phone PageChange 0/1 5 1", "C Phone PageChange 0/0 0 1"},
         0},
        {"two function types",
         {Desktop("X", "P1"), Desktop("Y", "Q1"), Wait(6), Desktop("X", "P2")},
         {"P1 X PageChange 0/1 6 1", "Q1 Y PageChange 0/0 0 1", "P2 X PageChange 0/0 0 1"},
         0},
        {"desktop command", {Desktop("X", "P1", "cmd")}, {"P1 X cmd 1/1 1 1"}, 0},
        {"Login sends, login is a page",
         {Desktop("Login", "L1"), Desktop("login", "L2")},
         {"L2 login PageChange 0/0 0 1"},
         1},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A new host per case gives an empty folder, a new core and the clock set back to its
        // start, so no rows or jobs carry over.
        BehaviorHost host;
        CBehaviorAnalysisSvc* pService = host.Start();
        for (const Step& step : c.steps) step(pService);
        EXPECT_EQ(Summary(host), c.rows);
        int nLogins = 0;
        // Adds 1 for each job whose name matches, since the comparison yields a bool.
        for (QJob* pJob : host.Session()->sent) nLogins += pJob->name == "UBA:client_login_info";
        EXPECT_EQ(nLogins, c.nLoginJobs);
    }
}

// With both switches at 0 the options must leave no trace: no client, no database file and no
// timers.
TEST(BehaviorService, BothSwitchesOffIgnoresEveryOption) {
    BehaviorHost host(R"("BehaviorAnalysisSync":0,"PugCount":0)");
    CBehaviorAnalysisSvc* pService = host.Start();
    ASSERT_NE(pService, nullptr);
    EXPECT_FALSE(pService->IsOn());
    EXPECT_EQ(pService->GetClient(), nullptr);  // "SetCurClient" was ignored
    pService->SetOpt("Account", "acc");
    pService->SetOpt("Clear");
    Page("A")(pService);
    EXPECT_FALSE(std::filesystem::exists(host.DbPath()));
    EXPECT_EQ(host.core->CountTimers(pService), 0);
}

// With only "PugCount" set, the login job is still sent, while the stored command stays local:
// SyncNextBatch returns -1 and the upload timer is never made. The counting timer does run.
TEST(BehaviorService, PageUsageOnlyStillSendsLoginsButNeverUploads) {
    BehaviorHost host(R"("PugCount":1)");
    CBehaviorAnalysisSvc* pService = host.Start();
    pService->SetOpt("ClientLoginInfo", "F1", "fname", "{}");
    pService->SetOpt("ClientOperInfo", "A", "n", "F", "f", "Cmd", "", 0, 0, "", 1);
    EXPECT_EQ(pService->SyncNextBatch(), -1);
    ASSERT_EQ(host.Session()->sent.size(), 1u);
    EXPECT_EQ(host.Session()->sent[0]->name, "UBA:client_login_info");
    EXPECT_EQ(pService->GetSyncTimerID(), 0u);
    EXPECT_NE(pService->GetCountTimerID(), 0u);
}

unsigned RandomOf599() { return 599; }
unsigned RandomOf1000() { return 1000; }
unsigned RandomOf0() { return 0; }

// The expected period is gap + random % gap. For a gap of 600, 599 gives 1199, and 1000 gives 600
// + 400 = 1000. Without "UpGapTime" the gap is 480, so 599 gives 480 + 119 = 599.
TEST(BehaviorService, UploadPeriodIsTheGapPlusARandomPartBelowIt) {
    struct Case {
        CBehaviorAnalysisSvc::PFN_RANDOM pfnRandom;
        const char* pszMembers;
        unsigned nPeriod;
    };
    const Case cases[] = {
        {&RandomOf599, R"("BehaviorAnalysisSync":1,"UpGapTime":600)", 1199},
        {&RandomOf1000, R"("BehaviorAnalysisSync":1,"UpGapTime":600)", 1000},
        {&RandomOf0, R"("BehaviorAnalysisSync":1,"UpGapTime":600)", 600},
        {&RandomOf599, R"("BehaviorAnalysisSync":1)", 480 + 599 % 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPeriod);
        // Must be set before Start makes the service, which draws its period then. The source is
        // static, so it is reset at the end of each round to keep it out of other tests.
        CBehaviorAnalysisSvc::SetRandomSource(c.pfnRandom);
        BehaviorHost host(c.pszMembers);
        CBehaviorAnalysisSvc* pService = host.Start();
        EXPECT_EQ(pService->GetUpGapTime(), c.nPeriod);
        EXPECT_NE(pService->GetSyncTimerID(), 0u);
        EXPECT_EQ(host.core->CountTimers(pService), 2);
        CBehaviorAnalysisSvc::SetRandomSource(nullptr);
    }
}

// The host's default gap of 60 would leave A at 0/1, as in the option table above; here a stay of
// 2 seconds outlasts the 1-second window, and end_flag becomes 1.
TEST(BehaviorService, MissingCountGapGivesOneSecondWindows) {
    BehaviorHost host(R"("BehaviorAnalysisSync":1)");
    CBehaviorAnalysisSvc* pService = host.Start();
    EXPECT_EQ(pService->GetCountGapTime(), 1u);
    Page("A")(pService);
    Wait(2)(pService);
    Page("B")(pService);  // A left two seconds after it began: closed
    EXPECT_EQ(Summary(host), std::vector<std::string>({"A Phone PageChange 1/1 2 1", "B Phone PageChange 0/0 0 1"}));
}

TEST(BehaviorService, UploadTimerWaitsForTheGapSinceTheLastDrain) {
    // A random part of 0 makes the period exactly 600, so the limit can be tested to the second.
    CBehaviorAnalysisSvc::SetRandomSource(&RandomOf0);
    BehaviorHost host(R"("BehaviorAnalysisSync":1,"UpGapTime":600)");
    CBehaviorAnalysisSvc* pService = host.Start();
    CBehaviorAnalysisSvc::SetRandomSource(nullptr);
    ASSERT_EQ(pService->GetUpGapTime(), 600u);
    pService->SetOpt("ClientOperInfo", "A", "n", "F", "f", "Cmd", "", 0, 0, "", 1);
    pService->SyncNextBatch();  // sends the record
    // Empties the list of sent jobs, so the checks below see only what the timer sends.
    host.Session()->DropSent();
    pService->SetOpt("Clear");
    pService->SyncNextBatch();  // nothing left: the drain time is now
    pService->SetOpt("ClientOperInfo", "B", "n", "F", "f", "Cmd", "", 0, 0, "", 1);
    // Exactly 600 seconds after the drain is still too early; the upload needs more than the gap,
    // so it goes out at 601.
    behaviorClock() += 600;
    pService->OnTimer(pService->GetSyncTimerID());
    EXPECT_TRUE(host.Session()->sent.empty());
    behaviorClock() += 1;
    pService->OnTimer(pService->GetSyncTimerID());
    EXPECT_EQ(host.Session()->sent.size(), 1u);
}

// The session's name decides: a login on "TPSerSession" leaves the mark unset, and one on
// "hqsession" sets it.
TEST(BehaviorService, HQSessionLoginMarksAReconnection) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    QSession other("TPSerSession");
    other.AddRef();
    pService->OnSessionLoginSuccess(&other);
    EXPECT_FALSE(pService->IsReConnect());
    QSession quote("hqsession");
    quote.AddRef();
    pService->OnSessionLoginSuccess(&quote);
    EXPECT_TRUE(pService->IsReConnect());
}

TEST(BehaviorService, DestructionRemovesTimersAndHook) {
    BehaviorHost host;
    // Made directly, not through the core's GetDataService, so that the test owns it and can
    // delete it while the core is still running.
    auto* pService = new CBehaviorAnalysisSvc(nullptr, host.core.get());
    EXPECT_EQ(host.core->CountTimers(pService), 2);
    // The hook list holds IEventHook pointers, so the service is cast to that base before
    // comparing; a base's address can differ from the object's.
    auto hooked = [&] {
        const auto& hooks = currentManager()->hooks;
        return std::find(hooks.begin(), hooks.end(), static_cast<kiv::mobile::IEventHook*>(pService)) != hooks.end();
    };
    EXPECT_TRUE(hooked());
    delete pService;
    EXPECT_EQ(host.core->CountTimers(pService), 0);
    EXPECT_FALSE(hooked());
}

}  // namespace
}  // namespace kivtest
