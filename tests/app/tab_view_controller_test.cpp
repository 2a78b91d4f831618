// The tab container: lazy building and reuse, the wiring of shown
// children, the recently-viewed start, "GGVIEW" only to built tabs,
// "ResizeWeb" straight up, the holding-picked switch to the sell tab, and
// its geometry.
#include <gtest/gtest.h>

#include "ScreenTreeFixture.h"
#include "ui/common/widgets/IndicatorTabStrip.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

using kivtest::message;
using kivtest::screenLog;
using kivtest::security;

// One layout serves most of the tests. BROKEN has a second tab of a type that can't be built, and
// EMPTY has no tabs. In the trading pages the third field of RunTag is compared with the host type
// of a picked holding: 2,0,1 matches host type 1, while 2,0 has no such field. NOSELL has a buy
// tab whose third field is also 1, to show that this field alone does not make a tab the target.
const std::string kTabViewControllerLayout = kivtest::layoutWith(R"(
<Item ID="CHARTS" Template="Tab" Title="图表">
  <Item ID="C_ZST" Type="ZST" Title="分时"/>
  <Item ID="C_FXT" Type="FXT" Title="K线"/>
  <Item ID="C_ZXG" Type="ZXG" Title="自选股"/>
  <Item ID="C_MG" Type="HQMG" Title="行情"/>
</Item>
<Item ID="BROKEN" Template="Tab" Title="坏">
  <Item ID="B_ZXG" Type="ZXG" Title="自选股"/>
  <Item ID="B_NONE" Type="UNKNOWN" Title="无"/>
</Item>
<Item ID="EMPTY" Template="Tab" Title="空"/>
<Item ID="TRADE" Template="Tab" Title="交易">
  <Item ID="ComboJY_Query" Type="ZXG" Title="查询"/>
  <Item ID="ComboJY_Buy" Type="HQMG" Title="买入" RunTag="1,0,1"/>
  <Item ID="ComboJY_Sell2" Type="HQMG" Title="卖出" RunTag="2,0,1"/>
</Item>
<Item ID="TRADE_SHORT" Template="Tab" Title="交易">
  <Item ID="ComboJY_Query" Type="ZXG" Title="查询"/>
  <Item ID="ComboJY_Sell2" Type="HQMG" Title="卖出" RunTag="2,0"/>
</Item>
<Item ID="NOSELL" Template="Tab" Title="交易">
  <Item ID="ComboJY_Query" Type="ZXG" Title="查询"/>
  <Item ID="ComboJY_Buy" Type="HQMG" Title="买入" RunTag="1,0,1"/>
</Item>
)");

// The third tab is an HQMG item whose zone list starts with bk_history, which makes it the
// recently-viewed tab.
const std::string kHistory = R"(
<Item ID="ZXZJLL" Template="Tab" Title="自选">
  <Item ID="Z_ZXG" Type="ZXG" Title="自选股"/>
  <Item ID="Z_BK" Type="HQMG" Title="板块" Zones="bk_zxg"/>
  <Item ID="Z_HIS" Type="HQMG" Title="最近浏览" Zones="bk_history,bk_other"/>
</Item>)";
// Two near misses: the second tab has bk_history, but not first in its list, and the third has it
// first but is of type ZXG. Neither may be taken for the recently-viewed tab.
const std::string kNoHistory = R"(
<Item ID="ZXZJLL" Template="Tab" Title="自选">
  <Item ID="Z_ZXG" Type="ZXG" Title="自选股"/>
  <Item ID="Z_BK" Type="HQMG" Title="板块" Zones="bk_zxg,bk_history"/>
  <Item ID="Z_HIS" Type="ZXG" Title="最近浏览" Zones="bk_history"/>
</Item>)";

// Gives null when the screen is not a tab container. The pointer stays owned by the unique_ptr, so
// that has to outlive its use.
KivTabViewController* asTab(const std::unique_ptr<KivMacBaseViewController>& screen) {
    return dynamic_cast<KivTabViewController*>(screen.get());
}

// A slot that has not been built is null, and the cast passes that on, so call this for tabs that
// have been shown.
kivtest::FakeScreen* fakeAt(KivTabViewController& tab, int index) {
    return dynamic_cast<kivtest::FakeScreen*>(tab.slotAt(index));
}

