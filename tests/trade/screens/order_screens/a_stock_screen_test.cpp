// The A-share buy and sell screen over a recording model and form: what
// its item gives it, the order of its set-up, how a security becomes
// current, the visibility gate, its disappearance and its end.
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "OrderScreensFixture.h"
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace screenstest {
namespace {

class AStockScreen : public ::testing::Test {
protected:
    AStockScreen() { callLog().clear(); }

    std::unique_ptr<KivAStockMRMCViewController_V2> Make(const QString& id, const QString& runTag) {
        auto screen =
            std::make_unique<KivAStockMRMCViewController_V2>(&sdk, Item(id, runTag), std::nullopt, fake.parts());
        screen->setVcdelegate(&container);
        return screen;
    }
    // The screen's view in a shown window.
    void Show(KivAStockMRMCViewController_V2& screen) {
        screen.view()->setParent(&window);
        window.resize(400, 400);
        window.show();
        screen.view()->show();
    }
    static void PostPick(const QVariantMap& security) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(kiv::notifications::NOTIFY_ZQDM_CHANGE), security);
    }
    static QVariantMap Security(const char* code, const char* setcode) {
        return {{"ZQCODE", code}, {"ZQSETCODE", setcode}, {"ZQNAME", "名称"}};
    }

    FakeSdk sdk;
    FakeParts fake;
    Container container;
    QWidget window;
};

TEST_F(AStockScreen, WhatTheItemGivesTheScreen) {
    struct Row {
        const char* id;
        const char* runTag;
        int viewType;
        std::uint64_t hostType;
        bool narrowGap;  // the form's gap set to 5
        bool limitOnly, afterHours;
    };
    const Row rows[] = {
        {"AStockJY_Sell", "1,0,1", 2, 1, true, false, false},
        {"ComboJY_Sell", "1,0,1", 2, 1, false, false, false},
        {"AStockJY_Buy", "0,0,0", 1, 0, true, false, false},
        {"AStockJY_Buy", "", 1, 0, true, false, false},
        {"AStockJY_Buy_XJWT", "0", 1, 0, true, true, false},
        {"AStockJY_Sell_XJWT", "1,0", 2, 0, true, true, false},
        {"AStockJY_Buy_KCBPHDJWT", "0,0,0", 1, 0, true, false, true},
        {"AStockJY_Sell_KCBPHDJWT", "1,0,0", 2, 0, true, false, true},
        {"ComboJY_Buy_XJWT", "0,0,0", 1, 0, false, true, false},
        {"ComboJY_Sell_KCBPHDJWT", "1,0,0", 2, 0, false, false, true},
        {"ComboJY_XyBuy", "0,0,1,XYUP,XYDOWN", 1, 1, false, false, false},
        {"ComboJY_Buy_XJWT2", "0,0,0", 1, 0, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " [" + row.runTag + "]");
        callLog().clear();
        auto screen = Make(row.id, row.runTag);
        EXPECT_EQ(screen->viewType(), row.viewType);
        EXPECT_EQ(screen->hostType(), row.hostType);
        EXPECT_EQ(screen->stockType(), 0);
        EXPECT_EQ(screen->xyZXRZRQ(), 0);
        EXPECT_EQ(callLog(), QStringList{QStringLiteral("model setVtype %1").arg(row.viewType)})
            << "the model's side at once";
        screen->view();
        EXPECT_EQ(callsOf("form setM_fspan"), row.narrowGap ? QStringList{"form setM_fspan 5"} : QStringList());
        EXPECT_EQ(callsOf("model setM_bonlyxjflag"),
                  QStringList{row.limitOnly ? "model setM_bonlyxjflag YES" : "model setM_bonlyxjflag NO"});
        EXPECT_EQ(callsOf("model setM_bkcbphdjflag"),
                  QStringList{row.afterHours ? "model setM_bkcbphdjflag YES" : "model setM_bkcbphdjflag NO"});
    }
}

