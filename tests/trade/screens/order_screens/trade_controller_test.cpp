// The trade main controller over a fake older form and a fake
// collateral-transfer entry view: the form it makes, the lock of the
// collateral transfer in both editions, the picks it lets through and the
// calls it passes on.
#include <gtest/gtest.h>

#include "OrderScreensFixture.h"
#include "trade/screens/order_screens/widgets/KivTradeController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace screenstest {
namespace {

using kiv::platform::alphaValue;

class TradeMainController : public ::testing::Test {
protected:
    TradeMainController() { callLog().clear(); }

    std::unique_ptr<KivTradeController> Make(const QString& id, const QString& runTag) {
        auto screen = std::make_unique<KivTradeController>(&sdk, Item(id, runTag), std::nullopt, fake.parts());
        screen->setVcdelegate(&container);
        return screen;
    }
    // Shown in a window: the view's show is the screen's appearance.
    void Show(KivTradeController& screen) {
        screen.view()->setParent(&window);
        window.resize(600, 400);
        window.show();
        screen.view()->resize(600, 400);
        screen.view()->show();
    }
    static void Post(const char* name, const QVariantMap& security) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), security);
    }

    FakeSdk sdk;
    FakeParts fake;
    Container container;
    QWidget window;
};

TEST_F(TradeMainController, TheFormOfTheRunTagFillsTheScreenAndReportsToTheContainer) {
    auto screen = Make("AStockJY_Sell2", "1,0,1");
    Show(*screen);
    ASSERT_NE(fake.wtForm, nullptr);
    EXPECT_EQ(screen->m_wtview(), fake.wtForm);
    EXPECT_EQ(std::tuple(fake.wtForm->tag, fake.wtForm->tradeType, fake.wtForm->hostType), std::tuple(1, 0, 1));
    EXPECT_EQ(fake.wtForm->vcdelegate, &container) << "the container hears the form's messages directly";
    EXPECT_EQ(fake.wtForm->parentWidget(), screen->view());
    EXPECT_EQ(fake.wtForm->geometry(), QRect(0, 0, 600, 400));
    screen->view()->resize(700, 300);
    EXPECT_EQ(fake.wtForm->geometry(), QRect(0, 0, 700, 300));
    EXPECT_FALSE(fake.lockViewMade);
    EXPECT_FALSE(screen->locked());
    EXPECT_TRUE(screen->isFlipped());

    // No run tag: tag, trade type and host type 0.
    FakeParts bare;
    KivTradeController plain(&sdk, Item("AStockJY_Buy2", ""), std::nullopt, bare.parts());
    plain.view();
    ASSERT_NE(bare.wtForm, nullptr);
    EXPECT_EQ(std::tuple(bare.wtForm->tag, bare.wtForm->tradeType, bare.wtForm->hostType), std::tuple(0, 0, 0));
    EXPECT_FALSE(bare.lockViewMade);
}

TEST_F(TradeMainController, TheCollateralTransferWaitsBehindTheEntryViewUntilTheCodesArrive) {
    auto screen = Make("AStockJY_Buy2", "29,8,1");
    Show(*screen);
    ASSERT_NE(fake.lockView, nullptr);
    EXPECT_EQ(fake.lockView->delegate, static_cast<DbpTradeDelegate*>(screen.get()));
    EXPECT_EQ(alphaValue(fake.wtForm), 0.0);
    EXPECT_TRUE(fake.lockView->isVisible());
    EXPECT_EQ(fake.lockView->geometry(), QRect(0, 0, 600, 400));
    EXPECT_TRUE(screen->locked());
    EXPECT_TRUE(callsOf("lock doneButtonClick2").isEmpty());

    // While locked a pick does not reach the form behind the view.
    Post(kiv::notifications::NOTIFY_ZQDM_CHANGE, {{"ZQCODE", "600000"}});
    EXPECT_TRUE(callsOf("wtform SetZqInfo").isEmpty());

    const QVariantList codes{QVariantMap{{"gddm", "0000000005"}, {"zjzh", "20002"}, {"zhlb", "0"}, {"xw", "1"}},
                             QVariantMap{{"gddm", "A000000005"}, {"zjzh", "20002"}, {"zhlb", "1"}, {"xw", "1"}}};
    fake.lockView->delegate->tradeDBPHZunlockscreen(codes, "20002", "111111");
    EXPECT_EQ(callsOf("wtform getDBPHZGDDMData"), QStringList{"wtform getDBPHZGDDMData 2 20002 111111"});
    EXPECT_EQ(alphaValue(fake.wtForm), 1.0);
    EXPECT_FALSE(fake.lockView->isVisible());
    EXPECT_FALSE(screen->locked());

    // A later login does not lock it again; both views take the account.
    callLog().clear();
    Post(kiv::notifications::MSG_LOGIN_OK, {});
    EXPECT_EQ(callLog(), (QStringList{"lock OnUserLogin", "wtform OnUserLogin"}));
    EXPECT_FALSE(screen->locked());

    // Trade type 8 on the ordinary host type is no collateral transfer.
    FakeParts ordinary;
    KivTradeController other(&sdk, Item("AStockJY_Buy2", "29,8,0"), std::nullopt, ordinary.parts());
    other.view();
    EXPECT_FALSE(ordinary.lockViewMade);
    EXPECT_EQ(alphaValue(ordinary.wtForm), 1.0);
}

