#include "vezeveza/clibmisc/mt_litethread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "support/check_reports.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

using MtLitethreadClock = std::chrono::steady_clock;

long long mtLitethreadMsSince(MtLitethreadClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(MtLitethreadClock::now() - start)
        .count();
}

// Far below the time-outs the tests would otherwise run into, far above
// scheduling noise.
constexpr long long kMtLitethreadPromptMs = 500;

int threadsListed(CSysRSManager& manager) {
    int n = 0;
    for (POSITION pos = manager.GetFirstThreadPos(); pos; manager.GetNextThread(pos)) ++n;
    return n;
}

// A thread function that follows the protocol: rounds of work between waits
// on the stop event, then the exit event.
struct Worker {
    CSysRSManager* pManager;
    CLiteThread* pThread;
    int nLingerMs = 0;  // after the stop event, before returning
    std::atomic<int> nRounds{0};
    std::atomic<bool> bReturned{false};
};

void* workerProc(void* lpArg) {
    auto* w = static_cast<Worker*>(lpArg);
    CThreadRecord* record = &w->pThread->GetRecord();
    w->pManager->OnThreadIdle(record);
    while (!w->pThread->GetStopEvent().Wait(5)) {
        w->pManager->OnThreadBusy(record, 7, "<Test>");
        ++w->nRounds;
        w->pManager->OnThreadDone(record);
        w->pManager->OnThreadIdle(record);
    }
    if (w->nLingerMs > 0) usleep(static_cast<useconds_t>(w->nLingerMs) * 1000);
    w->pThread->GetExitEvent().Set();
    w->bReturned = true;
    return nullptr;
}

TEST(CLiteThread, ConstructionFillsTheRecord) {
    std::string longName(80, 'n');
    CLiteThread thread(2, longName.c_str());
    const CThreadRecord& record = thread.GetRecord();
    EXPECT_EQ(record.m_nKind, 2);
    EXPECT_EQ(std::string(record.m_szName), std::string(59, 'n'));
    EXPECT_EQ(record.m_nInUse, 1);
    EXPECT_EQ(record.m_nRecordSize, 232);
    EXPECT_EQ(record.m_hThread, pthread_t{});
    EXPECT_EQ(thread.GetExternalEvent(), nullptr);
}

TEST(CLiteThread, StopOfAThreadNeverStartedIsTrueAtOnce) {
    CSysRSManager manager;
    CLiteThread thread(2, "Timer");
    kivtest::CheckReports reports;
    auto start = MtLitethreadClock::now();
    EXPECT_TRUE(thread.Stop(&manager, 5));
    EXPECT_LT(mtLitethreadMsSince(start), kMtLitethreadPromptMs);
    EXPECT_TRUE(reports.empty()) << reports.text();
}

TEST(CLiteThread, StartRunsTheFunctionAndStopJoinsIt) {
    CSysRSManager manager;
    CLiteThread thread(2, "Timer");
    Worker worker{&manager, &thread};
    ASSERT_TRUE(thread.Start(&manager, &workerProc, &worker));
    EXPECT_NE(thread.GetRecord().m_hThread, pthread_t{});
    EXPECT_EQ(thread.GetRecord().m_hThreadId, thread.GetRecord().m_hThread);
    EXPECT_EQ(threadsListed(manager), 1);
    EXPECT_FALSE(thread.Start(&manager, &workerProc, &worker));  // already running
    while (worker.nRounds.load() < 3) usleep(1000);

    auto start = MtLitethreadClock::now();
    EXPECT_TRUE(thread.Stop(&manager, 5));
    EXPECT_LT(mtLitethreadMsSince(start), kMtLitethreadPromptMs);
    EXPECT_TRUE(worker.bReturned.load());
    EXPECT_EQ(thread.GetRecord().m_hThread, pthread_t{});
    EXPECT_EQ(thread.GetRecord().m_hThreadId, pthread_t{});
    EXPECT_EQ(threadsListed(manager), 0);
    // Both events were reset: a new run starts clean.
    EXPECT_FALSE(thread.GetStopEvent().Wait(0));
    EXPECT_FALSE(thread.GetExitEvent().Wait(0));
    ASSERT_TRUE(thread.Start(&manager, &workerProc, &worker));
    EXPECT_TRUE(thread.Stop(&manager, 5));
}

TEST(CLiteThread, StopWithZeroSecondsWaitsUntilTheFunctionReturns) {
    CSysRSManager manager;
    CLiteThread thread(2, "Timer");
    Worker worker{&manager, &thread, 150};
    ASSERT_TRUE(thread.Start(&manager, &workerProc, &worker));
    auto start = MtLitethreadClock::now();
    EXPECT_TRUE(thread.Stop(&manager, 0));
    EXPECT_GE(mtLitethreadMsSince(start), 150);
    EXPECT_TRUE(worker.bReturned.load());
}

TEST(CLiteThread, SignalStopUsesTheExternalEvent) {
    CSysRSManager manager;
    CMultiEvent external(2);
    CLiteThread thread(1, "heartbeat", &external);
    struct Waiter {
        CLiteThread* pThread;
        std::atomic<bool> bReturned{false};
    } waiter{&thread};
    auto proc = [](void* lpArg) -> void* {
        auto* w = static_cast<Waiter*>(lpArg);
        while (!w->pThread->GetExternalEvent()->Wait(0, 5)) {
        }
        w->pThread->GetExitEvent().Set();
        w->bReturned = true;
        return nullptr;
    };
    ASSERT_TRUE(thread.Start(&manager, proc, &waiter));
    thread.SignalStop();
    EXPECT_TRUE(thread.Stop(&manager, 5));
    EXPECT_TRUE(waiter.bReturned.load());
    EXPECT_FALSE(thread.GetStopEvent().Wait(0));
}

