// Window statistics on hand-computed windows, the conditions under which
// each writes nothing, windows with bars without value, BETA through a fake
// host answering the market index, and the sliding variances against a
// per-window computation and, bit for bit, against the sliding sums taken
// one bar at a time.
#include "library_call.h"
#include "unprepared_call.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace formulatest {
namespace {

constexpr int32_t kStd = 1149, kStdP = 1150, kVar = 1151, kVarP = 1152, kAveDev = 1153, kDevSq = 1154, kForcast = 1155,
                  kSlope = 1156, kCovar = 1157, kRelate = 1158, kBeta = 1159, kBetaEx = 1160, kStdDev = 1316;

// The last series in args is the window length N, given per bar; the size of expected sets the
// number of bars.
struct StatisticsCase {
    const char* what;
    int32_t id;
    std::vector<Series> args;
    std::vector<double> expected;
};

TEST(Statistics, ExampleVectors) {
    // STDDEV measures the spread of logarithmic returns, and its window of N-1 returns ends one
    // bar before the result. For {1, 2, 8, 8, 16} the returns are ln2, 2 ln2, 0 and ln2: with N=3,
    // bar 3 takes the first two, whose spread is 0.5 ln2, and bar 4 takes the second and third,
    // whose spread is ln2.
    const double ln2 = std::log(2.0);
    // For the window 1, 2, 4 the mean is 7/3: the squared deviations add up to 42/9, which is
    // DEVSQ, and the absolute ones average 10/9, which is AVEDEV. FORCAST is the fitted line at
    // the window's last bar: for 2, 3, 5 the mean is 10/3 and the slope 1.5, and that bar lies one
    // step after the middle. BETAEX divides the covariance by the variance of the second series, 1
    // / 2 = 0.5.
    const std::vector<StatisticsCase> cases = {
        {"VAR, N=3", kVar, {{1, 2, 3, 4, 5}, Series(5, 3)}, {N, N, 1, 1, 1}},
        {"STD, N=3", kStd, {{1, 2, 3, 4, 5}, Series(5, 3)}, {N, N, 1, 1, 1}},
        {"VAR over exactly N valid bars: the last bar", kVar, {{kNo, 1, 2, 3}, Series(4, 3)}, {N, N, N, 1}},
        {"STD over exactly N valid bars: nothing", kStd, {{kNo, 1, 2, 3}, Series(4, 3)}, {N, N, N, N}},
        {"VAR, N=1 writes nothing", kVar, {{1, 2, 3}, Series(3, 1)}, {N, N, N}},
        {"VARP, N=2", kVarP, {{1, 2, 3, 4}, Series(4, 2)}, {N, 0.25, 0.25, 0.25}},
        {"STDP, N=2", kStdP, {{1, 2, 3, 4}, Series(4, 2)}, {N, 0.5, 0.5, 0.5}},
        {"VARP, N=n writes nothing", kVarP, {{1, 2}, Series(2, 2)}, {N, N}},
        {"AVEDEV, N=2", kAveDev, {{1, 2, 3, 4}, Series(4, 2)}, {N, 0.5, 0.5, 0.5}},
        {"AVEDEV, N=3", kAveDev, {{1, 2, 4}, Series(3, 3)}, {N, N, 10.0 / 9}},
        {"DEVSQ, N=3", kDevSq, {{1, 2, 4}, Series(3, 3)}, {N, N, 42.0 / 9}},
        {"FORCAST, N=3", kForcast, {{1, 2, 3, 5}, Series(4, 3)}, {N, N, 3, 10.0 / 3 + 1.5}},
        {"SLOPE, N=3", kSlope, {{1, 2, 3, 5}, Series(4, 3)}, {N, N, 1, 1.5}},
        {"FORCAST, N=1 divides 0 by 0", kForcast, {{1, 2, 3}, Series(3, 1)}, {N, N, N}},
        {"STDDEV(X,2): one return, no spread", kStdDev, {{1, 2, 4, 8}, Series(4, 2)}, {N, N, 0, 0}},
        {"STDDEV(X,3)", kStdDev, {{1, 2, 8, 8, 16}, Series(5, 3)}, {N, N, N, 0.5 * ln2, ln2}},
        {"STDDEV: a price of 0 gives a return of 0", kStdDev, {{1, 0, 2, 2}, Series(4, 3)}, {N, N, N, 0}},
        {"COVAR, N=2", kCovar, {{1, 2, 3}, {2, 4, 6}, Series(3, 2)}, {N, 1, 1}},
        {"COVAR, N rounded with 0.503", kCovar, {{1, 2, 3}, {2, 4, 6}, Series(3, 1.6f)}, {N, 1, 1}},
        {"RELATE, N=2", kRelate, {{1, 2, 3}, {2, 4, 6}, Series(3, 2)}, {N, 1, 1}},
        {"RELATE: a constant window repeats",
         kRelate,
         {{1, 2, 3, 3, 3}, {2, 4, 6, 7, 8}, Series(5, 2)},
         {N, 1, 1, 1, 1}},
        {"RELATE: anticorrelated", kRelate, {{1, 2, 3, 4}, {4, 3, 2, 1}, Series(4, 3)}, {N, N, -1, -1}},
        {"RELATE, N=n writes nothing", kRelate, {{1, 2, 3}, {3, 2, 1}, Series(3, 3)}, {N, N, N}},
        {"BETAEX, N=2", kBetaEx, {{1, 2, 3}, {2, 4, 6}, Series(3, 2)}, {N, 0.5, 0.5}},
        {"BETAEX: a constant Y repeats (no value yet)", kBetaEx, {{1, 2, 3}, {5, 5, 5}, Series(3, 2)}, {N, N, N}},
        {"COVAR from the later first valid bar", kCovar, {{1, 2, 3, 4}, {kNo, 4, 6, 8}, Series(4, 2)}, {N, N, 1, 1}},
    };
    for (const StatisticsCase& c : cases) {
        LibraryCall call(static_cast<int>(c.expected.size()));
        ExpectSeries(call(c.id, c.args), c.expected, 1e-5, c.what);
    }
}

TEST(Statistics, WindowsWithAGapHaveNoValueAndSumsStartAfresh) {
    const Series x = {1, 2, kNo, 4, 5, 6};
    const Series two(6, 2);
    // Bar 2 has no value, so with N=2 the windows ending at bars 2 and 3 have none, and bar 4 is
    // the first one whole again. Two neighbouring integers give 0.5 in VAR, AVEDEV and DEVSQ
    // alike, which lets the three share one expectation.
    const std::vector<double> half = {N, 0.5, N, N, 0.5, 0.5};
    for (int32_t id : {kVar, kAveDev, kDevSq}) {
        LibraryCall call(6);
        ExpectSeries(call(id, {x, two}), half, 1e-6, "function " + std::to_string(id));
    }
    LibraryCall call(6);
    ExpectSeries(call(kVarP, {x, two}), {N, 0.25, N, N, 0.25, 0.25}, 1e-6, "VARP");
    ExpectSeries(call(kSlope, {x, two}), {N, 1, N, N, 1, 1}, 1e-6, "SLOPE");
    ExpectSeries(call(kCovar, {x, x, two}), {N, 0.5, N, N, 0.5, 0.5}, 1e-6, "COVAR");
    // The shift by one bar shows here: bar 2 has a result although its own price is missing,
    // because it uses the return from bar 0 to bar 1. Bars 3 and 4 need a return that touches the
    // gap.
    ExpectSeries(call(kStdDev, {{1, 2, kNo, 4, 8, 16}, two}), {N, N, 0, N, N, 0}, 1e-6, "STDDEV");
}

TEST(Statistics, ArgumentsWithoutAnyValueWriteNothing) {
    const Series none = {kNo, NAN, kNo, kNo};
    const Series two(4, 2);
    for (int32_t id : {kStd, kStdP, kVar, kVarP, kAveDev, kDevSq, kForcast, kSlope, kStdDev}) {
        LibraryCall call(4);
        ExpectSeries(call(id, {none, two}), {N, N, N, N}, 0, "X, function " + std::to_string(id));
        // Here the data are complete and only N is missing, which has to stop the function just as
        // missing data do.
        ExpectSeries(call(id, {{1, 2, 3, 4}, none}), {N, N, N, N}, 0, "N, function " + std::to_string(id));
    }
    for (int32_t id : {kCovar, kRelate, kBetaEx}) {
        LibraryCall call(4);
        ExpectSeries(call(id, {none, two, two}), {N, N, N, N}, 0, "X, function " + std::to_string(id));
        ExpectSeries(call(id, {two, none, two}), {N, N, N, N}, 0, "Y, function " + std::to_string(id));
    }
    // These functions get complete arguments, so the empty result belongs to the function and not
    // to its input; the next loop does the same with four arguments.
    for (int32_t id : {1244, 1317}) {  // BLOCKSETNUM, IVOLAT
        LibraryCall call(4);
        ExpectSeries(call(id, {two, two}), {N, N, N, N}, 0, "no computation, function " + std::to_string(id));
    }
    for (int32_t id : {1245, 1246, 1247}) {  // HORCALC, INSORT, INSUM
        LibraryCall call(4);
        ExpectSeries(call(id, {two, two, two, two}), {N, N, N, N}, 0, "no computation, function " + std::to_string(id));
    }
}

class BetaTest : public LibraryTest {};

TEST_F(BetaTest, BetaOfTheSecuritysReturnsAgainstItsMarketIndex) {
    // Returns of the security 0.1, 0, 0.1; of the index 0.05, 0, 0.05: twice
    // the index's moves.
    const std::vector<CallerBar> own = DailyCloses({10, 11, 11, 12.1f});
    // The index moves by 5%, 0 and 5% while the security moves by 10%, 0 and 10%, so the
    // covariance is twice the variance of the index and beta is 2.
    const std::vector<CallerBar> index = DailyCloses({100, 105, 105, 110.25f});
    host_.handler = [&index](const char* code, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t, uint64_t,
                             int64_t) -> int32_t {
        // Only daily bars of 999999 are served, the market index for 600000 in market 1. A request
        // for another code would get nothing and leave BETA without a value.
        if (kind != kPeriodDay || std::strcmp(code, "999999") != 0) return 0;
        const int answered = std::min<int>(count, static_cast<int>(index.size()));
        for (int i = 0; i < answered; ++i) PackCallerBar(index[i], static_cast<PackedBar*>(buffer) + i);
        return answered;
    };
    LibraryCall call(own, "600000", 1);
    // Two returns need three bars, so bar 2 is the first with a result. N=4 would need five bars,
    // and there are four.
    ExpectSeries(call(kBeta, {call.Fill(2)}), {N, N, 2, 2}, 1e-4, "BETA(2)");
    ExpectSeries(call(kBeta, {call.Fill(4)}), {N, N, N, N}, 0, "BETA with fewer than N+1 bars");
    host_.handler = nullptr;
    ExpectSeries(call(kBeta, {call.Fill(2)}), {N, N, N, N}, 0, "BETA without index bars");
}

// Per-window variance in double precision.
std::vector<double> VarianceByWindow(const Series& x, int Nw, bool sample) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(n, NAN);
    // The first Nw-1 bars keep NAN, as no full window ends there.
    for (int k = Nw - 1; k < n; ++k) {
        double s = 0, q = 0;
        for (int j = k - Nw + 1; j <= k; ++j) s += x[j], q += static_cast<double>(x[j]) * x[j];
        // For 1, 2, 3 the sums are s = 6 and q = 14, so the numerator is 3 * 14 - 36 = 6: divided
        // by 3 * 2 the sample variance is 1, divided by 3 * 3 the other form is 2/3. The sample
        // form needs Nw of at least 2, or the divisor is 0.
        out[k] = (Nw * q - s * s) / (sample ? static_cast<double>(Nw) * (Nw - 1) : static_cast<double>(Nw) * Nw);
    }
    return out;
}

