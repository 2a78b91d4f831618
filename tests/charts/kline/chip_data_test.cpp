// The K-line chart's chip data: the chip window, the decay of each bar's
// volume by the later bars' turnover, the price levels a bar is spread
// over and the running extremes. Expected values are worked out by hand
// from the bars of each case.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "charts/kline/FxtChipData.h"
#include "charts/kline/FxtModel.h"
#include "formula/calc_series.h"

using namespace kiv::charts;

namespace {

Analyse_Unit bar(int date, float low, float high, float volume, float settle = 0) {
    Analyse_Unit b;
    b.date = date;
    b.lowp = low;
    b.highp = high;
    b.openp = b.closep = (low + high) / 2;
    b.volumn = volume;
    b.fSettle = settle;
    return b;
}

// A model holding the bars, ready for the chip services: the cache keys of
// the last indicator calculation as the redraw leaves them.
struct ChipModel {
    explicit ChipModel(std::vector<Analyse_Unit> bars, int decimals = 2) {
        m.m_AnalyseData = std::move(bars);
        EKivSinHqInfo q;
        q.setcode = 1;
        q.gpcode = QStringLiteral("600000");
        q.xsflag = decimals;
        m.currInfo = q;
        m.m_DrawNum = 80;
        m.m_LeftNum = 0;
        m.m_bhideflag = false;  // the panel is on
    }
    // Copies and calculates the window ending at the last bar.
    const ChipBars& calculate() {
        const int last = static_cast<int>(m.m_AnalyseData.size()) - 1;
        m.chip.GetChipAnalyseData_queue(m, true, last, 0);
        m.chip.GetChipAnalyseData(true);
        m.chip.CalcChip(m, true, last, 0);
        return *m.chip.m_ChipData;
    }
    FxtModel m;
};

double sum(std::span<const ChipPair> pairs) {
    return std::accumulate(pairs.begin(), pairs.end(), 0.0, [](double s, const ChipPair& p) { return s + p.volume; });
}

}  // namespace

TEST(ChipData, LevelsOfOneBar) {
    struct Case {
        const char* note;
        float low, high;
        int maxfenb, method;
        std::size_t pairs;
        float firstPrice, lastPrice;
    };
    const Case cases[] = {
        // (0.50 + 0.01) x 100 = 51 levels from 10.00 in steps of 0.01.
        {"51 levels, even", 10.00f, 10.50f, 85, 0, 51, 10.00f, 10.50f},
        {"51 levels, triangle", 10.00f, 10.50f, 85, 1, 51, 10.00f, 10.50f},
        // 201 levels allowed 85: the step becomes 201/85 hundredths, and the
        // 85 levels reach 10 + 84 * 201 / 8500 = 11.9864.
        {"coarsened to 85", 10.00f, 12.00f, 85, 0, 85, 10.00f, 11.98635f},
        {"a limit of 0 means 85", 10.00f, 12.00f, 0, 0, 85, 10.00f, 11.98635f},
        {"a limit of 1000 means 85", 10.00f, 12.00f, 1000, 0, 85, 10.00f, 11.98635f},
        {"a limit of 999 keeps 201", 10.00f, 12.00f, 999, 0, 201, 10.00f, 12.00f},
        // One level too many: 85 levels at 86/85 hundredths still reach the
        // high, 10 + 84 * 86 / 8500.
        {"86 levels allowed 85", 10.00f, 10.85f, 85, 0, 85, 10.00f, 10.849882f},
        // Two levels: the triangle puts everything at the high.
        {"triangle of two levels", 10.00f, 10.01f, 85, 1, 1, 10.01f, 10.01f},
        {"triangle of one level", 10.00f, 10.00f, 85, 1, 1, 10.00f, 10.00f},
        {"no spread for method 2", 10.00f, 10.50f, 85, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ChipModel t({bar(20240102, c.low, c.high, 5100)});
        t.m.chip.settings.nchip_maxfenb = c.maxfenb;
        t.m.chip.settings.nchip_cbmethod = c.method;
        const ChipBars& chips = t.calculate();
        ASSERT_EQ(chips.barCount(), 1);
        const std::span<const ChipPair> pairs = chips.bar(0);
        ASSERT_EQ(pairs.size(), c.pairs);
        if (c.pairs == 0) continue;
        EXPECT_NEAR(pairs.front().price, c.firstPrice, 1e-4);
        EXPECT_NEAR(pairs.back().price, c.lastPrice, 1e-4);
        // A single bar has no later bar to wear it down: it holds all 5100.
        EXPECT_NEAR(sum(pairs), 5100, 5100 * 1e-6);
        for (std::size_t i = 1; i < pairs.size(); ++i) EXPECT_GT(pairs[i].price, pairs[i - 1].price);
    }
}

TEST(ChipData, EvenSpreadHoldsEqualShares) {
    ChipModel t({bar(20240102, 10.00f, 10.50f, 5100)});
    t.m.chip.settings.nchip_cbmethod = 0;
    const ChipBars& chips = t.calculate();
    ASSERT_EQ(chips.barCount(), 1);
    const std::span<const ChipPair> pairs = chips.bar(0);
    ASSERT_EQ(pairs.size(), 51u);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_NEAR(pairs[i].price, 10.00 + 0.01 * static_cast<double>(i), 1e-4) << i;
        EXPECT_DOUBLE_EQ(pairs[i].volume, 100.0) << i;  // 5100 / 51
    }
}

