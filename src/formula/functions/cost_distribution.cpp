// Cost distribution (chip) functions: COST, COSTEX, WINNER, PWINNER,
// LWINNER, PPART and LFS.
//
// The float of a security is modelled as a histogram over a one-cent price
// grid spanning the lowest low and the highest high of all bars, without
// the two edge cents (lo = L*100 + 1, hi = H*100 - 1). Each bar first ages
// every cell by the share of the float that stayed put, then adds its
// volume as a triangle over its own price range, peaking at its middle
// cell. The cells are read back as cost prices and profit ratios. The
// capital per bar comes from the host (capital.h); index securities have
// no float and get nothing.
//
// The work is about cells x bars; bars early enough to push that beyond
// five million are left out (the histogram starts empty at the first bar
// kept).
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/capital.h"
#include "formula/functions/families.h"
#include "formula/vol_unit.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

constexpr int64_t kMaxCellBars = 5000000;
constexpr float kMaxPrice = 10000.0f;

class ChipGrid {
public:
    // Sets the grid up over the context's bars; false when there is
    // nothing to model (prices beyond 10000, an empty grid).
    bool Build(const CCalcContext& ctx) {
        const int n = ctx.barCount;
        const PackedBar* bars = ctx.bars;
        if (!bars || n <= 0) return false;
        highest = bars[0].high;
        lowest = bars[0].low;
        for (int i = 1; i < n; ++i) {
            const float high = bars[i].high;
            const float low = bars[i].low;
            if (high > highest) highest = high;
            if (low < lowest) lowest = low;
        }
        if (!(highest <= kMaxPrice) || !(lowest <= kMaxPrice) || !(lowest > -kMaxPrice)) return false;
        lo = static_cast<int64_t>(lowest * 100.0f + 1.0f);
        hi = static_cast<int64_t>(highest * 100.0f - 1.0f);
        if (hi < lo) return false;
        cells = hi - lo + 1;
        start = cells * n >= kMaxCellBars + 1 ? std::max<int64_t>(0, n - kMaxCellBars / cells) : 0;
        histogram_.assign(static_cast<size_t>(cells), 0.0f);
        return true;
    }

    void Clear() { std::fill(histogram_.begin(), histogram_.end(), 0.0f); }

    // One bar: ageing by `keep`, then the bar's volume over its range.
    void Update(const PackedBar& bar, double keep) {
        const float k = static_cast<float>(keep);
        for (float& cell : histogram_) cell *= k;
        const int64_t first = PlaceCell(bar.low);
        const int64_t last = PlaceCell(bar.high);
        const double volume = bar.volume;
        const int64_t mid = (first + last) / 2;
        if (mid == first || mid == last) {
            histogram_[static_cast<size_t>(mid)] += static_cast<float>(volume);
            return;
        }
        const double w = static_cast<double>(mid - first);
        for (int64_t t = 0; t < mid - first; ++t) {
            histogram_[static_cast<size_t>(first + t)] += static_cast<float>(t * volume / (w * w));
        }
        const double fall = w * static_cast<double>(last - mid);
        for (int64_t c = mid; c <= last; ++c) {
            histogram_[static_cast<size_t>(c)] += static_cast<float>((last - c) * volume / fall);
        }
    }

    double Total() const { return SumThrough(cells - 1); }

    // Sum of the cells 0..c; 0 for c < 0.
    double SumThrough(int64_t c) const {
        double sum = 0;
        for (int64_t g = 0; g <= c && g < cells; ++g) sum += histogram_[static_cast<size_t>(g)];
        return sum;
    }

    // Sum of price x chips over the cells 0..c.
    double WeightedThrough(int64_t c) const {
        double sum = 0;
        for (int64_t g = 0; g <= c && g < cells; ++g) sum += (lo + g) * 0.01 * histogram_[static_cast<size_t>(g)];
        return sum;
    }

    // The cell a price falls in for reading: min(price*100 - lo, hi - lo)
    // truncated; -1 below the grid (also for a missing price).
    int64_t ReadCell(float price) const {
        double d = static_cast<double>(price * 100.0f) - static_cast<double>(lo);
        if (d > static_cast<double>(hi - lo)) d = static_cast<double>(hi - lo);
        if (!(d > -1.0)) return -1;
        return static_cast<int64_t>(d);
    }

