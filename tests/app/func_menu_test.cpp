// The menus and their commands: the menu tree by the quotes-only flag and
// the edition code, tags to page switches, the logout questions against a
// trading core with two accounts, the trading login window, the help pages,
// the scheme switch, and one set of menus however often the main window is
// shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ShellDoors.h"
#include "ShellFixture.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using kiv::platform::kAlertFirstButtonReturn;
using kiv::platform::kAlertSecondButtonReturn;

// "title:tag" of every item, submenus in brackets.
QString Describe(const QMenu* menu) {
    // Each entry is the item's text and its data as a string, joined by commas. An item with a
    // submenu shows the submenu's entries in brackets and no tag of its own, as in
    // 界面风格[经典黑:11,圣洁白:12].
    QStringList items;
    for (QAction* action : menu->actions()) {
        if (action->menu()) items.append(action->text() + "[" + Describe(action->menu()) + "]");
        else items.append(action->text() + ":" + action->data().toString());
    }
    return items.join(",");
}

// Fixture with a delegate on fakes and no start-up run. The fake core and the fake login window
// write into the same log, so the order of calls across the two can be checked. No menu exists
// until a test calls initFuncMenu or ShowMainWindow.
class FuncMenu : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::platform::AlertPresenter::install(&alerts);
        delegate.setFci(pages.host().fci());
        delegate.setM_custom(&custom);
        delegate.setTradeCore(&core);
        delegate.setTradeLoginWindow(&login);
        delegate.setUrlOpener([this](const QUrl& url) { opened.append(url.toString()); });
        // The position in this list is the tag OnQuitJyZh takes: 0 is the ordinary account, 1 the
        // credit account, whose flag is true.
        core.clients = {KivTradeClientLabel{"张三", "10001", false}, KivTradeClientLabel{"李四", "20002", true}};
        // Each notification is kept as its name, a space and its object as text, so one without an
        // object ends in the space: "MSG_JY_LOCKED ".
        for (const char* name : {kiv::notifications::MSG_LOGIN_QUIT, kiv::notifications::MSG_JY_LOCKED})
            kiv::platform::NotificationCenter::defaultCenter().addObserver(
                &observer, name,
                [this](const kiv::platform::Notification& n) { posted.append(n.name + " " + n.object.toString()); });
    }
    // The installed presenter is a member of this fixture, so it must be taken out before the
    // member is destroyed, or the process-wide pointer would outlive it.
    void TearDown() override { kiv::platform::AlertPresenter::install(nullptr); }

    // The menus after the application menu: "title{items}".
    QStringList Tree() { return TreeOf(delegate); }
    // Static, so that it also reads a delegate other than the fixture's. The loop starts at 1
    // because action 0 of the bar is the application menu.
    static QStringList TreeOf(KivAppDelegate& shell) {
        QStringList menus;
        const QList<QAction*> top = shell.menuBar()->actions();
        for (qsizetype i = 1; i < top.size(); ++i) menus.append(top[i]->text() + "{" + Describe(top[i]->menu()) + "}");
        return menus;
    }
    // Searches the direct items of the named menu only, not those of its submenus, and gives
    // nullptr when nothing matches. Callers that trigger the result at once rely on the menu
    // having been built with that item.
    QAction* Item(const QString& menu, const QString& title) {
        for (QAction* top : delegate.menuBar()->actions()) {
            if (top->text() != menu) continue;
            for (QAction* action : top->menu()->actions())
                if (action->text() == title) return action;
        }
        return nullptr;
    }
    // The tab index of the page: 0 for 行情, 1 for 自选, 2 for 个股, 3 for 资讯.
    std::uint64_t Page() { return delegate.appMainWindowController()->tabBar()->selecteIndex(); }

    kiv::platform::RecordingAlertPresenter alerts;
    shelltest::ShellPages pages;
    CustomSetting custom;
    // Declared before core and login, which are constructed on it. The delegate comes after all
    // three, so it is destroyed first, while the objects it was given still live.
    QStringList log;
    shelltest::FakeTradeCore core{log};
    shelltest::FakeLoginWindow login{log};
    KivAppDelegate delegate;
    QObject observer;
    QStringList posted;
    QStringList opened;
};

