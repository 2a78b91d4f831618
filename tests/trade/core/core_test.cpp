// The account list of the trading core: copies, main and active accounts,
// the account key, and quitting through the bridge.
#include "TradeCoreFixture.h"
#include "ui/config/KivItemInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace tradetest {
namespace {

class TradeCore : public TradeCoreTest {
protected:
    // Logs in accounts of host types 0, 1, 0 and 4.
    void LogIn() {
        KivJyCoreV2& core = Core();
        ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2000, .account = "A", .hostType = 0})));
        ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2001, .account = "B", .hostType = 1})));
        ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2002, .account = "C", .hostType = 0})));
        ASSERT_TRUE(core.AddClient(*MakeClient({.session = 1500, .account = "D", .hostType = 4})));
    }
    QStringList Accounts() {
        QStringList out;
        for (const auto& client : Core().GetAllClientInfo()) out.append(client->inputsave()->account());
        return out;
    }
};

TEST_F(TradeCore, AddingCopiesAndRefusesARepeatedSession) {
    KivJyCoreV2& core = Core();
    auto mine = MakeClient({.session = 2000});
    ASSERT_TRUE(core.AddClient(*mine));
    EXPECT_FALSE(core.AddClient(*MakeClient({.session = 2000, .account = "other"})));
    ASSERT_EQ(core.GetAllClientInfo().size(), 1u);
    const auto held = core.GetClientInfo(2000);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, mine) << "the core holds a copy";
    mine->setFxcpflag(2);
    JYInputSave changed = *mine->inputsave();
    changed.setAccount("changed");
    mine->setInputsave(changed);
    EXPECT_EQ(held->fxcpflag(), 0);
    EXPECT_EQ(held->inputsave()->account(), "10001");
    EXPECT_TRUE(core.HaveThisClient(2000));
    EXPECT_FALSE(core.HaveThisClient(2001));
    EXPECT_EQ(core.GetClientInfo(2001), nullptr);

    const KivJyCoreV2::ClientList given = {MakeClient({.session = 2005}), nullptr};
    core.setClientinfos(given);
    ASSERT_EQ(core.GetAllClientInfo().size(), 1u) << "set by copying; no empty slot";
    EXPECT_NE(core.GetAllClientInfo()[0], given[0]);
    EXPECT_EQ(core.GetAllClientInfo()[0]->sessionid(), 2005);
}

TEST_F(TradeCore, MainAndActiveAccounts) {
    KivJyCoreV2& core = Core();
    EXPECT_EQ(core.GetMainClientInfo(), nullptr);
    LogIn();
    EXPECT_EQ(core.GetMainClientInfo()->inputsave()->account(), "A");
    EXPECT_EQ(core.GetActiveClientInfo(1)->inputsave()->account(), "B");
    EXPECT_EQ(core.GetActiveClientInfo(0)->inputsave()->account(), "A");
    EXPECT_EQ(core.GetActiveClientInfo(3), nullptr);
    EXPECT_FALSE(core.IsAccountActive(7100, "C", 0, 8, "8")) << "logged in, not the first of its type";
    EXPECT_TRUE(core.IsAccountLogined(7100, "C", 0, 8, "8"));

    EXPECT_FALSE(core.SetActiveClientInfo(7100, "C", 1, 8, "8")) << "wrong host type";
    EXPECT_EQ(Accounts(), (QStringList{"A", "B", "C", "D"}));
    ASSERT_TRUE(core.SetActiveClientInfo(7100, "C", 0, 8, "8", false));
    EXPECT_EQ(Accounts(), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(core.GetMainClientInfo()->inputsave()->account(), "C");
    EXPECT_TRUE(core.IsAccountActive(7100, "C", 0, 8, "8"));
    EXPECT_TRUE(core.IsAccountActive(7100, "C", 8, "8")) << "the main record, host type not looked at";
    EXPECT_FALSE(core.IsAccountActive(7100, "A", 8, "8"));
    ASSERT_TRUE(core.SetActiveClientInfo(7100, "B", 1, 8, "8"));
    EXPECT_EQ(Accounts(), (QStringList{"B", "C", "A", "D"}));
}

TEST_F(TradeCore, TheAccountKey) {
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2000, .account = "A"})));
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2001, .account = "", .branch = ""})));
    struct Case {
        const char* name;
        std::uint64_t qsid;
        QString account;
        int host;
        int type;
        QString branch;
        bool found;
    };
    const Case cases[] = {
        {"all five equal", 7100, "A", 0, 8, "8", true},
        {"another firm", 7101, "A", 0, 8, "8", false},
        {"another account type", 7100, "A", 0, 9, "8", false},
        {"another host type", 7100, "A", 1, 8, "8", false},
        {"another branch", 7100, "A", 0, 8, "9", false},
        {"an absent account equals nothing", 7100, "", 0, 8, "", false},
        {"a null account equals nothing", 7100, QString(), 0, 8, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core.IsAccountLogined(c.qsid, c.account, c.host, c.type, c.branch), c.found);
        EXPECT_EQ(core.GetClientInfo(c.qsid, c.account, c.host, c.type, c.branch) != nullptr, c.found);
    }
    JYInputSave input;
    input.setAccount("A");
    input.setAccoutType(8);
    EXPECT_TRUE(core.IsClientLogined(input)) << "firm and branch are not compared";
    input.setHostType(1);
    EXPECT_FALSE(core.IsClientLogined(input));
    EXPECT_FALSE(core.IsClientLogined(JYInputSave())) << "an empty account matches the empty one nowhere";
}

