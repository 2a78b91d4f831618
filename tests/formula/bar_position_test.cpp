// Counting bars and positions: the definitions' example vectors, bars
// without value, and the one-pass forms of COUNT, BARSLASTCOUNT and
// BARSSINCEN against plain scans of every window on random series.
#include "library_call.h"

#include <random>

namespace formulatest {
namespace {

constexpr int32_t kBarStatus = 1057, kBarsCount = 1056, kCurrBarsCount = 1058, kTotalBarsCount = 1059,
                  kIsLastBar = 1060, kBarsLast = 1061, kBarsNext = 1062, kBarsSince = 1065, kBarsSinceN = 1064,
                  kCount = 1066, kBarsLastCount = 1067;

// One library call: a series per argument and one expected value per bar. The length of expected
// sets the bar count, so the argument series must be equally long.
struct Case {
    const char* what;
    int32_t id;
    std::vector<Series> args;
    std::vector<double> expected;
};

TEST(BarPosition, ExampleVectors) {
    const std::vector<Case> cases = {
        {"BARSTATUS, two bars", kBarStatus, {{0, 0}}, {1, 2}},
        {"BARSTATUS, one bar", kBarStatus, {{0}}, {1}},
        {"BARSTATUS, four bars", kBarStatus, {{0, 0, 0, 0}}, {1, 0, 0, 2}},
        {"BARSCOUNT from the first valid bar", kBarsCount, {{kNo, kNo, 5, kNo, 6}}, {N, N, 0, 1, 2}},
        {"CURRBARSCOUNT", kCurrBarsCount, {{0, 0, 0}}, {3, 2, 1}},
        {"TOTALBARSCOUNT", kTotalBarsCount, {{0, 0, 0}}, {3, 3, 3}},
        {"ISLASTBAR", kIsLastBar, {{0, 0, 0}}, {0, 0, 1}},
        {"BARSLAST 0,1,0,0", kBarsLast, {{0, 1, 0, 0}}, {N, 0, 1, 2}},
        {"BARSLAST: no value counts as nonzero", kBarsLast, {{0, 1, 0, kNo, 0}}, {N, 0, 1, 0, 1}},
        {"BARSNEXT", kBarsNext, {{0, 1, 0, 0, 1, 0}}, {1, 0, 2, 1, 0, N}},
        {"BARSSINCE", kBarsSince, {{0, 0, 1, 0, 1}}, {N, N, 0, 1, 2}},
        {"BARSSINCEN N=3, true at 0,1,2,5", kBarsSinceN, {{1, 1, 1, 0, 0, 1}, {3, 3, 3, 3, 3, 3}}, {0, 1, 2, 2, 2, 0}},
        {"BARSSINCEN: a window without a true bar",
         kBarsSinceN,
         {{0, 1, 0, 0, 0, 1}, {2, 2, 2, 2, 2, 2}},
         {N, 0, 1, N, N, 0}},
        {"BARSSINCEN N=0 writes nothing", kBarsSinceN, {{1, 1}, {0, 0}}, {N, N}},
        {"COUNT of 2s", kCount, {{2, 2, 2}, {2, 2, 2}}, {0, 0, 0}},
        {"COUNT, N=0 constant: from the first bar", kCount, {{1, 0, 1, 1}, {0, 0, 0, 0}}, {1, 1, 2, 3}},
        {"COUNT, N=2", kCount, {{1, 1, 0, 1}, {2, 2, 2, 2}}, {1, 2, 1, 1}},
        {"COUNT counts bars before the first valid one", kCount, {{kNo, 1, 1}, {0, 0, 0}}, {0, 1, 2}},
        {"COUNT, varying N (0.5 gives 0, -1 the whole history)",
         kCount,
         {{1, 1, 1, 1}, {2, 0.5f, -1, 3}},
         {1, 0, 3, 3}},
        {"COUNT, N within 1e-5 of the last counts as constant", kCount, {{1, 1, 1}, {0.000001f, 0, 0}}, {1, 2, 3}},
        {"BARSLASTCOUNT", kBarsLastCount, {{1, 1, 0, 1, 2, 1}}, {1, 2, 0, 1, 1, 2}},
        {"BARSLASTCOUNT passes over bars without value", kBarsLastCount, {{kNo, 1, kNo, 1, 0}}, {N, 1, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        LibraryCall call(static_cast<int>(c.expected.size()));
        ExpectSeries(call(c.id, c.args), c.expected, 1e-6, c.what);
        EXPECT_EQ(call.status(), 0) << c.what;
    }
}

// With no valid value in the first argument the result must stay without values, not become zeros.
// COUNT shows the difference: a single valid bar later in the series is enough to give the bars
// before it a 0.
TEST(BarPosition, ArgumentsWithoutAnyValueWriteNothing) {
    // Mixes both forms of a missing value, so neither may be taken for data.
    const Series none = {kNo, NAN, kNo, kNo};
    const Series two = {2, 2, 2, 2};
    for (int32_t id : {kBarsCount, kBarsLast, kBarsNext, kBarsSince, kBarsSinceN, kCount, kBarsLastCount}) {
        LibraryCall call(4);
        std::vector<Series> args = {none};
        if (id == kBarsSinceN || id == kCount) args.push_back(two);
        ExpectSeries(call(id, args), {N, N, N, N}, 0, "function " + std::to_string(id));
    }
    // The reverse case: the condition holds on every bar, but no bar has a window length.
    LibraryCall call(3);
    ExpectSeries(call(kBarsSinceN, {{1, 1, 1}, {kNo, kNo, kNo}}), {N, N, N}, 0, "BARSSINCEN, N without value");
}

// Plain scans of the definitions.
std::vector<double> CountByScan(const Series& x, const Series& Nv) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(n, NAN);
    // The first bar with a value decides whether there is any result and where the check for a
    // constant N starts; counting itself still begins at bar 0.
    int a = 0;
    while (a < n && !IsValidValue(x[a])) ++a;
    if (a == n) return out;
    bool constant = true;
    // Compares with the last bar's N and ignores N before the first valid bar, so differences
    // there do not make it varying. With one bar the loop is empty and N is constant.
    for (int i = a; i < n - 1; ++i) constant = constant && std::fabs(Nv[i] - Nv[n - 1]) < kCalcEpsilon;
    for (int i = 0; i < n; ++i) {
        const float w = constant ? Nv[n - 1] : Nv[i];
        // A constant N of 0 or less means the whole history, while a varying N does so only when
        // negative. Otherwise the fraction is cut off: for N = 2, 0.5, -1, 3 over four true bars
        // the windows are 2, 0, 4, 3 and the counts 1, 0, 3, 3, since window 0 starts at i + 1 and
        // scans nothing.
        long window = (constant && w < kCalcEpsilon) || (!constant && w < -kCalcEpsilon) ? n : static_cast<long>(w);
        int count = 0;
        // Only values within kCalcEpsilon of 1 count, so a 2 adds nothing.
        for (long k = std::max(0L, i - window + 1); k <= i; ++k) count += std::fabs(x[k] - 1) < kCalcEpsilon;
        out[i] = count;
    }
    return out;
}

// Scans back from each bar, counting ones until the nearest 0. Bars without value and other
// numbers neither count nor stop the scan: for 1, 1, 0, 1, 2, 1 the last bar counts its own 1,
// passes the 2, counts the next 1 and stops at the 0, giving 2.
std::vector<double> BarsLastCountByScan(const Series& x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(n, NAN);
    int a = 0;
    while (a < n && !IsValidValue(x[a])) ++a;
    for (int j = a; j < n; ++j) {
        int count = 0;
        for (int k = j; k >= a; --k) {
            if (!IsValidValue(x[k])) continue;
            if (std::fabs(x[k] - 1) < kCalcEpsilon) ++count;
            else if (std::fabs(x[k]) < kCalcEpsilon) break;
        }
        out[j] = count;
    }
    return out;
}

// Scans each window from its oldest bar, so the answer is the distance to the earliest true bar,
// not the latest. With Nw = 3 and true bars 0, 1, 2, 5, bar 4 looks at bars 2 to 4 and gives 2. A
// window without a true bar keeps NaN.
std::vector<double> BarsSinceNByScan(const Series& x, int Nw) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(n, NAN);
    for (int k = 0; k < n; ++k) {
        for (int j = std::max(0, k - Nw + 1); j <= k; ++j) {
            if (IsTrueValue(x[j])) {
                out[k] = k - j;
                break;
            }
        }
    }
    return out;
}

TEST(BarPosition, OnePassFormsMatchScansOfEveryWindow) {
    // The fixed seed repeats the same series on each run, so a failing round can be reproduced
    // from its number.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + round * 3;
        Series x(n);
        Series windows(n);
        for (int i = 0; i < n; ++i) {
            const int r = pick(random);
            // Mixes exact ones, zeros, gaps, a 2 and a value just above 1, to reach the tolerance
            // and the passed-over bars as well as plain hits.
            x[i] = r < 4 ? 1.0f : r < 6 ? 0.0f : r < 7 ? kNo : r < 8 ? 2.0f : 1.000004f;
            // Lengths run from -2 to 7, covering the whole-history, empty and ordinary windows.
            windows[i] = static_cast<float>(pick(random) - 2);
        }
        // Every sixth round has length 0, the constant form that counts from the first bar.
        const Series constant(n, static_cast<float>(round % 6));
        LibraryCall call(n);
        const std::string what = "round " + std::to_string(round);
        // Tolerance 0 is possible because the results are small whole numbers, which a float holds
        // exactly.
        ExpectSeries(call(kCount, {x, windows}), CountByScan(x, windows), 0, "COUNT varying, " + what);
        ExpectSeries(call(kCount, {x, constant}), CountByScan(x, constant), 0, "COUNT constant, " + what);
        ExpectSeries(call(kBarsLastCount, {x}), BarsLastCountByScan(x), 0, "BARSLASTCOUNT, " + what);
        const int w = 1 + round % 5;
        ExpectSeries(call(kBarsSinceN, {x, Series(n, static_cast<float>(w))}), BarsSinceNByScan(x, w), 0,
                     "BARSSINCEN, " + what);
    }
}

}  // namespace
}  // namespace formulatest
