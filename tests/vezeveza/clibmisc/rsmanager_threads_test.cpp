#include "vezeveza/clibmisc/rsmanager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/check_reports.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using RsmanagerThreadsClock = std::chrono::steady_clock;

long long rsmanagerThreadsMsSince(RsmanagerThreadsClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(RsmanagerThreadsClock::now() -
                                                                 start)
        .count();
}

constexpr long long kRsmanagerThreadsPromptMs = 500;

std::int64_t rsmanagerThreadsWallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<CThreadRecord*> listed(CSysRSManager& manager) {
    std::vector<CThreadRecord*> out;
    for (POSITION pos = manager.GetFirstThreadPos(); pos;)
        out.push_back(manager.GetNextThread(pos));
    return out;
}

// A worker that does one round of work for every signal of its event.
struct Rounds {
    explicit Rounds(CSysRSManager* pManagerIn) : pManager(pManagerIn) {}
    CSysRSManager* pManager;
    CThreadRecord record;
    CSingleEvent go;
    std::atomic<int> nRounds{0};
    std::atomic<bool> bQuit{false};
    // Set last: the thread touches nothing of this afterwards.
    std::atomic<bool> bEnded{false};
};

void* roundsProc(void* lpArg) {
    auto* r = static_cast<Rounds*>(lpArg);
    for (;;) {
        r->pManager->OnThreadIdle(&r->record);
        if (!r->go.Wait(1000)) {
            r->pManager->OnThreadTimeout(&r->record);
            continue;
        }
        if (r->bQuit.load()) break;
        r->pManager->OnThreadBusy(&r->record, 1, "<Round>");
        ++r->nRounds;
        r->pManager->OnThreadDone(&r->record);
    }
    r->bEnded = true;
    return nullptr;
}

bool waitFor(const std::atomic<int>& value, int expected, int timeoutMs) {
    auto start = RsmanagerThreadsClock::now();
    while (value.load() != expected) {
        if (rsmanagerThreadsMsSince(start) > timeoutMs) return false;
        usleep(1000);
    }
    return true;
}

TEST(CSysRSManagerThreads, CreateRegistersAndJoinClearsAndUnregisters) {
    CSysRSManager manager;
    Rounds rounds(&manager);
    std::int64_t before = rsmanagerThreadsWallMs();
    ASSERT_TRUE(manager.CreateThread(&rounds.record, &roundsProc, &rounds));
    EXPECT_GE(rounds.record.m_nLastActive, before);
    EXPECT_NE(rounds.record.m_hThread, pthread_t{});
    EXPECT_EQ(rounds.record.m_hThreadId, rounds.record.m_hThread);
    EXPECT_EQ(listed(manager), std::vector<CThreadRecord*>{&rounds.record});

    rounds.go.Set();
    ASSERT_TRUE(waitFor(rounds.nRounds, 1, 2000));
    EXPECT_STREQ(rounds.record.m_szActivity, "<Round>");
    EXPECT_EQ(rounds.record.m_wActivity, 1);

    rounds.record.m_bStopRequest = 1;
    rounds.bQuit = true;
    rounds.go.Set();
    manager.JoinThread(&rounds.record);
    EXPECT_EQ(rounds.record.m_hThread, pthread_t{});
    EXPECT_EQ(rounds.record.m_hThreadId, pthread_t{});
    EXPECT_EQ(rounds.record.m_nLastActive, 0);
    EXPECT_EQ(rounds.record.m_bStopRequest.load(), 0);
    EXPECT_TRUE(listed(manager).empty());
}

TEST(CSysRSManagerThreads, JoinWithoutAThreadDoesNothing) {
    CSysRSManager manager;
    CThreadRecord record;
    record.m_nLastActive = 5;
    record.m_bStopRequest = 1;
    manager.JoinThread(&record);
    EXPECT_EQ(record.m_nLastActive, 5);
    EXPECT_EQ(record.m_bStopRequest.load(), 1);
    manager.TerminateThread(&record, 1);
    EXPECT_EQ(record.m_nLastActive, 5);
}

TEST(CSysRSManagerThreads, BusyPeriodFillsTheRecord) {
    CSysRSManager manager;
    CThreadRecord record;
    record.m_nWork64[0] = 9;
    record.m_nWork32[2] = 9;
    std::string longActivity(70, 'a');
    std::int64_t before = rsmanagerThreadsWallMs();
    manager.OnThreadBusy(&record, 0x1234, longActivity.c_str());
    EXPECT_EQ(record.m_bBusy.load(), 1);
    EXPECT_EQ(record.m_wActivity, 0x1234);
    EXPECT_EQ(std::string(record.m_szActivity), std::string(63, 'a'));
    EXPECT_EQ(record.m_nWork64[0], 0);
    EXPECT_EQ(record.m_nWork32[2], 0);
    EXPECT_GE(record.m_nBusySince, before);
    EXPECT_EQ(record.m_nLastActive, record.m_nBusySince);
    manager.OnThreadDone(&record);
    manager.OnThreadIdle(&record);
    EXPECT_EQ(record.m_bBusy.load(), 0);
    manager.OnThreadBusy(&record, 0, nullptr);
    EXPECT_STREQ(record.m_szActivity, "");
    manager.OnThreadDone(&record);
    record.m_nLastActive = 0;
    manager.OnThreadTimeout(&record);
    EXPECT_GE(record.m_nLastActive, before);
}

