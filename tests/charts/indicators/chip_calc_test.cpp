// The chip distribution's calculation over hand-made chip data: the maps,
// the profit and crosshair shares, the largest bucket, the average cost and
// the bands, the age maps of modes 2 and 3, the price keys and the reuse of
// a result. Every expected figure is worked out by hand in its comment.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "ChipFakes.h"
#include "charts/indicators/ChipCalc.h"
#include "formula/calc_series.h"

using namespace kiv::charts;

namespace {

using chiptest::Bar;
using chiptest::makeChips;

// A runnable job over the bars, visible range 9 to 11, close 10.10.
ChipJob job(const std::vector<Bar>& bars, int mode = 1) {
    ChipJob j;
    j.runnable = true;
    j.mode = mode;
    j.decimals = 2;
    j.chips = makeChips(bars);
    j.request.maxPrice = 11;
    j.request.minPrice = 9;
    j.request.maxPriceTot = 11.5f;
    j.request.minPriceTot = 8.5f;
    j.request.closep = 10.10f;
    j.request.crossp = 10.10f;
    j.chipMaxPrice = 12;
    j.chipMinPrice = 8;
    j.keys.m_nlastchipstartindex = 20240102;
    j.keys.m_nlastchipindex = 20240104;
    j.keys.m_nlastchiptype = mode;
    j.keys.m_nlastdatacount = static_cast<int>(bars.size());
    j.keys.m_lastcode = QStringLiteral("600000");
    return j;
}

std::shared_ptr<const ChipResult> run(const ChipJob& j) {
    std::atomic<bool> cancel{false};
    return ChipCalculate(j, cancel);
}

// Three bars: buckets 10.00: 100, 10.10: 200 + 300, 10.20: 100 + 100,
// 10.30: 200; 1,000 in all.
const std::vector<Bar> kThreeBars = {
    {{10.00f, 100}, {10.10f, 200}},
    {{10.10f, 300}, {10.20f, 100}},
    {{10.20f, 100}, {10.30f, 200}},
};

}  // namespace

TEST(ChipCalc, MapOfAllBarsAndItsShares) {
    ChipJob j = job(kThreeBars);
    j.request.crossp = 10.20f;
    const auto r = run(j);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->map().keys, (std::vector<std::int64_t>{1000, 1010, 1020, 1030}));
    EXPECT_EQ(r->map().volumes, (std::vector<double>{100, 500, 200, 200}));
    EXPECT_DOUBLE_EQ(r->m_fvolsum_show, 1000);
    // At or below the close 10.10: 100 + 200 + 300 (the bucket at the close
    // counts); at or below the crosshair 10.20 also the 200 there.
    EXPECT_FLOAT_EQ(r->m_fhlbl_show, 0.6f);
    EXPECT_FLOAT_EQ(r->m_fcrosshlbl_show, 0.8f);
    // The running sums reach 100 (10.00), 200, 500 (10.10): the largest.
    EXPECT_DOUBLE_EQ(r->m_fmaxvol_show, 500);
    EXPECT_FLOAT_EQ(r->m_fmaxvol_price_show, 10.10f);
    EXPECT_DOUBLE_EQ(r->GetMapValue3(1010), 500);
    EXPECT_DOUBLE_EQ(r->GetMapValue3(1011), 0);
    // The request's prices and the chip window's extremes after CalcChip.
    EXPECT_FLOAT_EQ(r->m_maxprice_show, 11);
    EXPECT_FLOAT_EQ(r->m_rawminprice_show, 9);
    EXPECT_FLOAT_EQ(r->m_maxprice_show_tot, 12);
    EXPECT_FLOAT_EQ(r->m_minprice_show_tot, 8);
    EXPECT_FLOAT_EQ(r->m_fclosep_show, 10.10f);
    EXPECT_EQ(r->m_nlastchipindex_show, 20240104);
}

