#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "vezeveza/clibmisc/mt.h"

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Generous bound for "at once" and "promptly": far below the time-outs the
// tests would otherwise run into, far above scheduling noise.
constexpr long long kPromptMs = 500;

TEST(CSingleEvent, SetWithZeroAddsOneSignal) {
    CSingleEvent event;
    EXPECT_TRUE(event.Set(FALSE, 0));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(CSingleEvent, ThreeSetsLetThreeWaitsThrough) {
    CSingleEvent event;
    event.Set();
    event.Set();
    event.Set();
    auto start = Clock::now();
    EXPECT_TRUE(event.Wait(1000));
    EXPECT_TRUE(event.Wait(1000));
    EXPECT_TRUE(event.Wait(1000));
    EXPECT_LT(msSince(start), kPromptMs);
    EXPECT_FALSE(event.Wait(0));
}

TEST(CSingleEvent, SetWithACountAddsThatMany) {
    CSingleEvent event;
    event.Set(FALSE, 3);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(CSingleEvent, WaitTimesOutAfterItsDeadline) {
    CSingleEvent event;
    auto start = Clock::now();
    EXPECT_FALSE(event.Wait(30));
    long long elapsed = msSince(start);
    EXPECT_GE(elapsed, 30);
    EXPECT_LT(elapsed, 30 + kPromptMs);
}

TEST(CSingleEvent, ZeroTimeoutReturnsAtOnce) {
    CSingleEvent event;
    auto start = Clock::now();
    EXPECT_FALSE(event.Wait(0));
    EXPECT_LT(msSince(start), 20);
    event.Set();
    EXPECT_TRUE(event.Wait(0));
}

TEST(CSingleEvent, WaitWithoutLimitWakesOnSet) {
    CSingleEvent event;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        event.Set();
    });
    auto start = Clock::now();
    EXPECT_TRUE(event.Wait(-1));
    EXPECT_LT(msSince(start), kPromptMs);
    setter.join();
}

TEST(CSingleEvent, ResetDropsPendingSignals) {
    CSingleEvent event;
    event.Set(FALSE, 5);
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(CSingleEvent, SeveralSignalsWakeSeveralWaiters) {
    CSingleEvent event;
    constexpr int kWaiters = 3;
    std::atomic<int> woken{0};
    std::atomic<int> started{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&] {
            ++started;
            if (event.Wait(5000)) ++woken;
        });
    }
    while (started < kWaiters) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto start = Clock::now();
    event.Set(FALSE, kWaiters);
    for (auto& t : waiters) t.join();
    EXPECT_EQ(woken, kWaiters);
    EXPECT_LT(msSince(start), kPromptMs);
}

TEST(CSingleEvent, PollWaitLooksWithoutTaking) {
    CSingleEvent event;
    auto start = Clock::now();
    EXPECT_FALSE(event.PollWait(30));
    EXPECT_GE(msSince(start), 30);
    event.Set();
    start = Clock::now();
    EXPECT_TRUE(event.PollWait(1000));
    EXPECT_LT(msSince(start), 20);
    EXPECT_TRUE(event.Wait(0));  // the signal is still there
    EXPECT_FALSE(event.Wait(0));
}

TEST(CSingleEvent, PollWaitSeesASignalSetMeanwhile) {
    CSingleEvent event;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        event.Set();
    });
    auto start = Clock::now();
    EXPECT_TRUE(event.PollWait(2000));
    EXPECT_LT(msSince(start), kPromptMs);
    setter.join();
}

TEST(CMultiEvent, CounterCountIsClamped) {
    struct Row {
        int requested;
        int counters;
    };
    const Row rows[] = {{-5, 0}, {0, 0}, {2, 2}, {63, 63}, {64, 63}, {100, 63}};
    for (const Row& r : rows) {
        CMultiEvent event(r.requested);
        EXPECT_EQ(event.GetCount(), r.counters) << r.requested;
        EXPECT_EQ(event.Set(r.counters), FALSE) << r.requested;
        EXPECT_EQ(event.Set(-1), FALSE) << r.requested;
        if (r.counters > 0) {
            EXPECT_EQ(event.Set(r.counters - 1), TRUE) << r.requested;
        }
    }
}

TEST(CMultiEvent, HundredCountersGiveSixtyThree) {
    CMultiEvent event(100, TRUE);
    EXPECT_FALSE(event.Set(63));
    EXPECT_TRUE(event.Set(62));
    EXPECT_TRUE(event.Wait(62, 0));
}

