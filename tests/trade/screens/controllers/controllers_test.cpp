// The trading screens' item controllers: the view factory makes each from
// its item by class name, each reads its run tag's numbers into its one
// screen, a login reaches the screen and reloads it only while it is on
// screen, a collateral-transfer direction reaches the collateral list only
// while it shows, and only the query controller gives a query view.
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/KivTradeScreensModule.h"
#include "app/KivViewFactory.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/account/ETradeBankView.h"
#include "trade/screens/account/ETradePasswordView.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "trade/screens/controllers/KivBankController.h"
#include "trade/screens/controllers/KivCancelController.h"
#include "trade/screens/controllers/KivPasswordController.h"
#include "trade/screens/controllers/KivQueryController.h"
#include "trade/screens/order_form/OrderFormFakes.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "ui/platform/ManualClock.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/ViewAlpha.h"
#include "support/ui/TempHome.h"

namespace {

KivItemInfoPtr Item(const char* id, const char* runTag) {
    auto item = std::make_shared<KivItemInfo>();
    item->setTemplateName(QStringLiteral("Custom"));
    item->setItemID(QString::fromLatin1(id));
    item->setRunTag(QString::fromLatin1(runTag));
    return item;
}

// An ordinary and a credit account logged in with the trading core.
std::shared_ptr<KivTC50ClientInfo> LogIn(int sessionid, int hostType, const char* account) {
    KivTC50ClientInfo client;
    client.setSessionid(sessionid);
    client.setQsid(7100);
    JYInputSave input;
    input.setAccount(QString::fromLatin1(account));
    input.setHostType(static_cast<std::int16_t>(hostType));
    input.setPassword("111111");
    input.setVirtualbranchId("8");
    client.setInputsave(input);
    ZHInfo main;
    main.setAccount(QString::fromLatin1(account));
    main.setXyjyflag(hostType == 1 ? 1 : 0);
    client.setMainzjzh(main);
    KivJyCoreV2::sharedInstance().AddClient(client);
    return KivJyCoreV2::sharedInstance().GetClientInfo(sessionid);
}

class TradeControllers : public ::testing::Test {
protected:
    TradeControllers() {
        kiv::platform::Clock::install(&clock);
        KivJyCoreV2::ResetSharedInstanceForTesting();
        KivTradeScreens_Register(factory);
        ordinary = LogIn(1, 0, "10001");
        credit = LogIn(2, 1, "20001");
    }
    ~TradeControllers() override {
        KivJyCoreV2::ResetSharedInstanceForTesting();
        kiv::platform::Clock::install(nullptr);
    }
    std::unique_ptr<KivMacBaseViewController> Make(const char* id, const char* runTag) {
        return factory.CreateViewController(nullptr, Item(id, runTag), std::nullopt);
    }
    template <class T>
    std::unique_ptr<T> MakeAs(const char* id, const char* runTag) {
        std::unique_ptr<KivMacBaseViewController> made = Make(id, runTag);
        T* typed = dynamic_cast<T*>(made.get());
        EXPECT_NE(typed, nullptr) << id;
        if (!typed) return nullptr;
        made.release();
        return std::unique_ptr<T>(typed);
    }
    void Post(const char* name, const QVariant& object = {}) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), object);
    }

    kiv::platform::ManualClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 30))};
    kivtest::TempHome home;
    KivViewFactory factory;
    std::shared_ptr<KivTC50ClientInfo> ordinary, credit;
    ordertest::RecordingTradeLink trade;
};