TEST(CSysRSManagerThreads, GroupCountsBusyThreadsAndTheMost) {
    CSysRSManager manager;
    CThreadGroup group;
    CThreadRecord a, b;
    a.m_pGroup = b.m_pGroup = &group;
    manager.OnThreadBusy(&a, 0, "a");
    manager.OnThreadBusy(&b, 0, "b");
    EXPECT_EQ(group.m_nBusy.load(), 2u);
    manager.OnThreadDone(&a);
    manager.OnThreadDone(&b);
    EXPECT_EQ(group.m_nBusy.load(), 0u);
    EXPECT_EQ(group.m_nMaxBusy.load(), 2u);
}

TEST(CSysRSManagerThreads, APausedThreadWaitsAtItsNextBusyPeriodUntilResumed) {
    CSysRSManager manager;
    Rounds rounds(&manager);
    ASSERT_TRUE(manager.CreateThread(&rounds.record, &roundsProc, &rounds));
    pthread_t handle = rounds.record.m_hThread;
    rounds.go.Set();
    ASSERT_TRUE(waitFor(rounds.nRounds, 1, 2000));

    manager.PauseThread(handle);
    manager.MarkThread(handle);
    EXPECT_EQ(rounds.record.m_bPaused.load(), 1);
    EXPECT_EQ(rounds.record.m_bMarked.load(), 1);
    rounds.go.Set();
    usleep(200 * 1000);
    EXPECT_EQ(rounds.nRounds.load(), 1);
    auto start = RsmanagerThreadsClock::now();
    manager.ResumeThread(handle);
    EXPECT_TRUE(waitFor(rounds.nRounds, 2, 2000));
    EXPECT_LT(rsmanagerThreadsMsSince(start), kRsmanagerThreadsPromptMs);
    EXPECT_EQ(rounds.record.m_bMarked.load(), 0);

    rounds.bQuit = true;
    rounds.go.Set();
    manager.JoinThread(&rounds.record);
}

TEST(CSysRSManagerThreads, RecordsNotInUseAreNotPaused) {
    CSysRSManager manager;
    Rounds rounds(&manager);
    rounds.record.m_nInUse = 0;
    ASSERT_TRUE(manager.CreateThread(&rounds.record, &roundsProc, &rounds));
    manager.PauseThread(rounds.record.m_hThread);
    EXPECT_EQ(rounds.record.m_bPaused.load(), 0);
    rounds.bQuit = true;
    rounds.go.Set();
    manager.JoinThread(&rounds.record);
}

TEST(CSysRSManagerThreads, TerminateGivesTheThreadUpAndUnpausesIt) {
    CSysRSManager manager;
    Rounds rounds(&manager);
    ASSERT_TRUE(manager.CreateThread(&rounds.record, &roundsProc, &rounds));
    manager.PauseThread(rounds.record.m_hThread);
    rounds.go.Set();  // the thread now waits out the pause
    manager.TerminateThread(&rounds.record, static_cast<DWORD>(-1));
    EXPECT_EQ(rounds.record.m_hThread, pthread_t{});
    EXPECT_EQ(rounds.record.m_bPaused.load(), 0);
    EXPECT_TRUE(listed(manager).empty());
    // Unpaused, it goes on by itself and ends when told to.
    EXPECT_TRUE(waitFor(rounds.nRounds, 1, 2000));
    rounds.bQuit = true;
    rounds.go.Set();
    while (!rounds.bEnded.load()) usleep(1000);
    manager.PurgeKilledThreads(FALSE);
    manager.PurgeKilledThreads(TRUE);
}

TEST(CSysRSManagerThreads, HooksAreCalledInOrderAndNamedWithoutRegardToCase) {
    CSysRSManager manager;
    std::vector<std::string> calls;
    struct Hook {
        std::vector<std::string>* pCalls;
        std::string name;
    } one{&calls, "one"}, two{&calls, "two"};
    auto first = [](void* p) {
        auto* h = static_cast<Hook*>(p);
        h->pCalls->push_back(h->name + ".first");
    };
    auto second = [](void* p) {
        auto* h = static_cast<Hook*>(p);
        h->pCalls->push_back(h->name + ".second");
    };
    EXPECT_TRUE(manager.AddHook("Cache", &one, first, second));
    EXPECT_TRUE(manager.AddHook("Link", &two, first, nullptr));
    EXPECT_FALSE(manager.AddHook("CACHE", &two, first, second));
    manager.CallHooksFirst();
    manager.CallHooksSecond();
    EXPECT_EQ(calls, (std::vector<std::string>{"one.first", "two.first", "one.second"}));
    EXPECT_TRUE(manager.RemoveHook("cache"));
    EXPECT_FALSE(manager.RemoveHook("cache"));
    calls.clear();
    manager.CallHooksFirst();
    EXPECT_EQ(calls, (std::vector<std::string>{"two.first"}));
}

