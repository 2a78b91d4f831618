// The trading module's registration: the view names and the classes they
// create after KivMacTradePluginPlus_Init, a name taken before it, and the
// creation of each class by the view factory (fake creators standing for
// the cancel, query, bank and password screens).
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/KivMacTradePluginPlus.h"
#include "app/KivScreenHost.h"
#include "app/KivTradeWtFormView.h"
#include "trade/screens/account/DBPHZLockScreen.h"
#include "trade/screens/order_screens/KivTradeViewNames.h"
#include "trade/screens/order_screens/widgets/KivTradeController.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "web/parse/parse_fixture.h"
#include "support/ui/TempHome.h"
#include "ui/config/FrameConfigInfo.h"
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"
#include "trade/screens/order_screens/widgets/KivTradeController.h"

namespace {

// Gives the tests a concrete KivScreenHost to register names on and create screens from. Each test
// that needs a host builds its own on the stack before calling KivMacTradePluginPlus_Init on it.
class PluginHost : public KivScreenHost {
public:
    // Overridden with an empty body: a key request is dropped, and the arguments stay unnamed
    // because nothing reads them.
    void PopKeyGuy(int, const QString&, const QString&) override {}
};

// A screen of a class that comes with another module.
class StandIn : public KivMacBaseViewController {
public:
    // In the initialiser the className in parentheses is the parameter, not the member, so the
    // move empties the argument and leaves the member filled. The base is built first, from the
    // delegate and the item, which is what lets a test read both back from the screen.
    StandIn(QString className, KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item)
        : KivMacBaseViewController(sdk, item, std::nullopt), className(std::move(className)) {}
    // The four fake screens share this one C++ type, so the name kept here is the only thing
    // ClassOf can tell them apart by.
    const QString className;
};

// The registration table, row by row.
const std::pair<const char*, const char*> kRows[] = {
    {"AStockJY_Buy", "KivAStockMRMCViewController_V2"},
    {"AStockJY_Sell", "KivAStockMRMCViewController_V2"},
    {"AStockJY_Buy_XJWT", "KivAStockMRMCViewController_V2"},
    {"AStockJY_Sell_XJWT", "KivAStockMRMCViewController_V2"},
    {"AStockJY_Buy_KCBPHDJWT", "KivAStockMRMCViewController_V2"},
    {"AStockJY_Sell_KCBPHDJWT", "KivAStockMRMCViewController_V2"},
    {"AStockJY_Buy2", "KivTradeController"},
    {"AStockJY_Sell2", "KivTradeController"},
    {"AStockJY_Buy_XJWT2", "KivTradeController"},
    {"AStockJY_Sell_XJWT2", "KivTradeController"},
    {"AStockJY_Buy_KCBPHDJWT2", "KivTradeController"},
    {"AStockJY_Sell_KCBPHDJWT2", "KivTradeController"},
    {"HKStockJY", "KivHKStockMRMCViewController_V2"},
    {"ComboJY_Buy", "KivComboBuyController"},
    {"ComboJY_Sell", "KivComboBuyController"},
    {"ComboJY_Buy_XJWT", "KivComboBuyController"},
    {"ComboJY_Sell_XJWT", "KivComboBuyController"},
    {"ComboJY_Buy_KCBPHDJWT", "KivComboBuyController"},
    {"ComboJY_Sell_KCBPHDJWT", "KivComboBuyController"},
    {"ComboJY_XyBuy", "KivComboBuyController"},
    {"ComboJY_XySell", "KivComboBuyController"},
    {"ComboJY_Buy2", "KivComboBuyController2"},
    {"ComboJY_Sell2", "KivComboBuyController2"},
    {"ComboJY_Buy_XJWT2", "KivComboBuyController2"},
    {"ComboJY_Sell_XJWT2", "KivComboBuyController2"},
    {"ComboJY_Buy_KCBPHDJWT2", "KivComboBuyController2"},
    {"ComboJY_Sell_KCBPHDJWT2", "KivComboBuyController2"},
    {"ComboJY_XyBuy2", "KivComboBuyController2"},
    {"ComboJY_XySell2", "KivComboBuyController2"},
    {"ComboJY_Cancel", "KivCancelController"},
    {"ComboJY_DRWT", "KivCancelController"},
    {"ComboJY_Query", "KivQueryController"},
    {"ComboJY_Bank", "KivBankController"},
    {"ComboJY_PassWord", "KivPasswordController"},
};

// These are the classes in kRows that ClassOf has no cast for. Five view names lead to these four
// classes, because ComboJY_Cancel and ComboJY_DRWT both name KivCancelController. The entries are
// string literals, so a creator that keeps only the pointer can rely on it for the whole run.
const char* const kOtherModules[] = {"KivCancelController", "KivQueryController", "KivBankController",
                                     "KivPasswordController"};

// Makes the smallest item the tests pass to CreateViewController. The item ID is the registered
// view name, so Custom("ComboJY_Bank") asks for KivBankController. The run tag is a neutral
// default; a test that depends on the run tag replaces it before the screen is created.
KivItemInfoPtr Custom(const QString& id) {
    auto item = std::make_shared<KivItemInfo>();
    item->setItemID(id);
    item->setTemplateName(QStringLiteral("Custom"));
    item->setRunTag(QStringLiteral("0,0,0"));
    return item;
}

// The class of the screen the factory made, by its C++ type.
QString ClassOf(KivMacBaseViewController* screen) {
    if (auto* standIn = dynamic_cast<StandIn*>(screen)) return standIn->className;
    if (dynamic_cast<KivAStockMRMCViewController_V2*>(screen)) return "KivAStockMRMCViewController_V2";
    if (dynamic_cast<KivHKStockMRMCViewController_V2*>(screen)) return "KivHKStockMRMCViewController_V2";
    if (dynamic_cast<KivTradeController*>(screen)) return "KivTradeController";
    // A dynamic_cast also succeeds for an object of a derived class, so wherever one of these
    // types derives from another, the derived one must be asked about first. Keep that in mind
    // when adding or reordering a line here.
    if (dynamic_cast<KivComboBuyController2*>(screen)) return "KivComboBuyController2";
    if (dynamic_cast<KivComboBuyController*>(screen)) return "KivComboBuyController";
    return screen ? "another class" : "no screen";
}

TEST(TradePlugin, TheNamesAreRegisteredInTheTablesOrder) {
    const auto names = KivTradeViewNames();
    // Fatal on purpose: the loop below uses one index for both tables, and a longer list of names
    // would read past the end of kRows.
    ASSERT_EQ(names.size(), std::size(kRows));
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        // Compares the characters; a plain equality check on two const char* would compare
        // addresses.
        EXPECT_STREQ(names[i].viewName, kRows[i].first);
        EXPECT_STREQ(names[i].className, kRows[i].second);
    }
}

