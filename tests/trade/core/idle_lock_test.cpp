// The idle lock: a check every second that locks trading once after the
// idle minutes, posts MSG_JY_LOCKED once per lock, and whose idle time only
// moves while unlocked.
#include "TradeCoreFixture.h"
#include "feature/ixwrapper.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace tradetest {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Keeps the clock reading of each MSG_JY_LOCKED, so a test can check both how many locks were
// posted and at which second.
class TradeIdleLock : public TradeCoreTest {
protected:
    TradeIdleLock() {
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_JY_LOCKED,
            [this](const kiv::platform::Notification&) { locks.push_back(clock.elapsed()); });
    }
    // Steps the clock a second at a time.
    void Seconds(int n) {
        // Steps as long as the check's own interval let each check run at its own second, which
        // keeps the times in locks exact.
        for (int i = 0; i < n; ++i) clock.advance(seconds(1));
    }

    QObject observer;
    std::vector<kiv::platform::Clock::Duration> locks;
};

// Minutes become seconds: a user value of 2 gives 120, and without one the controller's 3 gives
// 180. A user value of 0 counts as present, so it becomes one minute instead of falling back to
// the controller's 10.
TEST_F(TradeIdleLock, TheLimitComesFromTheUsersValueElseTheControllers) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> user;
        std::uint64_t controller;
        std::int64_t limit;
    };
    const Case cases[] = {
        {"the user's saved value", 2, 10, 120},
        {"no user value: the controller's", std::nullopt, 3, 180},
        {"0 is taken as one minute", 0, 10, 60},
        {"the controller's 0 too", std::nullopt, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The delegate changes while the core stays the same, so the limit must be worked out at
        // each call and not kept from the first.
        delegate.userMinutes = c.user;
        delegate.controllerMinutes = c.controller;
        EXPECT_EQ(Core().LockLimitSeconds(), c.limit);
    }
}

TEST_F(TradeIdleLock, LocksOnceAtTheFirstTickAMinuteAfterTheLastActivity) {
    delegate.controllerMinutes = 1;
    KivJyCoreV2& core = Core();
    // Logging in starts the idle time. The limit is inclusive: after 59 s nothing happens, and the
    // check at 60 s locks.
    const auto start = clock.elapsed();
    ASSERT_TRUE(core.AddClient(*MakeClient({})));
    Seconds(59);
    EXPECT_TRUE(locks.empty());
    EXPECT_FALSE(core.IsTradeLocked());
    Seconds(1);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0] - start, seconds(60));
    EXPECT_TRUE(core.IsTradeLocked());
    // Five further limits pass here, so a check that ignored the locked state would have posted
    // again.
    Seconds(300);
    EXPECT_EQ(locks.size(), 1u) << "never again while locked";
}

// The login is at 0 s, a request at 30 s and the user's input at 50 s. The lock therefore comes at
// 110 s; had the input not counted, it would have come at 60 s.
TEST_F(TradeIdleLock, OnlyTheUsersInputMovesTheIdleTimeAndOnlyWhileUnlocked) {
    delegate.controllerMinutes = 1;
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.AddClient(*MakeClient({})));
    const QDateTime loggedIn = core.lastTradeOperationTime();
    Seconds(30);
    EXPECT_NE(core.Create5XCommon(2000), nullptr);
    EXPECT_EQ(core.lastTradeOperationTime(), loggedIn) << "a request built by a refresh is no activity";
    Seconds(20);
    core.FlushTradeLockTime();
    EXPECT_EQ(core.lastTradeOperationTime(), clock.now()) << "the user's input is";
    Seconds(59);
    EXPECT_TRUE(locks.empty());
    Seconds(1);
    ASSERT_EQ(locks.size(), 1u);
    const QDateTime lockedAt = core.lastTradeOperationTime();
    Seconds(5);
    core.FlushTradeLockTime();
    EXPECT_EQ(core.lastTradeOperationTime(), lockedAt) << "locked: the idle time stays";
}