TEST_F(AStockScreen, TheBuildSetsModelAndFormUpInOrderAndSubscribesTheFormOnce) {
    auto screen = Make("AStockJY_Sell", "1,0,1");
    ASSERT_NE(screen->view(), nullptr);
    screen->view();
    const QStringList expected = {
        "model setVtype 2",
        "form setM_fspan 5",
        "form setVp_delegate",
        "model setM_bonlyxjflag NO",
        "model setM_bkcbphdjflag NO",
        "model ReinitSjwtfs",
        "form ReInitBjfsMenu",
        "model setHostType 1",
        "model setSttype 0",
        "model setQtype_h 0",
        "model setXyZXRZRQ 0",
        "model setStrJYMCGDDMFrom1114 ",
        "model setCode ",
        "model setExchangeNameCode 0",
        "form setHostType 1",
        "form setManager",
        "form view",
        "form setNotification",
    };
    EXPECT_EQ(callLog(), expected);
    EXPECT_EQ(fake.form->delegate, static_cast<NSViewPassValueDelegate*>(screen.get()));
    EXPECT_TRUE(screen->isNotificated());
    EXPECT_FALSE(screen->m_bappearflag());
}

TEST_F(AStockScreen, TheFormLiesInAScrollViewAsHighAsItsRows) {
    auto screen = Make("AStockJY_Buy", "0,0,0");
    screen->view()->resize(330, 200);
    screen->viewDidLayout();
    QScrollArea* scroll = screen->m_scrollview();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), fake.form->view());
    EXPECT_EQ(scroll->geometry(), QRect(0, 0, 330, 200));
    // The shipped sizes: 2 x 20 + 35 + 5 x 32 + 50.
    EXPECT_EQ(screen->documentHeight(), 285.0f);
    EXPECT_EQ(fake.form->view()->size(), QSize(330, 285));
    screen->view()->resize(500, 600);
    screen->viewDidLayout();
    EXPECT_EQ(scroll->geometry(), QRect(0, 0, 500, 600));
    EXPECT_EQ(fake.form->view()->size(), QSize(500, 285));
}

TEST_F(AStockScreen, ASecurityMadeCurrentByItsSteps) {
    fake.breeds["688001"] = "KCB";
    auto screen = Make("ComboJY_Buy", "0,0,1");
    screen->view();
    callLog().clear();
    QVariantMap star = Security("688001", "1");
    star.insert("KEY_GDDM", "A000000001");
    screen->OnPushVC(star);
    const QStringList expected = {
        "model setSttype 0",
        "model setHostType 1",
        "model setQtype_h 0",
        "model setXyZXRZRQ 0",
        "model setStrJYMCGDDMFrom1114 A000000001",
        "model setCode 688001",
        "model setExchangeNameCode 1",
        "model setBkcbflag YES",
        "model ReinitSjwtfs",
        "form ReInitBjfsMenu",
        "container GGVIEW 688001",
        "model setB_timerStart YES",
        "model startData",
        "form setHostType 1",
        "form setManager",
        "form initData",
    };
    EXPECT_EQ(callLog(), expected);
    ASSERT_EQ(container.received.size(), 1);
    EXPECT_EQ(container.received[0].value("PARAM0").toMap(), star) << "the message as received";

    // Any other breed clears the STAR flag; no shareholder code is nil.
    callLog().clear();
    screen->OnPushVC(Security("600000", "1"));
    EXPECT_EQ(callsOf("model setBkcbflag"), QStringList{"model setBkcbflag NO"});
    EXPECT_EQ(callsOf("model setStrJYMCGDDMFrom1114"), QStringList{"model setStrJYMCGDDMFrom1114 nil"});
    EXPECT_LT(indexOf("model setBkcbflag NO"), indexOf("model ReinitSjwtfs"));
}

