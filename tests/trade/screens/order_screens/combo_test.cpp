// The composite order screens over recording panels: which panels each
// variant has and where they lie, the tab sets the run tag names, the
// panels' messages, the refresh of the tab sets and the screens' end.
#include <chrono>

#include <gtest/gtest.h>

#include "OrderScreensFixture.h"
#include "support/ui/TempHome.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"
#include "ui/platform/ManualClock.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace screenstest {
namespace {

using namespace std::chrono_literals;

// A layout with the default tab sets and two of the credit page's.
constexpr char kLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root><UI><Nav><Frame FirstItem="PTJYCOMBO">
  <Item ID="PTJYCOMBO" Template="Custom" Title="交易">
    <Item ID="ComboJY_Buy" Template="Custom" Title="买入" RunTag="0,0,0">
      <Item ID="UPQUERY" Template="Tab" Title="委托"><Item ID="ComboJY_DRWT" Template="Custom" RunTag="0,0"/></Item>
      <Item ID="DOWNQUERY" Template="Tab" Title="持仓"><Item ID="ComboJY_Query" Template="Custom" RunTag="2,146,0"/></Item>
      <Item ID="XYUP" Template="Tab" Title="持仓"/>
      <Item ID="XYDOWN" Template="Tab" Title="委托"/>
    </Item>
  </Item>
</Frame></Nav></UI></Root>
)";

class ComboBuy : public ::testing::Test {
protected:
    ComboBuy() {
        callLog().clear();
        home.write("syscfg/UIConfig.xml", kLayout);
        layout = std::make_unique<FrameConfigInfo>();
        sdk.layout = layout.get();
        grid.setObjectName("grid");
        fake.firstTabView = &grid;
        kiv::platform::Clock::install(&clock);
    }
    ~ComboBuy() override { kiv::platform::Clock::install(nullptr); }

    template <class Screen>
    std::unique_ptr<Screen> Make(const QString& id, const QString& runTag) {
        auto screen = std::make_unique<Screen>(&sdk, Item(id, runTag), std::nullopt, fake.parts());
        Resize(*screen, 1200, 700);
        return screen;
    }
    // A hidden view's size reaches its layout when asked.
    static void Resize(KivMacBaseViewController& screen, int width, int height) {
        screen.view()->resize(width, height);
        screen.viewDidLayout();
    }
    static QRect Frame(KivMacBaseViewController* panel) { return panel ? panel->view()->geometry() : QRect(); }
    static RecordingPanel* Panel(KivMacBaseViewController* panel) { return dynamic_cast<RecordingPanel*>(panel); }
    static void Post(const char* name) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name));
    }
    static QVariantMap Price(const QVariant& text) {
        return {{"MSGTYPE", "GGMMP_PRICE"}, {"WTJG", text}, {"ZQCODE", "511880"}, {"ZQSETCODE", "1"}};
    }

    kivtest::TempHome home;
    std::unique_ptr<FrameConfigInfo> layout;
    kiv::platform::ManualClock clock;
    FakeSdk sdk;
    FakeParts fake;
    QWidget grid;
};

