// The chip panel's requests: one calculation at a time, only the newest
// waiting request kept and started afterwards while it is still the cursor
// bar, the request's prices, the hand-over of results and the reuse of the
// last result.
#include <gtest/gtest.h>

#include "ChipFakes.h"
#include "charts/indicators/ChipModel.h"

using namespace kiv::charts;
using namespace chiptest;

namespace {

struct Panel {
    Panel() {
        model.setM_pparent(&chart);
        model.setM_chipdelegate(&chart);
    }
    // Runs the waiting calculation and hands its outcome back as the event
    // loop would.
    void finish() {
        ASSERT_TRUE(executor.runNext());
        ASSERT_FALSE(host.outcomes.empty());
        const ChipOutcome outcome = host.outcomes.back();
        host.outcomes.clear();
        model.OnCalcResult(outcome);
    }
    FakeChart chart;
    ManualExecutor executor;
    FakeHost host;
    ChipModel model{host, executor};
};

}  // namespace

TEST(ChipCoalescing, OnlyTheNewestRequestRunsAfterTheCalculation) {
    Panel p;
    p.model.ShowChipInfo2(9);
    EXPECT_TRUE(p.model.busy());
    EXPECT_EQ(p.executor.jobs.size(), 1u);
    // Three more while it runs: each is copied for, only the last waits.
    p.model.ShowChipInfo2(6);
    p.model.ShowChipInfo2(7);
    p.model.ShowChipInfo2(8);
    EXPECT_EQ(p.executor.jobs.size(), 1u);
    EXPECT_EQ(p.chart.queued.size(), 4u);
    EXPECT_EQ(p.chart.taken, 1);
    ASSERT_TRUE(p.model.waiting());
    EXPECT_EQ(p.model.waiting()->chipindex, 8);

    p.chart.cursor = 8;  // the crosshair went to bar 8 meanwhile
    p.finish();
    EXPECT_FALSE(p.model.busy());
    EXPECT_EQ(p.host.scheduled, 1) << "the waiting request is taken on the next turn";
    p.model.OnProcessNext();
    EXPECT_TRUE(p.model.busy());
    EXPECT_EQ(p.model.m_nchipindex, 8);
    EXPECT_EQ(p.executor.jobs.size(), 1u);
    EXPECT_FALSE(p.model.waiting());
    p.finish();
    EXPECT_EQ(p.host.scheduled, 1) << "nothing waits any more";
    ASSERT_TRUE(p.model.shown());
    EXPECT_EQ(p.model.shown()->m_nlastchipindex_show, 20240109) << "the date of bar 8";
}

