// Cost distribution functions against hand-computed histograms.
//
// Most cases use bars between 10 and 11, so the grid runs from cell price
// 10.01 (cell 0) to 10.99 (cell 98), 99 cells. A bar from 10 to 11 lays
// its volume V as a triangle: cells 0..48 get t*V/49^2, cells 49..98 get
// (98 - c)*V/49^2; the first 49 cells hold 1176/2401 of V, cell 49 V/49,
// and the whole triangle sums to V. A bar with high = low puts V into one
// cell.
#include "bar_call_support.h"

namespace formulatest {
namespace {

constexpr int32_t kCost = 1182, kCostEx = 1192, kWinner = 1189, kPWinner = 1191, kLWinner = 1190, kPPart = 1193,
                  kLfs = 1197;

const double kBelowMid = 1176.0 / 2401;    // cells 0..48 of a 10-11 triangle
const double kThroughMid = 1225.0 / 2401;  // cells 0..49

std::vector<CallerBar> WideThenPoint() {
    // Bar 0 spans 10-11, bar 1 sits at 10.5 (cell 49), bar 2 at 10.5.
    return DailyBars(
        {{10.5f, 11, 10, 10.5f, 1000}, {10.5f, 10.5f, 10.5f, 10.5f, 1000}, {10.5f, 10.5f, 10.5f, 10.5f, 1000}});
}

using CostTest = HostedTest;

TEST_F(CostTest, CostFollowsTheAgedHistogram) {
    // Capital 2000: each bar keeps half of the chips before it. Bar 2 has no
    // capital and repeats the last COST.
    AnswerCapital({{5000, 2000}, {5000, 2000}, {5000, 0}});
    BarCall call(WideThenPoint());
    // COST(10) at bar 0: the first g with 1000*g(g+1)/2/2401 >= 100 is 22;
    // at bar 1 (half the triangle plus 1000 in cell 49, total 1500) the
    // first g with 500*g(g+1)/2/2401 >= 150 is 38.
    ExpectSeries(call(kCost, {call.Const(10)}), {10 + 22.0 / 99, 10 + 38.0 / 99, 10 + 38.0 / 99}, 1e-5, "COST(10)");
    // COST(100): the highest cell holding chips is 97 (cell 98 gets 0).
    ExpectSeries(call(kCost, {call.Const(100)}), {10 + 97.0 / 99, 10 + 97.0 / 99, 10 + 97.0 / 99}, 1e-5, "COST(100)");
    ExpectSeries(call(kCost, {call.Const(0)}), {N, N, N}, 0, "COST(0)");
    ExpectSeries(call(kCost, {call.Const(150)}), {N, N, N}, 0, "COST(150)");
    // Without capital COSTEX, like WINNER, leaves the bar empty.
    EXPECT_FALSE(IsValidValue(call(kCostEx, {call.Const(11), call.Const(10.25f)})[2]));
}

TEST_F(CostTest, WinnerReadsTheShareAtOrBelowAPrice) {
    AnswerCapital({{5000, 2000}, {5000, 2000}, {5000, 0}});
    BarCall call(WideThenPoint());
    const double bar1 = (500 * kThroughMid + 1000) / 1500;
    ExpectSeries(call(kWinner, {call.Const(10.5f)}), {kThroughMid, bar1, N}, 1e-5, "WINNER(10.5)");
    ExpectSeries(call(kWinner, {call.Const(9)}), {0, 0, N}, 0, "below the grid");
    ExpectSeries(call(kWinner, {call.Const(12)}), {1, 1, N}, 1e-6, "above the grid");
}

TEST_F(CostTest, VolumeBeyondTheCapitalReplacesTheChips) {
    // Bar 1 trades 1000 of a float of 800: nothing of bar 0 stays, the
    // histogram is bar 1's alone, so no share is negative.
    AnswerCapital({{5000, 2000}, {5000, 800}, {5000, 800}});
    BarCall call(WideThenPoint());
    ExpectSeries(call(kWinner, {call.Const(10.25f)}), {300.0 / 2401, 0, 0}, 1e-5, "WINNER(10.25)");
    ExpectSeries(call(kWinner, {call.Const(10.5f)}), {kThroughMid, 1, 1}, 1e-5, "WINNER(10.5)");
    ExpectSeries(call(kCost, {call.Const(50)}), {10 + 49.0 / 99, 10 + 49.0 / 99, 10 + 49.0 / 99}, 1e-5, "COST(50)");
}

TEST_F(CostTest, CostExAveragesTheChipsBetweenTwoPrices) {
    // Bar 0 sets the grid with no volume; bars 1 and 2 put 1000 into the
    // cells of 10.25 and 10.75; a huge float keeps nearly everything.
    AnswerCapital({{2e9f, 1e9f}, {2e9f, 1e9f}, {2e9f, 1e9f}});
    BarCall call(DailyBars(
        {{10.5f, 11, 10, 10.5f, 0}, {10.25f, 10.25f, 10.25f, 10.25f, 1000}, {10.75f, 10.75f, 10.75f, 10.75f, 1000}}));
    ExpectSeries(call(kCostEx, {call.Const(11), call.Const(10)}), {N, 10.25, 10.5}, 1e-3, "COSTEX(11,10)");
    ExpectSeries(call(kCostEx, {call.Const(11), call.Const(10.5f)}), {N, N, 10.75}, 1e-3, "COSTEX(11,10.5)");
    // The window of the last one and two bars, and the histogram one bar
    // back.
    ExpectSeries(call(kLWinner, {call.Const(1), call.Const(10.5f)}), {N, 1, 0}, 1e-5, "LWINNER(1,10.5)");
    ExpectSeries(call(kLWinner, {call.Const(2), call.Const(10.5f)}), {N, 1, 0.5}, 1e-5, "LWINNER(2,10.5)");
    ExpectSeries(call(kPWinner, {call.Const(1), call.Const(10.5f)}), {N, N, 1}, 1e-5, "PWINNER(1,10.5)");
    ExpectSeries(call(kLWinner, {call.Const(0), call.Const(10.5f)}), {N, N, N}, 0, "LWINNER(0,...)");
}

TEST_F(CostTest, WarrantsAgeWithAHundredthOfTheirCapitalOnlyInCostAndWinner) {
    // Reported capital 200000: a warrant's COST and WINNER use 2000 (keep
    // half), PWINNER the full 200000 (keep 0.995).
    AnswerCapital({{400000, 200000}, {400000, 200000}, {400000, 200000}});
    BarCall call(WideThenPoint(), "580001", 1);
    const double adjusted = (500 * kThroughMid + 1000) / 1500;
    const double full = (995 * kThroughMid + 1000) / 1995;
    EXPECT_NEAR(call(kWinner, {call.Const(10.5f)})[1], adjusted, 1e-5);
    EXPECT_NEAR(call(kPWinner, {call.Const(0), call.Const(10.5f)})[1], full, 1e-5);
    EXPECT_NEAR(call(kLWinner, {call.Const(2), call.Const(10.5f)})[1], full, 1e-5);
    BarCall stock(WideThenPoint(), "600001", 1);
    EXPECT_NEAR(stock(kWinner, {stock.Const(10.5f)})[1], full, 1e-5);
    // COST(10) at bar 1: half the triangle gives cell 38, 0.995 of it
    // (total 1995, target 199.5) cell 31.
    EXPECT_NEAR(call(kCost, {call.Const(10)})[1], 10 + 38.0 / 99, 1e-5);
    EXPECT_NEAR(stock(kCost, {stock.Const(10)})[1], 10 + 31.0 / 99, 1e-5);
}

TEST_F(CostTest, NothingForIndexesFailedCapitalOrFlatBars) {
    AnswerCapital({{5000, 2000}, {5000, 2000}, {5000, 2000}});
    BarCall index(WideThenPoint(), "000001", 1);
    ExpectSeries(index(kWinner, {index.Const(10.5f)}), {N, N, N}, 0, "index");
    ExpectSeries(index(kLfs, {}), {N, N, N}, 0, "LFS of an index");
    // All bars at one price: lo = 1001 > hi = 999.
    BarCall flat(DailyBars({{10, 10, 10, 10, 100}, {10, 10, 10, 10, 100}}));
    ExpectSeries(flat(kCost, {flat.Const(50)}), {N, N}, 0, "empty grid");
    // Exactly one cell (10.00-10.02: cell 10.01): every bar lands in it.
    BarCall one(DailyBars({{10, 10.02f, 10, 10, 100}, {10, 10.02f, 10, 10, 100}}));
    ExpectSeries(one(kWinner, {one.Const(10.01f)}), {1, 1}, 1e-6, "one cell");
    ExpectSeries(one(kCost, {one.Const(100)}), {10, 10}, 1e-5, "one cell COST");
    // The first capital pair must hold two non-zero values.
    AnswerCapital({{0, 2000}, {5000, 2000}, {5000, 2000}});
    BarCall call(WideThenPoint());
    ExpectSeries(call(kWinner, {call.Const(10.5f)}), {N, N, N}, 0, "failed capital");
}

TEST_F(CostTest, PPartMultipliesTheShareLeftByEachBar) {
    // Capital of the last bar 4000; every bar trades 1000 (a quarter).
    AnswerCapital({{8000, 2000}, {8000, 2000}, {8000, 4000}});
    BarCall call(WideThenPoint());
    ExpectSeries(call(kPPart, {call.Const(0)}), {1, 1, 1}, 0, "PPART(0)");
    ExpectSeries(call(kPPart, {call.Const(1)}), {N, 0.75, 0.75}, 1e-6, "PPART(1)");
    ExpectSeries(call(kPPart, {call.Const(2)}), {N, N, 0.5625}, 1e-6, "PPART(2)");
    ExpectSeries(call(kPPart, {call.Const(-1)}), {N, N, N}, 0, "PPART(-1)");
}

TEST_F(CostTest, LfsComparesTwoSmoothedTurnovers) {
    // Turnover 0.5 then 0.25: A = 0.25 + 0.5*0.75*4/5 = 0.55,
    // B = 0.25 + 0.5*0.75*12/13; LFS = (1 - A/B)*100. Bar 2 has no capital
    // and carries bar 1's (turnover 0.5 again).
    AnswerCapital({{4000, 2000}, {4000, 2000}, {4000, 0}});
    BarCall call(DailyBars({{10, 11, 10, 10, 1000}, {10, 11, 10, 10, 500}, {10, 11, 10, 10, 1000}}));
    const double a1 = 0.55, b1 = 0.25 + 0.5 * 0.75 * 12 / 13;
    const double a2 = 0.5 + a1 * 0.5 * 4 / 5, b2 = 0.5 + b1 * 0.5 * 12 / 13;
    ExpectSeries(call(kLfs, {}), {0, (1 - a1 / b1) * 100, (1 - a2 / b2) * 100}, 1e-4, "LFS");
}

}  // namespace
}  // namespace formulatest