TEST_F(TradeControllers, TheFactoryMakesEachFromItsRunTag) {
    const struct {
        const char* id;
        const char* runTag;
        int kind, hostType;
    } cancels[] = {{"ComboJY_Cancel", "0,0", 0, 0},
                   {"ComboJY_Cancel", "1", 1, 0},
                   {"ComboJY_Cancel", "6,1", 6, 1},
                   {"ComboJY_Cancel", "", 0, 0},
                   {"ComboJY_Cancel", "x", 0, 0}};
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.runTag);
        auto controller = MakeAs<KivCancelController>(c.id, c.runTag);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->cancelView(), nullptr) << "the screen comes with the view";
        controller->view();
        ASSERT_NE(controller->cancelView(), nullptr);
        EXPECT_EQ(controller->cancelView()->model().WTtag, c.kind);
        EXPECT_EQ(controller->cancelView()->model().m_nhostype, c.hostType);
        EXPECT_TRUE(controller->cancelView()->model().toolbarShowFlag);
        EXPECT_FALSE(controller->cancelView()->model().m_bdrwtcx);
        EXPECT_EQ(controller->cancelView()->parentWidget(), controller->view()) << "it fills the controller's view";
        ASSERT_NE(controller->view()->layout(), nullptr);
        EXPECT_EQ(controller->view()->layout()->contentsMargins(), QMargins());
    }
    auto today = MakeAs<KivCancelController>("ComboJY_DRWT", "0,0");
    today->view();
    EXPECT_TRUE(today->cancelView()->model().m_bdrwtcx);
    EXPECT_EQ(today->cancelView()->model().GetQueryindexFromTag(), 12) << "today's orders";

    auto query = MakeAs<KivQueryController>("ComboJY_Query", "2,146,1");
    query->view();
    EXPECT_EQ(query->queryView()->model().WTtag, 2);
    EXPECT_EQ(query->queryView()->model().WTtag2, 146);
    EXPECT_EQ(query->queryView()->model().m_nhostype, 1);
    EXPECT_EQ(query->queryView()->model().m_pclient, credit);
    EXPECT_TRUE(query->queryView()->model().toolbarShowFlag);

    for (const auto& [tag, mode] : std::vector<std::pair<const char*, int>>{
             {"0,0", 10}, {"1,0", 11}, {"2,0", 13}, {"-1,0", 13}, {"7,1", 13}, {"", 10}, {"x", 10}}) {
        auto bank = MakeAs<KivBankController>("ComboJY_Bank", tag);
        bank->view();
        EXPECT_EQ(bank->bankView()->model().tag(), mode) << tag;
        EXPECT_EQ(bank->bankView()->vcdelegate(), bank.get());
    }
    auto creditBank = MakeAs<KivBankController>("ComboJY_Bank", "0,1");
    creditBank->view();
    EXPECT_EQ(creditBank->bankView()->model().m_pclient, credit) << "the host type from the second number";

    auto password = MakeAs<KivPasswordController>("ComboJY_PassWord", "5,1");
    password->view();
    EXPECT_EQ(password->passwordView()->model().m_nhostype, 1) << "the first number is not used";
    EXPECT_EQ(password->passwordView()->model().m_pclient, credit);
    auto plain = MakeAs<KivPasswordController>("ComboJY_PassWord", "1");
    plain->view();
    EXPECT_EQ(plain->passwordView()->model().m_nhostype, 0);
}

