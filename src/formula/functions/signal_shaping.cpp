// Signal shaping: BACKSET, FILTER, FILTERX, TFILTER, TTFILTER, ALIGNRIGHT,
// RANGE, REVERSE, DRAWNULL and TFILT.
//
// TFILTER and TTFILTER clear the signals they suppress inside their
// argument series, so later uses of the same intermediate value see the
// filtered signals.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// BACKSET(X, N): 1 on the N bars ending at each bar where |X| > 1e-5 (the
// no-value marker included), 0 elsewhere from the first valid bar. Walking
// back, a bar is covered when the earliest start of the signals at or after
// it lies at or before it.
int BackSet(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* N = args[1];
    const int a = FirstValid(x, n);
    int64_t reach = n;
    for (int i = n - 1; i >= a; --i) {
        if (std::fabs(x[i]) > kCalcEpsilon) {
            const int64_t w = std::max<int64_t>(1, TruncToInt(N[i]));
            reach = std::min(reach, std::max<int64_t>(a, i - w + 1));
        }
        out[i] = reach <= i ? 1.0f : 0.0f;
    }
    return 0;
}

// FILTER(X, N): a signal, then the N bars after it cleared and skipped.
int Filter(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    if (FirstValid(x, n) >= n) return 0;
    FillRange(out, 0, n, 0.0f);
    for (int64_t i = 0; i < n; ++i) {
        if (!IsTrueValue(x[i])) continue;
        out[i] = 1;
        const int32_t skip = TruncToInt(args[1][i]);
        if (skip >= 0) i += skip;
    }
    return 0;
}

// FILTERX(X, N): from the end, a signal, then the N bars before it cleared
// and skipped when there are that many.
int FilterX(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    if (FirstValid(x, n) >= n) return 0;
    FillRange(out, 0, n, 0.0f);
    for (int64_t i = n - 1; i >= 0; --i) {
        if (!IsTrueValue(x[i])) continue;
        out[i] = 1;
        const int32_t skip = TruncToInt(args[1][i]);
        if (skip >= 1 && i >= skip) i -= skip;
    }
    return 0;
}

inline bool SignalOn(float v) { return v >= 0.50001f; }

// TFILTER(A, B, M): open signals A and close signals B alternate; mode 0
// filters both, 1 only A, 2 only B. The result is A (M = 1), B (M = 2) or
// 1 / 2 / 0 for an open, a close or neither.
int TFilter(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    float* A = args[0];
    float* B = args[1];
    int32_t M;
    if (!LastCount(args[2], n, &M)) return 0;
    if (FirstValid(A, n) >= n && FirstValid(B, n) >= n) return 0;
    bool holding = false;
    for (int i = 0; i < n; ++i) {
        if (SignalOn(A[i])) {
            if ((M == 0 || M == 1) && holding) A[i] = 0;
            else holding = true;
        } else if (SignalOn(B[i])) {
            const bool wasHolding = holding;
            holding = false;
            if ((M == 0 || M == 2) && !wasHolding) B[i] = 0;
        }
        if (M == 1) out[i] = A[i];
        else if (M == 2) out[i] = B[i];
        else out[i] = SignalOn(A[i]) ? 1.0f : SignalOn(B[i]) ? 2.0f : 0.0f;
    }
    return 0;
}

// TTFILTER(A, B, C, D, M): long open/close A, B and short open/close C, D,
// each pair alternating; mode M filters all (0) or only one of them (1-4).
int TtFilter(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    float* s[4] = {args[0], args[1], args[2], args[3]};
    int32_t M;
    if (!LastCount(args[4], n, &M)) return 0;
    bool any = false;
    for (float* signal : s) any = any || FirstValid(signal, n) < n;
    if (!any) return 0;
    bool flag[2] = {false, false};
    for (int i = 0; i < n; ++i) {
        for (int side = 0; side < 2; ++side) {
            float* open = s[2 * side];
            float* close = s[2 * side + 1];
            const int openMode = 2 * side + 1;
            if (SignalOn(open[i])) {
                if ((M == 0 || M == openMode) && flag[side]) open[i] = 0;
                else flag[side] = true;
            }
            if (SignalOn(close[i])) {
                const bool held = flag[side];
                flag[side] = false;
                if ((M == 0 || M == openMode + 1) && !held) close[i] = 0;
            }
        }
        if (M >= 1 && M <= 4) {
            out[i] = s[M - 1][i];
        } else {
            out[i] = 0;
            for (int k = 0; k < 4; ++k) {
                if (SignalOn(s[k][i])) {
                    out[i] = static_cast<float>(k + 1);
                    break;
                }
            }
        }
    }
    return 0;
}

int AlignRight(CCalcContext& ctx, float* out, CalcArgs& args) {
    const float* x = args[0];
    int to = ctx.barCount - 1;
    for (int i = ctx.barCount - 1; i >= 0; --i) {
        if (IsValidValue(x[i])) out[to--] = x[i];
    }
    return 0;
}

// RANGE(X, A, B): 1 where A < X < B with the tolerance, from the first bar
// where A or B has a value.
int InRange(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* A = args[1];
    const float* B = args[2];
    const int f = std::min(FirstValid(A, n), FirstValid(B, n));
    for (int i = f; i < n; ++i) out[i] = A[i] <= x[i] - kCalcEpsilon && x[i] + kCalcEpsilon <= B[i] ? 1.0f : 0.0f;
    return 0;
}

int Reverse(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    for (int i = FirstValid(x, n); i < n; ++i) out[i] = IsValidValue(x[i]) ? 0 - x[i] : kNoValue;
    return 0;
}

// Every series of the result has no value; the trailer is the call form's.
int DrawNull(CCalcContext& ctx, float* out, CalcArgs&) {
    FillNoValue(out, static_cast<size_t>(ctx.barCount) * kSeriesPerBuffer);
    return 0;
}

const CalcFunctionBinding kSignalShapingBindings[] = {
    {1054, BackSet},    {1081, Filter},  {1082, FilterX}, {1084, TFilter},  {1085, TtFilter},
    {1055, AlignRight}, {1089, InRange}, {1074, Reverse}, {1053, DrawNull}, {1083, CalcNoValue},
};

}  // namespace

const CalcFunctionFamily g_signalShapingFunctions = {kSignalShapingBindings, std::size(kSignalShapingBindings)};
