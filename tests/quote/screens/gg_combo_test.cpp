// The single-stock composite screen over recording children: what each
// child is told, in order, and where the children's views are placed.
#include <gtest/gtest.h>

#include "CompositeFixture.h"
#include "quote/screens/CompositeLayouts.h"
#include "quote/screens/KivGgComboController.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "ui/common/KivSizeSet.h"

using namespace combotest;
using kiv::screens::KivGgComboController;

namespace {

// There is a GGINFO3 item and no GGINFO, which makes the screen put tabs in the centre instead of
// charts.
const std::string kGgInfo3Items = R"(
<Item ID="GGCOMBO" Template="Custom" Title="个股"/>
<Item ID="ZXZJLL" Template="Tab" Title="列表">
  <Item ID="L_HIS" Type="HQMG" Title="最近浏览" Zones="bk_history"/>
</Item>
<Item ID="GGINFO3" Template="Tab" Title="中间"/>
<Item ID="ZXGUNIT" Title="个股单元"/>
)";

// With neither GGINFO nor GGINFO3 the centre stays empty. The second list has bk_history as one of
// two zones, which must not count as the recently viewed list.
const std::string kNeitherItems = R"(
<Item ID="GGCOMBO" Template="Custom" Title="个股"/>
<Item ID="ZXZJLL" Template="Tab" Title="列表">
  <Item ID="L_SHAG" Type="HQMG" Title="上证A股" Zones="SHAG"/>
  <Item ID="L_HIS2" Type="HQMG" Title="别的" Zones="bk_other,bk_history"/>
</Item>
<Item ID="ZXGUNIT" Title="个股单元"/>
)";

// The screen, loaded at 1600 x 900.
std::unique_ptr<KivGgComboController> Build(Host& host) {
    // The screen keeps using the host it is given, so each test declares its Host first and the
    // screen is destroyed before it.
    auto combo = std::make_unique<KivGgComboController>(&host, host.item("GGCOMBO"), std::nullopt, nullptr);
    combo->view()->resize(1600, 900);
    combo->view()->show();
    // Drops what the children logged while being built and shown, so a test's expected list starts
    // with its own first call.
    log().clear();
    return combo;
}

QRect Frame(KivMacBaseViewController* child) { return child->view()->geometry(); }

// The pane's panels in the order in which the pane passes calls on to them; the tests compare
// whole logs, so this order matters.
const QStringList kPaneChildren{"BaseInfo:ZXGUNIT", "Mmp:ZXGUNIT", "Tick:ZXGUNIT", "Tab:HQGGINFO"};

QStringList Each(const QStringList& names, const QString& what) {
    QStringList out;
    for (const QString& name : names) out.append(name + " " + what);
    return out;
}

}  // namespace

TEST(GgComboRouting, BuildsTheChildrenOfTheFirstVariant) {
    Host host(kGgComboItems);
    auto combo = Build(host);
    ASSERT_EQ(combo->centre(), kiv::screens::GgCentre::Charts);
    EXPECT_EQ(childOf(combo->m_tabvc2())->name(), "Tab:ZXZJLL");
    EXPECT_EQ(childOf(combo->m_zsfxtvc())->name(), "FxZst:ZXZJLL");
    EXPECT_EQ(childOf(combo->m_tabvc())->name(), "Tab:GGINFO");
    // The pane is built without its chart.
    EXPECT_EQ(combo->m_gginfovc()->m_bggmode(), 1);
    EXPECT_EQ(combo->m_gginfovc()->m_zsfxtvc(), nullptr);
    // The pane carries the list's item, although its panels are built from ZXGUNIT and HQGGINFO.
    EXPECT_EQ(combo->m_gginfovc()->iteminfo(), host.item("ZXZJLL"));
    // The lists report here and give every page the single-security mark.
    EXPECT_TRUE(combo->m_tabvc2()->m_bgggnflag);
    EXPECT_EQ(combo->m_tabvc2()->vcdelegate(), combo.get());
    EXPECT_EQ(combo->m_tabvc()->vcdelegate(), combo.get());
    EXPECT_EQ(combo->m_zsfxtvc()->vcdelegate(), combo.get());
}