TEST(ChipCalc, LargestBucketOnATieIsTheFirstToReachIt) {
    // 10.00 reaches 300 in bar 0; 10.10 reaches 300 only in bar 1.
    const auto r = run(job({{{10.00f, 300}, {10.10f, 100}}, {{10.10f, 200}}}));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->m_fmaxvol_show, 300);
    EXPECT_FLOAT_EQ(r->m_fmaxvol_price_show, 10.00f);
    // Only buckets inside the visible range compete.
    ChipJob narrow = job({{{10.00f, 300}, {10.10f, 100}}, {{10.10f, 200}}});
    narrow.request.minPrice = 10.05f;
    const auto n = run(narrow);
    EXPECT_FLOAT_EQ(n->m_fmaxvol_price_show, 10.10f);
}

TEST(ChipCalc, AverageCostAndBands) {
    // Buckets 10.00 ... 10.07 holding 1, 1, 2, 4, 4, 2, 1, 1 of 16. From
    // below the shares are 1/16, 2/16, 4/16, 8/16, ...:
    //   5%: reached at 10.00 (6.25%), no bucket before: 10.00, s90 = 1/16;
    //   15%: reached at 10.02 (25%), 10.01's 12.5% is nearer: 10.01, s70 = 1/8;
    //   50%: reached exactly at 10.03.
    // From above: u90 = 0.05 - (0.0625 - 0.05) = 0.0375, reached at 10.07
    // (6.25%); u70 = 0.15 - (0.125 - 0.15) = 0.175, reached at 10.05 (25%)
    // where 10.06's 12.5% is nearer: 10.06.
    std::vector<Bar> bars(1);
    const double v[] = {1, 1, 2, 4, 4, 2, 1, 1};
    for (int i = 0; i < 8; ++i) bars[0].push_back({10.00f + 0.01f * static_cast<float>(i), v[i]});
    const auto r = run(job(bars));
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->m_middle_price_show, 10.03f);
    EXPECT_FLOAT_EQ(r->m_f90_minprice_show, 10.00f);
    EXPECT_FLOAT_EQ(r->m_f90_maxprice_show, 10.07f);
    EXPECT_FLOAT_EQ(r->m_f70_minprice_show, 10.01f);
    EXPECT_FLOAT_EQ(r->m_f70_maxprice_show, 10.06f);
}

TEST(ChipCalc, ThresholdTieKeepsTheCurrentBucket) {
    struct Case {
        const char* note;
        double a, b, c;
        float middle;
    };
    const Case cases[] = {
        // 25% before, 75% with 10.01: both 25 points from half: 10.01 stays.
        {"tie", 1, 2, 1, 10.01f},
        // 45% before, 60% with 10.01: the bucket before is strictly nearer.
        {"previous nearer", 9, 3, 8, 10.00f},
        // 40% before, 55% with: the current one is nearer.
        {"current nearer", 8, 3, 9, 10.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const auto r = run(job({{{10.00f, c.a}, {10.01f, c.b}, {10.02f, c.c}}}));
        ASSERT_TRUE(r);
        EXPECT_FLOAT_EQ(r->m_middle_price_show, c.middle);
    }
}

TEST(ChipCalc, BucketsBelowTheThresholdVolumeAreSkipped) {
    // 10.00 holds next to nothing: it is neither counted nor the bucket
    // before 10.01, which therefore takes every threshold.
    const auto r = run(job({{{10.00f, 0.000001}, {10.01f, 10}}}));
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->m_f90_minprice_show, 10.01f);
    EXPECT_FLOAT_EQ(r->m_middle_price_show, 10.01f);
    EXPECT_FLOAT_EQ(r->m_f90_maxprice_show, 10.01f);
}