TEST_F(AStockScreen, AnEmptyCodeClearsTheModelsCodeAndStartsNothing) {
    auto screen = Make("AStockJY_Buy", "0,0,0");
    screen->view();
    for (const QVariantMap& msg : {QVariantMap{{"ZQCODE", ""}, {"ZQSETCODE", "1"}}, QVariantMap{{"ZQNAME", "x"}}}) {
        callLog().clear();
        screen->OnPushVC(msg);
        EXPECT_EQ(callsOf("model setCode"), QStringList{"model setCode "});
        EXPECT_TRUE(callsOf("model startData").isEmpty());
        EXPECT_TRUE(callsOf("model setB_timerStart").isEmpty());
        EXPECT_TRUE(callsOf("container").isEmpty());
        EXPECT_EQ(callLog().last(), "form initData") << "the form reloads all the same";
    }
}

TEST_F(AStockScreen, ASecurityHandedInIsShownOnlyWhileTheScreenIsShown) {
    auto screen = Make("AStockJY_Buy", "0,0,0");
    const QVariantList infos{Security("600000", "1")};
    screen->InitWithGGInfos(infos);
    EXPECT_TRUE(callsOf("form SetZqInfo").isEmpty()) << "the view is not made yet";
    screen->view();
    screen->InitWithGGInfos(infos);
    EXPECT_TRUE(callsOf("form SetZqInfo").isEmpty()) << "not in a superview";
    Show(*screen);
    kiv::platform::setAlphaValue(screen->view(), 0);
    screen->InitWithGGInfos(infos);
    EXPECT_TRUE(callsOf("form SetZqInfo").isEmpty()) << "fully transparent";
    kiv::platform::setAlphaValue(screen->view(), 0.4);
    screen->InitWithGGInfos({});
    EXPECT_TRUE(callsOf("form SetZqInfo").isEmpty()) << "an empty list";

    callLog().clear();
    screen->InitWithGGInfos(infos);
    const QStringList expected = {
        "form SetZqInfo 600000",
        "model setSttype 0",
        "model setHostType 0",
        "model setQtype_h 0",
        "model setXyZXRZRQ 0",
        "model setStrJYMCGDDMFrom1114 nil",
        "model setCode 600000",
        "model setExchangeNameCode 1",
        "model setM_labelZQName 名称",
        "model setBkcbflag NO",
        "model ReinitSjwtfs",
        "form ReInitBjfsMenu",
        "model setB_timerStart YES",
        "model startData",
        "form setHostType 0",
        "form setManager",
        "form initData",
        "form ReShowBjfs",
        "model timerUpdate",
    };
    EXPECT_EQ(callLog(), expected) << "no GGVIEW: the security came from the container";
}

TEST_F(AStockScreen, AGridsPickReachesTheScreenOnlyBetweenAppearanceAndDisappearance) {
    auto screen = Make("AStockJY_Buy", "0,0,0");
    screen->view();
    QWidget parent;
    screen->view()->setParent(&parent);
    screen->view()->show();
    PostPick(Security("600000", "1"));
    EXPECT_FALSE(screen->m_bappearflag());
    EXPECT_TRUE(callsOf("form SetZqInfo").isEmpty()) << "not appeared";

    // The window shows the screen: its view's show is its appearance.
    parent.show();
    ASSERT_TRUE(screen->m_bappearflag());
    callLog().clear();
    PostPick(Security("600000", "1"));
    EXPECT_EQ(callsOf("form SetZqInfo"), QStringList{"form SetZqInfo 600000"});
    EXPECT_EQ(callsOf("container"), QStringList{"container GGVIEW 600000"}) << "the pick is made current after";
    EXPECT_LT(indexOf("form ReShowBjfs"), indexOf("container GGVIEW 600000"));

    kiv::platform::setAlphaValue(screen->view(), 0);
    callLog().clear();
    PostPick(Security("000001", "0"));
    EXPECT_TRUE(callLog().isEmpty()) << "fully transparent";
    kiv::platform::setAlphaValue(screen->view(), 1);
    parent.hide();
    EXPECT_FALSE(screen->m_bappearflag());
    callLog().clear();
    PostPick(Security("000001", "0"));
    EXPECT_TRUE(callsOf("form SetZqInfo").isEmpty()) << "disappeared";
}

