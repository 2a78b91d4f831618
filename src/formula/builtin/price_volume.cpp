// Hard-coded indicators on prices and volumes: MSI, BB, WIDTH, ASI, NVI,
// PVI, SC, VTY, NDB, KDJ-KIV and BOLL-M. L0, L1, ... are the routine's line
// buffers; lines beyond the indicator's outputs serve as working space.
#include "formula/builtin/routines.h"

#include "formula/calc_context.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

uint16_t VolumeIssueCount(const PackedBar& bar, int offset) {
    uint16_t count;
    std::memcpy(&count, bar.extra + offset, sizeof count);
    return count;
}

// L2 = the 20-bar smoothing A of the closes, L0 from the deviation of the
// closes from A over the 20 bars before, L2 shifted one bar later, and L1
// the smoothing of L0. `value` turns (close, A of the bar before, sd) into
// L0; a bar whose deviation is 0 gets no value.
template <typename Value>
void BollingerLimit(CCalcContext& ctx, Value value) {
    const int n = ctx.barCount;
    float* L[3];
    if (!ctx.bars || !TakeLines(ctx, L, 3)) return;
    const PackedBar* bars = ctx.bars;
    for (int i = 0; i < n; ++i) L[2][i] = bars[i].close;
    SmoothInPlace(L[2], n, 20);
    if (n >= 40) {
        for (int i = 39; i < n; ++i) {
            double sum = 0;
            for (int k = i - 20; k <= i - 1; ++k) {
                const double d = bars[k].close - L[2][k];
                sum += d * d;
            }
            const float sd = static_cast<float>(std::sqrt(sum / 20));
            if (sd != 0) L[0][i] = value(bars[i].close, L[2][i - 1], sd);
        }
    }
    for (int i = n - 1; i >= 1; --i) L[2][i] = L[2][i - 1];
    CopySeries(L[0], L[1], n);
    SmoothInPlace(L[1], n, Param(ctx, 0));
}

// NVI and PVI: the index moves with the close on bars whose volume fell
// (NVI) or rose (PVI) against the bar before.
template <bool kRising>
void VolumeIndex(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[2];
    if (!ctx.bars || !TakeLines(ctx, L, 2)) return;
    const PackedBar* bars = ctx.bars;
    L[0][0] = 100;
    for (int i = 1; i < n; ++i) {
        const float v = bars[i].volume;
        const float pv = bars[i - 1].volume;
        const float c = bars[i].close;
        const float pc = bars[i - 1].close;
        const bool moved = kRising ? v >= pv + kCalcEpsilon : v <= pv - kCalcEpsilon;
        L[0][i] = moved && std::fabs(pc) >= kCalcEpsilon ? L[0][i - 1] * c / pc : L[0][i - 1];
    }
    CopySeries(L[0], L[1], n);
    SmoothInPlace(L[1], n, Param(ctx, 0));
}

// SC scores: a signal at bar i adds (or subtracts) 10, 9, 8, 6, 3 to bars
// i..i+4 that exist.
void Score(float* line, int n, int i, int sign) {
    static const float kWeights[5] = {10, 9, 8, 6, 3};
    for (int j = 0; j < 5 && i + j < n; ++j) line[i + j] += sign * kWeights[j];
}

// x crosses above y at bar i (x below y at i - 1, above at i).
bool CrossesAbove(const float* x, const float* y, int i) {
    return x[i - 1] + kCalcEpsilon <= y[i - 1] && y[i] <= x[i] - kCalcEpsilon;
}

}  // namespace

void BuiltinMsi(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[4];
    if (!ctx.bars || !TakeLines(ctx, L, 4)) return;
    const PackedBar* bars = ctx.bars;
    L[2][0] = 0;
    for (int i = 1; i < n; ++i) {
        const float advancing = static_cast<float>(VolumeIssueCount(bars[i], 0)) - VolumeIssueCount(bars[i - 1], 0);
        const float declining = static_cast<float>(VolumeIssueCount(bars[i], 2)) - VolumeIssueCount(bars[i - 1], 2);
        L[2][i] = advancing - declining;
    }
    CopySeries(L[2], L[3], n);
    EmaInPlace(L[2], n, Param(ctx, 0));
    EmaInPlace(L[3], n, Param(ctx, 1));
    L[0][0] = (L[2][0] + L[3][0]) * 30 + (L[2][0] - L[3][0]) - 1000;
    for (int i = 1; i < n; ++i) L[0][i] = L[0][i - 1] + (L[2][i] + L[3][i]) * 30 + (L[2][i] - L[3][i]);
    CopySeries(L[0], L[1], n);
    SmoothInPlace(L[1], n, Param(ctx, 2));
}