    // The first cell at which the running sum reaches `target`, -1 when
    // none does.
    int64_t CellReaching(double target) const {
        double running = 0;
        for (int64_t g = 0; g < cells; ++g) {
            running += histogram_[static_cast<size_t>(g)];
            if (running >= target) return g;
        }
        return -1;
    }

    float highest = 0;
    float lowest = 0;
    int64_t lo = 0;
    int64_t hi = 0;
    int64_t cells = 0;
    int start = 0;

private:
    // The cell a bar's price is placed in: the price clamped onto the grid.
    int64_t PlaceCell(float price) const {
        double p = price * 100.0f;
        if (!(p >= static_cast<double>(lo))) p = static_cast<double>(lo);
        if (p > static_cast<double>(hi)) p = static_cast<double>(hi);
        return static_cast<int64_t>(p) - lo;
    }

    std::vector<float> histogram_;
};

// Grid and capital for the histogram functions; false when the function
// writes nothing.
bool PrepareChips(CCalcContext& ctx, ChipGrid& grid, std::vector<CapitalPair>& capital, bool warrantAdjust) {
    if (IsIndexCode(ctx.code, ctx.setcode)) return false;
    if (!grid.Build(ctx) || !RequestCapital(ctx, capital)) return false;
    if (warrantAdjust && IsWarrantCode(ctx.code, ctx.setcode)) {
        for (CapitalPair& pair : capital) pair.circulating /= 100.0f;
    }
    return true;
}

int Cost(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float last = args[0][n - 1];
    if (!IsValidValue(last)) return 0;
    const float share = last / 100.0f;
    if (!(share >= kCalcEpsilon && share <= 1.0f)) return 0;
    ChipGrid grid;
    std::vector<CapitalPair> capital;
    if (!PrepareChips(ctx, grid, capital, true)) return 0;
    float previous = 0;
    for (int j = grid.start; j < n; ++j) {
        const float c = capital[j].circulating;
        if (!(c > kCalcEpsilon)) {
            out[j] = previous;
            continue;
        }
        const PackedBar& bar = ctx.bars[j];
        grid.Update(bar, ChipKeepFactor(bar.volume, c));
        const int64_t g = grid.CellReaching(grid.Total() * share);
        previous =
            g < 0
                ? 0.0f
                : static_cast<float>(static_cast<double>(g) * (grid.highest - grid.lowest) / grid.cells + grid.lowest);
        out[j] = previous;
    }
    return 0;
}

int CostEx(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    ChipGrid grid;
    std::vector<CapitalPair> capital;
    if (!PrepareChips(ctx, grid, capital, true)) return 0;
    const float* a = args[0];
    const float* b = args[1];
    for (int j = grid.start; j < n; ++j) {
        const float c = capital[j].circulating;
        if (!(c >= kCalcEpsilon)) continue;
        const PackedBar& bar = ctx.bars[j];
        grid.Update(bar, ChipKeepFactor(bar.volume, c));
        const int64_t ca = grid.ReadCell(a[j]);
        const int64_t cb = grid.ReadCell(b[j]);
        const double sa = grid.SumThrough(ca);
        const double sb = grid.SumThrough(cb);
        const double wa = grid.WeightedThrough(ca);
        const double wb = grid.WeightedThrough(cb);
        if (wa - wb > kCalcEpsilon || wb - wa > kCalcEpsilon) {
            out[j] = static_cast<float>((wa - wb) / (sa - sb));
        } else if (j > 0) {
            out[j] = out[j - 1];
        }
    }
    return 0;
}

int Winner(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    ChipGrid grid;
    std::vector<CapitalPair> capital;
    if (!PrepareChips(ctx, grid, capital, true)) return 0;
    const float* price = args[0];
    for (int j = grid.start; j < n; ++j) {
        const float c = capital[j].circulating;
        if (!(c >= kCalcEpsilon)) continue;
        const PackedBar& bar = ctx.bars[j];
        grid.Update(bar, ChipKeepFactor(bar.volume, c));
        const double total = grid.Total();
        if (total > kCalcEpsilon) {
            out[j] = static_cast<float>(grid.SumThrough(grid.ReadCell(price[j])) / total);
        } else if (j > 0) {
            out[j] = out[j - 1];
        }
    }
    return 0;
}