TEST_F(TradeCore, QuittingGoesThroughTheSessionOfItsKind) {
    LogIn();
    KivJyCoreV2& core = Core();
    const auto option = core.GetClientInfo(1500);
    EXPECT_FALSE(core.QuitClient(*option)) << "always NO";
    EXPECT_EQ(bridge.quits, (QStringList{"TP 1500"}));
    EXPECT_EQ(Accounts(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(core.QuitClient(7100, "B", 1, 8, "8"));
    EXPECT_FALSE(core.QuitClient(7100, "B", 1, 8, "8"));
    EXPECT_EQ(bridge.quits, (QStringList{"TP 1500", "TC 2001"}));
    EXPECT_TRUE(core.QuitAllClient());
    EXPECT_EQ(bridge.quits, (QStringList{"TP 1500", "TC 2001", "TC 2000", "TC 2002"}));
    EXPECT_TRUE(core.GetAllClientInfo().empty());
}

TEST_F(TradeCore, QuittingSimulatedAccountsPostsEvenForNone) {
    QObject observer;
    int posts = 0;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, kiv::notifications::MSG_MNJY_QUIT_ALL, [&](const kiv::platform::Notification&) { ++posts; });
    KivJyCoreV2& core = Core();
    EXPECT_TRUE(core.QuitAllMNJYClient());
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(bridge.quits.isEmpty());
    LogIn();
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2010, .account = "M1", .hostType = 99})));
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2011, .account = "M2", .hostType = 99})));
    EXPECT_TRUE(core.QuitAllMNJYClient());
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(bridge.quits, (QStringList{"TC 2010", "TC 2011"}));
    EXPECT_EQ(Accounts(), (QStringList{"A", "B", "C", "D"}));
}

TEST_F(TradeCore, ClassificationHelpers) {
    const std::pair<const char*, int> types[] = {{"AAPL", 11},   {"00700", 8},   {"600000", 9},
                                                 {"200002", 10}, {"900901", 10}, {"000001", 12},
                                                 {"1234567", 8}, {"", 8},        {"a1", 11}};
    for (const auto& [code, type] : types) EXPECT_EQ(KivJyCoreV2::getGGType(code), type) << code;
    const std::pair<int, const char*> hosts[] = {{0, "普通"}, {1, "信用"},  {2, "期货"}, {3, "港股"},
                                                 {4, "期权"}, {99, "模拟"}, {5, ""},     {-1, ""}};
    for (const auto& [host, text] : hosts) EXPECT_EQ(KivJyCoreV2::GetHostDesTxt(host), QString::fromUtf8(text)) << host;
    EXPECT_EQ(KivJyCoreV2::HideFirstName("张三"), "张**");
    EXPECT_EQ(KivJyCoreV2::HideFirstName("李"), "李**");
    EXPECT_FALSE(KivJyCoreV2::HideFirstName("").has_value());
    EXPECT_EQ(KivJyCoreV2::getTradeHardCodeFunc("Credit.sell.x"), "Credit.sell");
    EXPECT_EQ(KivJyCoreV2::getTradeHardCodeFunc("Stock.buy"), "Stock.buy");
    EXPECT_FALSE(KivJyCoreV2::getTradeHardCodeFunc("stock.buy").has_value());
    EXPECT_TRUE(KivJyCoreV2::isTradeHardCodeFunc("Stock.sell2"));
    EXPECT_FALSE(KivJyCoreV2::isTradeHardCodeFunc("Credit"));
    struct PageCase {
        const char* param;
        const char* id;
        const char* page;
    };
    const PageCase pages[] = {{"PageID:JY.Buy;x:1", "12", "JY.Buy"},
                              {"x:1;PageID:", "12", "Mobile.12"},
                              {"", "", ""},
                              {"PageID:a:b", "7", "Mobile.7"}};
    for (const PageCase& p : pages) {
        KivItemInfo item;
        item.setPreParam(p.param);
        item.setItemID(p.id);
        EXPECT_EQ(KivJyCoreV2::GenPageID(item), p.page) << p.param;
    }
}

TEST_F(TradeCore, BuildDates) {
    const std::pair<const char*, const char*> dates[] = {{"May 21 2020", "2020-05-21"},
                                                         {"Jan  1 2024", "2024-01-01"},
                                                         {"Foo 13 2023", "2023-01-13"},
                                                         {"Dec 31 1999", "1999-12-31"}};
    for (const auto& [compiler, text] : dates) EXPECT_EQ(KivJyCoreV2::CompileDateOf(compiler), text) << compiler;
    EXPECT_TRUE(QDate::fromString(KivJyCoreV2::GetCompileDate2(), "yyyy-MM-dd").isValid());
}

TEST_F(TradeCore, TheModuleEntryDoesNothing) {
    KivMacJY module;
    KivMacJY::KivMacJY_Init({}, {});
    EXPECT_FALSE(module.callfunc({}));
    int screen = 0;
    module.setVcdelegate(&screen);
    EXPECT_EQ(module.vcdelegate(), &screen);
    EXPECT_FALSE(Core().LoadMobilePhone());
}

}  // namespace
}  // namespace tradetest