TEST(CMultiEvent, NoCountersFailAtOnce) {
    CMultiEvent event(0);
    const int list[] = {0};
    auto start = Clock::now();
    EXPECT_EQ(event.WaitAny(1000), -1);
    EXPECT_EQ(event.WaitList(list, 1, 1000), -1);
    EXPECT_FALSE(event.WaitAll(1000));
    EXPECT_FALSE(event.Wait(0, 1000));
    EXPECT_LT(msSince(start), 20);
}

TEST(CMultiEvent, WaitAnyTakesTheLowestIndexFirst) {
    CMultiEvent event(8);
    event.Set(5);
    event.Set(2);
    EXPECT_EQ(event.WaitAny(0), 2);
    EXPECT_EQ(event.WaitAny(0), 5);
    EXPECT_EQ(event.WaitAny(0), -1);
}

TEST(CMultiEvent, WaitListTakesInListOrder) {
    CMultiEvent event(8);
    event.Set(2);
    event.Set(5);
    const int list[] = {5, 2};
    EXPECT_EQ(event.WaitList(list, 2, 0), 5);
    EXPECT_EQ(event.WaitList(list, 2, 0), 2);
    EXPECT_EQ(event.WaitList(list, 2, 0), -1);
}

TEST(CMultiEvent, WaitListIgnoresIndexesOutOfRange) {
    CMultiEvent event(4);
    event.Set(3);
    const int list[] = {99, -1, 3};
    EXPECT_EQ(event.WaitList(list, 3, 0), 3);
}

TEST(CMultiEvent, EmptyListWaitsOutTheDeadline) {
    CMultiEvent event(4);
    event.Set(1);
    auto start = Clock::now();
    EXPECT_EQ(event.WaitList(nullptr, 0, 30), -1);
    EXPECT_GE(msSince(start), 30);
    EXPECT_TRUE(event.Wait(1, 0));  // nothing was taken
}

TEST(CMultiEvent, WaitAllNeedsEveryCounter) {
    CMultiEvent event(3);
    event.Set(0);
    event.Set(1, FALSE, 2);
    auto start = Clock::now();
    EXPECT_FALSE(event.WaitAll(30));
    EXPECT_GE(msSince(start), 30);
    event.Set(2);
    EXPECT_TRUE(event.WaitAll(0));
    // One taken from each: counter 1 keeps its second signal.
    EXPECT_FALSE(event.Wait(0, 0));
    EXPECT_TRUE(event.Wait(1, 0));
    EXPECT_FALSE(event.Wait(2, 0));
}

TEST(CMultiEvent, WaitOnOneCounterTimesOut) {
    CMultiEvent event(2);
    event.Set(0);
    auto start = Clock::now();
    EXPECT_FALSE(event.Wait(1, 25));
    EXPECT_GE(msSince(start), 25);
    EXPECT_FALSE(event.Wait(2, 0));
}

TEST(CMultiEvent, ConsumeTakesOneWithoutWaiting) {
    CMultiEvent event(2);
    event.Set(1, FALSE, 2);
    event.Consume(1);
    event.Consume(0);
    event.Consume(7);
    EXPECT_TRUE(event.Wait(1, 0));
    EXPECT_FALSE(event.Wait(1, 0));
}

TEST(CMultiEvent, PollWaitOnOneCounter) {
    CMultiEvent event(2);
    event.Set(0);
    auto start = Clock::now();
    EXPECT_FALSE(event.PollWait(1, 30));
    EXPECT_GE(msSince(start), 30);
    EXPECT_TRUE(event.PollWait(0, 30));
    EXPECT_FALSE(event.PollWait(5, 30));
    EXPECT_TRUE(event.Wait(0, 0));
}

TEST(CMultiEvent, ASignalReachesTheWaiterOfItsCounter) {
    // Two threads wait on different counters of one event; a plain Set of
    // one counter must wake its own waiter, whichever thread the system
    // would pick for a single wake-up.
    for (int round = 0; round < 5; ++round) {
        CMultiEvent event(2);
        std::atomic<int> started{0};
        std::atomic<long long> latency{-1};
        Clock::time_point setAt;
        std::thread other([&] {
            ++started;
            event.Wait(0, 5000);
        });
        std::thread mine([&] {
            ++started;
            if (event.Wait(1, 5000)) latency = msSince(setAt);
        });
        while (started < 2) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        setAt = Clock::now();
        event.Set(1);
        mine.join();
        event.Set(0);
        other.join();
        EXPECT_GE(latency, 0) << "round " << round;
        EXPECT_LT(latency, kPromptMs) << "round " << round;
    }
}

}  // namespace