TEST(TabViewController, BuildsOnlyTheFirstTabAndReportsToItself) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS");
    KivTabViewController* tab = asTab(screen);
    ASSERT_NE(tab, nullptr);
    // The slots are counted for all four items, but a screen is made when its tab is first shown.
    EXPECT_EQ(screenLog(), QStringList{"made C_ZST"});
    EXPECT_EQ(tab->slotCount(), 4);
    EXPECT_EQ(tab->curVC(), tab->slotAt(0));
    // -1 means that no switch has happened yet; building the first tab does not count as one.
    EXPECT_EQ(tab->lastIndex(), -1);
    // The first child is built while the container has no delegate of its own, so it reports to
    // the container.
    EXPECT_EQ(tab->curVC()->vcdelegate(), tab);
    EXPECT_EQ(tab->curVC()->parentvc(), tab);
    EXPECT_EQ(tab->segment()->sectionTitles(), (QStringList{"分时", "K线", "自选股", "行情"}));
    EXPECT_EQ(tab->m_tabbarHeight(), 22u);
}

TEST(TabViewController, SwitchingBuildsOnceAndReattachesTheSameScreen) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS");
    KivTabViewController* tab = asTab(screen);
    kivtest::ParentProbe parent;
    // Set after the first tab was built, so that child still reports to the container until it is
    // switched to again.
    tab->setVcdelegate(&parent);
    KivMacBaseViewController* first = tab->slotAt(0);

    tab->SelectIndex(2);
    EXPECT_EQ(screenLog(), (QStringList{"made C_ZST", "made C_ZXG"}));
    EXPECT_EQ(tab->curVC(), tab->slotAt(2));
    EXPECT_EQ(tab->curVC()->vcdelegate(), &parent);  // a switched-to child reports past the tab
    EXPECT_EQ(tab->curVC()->parentvc(), tab);
    // The old screen is taken out of the widget tree but not destroyed; its slot keeps it for the
    // way back.
    EXPECT_EQ(first->view()->parentWidget(), nullptr);
    EXPECT_EQ(tab->slotAt(1), nullptr);

    tab->SelectIndex(0);
    EXPECT_EQ(tab->curVC(), first);
    // Going back wires the child anew: first used to report to the container and now reports to
    // the parent, like any child that was switched to.
    EXPECT_EQ(first->vcdelegate(), &parent);
    EXPECT_EQ(first->view()->parentWidget(), tab->view());
    // Three showings, two screens made: the return to tab 0 used the one already there.
    EXPECT_EQ(screenLog().filter("made").size(), 2);

    // Choosing the shown tab again builds and sends nothing.
    screenLog().clear();
    // This is the path of a user's click. Unlike SelectIndex() on the shown tab, which refreshes
    // it, a click on the chosen segment does nothing.
    tab->segmentAction(tab->segment());
    EXPECT_TRUE(screenLog().isEmpty());
    EXPECT_EQ(tab->curVC(), first);
}

TEST(TabViewController, RootKeepsTheMessagesOfSwitchedChildren) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS");
    KivTabViewController* tab = asTab(screen);
    tab->SelectIndex(2);
    // With no delegate above the container there is nobody to pass the child on to, so the
    // container takes that role itself.
    EXPECT_EQ(tab->curVC()->vcdelegate(), tab);
    screenLog().clear();
    fakeAt(*tab, 2)->send(message("PING"));
    // The message arrives without a direction, shown as "-", and is then sent down to the built
    // tabs. The sender C_ZXG gets it back as well, while the two unbuilt tabs stay unbuilt.
    EXPECT_EQ(screenLog(), (QStringList{"CHARTS PING -", "C_ZST PING down", "C_ZXG PING down"}));
}

TEST(TabViewController, SelectingTheShownTabRefreshesIt) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS");
    KivTabViewController* tab = asTab(screen);
    tab->SelectIndex(0);
    EXPECT_EQ(fakeAt(*tab, 0)->refreshes, 1);
    // The valid indexes are 0 to 3, so -1 and 4 are ignored: no switch and no further refresh.
    tab->SelectIndex(-1);
    tab->SelectIndex(4);
    EXPECT_EQ(tab->curVC(), tab->slotAt(0));
    EXPECT_EQ(fakeAt(*tab, 0)->refreshes, 1);
}

