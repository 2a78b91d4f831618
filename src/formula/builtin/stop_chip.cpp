// Hard-coded stop-and-reverse indicators (SAR, ZXNH) and chip indicators
// that model how the float is spread over prices (SSR, SSRP, PAV, PAVE,
// MCST).
//
// SSR and SSRP keep one amount per hundredth of a price unit over at most
// the last 720 bars; PAV and PAVE keep 200 bins from the highest high down,
// widened and redistributed when the price range grows. Both age their
// amounts by the share of the float that stayed put on each bar, never
// below 0, so a bar trading more than the float replaces the old chips
// instead of turning them negative.
#include "formula/builtin/routines.h"

#include "formula/calc_context.h"
#include "formula/calc_data.h"
#include "formula/functions/capital.h"
#include "formula/vol_unit.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Stop-and-reverse from bar `first` on: line[first - 1] holds the starting
// stop, the trend starts long with the extreme at bar 0's high. Turning
// short restarts from the extreme point, turning long from the stop.
void StopAndReverse(const PackedBar* bars, int n, int first, float* line, float startFactor, float step, float limit) {
    bool rising = true;
    float factor = startFactor;
    float extreme = bars[0].high;
    for (int i = first; i < n; ++i) {
        float stop = line[i - 1];
        const float high = bars[i].high, low = bars[i].low;
        const float highBefore = bars[i - 1].high, lowBefore = bars[i - 1].low;
        if (rising && stop < low + kCalcEpsilon) {
            if (extreme <= high - kCalcEpsilon) {
                extreme = high;
                factor = std::fmin(factor + step, limit);
            }
            stop = std::fmin(std::fmin(stop + (extreme - stop) * factor, low), lowBefore);
        } else if (rising) {
            factor = startFactor;
            stop = std::fmax(std::fmax(extreme + (low - extreme) * factor, high), highBefore);
            rising = false;
            extreme = low;
        } else if (high - kCalcEpsilon < stop) {
            if (low + kCalcEpsilon <= extreme) {
                extreme = low;
                factor = std::fmin(factor + step, limit);
            }
            stop = std::fmax(std::fmax(stop + (extreme - stop) * factor, high), highBefore);
        } else {
            factor = startFactor;
            stop = std::fmin(std::fmin(stop + (high - extreme) * factor, low), lowBefore);
            rising = true;
            extreme = high;
        }
        line[i] = stop;
    }
}

// Lowest low of bars 0..last, a later bar replacing it only when lower by
// at least epsilon.
float LowestLow(const PackedBar* bars, int last) {
    float high;
    float low;
    WindowExtremes(bars, last, last + 1, &high, &low);
    return low;
}

// The cent grid of SSR and SSRP: one amount per hundredth of a price unit
// between lo100 and hi100.
class CentGrid {
public:
    CentGrid(float lowest, float highest)
        : lo_(static_cast<int32_t>(lowest * 100 - 1)),
          hi_(static_cast<int32_t>(highest * 100 + 1)),
          amounts_(static_cast<size_t>(hi_ - lo_ + 1), 0.0f) {}

    // Ages the grid and spreads the bar's volume evenly over its cents.
    void Add(const PackedBar& bar, double keep) {
        const float k = static_cast<float>(keep);
        for (float& a : amounts_) a *= k;
        const int32_t bl = Clamp(bar.low * 100);
        const int32_t bh = Clamp(bar.high * 100);
        if (bh < bl) return;
        const float share = static_cast<float>(bar.volume / static_cast<double>(bh - bl + 1));
        for (int32_t c = bl; c <= bh; ++c) amounts_[static_cast<size_t>(c - lo_)] += share;
    }

    // Sum of the amounts / 10000, and the average cost in price units.
    double Total() const {
        double total = 0;
        for (float a : amounts_) total += a / 10000.0;
        return total;
    }
    double Cost(double total) const {
        double cost = 0;
        for (size_t g = 0; g < amounts_.size(); ++g)
            cost += (lo_ + static_cast<double>(g)) * (amounts_[g] / 10000.0) / total / 100;
        return cost;
    }
    // Per cent of the chips in the cents from..to (clamped to the grid).
    double Band(double from, double to, double total) const {
        double sum = 0;
        for (int32_t c = Clamp(from); c <= Clamp(to); ++c)
            sum += amounts_[static_cast<size_t>(c - lo_)] / 100.0 / total;
        return sum;
    }

private:
    int32_t Clamp(double cents) const {
        if (!(cents >= lo_)) cents = lo_;
        if (cents > hi_) cents = hi_;
        return static_cast<int32_t>(cents);
    }

    int32_t lo_;
    int32_t hi_;
    std::vector<float> amounts_;
};

constexpr int kModelBars = 720;
constexpr float kMaxGridPrice = 1000;