TEST(Statistics, SlidingVariancesMatchEachWindow) {
    std::mt19937 random(23);
    std::uniform_real_distribution<float> price(2900, 3100);
    for (int round = 0; round < 20; ++round) {
        const int n = 30 + round * 10;
        Series x(n);
        for (float& v : x) v = price(random);
        // The window grows from 2 to 21 while n grows from 30 to 220, so N stays below the number
        // of bars, without which the functions write nothing.
        const int Nw = 2 + round;
        LibraryCall call(n);
        const std::string what = "round " + std::to_string(round);
        // A tolerance is used because slid sums and sums taken whole round differently, and with
        // prices near 3000 the variance is a small difference of large numbers. The exact
        // comparison is made further down, against sums slid in the same way.
        ExpectSeries(call(kVar, {x, call.Fill(static_cast<float>(Nw))}), VarianceByWindow(x, Nw, true), 1e-2,
                     "VAR " + what);
        ExpectSeries(call(kVarP, {x, call.Fill(static_cast<float>(Nw))}), VarianceByWindow(x, Nw, false), 1e-2,
                     "VARP " + what);
    }
}

enum class Spread { Var, Std, VarP, StdP };

// VAR, STD, VARP and STDP one bar at a time: N from the last bar; a window
// holding a bar without value has none; the sums of a window after such a
// bar (or after a sum that stopped being finite) are taken whole, the
// others slide by one bar; all in double, the result rounded to float.
std::vector<double> SlidingOneBarAtATime(const Series& x, float lastN, Spread spread) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(n, NAN);
    const bool sample = spread == Spread::Var || spread == Spread::Std;
    const bool root = spread == Spread::Std || spread == Spread::StdP;
    // The sample forms need N of at least 2, the others at least 1, and N must be below the number
    // of bars. The test runs on the unrounded N: 0.5 is refused, while 2.7 passes and is then cut
    // to 2.
    if (!IsValidValue(lastN) || !(lastN >= (sample ? 2 : 1)) || lastN >= static_cast<float>(n)) return out;
    const int Nw = static_cast<int>(lastN);
    int b = 0;
    while (b < n && !IsValidValue(x[b])) ++b;
    // Counted from the first valid bar b, VAR is content with exactly Nw bars, but STD needs one
    // more. For {kNo, 1, 2, 3} and N=3, b + Nw equals n = 4, so VAR has a value at the last bar
    // and STD has none.
    if (b + Nw > n || (spread == Spread::Std && b + Nw >= n)) return out;
    const double divisor = sample ? static_cast<double>(Nw) * (Nw - 1) : static_cast<double>(Nw) * Nw;
    double s = 0, q = 0;
    // Set while s and q do not describe the window of the previous bar: at the start and after a
    // gap. The next window is then summed whole.
    bool fresh = true;
    for (int k = b + Nw - 1; k < n; ++k) {
        bool gap = false;
        for (int j = k - Nw + 1; j <= k; ++j) gap |= !IsValidValue(x[j]);
        // The sums are not slid past a gap, so they are out of date once it has left the window
        // and must not be carried on.
        if (gap) {
            fresh = true;
            continue;
        }
        if (!fresh) {
            // The bar that leaves is subtracted from the one that enters before the sum is
            // touched. The order matters: adding and subtracting in two steps can round
            // differently, and the results are compared bit for bit. x[k - Nw] has a value,
            // because it was in the previous window, which had no gap.
            s += static_cast<double>(x[k]) - x[k - Nw];
            q += static_cast<double>(x[k]) * x[k] - static_cast<double>(x[k - Nw]) * x[k - Nw];
        }
        // An infinite value would turn the sums into NaN when it is subtracted again, and they
        // would never recover. While it is in the window the sums are taken whole at each bar;
        // once it has left they are finite and slide again.
        if (fresh || !std::isfinite(s) || !std::isfinite(q)) {
            s = 0, q = 0;
            for (int j = k - Nw + 1; j <= k; ++j) s += x[j], q += static_cast<double>(x[j]) * x[j];
            fresh = false;
        }
        const double v = (Nw * q - s * s) / divisor;
        // Rounding can leave v slightly below 0 for equal values; the root is then NaN, and
        // ExpectExactly accepts NaN only against a bar without an ordinary number.
        out[k] = static_cast<float>(root ? std::sqrt(v) : v);
    }
    return out;
}