TEST(TabViewController, ShownSingleSecurityTabGetsTheCurrentSecurity) {
    struct Case {
        qulonglong setcode;
        int target;
    };
    // Markets 0 and 1 give TARGET 0, and 2 and 47 give 1, so the value follows the market code and
    // is not the code itself.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{47, 1}}) {
        kivtest::ScreenTree tree(kTabViewControllerLayout);
        auto screen = tree.build("CHARTS");
        KivTabViewController* tab = asTab(screen);
        // The security is set while the chart tab is not built yet. The container has to remember
        // it and hand it over when the tab is shown.
        tab->InitWithGGInfos({security("600000", c.setcode)});
        tab->SelectIndex(1);
        auto* chart = dynamic_cast<kivtest::FakeGGScreen*>(tab->curVC());
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(chart->lastInfos.size(), 1);
        const QVariantMap info = chart->lastInfos[0].toMap();
        EXPECT_EQ(info.value("ZQCODE"), "600000");
        EXPECT_EQ(info.value("ZQSETCODE").toULongLong(), c.setcode);
        EXPECT_EQ(info.value("TARGET").toInt(), c.target) << "market " << c.setcode;
    }
    // Without a current code the dictionary has no "ZQCODE".
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS");
    asTab(screen)->SelectIndex(1);
    auto* chart = dynamic_cast<kivtest::FakeGGScreen*>(asTab(screen)->curVC());
    // The chart is told even when there is no security, with one entry that lacks the code, so a
    // receiver must not count on the key.
    ASSERT_EQ(chart->lastInfos.size(), 1);
    EXPECT_FALSE(chart->lastInfos[0].toMap().contains("ZQCODE"));
}

TEST(TabViewController, NewSecurityReachesOnlyTheShownSingleSecurityTab) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS");
    KivTabViewController* tab = asTab(screen);
    tab->SelectIndex(1);
    // This leaves the chart built but hidden, the state in which it must not hear of a new
    // security.
    tab->SelectIndex(0);
    // Keeps the children's lines and drops the container's own, since its ID has no "C_" in it.
    const auto children = [] { return screenLog().filter("C_"); };
    screenLog().clear();
    tab->InitWithGGInfos({security("000001", 0)});
    EXPECT_EQ(children(), QStringList{"C_ZST gg 000001"});
    EXPECT_EQ(tab->curcode(), "000001");

    // An empty list changes nothing.
    screenLog().clear();
    // The last security stays in force, so curcode() does not go blank.
    tab->InitWithGGInfos({});
    EXPECT_TRUE(children().isEmpty());
    EXPECT_EQ(tab->curcode(), "000001");

    // A hidden view (alpha below 1) is not told.
    kiv::platform::setAlphaValue(tab->curVC()->view(), 0.5);
    // Half-transparent is enough to count as hidden here. The holding pick further down judges the
    // page differently and still acts at 0.5.
    tab->InitWithGGInfos({security("000002", 0)});
    EXPECT_TRUE(children().isEmpty());
}

TEST(TabViewController, GgviewComingDownReachesOnlyBuiltTabs) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS");
    KivTabViewController* tab = asTab(screen);
    tab->SelectIndex(1);
    tab->SelectIndex(2);
    tab->SelectIndex(0);
    screenLog().clear();
    // The mark says the message comes from above. The shown chart gets it as a new security and
    // the other built tabs get the message itself; C_MG was never shown, so it has no line and is
    // not built for this.
    tab->OnPushVC(
        message("GGVIEW", {{"PARAM0", security("600519", 1)}, {"KEY_MSG_DIRECTION", "MSG_DIRECTION_DELIVER"}}));
    EXPECT_EQ(screenLog(),
              (QStringList{"CHARTS GGVIEW down", "C_ZST gg 600519", "C_FXT GGVIEW down", "C_ZXG GGVIEW down"}));
    // The container takes the security from PARAM0 for itself as well, so a tab shown later gets
    // the right one.
    EXPECT_EQ(tab->curcode(), "600519");
    EXPECT_EQ(tab->cursetcode(), 1u);
}