TEST(CSysRSManagerDaemon, StopWithZeroSecondsJoinsTheControlThread) {
    CSysRSManager manager;
    ASSERT_TRUE(manager.StartDaemon());
    CThreadRecord& record = manager.GetDaemon().GetRecord();
    EXPECT_EQ(record.m_nKind, 1);
    // "中控线程" in GBK.
    EXPECT_STREQ(record.m_szName, "\xd6\xd0\xbf\xd8\xcf\xdf\xb3\xcc");
    EXPECT_EQ(listed(manager), std::vector<CThreadRecord*>{&record});
    auto start = RsmanagerThreadsClock::now();
    EXPECT_TRUE(manager.StopDaemon(0));
    EXPECT_LT(rsmanagerThreadsMsSince(start), kRsmanagerThreadsPromptMs);
    EXPECT_EQ(record.m_hThread, pthread_t{});
    EXPECT_TRUE(listed(manager).empty());
}

// A manager that tells when the control thread starts a busy period. It
// stops the control thread in its destructor, since the thread reaches the
// override.
class WatchedManager : public CSysRSManager {
public:
    explicit WatchedManager(const char* pszDirectory) : CSysRSManager(pszDirectory) {}
    ~WatchedManager() override { GetDaemon().WaitForEnd(); }
    void OnThreadBusy(CThreadRecord* pRecord, WORD wActivity, const char* pszActivity) override {
        if (pRecord == &GetDaemon().GetRecord()) m_daemonBusy.Set();
        CSysRSManager::OnThreadBusy(pRecord, wActivity, pszActivity);
    }
    CSingleEvent m_daemonBusy;
};

// The control thread is paused at its first pass, so it cannot see the stop
// request: the stop times out, is logged, and the thread is given up. It
// then finishes its pass and is stopped for good when the manager goes.
TEST(CSysRSManagerDaemon, AStopThatTimesOutIsLoggedAndTheThreadGivenUp) {
    kivtest::TempDir dir;
    std::string savedTemp = clibGetTempDir();
    clibSetTempDir((dir.path() + "/").c_str());
    {
        WatchedManager manager(nullptr);
        CFlowIndicator flow("TEST:Flow");
        manager.RegisterIndicator(&flow);
        flow.Add(5);
        ASSERT_TRUE(manager.StartDaemon());
        manager.PauseThread(manager.GetDaemon().GetRecord().m_hThread);
        ASSERT_TRUE(manager.m_daemonBusy.Wait(5000));

        auto start = RsmanagerThreadsClock::now();
        EXPECT_TRUE(manager.StopDaemon(1));
        long long elapsed = rsmanagerThreadsMsSince(start);
        EXPECT_GE(elapsed, 1000);
        EXPECT_LT(elapsed, 1000 + kRsmanagerThreadsPromptMs);
        EXPECT_EQ(manager.GetDaemon().GetRecord().m_hThread, pthread_t{});
        EXPECT_TRUE(listed(manager).empty());
        // No longer paused, the given-up thread completes its pass.
        for (int i = 0; i < 2000 && flow.GetLastPeriod() != 5; ++i) usleep(1000);
        EXPECT_EQ(flow.GetLastPeriod(), 5u);
        manager.UnregisterIndicator(&flow);
        start = RsmanagerThreadsClock::now();
        manager.GetDaemon().WaitForEnd();
        EXPECT_LT(rsmanagerThreadsMsSince(start), kRsmanagerThreadsPromptMs);
    }
    clibLog("open:");
    clibSetTempDir(savedTemp.c_str());
    // "关闭定时器线程时目标线程无响应。" in GBK.
    EXPECT_EQ(kivtest::readFile(dir.file("VezeVEZA.log")),
              "\xb9\xd8\xb1\xd5\xb6\xa8\xca\xb1\xc6\xf7\xcf\xdf\xb3\xcc\xca\xb1\xc4\xbf\xb1\xea"
              "\xcf\xdf\xb3\xcc\xce\xde\xcf\xec\xd3\xa6\xa1\xa3");
}

TEST(CSysRSManagerDaemon, DestroyingTheManagerStopsARunningControlThread) {
    auto manager = std::make_unique<CSysRSManager>();
    ASSERT_TRUE(manager->StartDaemon());
    auto start = RsmanagerThreadsClock::now();
    manager.reset();
    EXPECT_LT(rsmanagerThreadsMsSince(start), kRsmanagerThreadsPromptMs);
}

}  // namespace
