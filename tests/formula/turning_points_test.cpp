// ZIG, ZIGA, the peak and trough functions, SAR, SARTURN and NEWSAR on
// small hand-traced series.
#include "bar_call_support.h"

namespace formulatest {
namespace {

constexpr float TurningPointsM = kNoValue;
constexpr int32_t kZig = 1194, kZiga = 1315, kPeak = 1183, kPeakBars = 1184, kTrough = 1187, kTroughBars = 1188,
                  kSar = 1185, kSarTurn = 1186, kNewSar = 1196;

std::vector<float> F(std::initializer_list<float> v) { return std::vector<float>(v); }

TEST(TurningPoints, ZigDrawsSegmentsBetweenConfirmedTurns) {
    BarCall call(BarsWithCloses({10, 12, 11, 15, 13}));
    // Bar 1 sets the rise (20 %), the dip at bar 2 is too shallow (1
    // against 12), bar 3 becomes the high; 0 -> 3 is drawn with D = 3 and
    // the last segment falls to bar 4.
    ExpectSeries(call(kZig, {call.Const(3), call.Const(10)}), {10, 12.5, 13.75, 15, 13}, 1e-5, "ZIG(3,10)");
    // A threshold of 0 turns on every move; a negative one leaves 0.
    ExpectSeries(call(kZig, {call.Const(3), call.Const(0)}), {10, 12, 11, 15, 13}, 1e-5, "ZIG(3,0)");
    ExpectSeries(call(kZig, {call.Const(3), call.Const(-1)}), {0, 0, 0, 0, 0}, 0, "ZIG(3,-1)");
    // ZIGA turns on absolute moves: 1 beats 0.5 but not 1.5.
    ExpectSeries(call(kZiga, {call.Const(3), call.Const(0.5f)}), {10, 12, 11, 15, 13}, 1e-5, "ZIGA(3,0.5)");
    ExpectSeries(call(kZiga, {call.Const(3), call.Const(1.5f)}), {10, 12.5, 13.75, 15, 13}, 1e-5, "ZIGA(3,1.5)");
}

TEST(TurningPoints, ZigSelectsAFieldOnlyWhenKIsConstantOnItsLastElevenBars) {
    // Highs are close + 1: selector 1 follows the highs, 3 the closes.
    std::vector<CallerBar> bars;
    const std::vector<float> closes = {10, 12, 11, 15, 13, 14, 12, 16, 15, 17, 13, 18, 14};
    for (size_t i = 0; i < closes.size(); ++i) {
        bars.push_back(DayBar(20240101 + static_cast<int>(i), closes[i], closes[i] + 1, closes[i], closes[i], 100));
    }
    BarCall call(bars);
    const std::vector<float> onCloses = call(kZig, {call.Const(3), call.Const(0)});
    for (size_t i = 0; i < closes.size(); ++i) EXPECT_NEAR(onCloses[i], closes[i], 1e-5) << "bar " << i;
    const std::vector<float> onHighs = call(kZig, {call.Const(1), call.Const(0)});
    for (size_t i = 0; i < closes.size(); ++i) EXPECT_NEAR(onHighs[i], closes[i] + 1, 1e-5) << "bar " << i;
    // 3 on the last eleven bars only: still the closes.
    std::vector<float> k = call.Const(3);
    k[0] = 7;
    k[1] = 0;
    EXPECT_EQ(call(kZig, {k, call.Const(0)}), onCloses);
    // Varying within the last eleven bars: K is the price.
    std::vector<float> price = call.Const(20);
    price[12] = 21;
    const std::vector<float> own = call(kZig, {price, call.Const(0)});
    EXPECT_NEAR(own[12], 21, 1e-5);
    EXPECT_NEAR(own[0], 20, 1e-5);
}

TEST(TurningPoints, ZigKeepsZeroBeforeTheFirstValidPrice) {
    BarCall call(BarsWithCloses({1, 1, 1, 1, 1, 1, 1}));
    ExpectSeries(call(kZig, {F({TurningPointsM, TurningPointsM, 10, 12, 11, 15, 13}), call.Const(10)}),
                 {0, 0, 10, 12.5, 13.75, 15, 13}, 1e-5, "leading gaps");
}

TEST(TurningPoints, PeaksAndTroughsListTheRecentTurns) {
    // ZIG(3,5) of 10, 14, 10, 15, 10 is the closes themselves: peaks at
    // bars 1 and 3, a trough at bar 2.
    BarCall call(BarsWithCloses({10, 14, 10, 15, 10}));
    auto three = call.Const(3), five = call.Const(5);
    ExpectSeries(call(kPeak, {three, five, call.Const(1)}), {N, 14, 14, 15, 15}, 1e-5, "PEAK(3,5,1)");
    ExpectSeries(call(kPeak, {three, five, call.Const(2)}), {N, N, N, 14, 14}, 1e-5, "PEAK(3,5,2)");
    ExpectSeries(call(kPeakBars, {three, five, call.Const(1)}), {N, 0, 1, 0, 1}, 0, "PEAKBARS(3,5,1)");
    ExpectSeries(call(kPeakBars, {three, five, call.Const(2)}), {N, N, N, 2, 3}, 0, "PEAKBARS(3,5,2)");
    ExpectSeries(call(kTrough, {three, five, call.Const(1)}), {N, N, 10, 10, 10}, 1e-5, "TROUGH(3,5,1)");
    ExpectSeries(call(kTroughBars, {three, five, call.Const(1)}), {N, N, 0, 1, 2}, 0, "TROUGHBARS(3,5,1)");
    ExpectSeries(call(kPeak, {three, five, call.Const(0)}), {N, N, N, N, N}, 0, "PEAK(3,5,0)");
}

TEST(TurningPoints, OnePeakHasNoSecondPeak) {
    // ZIG(3,5) of 10, 12, 14, 12, 10 rises to one peak at bar 2.
    BarCall call(BarsWithCloses({10, 12, 14, 12, 10}));
    auto three = call.Const(3), five = call.Const(5);
    ExpectSeries(call(kPeak, {three, five, call.Const(2)}), {N, N, N, N, N}, 0, "PEAK(3,5,2)");
    ExpectSeries(call(kPeak, {three, five, call.Const(1)}), {N, N, 14, 14, 14}, 1e-5, "PEAK(3,5,1)");
}

std::vector<CallerBar> SarBars() {
    // {open, high, low, close, volume}
    return DailyBars({{10, 11, 9, 10, 1},
                      {11, 12, 10, 11, 1},
                      {12, 13, 11, 12, 1},
                      {9, 10, 8, 9, 1},
                      {8, 9, 7, 8, 1},
                      {13, 14, 12, 13, 1}});
}

TEST(TurningPoints, SarStartsAtTheLowestLowAndReverses) {
    BarCall call(SarBars());
    // Bar 1: lowest low of bars 0-1. Bar 2: new high 13, AF 0.04. Bar 3:
    // the low 8 falls through, the stop jumps to the higher of 12.9 and
    // the two highs. Bar 4: new low 7, AF 0.04. Bar 5: the high breaks out,
    // the stop restarts at the lowest of 12.9, 12 and 7.
    ExpectSeries(call(kSar, {call.Const(2), call.Const(2), call.Const(20)}), {N, 9, 9.16, 13, 12.76, 7}, 1e-5,
                 "SAR(2,2,20)");
    ExpectSeries(call(kSarTurn, {call.Const(2), call.Const(2), call.Const(20)}), {N, 0, 0, -1, 0, 1}, 0,
                 "SARTURN(2,2,20)");
    ExpectSeries(call(kSar, {call.Const(6), call.Const(2), call.Const(20)}), {N, N, N, N, N, N}, 0, "n <= N");
    ExpectSeries(call(kSar, {call.Const(0), call.Const(2), call.Const(20)}), {N, N, N, N, N, N}, 0, "N = 0");
}

TEST(TurningPoints, SarOfPricesInThousandthsAndMillionsMovesAsInUnits) {
    // The bars above scaled: every stop scales with them.
    const std::vector<double> units = {N, 9, 9.16, 13, 12.76, 7};
    for (const float scale : {1e-5f, 1e5f}) {
        std::vector<CallerBar> bars = SarBars();
        for (CallerBar& bar : bars) {
            bar.open *= scale, bar.high *= scale, bar.low *= scale, bar.close *= scale;
        }
        BarCall call(bars);
        std::vector<double> scaled = units;
        for (double& v : scaled) v = v == N ? N : v * scale;
        ExpectSeries(call(kSar, {call.Const(2), call.Const(2), call.Const(20)}), scaled, 1e-5 * scale,
                     "SAR scaled " + std::to_string(scale));
    }
    // The start is the lowest low when the later low lies within 1e-5.
    BarCall close(DailyBars(
        {{9e-5f, 1e-4f, 9e-5f, 9e-5f, 1}, {9e-5f, 1e-4f, 8.5e-5f, 9e-5f, 1}, {9e-5f, 1e-4f, 9e-5f, 9e-5f, 1}}));
    EXPECT_EQ(close(kSar, {close.Const(2), close.Const(2), close.Const(20)})[1], 8.5e-5f);
}

TEST(TurningPoints, SarNeedsMoreBarsThanItsWindow) {
    std::vector<Ohlcv> rows;
    for (int i = 0; i < 11; ++i) rows.push_back({10.0f + i, 11.0f + i, 9.0f + i, 10.0f + i, 1});
    BarCall eleven(DailyBars(rows));
    const std::vector<float> sar = eleven(kSar, {eleven.Const(10), eleven.Const(2), eleven.Const(20)});
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(IsValidValue(sar[i])) << i;
    EXPECT_FLOAT_EQ(sar[9], 9);  // lowest low of bars 0-9
    EXPECT_NEAR(sar[10], 9 + (21 - 9) * 0.04, 1e-5);
    rows.pop_back();
    BarCall ten(DailyBars(rows));
    const std::vector<float> none = ten(kSar, {ten.Const(10), ten.Const(2), ten.Const(20)});
    for (float v : none) EXPECT_FALSE(IsValidValue(v));
}

TEST(TurningPoints, NewSarReadsItsWindowAtTheFirstBar) {
    BarCall call(DailyBars({{10, 11, 9, 10, 1},
                            {11, 12, 10, 11, 1},
                            {12, 13, 11, 12, 1},
                            {13, 14, 12, 13, 1},
                            {9, 12, 8, 9, 1},
                            {8, 11, 7, 8, 1},
                            {7, 10, 6, 7, 1}}));
    // N is 3 at bar 0 (later bars say 100); S is 20 per mille.
    std::vector<float> n = call.Const(100);
    n[0] = 3;
    ExpectSeries(call(kNewSar, {n, call.Const(20)}), {N, N, 9, 9.1, 14, 13.86, 13.5456}, 1e-4, "NEWSAR(3,20)");
    ExpectSeries(call(kNewSar, {call.Const(8), call.Const(20)}), {N, N, N, N, N, N, N}, 0, "n < N");
    ExpectSeries(call(kNewSar, {call.Const(1), call.Const(20)}), {N, N, N, N, N, N, N}, 0, "N < 2");
}

}  // namespace
}  // namespace formulatest