TEST_F(ComboBuy, TheFullScreensFivePanelsFollowItsSize) {
    auto screen = Make<KivComboBuyController>("ComboJY_Buy", "0,0,0");
    ASSERT_NE(screen->m_buyvc(), nullptr);
    ASSERT_TRUE(Panel(screen->m_mmpvc()) && Panel(screen->m_zstvc()) && Panel(screen->m_uptab()) &&
                Panel(screen->m_downtab()));
    EXPECT_EQ(Panel(screen->m_mmpvc())->className, "KivMmpViewController");
    EXPECT_EQ(Panel(screen->m_zstvc())->className, "KivZstViewController");
    EXPECT_EQ(screen->m_buyvc()->iteminfo(), screen->iteminfo()) << "the order panel reads the composite's item";
    EXPECT_EQ(screen->m_mmpvc()->iteminfo(), screen->iteminfo());
    for (KivMacBaseViewController* panel :
         {static_cast<KivMacBaseViewController*>(screen->m_buyvc()), screen->m_mmpvc(), screen->m_zstvc(),
          screen->m_uptab(), screen->m_downtab()}) {
        EXPECT_EQ(panel->view()->parentWidget(), screen->view());
        EXPECT_EQ(panel->vcdelegate(), screen.get());
    }
    // H = 7 x 32 + 70 = 294.
    EXPECT_EQ(Frame(screen->m_buyvc()), QRect(0, 0, 310, 294));
    EXPECT_EQ(Frame(screen->m_mmpvc()), QRect(310, 0, 180, 294));
    EXPECT_EQ(Frame(screen->m_zstvc()), QRect(0, 294, 490, 406));
    EXPECT_EQ(Frame(screen->m_uptab()), QRect(490, 0, 710, 350));
    EXPECT_EQ(Frame(screen->m_downtab()), QRect(490, 350, 710, 350));
    Resize(*screen, 900, 501);
    EXPECT_EQ(Frame(screen->m_buyvc()), QRect(0, 0, 310, 294));
    EXPECT_EQ(Frame(screen->m_zstvc()), QRect(0, 294, 490, 207));
    EXPECT_EQ(Frame(screen->m_uptab()), QRect(490, 0, 410, 250));
    EXPECT_EQ(Frame(screen->m_downtab()), QRect(490, 250, 410, 251));
    EXPECT_TRUE(screen->isFlipped());
}

TEST_F(ComboBuy, TheOlderFormsScreenIsCompactFor29_29_1Only) {
    auto full = Make<KivComboBuyController2>("ComboJY_Sell2", "29,29,0");
    EXPECT_FALSE(full->compact());
    EXPECT_EQ(Frame(full->m_buyvc()), QRect(0, 0, 310, 294));
    EXPECT_NE(full->m_mmpvc(), nullptr);
    EXPECT_NE(full->m_zstvc(), nullptr);
    EXPECT_EQ(Frame(full->m_downtab()), QRect(490, 350, 710, 350));

    callLog().clear();
    auto compact = Make<KivComboBuyController2>("ComboJY_Sell2", "29,29,1");
    EXPECT_TRUE(compact->compact());
    EXPECT_EQ(compact->m_mmpvc(), nullptr);
    EXPECT_EQ(compact->m_zstvc(), nullptr);
    EXPECT_EQ(compact->m_downtab(), nullptr);
    EXPECT_EQ(Panel(compact->m_uptab())->name, "UPQUERY");
    EXPECT_EQ(Frame(compact->m_buyvc()), QRect(0, 0, 230, 294));
    EXPECT_EQ(Frame(compact->m_uptab()), QRect(230, 0, 970, 700));
    Resize(*compact, 800, 400);
    EXPECT_EQ(Frame(compact->m_uptab()), QRect(230, 0, 570, 400));
    EXPECT_EQ(callsOf("wtform setM_queryDelegate"), QStringList{"wtform setM_queryDelegate grid"})
        << "the form pairs with the first tab's grid";
}

TEST_F(ComboBuy, TheFullOlderFormsScreenPairsTheFormWithTheUpperSetsGrid) {
    auto screen = Make<KivComboBuyController2>("ComboJY_Buy2", "0,0,0");
    EXPECT_EQ(callsOf("wtform setM_queryDelegate"), QStringList{"wtform setM_queryDelegate grid"});
    // Made after the upper tab set and before the lower one.
    EXPECT_EQ(fake.wtForm->paired, &grid);
    fake.firstTabView = nullptr;
    callLog().clear();
    auto bare = Make<KivComboBuyController2>("ComboJY_Buy2", "0,0,0");
    EXPECT_EQ(callsOf("wtform setM_queryDelegate"), QStringList{"wtform setM_queryDelegate null"});
}

