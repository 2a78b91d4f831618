// The pointer: x to minute, time and price, the crosshair shown and hidden
// by clicks, the history swipe, the pane-maximising double click.
#include <cmath>

#include <gtest/gtest.h>

#include "ZstInputSupport.h"
#include "ui/config/CustomSetting.h"

namespace {

using namespace zsttest;

// In one-day mode the minute is (x - 3) / 2 rounded with halves going up: 7.9 gives 2.45 and so 2,
// 8.0 gives 2.5 and so 3. The result is held between 0 and the last minute, but with no minutes
// there is no upper limit, so x 400 gives 198.5 and then 199.
TEST(ZstInputPointer, XToMinuteTable) {
    struct Row {
        const char* name;
        bool auction;
        bool fiveDay;
        int held;  // minutes held
        float x;
        int minute;
    } rows[] = {
        {"one day, below a half", false, false, 240, 7.9f, 2},
        {"one day, a half goes up", false, false, 240, 8.0f, 3},
        {"one day, left of the first slot", false, false, 240, 1.0f, 0},
        {"one day, past the last minute", false, false, 10, 400.0f, 9},
        {"one day, nothing held", false, false, 0, 400.0f, 199},
        {"auction zone, a half goes up", true, false, 240, 3 + 75 + 5.0f, 3},
        {"auction zone, inside the zone", true, false, 240, 40.0f, 0},
        {"five days of five", false, true, 1200, 303.0f, 600},
        {"five days, three held", false, true, 720, 303.0f, 600},
        {"five days, three held, past them", false, true, 720, 500.0f, 719},
    };
    for (const Row& r : rows) {
        InputFixture f;
        kiv::charts::ZstModel& m = f.model();
        m.m_nleftblank = 3;
        m.m_nrightblank = 35;
        m.viewWidth = 638;  // a plot 600 wide
        m.m_pos = 2;
        m.mySecWidth = 50;
        // The auction zone takes 1.5 * 50 = 75 points to the right of the left blank, so minute 0
        // starts at x 78. At x 83 the minute is 5 / 2 = 2.5, rounded to 3, and any x inside the
        // zone gives 0.
        m.m_babjhjjzst = m.m_bshowabjhjj = r.auction;
        m.m_fbaserate = 1.5f;
        m.m_bduorzst = r.fiveDay;
        // Five-day mode spreads 5 * 240 = 1200 minutes over the 600 points, however many days are
        // held. So x 303 is minute 600 with three days as well, and x 500 would be about 994 but
        // stops at the last held minute, 719.
        m.m_5zstans.jyminlen = 240;
        m.m_5zstans.recentnum = r.fiveDay ? static_cast<int16_t>(r.held / 240) : 0;
        m.m_MinuteData = minutes(std::vector<float>(static_cast<std::size_t>(r.held), 10.0f));
        EXPECT_EQ(f.input.GetCursorFromXPos(r.x), r.minute) << r.name;
    }
}

TEST(ZstInputPointer, TimeTextOfTheMinuteUnderX) {
    InputFixture f;
    kiv::charts::ZstModel& m = f.model();
    m.m_nleftblank = 3;
    m.m_pos = 2;
    EXPECT_EQ(f.input.GetMinuteFromXpos(10), QString());  // nothing held
    m.m_MinuteData = minutes({10, 10, 10});
    m.m_MinuteData[0].minute = 570;
    // Minutes count from midnight and may run past it: 1500 - 1440 = 60 is shown as 01:00.
    m.m_MinuteData[1].minute = 1500;
    m.m_MinuteData[2].minute = 1439;
    EXPECT_EQ(f.input.GetMinuteFromXpos(3), QStringLiteral("09:30"));
    EXPECT_EQ(f.input.GetMinuteFromXpos(5), QStringLiteral("01:00"));
    // With a left blank of 3 and slots of 2, x 50 lies far past the three minutes and is held at
    // index 2, whose 1439 is 23:59.
    EXPECT_EQ(f.input.GetMinuteFromXpos(50), QStringLiteral("23:59"));
}

TEST(ZstInputPointer, Get5RateTable) {
    // Positive values go up to the next multiple of 0.5 and exact multiples stay: 1.26 gives 1.5,
    // and 2.0 stays 2.0. The negative sample gives 0, not -0.5.
    const std::pair<float, float> rows[] = {{0.83f, 1.0f}, {0.5f, 0.5f}, {0.1f, 0.5f},
                                            {1.26f, 1.5f}, {2.0f, 2.0f}, {-0.83f, 0.0f}};
    for (const auto& [x, want] : rows) EXPECT_FLOAT_EQ(ZstInput::Get5Rate(x), want) << x;
}

// A vertical chart of 120 minutes, laid out, with its slot width worked out.
struct Shown : InputFixture {
    Shown() : InputFixture([](CustomSetting& c) { c.setNftnum_zst(3); }) {
        chart.verticalPanel();
        std::vector<float> prices;
        // Prices climb from 10.00 to 10.19 and start again every 20 minutes, so the price pane has
        // a real range to scale.
        for (int i = 0; i < 120; ++i) prices.push_back(10 + 0.01f * static_cast<float>(i % 20));
        show(prices);
        // This comes last, after the panel and its minutes are in place, so that the tests read a
        // current m_pos.
        input.updateColumnWidth();
    }
    FxtPoint inPrice(double x) const {
        // The cast is needed because model() is not a const method; only the pane's rectangle is
        // read. The point is at half the pane's height, well away from its edges.
        const FxtRect p = const_cast<Shown*>(this)->model().GetZbRect(0);
        return {x, p.y + p.height / 2};
    }
    void click(FxtPoint p) {
        // Press and release happen at the same point with a click count of 1, so this can be taken
        // neither for a drag nor for a double click.
        input.mouseDown(p, 1);
        input.mouseUp(p, 1);
    }
};

TEST(ZstInputPointer, AClickShowsTheCrosshairAndTheNextHidesIt) {
    Shown f;
    const float slot = f.model().m_pos;
    // With a slot width of 0 each minute would fall on the same x and the position checks below
    // would prove nothing.
    ASSERT_GT(slot, 0);
    const double x = f.model().m_nleftblank + 40 * slot;
    f.click(f.inPrice(x));
    EXPECT_TRUE(f.input.cross.showFlag);
    EXPECT_TRUE(f.screen.tracking);
    EXPECT_TRUE(f.screen.detailShown);
    EXPECT_TRUE(f.input.detailShowFlag);
    EXPECT_EQ(f.screen.crosses, 1);
    // The crosshair's x is measured from the start of the plot, so the left blank that was added
    // to the click position is gone again.
    EXPECT_NEAR(f.input.cross.xPos, 40 * slot, 1e-3);
    EXPECT_EQ(f.input.cross.m_strtime, QStringLiteral("10:10"));  // minute 40 after 9:30
    // The data box stands right of the middle for a pointer left of it.
    const FxtRect p0 = f.model().GetZbRect(0);
    // The box is 80 wide and stands 5 from the pane's right edge, which makes the 85. On the other
    // side it sits flush with the left edge, without that gap.
    EXPECT_NEAR(f.screen.detailFrame.x, p0.x + p0.width - 85, 1e-3);
    EXPECT_NEAR(f.screen.detailFrame.y, p0.y + 5, 1e-3);
    EXPECT_NEAR(f.screen.detailFrame.width, 80, 1e-3);
    EXPECT_NEAR(f.screen.detailFrame.height, 280, 1e-3);
    // Moving follows the minutes; the box goes left for a pointer right of
    // the middle.
    f.input.mouseMoved(f.inPrice(p0.x + p0.width - 20));
    EXPECT_EQ(f.input.GetCursorFromXPos(static_cast<float>(p0.x + p0.width - 20)), 119);
    EXPECT_NEAR(f.screen.detailFrame.x, p0.x, 1e-3);
    f.click(f.inPrice(x));
    EXPECT_FALSE(f.input.cross.showFlag);
    EXPECT_FALSE(f.screen.tracking);
    EXPECT_FALSE(f.screen.detailShown);
    EXPECT_FALSE(f.input.detailShowFlag);
    // The page's scrolling is locked on press and freed on release, once for each of the two
    // clicks. The move in between adds no message, and a missing release message would leave the
    // page locked.
    EXPECT_EQ(f.page.types(),
              (QStringList{"DISABLE_GG_SCROLL", "ENABLE_GG_SCROLL", "DISABLE_GG_SCROLL", "ENABLE_GG_SCROLL"}));
}

TEST(ZstInputPointer, AClickOnePointInsideTheAuctionEdgeDoesNothing) {
    Shown f;
    kiv::charts::ZstModel& m = f.model();
    m.m_babjhjjzst = m.m_bshowabjhjj = true;
    f.custom().setBJhjj_gnflag_vert(1);
    // The auction zone changes the layout, so the panes are laid out again and the slot width
    // worked out before the edge is computed from m_fbaserate and mySecWidth.
    f.chart.layout.OnReSize();
    f.input.updateColumnWidth();
    const double edge = m.m_nleftblank + m.m_fbaserate * m.mySecWidth;
    // A zone at least 10 points wide must really exist; otherwise the edge would fall together
    // with the plot's left side and the test would not touch the zone at all.
    ASSERT_GT(edge, m.m_nleftblank + 10);
    f.click(f.inPrice(edge + 1));
    EXPECT_FALSE(f.input.cross.showFlag);
    f.click(f.inPrice(edge + 2));
    EXPECT_TRUE(f.input.cross.showFlag);
    // With the zone on, the crosshair's x counts from the zone's right edge, so a click 2 points
    // past it gives 2.
    EXPECT_NEAR(f.input.cross.xPos, 2, 1e-3);
}

TEST(ZstInputPointer, AClickUnderTheTitleKeepsItsDistanceByCrosshairType) {
    for (const int type : {1, 4}) {
        // The classic page, live: the price pane starts right under the title.
        InputFixture f;
        f.chart.classic();
        f.model().m_bdynaMode = true;
        f.show({10, 10.1f, 10.2f, 10.1f});
        f.input.updateColumnWidth();
        f.input.cross.typeFlag = type;
        const float h = f.model().titleHeight;
        const FxtRect p0 = f.model().GetZbRect(0);
        // The expected heights below are counted from the title, so the test depends on the price
        // pane starting exactly at the title's height.
        ASSERT_FLOAT_EQ(static_cast<float>(p0.y), h);
        const FxtPoint p{p0.x + 50, h + 2};
        f.input.mouseDown(p, 1);
        f.input.mouseUp(p, 1);
        ASSERT_TRUE(f.input.cross.showFlag) << type;
        // A click 2 points under the title stays where it is for type 1. For type 4 the crosshair
        // is placed 6 points under the title.
        EXPECT_FLOAT_EQ(f.input.cross.yPos, type == 1 ? h + 2 : h + 6) << type;
        // Outside the vertical and horizontal pages a click reaches the host.
        EXPECT_EQ(f.owner.count(QStringLiteral("OnZstSingleClick")), 1);
    }
}

TEST(ZstInputPointer, AHistorySwipeAsksForOneDayUntilTheHostResets) {
    Shown f;
    kiv::charts::ZstModel& m = f.model();
    m.m_bhisflag = true;
    // The distance must be exceeded, not just reached: from x 200, the drag to 250 is exactly 50
    // and sends nothing, while 260 sends direction 1, a swipe to the right.
    m.perSecWidth = 40;  // the swipe then needs 50 points
    f.owner.answered.insert(ZstOptional::dealTheDirection);
    const FxtPoint start = f.inPrice(200);
    f.input.mouseDown(start, 1);
    f.input.mouseDragged({250, start.y});
    EXPECT_EQ(f.owner.calls.count(), 0);
    f.input.mouseDragged({260, start.y});
    EXPECT_EQ(f.owner.calls, QStringList{QStringLiteral("dealTheDirection 1")});
    f.input.mouseDragged({330, start.y});
    f.input.mouseUp({330, start.y}, 1);
    // Releasing and pressing again does not allow another swipe. The flag in the model is still
    // set, so even 100 points to the left send nothing until it is cleared.
    f.input.mouseDown(start, 1);
    f.input.mouseDragged({100, start.y});
    EXPECT_EQ(f.owner.calls.count(), 1);
    // The host's next day clears the flag: a swipe to the left goes out.
    m.slideFlag = 0;
    f.input.mouseDown(start, 1);
    f.input.mouseDragged({140, start.y});
    EXPECT_EQ(f.owner.calls.last(), QStringLiteral("dealTheDirection 0"));
    // A host that does not take the message gets no swipes.
    Shown g;
    g.model().m_bhisflag = true;
    g.input.mouseDown(g.inPrice(200), 1);
    g.input.mouseDragged({300, g.inPrice(200).y});
    EXPECT_TRUE(g.owner.calls.isEmpty());
    // The flag must stay 0 when the message could not be sent, as it is the host that clears it.
    EXPECT_EQ(g.model().slideFlag, 0);
}

TEST(ZstInputPointer, DoubleClicksMaximiseAndRestoreAPane) {
    Shown f;
    f.custom().setB3zstfxtflag(1);
    f.custom().setM_blp_ftmax(1);
    kiv::charts::ZstModel& m = f.model();
    // The marker 7 in the five lower panes shows afterwards which of them were reset.
    m.m_nlastmidindex = m.m_nlastbotindex = m.m_nlastf3index = m.m_nlastf4index = m.m_nlastf5index = 7;
    const FxtRect bottom = m.GetZbRect(2);
    ASSERT_GT(bottom.height, 1);
    const FxtPoint in2{bottom.x + 20, bottom.y + bottom.height / 2};
    f.input.mouseDown(in2, 1);
    f.input.mouseUp(in2, 1);
    // A double click reaches the input as an ordinary click followed by a press with count 2, so
    // the first click must not leave a trace of its own.
    f.input.mouseDown(in2, 2);
    f.input.mouseUp(in2, 2);
    EXPECT_EQ(m.m_bftmaxflag, 1);
    EXPECT_EQ(m.m_nftmaxindex, 2);
    const FxtRect big = m.GetZbRect(2);
    EXPECT_GT(big.height, bottom.height);
    // The point is taken from the enlarged rectangle, because the pane has moved and grown.
    // Restoring already happens on the press; no release is sent.
    f.input.mouseDown({big.x + 20, big.y + big.height / 2}, 2);
    EXPECT_EQ(m.m_bftmaxflag, 0);
    // The pane that was maximised keeps its last index, while the four other lower panes are reset
    // to -1 when they come back.
    EXPECT_EQ(m.m_nlastbotindex, 7);
    EXPECT_EQ(m.m_nlastmidindex, -1);
    EXPECT_EQ(m.m_nlastf3index, -1);
    EXPECT_EQ(m.m_nlastf4index, -1);
    EXPECT_EQ(m.m_nlastf5index, -1);
    EXPECT_FALSE(f.input.cross.showFlag);
}

TEST(ZstInputPointer, ASingleClickInALowerPaneLeavesTheCrosshair) {
    Shown f;
    const FxtRect volume = f.model().GetZbRect(1);
    f.click({volume.x + 30, volume.y + volume.height / 2});
    EXPECT_FALSE(f.input.cross.showFlag);
    EXPECT_EQ(f.screen.crosses, 0);
    // On the vertical page the click is not passed on to the host either, unlike on the classic
    // page, where OnZstSingleClick is sent.
    EXPECT_EQ(f.owner.count(QStringLiteral("OnZstSingleClick")), 0);
}

}  // namespace
