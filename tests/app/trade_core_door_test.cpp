// The program's trading core behind the shell: the start-up loads it when no
// other core is registered, and its door answers the shell (account labels,
// quitting by position, the current firm) and the core (the user's lock
// time, the login window's alerts).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "ShellDoors.h"
#include "app/EUSysConfig.h"
#include "app/KivAppDelegate.h"
#include "app/KivTradeCoreDoor.h"
#include "support/bundle_version.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ControllerCustomSetting.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// Runs a real start-up with a fake login window. That window and the start-up observer write to
// one log, which the test polls to learn how far the start has come; no trade core is set
// beforehand.
TEST(TradeCoreDoor, TheStartUpLoadsTheProgramsTradingCore) {
    QStringList log;
    shelltest::FakeLoginWindow login(log);
    {
        // The delegate lives in an inner scope so that its destruction can be checked afterwards,
        // while log and login, which it uses, outlive it.
        KivAppDelegate delegate;
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        delegate.setTradeLoginWindow(&login);
        delegate.setStartUpObserver([&](const QString& step) { log.append(step); });
        delegate.applicationDidFinishLaunching();
        // The start goes on after applicationDidFinishLaunching returns, so the event loop is run
        // until the login window is asked to show, for at most 20 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("login:ShowWindow"); }, 20000));
        ASSERT_NE(delegate.tradeCore(), nullptr);
        const KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
        ASSERT_FALSE(core.jyqsinfos().empty()) << "the home folder's firm list";
        EXPECT_EQ(core.GetCurrentQSInfo()->qstag(), "演示证券");
        EXPECT_GE(core.GetCurrentQSInfo()->GetBranchNum(0), 2u);
        EXPECT_FALSE(core.scinfos().empty()) << "the home folder's market sections";
        EXPECT_EQ(core.jyFxcpFlag, 1u) << "the home folder's switches";
        // The shell's trade core and the core's delegate are one object seen through two
        // interfaces, hence the cast before comparing.
        EXPECT_EQ(core.sdkdelegate(), dynamic_cast<KivJySdkDelegate*>(delegate.tradeCore()));
        EXPECT_NE(core.sessionmgrPro(), nullptr);
        // The shell's configuration view must carry the same firm as the core, compared by qsid.
        const QVariantMap firm = delegate.sysConfigView()->jyQSInfos().toMap();
        EXPECT_EQ(firm.value("qsid").toULongLong(), core.GetCurrentQSInfo()->qsid());
    }
    EXPECT_EQ(KivJyCoreV2::sharedInstance().sdkdelegate(), nullptr) << "the door lets go of the core";
    SessionMgr::Instance().Shutdown();
}

// Gives each test a freshly reset shared core, and resets it again at the end so that no account
// or delegate is left for the next one. Alerts go to a recorder instead of the screen.
class TradeCoreDoorTest : public ::testing::Test {
protected:
    TradeCoreDoorTest() {
        // The members are already built when this body runs, and the destructor uninstalls the
        // recorder before it is destroyed.
        kiv::platform::AlertPresenter::install(&alerts);
        KivJyCoreV2::ResetSharedInstanceForTesting();
    }
    ~TradeCoreDoorTest() override {
        KivJyCoreV2::ResetSharedInstanceForTesting();
        kiv::platform::AlertPresenter::install(nullptr);
    }
    // Builds a client that can be added to the core without a login. The door's labels draw on
    // three separate parts of it: the account from the input save, the name from the khh and the
    // credit flag from the main account.
    std::shared_ptr<KivTC50ClientInfo> Client(std::int32_t session, const char* account, const char* name, int credit) {
        auto client = KivTC50ClientInfo::create();
        client->setSessionid(session);
        JYInputSave input;
        input.setAccount(account);
        client->setInputsave(input);
        ZHInfo khh;
        khh.setAccountname(name);
        client->setKhh(khh);
        ZHInfo main;
        main.setXyjyflag(credit);
        client->setMainzjzh(main);
        return client;
    }

    kiv::platform::RecordingAlertPresenter alerts;
    KivAppDelegate app;
};