TEST(ChipData, TriangleRisesToItsPeakAndFalls) {
    // 51 levels: the peak is level 25 with 5100 / 25 = 204; level 24 holds
    // 24 * 5100 / 625, the top level nothing.
    ChipModel odd({bar(20240102, 10.00f, 10.50f, 5100)});
    ASSERT_EQ(odd.calculate().barCount(), 1);
    const std::span<const ChipPair> p = odd.calculate().bar(0);
    ASSERT_EQ(p.size(), 51u);
    EXPECT_DOUBLE_EQ(p[0].volume, 0.0);
    EXPECT_NEAR(p[24].volume, 24 * 5100.0 / 625, 1e-3);
    EXPECT_NEAR(p[25].volume, 204.0, 1e-3);
    EXPECT_NEAR(p[26].volume, 24 * 5100.0 / 625, 1e-3);
    EXPECT_DOUBLE_EQ(p[50].volume, 0.0);
    // Four levels (10.00 to 10.03, although (10.03f - 10 + 0.01f) * 100 is
    // 3.99997 in floats): rising side 0, falling side 2:1:0 of the rest, so
    // 3000 splits into 0, 2000, 1000, 0.
    ChipModel even({bar(20240102, 10.00f, 10.03f, 3000)});
    ASSERT_EQ(even.calculate().barCount(), 1);
    const std::span<const ChipPair> e = even.calculate().bar(0);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_NEAR(e[0].volume, 0, 1e-6);
    EXPECT_NEAR(e[1].volume, 2000, 1e-3);
    EXPECT_NEAR(e[2].volume, 1000, 1e-3);
    EXPECT_NEAR(e[3].volume, 0, 1e-6);
    EXPECT_NEAR(sum(e), 3000, 1e-3);
}

TEST(ChipData, CoarserStepCarriesOnToLaterBars) {
    // The first bar coarsens the resolution to 100 * 85 / 201; the second
    // (0.51 wide) then gets 0.51 * 8500 / 201 = 21.57, so 21 levels, not 51.
    ChipModel t({bar(20240102, 10.00f, 12.00f, 8500), bar(20240103, 10.00f, 10.50f, 2100)});
    t.m.chip.settings.nchip_cbmethod = 0;
    t.m.chip.settings.fchip_sjxs = 0.1f;
    const ChipBars& chips = t.calculate();
    ASSERT_EQ(chips.barCount(), 2);
    EXPECT_EQ(chips.bar(0).size(), 85u);
    ASSERT_EQ(chips.bar(1).size(), 21u);
    EXPECT_NEAR(chips.bar(1)[1].price - chips.bar(1)[0].price, 201.0 / 8500, 1e-5);
    EXPECT_NEAR(sum(chips.bar(1)), 2100, 1e-2);
    // A flat bar after the coarsening: 0.01 * 42.29 rounds down to no level,
    // yet its volume stays, on its one price.
    ChipModel flat({bar(20240102, 10.00f, 12.00f, 8500), bar(20240103, 11.00f, 11.00f, 700)});
    flat.m.chip.settings.nchip_cbmethod = 0;
    flat.m.chip.settings.fchip_sjxs = 0.1f;
    ASSERT_EQ(flat.calculate().barCount(), 2);
    const std::span<const ChipPair> one = flat.calculate().bar(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].price, 11.00f);
    EXPECT_NEAR(one[0].volume, 700, 1e-3);
}