TEST(TabViewController, ResizeWebAndZoomGoStraightUp) {
    // Two message types with three direction marks make six runs. Neither type may be turned round
    // by the mark, not even by the one that normally sends a message down to the children.
    for (const char* type : {"ResizeWeb", "ZSFXT_ZOOM"}) {
        for (const char* mark : {"", "MSG_DIRECTION_DELIVER", "MSG_DIRECTION_CONVERGE"}) {
            kivtest::ScreenTree tree(kTabViewControllerLayout);
            auto screen = tree.build("CHARTS");
            KivTabViewController* tab = asTab(screen);
            kivtest::ParentProbe parent;
            // The delegate is set after the build, so C_ZST still sends to the container and the
            // message really passes through it.
            tab->setVcdelegate(&parent);
            QVariantMap msg = message(type, {{"WEBHEIGHT", 480}});
            // The key is left out for the empty mark, which tests a missing direction and not an
            // empty one.
            if (*mark) msg.insert("KEY_MSG_DIRECTION", mark);
            screenLog().clear();
            kivtest::findScreen(*screen, "C_ZST")->send(msg);
            ASSERT_EQ(parent.received.size(), 1) << type << " " << mark;
            // The parent gets the very map that was sent, with its mark unchanged.
            EXPECT_EQ(parent.received[0], msg) << type << " " << mark;
            // A single line means that no child was told. The container logs "-" for no mark,
            // "down" for the deliver mark and "up" for the converge mark.
            EXPECT_EQ(screenLog(),
                      QStringList{QString("CHARTS %1 %2")
                                      .arg(type, *mark ? (QString(mark).endsWith("DELIVER") ? "down" : "up") : "-")});
        }
    }
}

TEST(TabViewController, UnbuildableTabLeavesTheAreaEmptyAndCountsTheSwitch) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("BROKEN");
    KivTabViewController* tab = asTab(screen);
    tab->SelectIndex(1);
    // The type is unknown to the factory, so there is no screen. Callers of curVC() have to be
    // ready for null after a switch.
    EXPECT_EQ(tab->curVC(), nullptr);
    EXPECT_EQ(tab->lastIndex(), 1);
    EXPECT_EQ(tab->slotAt(1), nullptr);
    // The old view is removed even though nothing takes its place, so the area does not show a tab
    // that is no longer chosen.
    EXPECT_EQ(tab->slotAt(0)->view()->parentWidget(), nullptr);
    tab->SelectIndex(0);
    // The failed switch does no lasting harm: the first tab's screen was kept and comes back.
    EXPECT_EQ(tab->curVC(), tab->slotAt(0));
}

TEST(TabViewController, ItemWithoutChildrenGivesAnEmptyContainer) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("EMPTY");
    KivTabViewController* tab = asTab(screen);
    ASSERT_NE(tab, nullptr);
    // Without items no bar is made, so code that uses segment() must allow for null here.
    EXPECT_EQ(tab->segment(), nullptr);
    EXPECT_EQ(tab->slotCount(), 0);
    tab->SelectIndex(0);
    EXPECT_EQ(tab->GetFirstTabView(), nullptr);
    EXPECT_EQ(tab->CreateMasterVC(0), nullptr);
    tab->OnPushVC(message("GGVIEW", {{"PARAM0", security("600000", 1)}}));
    // The security is remembered even with no tab to pass it to.
    EXPECT_EQ(tab->curcode(), "600000");
}

TEST(TabViewController, RecentlyViewedStart) {
    struct Case {
        const std::string* history;
        int index;
        const char* shown;
    };
    for (const Case c : {Case{&kHistory, 2, "Z_HIS"}, Case{&kNoHistory, 0, "Z_ZXG"}}) {
        kivtest::ScreenTree tree(kivtest::layoutWith(*c.history));
        // The screen is made through the host and not with tree.build(), so that the flag can be
        // set before view() is first called.
        auto screen = tree.host().CreateViewController(tree.item("ZXZJLL"), std::nullopt);
        KivTabViewController* tab = asTab(screen);
        // Asks for a start on the recently-viewed tab. With kHistory this gives index 2; with
        // kNoHistory no tab fits and the start stays at 0.
        tab->m_bchangeggflag = true;
        tab->view()->resize(800, 500);
        EXPECT_EQ(tab->segment()->selectedIndex(), c.index);
        ASSERT_NE(tab->curVC(), nullptr);
        EXPECT_EQ(tab->curVC()->iteminfo()->itemID(), c.shown);
        // The request holds for one start: the flag is cleared whether or not a tab was found.
        EXPECT_FALSE(tab->m_bchangeggflag);
    }
}