TEST_F(ComboBuy, TheRunTagNamesTheTabSets) {
    struct Row {
        const char* runTag;
        const char* up;
        const char* down;
    };
    const Row rows[] = {
        {"0,0,0", "UPQUERY", "DOWNQUERY"},
        {"0,0,1,XYUP", "XYUP", "DOWNQUERY"},
        {"0,0,1,XYUP,XYDOWN", "XYUP", "XYDOWN"},
        {"0,0,1,NOSUCH,XYDOWN", "-", "XYDOWN"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.runTag);
        auto screen = Make<KivComboBuyController>("ComboJY_XyBuy", row.runTag);
        auto screen2 = Make<KivComboBuyController2>("ComboJY_XyBuy2", row.runTag);
        for (ComboOrderScreen* s :
             {static_cast<ComboOrderScreen*>(screen.get()), static_cast<ComboOrderScreen*>(screen2.get())}) {
            ASSERT_TRUE(Panel(s->m_uptab()) && Panel(s->m_downtab()));
            EXPECT_EQ(Panel(s->m_uptab())->name, row.up);
            EXPECT_EQ(Panel(s->m_downtab())->name, row.down);
        }
    }
}

TEST_F(ComboBuy, PanelsOfUnregisteredClassesAreLeftOut) {
    fake.missingClasses = {"KivZstViewController", "KivMmpViewController"};
    auto screen = Make<KivComboBuyController>("ComboJY_Buy", "0,0,0");
    EXPECT_EQ(screen->m_mmpvc(), nullptr);
    EXPECT_EQ(screen->m_zstvc(), nullptr);
    ASSERT_NE(screen->m_uptab(), nullptr);
    EXPECT_EQ(Frame(screen->m_uptab()), QRect(490, 0, 710, 350)) << "the others keep their places";
    screen->OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "600000"}}}});
    EXPECT_EQ(screen->m_ggdict().value("ZQCODE"), "600000");
}

TEST_F(ComboBuy, TheOrderPanelsSecurityReachesTheBookAndTheChart) {
    auto screen = Make<KivComboBuyController>("ComboJY_Buy", "0,0,0");
    const QVariantMap security{{"ZQCODE", "600000"}, {"ZQSETCODE", "1"}, {"ZQNAME", "浦发银行"}};
    callLog().clear();
    screen->m_buyvc()->OnPushVC(security);
    EXPECT_EQ(callsOf("Kiv"), (QStringList{"KivMmpViewController InitWithGGInfos 600000",
                                           "KivZstViewController InitWithGGInfos 600000"}));
    EXPECT_EQ(screen->m_ggdict(), security);

    auto older = Make<KivComboBuyController2>("ComboJY_Sell2", "1,0,0");
    ASSERT_NE(fake.wtForm->vcdelegate, nullptr);
    callLog().clear();
    fake.wtForm->vcdelegate->OnPushVC(
        {{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "000001"}, {"ZQSETCODE", "0"}}}});
    EXPECT_EQ(callsOf("Kiv"), (QStringList{"KivMmpViewController InitWithGGInfos 000001",
                                           "KivZstViewController InitWithGGInfos 000001"}));
}

TEST_F(ComboBuy, APriceClickedInTheBookGoesIntoTheOrderWhenAboveZero) {
    struct Row {
        const char* price;
        bool taken;
    };
    const Row rows[] = {{"0.456", true}, {"0.51", true}, {"0.50", true}, {"", false}, {"0", false}};
    auto screen = Make<KivComboBuyController>("ComboJY_Buy", "0,0,0");
    auto older = Make<KivComboBuyController2>("ComboJY_Sell2", "1,0,0");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.price);
        callLog().clear();
        Panel(screen->m_mmpvc())->send(Price(row.price));
        Panel(older->m_mmpvc())->send(Price(row.price));
        const QString price = QString::fromLatin1(row.price);
        EXPECT_EQ(callsOf("form ChangeWtPrice"),
                  row.taken ? QStringList{"form ChangeWtPrice " + price} : QStringList());
        EXPECT_EQ(callsOf("wtform ChangeWtPrice"),
                  row.taken ? QStringList{"wtform ChangeWtPrice " + price} : QStringList());
    }
    callLog().clear();
    screen->OnPushVC({{"MSGTYPE", "ResizeWeb"}});
    EXPECT_TRUE(callLog().isEmpty());
}