TEST(ChipCalc, AgeMapsOfModesTwoAndThree) {
    // Mode 2, N = 5 with three bars: no bar is older than the last five.
    const auto older = run(job(kThreeBars, 2));
    ASSERT_TRUE(older);
    for (int n : kChipPeriods) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(older->map(n).empty());
        EXPECT_DOUBLE_EQ(older->m_finvol_show[static_cast<std::size_t>(chipPeriodSlot(n))], 0);
    }
    EXPECT_EQ(older->m_middle_price_show, kNoValue) << "no average cost outside mode 1";
    // Mode 3, N = 5: the last five bars are all three.
    const auto recent = run(job(kThreeBars, 3));
    ASSERT_TRUE(recent);
    for (int n : kChipPeriods) {
        SCOPED_TRACE(n);
        EXPECT_EQ(recent->map(-n).keys, recent->map().keys);
        EXPECT_DOUBLE_EQ(recent->m_foutvol_show[static_cast<std::size_t>(chipPeriodSlot(n))], recent->m_fvolsum_show);
    }
    EXPECT_DOUBLE_EQ(recent->GetMapValue4(1010, -5), 500);
    EXPECT_DOUBLE_EQ(recent->GetMapValue4(1010, 7), 0) << "no map of 7";
}

TEST(ChipCalc, AgeMapsSplitALongWindow) {
    // 120 bars of 10 each at 10.00 + i/100 (keys 1000 ... 1119).
    std::vector<Bar> bars;
    for (int i = 0; i < 120; ++i) bars.push_back({{10.00f + 0.01f * static_cast<float>(i), 10}});
    const auto older = run(job(bars, 2));
    const auto recent = run(job(bars, 3));
    ASSERT_TRUE(older && recent);
    for (int n : kChipPeriods) {
        SCOPED_TRACE(n);
        const auto slot = static_cast<std::size_t>(chipPeriodSlot(n));
        EXPECT_DOUBLE_EQ(older->m_finvol_show[slot], 10.0 * (120 - n));
        EXPECT_DOUBLE_EQ(recent->m_foutvol_show[slot], 10.0 * n);
        EXPECT_EQ(older->map(n).keys.back(), 1000 + 119 - n);
        EXPECT_EQ(recent->map(-n).keys.front(), 1000 + 120 - n);
    }
}

TEST(ChipCalc, PriceKeysAreTheNearestWholeUnit) {
    // 0.29 is held as 0.28999999: its bucket is 29, found again by 0.29.
    EXPECT_EQ(ChipKey(0.29f, 2), 29);
    EXPECT_EQ(ChipKey(10.07f, 2), 1007);
    EXPECT_EQ(ChipKey(3.456f, 3), 3456);
    EXPECT_EQ(ChipKey(kNoValue, 2), std::nullopt);
    EXPECT_EQ(ChipKey(1e30f, 2), std::nullopt);
    ChipJob cheap = job({{{0.29f, 40}, {0.30f, 60}}});
    cheap.request.minPrice = 0.1f;
    cheap.request.maxPrice = 1;
    cheap.request.closep = cheap.request.crossp = 0.29f;
    const auto c = run(cheap);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->map().keys, (std::vector<std::int64_t>{29, 30}));
    EXPECT_DOUBLE_EQ(c->GetMapValue3(*ChipKey(0.29f, 2)), 40);
    EXPECT_FLOAT_EQ(ChipKeyPrice(29, 2), 0.29f);
    EXPECT_FLOAT_EQ(c->m_fhlbl_show, 0.4f);
}

TEST(ChipCalc, SpreadOutKeysAreRanked) {
    // Keys 1 and 9,000,000 are too far apart for an array over their span.
    ChipJob j = job({{{0.01f, 5}, {90000.0f, 7}}, {{0.01f, 1}}});
    j.request.minPrice = 0;
    j.request.maxPrice = 100000;
    const auto r = run(j);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->map().keys, (std::vector<std::int64_t>{1, 9000000}));
    EXPECT_EQ(r->map().volumes, (std::vector<double>{6, 7}));
    EXPECT_DOUBLE_EQ(r->m_fmaxvol_show, 7);
}