TEST(TabViewController, BuiltChildTakesThePageFlag) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.host().CreateViewController(tree.item("CHARTS"), std::nullopt);
    KivTabViewController* tab = asTab(screen);
    // The flag must be set before view(), because a child copies it when it is built.
    tab->m_bgggnflag = true;
    tab->view();
    EXPECT_TRUE(tab->curVC()->m_bgggnflag);
    // Tab 3 is built much later than the first and still takes the flag, so the container passes
    // it on at each of these builds.
    tab->SelectIndex(3);
    EXPECT_TRUE(tab->curVC()->m_bgggnflag);
}

// One row of the holding-pick table. The host type is a QVariant because it may arrive as a number
// or as text, and both have to match.
struct HoldingCase {
    const char* what;
    const char* page;
    QVariant hosttype;
    double alpha;
    int selected;  // the tab shown afterwards
    int notices;   // NOTIFY_ZJGF_TAB_ZQDM_CHANGE posted
};

// GoogleTest finds this by the argument's type and prints the row's description in its messages in
// place of raw bytes.
void PrintTo(const HoldingCase& c, std::ostream* os) { *os << c.what; }

class TabHoldingPicked : public ::testing::TestWithParam<HoldingCase> {};

// Collects the notices a container posts. It listens from its construction on, so it is created
// after the page is built and just before the pick.
class TabNoticeWatch : public QObject {
public:
    QList<QVariant> objects;
    TabNoticeWatch() {
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            this, kiv::notifications::NOTIFY_ZJGF_TAB_ZQDM_CHANGE,
            [this](const kiv::platform::Notification& n) { objects.append(n.object); });
    }
};

TEST_P(TabHoldingPicked, MovesToTheSellTabOfTheSameHostType) {
    const HoldingCase& c = GetParam();
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build(c.page);
    KivTabViewController* tab = asTab(screen);
    // The alpha is set on the whole page. At 0.0 the pick is ignored, but at 0.5 the page still
    // moves, so anything above zero counts as shown in these rows.
    kiv::platform::setAlphaValue(tab->view(), c.alpha);
    TabNoticeWatch watch;
    // The code travels along with the host type, so the check below can show that the sell tab's
    // notice carries the whole object and not just the host type.
    const QVariantMap object{{"hosttype", c.hosttype}, {"ZQCODE", "600000"}};
    kiv::platform::NotificationCenter::defaultCenter().postNotification(kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE,
                                                                        object);
    EXPECT_EQ(tab->segment()->selectedIndex(), c.selected);
    // The assertion has to stop the test on a wrong count, as the first object is read next.
    ASSERT_EQ(watch.objects.size(), c.notices);
    if (c.notices) {
        EXPECT_EQ(watch.objects[0].toMap(), object);
    }

    // A second pick finds the sell tab built and shown: no second notice.
    kiv::platform::NotificationCenter::defaultCenter().postNotification(kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE,
                                                                        object);
    EXPECT_EQ(tab->segment()->selectedIndex(), c.selected);
    // Rows that expect no notice stay at 0 after the second pick, and rows that moved stay at 1.
    EXPECT_EQ(watch.objects.size(), c.notices);
}

// TRADE has its sell tab third, hence index 2. In the TRADE_SHORT row the sell tab exists at index
// 1, but its tag 2,0 ends before the host type, so nothing matches and the page stays at 0.
INSTANTIATE_TEST_SUITE_P(TabViewController, TabHoldingPicked,
                         ::testing::Values(HoldingCase{"credit account, host type as number", "TRADE", 1, 1.0, 2, 1},
                                           HoldingCase{"credit account, host type as text", "TRADE", "1", 1.0, 2, 1},
                                           HoldingCase{"another host type", "TRADE", 0, 1.0, 0, 0},
                                           HoldingCase{"hidden page", "TRADE", 1, 0.0, 0, 0},
                                           HoldingCase{"half-faded page still moves", "TRADE", 1, 0.5, 2, 1},
                                           HoldingCase{"run tag without a host type", "TRADE_SHORT", 1, 1.0, 0, 0},
                                           HoldingCase{"no sell tab", "NOSELL", 1, 1.0, 0, 0}));

