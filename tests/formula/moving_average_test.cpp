// Moving averages and range searches: the definitions' edge cases, and the
// sliding and stack-based forms against plain per-bar references on random
// series with gaps.
#include "formula/calc_context.h"
#include "formula/function_library.h"
#include "runtime_test_support.h"

#include <random>

namespace formulatest {
namespace {

// Marks a missing bar in the input series; expected series write N for a bar without value.
constexpr float M = kNoValue;

// Direct calls of library functions on plain series.
class DirectCall {
public:
    // n sizes the context as well as the output, so every series passed to a call must hold at
    // least n values.
    explicit DirectCall(int n) : n_(n), out_(CalcBufferFloats(n)) {
        ctx_.SetData("600000", 1, kPeriodDay, nullptr, n, 0);
    }

    // Hands the function pointers into the caller's own vectors, not copies. Some functions patch
    // gaps in their arguments, and tests read those changes back, so a vector used twice may
    // differ the second time.
    std::vector<float> operator()(int32_t id, std::initializer_list<std::vector<float>*> args) {
        std::vector<float*> pointers;
        for (auto* a : args) pointers.push_back(a->data());
        // Stays -1 for an argument count that the switch does not handle, so the check below fails
        // instead of passing unnoticed.
        int result = -1;
        // The braced list has a length fixed in the source, so each argument count needs its own
        // call.
        switch (pointers.size()) {
            case 1: result = CallCalcFunction(id, ctx_, out_.data(), {pointers[0]}); break;
            case 2: result = CallCalcFunction(id, ctx_, out_.data(), {pointers[0], pointers[1]}); break;
            case 3: result = CallCalcFunction(id, ctx_, out_.data(), {pointers[0], pointers[1], pointers[2]}); break;
            case 4:
                result = CallCalcFunction(id, ctx_, out_.data(), {pointers[0], pointers[1], pointers[2], pointers[3]});
                break;
        }
        EXPECT_EQ(result, 0) << id;
        // Copies only the bars and drops what the buffer holds behind them. The copy also keeps
        // one result intact when the next call overwrites out_.
        return std::vector<float>(out_.begin(), out_.begin() + n_);
    }