TEST_F(AStockScreen, AScreenInsideACompositeFollowsItsContainersAppearance) {
    auto screen = Make("ComboJY_Buy", "0,0,0");
    screen->setAppearanceFromContainer(true);
    screen->view();
    QWidget parent;
    screen->view()->setParent(&parent);
    parent.show();
    EXPECT_FALSE(screen->m_bappearflag()) << "its own view's show does not count";
    screen->viewDidAppear();
    EXPECT_TRUE(screen->m_bappearflag());
}

TEST_F(AStockScreen, OnlyTheFirstDisappearanceEmptiesTheFormsFields) {
    auto screen = Make("AStockJY_Buy", "0,0,0");
    screen->view();
    screen->viewDidAppear();
    callLog().clear();
    screen->viewDidDisappear();
    EXPECT_EQ(callLog(), (QStringList{"model cleandata", "model cleandata", "form cleandata"}));
    EXPECT_FALSE(screen->isNotificated());
    screen->viewDidAppear();
    callLog().clear();
    screen->viewDidDisappear();
    EXPECT_EQ(callLog(), QStringList{"model cleandata"}) << "only the model's refresh stops";
    EXPECT_FALSE(screen->m_bappearflag());
}

TEST_F(AStockScreen, PricesAndSchemesGoToTheForm) {
    auto screen = Make("AStockJY_Buy", "0,0,0");
    screen->view();
    callLog().clear();
    screen->ChangeWtPrice("0.456");
    screen->changeScheme();
    EXPECT_EQ(callLog(), (QStringList{"form ChangeWtPrice 0.456", "form changeScheme"}));
}

TEST_F(AStockScreen, AHoldingPickedReachesAShownScreenOfItsHostType) {
    struct Row {
        const char* runTag;
        const char* hosttype;  // of the grid that posts the holding
        bool shown;
        bool fills;
    };
    const Row rows[] = {{"1,0,0", "0", true, true},
                        {"1,0,1", "1", true, true},
                        {"1,0,0", "1", true, false},
                        {"1,0,1", "0", true, false},
                        {"1,0,0", "0", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.runTag) + " " + row.hosttype + (row.shown ? " shown" : " hidden"));
        auto screen = Make("ComboJY_Sell", row.runTag);
        Show(*screen);
        screen->viewDidAppear();
        if (!row.shown) screen->view()->hide();
        callLog().clear();
        QVariantMap holding = Security("600000", "1");
        holding.insert("hosttype", row.hosttype);
        kiv::platform::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE), holding);
        EXPECT_EQ(callsOf("form SetZqInfo"), row.fills ? QStringList{"form SetZqInfo 600000"} : QStringList{});
        EXPECT_EQ(callsOf("container"), row.fills ? QStringList{"container GGVIEW 600000"} : QStringList{});
    }
}

TEST_F(AStockScreen, ItsEndStopsTheModelAndItsObservation) {
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    const int before = centre.observationCount();
    auto screen = Make("AStockJY_Buy", "0,0,0");
    Show(*screen);
    screen->viewDidAppear();
    EXPECT_EQ(centre.observationCount(), before + 2) << "an account grid's pick and a holding's";
    callLog().clear();
    screen.reset();
    EXPECT_EQ(callLog(), (QStringList{"model cleandata", "form cleandata"}));
    EXPECT_EQ(centre.observationCount(), before);
    PostPick(Security("600000", "1"));
    EXPECT_EQ(callLog().size(), 2);
}

TEST(AStockScreenHK, TheHongKongScreenIsAnEmptyPanel) {
    KivHKStockMRMCViewController_V2 screen(nullptr, Item("HKStockJY", "1,0,1"), std::nullopt);
    EXPECT_EQ(screen.viewType(), 0);
    EXPECT_EQ(screen.hostType(), 0u);
    EXPECT_EQ(screen.delegate(), nullptr);
    EXPECT_TRUE(screen.view()->children().isEmpty());
    EXPECT_TRUE(screen.view()->autoFillBackground());
}

}  // namespace
}  // namespace screenstest