TEST(TabViewController, SellTabBuiltBeforeIsNotToldAgain) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("TRADE");
    KivTabViewController* tab = asTab(screen);
    // Builds the sell tab and hides it again, so the pick finds a screen that exists but is not
    // shown.
    tab->SelectIndex(2);
    tab->SelectIndex(0);
    TabNoticeWatch watch;
    kiv::platform::NotificationCenter::defaultCenter().postNotification(kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE,
                                                                        QVariantMap{{"hosttype", 1}});
    EXPECT_EQ(tab->segment()->selectedIndex(), 2);
    // The page still moves to index 2, but the notice belongs to a sell tab that was newly built
    // by the pick, and this one was not.
    EXPECT_TRUE(watch.objects.isEmpty());
}

TEST(TabViewController, BarAndChildAreaAfterResize) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS", QSize(640, 400));
    KivTabViewController* tab = asTab(screen);
    EXPECT_EQ(tab->segment()->geometry(), QRect(0, 0, 640, 22));
    // The child starts below the 22 high bar and takes the rest: 400 - 22 = 378.
    EXPECT_EQ(tab->curVC()->view()->geometry(), QRect(0, 22, 640, 378));
    tab->view()->resize(300, 200);
    EXPECT_EQ(tab->segment()->geometry(), QRect(0, 0, 300, 22));
    EXPECT_EQ(tab->curVC()->view()->geometry(), QRect(0, 22, 300, 178));
    tab->SelectIndex(2);
    // This child was built after the resize and gets the current area, 200 - 22 = 178 high, not
    // that of the first layout.
    EXPECT_EQ(tab->curVC()->view()->geometry(), QRect(0, 22, 300, 178));
    // Segments are at most 120 wide.
    tab->view()->resize(1200, 200);
    // Four segments sharing 1200 would be 300 wide each, so the limit of 120 takes effect.
    EXPECT_LE(tab->segment()->segmentWidth(), 120.0);
}

TEST(TabViewController, TheBarLeavesItsRightInsetToTheParent) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS", QSize(640, 400));
    KivTabViewController* tab = asTab(screen);
    // The strip on the right is taken from the bar alone: 640 - 250 = 390.
    tab->setTabBarRightInset(250);
    EXPECT_EQ(tab->segment()->geometry(), QRect(0, 0, 390, 22));
    EXPECT_EQ(tab->curVC()->view()->geometry(), QRect(0, 22, 640, 378)) << "the child keeps the whole width";
    tab->view()->resize(200, 200);
    // 200 - 250 would be negative, so the width stops at 0.
    EXPECT_EQ(tab->segment()->geometry(), QRect(0, 0, 0, 22)) << "narrower than the inset: no bar left";
    tab->setTabBarRightInset(0);
    // Removing the inset lays the bar out again at once, without a resize.
    EXPECT_EQ(tab->segment()->geometry(), QRect(0, 0, 200, 22));
}

// A trading query screen with its grid, and a web page that counts its
// re-layouts.
class QueryScreen : public kivtest::FakeScreen, public KivQueryViewSource {
public:
    using FakeScreen::FakeScreen;
    // The grid is a widget apart from the screen's own view, so a test can tell which of the two
    // was handed out.
    QWidget grid;
    QWidget* GetQueryView() override { return &grid; }
};
// It is both a single-security screen and a web page, and is told to lay itself out again through
// the second interface.
class WebScreen : public kivtest::FakeGGScreen, public KivWebPageScreen {
public:
    using FakeGGScreen::FakeGGScreen;
    int resets = 0;
    void ResetViewSize() override { ++resets; }
};