TEST_F(TradeControllers, RunTagNumbers) {
    using K = KivTradeScreenController;
    EXPECT_EQ(K::RunTagNumbers("2,146,1"), (std::array<int, 3>{2, 146, 1}));
    EXPECT_EQ(K::RunTagNumbers("1"), (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(K::RunTagNumbers(""), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(K::RunTagNumbers("x,3"), (std::array<int, 3>{0, 3, 0}));
    EXPECT_EQ(K::RunTagNumbers("-1,12ab,4,9"), (std::array<int, 3>{-1, 12, 4}));
}

TEST_F(TradeControllers, ALoginReloadsOnlyAScreenOnScreen) {
    auto controller = MakeAs<KivCancelController>("ComboJY_Cancel", "0,0");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(controller->view());
    controller->cancelView()->setLinks(&trade);
    EXPECT_FALSE(controller->appeared());
    // Hidden: the screen takes the new account, but does not reload.
    const auto other = LogIn(3, 0, "10002");
    KivJyCoreV2::sharedInstance().SetActiveClientInfo(7100, "10002", 0, 0, "8");
    ASSERT_EQ(KivJyCoreV2::sharedInstance().GetActiveClientInfo(0), other);
    Post(kiv::notifications::MSG_LOGIN_OK);
    clock.advance(std::chrono::milliseconds(30));
    EXPECT_EQ(controller->cancelView()->model().m_pclient, other);
    EXPECT_TRUE(trade.sent.empty());
    controller->RefreshView();
    clock.advance(std::chrono::milliseconds(30));
    EXPECT_TRUE(trade.sent.empty()) << "a refresh of a hidden screen sends nothing";

    // Shown: it appears (and reloads), and a login reloads it again.
    window.show();
    EXPECT_TRUE(controller->appeared());
    clock.advance(std::chrono::milliseconds(30));
    ASSERT_EQ(trade.sent.size(), 1u);
    EXPECT_EQ(trade.sent[0].function, 1100);
    Post(kiv::notifications::MSG_LOGIN_OK);
    clock.advance(std::chrono::milliseconds(30));
    EXPECT_EQ(trade.sent.size(), 2u);
    window.hide();
    EXPECT_FALSE(controller->appeared());
    controller->RefreshView();
    clock.advance(std::chrono::milliseconds(30));
    EXPECT_EQ(trade.sent.size(), 2u);

    // The bank and password screens take the login, with no reload of
    // their own.
    auto bank = MakeAs<KivBankController>("ComboJY_Bank", "0,0");
    bank->view();
    bank->RefreshView();
    const auto third = LogIn(4, 0, "10003");
    KivJyCoreV2::sharedInstance().SetActiveClientInfo(7100, "10003", 0, 0, "8");
    Post(kiv::notifications::MSG_LOGIN_OK);
    EXPECT_EQ(bank->bankView()->model().m_pclient, third);
}

TEST_F(TradeControllers, TheCollateralDirectionReachesOnlyAShownCollateralList) {
    const auto direction = [&](KivQueryController& controller) {
        Post(kiv::notifications::NOTIFY_DBP_HZFX_CHANGE, QVariantMap{{QStringLiteral("HZFX"), 1}});
        return controller.queryView() ? controller.queryView()->model().m_nHZFX : -1;
    };
    auto collateral = MakeAs<KivQueryController>("ComboJY_Query", "2,111,1");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    EXPECT_EQ(direction(*collateral), -1) << "before the view: nothing, and no grid";
    collateral->view();
    EXPECT_EQ(direction(*collateral), 0) << "not in a superview, not appeared";
    layout->addWidget(collateral->view());
    EXPECT_EQ(direction(*collateral), 0) << "not appeared";
    window.show();
    kiv::platform::setAlphaValue(collateral->view(), 0);
    EXPECT_EQ(direction(*collateral), 0) << "alpha 0";
    kiv::platform::setAlphaValue(collateral->view(), 1);
    collateral->queryView()->setLinks(&trade, nullptr);
    trade.sent.clear();
    EXPECT_EQ(direction(*collateral), 1) << "shown: the grid takes the direction";
    clock.advance(std::chrono::milliseconds(30));
    EXPECT_FALSE(trade.sent.empty()) << "and reloads";

    auto holdings = MakeAs<KivQueryController>("ComboJY_Query", "2,146,1");
    layout->addWidget(holdings->view());
    holdings->viewDidAppear();
    EXPECT_EQ(direction(*holdings), 0) << "another list keeps none";
}

TEST_F(TradeControllers, BeforeTheViewAndTheQueryView) {
    auto cancel = MakeAs<KivCancelController>("ComboJY_Cancel", "0,0");
    cancel->RefreshView();
    cancel->OnLoginSuc();
    cancel->changeScheme();
    EXPECT_EQ(cancel->cancelView(), nullptr) << "nothing happens before the view";
    auto query = MakeAs<KivQueryController>("ComboJY_Query", "2,146,0");
    EXPECT_EQ(query->GetQueryView(), nullptr);
    query->view();
    EXPECT_EQ(query->GetQueryView(), query->queryView());
    for (const char* id : {"ComboJY_Cancel", "ComboJY_Bank", "ComboJY_PassWord"}) {
        auto other = Make(id, "0,0");
        EXPECT_EQ(dynamic_cast<KivQueryViewSource*>(other.get()), nullptr) << id << " gives no query view";
    }
    // A clicked row's security ends in the controller.
    cancel->view();
    cancel->OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "600001"}}}});
    EXPECT_EQ(cancel->ggdict().value("ZQCODE"), "600001");
    cancel->OnPushVC({{"MSGTYPE", "OTHER"}, {"PARAM0", QVariantMap{{"ZQCODE", "600002"}}}});
    EXPECT_EQ(cancel->ggdict().value("ZQCODE"), "600001");
}

TEST_F(TradeControllers, TheViewNamesAreRegistered) {
    for (const auto& [name, className] :
         std::vector<std::pair<const char*, const char*>>{{"ComboJY_Cancel", "KivCancelController"},
                                                          {"ComboJY_DRWT", "KivCancelController"},
                                                          {"ComboJY_Query", "KivQueryController"},
                                                          {"ComboJY_Bank", "KivBankController"},
                                                          {"ComboJY_PassWord", "KivPasswordController"}}) {
        EXPECT_EQ(factory.GetKivRegisterViewControllorClassName(QString::fromLatin1(name)),
                  QString::fromLatin1(className));
        EXPECT_TRUE(factory.IsViewClassRegistered(QString::fromLatin1(className)));
    }
}

}  // namespace