TEST_F(TradeIdleLock, RequestsEveryMinuteStillLockAfterTheIdleTime) {
    delegate.controllerMinutes = 2;
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.AddClient(*MakeClient({})));
    const auto start = clock.elapsed();
    // A request goes out after each minute, yet the lock still falls at 120 s. The remaining three
    // minutes add no second post.
    for (int minute = 0; minute < 5; ++minute) {
        Seconds(60);
        EXPECT_NE(core.Create5XCommon(2000), nullptr);
    }
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0] - start, seconds(120));
}

TEST_F(TradeIdleLock, QuittingTheLastAccountClearsTheLock) {
    delegate.controllerMinutes = 1;
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2000})));
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2001, .account = "2"})));
    Seconds(60);
    ASSERT_TRUE(core.IsTradeLocked());
    // The pointer returned by GetClientInfo lives until the end of the statement, so the record
    // stays valid while QuitClient takes it out of the list.
    core.QuitClient(*core.GetClientInfo(2001));
    EXPECT_TRUE(core.IsTradeLocked()) << "one of two quit";
    core.QuitClient(*core.GetClientInfo(2000));
    EXPECT_FALSE(core.IsTradeLocked());
    EXPECT_EQ(core.lastTradeOperationTime(), clock.now());
}

TEST_F(TradeIdleLock, AnEmptyListClearsTheLockAtTheNextTick) {
    delegate.controllerMinutes = 1;
    KivJyCoreV2& core = Core();
    // Locking by hand works and posts even with no account in the list; a second call while locked
    // posts nothing. The next check finds the list empty and lifts the lock.
    core.LockTrade();
    ASSERT_EQ(locks.size(), 1u);
    core.LockTrade();
    EXPECT_EQ(locks.size(), 1u);
    Seconds(1);
    EXPECT_FALSE(core.IsTradeLocked());
    Seconds(120);
    EXPECT_EQ(locks.size(), 1u) << "no account, no lock";
}

TEST_F(TradeIdleLock, UnlockingWithThePassword) {
    delegate.controllerMinutes = 1;
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2000, .password = "111111"})));
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2010, .hostType = 99, .password = "999"})));
    // These two pointers keep the records alive, because the cases below hold plain pointers to
    // them.
    const auto client = core.GetClientInfo(2000);
    const auto simulated = core.GetClientInfo(2010);
    struct Case {
        const char* name;
        const KivTC50ClientInfo* client;
        const char* password;
        bool result;
    };
    // The wrong passwords differ in the last character or have the right one as their beginning,
    // so a comparison of the first characters alone would be caught.
    const Case cases[] = {
        {"a wrong password", client.get(), "111112", false},
        {"a longer wrong password", client.get(), "1111111", false},
        {"the right password", client.get(), "111111", true},
        {"a simulated account takes any", simulated.get(), "x", true},
        {"no account given", nullptr, "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a refused password the core is still locked and this call posts nothing, so the
        // number of posts is not one for each case. That is why the count is taken after the loop.
        core.LockTrade();
        ASSERT_TRUE(core.IsTradeLocked());
        EXPECT_EQ(core.UnLock(c.password, c.client), c.result);
        EXPECT_EQ(core.IsTradeLocked(), !c.result);
    }
    const std::size_t before = locks.size();
    Seconds(60);
    EXPECT_EQ(locks.size(), before + 1) << "unlocked, the check locks again after the idle time";
}

TEST_F(TradeIdleLock, TheCheckStopsWhenTheFlagIsCleared) {
    delegate.controllerMinutes = 1;
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.AddClient(*MakeClient({})));
    // The check looks at the flag when it runs and does not schedule itself again while it is
    // false. Setting the flag back later starts nothing, although two whole limits pass.
    core.m_bnewmacflag = false;
    Seconds(120);
    EXPECT_TRUE(locks.empty());
    core.m_bnewmacflag = true;
    Seconds(120);
    EXPECT_TRUE(locks.empty()) << "not scheduled again";
}

}  // namespace
}  // namespace tradetest
