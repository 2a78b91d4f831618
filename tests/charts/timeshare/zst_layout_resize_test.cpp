// The full relayout: blanks, caption height, unit and child views in each
// layout mode, the side panel, the period bar, the auction zone and the
// one nested relayout of the auction test.
#include <gtest/gtest.h>

#include "ZstLayoutSupport.h"

namespace {

using namespace zsttest;

// One layout mode with its expected results, filled by position. crossType is compared with the
// crosshair's typeFlag, L and R with the left and right blanks, th with the caption height, Z with
// m_nzqheight and ps with perSecHeight, the vertical unit.
struct ModeRow {
    const char* name;
    std::function<void(LayoutFixture&)> setup;
    int crossType;
    int L;
    float R;
    float th;
    float Z;
    float ps;
};

// Each ps is what the strips leave of 600, divided by the number of units the mode uses. The
// horizontal panel leaves 600 - 40 - 4.5 - 33 - 10 - 13 = 499.5 over 6, or 83.25; the vertical
// panel leaves 518 over 8, or 64.75.
TEST(ZstLayoutResize, EachModeSettlesItsBlanksAndUnit) {
    // 800 × 600, fb = 13, two lower panes in the vertical layout.
    const ModeRow rows[] = {
        {"classic", [](LayoutFixture& f) { f.classic(); }, 1, 3, 35, 16, 0, (600.0f - 32 - 13) / 6},
        {"classic with K-line button",
         [](LayoutFixture& f) {
             f.classic();
             f.model().m_bdynaMode = true;
             f.model().m_bhasfxtbut = true;
         },
         1, 3, 35, 20, 0, (600.0f - 40 - 13) / 6},
        {"classic embedded",
         [](LayoutFixture& f) {
             // The embedded chart keeps the blanks, caption height and m_nzqheight already in the
             // model instead of replacing them. The 2 of m_nzqheight is not taken from the height:
             // (600 - 30 - 13) / 6 is about 92.83.
             f.classic();
             f.model().m_bdynaMode = true;
             f.model().m_nleftblank = 7;
             f.model().m_nrightblank = 40;
             f.model().titleHeight = 15;
             f.model().m_nzqheight = 2;
         },
         1, 7, 40, 15, 2, (600.0f - 30 - 13) / 6},
        {"fixed panel", [](LayoutFixture& f) { f.fixedPanel(); }, 4, 5, 5, 0, 0, (600.0f - 10 - 13) / 6},
        {"horizontal panel", [](LayoutFixture& f) { f.horizontalPanel(); }, 4, 5, 5, 40, 33,
         (600.0f - 40 - 4.5f - 33 - 10 - 13) / 6},
        {"horizontal panel, history day",
         [](LayoutFixture& f) {
             // On a history day m_nzqheight is 0, so the 33 points of the period bar go back to
             // the panes and the unit rises from 83.25 to 88.75.
             f.horizontalPanel();
             f.model().m_bhisflag = true;
         },
         4, 5, 5, 40, 0, (600.0f - 40 - 4.5f - 0 - 10 - 13) / 6},
        {"horizontal panel, landscape",
         [](LayoutFixture& f) {
             f.horizontalPanel();
             f.model().m_bheriflag = true;
         },
         // o1 = 67 - th, o2 = 19
         4, 5, 5, 40, 33, (600.0f - 40 - (67 - 40) - 33 - 13 - 19) / 6},
        {"vertical panel", [](LayoutFixture& f) { f.verticalPanel(); }, 5, 5, 5, 14, 0,
         // o1 5, o2 31, M = 8, K = 19
         (600.0f - (5 + 31 + 14) - 13 - 19) / 8},
        {"vertical panel, five days",
         [](LayoutFixture& f) {
             f.verticalPanel();
             f.model().m_bduorzst = true;
         },
         6, 5, 5, 14, 0, (600.0f - (5 + 31 + 14) - 13 - 19) / 8},
        {"vertical panel, price pane maximised",
         [](LayoutFixture& f) {
             // A maximised price pane has no lower panes to make room for: the 19 drops out and
             // the divisor halves, giving 537 / 4 = 134.25.
             f.verticalPanel();
             f.model().m_bftmaxflag = 1;
             f.model().m_nftmaxindex = 0;
         },
         5, 5, 5, 14, 0, (600.0f - (5 + 31 + 14) - 13) / 4},
        {"vertical panel, history day with text links",
         [](LayoutFixture& f) {
             f.verticalPanel();
             f.model().m_bkivvertmode_hisflag = true;
             f.custom().setM_bfxtls_textflag(1);
         },
         5, 5, 5, 30, 0, (600.0f - 31 - 13 - 30) / 6},
    };
    for (const ModeRow& row : rows) {
        LayoutFixture f;
        row.setup(f);
        f.layout.OnReSize();
        SCOPED_TRACE(row.name);
        EXPECT_EQ(f.layout.cross().typeFlag, row.crossType);
        EXPECT_EQ(f.model().m_nleftblank, row.L);
        EXPECT_FLOAT_EQ(f.model().m_nrightblank, row.R);
        EXPECT_FLOAT_EQ(f.model().titleHeight, row.th);
        EXPECT_FLOAT_EQ(f.model().m_nzqheight, row.Z);
        EXPECT_NEAR(f.model().perSecHeight, row.ps, 1e-3);
        const float sections = f.model().m_bduorzst ? 5 : 6;
        EXPECT_NEAR(f.model().perSecWidth, (800 - row.L - row.R) / sections, 1e-3);
    }
}

TEST(ZstLayoutResize, PaneVisibilityFollowsTheLayout) {
    struct Row {
        const char* name;
        std::function<void(LayoutFixture&)> setup;
        std::array<bool, 6> shown;  // top, mid, bot, f3, f4, f5
    };
    const Row rows[] = {
        {"plain", [](LayoutFixture& f) { f.horizontalPanel(); }, {true, false, true, false, false, false}},
        {"landscape",
         [](LayoutFixture& f) {
             f.horizontalPanel();
             f.model().m_bheriflag = true;
         },
         {true, true, false, false, false, false}},
        {"vertical, three panes",
         [](LayoutFixture& f) {
             f.custom().setNftnum_zst(3);
             f.verticalPanel();
         },
         {true, true, true, true, false, false}},
        {"vertical, pane 4 maximised",
         [](LayoutFixture& f) {
             // Index 4 selects f4, and the other lower panes go off although five are configured.
             // The top flag stays on in this row and in the next, where index 0 leaves it as the
             // sole flag.
             f.custom().setNftnum_zst(5);
             f.verticalPanel();
             f.model().m_bftmaxflag = 1;
             f.model().m_nftmaxindex = 4;
         },
         {true, false, false, false, true, false}},
        {"vertical, price pane maximised",
         [](LayoutFixture& f) {
             f.verticalPanel();
             f.model().m_bftmaxflag = 1;
             f.model().m_nftmaxindex = 0;
         },
         {true, false, false, false, false, false}},
        {"edition switch",
         [](LayoutFixture& f) {
             f.custom().setBtirbflag(1);
             f.verticalPanel();
         },
         {false, true, true, false, false, false}},
    };
    for (const Row& row : rows) {
        LayoutFixture f;
        row.setup(f);
        f.layout.OnReSize();
        SCOPED_TRACE(row.name);
        const auto& m = f.model();
        // The outer parentheses keep the commas of the braced list from being read as separators
        // between macro arguments. Comparing all six flags at once also catches a pane that was
        // wrongly left on.
        EXPECT_EQ((std::array<bool, 6>{m.m_bshowtopzbflag, m.m_bshowmidzbflag, m.m_bshowbotzbflag, m.m_bshowf3zbflag,
                                       m.m_bshowf4zbflag, m.m_bshowf5zbflag}),
                  row.shown);
    }
}

// Uses the plain Fixture and builds the layout by hand, so its labels are never created. The steps
// are then called one after another and have to return without touching a label; the
// after-relayout callback must not run either, since nothing was laid out.
TEST(ZstLayoutResize, ALayoutWithoutLabelsDoesNothing) {
    Fixture f;
    kiv::charts::ZstFixedMeasurer measurer;
    ZstLayout layout(f.model, measurer);
    int runs = 0;
    layout.setAfterRelayout([&] { ++runs; });
    f.model.m_rect = {0, 0, 800, 600};
    layout.OnReSize();
    layout.setTimeAxiesLabel();
    layout.OnResizeZb();
    layout.ZeroZbLabel(1);
    layout.RelayoutLabel();
    layout.placeOverlayLabel();
    layout.layoutAxisLabels();
    layout.layoutHeader();
    layout.ClearFullTip();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(layout.labels().all().empty());
}

// The classic strips need 32 + 13 = 45 points, so a 40-point view leaves -5 / 6, about -0.83. The
// unit is stored as computed rather than held at zero, so code that uses it has to expect a
// negative value.
TEST(ZstLayoutResize, TooShortAViewGivesAUnitOfZeroOrLess) {
    LayoutFixture f;
    f.classic();
    f.model().m_rect = {0, 0, 800, 40};
    f.layout.OnReSize();
    EXPECT_LE(f.model().perSecHeight, 0);
    EXPECT_NEAR(f.model().perSecHeight, (40.0f - 32 - 13) / 6, 1e-4);
}

TEST(ZstLayoutResize, ClassicLayoutHidesTheCrosshairAndButtons) {
    LayoutFixture f;
    f.classic();
    f.layout.cross().showFlag = true;
    // Gives the child a real frame and opacity first; otherwise a zero frame afterwards could be
    // its initial state rather than the work of the relayout.
    f.layout.children().m_zqlabel = {{1, 2, 3, 4}, 1, {}};
    f.layout.OnReSize();
    EXPECT_FALSE(f.layout.cross().showFlag);
    EXPECT_TRUE(isZero(f.layout.children().m_zqlabel.frame));
    EXPECT_EQ(f.layout.children().m_zqlabel.alpha, 0);
    EXPECT_TRUE(isZero(f.layout.children().m_zqsegment.frame));
    EXPECT_EQ(f.layout.children().fxtbut.alpha, 0);
    expectFrame(f.layout.children().zstCross.frame, {0, 0, 800, 600}, "crosshair covers the view");

    // Other layouts leave the crosshair alone.
    LayoutFixture g;
    g.fixedPanel();
    g.layout.cross().showFlag = true;
    g.layout.OnReSize();
    EXPECT_TRUE(g.layout.cross().showFlag);
}

TEST(ZstLayoutResize, KLineButtonSitsInTheRightBlank) {
    LayoutFixture f;
    f.classic();
    f.model().m_bdynaMode = f.model().m_bhasfxtbut = true;
    f.layout.OnReSize();
    EXPECT_EQ(f.layout.children().fxtbut.alpha, 1);
    expectFrame(f.layout.children().fxtbut.frame, {765, 2, 35, 16}, "fxtbut");
}

// The width left by the blanks and three one-point gaps is cut into twelve shares: (800 - 10 - 3)
// / 12 is about 65.58. segWidth keeps the whole part, 65, while the bar's 590.25 is nine shares
// before truncation.
TEST(ZstLayoutResize, PeriodBarUsesTheTruncatedSegmentWidth) {
    LayoutFixture f;
    f.horizontalPanel();
    f.layout.OnReSize();
    EXPECT_EQ(f.layout.segWidth, 65);
    expectFrame(f.layout.children().m_zqsegment.frame, {5, 600 - 33, 590.25, 33}, "segment bar");
    EXPECT_EQ(f.layout.children().m_zqsegment.alpha, 1);
    EXPECT_EQ(f.layout.segSelected, 0);
    // Not landscape: the period and security buttons are hidden.
    EXPECT_EQ(f.layout.children().m_nextlabel.alpha, 0);
    // The close button spans the caption strip.
    EXPECT_EQ(f.layout.children().closeButton.alpha, 1);
    expectFrame(f.layout.children().closeButton.frame, {800 - 89, 0, 89, 40}, "close button");

    LayoutFixture g;
    g.horizontalPanel();
    g.model().m_bheriflag = true;
    g.model().m_bduorzst = true;
    g.layout.OnReSize();
    // The three buttons take the remaining shares, placed from the right edge with one point
    // between them. A bar of nine shares ends at 5 + 590.25 = 595.25, and the period button starts
    // at 800 - 7 - 196.75 = 596.25, one point later.
    const float s = (800.0f - 10 - 3) / 12;
    EXPECT_EQ(g.layout.segSelected, 1);
    expectFrame(g.layout.children().m_nextlabel.frame, {800 - 5 - s, 567, s, 33}, "next");
    expectFrame(g.layout.children().m_prelabel.frame, {800 - 5 - 1 - 2 * s, 567, s, 33}, "previous");
    expectFrame(g.layout.children().m_zqlabel.frame, {800 - 5 - 2 - 3 * s, 567, s, 33}, "period");
    EXPECT_EQ(g.layout.children().m_zqlabel.alpha, 1);
}

TEST(ZstLayoutResize, SidePanelStacksOnlyAtExactlyForty) {
    // h = H - th - 10 - Z - tab = 600 - 40 - 10 - 33 - tab.
    struct Row {
        float tab;
        bool stacked;
    };
    for (const Row row : {Row{477, true}, Row{477.5f, false}, Row{476.5f, false}}) {
        LayoutFixture f;
        f.horizontalPanel();
        f.model().m_bhavemmpflag = true;
        f.model().m_mmpwidth = 200;
        f.layout.env().GGKTab_Height = row.tab;
        f.layout.OnReSize();
        SCOPED_TRACE(row.tab);
        const auto& c = f.layout.children();
        // The order book's width becomes the right blank; the panel then starts 5 inside it, at
        // 800 - 200 + 5 = 605, and is 195 wide.
        EXPECT_FLOAT_EQ(f.model().m_nrightblank, 200);
        if (row.stacked) {
            EXPECT_TRUE(isZero(c.m_segview.frame));
            expectFrame(c.m_mmpview.frame, {605, 40, 195, 40}, "order book");
            expectFrame(c.m_tickview.frame, {605, 82, 195, 600 - 40 - 33 - 40}, "ticks");
            EXPECT_EQ(c.m_tickview.alpha, 1);
        } else {
            const float h = 600 - 40 - 10 - 33 - row.tab;
            expectFrame(c.m_segview.frame, {605, 40, 195, row.tab}, "tabs");
            expectFrame(c.m_mmpview.frame, {605, 40 + row.tab, 195, h}, "order book");
            EXPECT_EQ(c.m_mmpview.alpha, 1);
            EXPECT_EQ(c.m_tickview.alpha, 0);
        }
    }
}

// Five days divide the usable width of 790 by 5 and have no auction offset. With the auction zone
// the divisor is m_ftotalnum, and the offset is m_fbaserate sections wide. The crosshair has a
// copy of that offset, which has to agree with the layout's.
TEST(ZstLayoutResize, FiveDaysAndTheAuctionZoneSetTheSectionWidth) {
    LayoutFixture f;
    f.horizontalPanel();
    f.model().m_bduorzst = true;
    f.layout.OnReSize();
    EXPECT_FLOAT_EQ(f.model().perSecWidth, 790.0f / 5);
    EXPECT_FLOAT_EQ(f.layout.auctionOffset(), 0);

    LayoutFixture g;
    g.horizontalPanel();
    g.auction = true;
    g.layout.OnReSize();
    const float pw = 790.0f / g.model().m_ftotalnum;
    EXPECT_FLOAT_EQ(g.model().mySecWidth, pw);
    EXPECT_FLOAT_EQ(g.model().perSecWidth, pw);
    EXPECT_FLOAT_EQ(g.layout.auctionOffset(), g.model().m_fbaserate * pw);
    EXPECT_FLOAT_EQ(g.layout.cross().fjhjjOffset, g.model().m_fbaserate * pw);
    // The panel inside an embedded view: the crosshair covers the chart
    // only.
    expectFrame(g.layout.children().zstCross.frame, {5, 0, 790, 600}, "crosshair");
}

// The callback counts finished passes, nested ones included. A relayout that finds the auction
// switch changed takes the new value into m_babjhjjzst and runs once more, giving 2; with the
// switch unchanged the next call counts 1.
TEST(ZstLayoutResize, ChangingTheAuctionSwitchRunsExactlyOneNestedRelayout) {
    LayoutFixture f;
    f.horizontalPanel();
    int runs = 0;
    f.layout.setAfterRelayout([&] { ++runs; });
    f.layout.OnReSize();
    EXPECT_EQ(runs, 1);
    f.auction = true;
    runs = 0;
    f.layout.OnReSize();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(f.model().m_babjhjjzst);
    runs = 0;
    f.layout.OnReSize();
    EXPECT_EQ(runs, 1);
    // A switch that flips on every read still nests only once.
    bool flip = false;
    // The lambda toggles flip and returns the new value, so two successive reads never agree.
    // Without a limit on nesting, each pass could see a change and start another, without end.
    f.layout.setAuctionSwitch([&] { return flip = !flip; });
    runs = 0;
    f.layout.OnReSize();
    EXPECT_EQ(runs, 2);
}

TEST(ZstLayoutResize, LeftRightIconAndArrowsOfTheVerticalLayout) {
    LayoutFixture f;
    f.verticalPanel();
    f.layout.env().leftImage = QSizeF(10, 20);
    f.layout.OnReSize();
    const auto& c = f.layout.children();
    const float zb = f.model().GetZtZbBottom();
    // The image is scaled to the 31-point strip and keeps its proportions: 10 * 31 / 20 = 15.5
    // wide. It starts at 780 and so ends at 795.5, half a point past the start of the right blank.
    expectFrame(c.m_plrview.frame, {800 - 5 - 15.5 + 0.5, zb, 15.5, 31}, "icon under the price pane");
    EXPECT_EQ(c.m_plrview.alpha, 1);

    LayoutFixture g;
    g.verticalPanel();
    // A height this close to zero would scale the width to 10 * 31 / 0.00005, over six million
    // points. The layout gives width 0 instead, so x falls on the edge of the right blank plus the
    // same half point.
    g.layout.env().leftImage = QSizeF(10, 0.00005);
    g.layout.OnReSize();
    EXPECT_NEAR(g.layout.children().m_plrview.frame.x, 800 - 5 + 0.5, 1e-3);
    EXPECT_EQ(g.layout.children().m_plrview.frame.width, 0);

    LayoutFixture h;
    h.verticalPanel();
    // On a history day the two arrows appear and the icon is hidden. The left arrow starts one and
    // a half sections before the right blank, at 597.5 with sections of about 131.67, and the
    // right arrow starts at 764.
    h.model().m_bkivvertmode_hisflag = true;
    h.layout.OnReSize();
    const float x0 = (800 - 5) - 1.5f * h.model().perSecWidth;
    const float y = h.model().GetZtZbBottom() + 12;
    expectFrame(h.layout.children().pkleftview.frame, {x0, y, 27, 27}, "left arrow");
    expectFrame(h.layout.children().pkrightview.frame, {800 - 31 - 5, y, 27, 27}, "right arrow");
    EXPECT_EQ(h.layout.children().m_plrview.alpha, 0);
}

}  // namespace