TEST(ChipCalc, EmptyWindowAndRangesWithoutValue) {
    struct Case {
        const char* note;
        std::vector<Bar> bars;
        float minPrice;
    };
    const Case cases[] = {
        {"no bars", {}, 9},
        {"bars without chips", {{}, {}}, 9},
        {"visible range without value", kThreeBars, kNoValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ChipJob j = job(c.bars);
        j.request.minPrice = c.minPrice;
        const auto r = run(j);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->map().empty());
        EXPECT_DOUBLE_EQ(r->m_fvolsum_show, 0);
        EXPECT_FLOAT_EQ(r->m_fhlbl_show, 0);
        EXPECT_FLOAT_EQ(r->m_fcrosshlbl_show, 0);
        EXPECT_DOUBLE_EQ(r->m_fmaxvol_show, 0);
        EXPECT_FLOAT_EQ(r->m_fmaxvol_price_show, 0);
        EXPECT_EQ(r->m_middle_price_show, kNoValue);
        EXPECT_EQ(r->m_f90_minprice_show, kNoValue);
        EXPECT_EQ(r->m_f70_maxprice_show, kNoValue);
    }
}

TEST(ChipCalc, ResultIsReusedWhileItsKeysHold) {
    ChipJob first = job(kThreeBars);
    const auto r1 = run(first);
    ASSERT_TRUE(r1);
    // The same keys: the maps are the same objects, only prices change.
    ChipJob again = first;
    again.previous = r1;
    again.previousKeys = first.keys;
    again.request.maxPriceTot = 13;
    again.chips.reset();  // nothing would be summed
    const auto r2 = run(again);
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->m_chipmap_show, r1->m_chipmap_show);
    EXPECT_FLOAT_EQ(r2->m_maxprice_show_tot, 13);
    EXPECT_DOUBLE_EQ(r2->m_fvolsum_show, 1000);
    // Another cursor bar: summed again.
    ChipJob moved = again;
    moved.chips = first.chips;
    moved.keys.m_nlastchipindex = 20240105;
    EXPECT_NE(run(moved)->m_chipmap_show, r1->m_chipmap_show);
}

TEST(ChipCalc, AllChipsAboveTheRangeRecomputeNextTime) {
    ChipJob j = job(kThreeBars);
    j.request.maxPrice = 9.5f;
    j.request.minPrice = 9;
    const auto r = run(j);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->m_fmaxvol_show, 0);
    EXPECT_FLOAT_EQ(r->m_fmaxvol_price_show, 0);
    // Equal keys, but the kept largest bucket (price 0) lies outside.
    ChipJob again = j;
    again.previous = r;
    again.previousKeys = j.keys;
    const auto r2 = run(again);
    EXPECT_NE(r2->m_chipmap_show, r->m_chipmap_show);
}

TEST(ChipCalc, ModesPublishOnlyTheirFigures) {
    const auto one = run(job(kThreeBars, 1));
    ChipJob two = job(kThreeBars, 2);
    two.previous = one;
    const auto r = run(two);
    ASSERT_TRUE(r);
    // Mode 2 keeps the bands of mode 1 as they were.
    EXPECT_FLOAT_EQ(r->m_f90_minprice_show, one->m_f90_minprice_show);
    EXPECT_FLOAT_EQ(r->m_f70_maxprice_show, one->m_f70_maxprice_show);
    // Mode 1 after it keeps the age maps of mode 2.
    ChipJob back = job(kThreeBars, 1);
    back.previous = r;
    const auto b = run(back);
    EXPECT_EQ(b->m_chipmap_n_show[0], r->m_chipmap_n_show[0]);
}

TEST(ChipCalc, NotRunnableOrCancelled) {
    ChipJob j = job(kThreeBars);
    j.runnable = false;
    EXPECT_EQ(run(j), nullptr);
    std::atomic<bool> cancel{true};
    EXPECT_EQ(ChipCalculate(job(kThreeBars), cancel), nullptr);
}

TEST(ChipCalc, PriceUnitByDecimals) {
    const float units[] = {1.0f, 0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f};
    for (int k = 0; k <= 5; ++k) EXPECT_FLOAT_EQ(GetPriceUnit(k), units[k]) << k;
    EXPECT_FLOAT_EQ(GetPriceUnit(6), 0.01f);
    EXPECT_FLOAT_EQ(GetPriceUnit(-1), 0.01f);
}