TEST(TradePlugin, TheRegistryHoldsEveryTradingViewName) {
    PluginHost host;
    KivMacTradePluginPlus::KivMacTradePluginPlus_Init(host, QVariant());
    for (const auto& [name, className] : kRows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(host.GetKivRegisterViewControllorClassName(QString::fromLatin1(name)),
                  QString::fromLatin1(className));
    }
    // A later registration of a trading name is refused.
    EXPECT_FALSE(host.KivRegisterViewControllor("AStockJY_Buy", "KivTradeController"));
    // The refused call must also leave the entry as it was: the name still gives the class from
    // the table, not KivTradeController.
    EXPECT_EQ(host.GetKivRegisterViewControllorClassName("AStockJY_Buy"), "KivAStockMRMCViewController_V2");
    // An unknown name gives a null string, which is stricter than an empty one, since QString("")
    // is empty but not null.
    EXPECT_TRUE(host.GetKivRegisterViewControllorClassName("AStockJY_Buy3").isNull());
}

TEST(TradePlugin, ANameTakenBeforeKeepsItsClass) {
    PluginHost host;
    // This has to come before the Init call, as the first registration of a name wins. In the
    // table ComboJY_Sell2 stands for KivComboBuyController2, so the different class used here
    // shows which registration was kept.
    ASSERT_TRUE(host.KivRegisterViewControllor("ComboJY_Sell2", "KivQueryController"));
    KivMacTradePluginPlus::KivMacTradePluginPlus_Init(host, QVariant());
    EXPECT_EQ(host.GetKivRegisterViewControllorClassName("ComboJY_Sell2"), "KivQueryController");
    // The clash costs only the name that was taken: ComboJY_Buy2, one row earlier in the table,
    // still gets its own class.
    EXPECT_EQ(host.GetKivRegisterViewControllorClassName("ComboJY_Buy2"), "KivComboBuyController2");
}