TEST_F(FuncMenu, TreeByQuotesOnlyFlagAndEdition) {
    struct Case {
        int hqserver;
        const char* edition;
        QStringList tree;
    };
    const QString func4 = "功能{行情:7000,自选:7003,个股:7001,资讯:7002}";
    const QString func3 = "功能{行情:7000,自选:7003,个股:7001}";
    const QString sys = "系统{系统设置:7100,消息中心:7105,界面风格[经典黑:11,圣洁白:12]}";
    const QString help = "帮助{免责申明:7106,防范非法网站:7107,密码安全提示:7108}";
    // The two settings act separately: flag 1 drops 资讯:7002 from the first menu, and the edition
    // "TIRB" adds the help menu at the end.
    const std::vector<Case> cases{{0, "KIV", {func4, sys}},
                                  {1, "KIV", {func3, sys}},
                                  {0, "TIRB", {func4, sys, help}},
                                  {1, "TIRB", {func3, sys, help}}};
    for (const Case& c : cases) {
        // A new delegate for each case keeps one case's menus out of the next. The shared settings
        // are rewritten before initFuncMenu builds from them.
        KivAppDelegate fresh;
        fresh.setFci(pages.host().fci());
        custom.setM_bhqserverflag(static_cast<std::int8_t>(c.hqserver));
        custom.setM_qsjc(c.edition);
        fresh.setM_custom(&custom);
        fresh.initFuncMenu();
        EXPECT_EQ(TreeOf(fresh), c.tree) << c.hqserver << " " << c.edition;
    }
}

// A second build would append its menus to the same bar and change the tree. The window pointer is
// compared as well, so a replaced main window fails too.
TEST_F(FuncMenu, ShowingTheMainWindowTwiceBuildsOneSetOfMenus) {
    delegate.ShowMainWindow();
    QWidget* window = delegate.GetMainWindow();
    const QStringList once = Tree();
    delegate.ShowMainWindow();
    EXPECT_EQ(Tree(), once);
    EXPECT_EQ(delegate.GetMainWindow(), window);
}

TEST_F(FuncMenu, TagsSwitchPagesAndReachTrading) {
    delegate.initFuncMenu();
    struct Case {
        const char* title;
        std::uint64_t page;
    };
    // Each click expects another page than the one before it, so an item that does nothing cannot
    // pass on the previous result.
    for (const Case& c : {Case{"个股", 2}, Case{"自选", 1}, Case{"资讯", 3}, Case{"行情", 0}}) {
        Item("功能", c.title)->trigger();
        EXPECT_EQ(Page(), c.page) << c.title;
    }
    // From here the tags go straight to menuClick, without an item. 7100 sets the login mode
    // before the modal run, and it chooses no host type, unlike PopTradeLoginWindow.
    delegate.menuClick(7100);
    EXPECT_EQ(log, QStringList({"login:SetLoginMode 0", "login:RunModal"}));
    delegate.menuClick(7103);
    EXPECT_EQ(posted, QStringList({"MSG_JY_LOCKED "}));
    // The answer has to be queued first, since the question is asked and answered inside
    // menuClick. The second button is 取消.
    alerts.queueResponse(kAlertSecondButtonReturn);
    delegate.menuClick(7101);
    ASSERT_EQ(alerts.records().size(), 1u);
    EXPECT_EQ(alerts.records()[0].request.informativeText, "你确定要退出交易系统吗？");
    EXPECT_EQ(alerts.records()[0].request.buttons, QStringList({"确定", "取消"}));
    // The two log entries still come from 7100. A confirmed logout or a handled unknown tag would
    // have added to them.
    delegate.menuClick(9999);
    EXPECT_EQ(log.size(), 2) << "cancelled and unknown commands do nothing";
}