// Same value (NaN where NaN) or both without one.
void ExpectExactly(const Series& got, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        const float e = static_cast<float>(expected[i]);
        // NaN never equals itself, so this pair has to be passed before the exact comparison.
        if (std::isnan(e) && std::isnan(got[i])) continue;
        // An expected bar without value accepts the marker as well as NAN, since the reference
        // leaves NAN where the library may leave kNo.
        if (!IsValidValue(e)) {
            EXPECT_FALSE(IsValidValue(got[i])) << what << " bar " << i << " = " << got[i];
        } else {
            EXPECT_EQ(got[i], e) << what << " bar " << i;
        }
    }
}

TEST(Statistics, VariancesGiveTheSumsSlidOneBarAtATime) {
    // The seed is fixed, so each run tests the same series and a failing round can be repeated.
    std::mt19937 random(41);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_real_distribution<float> price(5, 15);
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int32_t id;
        Spread spread;
        const char* name;
    } functions[] = {{kVar, Spread::Var, "VAR"},
                     {kStd, Spread::Std, "STD"},
                     {kVarP, Spread::VarP, "VARP"},
                     {kStdP, Spread::StdP, "STDP"}};
    for (int round = 0; round < 40; ++round) {
        // Gaps: none, few, many; a run without value up front; values that
        // make the sums infinite; equal values, whose spread rounds to a
        // small negative number or to 0; small moves around a large level,
        // where the sums cancel and every rounding of them shows, with a few
        // small values whose squares the sums cannot hold exactly.
        const int n = 1 + round * 17;
        // A percentage, compared with r, which runs from 0 to 99: a limit of 3 empties about 3
        // bars in 100, a limit of 30 about 30.
        const int gaps = round % 3 == 0 ? 0 : round % 3 == 1 ? 3 : 30;
        const int lead = round % 4 == 1 ? std::min(n, 5) : 0;
        Series x(n);
        for (int i = 0; i < n; ++i) {
            const int r = pick(random);
            // Later assignments win over earlier ones: a small value may replace the price, a gap
            // either of them, an infinity comes after that, and the leading run without value
            // overrides them all.
            x[i] = round % 5 == 4 ? 10.1f : round % 5 == 2 ? 3000 + price(random) / 1000 : price(random);
            if (round % 5 == 2 && r >= 97) x[i] = price(random) / 37;
            if (r < gaps) x[i] = r % 2 ? kNo : NAN;
            if (round % 7 == 3 && r == 99) x[i] = r % 2 ? inf : 3e38f;
            if (i < lead) x[i] = kNo;
        }
        const float fn = static_cast<float>(n);
        // The lengths sit on both sides of each limit: -1 and 0.5 are too small, 1 is enough only
        // for VARP and STDP, 2.7 has to act as 2, and n itself and kNo must give nothing. For
        // short series some of the larger ones exceed n and must give nothing as well.
        for (float lastN : {-1.0f, 0.5f, 1.0f, 2.0f, 2.7f, 3.0f, 5.0f, 20.0f, fn - 2, fn - 1, fn, kNo}) {
            Series windows(n, 20);
            // All bars but the last say 20, so a function that took N from any other bar would be
            // caught whenever lastN is not 20.
            windows[n - 1] = lastN;
            for (const auto& f : functions) {
                const std::string what =
                    std::string(f.name) + " round " + std::to_string(round) + " N " + std::to_string(lastN);
                const std::vector<double> expected = SlidingOneBarAtATime(x, lastN, f.spread);
                LibraryCall call(n);
                ExpectExactly(call(f.id, {x, windows}), expected, what);
                // CallUnprepared gets pointers to its arguments; copies keep x and windows
                // unchanged for the functions and lengths that follow.
                Series xu = x;
                Series nu = windows;
                ExpectExactly(CallUnprepared(call, f.id, &xu, &nu, 7.0f), expected, what + ", unprepared");
            }
        }
    }
}

}  // namespace
}  // namespace formulatest