TEST_F(TradeCoreDoorTest, AccountLabelsAndQuittingByPosition) {
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    KivTradeCoreDoor door(app, core);
    ASSERT_TRUE(core.AddClient(*Client(2000, "10001", "张三", 0)));
    ASSERT_TRUE(core.AddClient(*Client(2001, "20001", "王五", 1)));
    const auto labels = door.GetAllClientInfo();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->accountname, "张三");
    EXPECT_EQ(labels[0]->account, "10001");
    EXPECT_FALSE(labels[0]->xyjyflag);
    EXPECT_TRUE(labels[1]->xyjyflag);
    // QuitClient takes a position in the list, not a session number. With two clients only 0 and 1
    // are valid, so 5 and -1 must leave both in place.
    door.QuitClient(5);
    door.QuitClient(-1);
    EXPECT_EQ(core.GetAllClientInfo().size(), 2u);
    door.QuitClient(0);
    ASSERT_EQ(core.GetAllClientInfo().size(), 1u);
    // With position 0 gone, the client of session 2001 moves up and becomes the main one.
    EXPECT_EQ(core.GetMainClientInfo()->sessionid(), 2001);
    door.QuitAllClient();
    EXPECT_TRUE(core.GetAllClientInfo().empty());
    EXPECT_FALSE(door.GetCurrentQSInfo().isValid()) << "no firm loaded";
}

// A lock time held only in memory does not count: the door reports one only after the settings
// file exists, and the core then takes its limit from the door.
TEST_F(TradeCoreDoorTest, TheUsersLockTimeCountsOnceSaved) {
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    KivTradeCoreDoor door(app, core);
    CustomSetting custom;
    app.setM_custom(&custom);
    custom.setNJYLockTime(3);
    // Whatever an earlier screen of this process saved is not this user's.
    const QString file = KivUtil::JoinPath(KivUtil::GetUnZipPath(), QStringLiteral("customsetting.plist"));
    QFile::remove(file);
    EXPECT_FALSE(door.UserLockMinutes().has_value()) << "nothing saved yet";
    EXPECT_EQ(door.ControllerLockMinutes(), ControllerCustomSetting::sharedInstance().nJYLockTime());
    // The folder may not exist yet in a fresh environment, and writing the file would then fail.
    QDir().mkpath(KivUtil::GetUnZipPath());
    ASSERT_TRUE(kiv::platform::writePropertyListFile(file, QVariantMap{{"JYLockTime", 3}}));
    EXPECT_EQ(door.UserLockMinutes(), 3u);
    core.SetSysSdkDelegate(&door);
    // The core asks its delegate for minutes and counts in seconds: 3 * 60 = 180.
    EXPECT_EQ(core.LockLimitSeconds(), 180);
    // The shared core and the fixture's app both outlive the local door and custom, so their
    // pointers are cleared before those go out of scope.
    core.SetSysSdkDelegate(nullptr);
    app.setM_custom(nullptr);
}

TEST_F(TradeCoreDoorTest, AlertsAreCriticalSheetsOfTheLoginWindow) {
    KivTradeCoreDoor door(app, KivJyCoreV2::sharedInstance());
    door.ShowTradeLoginAlert(KivJyAlert{"提示", "风险等级已经过期", "确定"});
    // Stops the test here if nothing was recorded, since the lines below index the first record.
    ASSERT_EQ(alerts.records().size(), 1u);
    const kiv::platform::AlertRequest& request = alerts.records()[0].request;
    EXPECT_EQ(request.style, kiv::platform::AlertRequest::Style::Critical);
    EXPECT_EQ(request.messageText, "提示");
    EXPECT_EQ(request.informativeText, "风险等级已经过期");
    EXPECT_EQ(request.buttons, QStringList{"确定"});
    // Not modal, since a sheet belongs to its window and does not block the caller.
    EXPECT_FALSE(alerts.records()[0].modal);
    EXPECT_TRUE(door.GetParms({{"MSGTYPE", "getIMEI"}}).isEmpty()) << "the shell answers nothing";
}

}  // namespace