TEST_F(TradeMainController, TheEditionVolqConfirmsTheEntryViewAtOnceAndKeepsTheFormVisible) {
    sdk.core.settings.setM_qsjc(QStringLiteral("VOLQ"));
    auto screen = Make("AStockJY_Buy2", "29,8,1");
    Show(*screen);
    ASSERT_NE(fake.lockView, nullptr);
    EXPECT_EQ(callsOf("lock doneButtonClick2"), QStringList{"lock doneButtonClick2"});
    EXPECT_EQ(alphaValue(fake.wtForm), 1.0);
    EXPECT_FALSE(fake.lockView->isVisible());
    EXPECT_FALSE(screen->locked());
    fake.lockView->delegate->tradeDBPHZunlockscreen({QVariantMap{{"gddm", "0000000005"}}}, "", "");
    EXPECT_EQ(callsOf("wtform getDBPHZGDDMData"), QStringList{"wtform getDBPHZGDDMData 1  "});
    EXPECT_EQ(alphaValue(fake.wtForm), 1.0);
    EXPECT_FALSE(fake.lockView->isVisible()) << "never shown";
}

TEST_F(TradeMainController, OnlyPicksOfNoGridOrOfThePairedGridReachTheForm) {
    QWidget paired, other;
    paired.setObjectName("holdings");
    auto screen = Make("AStockJY_Buy2", "0,0,0");
    Show(*screen);
    screen->SetQueryDelegate(&paired);
    EXPECT_EQ(callsOf("wtform setM_queryDelegate"), QStringList{"wtform setM_queryDelegate holdings"});
    const auto pick = [](const char* code, QWidget* grid) {
        QVariantMap security{{"ZQCODE", code}, {"hosttype", "0"}};
        if (grid) security.insert("userinfo", QVariant::fromValue(static_cast<void*>(grid)));
        return security;
    };
    callLog().clear();
    Post(kiv::notifications::NOTIFY_ZQDM_CHANGE, pick("000001", &other));
    Post(kiv::notifications::NOTIFY_ZQDM_CHANGE, pick("600000", &paired));
    Post(kiv::notifications::NOTIFY_ZQDM_CHANGE, pick("600036", nullptr));
    EXPECT_EQ(callsOf("wtform SetZqInfo"), (QStringList{"wtform SetZqInfo 600000", "wtform SetZqInfo 600036"}));

    // Not while the screen is hidden, transparent or not appeared.
    callLog().clear();
    window.hide();
    EXPECT_FALSE(screen->m_bappearflag());
    Post(kiv::notifications::NOTIFY_ZQDM_CHANGE, pick("600000", &paired));
    window.show();
    ASSERT_TRUE(screen->m_bappearflag());
    kiv::platform::setAlphaValue(screen->view(), 0);
    Post(kiv::notifications::NOTIFY_ZQDM_CHANGE, pick("600000", &paired));
    screen->InitWithGGInfos({pick("600000", nullptr)});
    EXPECT_TRUE(callsOf("wtform SetZqInfo").isEmpty());
    kiv::platform::setAlphaValue(screen->view(), 1);
    screen->InitWithGGInfos({});
    screen->InitWithGGInfos({pick("600519", nullptr)});
    EXPECT_EQ(callsOf("wtform SetZqInfo"), QStringList{"wtform SetZqInfo 600519"});
}

