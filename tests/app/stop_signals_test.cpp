// SIGTERM and SIGINT reach the main thread as a call; the handlers that
// were there before come back when the stop handling goes.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <QtTest/QTest>

#include "app/StopSignals.h"

namespace {

// A handler may write a volatile sig_atomic_t; zero is no signal number, so it marks "not called
// yet".
volatile std::sig_atomic_t g_earlier = 0;
extern "C" void EarlierHandler(int signal) { g_earlier = signal; }

TEST(AppDelegateStopSignals, EachStopSignalRunsTheCallOnTheMainThread) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        std::vector<int> received;
        StopSignals stop([&](int number) { received.push_back(number); });
        ASSERT_TRUE(stop.installed());
        // raise() returns once the handler has run, so the list still being empty shows that the
        // call is put off until qWaitFor turns the event loop.
        std::raise(signal);
        EXPECT_TRUE(received.empty()) << "the handler itself runs no stop";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 5000));
        EXPECT_EQ(received, std::vector<int>{signal});
    }
}

TEST(AppDelegateStopSignals, OneInstanceAtATimeAndTheEarlierHandlersReturn) {
    g_earlier = 0;
    struct sigaction earlier = {};
    earlier.sa_handler = EarlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved = {};
    ASSERT_EQ(::sigaction(SIGTERM, &earlier, &saved), 0);
    {
        StopSignals first([](int) {});
        EXPECT_TRUE(first.installed());
        // While first lives, a second instance installs nothing and says so through installed().
        StopSignals second([](int) {});
        EXPECT_FALSE(second.installed());
    }
    // Raised after both instances are gone, SIGTERM has to reach EarlierHandler again; the default
    // action would end the test process.
    std::raise(SIGTERM);
    EXPECT_EQ(g_earlier, SIGTERM);
    ::sigaction(SIGTERM, &saved, nullptr);
}

}  // namespace