TEST(GgComboRouting, GgviewReachesCentrePaneAndPagesInOrder) {
    Host host(kGgComboItems);
    auto combo = Build(host);
    combo->OnPushVC(message("GGVIEW", {{"PARAM0", security("600000", 1)}}));
    // The centre is told first, then the pane's panels, then the pages. Centre and pages get the
    // security with the zoom flag added.
    QStringList want{"FxZst:ZXZJLL gg 600000 zoom"};
    // The pane takes the message itself: no ZOOMFLAG reaches its panels.
    want += Each(kPaneChildren, "gg 600000");
    want.append("Tab:GGINFO gg 600000 zoom");
    EXPECT_EQ(log(), want);
    // The screen keeps the merged map: the security from PARAM0 plus ZOOMFLAG "1".
    EXPECT_EQ(combo->m_ggdict().value("ZQCODE").toString(), "600000");
    EXPECT_EQ(combo->m_ggdict().value("ZOOMFLAG").toString(), "1");
}

TEST(GgComboRouting, GgviewWithoutParam0PassesOnlyTheZoomFlag) {
    Host host(kGgComboItems);
    auto combo = Build(host);
    combo->OnPushVC(message("GGVIEW"));
    const QVariantList infos = childOf(combo->m_zsfxtvc())->lastInfos;
    ASSERT_EQ(infos.size(), 1);
    // A missing PARAM0 does not stop the message: the charts still get one map, holding the flag
    // and no security.
    EXPECT_EQ(infos[0].toMap(), (QVariantMap{{"ZOOMFLAG", "1"}}));
}

TEST(GgComboRouting, OtherMessagesAreIgnored) {
    Host host(kGgComboItems);
    auto combo = Build(host);
    combo->OnPushVC(message("ResizeWeb", {{"WEBHEIGHT", 900}}));
    combo->OnPushVC(message("REFRESH"));
    // Neither message is one the screen handles, so no child hears of it.
    EXPECT_TRUE(log().isEmpty());
}

TEST(GgComboRouting, ZoomFlagsOfTheChartsFirstVariant) {
    Host host(kGgComboItems);
    auto combo = Build(host);
    // The expected height comes from the same function and size setting that the screen is checked
    // against, so the test holds whatever ConfirmHeight is configured.
    const float b = kiv::screens::GgComboPagesHeight(
        true, 900, KivSizeSet::sharedInstance().GetSize("TradeComponent", "ConfirmHeight"));
    ASSERT_FLOAT_EQ(combo->pagesHeight(), b);
    // The edge is rounded once and the pages take 900 - paneBottom, so pane and pages meet without
    // a gap or an overlap.
    const int paneBottom = static_cast<int>(std::lround(900 - b));
    // Restored, the charts fill the space between list and pane: 1600 - 300 - 350 = 950. Zoomed,
    // they take the pane's width too: 950 + 350 = 1300.
    const QRect restored(300, 0, 950, paneBottom);
    const QRect zoomed(300, 0, 1300, paneBottom);
    EXPECT_EQ(Frame(combo->m_tabvc2()), QRect(0, 0, 300, 900));
    EXPECT_EQ(Frame(combo->m_gginfovc()), QRect(1250, 0, 350, paneBottom));
    EXPECT_EQ(Frame(combo->m_zsfxtvc()), restored);
    EXPECT_EQ(Frame(combo->m_tabvc()), QRect(300, paneBottom, 1300, 900 - paneBottom));

    // The steps run on one screen, so each starts from the state the step before it left;
    // zoomedAfter is the state expected once the flag is handled.
    struct Step {
        QVariant flag;  // invalid: no FLAG
        bool zoomedAfter;
    };
    // From restored: "0" and a missing flag change nothing; "2" zooms; "0"
    // and missing keep the zoom; "1" restores.
    for (const Step& step : {Step{"0", false}, Step{QVariant(), false}, Step{"2", true}, Step{"0", true},
                             Step{QVariant(), true}, Step{"2", true}, Step{"1", false}, Step{"1", false}}) {
        QVariantMap extra;
        // An invalid QVariant means that FLAG is left out of the message altogether, which is not
        // the same as sending an empty value.
        if (step.flag.isValid()) extra.insert("FLAG", step.flag);
        // The charts' zoom arrows send it to the screen.
        childOf(combo->m_zsfxtvc())->send(message("ZSFXT_ZOOM", extra));
        const QString what = step.flag.isValid() ? step.flag.toString() : QStringLiteral("missing");
        EXPECT_EQ(combo->m_gginfovc()->view()->isHidden(), step.zoomedAfter) << what.toStdString();
        EXPECT_EQ(Frame(combo->m_zsfxtvc()), step.zoomedAfter ? zoomed : restored) << what.toStdString();
        // The pages follow the centre's left and bottom.
        EXPECT_EQ(Frame(combo->m_tabvc()), QRect(300, paneBottom, 1300, 900 - paneBottom)) << what.toStdString();
    }
}