void BuiltinBb(CCalcContext& ctx) {
    BollingerLimit(ctx, [](float close, float average, float sd) { return (close - average + sd) * 100 / sd * 0.25f; });
}

void BuiltinWidth(CCalcContext& ctx) {
    BollingerLimit(ctx, [](float, float average, float sd) { return average != 0 ? sd * 4 / average : kNoValue; });
}

void BuiltinAsi(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[2];
    if (!ctx.bars || !TakeLines(ctx, L, 2)) return;
    const PackedBar* bars = ctx.bars;
    const float p1 = ctx.builtinParams[0];
    L[0][0] = 0;
    float r = 0;
    for (int i = 1; i < n; ++i) {
        const PackedBar& bar = bars[i];
        const PackedBar& before = bars[i - 1];
        const float high = bar.high, low = bar.low, close = bar.close, open = bar.open;
        const float pc = before.close, pl = before.low, po = before.open;
        const float a = std::fabs(high - pc);
        const float b = std::fabs(low - pc);
        const float k = std::fabs(high - pl);
        const float q = std::fabs(pc - po) * 0.25f;
        const float m = std::fmax(std::fmax(a, b), k);
        if (std::fabs(m - a) < kCalcEpsilon) r = 0.5f * b + a + q;
        else if (std::fabs(m - b) < kCalcEpsilon) r = 0.5f * a + b + q;
        else if (std::fabs(m - k) < kCalcEpsilon) r = k + q;
        const float x = (close - open) * 0.5f + (close - pc) + pc - po;
        const float si = std::fabs(r) < kCalcEpsilon || p1 == 0 ? 0.0f : 50 * x / r * std::fmax(a, b) / p1;
        L[0][i] = L[0][i - 1] + si;
    }
    CopySeries(L[0], L[1], n);
    if (n > 1) SmoothInPlace(L[1] + 1, n - 1, Param(ctx, 0));
}

void BuiltinNvi(CCalcContext& ctx) { VolumeIndex<false>(ctx); }

void BuiltinPvi(CCalcContext& ctx) { VolumeIndex<true>(ctx); }

void BuiltinSc(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[5];
    if (!ctx.bars || !TakeLines(ctx, L, 5)) return;
    const PackedBar* bars = ctx.bars;
    FillRange(L[0], 0, n, 0.0f);
    for (int i = 0; i < n; ++i) {
        const PackedBar& bar = bars[i];
        L[3][i] = bar.close;
        L[4][i] = bar.volume;
        L[1][i] = (2 * bar.close + bar.high + bar.low) / 4;
    }
    // The difference of two weighted-price averages against its own
    // average (a MACD of the weighted price).
    CopySeries(L[1], L[2], n);
    SeededEmaInPlace(L[1], n, 12);
    SeededEmaInPlace(L[2], n, 26);
    DifferenceFrom(L[1], L[2], L[1], n);
    CopySeries(L[1], L[2], n);
    SeededEmaInPlace(L[2], n, 9);
    for (int i = 34; i < n; ++i) {
        if (CrossesAbove(L[1], L[2], i)) Score(L[0], n, i, 1);
        if (CrossesAbove(L[2], L[1], i)) Score(L[0], n, i, -1);
    }
    // Fast and slow averages of the closes and of the volumes.
    CopySeries(L[3], L[1], n);
    CopySeries(L[4], L[2], n);
    SmoothInPlace(L[1], n, 5);
    SmoothInPlace(L[3], n, 10);
    SmoothInPlace(L[2], n, 5);
    SmoothInPlace(L[4], n, 10);
    for (int i = 11; i < n; ++i) {
        if (CrossesAbove(L[1], L[3], i)) Score(L[0], n, i, 1);
        if (CrossesAbove(L[3], L[1], i)) Score(L[0], n, i, -1);
        // Either crossing of the volume averages lowers the score.
        if (CrossesAbove(L[4], L[2], i)) Score(L[0], n, i, -1);
        if (CrossesAbove(L[2], L[4], i)) Score(L[0], n, i, -1);
    }
}

