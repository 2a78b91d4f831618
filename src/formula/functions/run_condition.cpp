// Run conditions: UPNDAY, DOWNNDAY, NDAY, EXIST, EVERY and LAST.
//
// LAST is defined by a scan of each bar's range; here it reads the answer
// off the latest bar near zero at or before the range's end, which gives
// the same result in one pass.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

inline bool RunNearZero(float v) { return std::fabs(v) < kCalcEpsilon; }

// UPNDAY / DOWNNDAY (X, N): 1 at a bar that ends N rises (falls) in a row,
// 0 from bar a+N-1 on otherwise. Later rises of the same run also mark
// their bar.
template <bool kUp>
int Streak(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    int32_t N;
    const int a = FirstValid(x, n);
    if (!LastCount(args[1], n, &N) || N <= 0 || static_cast<int64_t>(a) + N > n) return 0;
    FillRange(out, a + N - 1, n, 0.0f);
    int32_t counter = 0;
    for (int i = a; i + 1 < n; ++i) {
        const bool moves = kUp ? x[i] <= x[i + 1] - kCalcEpsilon : x[i] >= x[i + 1] + kCalcEpsilon;
        counter = moves ? counter + 1 : 0;
        if (counter == N) {
            out[i + 1] = 1;
            counter = N - 1;
        }
    }
    return 0;
}

// NDAY(X, Y, N): 1 at a bar ending N bars in a row with X > Y.
int NDay(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* y = args[1];
    int32_t N;
    int a = 0;
    while (a < n && !(IsValidValue(x[a]) && IsValidValue(y[a]))) ++a;
    if (!LastCount(args[2], n, &N) || N <= 0 || static_cast<int64_t>(a) + N > n) return 0;
    FillRange(out, a + N - 1, n, 0.0f);
    int32_t counter = 0;
    for (int i = a; i < n; ++i) {
        counter = y[i] <= x[i] - kCalcEpsilon ? counter + 1 : 0;
        if (counter == N) {
            out[i] = 1;
            counter = N - 1;
        }
    }
    return 0;
}

// EXIST(X, N): 1 when |X| > 1e-5 (the no-value marker passes) on one of the
// last N bars.
int Exist(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    int32_t N;
    const int a = FirstValid(x, n);
    if (a >= n || !LastCount(args[1], n, &N)) return 0;
    int64_t latest = -static_cast<int64_t>(N);
    for (int i = a; i < n; ++i) {
        if (std::fabs(x[i]) > kCalcEpsilon) latest = i;
        out[i] = latest > static_cast<int64_t>(i) - N ? 1.0f : 0.0f;
    }
    return 0;
}

// EVERY(X, N): 1 when X was nonzero (no value counts as nonzero) on each of
// the last N bars. Bar a is left empty and not counted; a bar whose N is
// below 1 gets 0 without touching the count.
int Every(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* N = args[1];
    const int a = FirstValid(x, n);
    int64_t counter = 0;
    for (int i = a + 1; i < n; ++i) {
        const int32_t w = TruncToInt(N[i]);
        if (w < 1) {
            out[i] = 0;
            continue;
        }
        counter = RunNearZero(x[i]) ? 0 : counter + 1;
        out[i] = counter >= w ? 1.0f : 0.0f;
    }
    return 0;
}

// LAST(X, A, B): 1 when X was nonzero on every bar from A bars ago to B bars
// ago (A = 0: from the first valid bar). A range reaching past the last bar
// ends there.
int Last(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    int32_t A;
    int32_t B;
    const int a = FirstValid(x, n);
    if (a >= n || !LastCount(args[1], n, &A) || !LastCount(args[2], n, &B)) return 0;
    std::vector<int> lastZero(static_cast<size_t>(n));
    int zero = -1;
    for (int i = 0; i < n; ++i) {
        if (i >= a && RunNearZero(x[i])) zero = i;
        lastZero[i] = zero;
    }
    for (int i = a; i < n; ++i) {
        const int64_t back = static_cast<int64_t>(i) - A;
        const int64_t start = A != 0 && back > a ? back : a;
        const int64_t end = std::min<int64_t>(static_cast<int64_t>(i) - B, n - 1);
        const bool empty = end < start;
        out[i] = empty || lastZero[end] < start ? 1.0f : 0.0f;
    }
    return 0;
}

const CalcFunctionBinding kRunConditionBindings[] = {
    {1114, Streak<true>}, {1115, Streak<false>}, {1116, NDay}, {1117, Exist}, {1118, Every}, {1119, Last},
};

}  // namespace

const CalcFunctionFamily g_runConditionFunctions = {kRunConditionBindings, std::size(kRunConditionBindings)};