TEST(GgComboRouting, CentreTabsOfTheSecondVariant) {
    Host host(kGgInfo3Items);
    auto combo = Build(host);
    ASSERT_EQ(combo->centre(), kiv::screens::GgCentre::Tabs);
    EXPECT_EQ(combo->m_zsfxtvc(), nullptr);
    EXPECT_EQ(childOf(combo->m_tabvc())->name(), "Tab:GGINFO3");
    // The tabs stand in the centre here, so no strip is kept for pages below and the pane and the
    // tabs use the full height of 900.
    EXPECT_FLOAT_EQ(combo->pagesHeight(), 0.0f);
    EXPECT_EQ(Frame(combo->m_gginfovc()), QRect(1250, 0, 350, 900));
    EXPECT_EQ(Frame(combo->m_tabvc()), QRect(300, 0, 950, 900));
    combo->OnPushVC(message("ZSFXT_ZOOM", {{"FLAG", "2"}}));
    EXPECT_TRUE(combo->m_gginfovc()->view()->isHidden());
    EXPECT_EQ(Frame(combo->m_tabvc()), QRect(300, 0, 1300, 900));
    // FLAG is a number here and a string above; 1 restores just as "1" does.
    combo->OnPushVC(message("ZSFXT_ZOOM", {{"FLAG", 1}}));
    EXPECT_FALSE(combo->m_gginfovc()->view()->isHidden());
    EXPECT_EQ(Frame(combo->m_tabvc()), QRect(300, 0, 950, 900));

    log().clear();
    combo->OnPushVC(message("GGVIEW", {{"PARAM0", security("000001", 0)}}));
    // The pane's panels come before the centre tabs, and there is no HQGGINFO entry because these
    // items do not define one.
    QStringList want{"BaseInfo:ZXGUNIT gg 000001", "Mmp:ZXGUNIT gg 000001", "Tick:ZXGUNIT gg 000001",
                     "Tab:GGINFO3 gg 000001 zoom"};
    EXPECT_EQ(log(), want);
}

TEST(GgComboRouting, NeitherItemLeavesTheCentreEmpty) {
    Host host(kNeitherItems);
    // The pane has no tabs in this layout either.
    auto combo = Build(host);
    EXPECT_EQ(combo->centre(), kiv::screens::GgCentre::None);
    EXPECT_EQ(combo->m_zsfxtvc(), nullptr);
    EXPECT_EQ(combo->m_tabvc(), nullptr);
    combo->OnPushVC(message("GGVIEW", {{"PARAM0", security("600000", 1)}}));
    EXPECT_EQ(log(), (QStringList{"BaseInfo:ZXGUNIT gg 600000", "Mmp:ZXGUNIT gg 600000", "Tick:ZXGUNIT gg 600000"}));
    // Zooming still hides the pane and restoring shows it again, though there is no centre view to
    // widen.
    combo->OnPushVC(message("ZSFXT_ZOOM", {{"FLAG", "2"}}));
    EXPECT_TRUE(combo->m_gginfovc()->view()->isHidden());
    combo->OnPushVC(message("ZSFXT_ZOOM", {{"FLAG", "1"}}));
    EXPECT_FALSE(combo->m_gginfovc()->view()->isHidden());
}