TEST_F(ComboBuy, OrdersLoginsAndTheMinuteRefreshBothTabSetsOnce) {
    auto screen = Make<KivComboBuyController>("ComboJY_Buy", "0,0,0");
    const QStringList both{"UPQUERY RefreshView", "DOWNQUERY RefreshView"};
    for (const char* name : {kiv::notifications::MSG_WT_SEND, kiv::notifications::MSG_LOGIN_OK}) {
        SCOPED_TRACE(name);
        callLog().clear();
        Post(name);
        EXPECT_EQ(callsOf("UPQUERY").size() + callsOf("DOWNQUERY").size(), 2);
        EXPECT_EQ(callLog(), both);
    }
    callLog().clear();
    clock.advance(59s);
    EXPECT_TRUE(callLog().isEmpty());
    clock.advance(1s);
    EXPECT_EQ(callLog(), both);
    callLog().clear();
    clock.advance(60s);
    EXPECT_EQ(callLog(), both);
}

TEST_F(ComboBuy, ThePageRefreshesOnAppearingAndNotByTimeWhileHidden) {
    auto screen = Make<KivComboBuyController2>("ComboJY_Sell2", "1,0,0");
    QWidget window;
    screen->view()->setParent(&window);
    callLog().clear();
    window.show();
    screen->view()->show();
    // Each panel appears, then the tab sets refresh at once.
    EXPECT_EQ(callLog(), (QStringList{"wtform viewDidAppear", "KivMmpViewController viewDidAppear",
                                      "KivZstViewController viewDidAppear", "UPQUERY viewDidAppear",
                                      "DOWNQUERY viewDidAppear", "UPQUERY RefreshView", "DOWNQUERY RefreshView"}));
    EXPECT_TRUE(screen->refreshTimerRunning());
    EXPECT_TRUE(screen->m_buyvc()->m_bappearflag());

    callLog().clear();
    window.hide();
    EXPECT_EQ(callLog(), (QStringList{"wtform changeScheme", "wtform viewDidDisappear",
                                      "KivMmpViewController viewDidDisappear", "KivZstViewController viewDidDisappear",
                                      "UPQUERY viewDidDisappear", "DOWNQUERY viewDidDisappear"}));
    EXPECT_FALSE(screen->refreshTimerRunning());
    callLog().clear();
    clock.advance(180s);
    EXPECT_TRUE(callLog().isEmpty()) << "no timed refresh while hidden";
    Post(kiv::notifications::MSG_WT_SEND);
    EXPECT_EQ(callLog(), (QStringList{"UPQUERY RefreshView", "DOWNQUERY RefreshView"})) << "an order still refreshes";

    callLog().clear();
    window.show();
    EXPECT_TRUE(screen->refreshTimerRunning());
    callLog().clear();
    clock.advance(60s);
    EXPECT_EQ(callLog(), (QStringList{"UPQUERY RefreshView", "DOWNQUERY RefreshView"}));
}

TEST_F(ComboBuy, SchemeChangesReachEveryPanel) {
    auto screen = Make<KivComboBuyController>("ComboJY_Buy", "0,0,0");
    callLog().clear();
    screen->changeScheme();
    EXPECT_EQ(callLog(),
              (QStringList{"form changeScheme", "KivMmpViewController changeScheme",
                           "KivZstViewController changeScheme", "UPQUERY changeScheme", "DOWNQUERY changeScheme"}));
}

TEST_F(ComboBuy, AScreenThatIsGoneIsNeverCalled) {
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    const int before = centre.observationCount();
    auto screen = Make<KivComboBuyController>("ComboJY_Buy", "0,0,0");
    auto older = Make<KivComboBuyController2>("ComboJY_Sell2", "1,0,0");
    EXPECT_GT(clock.pendingTimers(), 0);
    screen.reset();
    older.reset();
    EXPECT_EQ(centre.observationCount(), before);
    EXPECT_EQ(clock.pendingTimers(), 0);
    callLog().clear();
    Post(kiv::notifications::MSG_WT_SEND);
    Post(kiv::notifications::MSG_LOGIN_OK);
    clock.advance(120s);
    EXPECT_TRUE(callLog().isEmpty());
}

}  // namespace
}  // namespace screenstest