TEST(TradePlugin, EachNameCreatesItsClass) {
    PluginHost host;
    KivMacTradePluginPlus::KivMacTradePluginPlus_Init(host, QVariant());
    // Without their module the four screens of other modules give none.
    for (const char* name : {"ComboJY_Cancel", "ComboJY_DRWT", "ComboJY_Query", "ComboJY_Bank", "ComboJY_PassWord"})
        EXPECT_EQ(host.CreateViewController(Custom(QString::fromLatin1(name)), std::nullopt), nullptr) << name;
    // The creators are added after Init, although Init has already registered the view names that
    // lead to them. That works because a name is stored with the name of its class, and a creator
    // for that class is needed only when a screen is created.
    for (const char* className : kOtherModules)
        host.viewFactory().RegisterViewClass(className, [className](KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item,
                                                                    const std::optional<QVariantMap>&) {
            // The conversion to the base pointer is written out because it fixes the return type
            // the lambda deduces.
            return std::unique_ptr<KivMacBaseViewController>(std::make_unique<StandIn>(className, sdk, item));
        });
    for (const auto& [name, className] : kRows) {
        SCOPED_TRACE(name);
        // The five names that gave null above now give a screen from the same host, so only the
        // missing creators stood in the way.
        const auto screen = host.CreateViewController(Custom(QString::fromLatin1(name)), std::nullopt);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(ClassOf(screen.get()), QString::fromLatin1(className));
        EXPECT_EQ(screen->iteminfo()->itemID(), QString::fromLatin1(name));
        // The screen must hold the very host that created it; the comparison is by address.
        EXPECT_EQ(screen->m_sdkdelegate(), &host);
    }
}