// SSR and SSRP: L0 from the cent grid, L1 and L2 its smoothings.
template <bool kBand>
void CentModel(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[3];
    if (!ctx.bars || n <= 0 || !TakeLines(ctx, L, 3)) return;
    const PackedBar* bars = ctx.bars;
    const int start = n > kModelBars ? n - kModelBars : 0;
    // SSR bounds the grid by the bars it models, SSRP by all bars.
    float highest = bars[kBand ? start : 0].high;
    float lowest = bars[kBand ? start : 0].low;
    for (int i = kBand ? start : 0; i < n; ++i) {
        const float high = bars[i].high, low = bars[i].low;
        if (high > highest) highest = high;
        if (low < lowest) lowest = low;
    }
    if (!(highest >= kCalcEpsilon) || highest > kMaxGridPrice || lowest > kMaxGridPrice || !(lowest >= kCalcEpsilon))
        return;
    CentGrid grid(lowest, highest);
    std::vector<CapitalPair> capital;
    if (!RequestCapital(ctx, capital)) return;
    const int band = Param(ctx, 2);
    for (int i = start; i < n; ++i) {
        const float f = capital[i].circulating;
        if (!(f >= kCalcEpsilon)) {
            if (i > 0) L[0][i] = L[0][i - 1];
            continue;
        }
        const PackedBar& bar = bars[i];
        grid.Add(bar, ChipKeepFactor(bar.volume, f));
        const double total = grid.Total();
        if (!(total > 0)) {
            L[0][i] = 0;
            continue;
        }
        const double cost = grid.Cost(total);
        if (!kBand) {
            L[0][i] = static_cast<float>(cost);
            continue;
        }
        const double d = static_cast<double>(bar.close) * band;
        L[0][i] = static_cast<float>(grid.Band(cost * 100 - d, cost * 100 + d, total));
    }
    CopySeries(L[0], L[1], n);
    CopySeries(L[0], L[2], n);
    SmoothInPlace(L[1], n, Param(ctx, 0));
    SmoothInPlace(L[2], n, Param(ctx, 1));
}

// The 200-bin model of PAV and PAVE: for each bar where the range is wide
// enough, the per cent of chips at or below the close and above it.
template <typename Emit>
void BinModel(CCalcContext& ctx, Emit emit) {
    const int n = ctx.barCount;
    const PackedBar* bars = ctx.bars;
    uint8_t record[kSecurityInfoRecordSize] = {};
    ctx.RequestRecord(kCalcDataSecurityInfo, record, 1);
    float capital;
    std::memcpy(&capital, record + 49, sizeof capital);
    if (!bars || n <= 0 || !(capital >= kCalcEpsilon)) return;
    constexpr int kBins = 200;
    // Amounts are whole shares; 64 bits so a large float cannot wrap.
    uint64_t bins[kBins] = {};
    float low = bars[0].low;
    float top = bars[0].high;
    float previousLow = low;
    float previousTop = top;
    float previousWidth = (top - low) / kBins;
    for (int i = 0; i < n; ++i) {
        const PackedBar& bar = bars[i];
        const float barLow = bar.low, barHigh = bar.high;
        low = std::fmin(low, barLow);
        top = std::fmax(top, barHigh);
        const float w = (top - low) / kBins;
        if (w >= kCalcEpsilon) {
            if (previousLow - low > kCalcEpsilon || top - previousTop > kCalcEpsilon) {
                uint64_t moved[kBins] = {};
                for (int k = 0; k < kBins; ++k) {
                    const uint64_t a = bins[k];
                    const float p = k * previousWidth / w;
                    const int j = static_cast<int>(p);
                    const float f = p - j;
                    if (j >= kBins) continue;
                    if ((w - w * f) + kCalcEpsilon <= previousWidth - kCalcEpsilon && j + 1 < kBins) {
                        moved[j] += static_cast<uint64_t>(f * a);
                        moved[j + 1] += static_cast<uint64_t>((1 - f) * a);
                    } else {
                        moved[j] += a;
                    }
                }
                std::memcpy(bins, moved, sizeof bins);
            }
            const double keep = ChipKeepFactor(bar.volume, capital);
            for (uint64_t& b : bins) b = static_cast<uint64_t>(b * keep);
            const float a = (top - barHigh) / w;
            const float b = (top - barLow) / w;
            const int first = static_cast<int>(a);
            if (first < kBins) {
                const int last = std::min(static_cast<int>(b), kBins - 1);
                const uint64_t share = static_cast<uint64_t>(bar.volume / (b - a + 1));
                for (int k = first; k <= last; ++k) bins[k] += share;
            }
            double below = 0;
            double above = 0;
            const float close = bar.close;
            for (int k = 0; k < kBins; ++k) {
                const double thousands = static_cast<double>(bins[k] / 1000);
                if (close >= top - k * w + kCalcEpsilon) below += thousands;
                else above += thousands;
            }
            if (below + above > kCalcEpsilon) emit(i, below / (below + above) * 100, -above / (below + above) * 100);
        }
        previousLow = low;
        previousTop = top;
        previousWidth = w;
    }
}

