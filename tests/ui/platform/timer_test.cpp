/*
 * Checks timers, delayed calls and posts to the main thread. The fixture installs a hand-driven
 * clock, so a Timer or runAfter call, which names no clock, runs on simulated time, and its
 * callbacks run inside advance() on the calling thread. The tests outside the fixture use the real
 * event loop: work is queued first and runs when the test calls processEvents().
 */
#include "ui/platform/Timer.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include "ui/platform/ManualClock.h"

namespace kiv::platform {
namespace {

using namespace std::chrono_literals;

class ManualClockTest : public ::testing::Test {
protected:
    // The installed pointer refers to a member, so teardown has to uninstall it before the fixture
    // is destroyed.
    void SetUp() override { Clock::install(&m_clock); }
    void TearDown() override { Clock::install(nullptr); }
    ManualClock m_clock;
    std::vector<std::string> m_log;
};

TEST_F(ManualClockTest, TimersFireInDueOrderWithTheirOwnTime) {
    m_clock.startTimer(30ms, false, [&] { m_log.push_back("b@" + std::to_string(m_clock.elapsed().count())); });
    m_clock.startTimer(10ms, false, [&] { m_log.push_back("a@" + std::to_string(m_clock.elapsed().count())); });
    m_clock.startTimer(30ms, false, [&] { m_log.push_back("c@" + std::to_string(m_clock.elapsed().count())); });
    // Stops 1 ms short of the two 30 ms timers. The entry reads a@10, not a@29, because the clock
    // stands at each timer's due time while its callback runs.
    m_clock.advance(29ms);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a@10"}));
    // Two timers due at the same moment fire in the order they were started.
    m_clock.advance(1ms);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a@10", "b@30", "c@30"}));
    EXPECT_EQ(m_clock.pendingTimers(), 0);
}

TEST_F(ManualClockTest, RepeatingTimersAndCancellationFromInside) {
    Clock::TimerId id = 0;
    int ticks = 0;
    // The callback captures id by reference, since startTimer() assigns it only after the lambda
    // is made; a copy would still hold 0.
    id = m_clock.startTimer(1000ms, true, [&] {
        if (++ticks == 3) m_clock.cancelTimer(id);
    });
    // Ten periods fit into 10 s, but the cancel in the third tick ends them. The clock still
    // travels the full distance.
    m_clock.advance(10s);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(m_clock.elapsed(), 10s);
}

TEST_F(ManualClockTest, ATimerStartedByACallbackFiresWithinTheSameStep) {
    m_clock.startTimer(21ms, false, [&] {
        m_log.push_back("click");
        m_clock.startTimer(21ms, false, [&] { m_log.push_back("redraw"); });
    });
    // The outer timer fires at 21 ms, and the inner one counts from there, so it is due at 42 ms,
    // exactly where this step ends.
    m_clock.advance(42ms);
    EXPECT_EQ(m_log, (std::vector<std::string>{"click", "redraw"}));
}

TEST_F(ManualClockTest, TheWallClockMovesWithElapsedTime) {
    const QDateTime start = m_clock.now();
    m_clock.advance(90s);
    EXPECT_EQ(start.secsTo(m_clock.now()), 90);
    m_clock.setNow(QDateTime(QDate(2024, 12, 31), QTime(15, 0)));
    m_clock.advance(1s);
    EXPECT_EQ(m_clock.now(), QDateTime(QDate(2024, 12, 31), QTime(15, 0, 1)));
}

TEST_F(ManualClockTest, ATimerStopsWhenItsHolderGoes) {
    int ticks = 0;
    {
        Timer timer;
        timer.start(100ms, [&] { ++ticks; });
        // Ticks fall at 100 and 200 ms. The second advanced after the block would add ten more if
        // the destructor left the timer pending.
        m_clock.advance(250ms);
        EXPECT_TRUE(timer.isActive());
    }
    m_clock.advance(1s);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(m_clock.pendingTimers(), 0);
}

TEST_F(ManualClockTest, AOneShotTimerIsInactiveOnceFiredAndMayBeRestartedFromItsCallback) {
    Timer timer;
    int fired = 0;
    std::function<void()> again = [&] {
        ++fired;
        // The timer must already be inactive when its callback runs; clearing it afterwards would
        // wipe out the restart below. The shots fall at 21, 42 and 63 ms.
        EXPECT_FALSE(timer.isActive());
        if (fired < 3) timer.startOnce(21ms, again);
    };
    timer.startOnce(21ms, again);
    m_clock.advance(1s);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(ManualClockTest, AHolderDestroyedByItsOwnCallbackIsSafe) {
    auto* timer = new Timer;
    // The callback still writes to its capture after deleting the holder, so the running callable
    // has to outlive the Timer that was given it.
    timer->start(10ms, [&timer] {
        delete timer;
        timer = nullptr;
    });
    m_clock.advance(100ms);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(m_clock.pendingTimers(), 0);
}

TEST_F(ManualClockTest, RunAfterSkipsATargetThatIsGone) {
    auto* target = new QObject;
    QObject kept;
    runAfter(target, 21ms, [&] { m_log.push_back("gone"); });
    runAfter(&kept, 21ms, [&] { m_log.push_back("kept"); });
    runAfter(nullptr, 21ms, [&] { m_log.push_back("untargeted"); });
    // The target dies between scheduling and the due time. A null target means there is nothing to
    // watch, so that call still runs.
    delete target;
    m_clock.advance(21ms);
    EXPECT_EQ(m_log, (std::vector<std::string>{"kept", "untargeted"}));
}

// The system clock: a short real wait, to show the real timers run.
TEST(SystemClock, ATimerFiresOnTheMainThread) {
    Timer timer;
    bool fired = false;
    timer.startOnce(5ms, [&] {
        fired = true;
        EXPECT_TRUE(isMainThread());
    });
    QElapsedTimer waited;
    waited.start();
    while (!fired && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(fired);
    EXPECT_FALSE(timer.isActive());
}

TEST(MainThread, WorkPostedFromAWorkerRunsOnTheMainThreadInOrder) {
    std::vector<int> order;
    std::atomic<bool> posted{false};
    std::thread worker([&] {
        EXPECT_FALSE(isMainThread());
        for (int i = 0; i < 3; ++i)
            postToMain([&order, i] {
                EXPECT_TRUE(isMainThread());
                order.push_back(i);
            });
        posted = true;
    });
    // Joining before any events are processed shows that the posts were queued, not run on the
    // worker.
    worker.join();
    EXPECT_TRUE(order.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(MainThread, APostWhoseGuardIsGoneIsDropped) {
    auto* target = new QObject;
    int runs = 0;
    QPointer<QObject> guard(target);
    std::thread worker([&] { postToMain(guard, [&] { ++runs; }); });
    worker.join();
    // The guard is still valid when the post is made and is cleared before delivery, so it has to
    // be checked when the work is about to run.
    delete target;
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace kiv::platform
