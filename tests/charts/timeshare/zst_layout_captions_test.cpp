// The caption rows above the panes: when a row shows, and where its title
// and sixteen captions stand (the fixed measurer makes a text one point a
// character wide).
#include <gtest/gtest.h>

#include "ZstLayoutSupport.h"

namespace {

using namespace zsttest;
using kiv::charts::ZstLabels;

// A vertical-panel chart with minutes, three lower panes.
struct Rows : LayoutFixture {
    // Minutes are part of the set-up because a row needs them to show: the "no minutes" case below
    // clears them and loses every row.
    Rows() : LayoutFixture([](CustomSetting& c) { c.setNftnum_zst(3); }) {
        verticalPanel();
        model().m_MinuteData = minutes({10, 10.1f, 10.2f});
    }
    ZstLabel* title(int pane) { return layout.labels().title(pane); }
    ZstLabel* caption(int pane, int k) { return layout.labels().caption(pane, k); }
    // Alpha alone can't tell whether a row shows. Titles of panes 2 and 3 keep alpha 1 after their
    // rows are hidden, so the frame must be non-zero too.
    bool rowShown(int pane) { return title(pane)->alpha == 1 && !isZero(title(pane)->frame); }
};

// Each case starts from the vertical chart with three lower panes and changes flags or data before
// OnReSize. Panes 4 and 5 stay without a row in every case.
TEST(ZstLayoutCaptions, RowsShowOnlyInTheVerticalOrLandscapeLayoutWithMinutes) {
    struct Row {
        const char* name;
        std::function<void(Rows&)> setup;
        std::array<bool, 6> shown;
    };
    const Row rows[] = {
        {"vertical", [](Rows&) {}, {true, true, true, true, false, false}},
        {"plain", [](Rows& r) { r.model().m_bkivvertmode = false; }, {false, false, false, false, false, false}},
        {"landscape",
         [](Rows& r) {
             // The vertical flag goes off first, so the landscape flag alone has to bring the rows
             // back. It does so for panes 0 and 1, while 2 and 3 stay hidden.
             r.model().m_bkivvertmode = false;
             r.model().m_bheriflag = true;
         },
         {true, true, false, false, false, false}},
        {"history day", [](Rows& r) { r.model().m_bhisflag = true; }, {false, false, false, false, false, false}},
        {"vertical history day",
         [](Rows& r) { r.model().m_bkivvertmode_hisflag = true; },
         {false, false, false, false, false, false}},
        {"no minutes", [](Rows& r) { r.model().m_MinuteData.clear(); }, {false, false, false, false, false, false}},
        {"edition switch hides the price row",
         [](Rows& r) { r.custom().setBtirbflag(1); },
         {false, true, true, true, false, false}},
    };
    for (const Row& row : rows) {
        // A fresh fixture for each case keeps one case's flags out of the next.
        Rows r;
        row.setup(r);
        r.layout.OnReSize();
        SCOPED_TRACE(row.name);
        for (int p = 0; p < 6; ++p) EXPECT_EQ(r.rowShown(p), row.shown[static_cast<std::size_t>(p)]) << "pane " << p;
    }
}

TEST(ZstLayoutCaptions, CaptionsFollowTheTitleSevenPointsApart) {
    Rows r;
    r.layout.OnReSize();
    // Set after the full layout and followed by OnResizeZb alone, so the rows must be placed again
    // from the new left edge.
    r.model().m_nleftblank = 45;  // an empty title is 55 wide: it ends at 100
    r.layout.OnResizeZb();
    const FxtRect pane = r.model().GetZbRect(1);
    expectFrame(r.title(1)->frame, {45, pane.y - 17, 55, 15}, "title");
    for (int k = 1; k <= ZstLabels::kCaptionsPerRow; ++k) {
        SCOPED_TRACE(k);
        // An empty caption is 2 wide and the next starts 5 further on, hence the step of 7.
        // Caption 1 stands 5 past the title's end at 105, caption 16 at 105 + 15 * 7 = 210.
        expectFrame(r.caption(1, k)->frame, {105.0 + 7 * (k - 1), pane.y - 17, 2, 15}, "caption");
        EXPECT_EQ(r.caption(1, k)->alpha, 1);
    }
    // A second run with the same texts gives the same frames.
    const FxtRect last = r.caption(1, 16)->frame;
    r.layout.OnResizeZb();
    expectFrame(r.caption(1, 16)->frame, last, "repeat");
}

TEST(ZstLayoutCaptions, TitleWidthsFromTheirTexts) {
    struct Row {
        int chars;
        bool edition;
        double width;
    };
    // Without the edition flag a title is its text plus 2, but at least 55: 100 characters give
    // 102, while 40 would give 42 and are raised to 55. With the flag the width is 80 for both
    // texts.
    for (const Row row : {Row{40, false, 55}, Row{100, false, 102}, Row{40, true, 80}, Row{100, true, 80}}) {
        Rows r;
        r.custom().setBtirbflag(row.edition ? 1 : 0);
        // The text must be in place before OnReSize, which measures it to set the frame.
        r.title(2)->text = QString(row.chars, QLatin1Char('M'));
        r.layout.OnReSize();
        SCOPED_TRACE(row.chars);
        EXPECT_EQ(r.title(2)->frame.width, row.width);
    }
    // A caption is measured at no more than 310 points.
    Rows r;
    r.caption(2, 3)->text = QString(400, QLatin1Char('M'));
    r.layout.OnReSize();
    // 400 characters are measured as 310, and the 2 points of padding come on top.
    EXPECT_EQ(r.caption(2, 3)->frame.width, 312);
}

TEST(ZstLayoutCaptions, HiddenRowsKeepTheirTitlesAlphaExceptTopAndVolume) {
    Rows r;
    r.layout.OnReSize();
    // Makes sure pane 3 had a visible title first, so the alpha of 1 found later is one that was
    // kept.
    ASSERT_TRUE(r.rowShown(3));
    r.model().m_bkivvertmode = false;  // plain layout: every row hidden
    r.layout.OnReSize();
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(isZero(r.title(p)->frame));
        // Panes 0 and 1 are reset to 0, and 2 and 3 keep the 1 from the first layout. Panes 4 and
        // 5 had no row in that layout, so theirs is 0 as well.
        EXPECT_EQ(r.title(p)->alpha, p <= 1 ? 0 : (p <= 3 ? 1 : 0));
        for (int k = 1; k <= ZstLabels::kCaptionsPerRow; ++k) {
            EXPECT_TRUE(isZero(r.caption(p, k)->frame));
            EXPECT_EQ(r.caption(p, k)->alpha, 0);
        }
    }
}

TEST(ZstLayoutCaptions, ZeroingAnUnknownPaneChangesNothing) {
    Rows r;
    r.layout.OnReSize();
    const FxtRect before = r.title(2)->frame;
    // 6 and -1 lie just outside the valid panes 0 to 5. A pane 2 title and a pane 1 caption are
    // then checked to be as they were.
    r.layout.ZeroZbLabel(6);
    r.layout.ZeroZbLabel(-1);
    expectFrame(r.title(2)->frame, before, "pane 2 title");
    EXPECT_FALSE(isZero(r.caption(1, 1)->frame));
}

TEST(ZstLayoutCaptions, AFlatPaneHasNoRow) {
    Rows r;
    r.model().m_rect = {0, 0, 800, 80};  // a negative unit: every pane is flat
    r.layout.OnReSize();
    for (int p = 0; p < 6; ++p) EXPECT_FALSE(r.rowShown(p)) << p;
}

}  // namespace