TEST(CLiteThread, NullManagerIsReported) {
    CLiteThread thread(2, "Timer");
    kivtest::CheckReports reports;
    EXPECT_FALSE(thread.Start(nullptr, &workerProc, nullptr));
    EXPECT_TRUE(thread.Stop(nullptr, 1));
    EXPECT_EQ(reports.count("pISysRSManager!=NULL"), 2) << reports.text();
}

// A function that ignores its stop event until the test opens the gate, then
// writes into its owner and into its lite thread.
struct Stubborn {
    CLiteThread* pThread = nullptr;
    std::atomic<bool> bGate{false};
    std::atomic<int> nWritten{0};
    // After the gate, keep serving rounds until the stop event fires.
    bool bThenListen = false;
    std::atomic<bool> bListening{false};
};

void* stubbornProc(void* lpArg) {
    auto* s = static_cast<Stubborn*>(lpArg);
    while (!s->bGate.load()) usleep(1000);
    s->nWritten = 1;
    if (s->bThenListen) {
        s->bListening = true;
        while (!s->pThread->GetStopEvent().Wait(5)) {
        }
    }
    s->pThread->GetExitEvent().Set();
    return nullptr;
}

// A stop that times out must not leave the thread running over memory that
// is freed afterwards: destroying the lite thread waits for it.
TEST(CLiteThread, StopThatTimesOutGivesUpTheThreadAndDestructionWaitsForIt) {
    CSysRSManager manager;
    auto owner = std::make_unique<Stubborn>();
    auto thread = std::make_unique<CLiteThread>(2, "Timer");
    owner->pThread = thread.get();
    ASSERT_TRUE(thread->Start(&manager, &stubbornProc, owner.get()));

    auto start = MtLitethreadClock::now();
    EXPECT_FALSE(thread->Stop(&manager, 1));
    long long elapsed = mtLitethreadMsSince(start);
    EXPECT_GE(elapsed, 1000);
    EXPECT_LT(elapsed, 1000 + kMtLitethreadPromptMs);
    EXPECT_EQ(thread->GetRecord().m_hThread, pthread_t{});
    EXPECT_EQ(threadsListed(manager), 0);
    // A new run may not share record and events with the one still going.
    EXPECT_FALSE(thread->Start(&manager, &stubbornProc, owner.get()));

    std::atomic<bool> bDestroyed{false};
    std::thread destroyer([&] {
        thread.reset();
        bDestroyed = true;
    });
    usleep(100 * 1000);
    EXPECT_FALSE(bDestroyed.load());
    owner->bGate = true;
    destroyer.join();
    EXPECT_EQ(owner->nWritten.load(), 1);
    owner.reset();
}

TEST(CLiteThread, AGivenUpThreadThatListensAgainIsStoppedOnDestruction) {
    CSysRSManager manager;
    Stubborn owner;
    owner.bThenListen = true;
    {
        CLiteThread thread(2, "Timer");
        owner.pThread = &thread;
        ASSERT_TRUE(thread.Start(&manager, &stubbornProc, &owner));
        EXPECT_FALSE(thread.Stop(&manager, 1));
        owner.bGate = true;
        while (!owner.bListening.load()) usleep(1000);
        auto start = MtLitethreadClock::now();
        thread.WaitForEnd();
        EXPECT_LT(mtLitethreadMsSince(start), kMtLitethreadPromptMs);
        // Once it has returned, the lite thread can run again.
        Worker worker{&manager, &thread};
        ASSERT_TRUE(thread.Start(&manager, &workerProc, &worker));
        EXPECT_TRUE(thread.Stop(&manager, 5));
    }
    EXPECT_EQ(owner.nWritten.load(), 1);
}

TEST(CLiteThread, DestroyingARunningThreadStopsIt) {
    CSysRSManager manager;
    auto thread = std::make_unique<CLiteThread>(2, "Timer");
    Worker worker{&manager, thread.get()};
    ASSERT_TRUE(thread->Start(&manager, &workerProc, &worker));
    thread.reset();
    EXPECT_TRUE(worker.bReturned.load());
    EXPECT_EQ(threadsListed(manager), 0);
}

TEST(CLiteThreadEx, CounterZeroPlaysTheSingleEvents) {
    CSysRSManager manager;
    CLiteThreadEx thread(2, 3, FALSE, 5, "DownFile");
    EXPECT_EQ(thread.GetExitEvent().GetCount(), 2);
    EXPECT_EQ(thread.GetStopEvent().GetCount(), 3);
    std::atomic<bool> bReturned{false};
    struct Args {
        CLiteThreadEx* pThread;
        std::atomic<bool>* pReturned;
    } args{&thread, &bReturned};
    auto proc = [](void* lpArg) -> void* {
        auto* a = static_cast<Args*>(lpArg);
        while (!a->pThread->GetStopEvent().Wait(0, 5)) {
        }
        a->pThread->GetExitEvent().Set(0);
        *a->pReturned = true;
        return nullptr;
    };
    ASSERT_TRUE(thread.Start(&manager, proc, &args));
    EXPECT_EQ(thread.GetRecord().m_nKind, 5);
    EXPECT_TRUE(thread.Stop(&manager, 5));
    EXPECT_TRUE(bReturned.load());
    EXPECT_EQ(thread.GetRecord().m_hThread, pthread_t{});
    EXPECT_FALSE(thread.GetExitEvent().Wait(0, 0));
}

}  // namespace
