// The security-information pane over recording panels: the column's
// heights, "ResizeWeb", the index rule and the order of what the panels
// are told.
#include <gtest/gtest.h>

#include "CompositeFixture.h"
#include "quote/panels/side/panel_fixture.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace combotest;
using kiv::screens::KivGgInfoComboController;

namespace {

// Builds a pane in the given ggmode: 0 has the chart panel, 1 goes without it. The pane is sized
// and shown before the log is cleared, so a test sees only what its own calls tell the panels.
// Tests that look up no breeds leave core null.
std::unique_ptr<KivGgInfoComboController> Pane(Host& host, int ggmode, PanelCore* core = nullptr) {
    auto pane = std::make_unique<KivGgInfoComboController>(&host, host.item("ZXGUNIT"), std::nullopt, core, ggmode);
    // 800 is the height of the pane's own view. The heights tested below follow
    // host.mainViewHeight instead, so the document may be taller than this.
    pane->view()->resize(350, 800);
    pane->view()->show();
    log().clear();
    return pane;
}

QRect GgInfoPaneFrame(KivMacBaseViewController* child) { return child->view()->geometry(); }

}  // namespace

TEST(GgInfoPane, HeightsForAMainViewOf1000) {
    Host host(kGgComboItems);
    host.mainViewHeight = 1000;
    auto withChart = Pane(host, 0);
    // The panels above the tabs take 230 + 210 + 350 = 790, which leaves 1000 - 790 = 210. The
    // tabs keep at least 502, so the document grows to 790 + 502 = 1292, past the main view.
    EXPECT_FLOAT_EQ(withChart->m_ftabheight(), 502.0f);
    EXPECT_FLOAT_EQ(withChart->m_fdocheight(), 1292.0f);
    EXPECT_EQ(withChart->documentView()->height(), 1292);
    ASSERT_NE(withChart->m_zsfxtvc(), nullptr);
    EXPECT_EQ(childOf(withChart->m_zsfxtvc())->name(), "FxZst:ZXGUNIT");
    const int w = withChart->documentView()->width();
    EXPECT_EQ(GgInfoPaneFrame(withChart->m_baseinfo()), QRect(0, 0, w, 230));
    // These two panels share one row of 210: the left one takes 180 and the right one the rest of
    // the width.
    EXPECT_EQ(GgInfoPaneFrame(withChart->m_mmpvc()), QRect(0, 230, 180, 210));
    EXPECT_EQ(GgInfoPaneFrame(withChart->m_tickvc()), QRect(180, 230, w - 180, 210));
    EXPECT_EQ(GgInfoPaneFrame(withChart->m_zsfxtvc()), QRect(0, 440, w, 350));
    EXPECT_EQ(GgInfoPaneFrame(withChart->m_tabvc()), QRect(0, 790, w, 502));

    // Without the chart the tabs start at 230 + 210 = 440. The remaining 560 is above their
    // minimum of 502, so the document is exactly as high as the main view.
    auto withoutChart = Pane(host, 1);
    EXPECT_FLOAT_EQ(withoutChart->m_ftabheight(), 560.0f);
    EXPECT_FLOAT_EQ(withoutChart->m_fdocheight(), 1000.0f);
    EXPECT_EQ(withoutChart->m_zsfxtvc(), nullptr);
    EXPECT_EQ(GgInfoPaneFrame(withoutChart->m_tabvc()), QRect(0, 440, withoutChart->documentView()->width(), 560));
}

TEST(GgInfoPane, ResizeWeb) {
    Host host(kGgComboItems);
    host.mainViewHeight = 1000;
    auto pane = Pane(host, 0);
    // 100 asks for 502, which the tabs have.
    pane->OnPushVC(message("ResizeWeb", {{"WEBHEIGHT", 100}}));
    // The page's 100 comes to 100 + 22 = 122, under the minimum, so the tab panel isn't even told
    // to resize.
    EXPECT_TRUE(log().isEmpty());
    // 800 asks for 822, past the main view.
    pane->OnPushVC(message("ResizeWeb", {{"WEBHEIGHT", "800"}}));
    // The height came as text here and comes as a number below; both must read the same. The tabs
    // get 800 + 22 = 822 and the document 790 + 822 = 1612.
    EXPECT_FLOAT_EQ(pane->m_ftabheight(), 822.0f);
    EXPECT_FLOAT_EQ(pane->m_fdocheight(), 1612.0f);
    EXPECT_EQ(pane->documentView()->height(), 1612);
    EXPECT_EQ(GgInfoPaneFrame(pane->m_tabvc()).height(), 822);
    EXPECT_EQ(log(), QStringList{"Tab:HQGGINFO resize"});
    // The same height again changes nothing.
    log().clear();
    pane->OnPushVC(message("ResizeWeb", {{"WEBHEIGHT", 800}}));
    EXPECT_TRUE(log().isEmpty());
    // On a taller main view a short page lets the tabs fill it.
    host.mainViewHeight = 1400;
    pane->OnPushVC(message("ResizeWeb", {{"WEBHEIGHT", 100}}));
    // The main view's height is read anew with the message: 1400 - 790 = 610 beats both 122 and
    // 502. The tabs shrink from 822 to it, so an earlier tall page has no lasting effect.
    EXPECT_FLOAT_EQ(pane->m_ftabheight(), 610.0f);
    EXPECT_FLOAT_EQ(pane->m_fdocheight(), 1400.0f);
    EXPECT_EQ(log(), QStringList{"Tab:HQGGINFO resize"});
}

