/*
 * Checks the named indicators that CSysRSManager keeps in a list, both its built-in ones and those
 * a program registers. Events raise levels, flows or state counters as they happen, and a refresh
 * closes the period: it turns what was gathered since the previous refresh into last-period and
 * maximum figures. The tests call the refresh themselves, so periods end at known points and the
 * expected numbers are exact. The rest covers lookup by name, disk figures of a directory's file
 * system, and reports about server indicators registered with the wrong type.
 */
#include "vezeveza/clibmisc/rsmanager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/check_reports.h"
#include "support/temp_dir.h"

namespace {

// Wall-clock time, not steady time, because it is compared with the state times that the manager
// stamps during a refresh.
std::int64_t wallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A copy of an indicator's name and type. The defaulted comparison lets whole lists be compared,
// order included.
struct NamedKind {
    std::string name;
    int kind;
    bool operator==(const NamedKind&) const = default;
};

std::vector<NamedKind> registered(CSysRSManager& manager) {
    std::vector<NamedKind> out;
    for (POSITION pos = manager.GetFirstIndicatorPos(); pos;) {
        // Returns the entry at pos and moves pos on; after the last entry pos is null, which ends
        // the loop.
        CIndicator* indicator = manager.GetNextIndicator(pos);
        out.push_back({indicator->GetName(), indicator->GetType()});
    }
    return out;
}

// The cast is unchecked: the name must belong to a registered indicator of type INDIC_LV, and an
// unknown name gives null, which callers here dereference.
CLevelIndicator* level(CSysRSManager& manager, const char* name) {
    return static_cast<CLevelIndicator*>(manager.GetIndicator(name));
}

TEST(CSysRSManagerIndicators, FifteenBuiltInIndicatorsInOrder) {
    CSysRSManager manager;
    std::vector<NamedKind> expected = {
        {"CORE:Sockets", INDIC_LV},       {"CORE:Handles", INDIC_LV},
        {"CORE:Threads", INDIC_LV},       {"CORE:SThreads", INDIC_LV},
        {"CORE:RThreads", INDIC_LV},      {"CORE:PThreads", INDIC_LV},
        {"CORE:AppCall", INDIC_LV},       {"CORE:AppCallRCV", INDIC_FLOW},
        {"CORE:AppCallXMT", INDIC_FLOW},  {"CORE:AppCallPI", INDIC_FLOW},
        {"CORE:AppCallPO", INDIC_FLOW},   {"NIO:E0:RecvdBytes", INDIC_FLOW},
        {"NIO:E0:SentBytes", INDIC_FLOW}, {"NIO:E1:RecvdBytes", INDIC_FLOW},
        {"NIO:E1:SentBytes", INDIC_FLOW},
    };
    EXPECT_EQ(registered(manager), expected);
    EXPECT_EQ(manager.GetInterfaceLevel(), 4);
}

TEST(CSysRSManagerIndicators, NamesAreFoundWithoutRegardToCase) {
    CSysRSManager manager;
    CIndicator* threads = manager.GetIndicator("core:threads");
    ASSERT_NE(threads, nullptr);
    EXPECT_STREQ(threads->GetName(), "CORE:Threads");
    // One letter short of a registered name: only the letter case may differ, and a mere beginning
    // does not match.
    EXPECT_EQ(manager.GetIndicator("CORE:Thread"), nullptr);
    EXPECT_EQ(manager.GetIndicator(nullptr), nullptr);
    POSITION pos = manager.FindIndicatorPos("nio:e1:sentbytes");
    ASSERT_NE(pos, nullptr);
    EXPECT_STREQ(manager.GetNextIndicator(pos)->GetName(), "NIO:E1:SentBytes");
    // This is the last of the fifteen built-in entries, so stepping past it leaves no position.
    EXPECT_EQ(pos, nullptr);
}

TEST(CSysRSManagerIndicators, RegisteringTwiceKeepsOneEntry) {
    CSysRSManager manager;
    CFlowIndicator mine("APP:Calls");
    POSITION first = manager.RegisterIndicator(&mine);
    // The second registration returns the existing position, so the list grows from 15 to 16 and
    // not to 17, and one removal is enough to take the entry out.
    EXPECT_EQ(manager.RegisterIndicator(&mine), first);
    EXPECT_EQ(registered(manager).size(), 16u);
    EXPECT_EQ(manager.GetIndicator("app:calls"), &mine);
    manager.UnregisterIndicator(&mine);
    EXPECT_EQ(registered(manager).size(), 15u);
    EXPECT_EQ(manager.GetIndicator("APP:Calls"), nullptr);
}

TEST(CSysRSManagerIndicators, LongNamesAreCutToThirtyOne) {
    std::string name(40, 'x');
    CLevelIndicator indicator(name.c_str());
    EXPECT_EQ(std::string(indicator.GetName()), std::string(31, 'x'));
}

TEST(CSysRSManagerIndicators, BusyThreadOfKindFiveCountsInItsKind) {
    CSysRSManager manager;
    CThreadRecord record;
    // Kind 5 is counted under CORE:SThreads as well as in the total of CORE:Threads. OnThreadDone
    // gets the same record again and lowers the same two levels.
    record.m_nKind = 5;
    manager.OnThreadBusy(&record, 3, "<IO>");
    EXPECT_EQ(level(manager, "CORE:Threads")->GetLevel(), 1);
    EXPECT_EQ(level(manager, "CORE:SThreads")->GetLevel(), 1);
    EXPECT_EQ(level(manager, "CORE:PThreads")->GetLevel(), 0);
    EXPECT_EQ(level(manager, "CORE:RThreads")->GetLevel(), 0);
    manager.RefreshIndicators();
    EXPECT_EQ(level(manager, "CORE:Threads")->GetRisesLastPeriod(), 1u);
    EXPECT_EQ(level(manager, "CORE:SThreads")->GetRisesLastPeriod(), 1u);
    EXPECT_EQ(level(manager, "CORE:PThreads")->GetRisesLastPeriod(), 0u);
    manager.OnThreadDone(&record);
    EXPECT_EQ(level(manager, "CORE:Threads")->GetLevel(), 0);
    EXPECT_EQ(level(manager, "CORE:SThreads")->GetLevel(), 0);
    EXPECT_EQ(level(manager, "CORE:SThreads")->GetMaxLevel(), 1);
    manager.RefreshIndicators();
    EXPECT_EQ(level(manager, "CORE:Threads")->GetRisesLastPeriod(), 0u);
    // The busy period had one rise and the next had none; the maximum remembers the better period.
    EXPECT_EQ(level(manager, "CORE:Threads")->GetMaxRisesPerPeriod(), 1u);
}

TEST(CSysRSManagerIndicators, KindsFourAndSixHaveTheirOwnLevels) {
    CSysRSManager manager;
    CThreadRecord p, r;
    p.m_nKind = 4;
    r.m_nKind = 6;
    manager.OnThreadBusy(&p, 0, "p");
    manager.OnThreadBusy(&r, 0, "r");
    EXPECT_EQ(level(manager, "CORE:Threads")->GetLevel(), 2);
    EXPECT_EQ(level(manager, "CORE:PThreads")->GetLevel(), 1);
    EXPECT_EQ(level(manager, "CORE:RThreads")->GetLevel(), 1);
    EXPECT_EQ(level(manager, "CORE:SThreads")->GetLevel(), 0);
    manager.OnThreadDone(&p);
    manager.OnThreadDone(&r);
    EXPECT_EQ(level(manager, "CORE:Threads")->GetLevel(), 0);
    EXPECT_EQ(level(manager, "CORE:Threads")->GetMaxLevel(), 2);
}

TEST(CSysRSManagerIndicators, LevelRisesPerPeriod) {
    CLevelIndicator indicator("L");
    for (int i = 0; i < 3; ++i) indicator.Rise();
    indicator.Fall();
    indicator.Refresh(0);
    // Three rises and one fall leave a level of 2, while the rises still count 3, because a fall
    // lowers only the level.
    EXPECT_EQ(indicator.GetLevel(), 2);
    EXPECT_EQ(indicator.GetRises(), 3u);
    EXPECT_EQ(indicator.GetRisesLastPeriod(), 3u);
    indicator.Rise();
    indicator.Refresh(0);
    EXPECT_EQ(indicator.GetRisesLastPeriod(), 1u);
    EXPECT_EQ(indicator.GetMaxRisesPerPeriod(), 3u);
    // The level went 3, 2, 3, so its peak is 3 and not the 4 rises made in all.
    EXPECT_EQ(indicator.GetMaxLevel(), 3);
}

TEST(CSysRSManagerIndicators, FlowAmountPerPeriod) {
    CFlowIndicator flow("F");
    flow.Add(100);
    flow.Add(50);
    EXPECT_EQ(flow.GetCount(), 2u);
    flow.Refresh(0);
    EXPECT_EQ(flow.GetLastPeriod(), 150u);
    EXPECT_EQ(flow.GetMaxPeriod(), 150u);
    // A refresh starts the count of additions afresh, while the total runs on over periods: 150 +
    // 10 = 160 below.
    EXPECT_EQ(flow.GetCount(), 0u);
    flow.Add(10);
    flow.Refresh(0);
    EXPECT_EQ(flow.GetTotal(), 160u);
    EXPECT_EQ(flow.GetLastPeriod(), 10u);
    EXPECT_EQ(flow.GetMaxPeriod(), 150u);
    flow.Refresh(0);
    EXPECT_EQ(flow.GetLastPeriod(), 0u);
}

TEST(CSysRSManagerIndicators, StateFollowsWhichCounterRose) {
    CStateIndicator state("S");
    state.Refresh(111);
    EXPECT_FALSE(state.GetState());
    EXPECT_EQ(state.GetStateTime(), 0);
    state.CountFirst();
    state.Refresh(222);
    EXPECT_TRUE(state.GetState());
    EXPECT_EQ(state.GetStateTime(), 222);
    state.CountFirst();
    state.Refresh(333);  // still true: no change, time kept
    EXPECT_EQ(state.GetStateTime(), 222);
    state.CountFirst();
    state.CountSecond();
    // Both counters rose in this period and the second one decides: the state turns false, and the
    // time of the change is stored.
    state.Refresh(444);
    EXPECT_FALSE(state.GetState());
    EXPECT_EQ(state.GetStateTime(), 444);
    state.Refresh(555);  // nothing rose: nothing changes
    EXPECT_FALSE(state.GetState());
    EXPECT_EQ(state.GetStateTime(), 444);
}

TEST(CSysRSManagerIndicators, AverageOfTheSampleTable) {
    CAverageIndicator average("A");
    average.Refresh(0);
    // Without samples the average is 0 and nothing is divided by the count of zero.
    EXPECT_EQ(average.GetAverage(), 0);
    {
        CAutoLock lock(&average.m_cs);
        average.m_nSamples[0] = 10;
        average.m_nSamples[1] = 20;
        average.m_nSamples[2] = 30;
        average.m_nSampleCount = 3;
    }
    average.m_flows[1].Add(7);
    average.Refresh(0);
    // The newest sample is divided by the count, not the sum: the plain mean of 10, 20 and 30
    // would be 20.
    EXPECT_EQ(average.GetAverage(), 10);  // 30 / 3
    EXPECT_EQ(average.m_flows[1].GetLastPeriod(), 7u);
    {
        CAutoLock lock(&average.m_cs);
        average.m_nSamples[29] = 4000;
        // A count beyond the table: the sample is read from the last slot, 29, while the division
        // still uses the full count, so 4000 / 40 = 100.
        average.m_nSampleCount = 40;
    }
    average.Refresh(0);
    EXPECT_EQ(average.GetAverage(), 100);  // the last slot over the count
}

TEST(CSysRSManagerIndicators, RefreshDrivenDirectlyReachesEveryKind) {
    CSysRSManager manager;
    CFlowIndicator flow("APP:Flow");
    CStateIndicator state("APP:State");
    CIndicator other("APP:Other", 3);
    manager.RegisterIndicator(&flow);
    manager.RegisterIndicator(&state);
    manager.RegisterIndicator(&other);
    static_cast<CFlowIndicator*>(manager.GetIndicator("NIO:E0:RecvdBytes"))->Add(512);
    flow.Add(9);
    state.CountFirst();
    // Taken right before and after the refresh, these two times enclose the moment at which the
    // state change was stamped.
    std::int64_t before = wallMs();
    manager.RefreshIndicators();
    std::int64_t after = wallMs();
    EXPECT_EQ(
        static_cast<CFlowIndicator*>(manager.GetIndicator("NIO:E0:RecvdBytes"))->GetLastPeriod(),
        512u);
    EXPECT_EQ(flow.GetLastPeriod(), 9u);
    EXPECT_TRUE(state.GetState());
    EXPECT_GE(state.GetStateTime(), before);
    EXPECT_LE(state.GetStateTime(), after);
    EXPECT_EQ(manager.GetIndicator("APP:Other")->GetType(), 3);
}

TEST(CSysRSManagerIndicators, StatisticsOfTheDirectoryFileSystem) {
    kivtest::TempDir dir;
    CSysRSManager withDisk(dir.path().c_str());
    withDisk.RefreshIndicators();
    std::uint64_t total = 0, used = 0;
    WORD percent = 0;
    withDisk.GetDiskStatus(&total, &used, &percent);
    EXPECT_EQ(total, clibGetDiskTotalMB(dir.path().c_str()));
    EXPECT_GT(total, 0u);
    EXPECT_LE(used, total);
    // Whole percent, rounded down: 2 used of 3 gives 66.
    EXPECT_EQ(percent, used * 100 / total);
    // Both start at 1, so the zeros expected below must have been written by the call.
    WORD cpu = 1;
    int change = 1;
    withDisk.GetCpuLoad(&cpu, &change);
    EXPECT_EQ(cpu, 0);
    EXPECT_EQ(change, 0);

    CSysRSManager withoutDisk;
    withoutDisk.RefreshIndicators();
    // The variables still hold the figures of the first manager, so zeros here show that a manager
    // made without a directory overwrites them.
    withoutDisk.GetDiskStatus(&total, &used, &percent);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(percent, 0);
}

// Switches on the server statistics flag from within a derived class; a plain manager has it off.
class ServerStatManager : public CSysRSManager {
public:
    ServerStatManager() { m_bServerStat = 1; }
};

TEST(CSysRSManagerIndicators, ServerIndicatorsOfTheWrongKindAreReported) {
    ServerStatManager manager;
    EXPECT_TRUE(manager.IsServerStatEnabled());
    EXPECT_FALSE(CSysRSManager().IsServerStatEnabled());
    CFlowIndicator sessions("SERVER:Sessions");        // should be a level
    CLevelIndicator completed("PROCESSOR:Completed");  // should be a flow
    CLevelIndicator connects("SERVER:Connects");
    CFlowIndicator failed("PROCESSOR:Failed");
    for (CIndicator* i : {static_cast<CIndicator*>(&sessions), static_cast<CIndicator*>(&completed),
                          static_cast<CIndicator*>(&connects), static_cast<CIndicator*>(&failed)}) {
        manager.RegisterIndicator(i);
    }
    // Starts collecting only after the registrations, so the two reports counted below come from
    // the refresh. The other two indicators have the expected types and add none.
    kivtest::CheckReports reports;
    manager.RefreshIndicators();
    EXPECT_EQ(reports.count("pIndicator->GetType()==INDIC_LV"), 1) << reports.text();
    EXPECT_EQ(reports.count("pIndicator->GetType()==INDIC_FLOW"), 1) << reports.text();
    EXPECT_EQ(reports.all().size(), 2u) << reports.text();
}

}  // namespace