TEST(GgComboRouting, SwitchGgSelectsTheRecentlyViewedList) {
    Host host(kGgComboItems);
    auto combo = Build(host);
    combo->OnSwitchGg(QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"TARGET", 0}});
    // The history list is the fourth child (the first two have no zones).
    QStringList want{"Tab:ZXZJLL select 3", "FxZst:ZXZJLL gg 600000"};
    // The list is selected before the security goes out to the centre, the pane and the pages, and
    // this time none of them gets the zoom flag.
    want += Each(kPaneChildren, "gg 600000");
    want.append("Tab:GGINFO gg 600000");
    EXPECT_EQ(log(), want);
    // value(0) on an empty list would give an empty map and pass as well; the log comparison above
    // proves that the charts did receive the security.
    EXPECT_FALSE(childOf(combo->m_zsfxtvc())->lastInfos.value(0).toMap().contains("ZOOMFLAG"));
}

TEST(GgComboRouting, SwitchGgWithoutAHistoryListChangesNothing) {
    Host host(kNeitherItems);
    auto combo = Build(host);
    // The second list's zones only contain bk_history among others, so no list matches, and then
    // the centre and the pane are not told of the security either.
    combo->OnSwitchGg(security("600000", 1));
    combo->OnSwitchGg({});
    EXPECT_TRUE(log().isEmpty());
}

TEST(GgComboRouting, AppearanceAndSchemeOrders) {
    Host host(kGgComboItems);
    auto combo = Build(host);
    combo->viewDidAppear();
    // Appearing hands the host the pane's left edge: 1600 - 350 = 1250.
    EXPECT_DOUBLE_EQ(host.titlex, 1250);
    QStringList want = Each({"Tab:ZXZJLL", "FxZst:ZXZJLL", "Tab:GGINFO"}, "appear") + Each(kPaneChildren, "appear");
    EXPECT_EQ(log(), want);
    log().clear();
    combo->viewDidDisappear();
    want = Each({"Tab:ZXZJLL", "FxZst:ZXZJLL", "Tab:GGINFO"}, "disappear") + Each(kPaneChildren, "disappear");
    EXPECT_EQ(log(), want);
    log().clear();
    combo->changeScheme();
    // A scheme change reaches the pages first, then the list and the charts, unlike appearing and
    // disappearing, where the pages come third. The pane's panels are last in all three.
    want = Each({"Tab:GGINFO", "Tab:ZXZJLL", "FxZst:ZXZJLL"}, "scheme") + Each(kPaneChildren, "scheme");
    EXPECT_EQ(log(), want);
}

TEST(GgComboRouting, ChildrenOfClassesNotRegisteredStayEmpty) {
    Host host(kGgComboItems);
    // Set before Build, because the children are created while the screen is built. One name
    // belongs to the centre and one to a panel inside the pane, so both levels are covered.
    host.missing = {"KivFxZstViewController", "KivMmpViewController"};
    auto combo = Build(host);
    EXPECT_EQ(combo->m_zsfxtvc(), nullptr);
    EXPECT_EQ(combo->m_gginfovc()->m_mmpvc(), nullptr);
    combo->OnPushVC(message("GGVIEW", {{"PARAM0", security("600000", 1)}}));
    // The empty places are skipped and the remaining children keep their usual order.
    EXPECT_EQ(log(), (QStringList{"BaseInfo:ZXGUNIT gg 600000", "Tick:ZXGUNIT gg 600000", "Tab:HQGGINFO gg 600000",
                                  "Tab:GGINFO gg 600000 zoom"}));
    combo->OnPushVC(message("ZSFXT_ZOOM", {{"FLAG", "2"}}));
    EXPECT_TRUE(combo->m_gginfovc()->view()->isHidden());
    log().clear();
    combo->viewDidAppear();
    EXPECT_EQ(log(), (QStringList{"Tab:ZXZJLL appear", "Tab:GGINFO appear", "BaseInfo:ZXGUNIT appear",
                                  "Tick:ZXGUNIT appear", "Tab:HQGGINFO appear"}));
}
