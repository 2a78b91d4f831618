/*
 * Checks zooming, panning and flinging on the input model directly, without Qt events. The visible
 * range is the pair of m_DrawNum, the bars shown, and m_LeftNum, the first of them; most tests set
 * it, make a gesture and compare the pair. A drag sets the panning flag, and a quick release keeps
 * it set while a fling runs on in timed steps. Those steps are driven by the fixture's clock, so
 * nothing moves until a test advances it. However a pan ends, the flag must be cleared.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "InputFixture.h"

using namespace kivtest;
using std::chrono::milliseconds;

namespace {

// Sub shows more bars and Add shows fewer. The numbers stand for three ways of stepping, named in
// the table below as button, wheel and fling.
enum Step { Sub2, Add2, Sub3, Add3, Sub4, Add4 };

// The 2 family takes no argument, the 3 family takes the rate and the 4 family also the span, so a
// table row's unused values have no effect.
void inputZoomRun(FxtInput& in, Step step, float rate, int span) {
    switch (step) {
        case Sub2: in.OnSubView2(); break;
        case Add2: in.OnAddView2(); break;
        case Sub3: in.OnSubView3(rate, 0); break;
        case Add3: in.OnAddView3(rate, 0); break;
        case Sub4: in.OnSubView4(rate, 0, span); break;
        case Add4: in.OnAddView4(rate, 0, span); break;
    }
}

}  // namespace

// Zooming keeps the window's right end: 120 + 80 and 121 + 79 are both 200. When the start is
// already 0 it cannot go lower, so zooming out there moves the right end instead. If the window
// reaches past the data, its end counts as the last bar: 80 slots from 50 in 100 bars show 50,
// half of that is 25, and the start becomes 75.
TEST(KlineInputZoom, ZoomFamilies) {
    const struct {
        const char* what;
        Step step;
        int N, count, L, nmax;
        bool tirb;
        // Multiplies the count in the rows with the tirb setting: 80 * 1.5 = 120 and 80 * 0.8 =
        // 64. A rate below a half counts as a half, so 0.06 gives 40. Without the setting a wheel
        // step is one bar whatever the rate.
        float rate;
        // The number of bars a fling step adds or removes; 0 still changes the count by one.
        int span;
        int wantN, wantL;
    } cases[] = {
        {"wheel in", Add3, 80, 200, 120, -1, false, 0.06f, 0, 79, 121},
        {"wheel in to the floor", Add3, 16, 200, 184, -1, false, 0.06f, 0, 15, 185},
        {"at the floor nothing", Add3, 15, 200, 185, -1, false, 0.06f, 0, 15, 185},
        {"wheel out", Sub3, 80, 200, 120, -1, false, 0.06f, 0, 81, 119},
        {"wheel out at the oldest bar", Sub3, 80, 200, 0, -1, false, 0.06f, 0, 81, 0},
        {"wheel out limited by the bars", Sub3, 80, 82, 2, -1, false, 0.06f, 0, 81, 1},
        {"edition out by the rate", Sub3, 80, 200, 120, -1, true, 1.5f, 0, 120, 80},
        {"edition in by the rate", Add3, 80, 200, 120, -1, true, 0.8f, 0, 64, 136},
        {"edition in, rate below a half", Add3, 80, 200, 120, -1, true, 0.06f, 0, 40, 160},
        {"button out to the ceiling", Sub2, 80, 500, 300, 100, false, 0.06f, 0, 100, 280},
        {"button out at the ceiling", Sub2, 100, 500, 280, 100, false, 0.06f, 0, 100, 280},
        {"button in", Add2, 80, 500, 300, -1, false, 0.06f, 0, 40, 340},
        {"button in past the last bar", Add2, 80, 100, 50, -1, false, 0.06f, 0, 25, 75},
        {"fling out by a span", Sub4, 80, 200, 120, -1, false, 0.06f, 5, 85, 115},
        {"fling in by at least one", Add4, 80, 200, 120, -1, false, 0.06f, 0, 79, 121},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InputChart chart(c.count, c.N, c.L);
        chart.custom.setNmaxknum(c.nmax);
        chart.custom.setBtirbflag(c.tirb);
        inputZoomRun(chart.input, c.step, c.rate, c.span);
        EXPECT_EQ(chart.model().m_DrawNum, c.wantN);
        EXPECT_EQ(chart.model().m_LeftNum, c.wantL);
        // The second copy of the start must follow in every case, including those where nothing
        // changes.
        EXPECT_EQ(chart.model().m_nLeftPos, c.wantL);
        // The count is expected in the settings after a real change; a step stopped by a limit is
        // not checked for it.
        if (c.wantN != c.N) {
            EXPECT_EQ(chart.custom.m_nklinenum(), c.wantN);
        }
    }
}

TEST(KlineInputZoom, WheelStepsKeepTheFloor) {
    InputChart c(200, 80, 120);
    c.input.scrollWheel(-1);
    EXPECT_EQ(c.model().m_DrawNum, 79);
    // A wheel step also stores the new count as the default number of bars.
    EXPECT_EQ(c.custom.nklinedefdrawnum(), 79);
    c.input.scrollWheel(+1);
    EXPECT_EQ(c.model().m_DrawNum, 80);
    // No zoom while the crosshair shows or a button is down.
    c.click({c.slotX(3), c.midY()});
    c.input.scrollWheel(-1);
    EXPECT_EQ(c.model().m_DrawNum, 80);
}

// Lock 1 means sideways and 2 means up and down. Sideways is tested first, so 6 across and 20 down
// still locks to 1 and leaves the count alone. With 4 across and 6 down only the second passes
// five points: down zooms out to 81, up zooms in to 79.
TEST(KlineInputZoom, DragLocksToTheFirstAxisBeyondFivePoints) {
    const struct {
        double dx, dy;
        int lock;
        int wantN;
    } cases[] = {{4, 6, 2, 81}, {6, 20, 1, 80}, {-6, -20, 1, 80}, {3, -7, 2, 79}};
    for (const auto& d : cases) {
        SCOPED_TRACE(testing::Message() << d.dx << "/" << d.dy);
        InputChart c(200, 80, 100);
        const FxtPoint start{c.slotX(40), c.midY()};
        c.input.mouseDown(start, 1);
        c.input.mouseDragged({start.x + d.dx, start.y + d.dy});
        EXPECT_EQ(c.input.m_bdirectionupdown, d.lock);
        EXPECT_EQ(c.model().m_DrawNum, d.wantN);
        EXPECT_TRUE(c.model().m_bpaningflag);
    }
}

TEST(KlineInputZoom, PanCrossesSlotsOrShiftsTheStrip) {
    InputChart c(200, 80, 100);
    FxtModel& m = c.model();
    // A round slot width, set by hand, makes the distances below easy to follow.
    m.dPer = 10;
    // 402 points lie 2 points into slot 40. Moving 6 further stays in that slot, so the start
    // holds and the strip shifts by 6. Moving 31 reaches 433 in slot 43: three slots are crossed,
    // the start drops from 100 to 97 and the shift returns to 0.
    const double x0 = m.kLineRect.x + 402;
    c.input.mouseDown({x0, c.midY()}, 1);
    c.input.mouseDragged({x0 + 6, c.midY()});
    EXPECT_EQ(m.m_LeftNum, 100);
    EXPECT_FLOAT_EQ(m.m_fklineoffset, 6);
    c.input.mouseDragged({x0 + 31, c.midY()});
    EXPECT_EQ(m.m_LeftNum, 97);
    EXPECT_FLOAT_EQ(m.m_fklineoffset, 0);
}

namespace {

// Presses at x, drags `dx` points in one move and lets go at once.
void fling(InputChart& c, double x, double dx) {
    // The clock stands still between press and release, which makes the drag quick enough to start
    // a fling.
    c.input.mouseDown({x, c.midY()}, 1);
    c.input.mouseDragged({x + dx, c.midY()});
    c.input.mouseUp({x + dx, c.midY()}, 1);
}

void settle(InputChart& c) {
    // The limit of 200 steps keeps a fling that never ends from hanging the run; the checks after
    // it then fail instead.
    for (int i = 0; i < 200 && c.input.inertiaPending(); ++i) c.clock.advance(milliseconds(FxtInput::kInertiaMs));
}

}  // namespace

TEST(KlineInputZoom, FlingFirstStepIsSixAndThreeQuarterBars) {
    InputChart c(400, 80, 200);
    FxtModel& m = c.model();
    m.dPer = 10;
    fling(c, m.kLineRect.x + 400, 90);
    ASSERT_TRUE(c.input.inertiaPending());
    ASSERT_TRUE(m.m_bpaningflag);
    const int before = m.m_LeftNum;
    // The release itself moves nothing; the first step comes after one full interval.
    c.clock.advance(milliseconds(FxtInput::kInertiaMs - 1));
    EXPECT_EQ(m.m_LeftNum, before);
    c.clock.advance(milliseconds(1));
    // The cast cuts the fraction: the 90 point drag crossed nine slots, so from 191 the step leads
    // to 184.25 and the window starts at 184.
    EXPECT_EQ(m.m_LeftNum, static_cast<int>(before - 6.75f));
    settle(c);
    EXPECT_FALSE(c.input.m_binertia_heri);
    EXPECT_FALSE(m.m_bpaningflag);
    EXPECT_GT(m.m_LeftNum, 0);  // it ran out of strength before the start
}

TEST(KlineInputZoom, FlingStopsAtTheEnds) {
    {
        InputChart c(200, 80, 30);
        c.model().dPer = 10;
        fling(c, c.model().kLineRect.x + 400, 90);
        settle(c);
        // The drag leaves the start at 21, and the steps that follow must stop at 0 and not go
        // below it. In the other direction the limit is 200 - 80 = 120, where the newest bar is
        // the last one shown.
        EXPECT_EQ(c.model().m_LeftNum, 0);
        EXPECT_FALSE(c.input.inertiaPending());
        EXPECT_FALSE(c.model().m_bpaningflag);
    }
    {
        InputChart c(200, 80, 100);
        c.model().dPer = 10;
        fling(c, c.model().kLineRect.x + 400, -90);
        settle(c);
        EXPECT_EQ(c.model().m_LeftNum, 120);
        EXPECT_FALSE(c.input.inertiaPending());
    }
}

TEST(KlineInputZoom, OlderBarsAreAskedForOncePerPage) {
    InputChart c(200, 80, 30);
    FxtModel& m = c.model();
    m.dPer = 10;
    fling(c, m.kLineRect.x + 400, 90);
    settle(c);
    // Several steps come near the start while the fling runs, yet a single request goes out, as
    // the number of bars read has not changed since it was sent.
    EXPECT_EQ(c.host.count(QStringLiteral("getMoreFXTData")), 1);
    // The page arrived: the next change near the start asks again, once.
    m.m_ReadNum = 350;
    c.input.OnSubView3(m.m_ratezoom, 0);
    c.input.OnSubView3(m.m_ratezoom, 0);
    EXPECT_EQ(c.host.count(QStringLiteral("getMoreFXTData")), 2);
}

TEST(KlineInputZoom, AnyInputStopsAFling) {
    InputChart c(400, 80, 200);
    c.model().dPer = 10;
    fling(c, c.model().kLineRect.x + 400, 90);
    ASSERT_TRUE(c.input.inertiaPending());
    // A bare move without a button is enough. It must also clear the panning flag, since no
    // release will follow to do so.
    c.input.mouseMoved({10, 10});
    EXPECT_FALSE(c.input.m_binertia_heri);
    EXPECT_FALSE(c.model().m_bpaningflag);
    const int left = c.model().m_LeftNum;
    c.clock.advance(milliseconds(500));
    EXPECT_EQ(c.model().m_LeftNum, left);
}

TEST(KlineInputZoom, ReleaseOutsideTheMainPaneEndsThePan) {
    InputChart c(200, 80, 100);
    FxtModel& m = c.model();
    m.dPer = 10;
    const double x0 = m.kLineRect.x + 400;
    c.input.mouseDown({x0, c.midY()}, 1);
    c.input.mouseDragged({x0 + 40, c.midY()});
    ASSERT_TRUE(m.m_bpaningflag);
    // Waiting a second before the release keeps it from becoming a fling, so the pan has to end at
    // the release.
    c.clock.advance(milliseconds(1000));
    c.input.mouseUp({m.kLineRect.x + m.kLineRect.width + 30, c.midY()}, 1);
    EXPECT_FALSE(m.m_bpaningflag);
    EXPECT_FLOAT_EQ(m.m_fklineoffset, 0);
    // A lost grab in the middle of a drag ends it too.
    c.input.mouseDown({x0, c.midY()}, 1);
    c.input.mouseDragged({x0 + 3, c.midY()});
    // Three points are too few to lock a direction, but the pan has already begun, so a lost grab
    // has something to end.
    ASSERT_TRUE(m.m_bpaningflag);
    c.input.mouseGrabLost();
    EXPECT_FALSE(m.m_bpaningflag);
    EXPECT_EQ(c.input.m_bdragedflag, 0);
}

// A saved count wins over the default. The floor of 15 raises what is drawn but not what is saved:
// 9 stays 9. Without a saved count the default is used and saved, though a default of 300 is not
// taken and gives 60. With neither, the result here is 80.
TEST(KlineInputZoom, SavedBarCountComesBack) {
    const struct {
        bool save;
        int saved, def;
        bool tirb, twomode, heri;
        int wantN, wantSaved;
    } cases[] = {
        {true, 9, -1, false, false, false, 15, 9},      {true, 120, -1, false, false, false, 120, 120},
        {true, -1, 100, false, false, false, 100, 100}, {true, -1, 300, false, false, false, 60, 60},
        {true, -1, -1, false, false, true, 80, 80},     {false, 50, 100, true, true, false, 60, 60},
    };
    for (const auto& k : cases) {
        InputChart c;
        c.custom.setM_bsaveknumflag(k.save);
        c.custom.setM_nklinenum(k.saved);
        c.custom.setNklinedefdrawnum(k.def);
        c.custom.setBtirbflag(k.tirb);
        c.model().m_btwomode = k.twomode;
        c.model().m_bheriflag = k.heri;
        c.model().m_nlastperiod = 4;
        c.input.ResetDrawNum();
        EXPECT_EQ(c.model().m_DrawNum, k.wantN);
        EXPECT_EQ(c.custom.m_nklinenum(), k.wantSaved);
        // Set to 4 above, so the -1 shows that the remembered period is forgotten along with the
        // old count.
        EXPECT_EQ(c.model().m_nlastperiod, -1);
    }
}

TEST(KlineInputZoom, PinchChangesNothingAndVerticalSwipesNoteTheInputTime) {
    enum Gesture { Pinch, SwipeUp, SwipeDown };
    const struct {
        const char* what;
        Gesture gesture;
        bool live;  // the interactive layout (m_bdynaMode)
        bool panning;
        int bars;
        bool crosshair;
        bool noted;
    } cases[] = {
        {"swipe up", SwipeUp, true, false, 200, false, true},
        {"swipe down", SwipeDown, true, false, 200, false, true},
        {"swipe outside the interactive layout", SwipeUp, false, false, 200, false, false},
        {"swipe while panning", SwipeDown, true, true, 200, false, false},
        {"swipe without bars", SwipeUp, true, false, 0, false, false},
        {"swipe under the crosshair", SwipeDown, true, false, 200, true, false},
        {"pinch", Pinch, true, false, 200, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        InputChart c(200, 80, 120);
        FxtModel& m = c.model();
        // The click comes before the bars are cleared and the flags changed, because the crosshair
        // opens on a bar of the normal interactive chart.
        if (k.crosshair) c.click({c.slotX(4), c.midY()});
        ASSERT_EQ(c.input.cross.showFlag, k.crosshair);
        if (k.bars == 0) m.m_AnalyseData.clear();
        m.m_bdynaMode = k.live;
        m.m_bpaningflag = k.panning;
        m.m_nlastreftime = 7;
        // Taken after the set-up, so that the comparisons below see the gesture alone.
        const int left = m.m_LeftNum, drawn = m.m_DrawNum, cursor = m.cursor;
        switch (k.gesture) {
            case Pinch: c.input.OnPinchKLine(); break;
            case SwipeUp: c.input.OnSwipKLine_Up(); break;
            case SwipeDown: c.input.OnSwipKLine_Down(); break;
        }
        // The fixture's clock stands still, so the exact second can be compared; where the swipe
        // is refused, the marker 7 must remain.
        EXPECT_EQ(m.m_nlastreftime, k.noted ? c.clock.now().toSecsSinceEpoch() : 7);
        EXPECT_EQ(m.m_LeftNum, left);
        EXPECT_EQ(m.m_DrawNum, drawn);
        EXPECT_EQ(m.cursor, cursor);
        EXPECT_EQ(c.input.cross.showFlag, k.crosshair);
        EXPECT_EQ(m.m_bpaningflag, k.panning);
        EXPECT_EQ(c.host.count(QStringLiteral("DRAG_KLINE")), 0);
        EXPECT_EQ(c.host.count(QStringLiteral("getMoreFXTData")), 0);
    }
}
