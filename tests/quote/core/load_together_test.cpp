// The start's loads run at the same time: each once, the first on the
// calling thread, a fault thrown again once all have ended.
#include <gtest/gtest.h>

#include <sched.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "quote/core/LoadTogether.h"

namespace {

using kiv::quote::LoadTogether;

// Hands LoadTogether small closures that count, note their thread, wait for one another or throw,
// and looks at what they left once the call is over. Counters shared between loads are atomic
// because lanes may be different threads; firstThread is plain, since one load alone writes it.
// The last test covers UsableProcessors, which has to follow the affinity of the thread that asks.
TEST(LoadTogether, EveryLoadRunsOnceAndTheFirstOnTheCallingThread) {
    // Six loads against no lanes, one, fewer than the loads and more than the loads; even 0 must
    // run them all.
    for (const std::size_t nLanes : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{12}}) {
        SCOPED_TRACE(nLanes);
        std::array<std::atomic<int>, 6> runs{};
        std::thread::id firstThread;
        std::vector<std::function<void()>> loads;
        loads.emplace_back([&] {
            firstThread = std::this_thread::get_id();
            ++runs[0];
        });
        // i is copied, as the loop changes it before the load runs; runs is taken by reference.
        for (std::size_t i = 1; i < runs.size(); ++i) loads.emplace_back([&runs, i] { ++runs[i]; });
        LoadTogether(loads, nLanes);
        for (const std::atomic<int>& n : runs) EXPECT_EQ(n.load(), 1);
        EXPECT_EQ(firstThread, std::this_thread::get_id());
    }
}

// One lane: the calling thread runs the loads in their order.
TEST(LoadTogether, OneLaneRunsInOrderOnTheCallingThread) {
    // Plain vectors without a lock are enough, because a single lane adds no second thread.
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<std::function<void()>> loads;
    for (int i = 0; i < 4; ++i) {
        loads.emplace_back([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    LoadTogether(loads, 1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    for (const std::thread::id& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Two loads that each wait for the other end only when they run at once.
TEST(LoadTogether, TwoLanesRunTwoLoadsAtTheSameTime) {
    std::mutex mutex;
    std::condition_variable changed;
    int nArrived = 0;
    std::atomic<int> nMet{0};
    const auto meet = [&] {
        std::unique_lock lock(mutex);
        ++nArrived;
        changed.notify_all();
        // The limit turns a serial run into a failure instead of a hang: the first load would time
        // out alone, the second would find nArrived at 2, and nMet would end at 1.
        if (changed.wait_for(lock, std::chrono::seconds(10), [&] { return nArrived == 2; })) ++nMet;
    };
    LoadTogether({meet, meet}, 2);
    EXPECT_EQ(nMet.load(), 2);
}

TEST(LoadTogether, TheEarliestFaultIsThrownOnceAllHaveRun) {
    for (const std::size_t nLanes : {std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(nLanes);
        std::atomic<int> nRun{0};
        const std::vector<std::function<void()>> loads = {
            [&] { ++nRun; },
            [&] {
                ++nRun;
                throw std::runtime_error("second");
            },
            [&] { ++nRun; },
            [&] {
                ++nRun;
                throw std::logic_error("fourth");
            },
            [&] { ++nRun; },
        };
        try {
            LoadTogether(loads, nLanes);
            ADD_FAILURE() << "no fault thrown";
        } catch (const std::runtime_error& fault) {
            EXPECT_STREQ(fault.what(), "second");
        }
        EXPECT_EQ(nRun.load(), 5);
    }
}

TEST(LoadTogether, UsableProcessorsFollowTheThreadsAffinity) {
    EXPECT_GE(kiv::quote::UsableProcessors(), 1u);
    std::size_t nPinned = 0;
    // Affinity belongs to a thread, so a short-lived one is pinned and the test's own thread keeps
    // its mask. A failed assertion inside leaves nPinned at 0, which the check after join reports.
    std::thread([&nPinned] {
        cpu_set_t set;
        CPU_ZERO(&set);
        ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
        // Takes the lowest processor already allowed, as processor 0 may not be: from {2, 3} it
        // pins 2.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &set)) continue;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            break;
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        nPinned = kiv::quote::UsableProcessors();
    }).join();
    EXPECT_EQ(nPinned, 1u);
}

}  // namespace