TEST_F(FuncMenu, LoggingOutOfOneAccountKeepsThePage) {
    // Starts on page 2, so that a jump to the quote page, as after logging out of all accounts,
    // would show.
    delegate.appMainWindowController()->SWitchGg2();
    alerts.queueResponse(kAlertFirstButtonReturn);
    delegate.OnQuitJyZh(0);
    ASSERT_EQ(alerts.records().size(), 1u);
    // The label has two spaces between name and number and the account kind in brackets. The
    // question ends in a half-width mark, while the one for leaving the trading system ends in a
    // full-width one.
    EXPECT_EQ(alerts.records()[0].request.informativeText, "你确定要退出账户张三  10001 (普通)吗?");
    EXPECT_EQ(log, QStringList({"core:QuitClient 0"}));
    EXPECT_EQ(posted, QStringList({"MSG_LOGIN_QUIT 张三  10001 (普通)"}));
    EXPECT_EQ(Page(), 2u);

    alerts.queueResponse(kAlertFirstButtonReturn);
    delegate.OnQuitJyZh(1);
    EXPECT_EQ(alerts.records()[1].request.informativeText, "你确定要退出账户李四  20002 (信用)吗?");
    EXPECT_EQ(posted.last(), "MSG_LOGIN_QUIT 李四  20002 (信用)");

    // Gone accounts and cancelled questions.
    core.clients[0].reset();
    // Tag 0 now meets an emptied slot, 2 and 999 lie past the end and -1 before the start. All
    // four must return before asking, so the alert count stays at two.
    for (int tag : {0, 2, -1, 999}) delegate.OnQuitJyZh(tag);
    EXPECT_EQ(alerts.records().size(), 2u);
    // Account 1 is still in its slot, so this time the question is put and declined. The log keeps
    // just the two earlier QuitClient calls.
    alerts.queueResponse(kAlertSecondButtonReturn);
    delegate.OnQuitJyZh(1);
    EXPECT_EQ(log.size(), 2);
}

TEST_F(FuncMenu, LoggingOutOfAllAccountsGoesToTheQuotePage) {
    delegate.appMainWindowController()->SWitchGg2();
    alerts.queueResponse(kAlertFirstButtonReturn);
    // 2000 is the tag for all accounts, not a position in the list. The login flag is reset after
    // the core has quit its clients, and the notification carries a fixed text in place of an
    // account label.
    delegate.OnQuitJyZh(2000);
    EXPECT_EQ(log, QStringList({"core:QuitAllClient", "login:ResetLoginflag"}));
    EXPECT_EQ(posted, QStringList({"MSG_LOGIN_QUIT 退出所有账户"}));
    EXPECT_EQ(Page(), 0u);
    // The lock screen's quit does the same.
    delegate.appMainWindowController()->SWitchZxg();
    kiv::platform::NotificationCenter::defaultCenter().postNotification(kiv::notifications::MSG_UNLOCK_QUIT);
    EXPECT_EQ(Page(), 0u);
}