// The shipped trading pages: every tab and every query tab set of their
// order screens names a trading view, with the run tag its screen reads.
TEST(TradePlugin, TheShippedTradingPagesNameTradingViews) {
    // The layout below is constructed without a path, so the copy of the shipped file has to be in
    // the temporary home before that.
    kivtest::TempHome home;
    home.write("syscfg/UIConfig.xml", [] {
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/syscfg/UIConfig.xml", std::ios::binary);
        // Stream buffer iterators copy every byte, whitespace included, and the braces stand for
        // the end iterator. If the file can't be opened the result is an empty string, not an
        // error at this point.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    const FrameConfigInfo layout;
    PluginHost host;
    KivMacTradePluginPlus::KivMacTradePluginPlus_Init(host, QVariant());
    QStringList tabs;
    for (const char* page : {"PTJYCOMBO", "XYJYCOMBO"}) {
        const KivItemInfoPtr item = layout.GetFrameItem(page);
        // Either the page or its list of children can be null, and the loop below dereferences
        // both, so the check has to be fatal.
        ASSERT_TRUE(item && item->childItems()) << page;
        for (const KivItemInfoPtr& tab : *item->childItems()) {
            // Tabs of another template are skipped and so don't appear in the expected list below.
            if (tab->templateName() != "Custom") continue;
            // Joins name and run tag with a space: ComboJY_Sell with 1,0,0 becomes "ComboJY_Sell
            // 1,0,0". A name alone would not do, as ComboJY_Query occurs several times with
            // different run tags.
            tabs << tab->itemID() + " " + tab->runTag();
            EXPECT_FALSE(host.GetKivRegisterViewControllorClassName(tab->itemID()).isEmpty())
                << tab->itemID().toStdString();
        }
    }
    // The whole list is compared, so an added, dropped or reordered tab fails here, as does a
    // changed run tag. PTJYCOMBO's tabs come first, because the loop visits that page first.
    EXPECT_EQ(tabs,
              (QStringList{"ComboJY_Buy 0,0,0", "ComboJY_Sell 1,0,0", "ComboJY_Cancel 0,0", "ComboJY_DRWT 0,0",
                           "ComboJY_Query 2,146,0", "ComboJY_Query 2,57,0", "ComboJY_PassWord 0,0",
                           "ComboJY_XyBuy2 0,0,1,XYUPQUERY,XYDOWNQUERY", "ComboJY_XySell2 1,1,1,XYUPQUERY,XYDOWNQUERY",
                           "ComboJY_XyBuy2 2,2,1,XYUPQUERY,XYDOWNQUERY", "ComboJY_XySell2 3,3,1,XYUPQUERY,XYDOWNQUERY",
                           "ComboJY_Cancel 0,1", "ComboJY_DRWT 0,1", "ComboJY_Query 2,146,1", "ComboJY_Query 2,29,1",
                           "ComboJY_PassWord 0,1"}));
    // The query tab sets: today's orders and the holdings of each kind of account.
    const auto childrenOf = [&](const char* id) {
        QStringList out;
        const KivItemInfoPtr set = layout.GetFrameItem(id);
        // An unknown set, or one without children, gives an empty list, so the comparison below
        // fails with a readable difference.
        if (set && set->childItems())
            for (const KivItemInfoPtr& child : *set->childItems()) out << child->itemID() + " " + child->runTag();
        return out;
    };
    EXPECT_EQ(childrenOf("UPQUERY"), QStringList{"ComboJY_DRWT 0,0"});
    EXPECT_EQ(childrenOf("DOWNQUERY"), QStringList{"ComboJY_Query 2,146,0"});
    // The two kinds of page are not laid out alike: UPQUERY holds ComboJY_DRWT and DOWNQUERY holds
    // ComboJY_Query, while the XY sets have them the other way round.
    EXPECT_EQ(childrenOf("XYUPQUERY"), QStringList{"ComboJY_Query 2,146,1"});
    EXPECT_EQ(childrenOf("XYDOWNQUERY"), QStringList{"ComboJY_DRWT 0,1"});
    EXPECT_EQ(layout.GetFrameItem("UPQUERY")->templateName(), "Tab");
}

// The older form pairs with an account grid by the grid's view: a pick the
// grid hands over carries the form's m_queryDelegate as its "userinfo".
TEST(TradePlugin, TheOlderFormPairsWithTheGridWhosePicksItTakes) {
    // The account lookup returns no client, so the grid's row comes from the answer handed to its
    // model below.
    ETradeUserInfoView grid(2, 146, 0, nullptr, nullptr, [](int) { return std::shared_ptr<KivTC50ClientInfo>(); });
    const std::string rows =
        webtest::AnswerText({{140, "证券代码"}, {141, "证券名称"}, {200, "股份余额"}, {201, "可用数量"}},
                            {{"600000", "浦发银行", "100", "100"}}, 1);
    grid.model().OnAnswer(webtest::Answer(rows), QStringLiteral("146"));
    const std::optional<QVariantMap> pick = grid.model().GetZqInfo(QStringLiteral("600000"), QString());
    ASSERT_TRUE(pick);
    // Without this check a missing entry would read as a null pointer, which is also the value of
    // an unpaired form, and the comparison further down could pass for the wrong reason.
    ASSERT_TRUE(pick->value("userinfo").isValid());

    KivTradeWtFormView form(nullptr, 1, 0, 0);
    EXPECT_EQ(form.m_queryDelegate(), nullptr);
    form.setM_queryDelegate(&grid);
    // A void pointer carries no type, so the two are equal only if both sides took the address of
    // the same part of the grid object. With several base classes, a cast through a different base
    // can give a different address.
    EXPECT_EQ(form.m_queryDelegate(), pick->value("userinfo").value<void*>());
    EXPECT_EQ(form.view(), &form);
    QWidget other;
    // Setting a plain widget clears the earlier pairing; the form doesn't keep the grid it had.
    form.setM_queryDelegate(&other);
    EXPECT_EQ(form.m_queryDelegate(), nullptr) << "a view that is no grid pairs with none";
}

// In the program: the quote of a row picked in the grid paired with a "2"
// screen's form fills that form; the same pick in another grid does not.
TEST(TradePlugin, APickInThePairedGridFillsTheOlderForm) {
    PluginHost host;
    KivMacTradePluginPlus::KivMacTradePluginPlus_Init(host, QVariant());
    auto item = Custom(QStringLiteral("AStockJY_Sell2"));
    // Set before CreateViewController, which receives the item the screen is made from.
    item->setRunTag(QStringLiteral("1,0,0"));
    auto screen = host.CreateViewController(item, std::nullopt);
    auto* trade = dynamic_cast<KivTradeController*>(screen.get());
    ASSERT_NE(trade, nullptr);
    QWidget window;
    trade->view()->setParent(&window);
    window.show();
    // Changing a widget's parent hides it in Qt, so the view is shown explicitly, and the appear
    // flag is checked before any pick is sent.
    trade->view()->show();
    ASSERT_TRUE(trade->m_bappearflag());
    auto* form = dynamic_cast<ETradeWTView*>(trade->m_wtview());
    ASSERT_NE(form, nullptr);

    const auto noAccount = [](int) { return std::shared_ptr<KivTC50ClientInfo>(); };
    ETradeUserInfoView paired(2, 57, 0, nullptr, nullptr, noAccount);
    ETradeUserInfoView other(2, 57, 0, nullptr, nullptr, noAccount);
    trade->SetQueryDelegate(&paired);
    const auto quote = [](const char* code, const char* name) {
        return QVariantMap{{"ZQCODE", code}, {"ZQNAME", name}, {"SETCODE", 1}, {"ZQSETCODE", 1},
                           {"XSFLAG", 2},    {"CLOSE", 10.0},  {"NOW", 10.1}};
    };
    // The other grid accepts the quote too, so the empty code field after it means the form
    // ignored the pick, not that none was made. This half has to run first: once the paired grid
    // has filled the field, it would no longer be empty.
    ASSERT_TRUE(other.model().OnHQMmpRecive(quote("600036", "招商银行")));
    EXPECT_TRUE(form->model().text(OfControl::CodeField).isEmpty()) << "another grid's pick";
    ASSERT_TRUE(paired.model().OnHQMmpRecive(quote("600000", "浦发银行")));
    // The name comes back with the quote the form then asks for.
    EXPECT_EQ(form->model().text(OfControl::CodeField), "600000");
}

// In the program the collateral transfer of the credit account (trade
// type 8 on host type 1) puts the entry screen over the older form, which
// stays transparent until the ordinary account's codes arrive; trade type
// 8 on the ordinary host type is the form alone.
TEST(TradePlugin, TheCollateralTransferShowsTheEntryScreenOverTheOlderForm) {
    PluginHost host;
    KivMacTradePluginPlus::KivMacTradePluginPlus_Init(host, QVariant());
    for (const char* runTag : {"29,8,1", "29,8,0"}) {
        SCOPED_TRACE(runTag);
        auto item = Custom(QStringLiteral("AStockJY_Buy2"));
        item->setRunTag(QString::fromLatin1(runTag));
        auto screen = host.CreateViewController(item, std::nullopt);
        auto* trade = dynamic_cast<KivTradeController*>(screen.get());
        ASSERT_NE(trade, nullptr);
        // Called for its effect, with the result dropped; the form and the entry screen are read
        // only after the view has been asked for.
        trade->view();
        auto* form = dynamic_cast<ETradeWTView*>(trade->m_wtview());
        ASSERT_NE(form, nullptr);
        const bool transfer = std::string(runTag) == "29,8,1";
        // The controller of the entry screen may be null, as is expected for 29,8,0, so it is
        // tested before its view is requested.
        auto* entry =
            trade->m_dbphzlockview() ? dynamic_cast<DBPHZLockScreen*>(trade->m_dbphzlockview()->view()) : nullptr;
        EXPECT_EQ(entry != nullptr, transfer);
        EXPECT_EQ(trade->locked(), transfer);
        if (entry) {
            EXPECT_EQ(entry->parentWidget(), trade->view());
            // The test puts the view in no shown window, so isVisible would be false whatever the
            // screen did. isHidden tells whether the widget itself is hidden, regardless of its
            // parents.
            EXPECT_FALSE(entry->isHidden());
        }
        // Runs for both run tags: with 29,8,1 it must unlock the form, and with 29,8,0, which was
        // not locked, it must leave it that way. The list holds one record, whose zjzh matches the
        // account passed as the second argument.
        trade->tradeDBPHZunlockscreen(
            {QVariantMap{{"gddm", "A123456789"}, {"zjzh", "10001"}, {"zhlb", "1"}, {"xw", "12345"}}},
            QStringLiteral("10001"), QString());
        EXPECT_FALSE(trade->locked()) << "the codes show the form";
    }
}

}  // namespace