// The profit ratio at price[j + N] of the histogram as it stood N bars
// before.
int PastWinner(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t lag;
    if (!LastCount(args[0], n, &lag) || lag < 0) return 0;
    ChipGrid grid;
    std::vector<CapitalPair> capital;
    if (!PrepareChips(ctx, grid, capital, false)) return 0;
    const float* price = args[1];
    for (int j = grid.start; j < n - lag; ++j) {
        const float c = capital[j].circulating;
        if (!(c >= kCalcEpsilon)) continue;
        const PackedBar& bar = ctx.bars[j];
        grid.Update(bar, ChipKeepFactor(bar.volume, c));
        const int at = j + lag;
        const double total = grid.Total();
        if (total > 0) {
            out[at] = static_cast<float>(grid.SumThrough(grid.ReadCell(price[at])) / total);
        } else if (at > 0) {
            out[at] = out[at - 1];
        }
    }
    return 0;
}

// The profit ratio at price[j] of a histogram built from the last N bars
// alone.
int RecentWinner(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t window;
    if (!LastCount(args[0], n, &window) || window < 1) return 0;
    ChipGrid grid;
    std::vector<CapitalPair> capital;
    if (!PrepareChips(ctx, grid, capital, false)) return 0;
    const float* price = args[1];
    for (int j = std::max(grid.start, window - 1); j < n; ++j) {
        grid.Clear();
        for (int t = j - window + 1; t <= j; ++t) {
            const float c = capital[t].circulating;
            if (!(c >= kCalcEpsilon)) continue;
            grid.Update(ctx.bars[t], ChipKeepFactor(ctx.bars[t].volume, c));
        }
        const double total = grid.Total();
        if (total > 0) {
            out[j] = static_cast<float>(grid.SumThrough(grid.ReadCell(price[j])) / total);
        } else if (j > 0) {
            out[j] = out[j - 1];
        }
    }
    return 0;
}

// The share of the float (capital of the last bar) that has not changed
// hands during the N bars before each bar.
int UnchangedPart(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t span;
    if (!LastCount(args[0], n, &span) || span < 0 || !ctx.bars) return 0;
    std::vector<CapitalPair> capital;
    if (!RequestCapital(ctx, capital)) return 0;
    const double lastCapital = capital[n - 1].circulating;
    if (!(lastCapital > kCalcEpsilon)) return 0;
    for (int i = span; i < n; ++i) {
        if (!(capital[i].circulating > kCalcEpsilon)) continue;
        double product = 1;
        for (int t = i - span; t < i; ++t) product *= ChipKeepFactor(ctx.bars[t].volume, lastCapital);
        out[i] = static_cast<float>(product);
    }
    return 0;
}

// Lock factor: how much slower the long-run turnover is than the short-run
// one, from two smoothed turnover rates.
int LockFactor(CCalcContext& ctx, float* out, CalcArgs&) {
    const int n = ctx.barCount;
    if (IsIndexCode(ctx.code, ctx.setcode) || !ctx.bars) return 0;
    std::vector<CapitalPair> capital;
    if (!RequestCapital(ctx, capital)) return 0;
    constexpr float kMinCapital = 1.0f + kCalcEpsilon;
    int first = -1;
    for (int i = 0; i < n; ++i) {
        if (capital[i].circulating >= kMinCapital) {
            out[i] = capital[i].circulating;
        } else if (i > 0 && IsValidValue(out[i - 1]) && out[i - 1] >= kMinCapital) {
            out[i] = out[i - 1];
        } else {
            continue;
        }
        if (first < 0) first = i;
    }
    if (first < 0) return 0;
    double fast = 0;
    double slow = 0;
    for (int i = first; i < n; ++i) {
        if (!IsValidValue(out[i])) continue;
        const double turnover = ctx.bars[i].volume / static_cast<double>(out[i]);
        if (i == first) {
            fast = slow = turnover;
        } else {
            fast = turnover + fast * (1 - turnover) * 4 / 5;
            slow = turnover + slow * (1 - turnover) * 12 / 13;
        }
        out[i] = slow != 0 ? static_cast<float>((1 - fast / slow) * 100) : kNoValue;
    }
    return 0;
}

const CalcFunctionBinding kCostDistributionBindings[] = {
    {1182, Cost},         {1192, CostEx},        {1189, Winner},     {1191, PastWinner},
    {1190, RecentWinner}, {1193, UnchangedPart}, {1197, LockFactor},
};

}  // namespace

const CalcFunctionFamily g_costDistributionFunctions = {kCostDistributionBindings,
                                                        std::size(kCostDistributionBindings)};