// These items have no Type, so the screen for them is found by the item ID. The test has to
// register that ID before the page is built.
const std::string kCustom = kivtest::layoutWith(R"(
<Item ID="QUERYTAB" Template="Tab">
  <Item ID="QUERY" Template="Custom" Title="查询"/>
  <Item ID="PAGE1" Template="Custom" Title="网页"/>
  <Item ID="PAGE2" Template="Custom" Title="网页"/>
</Item>
<Item ID="PLAINTAB" Template="Tab">
  <Item ID="P_ZXG" Type="ZXG" Title="自选股"/>
</Item>)");

TEST(TabViewController, FirstTabViewIsTheQueryGridOfTheFirstScreen) {
    kivtest::ScreenTree tree(kCustom);
    // Two steps are needed: the class name is tied to a creator, then the item ID to the class
    // name.
    tree.host().viewFactory().RegisterViewClass("QueryScreen", kivtest::fakeCreator<QueryScreen>("QueryScreen"));
    tree.host().KivRegisterViewControllor("QUERY", "QueryScreen");
    auto screen = tree.build("QUERYTAB");
    auto* query = dynamic_cast<QueryScreen*>(asTab(screen)->slotAt(0));
    ASSERT_NE(query, nullptr);
    // The result is the grid that GetQueryView() returns, not the view of the screen that holds
    // it.
    EXPECT_EQ(asTab(screen)->GetFirstTabView(), &query->grid);
    auto plain = tree.build("PLAINTAB");
    // The first screen of this page is a plain fake that offers no query grid, so null is the
    // answer although the tab is built.
    EXPECT_EQ(asTab(plain)->GetFirstTabView(), nullptr);
}

TEST(TabViewController, WebPagesAreLaidOutAgainAndTold) {
    kivtest::ScreenTree tree(kCustom);
    tree.host().viewFactory().RegisterViewClass("WebScreen", kivtest::fakeCreator<WebScreen>("WebScreen"));
    for (const char* name : {"PAGE1", "PAGE2"}) tree.host().KivRegisterViewControllor(name, "WebScreen");
    auto screen = tree.build("QUERYTAB", QSize(500, 300));
    KivTabViewController* tab = asTab(screen);
    tab->SelectIndex(1);
    auto* page = dynamic_cast<WebScreen*>(tab->slotAt(1));
    ASSERT_NE(page, nullptr);
    // A wrong geometry is forced on the page first; otherwise the check would pass even if the
    // reset moved nothing.
    page->view()->setGeometry(0, 0, 10, 10);
    tab->ResetViewSize();
    EXPECT_EQ(page->resets, 1);
    // Back to the whole area below the bar: 300 - 22 = 278.
    EXPECT_EQ(page->view()->geometry(), QRect(0, 22, 500, 278));
    EXPECT_EQ(tab->slotAt(2), nullptr);  // not built, not told
}

TEST(TabViewController, SchemeChangeReachesBuiltTabs) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS");
    KivTabViewController* tab = asTab(screen);
    tab->SelectIndex(2);
    tab->changeScheme();
    // Tab 0 is hidden by now but still told, so it has the new colours when it is shown again.
    EXPECT_EQ(fakeAt(*tab, 0)->schemeChanges, 1);
    EXPECT_EQ(fakeAt(*tab, 2)->schemeChanges, 1);
}

TEST(TabViewController, DestroyedParentOfASwitchedChildIsNeverCalled) {
    kivtest::ScreenTree tree(kTabViewControllerLayout);
    auto screen = tree.build("CHARTS");
    KivTabViewController* tab = asTab(screen);
    auto parent = std::make_unique<kivtest::ParentProbe>();
    tab->setVcdelegate(parent.get());
    // After the switch this child holds the parent's address directly and does not go through the
    // container, which is why the parent's end matters to it.
    tab->SelectIndex(2);
    kivtest::FakeScreen* list = fakeAt(*tab, 2);
    list->send(message("PING"));
    // Shows that the link worked before the parent went; without this the silence afterwards would
    // prove nothing.
    EXPECT_EQ(parent->received.size(), 1);
    parent.reset();
    // The child's link must turn null by itself, as nobody calls setVcdelegate() again after the
    // parent is destroyed.
    EXPECT_EQ(list->vcdelegate(), nullptr);
    list->send(message("PING"));  // goes nowhere
}

}  // namespace