// From the later of the first valid bars of a and b on, out = a + b.
void SumFromBothValid(const float* a, const float* b, float* out, int n) {
    const int fa = FirstValid(a, n);
    const int fb = FirstValid(b, n);
    for (int i = fa > fb ? fa : fb; i < n; ++i) out[i] = a[i] + b[i];
}

}  // namespace

void BuiltinSar(CCalcContext& ctx) {
    const int n = ctx.barCount;
    const int N = Param(ctx, 0);
    float* line = ctx.BuiltinLine(0);
    if (!ctx.bars || !line || N < 1 || N > n) return;
    line[N - 1] = LowestLow(ctx.bars, N - 1);
    const float* p = ctx.builtinParams;
    StopAndReverse(ctx.bars, n, N, line, p[1] / 100, p[2] / 100, p[3] / 100);
}

void BuiltinZxnh(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[3];
    if (!ctx.bars || n < 4 || !TakeLines(ctx, L, 3)) return;
    const PackedBar* bars = ctx.bars;
    const bool ownAverage = (ctx.setcode == 0 || ctx.setcode == 1) && !IsIndexCode(ctx.code, ctx.setcode);
    for (int i = 0; i < n; ++i) {
        const PackedBar& bar = bars[i];
        const float typical = (bar.close + bar.high + bar.low) / 3;
        L[2][i] = ownAverage && bar.volume > 0 ? bar.amount / bar.volume : typical;
    }
    L[1][3] = LowestLow(bars, 3);
    StopAndReverse(bars, n, 4, L[1], 0.02f, 0.02f, 0.19999999f);
    // Marks: the first and last bars, and the bar of the highest average
    // price of each stretch above the stop (lowest below it).
    FillRange(L[0], 0, n, 0.0f);
    L[0][0] = 1;
    L[0][n - 1] = 1;
    int m = 4;
    while (m < n) {
        float v = L[2][m];
        int best = m;
        int j = m + 1;
        if (L[1][m] + kCalcEpsilon <= bars[m].close) {
            for (; j < n && bars[j].close > L[1][j] - kCalcEpsilon; ++j) {
                if (L[2][j] >= v + kCalcEpsilon) best = j, v = L[2][j];
            }
        } else {
            for (; j < n && bars[j].close < L[1][j] + kCalcEpsilon; ++j) {
                if (L[2][j] <= v - kCalcEpsilon) best = j, v = L[2][j];
            }
        }
        if (best > 4) L[0][best] = 1;
        m = j;
    }
}

void BuiltinSsr(CCalcContext& ctx) { CentModel<true>(ctx); }

void BuiltinSsrp(CCalcContext& ctx) { CentModel<false>(ctx); }

void BuiltinPav(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[5];
    if (!TakeLines(ctx, L, 5)) return;
    BinModel(ctx, [&](int i, double below, double minusAbove) {
        L[0][i] = static_cast<float>(below);
        L[1][i] = static_cast<float>(minusAbove);
    });
    CopySeries(L[0], L[2], n);
    CopySeries(L[1], L[3], n);
    SmoothInPlace(L[2], n, Param(ctx, 0));
    SmoothInPlace(L[3], n, Param(ctx, 1));
    SumFromBothValid(L[2], L[3], L[4], n);
}

void BuiltinPave(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* L[3];
    if (!TakeLines(ctx, L, 3)) return;
    BinModel(ctx, [&](int i, double below, double minusAbove) {
        L[0][i] = static_cast<float>(minusAbove);
        L[2][i] = static_cast<float>(below);
    });
    CopySeries(L[0], L[1], n);
    SmoothInPlace(L[0], n, 2);
    SmoothInPlace(L[1], n, Param(ctx, 1));
    SmoothInPlace(L[2], n, Param(ctx, 0));
    SumFromBothValid(L[1], L[2], L[2], n);
}

void BuiltinMcst(CCalcContext& ctx) {
    const int n = ctx.barCount;
    float* line = ctx.BuiltinLine(0);
    if (!ctx.bars || !line || n <= 0) return;
    std::vector<CapitalPair> capital;
    if (!RequestCapital(ctx, capital)) return;
    const PackedBar* bars = ctx.bars;
    const double f = capital[n - 1].circulating;
    double r = f * bars[0].close + bars[0].amount - static_cast<double>(bars[0].close) * bars[0].volume;
    line[0] = f > 0 ? static_cast<float>(r / f) : 0.0f;
    for (int i = 1; i < n; ++i) {
        const double v = bars[i].volume;
        if (f <= 1 - kCalcEpsilon || v <= 1 - kCalcEpsilon) {
            line[i] = line[i - 1];
            continue;
        }
        r = r + bars[i].amount - v * line[i - 1];
        line[i] = static_cast<float>(r / f);
    }
}