TEST(GgInfoPane, IndexThenStock) {
    Host host(kGgComboItems);
    paneltest::FakePanelCore core;
    // Breeds are keyed by market and code together. A security without an entry here is laid out
    // as a stock.
    core.breeds[{1, "880001"}] = "BKZS";
    core.breeds[{1, "000001"}] = "JYSZS";
    core.breeds[{0, "399001"}] = "HYBKZS";
    auto pane = Pane(host, 1, &core);
    const int w = pane->documentView()->width();
    for (const QVariantMap& index : {security("880001", 1), security("000001", 1), security("399001", 0)}) {
        pane->InitWithGGInfos({index});
        // For an index the tick panel takes the whole row from x = 0, and the panel to its left
        // stays in place but turns transparent.
        EXPECT_EQ(GgInfoPaneFrame(pane->m_tickvc()), QRect(0, 230, w, 210))
            << index.value("ZQCODE").toString().toStdString();
        EXPECT_DOUBLE_EQ(kiv::platform::alphaValue(pane->m_mmpvc()->view()), 0.0);
    }
    // A stock after an index must undo both changes, the frame and the alpha.
    pane->InitWithGGInfos({security("600000", 1)});
    EXPECT_EQ(GgInfoPaneFrame(pane->m_tickvc()), QRect(180, 230, w - 180, 210));
    EXPECT_DOUBLE_EQ(kiv::platform::alphaValue(pane->m_mmpvc()->view()), 1.0);
    // A breed of the same name in another market is not an index.
    pane->InitWithGGInfos({security("880001", 0)});
    EXPECT_EQ(GgInfoPaneFrame(pane->m_tickvc()), QRect(180, 230, w - 180, 210));
}

TEST(GgInfoPane, SecurityAndHooksInOrder) {
    Host host(kGgComboItems);
    auto pane = Pane(host, 0);
    // The message carries one security in PARAM0. It reaches the panels from top to bottom, the
    // tabs last.
    pane->OnPushVC(message("GGVIEW", {{"PARAM0", security("600000", 1)}}));
    EXPECT_EQ(log(), (QStringList{"BaseInfo:ZXGUNIT gg 600000", "Mmp:ZXGUNIT gg 600000", "Tick:ZXGUNIT gg 600000",
                                  "FxZst:ZXGUNIT gg 600000", "Tab:HQGGINFO gg 600000"}));
    EXPECT_EQ(pane->m_ggdict().value("ZQCODE").toString(), "600000");
    log().clear();
    // An empty array and other messages change nothing.
    pane->InitWithGGInfos({});
    pane->OnPushVC(message("ZSFXT_ZOOM", {{"FLAG", "2"}}));
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(pane->m_ggdict().value("ZQCODE").toString(), "600000");
    for (const char* what : {"appear", "disappear", "scheme"}) {
        // Cleared on each turn so that each hook is compared alone; the panels must hear it in the
        // same order as a security.
        log().clear();
        if (QString(what) == "appear") pane->viewDidAppear();
        if (QString(what) == "disappear") pane->viewDidDisappear();
        if (QString(what) == "scheme") pane->changeScheme();
        QStringList want;
        for (const char* child : {"BaseInfo:ZXGUNIT", "Mmp:ZXGUNIT", "Tick:ZXGUNIT", "FxZst:ZXGUNIT", "Tab:HQGGINFO"})
            want.append(QString(child) + " " + what);
        EXPECT_EQ(log(), want);
    }
}