void BuiltinVty(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[2];
    if (!ctx.bars || !TakeLines(ctx, L, 2)) return;
    const PackedBar* bars = ctx.bars;
    L[1][0] = bars[0].high - bars[0].low;
    for (int i = 1; i < n; ++i) {
        const float high = bars[i].high, low = bars[i].low, pc = bars[i - 1].close;
        L[1][i] = std::fmax(std::fmax(high - low, high - pc), pc - low);
    }
    EmaInPlace(L[1], n, Param(ctx, 0));
    const float scale = ctx.builtinParams[1] / 100;
    for (int i = 0; i < n; ++i) L[1][i] *= scale;
    bool rising = true;
    float extreme = bars[0].close;
    float stop = extreme - L[1][0];
    for (int i = 1; i < n; ++i) {
        L[0][i] = stop;
        const float close = bars[i].close;
        if (rising) {
            if (close + kCalcEpsilon <= stop) {
                rising = false;
                extreme = close;
                stop = close + L[1][i];
            } else {
                extreme = std::fmax(extreme, close);
                stop = extreme - L[1][i];
            }
        } else if (close - kCalcEpsilon < stop) {
            extreme = std::fmin(extreme, close);
            stop = extreme + L[1][i];
        } else {
            rising = true;
            extreme = close;
            stop = close - L[1][i];
        }
    }
}

// A limit-up bar counts its whole gain and its fall from the high, a
// limit-down bar its rise from the low and its whole loss. Securities under
// special treatment ("ST") move within 5 per cent, others within 10; a
// close exactly at either limit counts as reaching it.
void BuiltinNdb(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[3];
    if (!ctx.bars || !TakeLines(ctx, L, 3)) return;
    const PackedBar* bars = ctx.bars;
    const bool special = std::strncmp(ctx.code, "ST", 2) == 0;
    const double eps = kCalcEpsilon;
    for (int i = 1; i < n; ++i) {
        const double c = bars[i].close, pc = bars[i - 1].close, h = bars[i].high, l = bars[i].low;
        if ((special && c + eps >= 1.05 * pc) || c + eps > 1.1 * pc) {
            L[0][i] = static_cast<float>(c - pc);
            L[1][i] = static_cast<float>(c - h);
        } else if ((special && 0.95 * pc >= c - eps) || 0.9 * pc > c - eps) {
            L[0][i] = static_cast<float>(c - l);
            L[1][i] = static_cast<float>(c - pc);
        } else {
            L[0][i] = static_cast<float>(c - l);
            L[1][i] = static_cast<float>(c - h);
        }
    }
    if (n > 1) L[0][1] = L[0][1] + L[1][1];
    for (int i = 2; i < n; ++i) L[0][i] = L[0][i - 1] + L[1][i] + L[0][i];
    CopySeries(L[0], L[1], n);
    CopySeries(L[0], L[2], n);
    SmoothInPlace(L[1], n, Param(ctx, 0));
    SmoothInPlace(L[2], n, Param(ctx, 1));
}

void BuiltinKdjKiv(CCalcContext& ctx) {
    const int n = ctx.barCount;
    const int N = Param(ctx, 0);
    const int M = Param(ctx, 1);
    float* L[4];
    if (!ctx.bars || N <= 1 || M <= 0 || N > n + 1 || !TakeLines(ctx, L, 4)) return;
    const PackedBar* bars = ctx.bars;
    for (int i = 0; i < n; ++i) {
        float highest;
        float lowest;
        WindowExtremes(bars, i, N, &highest, &lowest);
        L[3][i] =
            std::fabs(highest - lowest) < kCalcEpsilon ? 50.0f : (bars[i].close - lowest) / (highest - lowest) * 100;
    }
    L[0][N - 2] = L[1][N - 2] = L[2][N - 2] = 50;
    if (N > n) return;
    const float m = static_cast<float>(M);
    for (int i = N - 1; i < n; ++i) {
        L[0][i] = (L[0][i - 1] * (m - 1) + L[3][i]) / m;
        L[1][i] = (L[1][i - 1] * (m - 1) + L[0][i]) / m;
        L[2][i] = m * L[0][i] - (m - 1) * L[1][i];
    }
}

void BuiltinBollM(CCalcContext& ctx) {
    const int n = ctx.barCount;
    const int M = Param(ctx, 0);
    float* L[4];
    if (!ctx.bars || !TakeLines(ctx, L, 4)) return;
    const PackedBar* bars = ctx.bars;
    for (int i = 0; i < n; ++i) L[0][i] = bars[i].close;
    SmoothInPlace(L[0], n, M);
    if (M <= 0 || 2 * M > n) return;
    const double divisor = ctx.builtinParams[0];
    for (int i = 2 * M - 1; i < n; ++i) {
        double sum = 0;
        for (int k = i - M; k <= i - 1; ++k) {
            const double d = bars[k].close - L[0][k + 1];
            sum += d * d;
        }
        const float sd = static_cast<float>(std::sqrt(sum / divisor));
        L[3][i] = sd;
        L[1][i] = L[0][i] + 2 * sd;
        L[2][i] = L[0][i] - 2 * sd;
    }
}
