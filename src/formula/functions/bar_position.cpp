// Counting bars and positions: BARSTATUS, BARSCOUNT, CURRBARSCOUNT,
// TOTALBARSCOUNT, ISLASTBAR, BARSLAST, BARSNEXT, BARSSINCE, BARSSINCEN,
// COUNT and BARSLASTCOUNT.
//
// COUNT and BARSLASTCOUNT are defined by scans of each bar's window; here
// COUNT reads window counts off a running count of ones, and BARSLASTCOUNT
// carries the count of the bar before (a zero ends it, other values pass),
// which gives the same numbers in one pass.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

inline bool IsOne(float v) { return std::fabs(v - 1.0f) < kCalcEpsilon; }
inline bool NearZero(float v) { return std::fabs(v) < kCalcEpsilon; }

int BarStatus(CCalcContext& ctx, float* out, CalcArgs&) {
    const int n = ctx.barCount;
    FillRange(out, 0, n, 0.0f);
    out[n - 1] = 2;
    out[0] = 1;
    return 0;
}

int BarsCount(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const int a = FirstValid(args[0], n);
    for (int i = a; i < n; ++i) out[i] = static_cast<float>(i - a);
    return 0;
}

int CurrBarsCount(CCalcContext& ctx, float* out, CalcArgs&) {
    const int n = ctx.barCount;
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(n - i);
    return 0;
}

int TotalBarsCount(CCalcContext& ctx, float* out, CalcArgs&) {
    FillRange(out, 0, ctx.barCount, static_cast<float>(ctx.barCount));
    return 0;
}

int IsLastBar(CCalcContext& ctx, float* out, CalcArgs&) {
    const int n = ctx.barCount;
    FillRange(out, 0, n - 1, 0.0f);
    out[n - 1] = 1;
    return 0;
}

// The first bar where X is valid and not exactly 0.
int FirstNonZero(const float* x, int n) {
    int a = 0;
    while (a < n && !(IsValidValue(x[a]) && x[a] != 0)) ++a;
    return a;
}

// The reset test is exact: NaN and the no-value marker count as nonzero.
int BarsLast(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    float counter = 0;
    for (int i = FirstNonZero(x, n); i < n; ++i) {
        if (x[i] != 0) counter = 0;
        out[i] = counter;
        counter += 1;
    }
    return 0;
}

int BarsSince(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const int a = FirstNonZero(args[0], n);
    for (int i = a; i < n; ++i) out[i] = static_cast<float>(i - a);
    return 0;
}

int BarsNext(CCalcContext& ctx, float* out, CalcArgs& args) {
    const float* x = args[0];
    int last = ctx.barCount - 1;
    while (last >= 0 && !IsTrueValue(x[last])) --last;
    if (last < 0) return 0;
    out[last] = 0;
    for (int i = last - 1; i >= 0; --i) out[i] = IsTrueValue(x[i]) ? 0.0f : out[i + 1] + 1;
    return 0;
}

// Each true bar j writes the bars of its reach (j .. j + N - 1) that no
// earlier true bar reached: their first true bar within N bars is j.
int BarsSinceN(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t N;
    if (!LastCount(args[1], n, &N) || N <= 0) return 0;
    const float* x = args[0];
    int64_t written = 0;
    for (int j = 0; j < n; ++j) {
        if (!IsTrueValue(x[j])) continue;
        const int64_t end = std::min<int64_t>(static_cast<int64_t>(j) + N, n);
        for (int64_t k = std::max<int64_t>(written, j); k < end; ++k) out[k] = static_cast<float>(k - j);
        written = std::max(written, end);
    }
    return 0;
}

// COUNT(X, N): how many of the last N bars have X equal to 1. A window
// length that stays the same on every bar and is 0 or less means the whole
// history; a varying one means the whole history only where it is negative.
int Count(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* N = args[1];
    const int a = FirstValid(x, n);
    if (a >= n) return 0;
    const float last = N[n - 1];
    bool constant = true;
    for (int i = a; i < n - 1 && constant; ++i) constant = std::fabs(N[i] - last) < kCalcEpsilon;
    std::vector<int32_t> ones(static_cast<size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i) ones[i + 1] = ones[i] + (IsOne(x[i]) ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        const float w = constant ? last : N[i];
        int64_t window;
        if ((constant && w < kCalcEpsilon) || (!constant && w < -kCalcEpsilon)) {
            window = n;
        } else {
            window = TruncToInt(w);
        }
        const int64_t first = std::max<int64_t>(0, static_cast<int64_t>(i) - window + 1);
        out[i] = first > i ? 0.0f : static_cast<float>(ones[i + 1] - ones[first]);
    }
    return 0;
}

// How many bars equal to 1 back to the last zero: a bar equal to 1 adds one
// to the count of the bar before, a bar near zero starts again, any other
// value (other numbers, no value) carries the count on.
int BarsLastCount(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    float count = 0;
    for (int j = FirstValid(x, n); j < n; ++j) {
        const float v = x[j];
        if (IsValidValue(v)) {
            if (IsOne(v)) count += 1;
            else if (NearZero(v)) count = 0;
        }
        out[j] = count;
    }
    return 0;
}

const CalcFunctionBinding kBarPositionBindings[] = {
    {1057, BarStatus},          {1056, BarsCount},     {1058, CurrBarsCount},
    {1059, TotalBarsCount},     {1060, IsLastBar},     {1061, BarsLast, kCalcCausal},
    {1062, BarsNext},           {1065, BarsSince},     {1064, BarsSinceN},
    {1066, Count, kCalcCausal}, {1067, BarsLastCount},
};

}  // namespace

const CalcFunctionFamily g_barPositionFunctions = {kBarPositionBindings, std::size(kBarPositionBindings)};
