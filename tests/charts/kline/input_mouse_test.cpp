/*
 * Drives FxtInput with clicks, pointer moves, key steps and double clicks, and checks the
 * crosshair and the model's cursor. The fixture takes a number of bars, a number of slots and the
 * first bar of the window, so a click at slot n lands on bar first + n. Moves and steps start from
 * the state an earlier click left, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "quote/core/ZbxxInfo.h"

using namespace kivtest;

// The first decimal decides: 0 gives the whole number, 1 to 5 a half, 6 and above the next whole
// number. So 2.56 gives 2.5 and 0.62 gives 1.0, while 0.09 falls to 0.
TEST(KlineInputMouse, HalfBarOffsetRoundsUpToHalves) {
    const struct {
        float in, out;
    } cases[] = {{2.26f, 2.5f}, {0.09f, 0.0f}, {0.1f, 0.5f}, {0.62f, 1.0f}, {3.14f, 3.5f},
                 {2.5f, 2.5f},  {2.56f, 2.5f}, {4.1f, 4.5f}, {3.05f, 3.0f}, {3.0f, 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(FxtInput::Get5Rate(c.in), c.out);
    }
}

TEST(KlineInputMouse, ClickOpensMovesAndClosesTheCrosshair) {
    InputChart c;
    FxtModel& m = c.model();
    c.click({c.slotX(10), c.midY()});
    ASSERT_TRUE(c.input.cross.showFlag);
    // The window starts at bar 120, so slot 10 is bar 130; the fixture's dates are 1000 plus the
    // bar index.
    EXPECT_EQ(m.cursor, 130);
    EXPECT_EQ(c.input.cross.nhisdate, 1130);
    const float G = FxtInput::Get5Rate(m.m_dWidth * 0.5f);
    EXPECT_FLOAT_EQ(c.input.cross.xPos, G + 10 * m.dPer + 3.0f);
    EXPECT_FLOAT_EQ(c.input.cross.yPos, static_cast<float>(c.midY() - m.kLineRect.y));
    EXPECT_EQ(c.host.count(QStringLiteral("DISABLE_GG_SCROLL")), 1);
    EXPECT_EQ(c.host.count(QStringLiteral("ENABLE_GG_SCROLL")), 1);

    // Pointer moves follow the bars one by one; the line stays in the pane.
    c.input.mouseMoved({c.slotX(11), m.kLineRect.y - 40});
    EXPECT_EQ(m.cursor, 131);
    // The line is held half a pixel inside the pane, but the price is still taken from the
    // pointer's own position, 40 above the top.
    EXPECT_FLOAT_EQ(c.input.cross.yPos, 0.5f);
    EXPECT_FLOAT_EQ(c.input.cross.m_fyprice, m.getPriceFromYPos(static_cast<float>(m.kLineRect.y - 40)));
    c.input.mouseMoved({c.slotX(12), m.kLineRect.bottom() + 40});
    EXPECT_EQ(m.cursor, 132);
    EXPECT_FLOAT_EQ(c.input.cross.yPos, static_cast<float>(m.kLineRect.height - 0.5));

    // A plain click closes it and the cursor goes back to the window's end.
    c.click({c.slotX(20), c.midY()});
    EXPECT_FALSE(c.input.cross.showFlag);
    EXPECT_EQ(m.cursor, 199);
}

TEST(KlineInputMouse, ClickRightOfTheLastBarOrOutsideThePaneDoesNothing) {
    InputChart c(30, 80, 0);
    FxtModel& m = c.model();
    // 30 bars in 80 slots: calData trims the window to the bars held.
    c.click({m.kLineRect.x + m.kLineRect.width - 1, c.midY()});
    EXPECT_FALSE(c.input.cross.showFlag);
    c.click({c.slotX(3), m.kLineRect.y - 1});
    EXPECT_FALSE(c.input.cross.showFlag);
    c.click({c.slotX(3), c.midY()});
    EXPECT_TRUE(c.input.cross.showFlag);
    EXPECT_EQ(m.cursor, 3);
}

TEST(KlineInputMouse, PressInTheBottomPaneLeavesTheCrosshair) {
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        InputChart c;
        FxtModel& m = c.model();
        ASSERT_GT(m.zbRect.height, 0);
        m.m_bheriflag = landscape;
        ZbxxInfo zbxx;
        zbxx.zbtypeDicts[QStringLiteral("FXTFTCYZB")] = QStringLiteral("MACD,KDJ");
        c.input.setCatalogue(&zbxx);
        m.m_nbotzbindex = 1;
        const FxtPoint inBottom{m.zbRect.x + m.zbRect.width / 2, m.zbRect.y + m.zbRect.height / 2};
        c.click(inBottom);
        EXPECT_FALSE(c.input.cross.showFlag);
        // In landscape the click steps the pane along the common list, from index 1 to 4;
        // otherwise the index stays.
        EXPECT_EQ(m.m_nbotzbindex, landscape ? 4 : 1);
        // The press in the bottom pane is spent: the next click opens.
        c.click({c.slotX(5), c.midY()});
        EXPECT_TRUE(c.input.cross.showFlag);
        // With the crosshair up, a click in the bottom pane keeps it.
        c.click(inBottom);
        EXPECT_TRUE(c.input.cross.showFlag);
    }
}

TEST(KlineInputMouse, SlotUnderThePointerIsClampedByStyle) {
    InputChart c;
    FxtModel& m = c.model();
    ASSERT_EQ(c.chart.layout.m_nShowStyle, 0);
    // With the pitch of the slots over the whole width, the last slot is 79.
    EXPECT_EQ(c.input.slotAt(m.drawWidth + 50), -1);
    // At this pitch 72 slots fill the width. x is cut to drawWidth - 1, which lies just short of
    // slot 72 and so truncates to 71.
    m.dPer = m.drawWidth / 72;
    EXPECT_EQ(c.input.slotAt(m.drawWidth + 50), static_cast<int>((m.drawWidth - 1) / m.dPer));
    EXPECT_EQ(c.input.slotAt(m.drawWidth + 50), 71);
    EXPECT_EQ(c.input.slotAt(-30), 0);
    c.chart.layout.m_nShowStyle = 1;
    EXPECT_EQ(c.input.slotAt(static_cast<float>(m.kLineRect.x - 20)), 0);
    c.chart.layout.m_nShowStyle = 2;
    EXPECT_EQ(c.input.slotAt(300), 0);
}

// True steps back and false steps forward. A refused step returns false and leaves the cursor; an
// accepted one moves the line by one dPer, takes the bar's close as the price and asks the host
// for that bar's date.
TEST(KlineInputMouse, CursorStepsForTheHistoryWindow) {
    InputChart c;
    FxtModel& m = c.model();
    m.cursor = 1;
    EXPECT_FALSE(c.input.MoveCursor(true));
    EXPECT_EQ(m.cursor, 1);
    m.cursor = 199;
    EXPECT_FALSE(c.input.MoveCursor(false));
    c.click({c.slotX(40), c.midY()});
    ASSERT_EQ(m.cursor, 160);
    const float x = c.input.cross.xPos;
    EXPECT_TRUE(c.input.MoveCursor(true));
    EXPECT_EQ(m.cursor, 159);
    EXPECT_FLOAT_EQ(c.input.cross.xPos, x - m.dPer);
    EXPECT_FLOAT_EQ(c.input.cross.m_fyprice, m.m_AnalyseData[159].closep);
    EXPECT_EQ(c.host.calls.last(), QStringLiteral("switchToHisZst 1159"));
}

TEST(KlineInputMouse, VerticalKeyStepsStopAtTheWindowEdges) {
    InputChart c(200, 80, 120);
    FxtModel& m = c.model();
    c.click({c.slotX(79), c.midY()});
    ASSERT_EQ(m.cursor, 199);
    m.m_bkivvertmode = true;
    c.input.OnKRight();
    EXPECT_EQ(m.cursor, 199);
    c.input.OnKLeft();
    EXPECT_EQ(m.cursor, 198);
    // Bar 120 is the first in the window: the step stops there although earlier bars exist.
    m.cursor = 120;
    c.input.OnKLeft();
    EXPECT_EQ(m.cursor, 120);
}

// The same call toggles: the first maximises the pane under the point (0 candles, 1 volume), the
// next restores it, and each causes one relayout.
TEST(KlineInputMouse, DoubleClickMaximisesAndRestoresAPane) {
    InputChart c;
    FxtModel& m = c.model();
    m.m_bkivvertmode = true;
    c.custom.setB3zstfxtflag(true);
    const FxtPoint inVolume{m.volRect.x + 10, m.volRect.y + m.volRect.height / 2};
    m.m_nlastbotindex = 7;
    c.input.handleLongPressGestures(inVolume);
    EXPECT_TRUE(m.m_bftmaxflag);
    EXPECT_EQ(m.m_nftmaxindex, 1);
    c.input.handleLongPressGestures(inVolume);
    EXPECT_FALSE(m.m_bftmaxflag);
    EXPECT_EQ(m.m_nlastbotindex, -1);
    c.input.handleLongPressGestures({c.slotX(3), c.midY()});
    EXPECT_TRUE(m.m_bftmaxflag);
    EXPECT_EQ(m.m_nftmaxindex, 0);
    EXPECT_EQ(c.host.relayouts, 3);
}

// The last bar drawn is 10 + 80 - 1 = 89. An offset of 4 lets one more bar in, giving 90, but not
// while m_bzoomflag is set; with no bars the result is 0, not -1.
TEST(KlineInputMouse, CursorWithoutCrosshairIsTheLastBarDrawn) {
    InputChart c(100, 80, 10);
    FxtModel& m = c.model();
    EXPECT_EQ(c.input.GetCursor(), 89);
    m.m_fklineoffset = 4;
    EXPECT_EQ(c.input.GetCursor(), 90);
    m.m_bzoomflag = true;
    EXPECT_EQ(c.input.GetCursor(), 89);
    c.setBars(0, 80, 0);
    EXPECT_EQ(c.input.GetCursor(), 0);
}
