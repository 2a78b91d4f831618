// References and accumulation: REF, REFV, REFX, REFXV, REFDATE, SUM, MULAR
// and DMA.
//
// SUM's window sums come from running totals in double precision and
// MULAR's window products from block-wise prefix and suffix products, so
// both cost linear time whatever the window; the sums are recomputed bar by
// bar only where a total stops being finite.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

inline double RefValueOrZero(float v) { return IsValidValue(v) ? v : 0.0; }
inline double ValueOrOne(float v) { return IsValidValue(v) ? v : 1.0; }

// REF, REFV (backwards) and REFX, REFXV (forwards). Out of range, the
// smoothing forms repeat the bar before (bar 0: X[0]); the others leave the
// bar empty.
template <bool kForward, bool kRepeat>
int Reference(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* N = args[1];
    int f = 0;
    while (f < n && !(IsValidValue(x[f]) && IsValidValue(N[f]))) ++f;
    // Bars before ctx.TailFrom() hold their values already.
    for (int i = std::max(f, ctx.TailFrom()); i < n; ++i) {
        const float shift = N[i];
        const float bar = static_cast<float>(i);
        const bool inRange = shift > -kCalcEpsilon && (kForward ? bar + shift + kCalcEpsilon <= static_cast<float>(n)
                                                                : bar > shift - kCalcEpsilon);
        if (inRange) {
            const int64_t k = static_cast<int64_t>(i) + (kForward ? 1 : -1) * static_cast<int64_t>(TruncToInt(shift));
            if (k >= 0 && k < n) {
                out[i] = x[k];
                continue;
            }
        }
        if (kRepeat) out[i] = i > 0 ? out[i - 1] : x[0];
    }
    return 0;
}

// The DATE form of a bar without the clamp of years before 1900.
uint32_t UnclampedDate(const PackedBar& bar) {
    return static_cast<uint32_t>(bar.year * 10000 + bar.month * 100 + bar.day - 19000000);
}

int RefDate(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t D;
    if (!ctx.bars || !LastCount(args[1], n, &D)) return 0;
    const uint32_t date = static_cast<uint32_t>(D);
    for (int i = n - 1; i >= 0; --i) {
        if (UnclampedDate(ctx.bars[i]) <= date) {
            FillRange(out, 0, n, args[0][i]);
            return 0;
        }
    }
    return 0;
}

// SUM(X, N): the running sum from the first valid bar, replaced by the sum
// of the last N bars where that window starts at bar 1 or later and not
// before the first valid bar. Invalid values add nothing.
int Sum(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* N = args[1];
    const int a = FirstValid(x, n);
    if (a >= n) return 0;
    std::vector<double> total(static_cast<size_t>(n) + 1, 0.0);
    bool finite = true;
    for (int i = a; i < n; ++i) {
        total[i + 1] = total[i] + RefValueOrZero(x[i]);
        finite = finite && std::isfinite(total[i + 1]);
        out[i] = static_cast<float>(total[i + 1]);
    }
    for (int b = a; b < n; ++b) {
        const int64_t w = TruncToInt(N[b]);
        const int64_t s = b - w + 1;
        if (w < 1 || s < 1 || s < a) continue;
        double sum;
        if (finite) {
            sum = total[b + 1] - total[s];
        } else {
            sum = 0;
            for (int64_t k = s; k <= b; ++k) sum += RefValueOrZero(x[k]);
        }
        out[b] = static_cast<float>(sum);
    }
    return 0;
}

// MULAR(X, N): bars before the first valid one hold 1. N = 0: the running
// product of the valid values; 0 < N <= n: the product of the last N values
// (invalid ones count as 1) from bar N-1 on, each window being the suffix
// product of one block of N bars times the prefix product of the next.
int Mular(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    int32_t N;
    if (!LastCount(args[1], n, &N) || N < 0) return 0;
    const int a = FirstValid(x, n);
    if (a >= n) return 0;
    FillRange(out, 0, a, 1.0f);
    if (N > n) return 0;
    if (N == 0) {
        double product = 1;
        for (int i = a; i < n; ++i) {
            if (IsValidValue(x[i])) {
                product *= x[i];
                out[i] = static_cast<float>(product);
            } else {
                out[i] = i > 0 ? out[i - 1] : 1.0f;
            }
        }
        return 0;
    }
    std::vector<double> prefix(static_cast<size_t>(n));
    std::vector<double> suffix(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) prefix[i] = (i % N == 0 ? 1.0 : prefix[i - 1]) * ValueOrOne(x[i]);
    for (int i = n - 1; i >= 0; --i) {
        suffix[i] = (i % N == N - 1 || i == n - 1 ? 1.0 : suffix[i + 1]) * ValueOrOne(x[i]);
    }
    for (int j = N - 1; j < n; ++j) {
        const int s = j - N + 1;
        out[j] = static_cast<float>(s % N == 0 ? prefix[j] : suffix[s] * prefix[j]);
    }
    return 0;
}

// DMA(X, A): Y = A*X + (1-A)*Y' where 1e-5 <= A <= 1-1e-5, else X. A bar
// without an X leaves no value and the average goes on from the last one.
int Dma(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* A = args[1];
    int f = 0;
    while (f < n && !(IsValidValue(x[f]) && IsValidValue(A[f]))) ++f;
    if (f >= n) return 0;
    float y = x[f];
    out[f] = y;
    for (int k = f + 1; k < n; ++k) {
        if (!IsValidValue(x[k])) continue;
        const float weight = A[k];
        y = weight >= kCalcEpsilon && weight <= 1 - kCalcEpsilon ? weight * x[k] + (1 - weight) * y : x[k];
        out[k] = y;
    }
    return 0;
}

const CalcFunctionBinding kReferenceBindings[] = {
    {1075, Reference<false, true>, kCalcCausal},
    {1076, Reference<false, false>},
    {1106, Reference<true, false>},
    {1077, Reference<true, true>},
    {1078, RefDate},
    {1079, Sum},
    {1080, Mular},
    {1088, Dma, kCalcCausal},
};

}  // namespace

const CalcFunctionFamily g_referenceFunctions = {kReferenceBindings, std::size(kReferenceBindings)};