TEST_F(TradeMainController, AHoldingReachesTheSellScreenOfItsHostTypeEvenWhileHidden) {
    struct Row {
        const char* id;
        const char* runTag;
        const char* name;
        const char* hosttype;
        bool reaches;
    };
    const Row rows[] = {
        {"ComboJY_Sell2", "1,0,0", kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE, "0", true},
        {"ComboJY_Sell2", "1,0,0", kiv::notifications::NOTIFY_ZJGF_TAB_ZQDM_CHANGE, "0", true},
        {"ComboJY_Sell2", "1,0,1", kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE, "0", false},
        {"ComboJY_Sell2", "1,0,1", kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE, "1", true},
        {"ComboJY_Sell2", "1,0", kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE, "0", false},
        {"ComboJY_Buy2", "0,0,0", kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE, "0", false},
        {"AStockJY_Sell2", "1,0,0", kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE, "0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " [" + row.runTag + "] " + row.name + " " + row.hosttype);
        callLog().clear();
        FakeParts parts;
        KivTradeController screen(&sdk, Item(row.id, row.runTag), std::nullopt, parts.parts());
        screen.view();  // made, never shown
        Post(row.name, {{"ZQCODE", "600000"},
                        {"hosttype", row.hosttype},
                        {"userinfo", QVariant::fromValue(static_cast<void*>(&window))}});
        EXPECT_EQ(callsOf("wtform SetZqInfo"), row.reaches ? QStringList{"wtform SetZqInfo 600000"} : QStringList());
    }
}

TEST_F(TradeMainController, AppearanceSchemesPricesAndLoginsReachBothViews) {
    auto screen = Make("AStockJY_Buy2", "29,8,1");
    screen->view();
    callLog().clear();
    Show(*screen);
    EXPECT_EQ(callLog(), (QStringList{"lock viewDidAppear", "wtform viewDidAppear"}));
    callLog().clear();
    window.hide();
    EXPECT_EQ(callLog(), (QStringList{"wtform changeScheme", "wtform viewDidDisappear"}));
    callLog().clear();
    screen->changeScheme();
    screen->ChangeWtPrice("12.08");
    screen->OnLoginSuc();
    EXPECT_EQ(callLog(), (QStringList{"lock changeScheme", "wtform changeScheme", "wtform ChangeWtPrice 12.08",
                                      "lock OnUserLogin", "wtform OnUserLogin"}));
    callLog().clear();
    screen->OnPushVC({{"MSGTYPE", "GGVIEW"}});
    screen->RefreshView();
    EXPECT_TRUE(callLog().isEmpty());
}

TEST_F(TradeMainController, WithoutAFormTheScreenStaysEmptyAndSafe) {
    KivOrderScreenParts none;
    KivTradeController screen(&sdk, Item("AStockJY_Buy2", "29,8,1"), std::nullopt, none);
    screen.view();
    EXPECT_EQ(screen.m_wtview(), nullptr);
    screen.SetQueryDelegate(&window);
    screen.InitWithGGInfos1({QVariantMap{{"ZQCODE", "600000"}}});
    screen.OnLoginSuc();
    screen.viewDidAppear();
    screen.viewDidDisappear();
    EXPECT_TRUE(callLog().isEmpty());
}

TEST_F(TradeMainController, ItsEndEndsItsObservations) {
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    const int before = centre.observationCount();
    auto screen = Make("ComboJY_Sell2", "1,0,0");
    screen->view();
    EXPECT_EQ(centre.observationCount(), before + 4);
    screen.reset();
    EXPECT_EQ(centre.observationCount(), before);
    callLog().clear();
    Post(kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE, {{"ZQCODE", "600000"}, {"hosttype", "0"}});
    Post(kiv::notifications::MSG_LOGIN_OK, {});
    EXPECT_TRUE(callLog().isEmpty());
}

}  // namespace
}  // namespace screenstest