// The call returns true whether or not the window opens, so the log alone tells the cases apart.
// The fixture's ordinary account already satisfies the default kind, hence the empty log at first.
TEST_F(FuncMenu, TradeLoginWindowOnlyWithoutALoggedInAccountOfThePagesKind) {
    EXPECT_TRUE(delegate.PopTradeLoginWindow());
    EXPECT_TRUE(log.isEmpty());
    core.clients.clear();
    EXPECT_TRUE(delegate.PopTradeLoginWindow());
    EXPECT_EQ(log, QStringList({"login:SetLoginMode 0", "login:ChooseHostType 0", "login:RunModal"}));
    // A stock-option account has no trading page: the pages still log in.
    log.clear();
    core.clients = {KivTradeClientLabel{"赵六", "30001", false, 4}};
    EXPECT_TRUE(delegate.PopTradeLoginWindow());
    EXPECT_EQ(log, QStringList({"login:SetLoginMode 0", "login:ChooseHostType 0", "login:RunModal"}));
    // An ordinary account leaves the credit page asking for a credit login,
    // and a credit account spares it.
    log.clear();
    core.clients = {KivTradeClientLabel{"张三", "10001", false, 0}};
    EXPECT_TRUE(delegate.PopTradeLoginWindow(1));
    EXPECT_EQ(log, QStringList({"login:SetLoginMode 0", "login:ChooseHostType 1", "login:RunModal"}));
    log.clear();
    // The credit account is added beside the ordinary one: one account of the wanted kind is
    // enough, whatever else is logged in.
    core.clients.push_back(KivTradeClientLabel{"王五", "20001", true, 1});
    EXPECT_TRUE(delegate.PopTradeLoginWindow(1));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(FuncMenu, HelpPagesOpenInTheBrowser) {
    // The edition must be set before the menus are built, or there is no help menu and Item
    // returns nullptr.
    custom.setM_qsjc("TIRB");
    delegate.setHelpSite("https://help.example.cn");
    delegate.initFuncMenu();
    for (const char* title : {"免责申明", "防范非法网站", "密码安全提示"}) Item("帮助", title)->trigger();
    EXPECT_EQ(opened, QStringList({"https://help.example.cn/public/common/html/mzsm.html",
                                   "https://help.example.cn/public/common/html/ffffwz.html",
                                   "https://help.example.cn/public/common/html/mmts.html"}));
}

TEST_F(FuncMenu, SchemeSwitchOnlyForAnotherScheme) {
    // The scheme is held process-wide, so the test sets its starting value and does not depend on
    // what ran before.
    KivUtil::SetSkinScheme(0);
    delegate.appMainWindowController()->window();
    QWidget panel;
    // The shared auxiliary window serves as the probe: a real change of scheme closes it, choosing
    // the current one leaves it open.
    KivWindowController2::sharedInstance()->RunFeModal(&panel);
    QWidget* auxiliary = KivWindowController2::sharedInstance()->myWindow();
    delegate.OnSysSet_Blackface();
    EXPECT_TRUE(auxiliary->isVisible()) << "the same scheme closes nothing";
    EXPECT_EQ(KivUtil::GetSkinScheme(), 0u);
    delegate.OnSysSet_Whiteface();
    EXPECT_FALSE(auxiliary->isVisible());
    EXPECT_EQ(KivUtil::GetSkinScheme(), 1u);
    delegate.OnSysSet_Blackface();
    EXPECT_EQ(KivUtil::GetSkinScheme(), 0u);
}

TEST_F(FuncMenu, TheSkinMenuTicksTheSkinInUse) {
    KivUtil::SetSkinScheme(0);
    delegate.initFuncMenu();
    ASSERT_NE(Item("系统", "界面风格"), nullptr);
    QMenu* faces = Item("系统", "界面风格")->menu();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->actions().size(), 2);
    // Lists every ticked item, so two ticks at once or none would fail the comparison.
    const auto ticked = [&] {
        QStringList on;
        for (QAction* item : faces->actions())
            if (item->isChecked()) on << item->text();
        return on;
    };
    EXPECT_EQ(ticked(), QStringList{"经典黑"});
    faces->actions()[1]->trigger();
    EXPECT_EQ(KivUtil::GetSkinScheme(), 1u);
    EXPECT_EQ(ticked(), QStringList{"圣洁白"});
    // Triggering a lone checkable QAction flips its check, so choosing the current skin again
    // could clear the tick.
    faces->actions()[1]->trigger();
    EXPECT_EQ(ticked(), QStringList{"圣洁白"}) << "choosing the skin in use keeps its tick";
    // Called directly and not through the item: the tick has to follow the scheme, not the click.
    delegate.OnSysSet_Blackface();
    EXPECT_EQ(ticked(), QStringList{"经典黑"});
}

// The application menu's about item shows the program's own box: its name
// and version, not the toolkit's.
TEST_F(FuncMenu, AboutShowsTheProgramsBox) {
    delegate.setBundleVersion("3.7");
    delegate.initFuncMenu();
    QMenu* app = delegate.menuBar()->actions().at(0)->menu();
    ASSERT_NE(app, nullptr);
    QAction* about = nullptr;
    for (QAction* item : app->actions())
        if (item->text() == QStringLiteral("关于岚舟湾")) about = item;
    ASSERT_NE(about, nullptr);
    about->trigger();
    ASSERT_EQ(alerts.records().size(), 1u);
    const kiv::platform::AlertRequest& box = alerts.records()[0].request;
    EXPECT_EQ(box.messageText, QStringLiteral("岚舟湾"));
    // Only the start is compared, which leaves the text after the version free.
    EXPECT_TRUE(box.informativeText.startsWith(QStringLiteral("版本 3.7"))) << box.informativeText.toStdString();
    EXPECT_EQ(box.buttons, QStringList{"确定"});
}

// The application menu opens the login window while accounts are logged in
// (the trading page's own pop-up no longer does): a further account logs in
// beside them.
TEST_F(FuncMenu, TheApplicationMenuLogsInAFurtherAccount) {
    delegate.initFuncMenu();
    // Without a logged-in account the test would prove nothing about a further one.
    ASSERT_FALSE(core.clients.empty());
    QAction* item = Item(QStringLiteral("岚舟湾"), QStringLiteral("登录交易账户"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(log, QStringList({"login:SetLoginMode 0", "login:RunModal"}));
}

}  // namespace