TEST(ChipCoalescing, AWaitingRequestNoLongerCurrentIsDropped) {
    struct Case {
        const char* note;
        std::function<void(FakeChart&)> change;
    };
    const Case cases[] = {
        {"the cursor moved on", [](FakeChart& c) { c.cursor = 5; }},
        {"the window scrolled", [](FakeChart& c) { c.left = 1; }},
        {"another period", [](FakeChart& c) { c.period = 5; }},
        {"another multiple of a custom period", [](FakeChart& c) { c.mulnum = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Panel p;
        p.chart.period = 8;
        p.model.ShowChipInfo2(9);
        p.model.ShowChipInfo2(8);
        p.chart.cursor = 8;
        c.change(p.chart);
        p.finish();
        p.model.OnProcessNext();
        EXPECT_FALSE(p.model.busy());
        EXPECT_TRUE(p.executor.jobs.empty());
        EXPECT_FALSE(p.model.waiting());
    }
    // Another multiple counts only for the custom periods 8 and 9.
    Panel day;
    day.model.ShowChipInfo2(9);
    day.model.ShowChipInfo2(8);
    day.chart.cursor = 8;
    day.chart.mulnum = 3;
    day.finish();
    day.model.OnProcessNext();
    EXPECT_EQ(day.executor.jobs.size(), 1u);
}

TEST(ChipCoalescing, HiddenPanelDropsTheWaitingRequest) {
    Panel p;
    p.model.ShowChipInfo2(9);
    p.model.ShowChipInfo2(8);
    p.host.alpha = 0;
    p.finish();
    EXPECT_FALSE(p.model.busy());
    EXPECT_FALSE(p.model.waiting());
    EXPECT_EQ(p.host.scheduled, 0);
    EXPECT_EQ(p.host.redraws, 0);
    // A request while the chart is invisible drops what waits, too.
    Panel q;
    q.model.ShowChipInfo2(9);
    q.model.ShowChipInfo2(8);
    q.chart.alpha = 0;
    q.model.ShowChipInfo2(7);
    EXPECT_FALSE(q.model.waiting());
}

TEST(ChipCoalescing, RefusedRequests) {
    Panel p;
    p.model.ShowChipInfo2(-1);
    p.model.ShowChipInfo2(10);  // past the last bar
    EXPECT_FALSE(p.model.busy());
    EXPECT_TRUE(p.chart.queued.empty());
    // No chip data: the busy flag goes and no thread starts.
    p.chart.analyseCount = 0;
    p.model.ShowChipInfo2(9);
    EXPECT_FALSE(p.model.busy());
    EXPECT_TRUE(p.executor.jobs.empty());
}

TEST(ChipCoalescing, ChartWithoutChipsEndsWithoutAResult) {
    Panel p;
    p.model.ShowChipInfo2(9);
    p.finish();
    const auto first = p.model.shownResult();
    ASSERT_TRUE(first);
    // The panel switched off in the chart: the calculation ends at once and
    // the last figures stay on screen.
    p.chart.chipOn = false;
    p.chart.cursor = 8;
    p.model.ShowChipInfo2(8);
    EXPECT_EQ(p.chart.calcs, 1) << "no chips are made for it";
    p.finish();
    EXPECT_EQ(p.model.shownResult(), first);
    EXPECT_FALSE(p.model.busy());
}

TEST(ChipCoalescing, RequestPricesAndTheCrosshair) {
    Panel p;
    p.model.ShowChipInfo2(9);
    p.finish();
    const ChipResult& r = *p.model.shown();
    // Without a crosshair the cross share is the profit share at the close.
    EXPECT_FLOAT_EQ(r.m_fcrossprice_show, 10.10f);
    EXPECT_FLOAT_EQ(r.m_fcrosshlbl_show, r.m_fhlbl_show);
    EXPECT_FLOAT_EQ(r.m_maxprice_show, 11);
    EXPECT_FLOAT_EQ(r.m_minprice_show, 9);
    EXPECT_FLOAT_EQ(r.m_maxprice_show_tot, 12);
    p.chart.cross = 10.20f;
    p.model.ShowChipInfo2(9);
    p.finish();
    EXPECT_FLOAT_EQ(p.model.shown()->m_fcrossprice_show, 10.20f);
    EXPECT_FLOAT_EQ(p.model.shown()->m_fcrosshlbl_show, 0.8f);
}

TEST(ChipCoalescing, SameBarAgainReusesTheResult) {
    Panel p;
    p.model.ShowChipInfo2(9);
    p.finish();
    const auto first = p.model.shownResult();
    p.model.ShowChipInfo2(9);
    p.finish();
    EXPECT_EQ(p.model.shownResult()->m_chipmap_show, first->m_chipmap_show) << "not summed again";
    // A zero height reset the keys: summed again.
    p.model.resetCacheKeys();
    p.model.ShowChipInfo2(9);
    p.finish();
    EXPECT_NE(p.model.shownResult()->m_chipmap_show, first->m_chipmap_show);
}

TEST(ChipCoalescing, KeysResetWhileRunningAreNotTakenBack) {
    Panel p;
    p.model.ShowChipInfo2(9);
    p.model.resetCacheKeys();
    p.finish();
    EXPECT_EQ(p.model.cacheKeys().m_nlastchipindex, -1);
    EXPECT_EQ(p.model.cacheKeys().m_lastcode, QStringLiteral(""));
}

TEST(ChipCoalescing, ModesAndTheBandSelector) {
    Panel p;
    p.model.ShowChipInfo2(9);
    EXPECT_EQ(p.host.selector, 1);
    p.finish();
    p.model.selectMode(1);
    EXPECT_TRUE(p.executor.jobs.empty()) << "the mode on show asks for nothing";
    p.model.selectMode(3);
    EXPECT_EQ(p.host.selector, 0);
    EXPECT_EQ(p.executor.jobs.size(), 1u);
    p.finish();
    EXPECT_EQ(p.model.shown()->m_foutvol_show[0], 1000) << "the last five bars hold all";
    p.model.selectMode(1);
    EXPECT_EQ(p.host.selector, 1);
    p.finish();
    // The enlarged vertical chart keeps the selector hidden in every mode.
    p.chart.ftmax = p.chart.vertical = true;
    EXPECT_EQ(p.model.selectorAlpha(), 0);
}

TEST(ChipCoalescing, CancelledCalculationLeavesTheShownResult) {
    Panel p;
    p.model.ShowChipInfo2(9);
    p.finish();
    const auto first = p.model.shownResult();
    p.chart.cursor = 8;
    p.model.ShowChipInfo2(8);
    p.model.cancelRunning();
    p.finish();
    EXPECT_EQ(p.model.shownResult(), first);
    EXPECT_FALSE(p.model.busy());
}

TEST(ChipCoalescing, VerticalPositionOfAPrice) {
    Panel p;
    p.model.ShowChipInfo2(9);
    p.finish();
    // Pane 200 high, range 9 to 11, title 13: 11 at 13, 9 at 211, 10 at 112.
    EXPECT_FLOAT_EQ(p.model.getYPos(11), 13);
    EXPECT_FLOAT_EQ(p.model.getYPos(9), 211);
    EXPECT_FLOAT_EQ(p.model.getYPos(10), 112);
}
