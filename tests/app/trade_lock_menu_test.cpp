// The lock command and the lock screen's quit against the program's
// trading core: the command locks the core, which tells the screens once;
// the quit logs every account out and goes to the quote page.
#include <gtest/gtest.h>

#include "ShellDoors.h"
#include "ShellFixture.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivTradeCoreDoor.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

// Joins a delegate to the shared core through a real door, with only the login window faked. The
// observer keeps the quit and lock notifications as "name object" lines in posted, so tests can
// check both their number and their order.
class TradeLockMenu : public ::testing::Test {
protected:
    TradeLockMenu() {
        KivJyCoreV2::ResetSharedInstanceForTesting();
        door = std::make_unique<KivTradeCoreDoor>(delegate, KivJyCoreV2::sharedInstance());
        delegate.setFci(pages.host().fci());
        delegate.setM_custom(&custom);
        delegate.setTradeCore(door.get());
        delegate.setTradeLoginWindow(&login);
        for (const char* name : {kiv::notifications::MSG_LOGIN_QUIT, kiv::notifications::MSG_JY_LOCKED})
            kiv::platform::NotificationCenter::defaultCenter().addObserver(
                &observer, name,
                [this](const kiv::platform::Notification& n) { posted.append(n.name + " " + n.object.toString()); });
    }
    ~TradeLockMenu() override {
        // The door was built on the shared core, so it goes before the core is reset.
        door.reset();
        KivJyCoreV2::ResetSharedInstanceForTesting();
    }

    static std::shared_ptr<KivTC50ClientInfo> Client(std::int32_t session, const char* account) {
        auto client = KivTC50ClientInfo::create();
        client->setSessionid(session);
        JYInputSave input;
        input.setAccount(account);
        client->setInputsave(input);
        client->setMainzjzh(ZHInfo());
        return client;
    }

    std::uint64_t Page() { return delegate.appMainWindowController()->tabBar()->selecteIndex(); }

    shelltest::ShellPages pages;
    CustomSetting custom;
    QStringList log;
    // The fake login window writes to log, so log has to stay declared above it. The delegate
    // comes after the objects it is given, and is therefore destroyed before them.
    shelltest::FakeLoginWindow login{log};
    KivAppDelegate delegate;
    std::unique_ptr<KivTradeCoreDoor> door;
    QObject observer;
    QStringList posted;
};

TEST_F(TradeLockMenu, TheLockCommandLocksTheCoreAndTellsTheScreensOnce) {
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    ASSERT_FALSE(core.IsTradeLocked());
    // 7103 is the menu tag of the lock command.
    delegate.menuClick(7103);
    EXPECT_TRUE(core.IsTradeLocked());
    delegate.menuClick(7103);
    // The second command finds the core locked and posts nothing. The trailing space is the
    // separator before an empty object.
    EXPECT_EQ(posted, QStringList{"MSG_JY_LOCKED "});
}

TEST_F(TradeLockMenu, TheLockScreensQuitLogsEveryAccountOutAndShowsTheQuotePage) {
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    ASSERT_TRUE(core.AddClient(*Client(2001, "10001")));
    ASSERT_TRUE(core.AddClient(*Client(2002, "10002")));
    // Leaves the quote page, index 0, first, so that the final check proves a real move back.
    delegate.appMainWindowController()->SWitchGg2();
    ASSERT_NE(Page(), 0u);

    kiv::platform::NotificationCenter::defaultCenter().postNotification(kiv::notifications::MSG_UNLOCK_QUIT);

    EXPECT_TRUE(core.GetAllClientInfo().empty());
    EXPECT_FALSE(core.IsTradeLocked());
    // Two accounts are logged out, but the screens hear of it in a single notification.
    EXPECT_EQ(posted, QStringList{"MSG_LOGIN_QUIT 退出所有账户"});
    EXPECT_EQ(log, QStringList{"login:ResetLoginflag"});
    EXPECT_EQ(Page(), 0u);
}

}  // namespace
