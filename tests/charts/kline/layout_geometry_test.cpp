#include <gtest/gtest.h>

#include "LayoutFixture.h"

using namespace kiv::charts;
using kivtest::LayoutChart;
using kivtest::LayoutModes;

namespace {

constexpr double kNear = 0.01;

void expectRect(const FxtRect& r, const FxtRect& want, const char* what) {
    EXPECT_NEAR(r.x, want.x, kNear) << what;
    EXPECT_NEAR(r.y, want.y, kNear) << what;
    EXPECT_NEAR(r.width, want.width, kNear) << what;
    EXPECT_NEAR(r.height, want.height, kNear) << what;
}

}  // namespace

// The six pane rectangles, the grid unit and the lower pane height of every
// layout, with the crosshair handed the same rectangles. The vertical stack
// keeps a column of 60 for its values right of the panes.
TEST(KlineLayoutGeometry, PaneRectanglesOfEveryLayout) {
    struct Case {
        const char* what;
        LayoutModes modes;
        double unit, paneHeight;
        FxtRect k, vol, zb, f3, f4, f5;
    } cases[] = {
        {"standard",
         {},
         30.2778,
         96.8889,
         {4, 26, 728, 242.2222},
         {4, 268.2222, 728, 109.8889},
         {4, 378.1111, 728, 109.8889},
         {},
         {},
         {}},
        {"two-pane",
         {.twomode = true},
         40.0893,
         128.2857,
         {4, 26, 728, 320.7143},
         {},
         {4, 346.7143, 728, 141.2857},
         {},
         {},
         {}},
        {"vertical, one pane",
         {.height = 600, .vertical = true, .dyna = true, .nftnum = 1},
         45.2083,
         180.8333,
         {1, 19, 738, 361.6667},
         {1, 416.6667, 738, 180.8333},
         {},
         {},
         {},
         {}},
        {"vertical, two panes",
         {.height = 600, .vertical = true, .dyna = true, .nftnum = 2},
         32.7188,
         130.875,
         {1, 19, 738, 261.75},
         {1, 316.75, 738, 130.875},
         {1, 466.625, 738, 130.875},
         {},
         {},
         {}},
        {"vertical, three panes",
         {.height = 600, .vertical = true, .dyna = true, .nftnum = 3},
         25.225,
         100.9,
         {1, 19, 738, 201.8},
         {1, 256.8, 738, 100.9},
         {1, 376.7, 738, 100.9},
         {1, 496.6, 738, 100.9},
         {},
         {}},
        {"vertical, four panes",
         {.height = 600, .vertical = true, .dyna = true, .nftnum = 4},
         20.2292,
         80.9167,
         {1, 19, 738, 161.8333},
         {1, 216.8333, 738, 80.9167},
         {1, 316.75, 738, 80.9167},
         {1, 416.6667, 738, 80.9167},
         {1, 516.5833, 738, 80.9167},
         {}},
        {"vertical, five panes",
         {.height = 600, .vertical = true, .dyna = true, .nftnum = 5},
         16.6607,
         66.6429,
         {1, 19, 738, 133.2857},
         {1, 188.2857, 738, 66.6429},
         {1, 273.9286, 738, 66.6429},
         {1, 359.5714, 738, 66.6429},
         {1, 445.2143, 738, 66.6429},
         {1, 530.8571, 738, 66.6429}},
        {"vertical, bottom pane maximised",
         {.height = 600, .vertical = true, .dyna = true, .nftnum = 5, .maximised = true, .maxIndex = 2},
         16.6607,
         409.2143,
         {1, 19, 738, 133.2857},
         {},
         {1, 188.2857, 738, 409.2143},
         {},
         {},
         {}},
        {"vertical, main pane maximised",
         {.height = 600, .vertical = true, .dyna = true, .nftnum = 5, .maximised = true, .maxIndex = 0},
         70.1875,
         0,
         {1, 19, 738, 561.5},
         {},
         {},
         {},
         {},
         {}},
        {"vertical, a missing pane maximised takes the volume pane",
         {.height = 600, .vertical = true, .dyna = true, .nftnum = 2, .maximised = true, .maxIndex = 3},
         32.7188,
         280.75,
         {1, 19, 738, 261.75},
         {1, 316.75, 738, 280.75},
         {},
         {},
         {},
         {}},
        {"panel form",
         {.dyna = true},
         32.4554,
         103.8571,
         {6, 65, 788, 259.6429},
         {},
         {6, 358.6429, 788, 103.8571},
         {},
         {},
         {}},
        {"panel form of the edition",
         {.dyna = true, .tirb = true},
         32.1429,
         102.8571,
         {6, 67, 788, 257.1429},
         {},
         {6, 343.1429, 788, 102.8571},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutChart chart(c.modes);
        const FxtModel& m = chart.model;
        EXPECT_NEAR(m.m_fPerUnitHeight, c.unit, kNear);
        EXPECT_NEAR(m.m_zbrectHeight, c.paneHeight, kNear);
        expectRect(m.kLineRect, c.k, "main");
        expectRect(m.volRect, c.vol, "volume");
        expectRect(m.zbRect, c.zb, "bottom");
        expectRect(m.zbf3Rect, c.f3, "f3");
        expectRect(m.zbf4Rect, c.f4, "f4");
        expectRect(m.zbf5Rect, c.f5, "f5");
        const std::array<FxtRect, 6> panes{m.kLineRect, m.volRect, m.zbRect, m.zbf3Rect, m.zbf4Rect, m.zbf5Rect};
        EXPECT_EQ(chart.layout.cross.rects, panes);
        EXPECT_EQ(chart.layout.cross.typeFlag, c.modes.dyna ? 3 : 2);
        // Only the panes with a rectangle are shown in the compact layout.
        if (c.modes.dyna) {
            EXPECT_EQ(m.m_bshowf3zbflag, m.zbf3Rect.height > 0);
            EXPECT_EQ(m.m_bshowf5zbflag, m.zbf5Rect.height > 0);
        }
    }
}

TEST(KlineLayoutGeometry, TwoPaneWithoutCaptionsAndPanelForms) {
    // Without caption rows the date strip goes and the panes take its room.
    LayoutChart chart({.twomode = true});
    chart.layout.m_bnotitleflag = true;
    chart.layout.setFrame({0, 0, 800, 500});
    const FxtModel& m = chart.model;
    EXPECT_EQ(m.dateHeight, 0);
    EXPECT_NEAR(m.m_fPerUnitHeight, (500 - 13 - 0 - 4) / 14.0 * 1.25, kNear);
    expectRect(m.kLineRect, {4, 2, 728, 8 * m.m_fPerUnitHeight}, "main");
    EXPECT_NEAR(m.zbRect.y, 2 + 8 * m.m_fPerUnitHeight, kNear);
    EXPECT_EQ(chart.layout.board().frame("minDate").height, 0);

    // With the caption rows back the date strip comes back, whatever the
    // layouts without them before.
    chart.layout.m_bnotitleflag = false;
    chart.layout.setFrame({0, 0, 800, 500});
    EXPECT_EQ(m.dateHeight, 12);
    EXPECT_EQ(chart.layout.board().frame("minDate").height, 12);

    // The panel form forces two-pane mode and puts the period bar along the
    // bottom edge, twelve cells to the width.
    LayoutChart panel({.dyna = true});
    EXPECT_TRUE(panel.model.m_btwomode);
    EXPECT_TRUE(panel.layout.cross.twomode);
    expectRect(panel.layout.zqSegmentFrame, {5, 467, 590.25, 33}, "period bar");
    EXPECT_EQ(panel.layout.zqSegWidth, 65);

    // Vertical mode clears two-pane mode before it lays out.
    LayoutChart vertical({.height = 600, .twomode = true, .vertical = true, .dyna = true, .nftnum = 3});
    EXPECT_FALSE(vertical.model.m_btwomode);
    EXPECT_FALSE(vertical.layout.cross.twomode);
}

TEST(KlineLayoutGeometry, OtherStylesKeepTheirRectanglesAndStillRefreshTheTail) {
    LayoutChart chart;
    FxtModel& m = chart.model;
    const FxtRect before = m.kLineRect;
    m.kLineRect.width = 500;  // what a style other than 0 and 1 leaves alone
    chart.layout.setShowStyle(7);
    EXPECT_EQ(m.kLineRect.width, 500);
    EXPECT_EQ(chart.layout.cross.rects[0], m.kLineRect);
    EXPECT_NEAR(chart.layout.rightDetailRect.x, before.x + 500 - 150, kNear);

    // Style 1: the axis column at the left edge, 47 wide.
    chart.layout.setShowStyle(1);
    EXPECT_NEAR(m.kLineRect.x, 800 - m.drawWidth, kNear);
    expectRect(chart.axis(0).frame, {1, m.m_fPerUnitHeight + m.kLineRect.y - 10, 47, 20}, "style 1 label 0");
}

TEST(KlineLayoutGeometry, FullViewButtonPlacesAndDetailRectangles) {
    struct Case {
        const char* what;
        LayoutModes modes;
        bool xcss;
        bool shown;
        bool back;
    } cases[] = {
        {"desktop", {}, false, false, false},
        {"vertical", {.height = 600, .vertical = true, .dyna = true, .nftnum = 5}, false, true, false},
        {"vertical, edition",
         {.height = 600, .vertical = true, .dyna = true, .tirb = true, .nftnum = 5},
         false,
         true,
         true},
        {"vertical, placement variant", {.height = 600, .vertical = true, .dyna = true, .nftnum = 5}, true, true, true},
        {"vertical, index 7 maximised",
         {.height = 600, .vertical = true, .dyna = true, .tirb = true, .nftnum = 5, .maximised = true, .maxIndex = 7},
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutChart chart(c.modes);
        chart.layout.settings.m_bxcssxsflag = c.xcss;
        chart.layout.setFrame({0, 0, c.modes.width, c.modes.height});
        const FxtLayout::FullView& f = chart.layout.fullView;
        const FxtModel& m = chart.model;
        EXPECT_EQ(f.buttonAlpha, c.shown ? 1 : 0);
        EXPECT_EQ(f.backOpacity, c.back ? 1 : 0);
        if (!c.shown) {
            EXPECT_EQ(f.button, FxtRect{});
        } else if (!c.back) {
            expectRect(f.button, {m.kLineRect.x + 50, m.kLineRect.bottom() - 35, 30, 30}, "button");
        } else {
            // At the right end of the reference pane: the volume pane, or the
            // bottom pane for a maximised index past the panes.
            const FxtRect& p = c.modes.maximised ? m.zbRect : m.volRect;
            EXPECT_NEAR(f.button.x, p.x + p.width - 30 - 15, kNear);
            const double y = c.xcss ? p.y - 30 - 2 : p.y - (p.y - m.kLineRect.bottom()) / 2 - 15;
            EXPECT_NEAR(f.button.y, y, 0.05);
            expectRect(f.back, {f.button.x - 10, f.button.y - 10, 50, 50}, "back");
        }
        expectRect(chart.layout.leftDetailRect, {m.kLineRect.x, m.kLineRect.y, 150, 220}, "left detail");
    }
}

TEST(KlineLayoutGeometry, CaptionRowsChainLeftToRightAndFollowAResize) {
    LayoutChart chart;
    FxtLayout& layout = chart.layout;
    const FxtModel& m = chart.model;
    // Empty captions are sized by their sample text; the value labels follow
    // 5 points apart, an empty one taking no width.
    FxtLabel& prevol = chart.label("prevol");
    EXPECT_EQ(prevol.frame, (FxtRect{m.volRect.x + 5, m.volRect.y, 55, 14}));
    chart.label("zb1").text = QStringLiteral("DIF:0.12");  // 8 characters, 48 points
    chart.label("zb3").text = QStringLiteral("MACD:0.1");
    layout.setFrame({0, 0, 800, 500});
    const FxtLabel& prezb = chart.label("prezb");
    const double w = std::max(53.0, 13 * 6.0) + 2;  // "MACD(5,10,20)"
    EXPECT_EQ(prezb.frame, (FxtRect{m.zbRect.x + 5, m.zbRect.y, w, 14}));
    const double x1 = prezb.frame.x + w + 5;
    EXPECT_EQ(chart.label("zb1").frame, (FxtRect{x1, prezb.frame.y, 48, 14}));
    EXPECT_EQ(chart.label("zb2").frame, (FxtRect{x1 + 53, prezb.frame.y, 0, 14}));
    EXPECT_EQ(chart.label("zb3").frame.x, x1 + 58);
    EXPECT_EQ(chart.label("zb4").frame.x, x1 + 58 + 48 + 5);

    // A resize places them again on the new panes.
    layout.setFrame({0, 0, 900, 700});
    EXPECT_NEAR(chart.label("prezb").frame.y, m.zbRect.y, kNear);
    EXPECT_NEAR(chart.label("zb1").frame.y, m.zbRect.y, kNear);
    EXPECT_NEAR(chart.label("vol16").frame.y, m.volRect.y, kNear);

    // The volume row is left alone while its caption already stands there,
    // even when its texts changed.
    chart.label("vol1").text = QStringLiteral("VOL:1");
    const FxtRect vol2 = chart.label("vol2").frame;
    layout.setFrame({0, 0, 900, 700});
    EXPECT_EQ(chart.label("vol1").frame.width, 0);
    EXPECT_EQ(chart.label("vol2").frame, vol2);
}

// Every caption row keeps off the bars and lines of the other panes: a
// lower pane laid out with a band for its caption plots below that band, and
// the row stays in it even when its text is taller than the band.
TEST(KlineLayoutGeometry, CaptionRowsKeepOffThePlotAreas) {
    const auto meets = [](const FxtRect& a, const FxtRect& b) {
        return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width &&
               b.x < a.x + a.width && a.y < b.bottom() && b.y < a.bottom();
    };
    const struct Case {
        const char* what;
        LayoutModes modes;
        bool band;  // the lower panes hold their caption band
    } cases[] = {
        {"standard", {}, true},
        {"standard, screen size", {.width = 1024, .height = 610}, true},
        {"standard, five panes asked", {.nftnum = 5}, true},
        {"vertical", {.vertical = true}, true},
        {"compact, three panes", {.height = 600, .vertical = true, .dyna = true, .nftnum = 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutChart chart(c.modes);
        const FxtModel& m = chart.model;
        const FxtRect* panes[] = {&m.volRect, &m.zbRect, &m.zbf3Rect, &m.zbf4Rect, &m.zbf5Rect};
        const char* captions[] = {"prevol", "prezb", "prezbf3", "prezbf4", "prezbf5"};
        for (std::size_t i = 0; i < std::size(panes); ++i) {
            if (panes[i]->height <= 0) continue;
            SCOPED_TRACE(captions[i]);
            const FxtRect area = m.plotArea(*panes[i]);
            EXPECT_NEAR(area.bottom(), panes[i]->bottom(), kNear);
            EXPECT_NEAR(area.height, c.band ? m.m_zbrectHeight : panes[i]->height, kNear);
            const FxtRect caption = chart.label(captions[i]).frame;
            ASSERT_GT(caption.height, 0);
            EXPECT_FALSE(meets(caption, m.kLineRect)) << "main pane";
            for (std::size_t j = 0; j < std::size(panes); ++j) {
                if (j != i) {
                    EXPECT_FALSE(meets(caption, m.plotArea(*panes[j]))) << captions[j];
                }
            }
            // The row's value labels share its line.
            const QString first = i == 0   ? QStringLiteral("vol1")
                                  : i == 1 ? QStringLiteral("zb1")
                                           : QStringLiteral("zbf%1_1").arg(i + 1);
            EXPECT_EQ(chart.label(first.toUtf8().constData()).frame.y, caption.y);
        }
    }
}

TEST(KlineLayoutGeometry, VerticalCaptionRowsAndTheEditionsWidths) {
    LayoutChart chart({.height = 600, .vertical = true, .dyna = true, .nftnum = 3});
    const FxtModel& m = chart.model;
    // Each sub pane's caption stands its height above the pane, 5 in from
    // the main pane's left edge; panes past the count get no frame.
    EXPECT_EQ(chart.label("prezbf3").frame, (FxtRect{m.kLineRect.x + 5, m.zbf3Rect.y - 17 - 1, 55, 17}));
    EXPECT_EQ(chart.label("prezbf4").frame, FxtRect{});
    EXPECT_EQ(chart.label("mainzb").frame, (FxtRect{m.kLineRect.x + 5, 19 - 17 - 1, 55, 17}));
    EXPECT_EQ(chart.label("mainzb1").frame.x, m.kLineRect.x + 5 + 55 + 5);

    // The edition: captions 80 wide, the main caption 0 wide and clear.
    LayoutChart tirb({.height = 600, .vertical = true, .dyna = true, .tirb = true, .nftnum = 3});
    EXPECT_EQ(tirb.label("prevol").frame.width, 80);
    EXPECT_EQ(tirb.label("prezb").frame.width, 80);
    EXPECT_EQ(tirb.label("mainzb").frame.width, 0);
    EXPECT_EQ(tirb.label("mainzb").textColor, QColor(Qt::transparent));
    // The volume title's triangle stands flush right, 5 points in.
    const FxtLabelBoard& board = tirb.layout.board();
    const FxtLabel& triangle = board.at(board.viewWithTag(7431, board.find(QStringLiteral("prevol"))));
    EXPECT_EQ(triangle.frame.x, 80 - 8 - 5);
}

TEST(KlineLayoutGeometry, TooSmallAViewGivesPanesWithoutHeightAndNothingBreaks) {
    for (double h : {60.0, 20.0, 0.0}) {
        SCOPED_TRACE(h);
        LayoutChart chart({.height = h});
        EXPECT_LE(chart.model.volRect.height, 13 + 4 * (h - 64) / 18 + kNear);
        chart.layout.drawAxis();
        EXPECT_TRUE(std::isfinite(chart.layout.GetCrossHeight()));
    }
    LayoutChart vertical({.height = 50, .vertical = true, .dyna = true, .nftnum = 5});
    EXPECT_LE(vertical.model.zbf5Rect.height, 0);
    vertical.layout.drawAxis();
    // Labels of panes without height are emptied, not placed.
    EXPECT_EQ(vertical.axis(11).frame, FxtRect{});
}

TEST(KlineLayoutGeometry, FrameChangeSchedulesOneRedrawPerPaneCountChange) {
    LayoutChart chart;
    chart.layout.displayScheduled = false;
    chart.layout.setFrame({0, 0, 820, 500});
    EXPECT_FALSE(chart.layout.displayScheduled);
    chart.model.m_nftnum = 3;
    chart.layout.setFrame({0, 0, 820, 500});
    EXPECT_TRUE(chart.layout.displayScheduled);
    chart.layout.displayScheduled = false;
    chart.layout.setFrame({0, 0, 820, 500});
    EXPECT_FALSE(chart.layout.displayScheduled);
    // A view below 220 high hands the crosshair a negative row height.
    chart.layout.setFrame({0, 0, 820, 200});
    EXPECT_FLOAT_EQ(chart.layout.cross.perRowHeight, (200 - 220) * 0.125f);
}

TEST(KlineLayoutGeometry, TwoPaneAxisLabelsAndCaption) {
    LayoutChart chart({.twomode = true});
    const FxtModel& m = chart.model;
    // The bottom pane shows a top and a bottom value; the middle one and
    // the two spare labels have no frame.
    for (std::size_t i : {9u, 11u, 12u}) EXPECT_EQ(chart.axis(i).frame, FxtRect{}) << i;
    EXPECT_EQ(chart.axis(8).frame, (FxtRect{m.drawWidth + 2.0, m.zbRect.y + 13, 59, 10}));
    EXPECT_NEAR(chart.axis(10).frame.y, m.zbRect.y + m.m_zbrectHeight + 13 - 10, kNear);
    EXPECT_EQ(chart.axis(8).alignment, 0);
    // Three of the main pane's labels show, on the odd grid lines.
    EXPECT_EQ(chart.axis(1).frame, FxtRect{});
    EXPECT_NEAR(chart.axis(3).frame.y, 4 * m.m_fPerUnitHeight + m.kLineRect.y - 11, kNear);
    // The first indicator caption stands on the pane's own top edge, clear.
    EXPECT_EQ(chart.label("prezb").frame.y, m.zbRect.y);
    EXPECT_EQ(chart.label("prezb").background, QColor(Qt::transparent));
    // Captions inside the panes put the values flush with the main pane's right edge.
    chart.layout.settings.m_bzblaytx = true;
    chart.layout.setFrame({0, 0, 800, 500});
    EXPECT_EQ(chart.axis(8).alignment, 1);
    EXPECT_NEAR(chart.axis(8).frame.x, m.kLineRect.x + m.kLineRect.width - 60, kNear);

    // Style 1 stops placing the bottom pane's labels once a pane is maximised.
    LayoutChart one;
    const FxtRect before = one.axis(9).frame;
    one.model.m_bftmaxflag = true;
    one.layout.m_nShowStyle = 1;
    one.layout.setFrame({0, 0, 800, 500});
    EXPECT_EQ(one.axis(9).frame, before);
    EXPECT_EQ(one.axis(0).frame.width, 47);
}