    // Spreads a parameter over all bars, because the functions read windows and weights as series.
    std::vector<float> Const(float v) const { return std::vector<float>(static_cast<size_t>(n_), v); }

private:
    int n_;
    CCalcContext ctx_;
    std::vector<float> out_;
};

constexpr int32_t kSumBars = 1137, kSma = 1130, kTma = 1131, kAma = 1297, kWma = 1133, kMa = 1132, kEma = 1134,
                  kMema = 1135, kExpMema = 1139, kXma = 1140, kConst = 1022, kTopRange = 1023, kLowRange = 1024,
                  kFindHigh = 1025, kFindHighBars = 1026, kFindLow = 1027, kFindLowBars = 1028;

using MovingAverageTest = RuntimeTest;

// The weight must be below the window: SMA(X,5,5) gives nothing. With 3 and 1 the first valid
// value, 6, is the seed, then (6 * 2 + 9) / 3 = 7 and (7 * 2 + 3) / 3 = 17 / 3.
TEST(MovingAverage, SmaWeights) {
    DirectCall call(4);
    std::vector<float> x = {M, 6, 9, 3};
    auto five = call.Const(5), one = call.Const(1), three = call.Const(3);
    ExpectSeries(call(kSma, {&x, &five, &five}), {N, N, N, N}, 0, "SMA(X,5,5)");
    // Y = (Y * 2 + X) / 3 from the first valid bar.
    ExpectSeries(call(kSma, {&x, &three, &one}), {N, 6, 7, 17.0 / 3}, 1e-5, "SMA(X,3,1)");
    auto zero = call.Const(0);
    ExpectSeries(call(kSma, {&x, &zero, &one}), {N, N, N, N}, 0, "N <= 0");
    auto missing = call.Const(M);
    ExpectSeries(call(kSma, {&x, &three, &missing}), {N, N, N, N}, 0, "missing M");
}

// Both start from the first valid value, 2. TMA's weights need not add up to 1: 0.5 * 2 + 0.25 * 4
// = 2, then 0.5 * 2 + 0.25 * 8 = 3. AMA goes from 2 to 3 and then to 3 + (8 - 3) / 2 = 5.5.
TEST(MovingAverage, TmaAndAma) {
    DirectCall call(4);
    std::vector<float> x = {M, 2, 4, 8};
    auto half = call.Const(0.5f), quarter = call.Const(0.25f);
    ExpectSeries(call(kTma, {&x, &half, &quarter}), {N, 2, 2, 3}, 1e-6, "TMA: Y = 0.5Y + 0.25X");
    ExpectSeries(call(kAma, {&x, &half}), {N, 2, 3, 5.5}, 1e-6, "AMA: Y += (X - Y) / 2");
}

// The average survives a gap unchanged and goes on from there: bar 4 is (4 * 2 + 2 * 8) / 4 = 6
// and bar 5 is (6 * 2 + 2 * 2) / 4 = 4.
TEST(MovingAverage, EmaCarriesOverGaps) {
    DirectCall call(6);
    std::vector<float> x = {M, 4, M, NAN, 8, 2};
    auto three = call.Const(3);
    // (Y * 2 + 2X) / 4 from bar 1; the gap repeats the last average.
    ExpectSeries(call(kEma, {&x, &three}), {N, 4, 4, 4, 6, 4}, 1e-6, "EMA(X,3)");
    // Bar 4 with 0.5 counts as 1 and takes the value itself: (4 * 0 + 2 * 8) / 2 = 8. Bar 2 still
    // repeats 4, as its value is missing whatever the window.
    std::vector<float> windows = {3, 3, 1, 3, 0.5f, M};
    // A window below 1 counts as 1; a missing window leaves the bar empty.
    ExpectSeries(call(kEma, {&x, &windows}), {N, 4, 4, 4, 8, N}, 1e-6, "EMA with per-bar N");
}

// Both averages start from the plain mean of the first N bars, but need different lengths: on
// exactly N bars MEMA gives nothing, while EXPMEMA already gives the seed, (1 + 2 + 3 + 4 + 5) / 5
// = 3.
TEST(MovingAverage, SeededAverages) {
    DirectCall call(5);
    std::vector<float> x = {1, 2, 3, 4, 5};
    auto five = call.Const(5);
    ExpectSeries(call(kMema, {&x, &five}), {N, N, N, N, N}, 0, "MEMA(X,5) over five bars");
    ExpectSeries(call(kExpMema, {&x, &five}), {N, N, N, N, 3}, 1e-6, "EXPMEMA(X,5) seeds on the last bar");

    DirectCall longer(6);
    std::vector<float> gap = {2, M, 4, 6, 8, 14};
    auto three = longer.Const(3);
    // Seed window 0..2 with bar 1 patched to 2: (2 + 2 + 4) / 3, then
    // MEMA: (Y * 2 + X) / 3.
    ExpectSeries(longer(kMema, {&gap, &three}), {N, N, 8.0 / 3, 34.0 / 9, 140.0 / 27, 658.0 / 81}, 1e-5, "MEMA");
    EXPECT_EQ(gap[1], 2.0f) << "the argument keeps the patched value";
    // A fresh series, because the MEMA call above has already filled the gap in the first one.
    std::vector<float> gap2 = {2, M, 4, 6};
    DirectCall four(4);
    auto three4 = four.Const(3);
    // After the seed of 8 / 3, EXPMEMA weighs the new value twice: (2 * 8 / 3 + 2 * 6) / 4.
    ExpectSeries(four(kExpMema, {&gap2, &three4}), {N, N, 8.0 / 3, (16.0 / 3 + 12) / 4}, 1e-5, "EXPMEMA");
    EXPECT_EQ(gap2[1], 2.0f);
}

TEST(MovingAverage, WmaWeightsAndZeroedGaps) {
    DirectCall call(6);
    std::vector<float> x = {M, 1, 2, M, 4, 5};
    auto three = call.Const(3);
    // (1*1 + 2*2 + 3*0) / 6 at bar 3, (2 + 0 + 12) / 6 at bar 4 ...
    ExpectSeries(call(kWma, {&x, &three}), {N, N, N, 5.0 / 6, 14.0 / 6, 23.0 / 6}, 1e-5, "WMA(X,3)");
    // WMA writes the 0 into the caller's series. Only gaps after the first valid bar are zeroed;
    // the leading marker stays, or the average would start too early.
    EXPECT_EQ(x[3], 0.0f);
    EXPECT_FALSE(IsValidValue(x[0]));
}

// Bar 4 with window 3 covers 4, the gap and 8: (4 + 0 + 8) / 3 = 4. Bar 1 with window 2 would
// reach bar 0, which has no value, so it stays empty.
TEST(MovingAverage, MaWindowPerBar) {
    DirectCall call(6);
    std::vector<float> x = {M, 2, 4, M, 8, 10};
    std::vector<float> windows = {2, 2, 2, 0, 3, 1};
    // Missing bars count in the divisor; a window reaching before the first
    // valid bar, or of 0, gives none.
    ExpectSeries(call(kMa, {&x, &windows}), {N, N, 3, N, 4, 10}, 1e-6, "MA per-bar N");
}

// The window looks one bar ahead, and at the edges the divisor shrinks with it, unlike MA: bar 1
// has only bars 1 and 2, (1 + 2) / 2 = 1.5, and bar 4 has bars 2 to 4, (2 + 3 + 4) / 3 = 3.
TEST(MovingAverage, XmaCentredWindow) {
    DirectCall call(6);
    std::vector<float> x = {M, 1, 2, 3, 4, M};
    auto four = call.Const(4);
    // Bar k averages k-2 .. k+1 inside the valid stretch 1..4.
    ExpectSeries(call(kXma, {&x, &four}), {N, 1.5, 2, 2.5, 3, N}, 1e-6, "XMA(X,4)");
}

TEST(MovingAverage, SumBars) {
    DirectCall call(6);
    std::vector<float> vol = {5, 1, 2, 3, 10, 1};
    auto a = call.Const(4);
    // Bar 4 alone reaches 4; bar 3 needs bars 2-3 (2 + 3 = 5 > 4): 2; bar 2
    // never gets past 4 without bar 0: k - b = 2; bar 5 needs 5 and 4: 2.
    ExpectSeries(call(kSumBars, {&vol, &a}), {0, 1, 2, 2, 0, 2}, 0, "SUMBARS");
    // With a negative value the sum no longer grows with each bar added, which a sliding form must
    // not take for granted.
    std::vector<float> signed_ = {5, -1, 2, 3, 10, 1};
    ExpectSeries(call(kSumBars, {&signed_, &a}), {0, 1, 2, 2, 0, 2}, 0, "SUMBARS with a negative value");
    // A missing limit empties its own bar only; the bars around it keep their counts.
    std::vector<float> limits = {4, 4, 4, M, 4, 4};
    ExpectSeries(call(kSumBars, {&vol, &limits}), {0, 1, 2, N, 0, 2}, 0, "missing A");
}

// The ranges count the bars directly before the current one that are strictly lower (TOPRANGE) or
// strictly higher (LOWRANGE), so an equal bar ends the count. In the dip series, bar 3 with 4
// passes 3 and stops at 5, giving 1.
TEST(MovingAverage, RangesAndConst) {
    DirectCall call(5);
    std::vector<float> rising = {1, 2, 3, 4, 5};
    std::vector<float> flat = {2, 2, 2, 2, 2};
    ExpectSeries(call(kTopRange, {&rising}), {0, 1, 2, 3, 4}, 0, "TOPRANGE rising");
    ExpectSeries(call(kTopRange, {&flat}), {0, 0, 0, 0, 0}, 0, "TOPRANGE flat");
    ExpectSeries(call(kLowRange, {&rising}), {0, 0, 0, 0, 0}, 0, "LOWRANGE rising");
    std::vector<float> dip = {M, 5, 3, 4, 1};
    // The marker before the first valid bar counts as very low.
    ExpectSeries(call(kTopRange, {&dip}), {N, 1, 0, 1, 0}, 0, "TOPRANGE dip");
    ExpectSeries(call(kLowRange, {&dip}), {N, 0, 1, 0, 3}, 0, "LOWRANGE dip");
    // Comparisons with NaN are false both ways: bar 1 counts nothing, and bar 2 cannot look past
    // it.
    std::vector<float> nan = {1, NAN, 3, 4, 5};
    ExpectSeries(call(kTopRange, {&nan}), {0, 0, 0, 1, 2}, 0, "NaN stops the count");
    // CONST spreads the last bar's value over the line, so a last bar without value empties all of
    // it.
    std::vector<float> tail = {1, 2, 3, 4, M};
    const std::vector<float> constant = call(kConst, {&tail});
    for (float v : constant) EXPECT_FALSE(IsValidValue(v));
    ExpectSeries(call(kConst, {&rising}), {5, 5, 5, 5, 5}, 0, "CONST");
}

// The arguments after the series are how many bars to step back, the window length and the rank T.
// At bar 10, 0 and 5 select bars 6 to 10, while 2 and 3 select bars 6 to 8. The BARS forms give
// the distance from the current bar, so a high at bar 7 is 10 - 7 = 3.
TEST(MovingAverage, SelectionSearches) {
    DirectCall call(11);
    std::vector<float> var = {9, 9, 9, 9, 9, 9, 4, 8, 2, 7, 5};
    auto zero = call.Const(0), five = call.Const(5), two = call.Const(2), nine = call.Const(9), one = call.Const(1),
         three = call.Const(3);
    EXPECT_EQ(call(kFindHigh, {&var, &zero, &five, &two})[10], 7.0f) << "second largest of bars 6-10";
    EXPECT_EQ(call(kFindHigh, {&var, &zero, &five, &nine})[10], 2.0f) << "T beyond the window: smallest";
    EXPECT_EQ(call(kFindLow, {&var, &zero, &five, &two})[10], 4.0f) << "second smallest";
    EXPECT_EQ(call(kFindHighBars, {&var, &two, &three, &one})[10], 3.0f) << "highest of 6-8 is bar 7";
    EXPECT_EQ(call(kFindLowBars, {&var, &zero, &five, &one})[10], 2.0f) << "lowest of 6-10 is bar 8";
    const std::vector<float> early = call(kFindHigh, {&var, &two, &three, &one});
    EXPECT_FALSE(IsValidValue(early[1])) << "k + 1 <= N";
    // The window steps back to bar 0 and is cut off there; one bar is enough for a result.
    EXPECT_EQ(early[2], 9.0f);
    auto none = call.Const(0);
    EXPECT_FALSE(IsValidValue(call(kFindHigh, {&var, &zero, &five, &none})[10])) << "T < 1";
}

// Prices under a thousandth lie closer together than 1e-5: the searches
// and ranges still tell them apart.
TEST(MovingAverage, SearchesAndRangesAreExactForTinyValues) {
    DirectCall call(5);
    std::vector<float> var = {0.0005f, 0.000495f, 0.000498f, 0.000499f, 0.000497f};
    auto zero = call.Const(0), four = call.Const(4), five = call.Const(5), one = call.Const(1), two = call.Const(2);
    // Compared exactly, since neighbouring values differ by only 1e-6 and a usual tolerance would
    // accept the wrong one.
    EXPECT_EQ(call(kFindHigh, {&var, &zero, &five, &two})[4], 0.000499f) << "second largest";
    EXPECT_EQ(call(kFindLow, {&var, &zero, &five, &one})[4], 0.000495f) << "smallest";
    // The window of four leaves out bar 0, which holds the overall high of 0.0005.
    EXPECT_EQ(call(kFindHighBars, {&var, &zero, &four, &one})[4], 1.0f) << "the highest of bars 1-4 is bar 3";
    ExpectSeries(call(kTopRange, {&var}), {0, 0, 1, 2, 0}, 0, "TOPRANGE");
    ExpectSeries(call(kLowRange, {&var}), {0, 1, 0, 0, 2}, 0, "LOWRANGE");
}

// Highs and lows break ties in opposite ways: an equal later high does not replace the earlier
// one, an equal later low does. Sharing one comparison between both searches would change one of
// them.
TEST(MovingAverage, TiesAmongHighsKeepTheEarlierBar) {
    DirectCall call(5);
    std::vector<float> var = {3, 7, 7, 1, 2};
    auto zero = call.Const(0), five = call.Const(5), one = call.Const(1);
    EXPECT_EQ(call(kFindHighBars, {&var, &zero, &five, &one})[4], 3.0f) << "bar 1, not bar 2";
    EXPECT_EQ(call(kFindLowBars, {&var, &zero, &five, &one})[4], 1.0f) << "bar 3";
    std::vector<float> lows = {3, 1, 1, 5, 6};
    EXPECT_EQ(call(kFindLowBars, {&lows, &zero, &five, &one})[4], 2.0f) << "a later equal low displaces";
}

// Plain references: every bar summed or scanned afresh.
std::vector<double> ReferenceMa(const std::vector<float>& x, const std::vector<float>& w) {
    const int n = static_cast<int>(x.size());
    const int b = FirstValid(x.data(), n);
    std::vector<double> y(x.size(), N);
    for (int k = b; k < n; ++k) {
        const int32_t nk = TruncToInt(w[k]);
        // Leaves the bar empty for a window of 0 or less and for one that starts before the first
        // valid bar.
        if (nk <= 0 || k - nk + 1 < b) continue;
        double sum = 0;
        for (int j = k - nk + 1; j <= k; ++j) sum += IsValidValue(x[j]) ? x[j] : 0;
        y[k] = sum / nk;
    }
    return y;
}

std::vector<double> ReferenceRange(const std::vector<float>& x, bool top) {
    const int n = static_cast<int>(x.size());
    const int b = FirstValid(x.data(), n);
    std::vector<double> y(x.size(), N);
    for (int k = b; k < n; ++k) {
        int count = 0;
        // Runs down to bar 0 and not just to the first valid bar. Leading markers are thus
        // compared as very low values: they add to the top count and end the low count.
        for (int j = k - 1; j >= 0; --j) {
            const bool pass = top ? x[k] > x[j] : x[k] < x[j];
            if (!pass) break;
            ++count;
        }
        y[k] = count;
    }
    return y;
}

std::vector<double> ReferenceSumBars(const std::vector<float>& x, const std::vector<float>& a) {
    const int n = static_cast<int>(x.size());
    const int b = FirstValid(x.data(), n);
    std::vector<double> y(x.size(), N);
    for (int k = n - 1; k >= b; --k) {
        // A bar that reaches its limit alone gives 0, not 1. The epsilon lets a sum equal to the
        // limit count as reaching it.
        if (x[k] + kCalcEpsilon > a[k]) {
            y[k] = 0;
            continue;
        }
        double sum = x[k];
        // The answer when the limit is never reached. The loop below stops before bar b, so the
        // first valid bar is never added: for 5, 1, 2 and a limit of 4, bar 2 sums 2 + 1 = 3 and
        // gives 2 - 0 = 2.
        y[k] = k - b;
        for (int j = k - 1; j > b; --j) {
            sum += x[j];
            if (sum + kCalcEpsilon > a[k]) {
                // Counts both ends: bar 3 reaching its limit with bar 2 gives 3 - 2 + 1 = 2.
                y[k] = k - j + 1;
                break;
            }
        }
    }
    return y;
}

TEST(MovingAverage, FastFormsMatchPlainReferences) {
    // The fixed seed gives the same series on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> price(1, 20);
    std::uniform_int_distribution<int> pick(0, 19);
    const int n = 400;
    for (int round = 0; round < 20; ++round) {
        std::vector<float> x(n), windows(n), limits(n), steps(n);
        for (int i = 0; i < n; ++i) {
            const int p = pick(random);
            // Three leading bars have no value, and about one later bar in twenty is a gap. The
            // rest lie on quarters, which makes equal values frequent enough to test ties and
            // keeps the inputs exact in float.
            x[i] = i < 3 ? M : p == 0 ? M : p == 1 ? std::round(price(random)) : std::round(price(random) * 4) / 4;
            // Odd rounds change the window from bar to bar, between 1 and 20; even rounds keep one
            // window throughout, so both kinds of MA input are met.
            windows[i] = static_cast<float>(round % 2 ? 1 + pick(random) : 1 + round);
            limits[i] = price(random) * 3;
            // Whole numbers without gaps, so SUMBARS adds them exactly and its counts can be
            // compared with tolerance 0.
            steps[i] = std::round(price(random));
        }
        DirectCall call(n);
        std::vector<float> constant = call.Const(static_cast<float>(1 + round));
        ExpectSeries(call(kMa, {&x, &windows}), ReferenceMa(x, windows), 1e-4, "MA round " + std::to_string(round));
        ExpectSeries(call(kMa, {&x, &constant}), ReferenceMa(x, constant), 1e-4, "MA const");
        ExpectSeries(call(kTopRange, {&x}), ReferenceRange(x, true), 0, "TOPRANGE");
        ExpectSeries(call(kLowRange, {&x}), ReferenceRange(x, false), 0, "LOWRANGE");
        ExpectSeries(call(kSumBars, {&steps, &limits}), ReferenceSumBars(steps, limits), 0, "SUMBARS");
    }
}

// Closes with a literal-like window (a parameter) over bars: series without
// gaps, with leading bars without value, with a gap and with an infinity;
// windows from none to beyond the bars.
TEST_F(MovingAverageTest, ConstantWindowOverBarsMatchesPlainSums) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> cents(100, 2000);
    const int index = AddText("X:MA(C,P);", "P 5");
    ASSERT_GE(index, 0);
    // The loop below changes the parameter's default in this record, so one compiled formula
    // serves all windows.
    tag_INDEXINFO* record = calc_.GetFormula(0, index);
    for (int n : {1, 2, 3, 5, 9, 40, 203}) {
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<float> closes(static_cast<size_t>(n));
            for (float& c : closes) c = static_cast<float>(cents(random)) / 100;
            const int lead = kind == 1 ? std::min(n, 3) : 0;
            // Alternates the marker and NaN, so the search for the first valid bar meets both.
            for (int i = 0; i < lead; ++i) closes[i] = i % 2 ? NAN : M;
            if (kind == 2) closes[n / 2] = M;
            // A running sum that adds an infinity and later subtracts it is left with NaN. The
            // reference sums each window afresh, so windows past this bar expect finite averages
            // again.
            if (kind == 3) closes[n / 2] = INFINITY;
            std::vector<CallerBar> bars;
            for (int i = 0; i < n; ++i) bars.push_back(MakeBar(20240101 + i, 0, 1, 30, 0.5f, closes[i], 1000, 100));
            // The values around n - lead sit on the edge: a window of exactly the valid bars gives
            // one average, on the last bar, and one bar more gives none. For short series they
            // also reach 0 and below.
            for (int w : {0, 1, 2, 3, 4, 5, 8, n - lead - 1, n - lead, n - lead + 1, n + 4}) {
                record->aPara[0].nDefault = static_cast<float>(w);
                const CalcResult r = Compute(index, bars);
                ASSERT_EQ(r.status, 0);
                const std::vector<double> expected = ReferenceMa(closes, std::vector<float>(n, static_cast<float>(w)));
                const std::string what =
                    "n " + std::to_string(n) + " kind " + std::to_string(kind) + " N " + std::to_string(w);
                for (int i = 0; i < n; ++i) {
                    const float got = r.At(0, i);
                    if (std::isnan(expected[i])) {
                        EXPECT_FALSE(IsValidValue(got)) << what << " bar " << i << " = " << got;
                    } else if (std::isinf(expected[i])) {
                        // Infinity needs an exact comparison, because the difference of two
                        // infinities is NaN and would fail any tolerance.
                        EXPECT_EQ(got, static_cast<float>(expected[i])) << what << " bar " << i;
                    } else {
                        EXPECT_NEAR(got, expected[i], 1e-5) << what << " bar " << i;
                    }
                }
            }
        }
    }
}

// The first two checks compare with sums worked by hand. The last compares two computed lines, so
// it shows only that a parameter and a literal window agree to the last bit.
TEST_F(MovingAverageTest, FormulasOnTheFixture) {
    // Bar 4: (10.2 + 10.5 + 11.0 + 10.8 + 11.2) / 5.
    EXPECT_NEAR(Line("X:MA(C,5);", ThirtyBars())[4], 10.74, 1e-5);
    // WMA(C,3) at bar 2: (10.2 + 2 * 10.5 + 3 * 11.0) / 6.
    EXPECT_NEAR(Line("X:WMA(C,3);", ThirtyBars())[2], 64.2 / 6, 1e-5);
    // A parameter window slides like a literal one.
    ExpectSeries(Line("X:MA(C,P);", ThirtyBars(), "P 5"), Doubles(Line("X:MA(C,5);", ThirtyBars())), 0, "MA(C,P)");
}

}  // namespace
}  // namespace formulatest
