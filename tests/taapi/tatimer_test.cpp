// The timer chain: order, cancellation, and what a stop does with timers
// that have not fired.
#include "taapi/src/tatimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vezeveza/clibmisc/rsmanager.h"

namespace {

TEST(TATimerChain, FiresInDueOrderAndCancels) {
    CSysRSManager manager;
    CTATimerChain chain(&manager);
    EXPECT_EQ(chain.Add(0, [] {}), 0u) << "a chain that does not run takes no timer";
    ASSERT_TRUE(chain.Start());
    std::mutex lock;
    std::vector<int> order;
    auto record = [&](int n) {
        return [&, n] {
            std::lock_guard<std::mutex> guard(lock);
            order.push_back(n);
        };
    };
    chain.Add(60, record(3));
    const std::uint64_t cancelled = chain.Add(30, record(99));
    chain.Add(20, record(2));
    chain.Add(0, record(1));
    chain.Add(20, record(22));
    EXPECT_TRUE(chain.Cancel(cancelled));
    EXPECT_FALSE(chain.Cancel(cancelled));
    std::atomic<bool> nested{false};
    chain.Add(10, [&] { chain.Add(5, [&] { nested = true; }); });
    const std::int64_t start = CTATimerChain::NowMs();
    while (CTATimerChain::NowMs() - start < 2000) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (order.size() == 4 && nested) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 22, 3}));
    EXPECT_TRUE(nested);
}

TEST(TATimerChain, StopDropsPendingProceduresWithoutRunningThem) {
    CSysRSManager manager;
    CTATimerChain chain(&manager);
    ASSERT_TRUE(chain.Start());
    auto held = std::make_shared<int>(0);
    std::atomic<int> ran{0};
    chain.Add(10000, [held, &ran] { ++ran; });
    EXPECT_EQ(held.use_count(), 2);
    EXPECT_TRUE(chain.Stop(5));
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_FALSE(chain.IsRunning());
    ASSERT_TRUE(chain.Start());
    chain.Add(0, [&ran] { ++ran; });
    const std::int64_t start = CTATimerChain::NowMs();
    while (ran == 0 && CTATimerChain::NowMs() - start < 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(ran.load(), 1);
}

}  // namespace