TEST(ChipData, LaterTurnoverWearsEarlierVolumeDown) {
    struct Case {
        const char* note;
        int period;
        float decay;
        float laterVolume;
        double remaining;  // of the first bar's 1000
    };
    // The later bar's turnover is its volume over (settlement x 10,000),
    // with settlement 100: 500,000 turns over 0.5, 1,000,000 all of it.
    const Case cases[] = {
        {"half turned over", 4, 1.0f, 500000, 500},           {"all turned over wipes the chips", 4, 1.0f, 1000000, 0},
        {"more than all counts as all", 4, 1.0f, 3000000, 0}, {"decay 0.5 of half", 4, 0.5f, 500000, 750},
        {"week bars: turnover / 100", 5, 1.0f, 500000, 995},  {"month bars: turnover / 100", 6, 1.0f, 1000000, 990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ChipModel t({bar(20240102, 10.00f, 10.50f, 1000, 100), bar(20240103, 10.00f, 10.50f, c.laterVolume, 100)});
        t.m.periodIndex = c.period;
        t.m.chip.settings.nchip_cbmethod = 0;
        t.m.chip.settings.fchip_sjxs = c.decay;
        const ChipBars& chips = t.calculate();
        ASSERT_EQ(chips.barCount(), 2);
        if (c.remaining == 0) {
            EXPECT_TRUE(chips.bar(0).empty());
        } else {
            EXPECT_NEAR(sum(chips.bar(0)), c.remaining, c.remaining * 1e-5);
        }
        EXPECT_NEAR(sum(chips.bar(1)), c.laterVolume, c.laterVolume * 1e-6);
    }
}

TEST(ChipData, TurnoverSourcesBySecurity) {
    struct Case {
        const char* note;
        bool index, volTQ;
        float settle, capital;
        double remaining;
    };
    // Later bar: volume 200,000. Turnovers: by settlement 100 -> 0.2; by a
    // capital of 400,000 (x 10,000 = 4e9) -> 5e-5; without either 0.01, for
    // an index 200,000 / 1e12.
    const Case cases[] = {
        {"settlement first", false, false, 100, 400000, 800},
        {"capital without settlement", false, false, 0, 400000, 1000 * (1 - 5e-5)},
        {"neither: 0.01", false, false, 0, 0, 990},
        {"bvolTQ takes the capital", false, true, 100, 400000, 1000 * (1 - 5e-5)},
        {"bvolTQ without capital: 0.01", false, true, 100, 0, 990},
        {"index by settlement", true, false, 100, 400000, 800},
        {"index without settlement", true, false, 0, 400000, 1000 * (1 - 2e-7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ChipModel t({bar(20240102, 10.00f, 10.50f, 1000, c.settle), bar(20240103, 10.00f, 10.50f, 200000, c.settle)});
        t.m.currInfo->zsflag = c.index;
        t.m.currInfo->ActiveCapital = c.capital;
        t.m.chip.settings.bvolTQ = c.volTQ;
        t.m.chip.settings.nchip_cbmethod = 0;
        ASSERT_EQ(t.calculate().barCount(), 2);
        EXPECT_NEAR(sum(t.calculate().bar(0)), c.remaining, 1e-2);
    }
}

TEST(ChipData, WindowExtremesAndBarsWithoutPrice) {
    ChipModel t({bar(20240102, 9.5f, 10.5f, 1000), bar(20240103, 0, 0, 1000), bar(20240104, 10.2f, 11.7f, 1000)});
    const ChipBars& chips = t.calculate();
    ASSERT_EQ(chips.barCount(), 3);
    EXPECT_TRUE(chips.bar(1).empty());  // a bar without prices gets no chips
    EXPECT_FLOAT_EQ(t.m.chip.m_maxchipprice, 11.7f);
    EXPECT_FLOAT_EQ(t.m.chip.m_minchipprice, 9.5f);
    EXPECT_EQ(t.m.chip.GetChipXSflag(), 2);
}

TEST(ChipData, WindowSpansTheLongerOfDrawnBarsAndTheSetting) {
    std::vector<Analyse_Unit> bars;
    for (int i = 0; i < 300; ++i) bars.push_back(bar(20230000 + i, 10, 10.2f, 100));
    ChipModel t(std::move(bars));
    t.m.m_DrawNum = 80;
    t.m.m_LeftNum = 220;
    t.m.chip.settings.nmaxchipnum = 200;
    // The focus bar 219 + 80 = 299: bars 100 to 299.
    t.m.chip.GetChipAnalyseData_queue(t.m, true, 79, 220);
    EXPECT_EQ(t.m.chip.GetChipAnalyseData(true), 200);
    EXPECT_EQ(t.m.chip.m_ChipData_Analyse.front().date, 20230100);
    EXPECT_EQ(t.m.chip.m_ChipData_Analyse.back().date, 20230299);
    // Near the start of the series the window begins at bar 0.
    t.m.chip.GetChipAnalyseData_queue(t.m, true, 10, 0);
    EXPECT_EQ(t.m.chip.GetChipAnalyseData(true), 11);
    // A focus past the last bar (e = 330, 80 bars drawn: s = 251) stops at
    // the last bar: bars 251 to 299.
    t.m.chip.settings.nmaxchipnum = 10;
    t.m.chip.GetChipAnalyseData_queue(t.m, true, 50, 280);
    EXPECT_EQ(t.m.chip.GetChipAnalyseData(true), 49);
    EXPECT_EQ(t.m.chip.m_ChipData_Analyse.front().date, 20230251);
}

TEST(ChipData, ServicesOffAndUnchangedCalls) {
    ChipModel t({bar(20240102, 10.00f, 10.50f, 1000)});
    t.m.chip.GetChipAnalyseData_queue(t.m, false, 0, 0);
    EXPECT_TRUE(t.m.chip.m_ChipData_Analyse_queue.empty());
    EXPECT_EQ(t.m.chip.GetChipAnalyseData(false), 0);
    t.m.chip.CalcChip(t.m, false, 0, 0);
    EXPECT_EQ(t.m.chip.m_ChipData, nullptr);

    const ChipBars* first = &t.calculate();
    EXPECT_EQ(&t.calculate(), first) << "nothing changed: the chips are kept";
    // A live quote moved the volume (the chart's redraw has recalculated
    // its indicators with it): the chips are made again, once.
    t.m.currInfo->volume = 99;
    t.m.m_nlastvol = 99;
    const ChipBars* second = &t.calculate();
    EXPECT_NE(second, first);
    EXPECT_EQ(&t.calculate(), second);
    t.m.m_bpaningflag = true;  // while dragging the live volume is not looked at
    t.m.currInfo->volume = 100;
    EXPECT_EQ(&t.calculate(), second);
    t.m.m_bpaningflag = false;
    t.m.m_AnalyseData.push_back(bar(20240103, 10.00f, 10.50f, 1000));  // a new bar
    const ChipBars* third = &t.calculate();
    EXPECT_NE(third, second);
    t.m.chip.forgetCopies();
    EXPECT_NE(&t.calculate(), third);
}

TEST(ChipData, RunningExtremesFollowPeriodAndAdjustment) {
    ChipModel t({bar(20240102, 10.00f, 10.50f, 1000)});
    FxtChipData& c = t.m.chip;
    t.m.m_MaxIndex = t.m.m_MinIndex = 5;
    EXPECT_EQ(c.GetChipMaxPrice(t.m), kNoValue) << "no calculation, no visible bar";
    t.m.m_MaxIndex = t.m.m_MinIndex = 0;
    EXPECT_FLOAT_EQ(c.GetChipMaxPrice(t.m), 10.50f) << "before a calculation: the visible high";
    c.m_maxchipprice = 11.0f;
    EXPECT_FLOAT_EQ(c.GetChipMaxPrice(t.m), 11.0f);
    c.m_maxchipprice = 10.8f;
    EXPECT_FLOAT_EQ(c.GetChipMaxPrice(t.m), 11.0f) << "the larger of the two";
    c.m_minchipprice = 9.0f;
    EXPECT_FLOAT_EQ(c.GetChipMinPrice(t.m), 9.0f);
    c.m_minchipprice = 9.4f;
    EXPECT_FLOAT_EQ(c.GetChipMinPrice(t.m), 9.0f);
    t.m.periodIndex = 5;
    EXPECT_FLOAT_EQ(c.GetChipMaxPrice(t.m), 10.8f) << "another period starts again";
    t.m.fqFlag = 1;
    EXPECT_FLOAT_EQ(c.GetChipMinPrice(t.m), 9.4f) << "another adjustment starts again";
    c.ResetFlags();
    EXPECT_EQ(c.m_maxprice_tot, kNoValue);
    EXPECT_EQ(c.m_maxchipprice, kNoValue);
}
