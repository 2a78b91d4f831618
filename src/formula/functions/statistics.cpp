// Window statistics: AVEDEV, DEVSQ, FORCAST, SLOPE, VAR, STD, VARP, STDP,
// STDDEV, COVAR, RELATE, BETAEX and BETA, and the entries that compute no
// value (BLOCKSETNUM, HORCALC, INSORT, INSUM, IVOLAT).
//
// Every statistic reads one window length N from the last bar and writes
// from the bar where its first whole window ends; when N does not fit the
// series nothing is written. A window that holds a bar without value gives
// no value (the marker's number is never computed with), and running sums
// and means start afresh after such a bar. The variances slide their sums
// along the series in double precision; the others recompute their window
// at every bar.
#include "formula/bar_steps.h"
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"
#include "formula/functions/related_security.h"
#include "formula/rounded_quotients.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Counts the bars without value so that any window can be asked whether it
// holds one.
class Gaps {
public:
    Gaps(const float* x, int n) : before_(static_cast<size_t>(n) + 1, 0) {
        for (int k = 0; k < n; ++k) before_[k + 1] = before_[k] + (IsValidValue(x[k]) ? 0 : 1);
    }
    // Whether bars first..last hold a bar without value.
    bool In(int64_t first, int64_t last) const { return before_[last + 1] - before_[first] != 0; }

private:
    std::vector<int32_t> before_;
};

// The window length as an integer (truncated), or the rounded integer
// (value + 0.503 truncated); false when the last bar has no value.
bool WindowLength(const float* N, int n, bool rounded, int64_t* length) {
    const float v = N[n - 1];
    if (!IsValidValue(v)) return false;
    *length = TruncToInt(rounded ? v + 0.503f : v);
    return true;
}

// AVEDEV and DEVSQ: deviations from a running mean that moves by
// (X[k] - X[k-N]) / N from bar to bar.
template <bool kSquares>
int Deviation(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    int64_t N;
    const int b = FirstValid(x, n);
    if (!WindowLength(args[1], n, false, &N) || N < 1 || b + N > n) return 0;
    const float fN = static_cast<float>(N);
    const Gaps gaps(x, n);
    float mean = 0;
    bool fresh = true;
    for (int64_t k = b + N - 1; k < n; ++k) {
        if (gaps.In(k - N + 1, k)) {
            fresh = true;
            continue;
        }
        if (fresh) {
            mean = 0;
            for (int64_t j = k - N + 1; j <= k; ++j) mean += x[j] / fN;
            fresh = false;
        } else {
            mean += (x[k] - x[k - N]) / fN;
        }
        float sum = 0;
        for (int64_t j = k - N + 1; j <= k; ++j) {
            const float d = x[j] - mean;
            sum += kSquares ? d * d : std::fabs(d);
        }
        out[k] = kSquares ? sum : sum / fN;
    }
    return 0;
}

// FORCAST and SLOPE: the least-squares line through the window, bars
// numbered 0..N-1 (FORCAST) or 1..N (SLOPE), oldest first.
template <bool kForecast>
int Regression(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    int64_t N;
    const int b = FirstValid(x, n);
    if (!WindowLength(args[1], n, false, &N) || N < 1 || N >= n || b + N > n) return 0;
    const float fN = static_cast<float>(N);
    const int first = kForecast ? 0 : 1;
    float sx = 0;
    float sxx = 0;
    for (int64_t i = 0; i < N; ++i) {
        const float xi = static_cast<float>(i + first);
        sx += xi;
        sxx += xi * xi;
    }
    const float meanX = sx / fN;
    const Gaps gaps(x, n);
    for (int64_t k = b + N - 1; k < n; ++k) {
        if (gaps.In(k - N + 1, k)) continue;
        float sy = 0;
        float sxy = 0;
        for (int64_t i = 0; i < N; ++i) {
            const float y = x[k - N + 1 + i];
            sy += y;
            sxy += static_cast<float>(i + first) * y;
        }
        const float slope = (sxy - meanX * (sy / fN) * fN) / (sxx - meanX * meanX * fN);
        out[k] = kForecast ? sy / fN + slope * meanX : slope;
    }
    return 0;
}

enum class Spread { Var, Std, VarP, StdP };

constexpr bool IsRoot(Spread spread) { return spread == Spread::Std || spread == Spread::StdP; }

// Windows slid per block: the differences the sums take on run as one loop,
// the sums bar after bar, then the square roots (and divisions) of the block
// as one loop again; both outer loops vectorise, each result being the float
// the correctly rounded operations taken bar by bar give. The sums wait on
// the latency of one addition a bar and leave the divider idle, the roots
// keep the divider busy: blocks this short let the processor run one
// block's roots beside the next block's sums.
constexpr int kSpreadBlock = 32;

// The sums of the values of a window and of their squares.
struct WindowSums {
    double s = 0;
    double q = 0;
};

WindowSums SumWindow(const float* x, int64_t N, int64_t last) {
    WindowSums w;
    for (int64_t j = last - N + 1; j <= last; ++j) {
        w.s += x[j];
        w.q += static_cast<double>(x[j]) * x[j];
    }
    return w;
}

// What each bar j in [from, m) adds to the sums of values and of squares as
// `entering[j]` comes into the window and `leaving[j]` goes out; false when
// an entering value is none.
inline bool SlideDifferences(const float* entering, const float* leaving, int from, int m, WindowSums* d) {
    int missing = 0;
    for (int j = from; j < m; ++j) {
        const double a = entering[j];
        const double b = leaving[j];
        missing |= !IsValidValue(entering[j]);
        d[j].s = a - b;
        d[j].q = a * a - b * b;
    }
    return !missing;
}

// The variances of the windows ending at first .. end - 1, all of whose bars
// have values; the window ending at `first` is summed whole, each later one
// slides the sums by one bar (summing whole again should a sum stop being
// finite). The slide goes block by block from *start (first at the outset)
// and stops at the first block that reaches `to` or beyond, leaving the
// sums and the next block's start behind to go on from there. out points at
// bar `base`. False when a value that came into the window is none.
CALC_WIDE_LOOP bool SlideVarianceBlocks(const float* x, int64_t N, int64_t first, int64_t end, int64_t to,
                                        double divisor, bool root, float* out, int64_t base, WindowSums* slid,
                                        int64_t* next) {
    const double count = static_cast<double>(N);
    const double inverse = 1 / divisor;
    WindowSums sums = *slid;
    double numerators[kSpreadBlock];
    // The differences of each bar, and the sums at each bar: side by side,
    // so that the loop waiting on the additions reads and writes both sums
    // at once and does nothing else.
    WindowSums d[kSpreadBlock];
    WindowSums atBar[kSpreadBlock];
    int64_t start = *next;
    bool valued = true;
    for (; start < end && start < to; start += kSpreadBlock) {
        const int m = static_cast<int>(std::min<int64_t>(kSpreadBlock, end - start));
        const int from = start == first ? 1 : 0;
        atBar[0] = sums;
        valued &= SlideDifferences(x + start, x + start - N, from, m, d);
        double s = sums.s;
        double q = sums.q;
        for (int j = from; j < m; ++j) {
            s += d[j].s;
            q += d[j].q;
            atBar[j] = {s, q};
        }
        // A sum that stops being finite stays so (an infinity only turns
        // into another or into NaN), so the block's last sums tell whether
        // any of it needs summing whole.
        if (!std::isfinite(s) || !std::isfinite(q)) {
            s = sums.s;
            q = sums.q;
            for (int j = from; j < m; ++j) {
                s += d[j].s;
                q += d[j].q;
                if (!std::isfinite(s) || !std::isfinite(q)) {
                    const WindowSums whole = SumWindow(x, N, start + j);
                    s = whole.s;
                    q = whole.q;
                }
                atBar[j] = {s, q};
            }
        }
        sums = {s, q};
        for (int j = 0; j < m; ++j) numerators[j] = count * atBar[j].q - atBar[j].s * atBar[j].s;
        RoundQuotients(numerators, m, divisor, inverse, root, out + (start - base));
    }
    *slid = sums;
    *next = start;
    return valued;
}

void SlideVariances(const float* x, int64_t N, int64_t first, int64_t end, double divisor, bool root, float* out) {
    WindowSums sums = SumWindow(x, N, first);
    int64_t next = first;
    SlideVarianceBlocks(x, N, first, end, end, divisor, root, out, 0, &sums, &next);
}

void AdvanceVariance(BarStep& step, int to) {
    BarStep::Window& w = step.window;
    WindowSums sums = {w.sum, w.squares};
    if (!SlideVarianceBlocks(step.x, w.length, w.first, w.bars, to, w.divisor, w.root, step.out, w.base, &sums,
                             &w.next))
        step.failed = true;
    w.sum = sums.s;
    w.squares = sums.q;
}

// VAR = (N*SX2 - SX^2) / (N*(N-1)), VARP = (N*SX2 - SX^2) / N^2, and their
// square roots. STD needs a bar beyond the first window. Every bar is
// written; the windows are taken run by run of bars with values, so a
// series without gaps costs no per-bar check beyond finding its end.
// The window N of a variance over x and the divisor of its kind; false
// when the series is too short for one.
template <Spread kSpread>
bool VarianceWindow(const float* x, int n, const float* length, int* b, int64_t* N, double* divisor) {
    *b = FirstValid(x, n);
    const bool sample = kSpread == Spread::Var || kSpread == Spread::Std;
    if (!WindowLength(length, n, false, N) || *N < (sample ? 2 : 1) || *N >= n || *b + *N > n ||
        (kSpread == Spread::Std && *b + *N >= n))
        return false;
    *divisor = sample ? static_cast<double>(*N * (*N - 1)) : static_cast<double>(*N) * *N;
    return true;
}

// The variances of the windows N over x, b its first valid bar, run by run
// of bars with values.
void VarianceRuns(const float* x, int n, int b, int64_t N, double divisor, bool root, float* out) {
    int64_t written = 0;  // out[0, written) is set
    int64_t run = b;
    while (run < n) {
        const int64_t end = FirstWithoutValue(x, static_cast<int>(run), n);
        const int64_t first = run + N - 1;
        if (first < end) {
            FillNoValue(out + written, static_cast<size_t>(first - written));
            SlideVariances(x, N, first, end, divisor, root, out);
            written = end;
        }
        run = end;
        while (run < n && !IsValidValue(x[run])) ++run;
    }
    FillNoValue(out + written, static_cast<size_t>(n - written));
}

template <Spread kSpread>
int Variance(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    int b;
    int64_t N;
    double divisor;
    if (!VarianceWindow<kSpread>(x, n, args[1], &b, &N, &divisor)) {
        FillNoValue(out, static_cast<size_t>(n));
        return 0;
    }
    VarianceRuns(x, n, b, N, divisor, IsRoot(kSpread), out);
    return 0;
}

// A variance step whose argument has a gap: Variance's own result for it.
BarStepPlan SettleVariance(BarStep& step, CCalcContext&) {
    const BarStep::Window& w = step.window;
    const int n = static_cast<int>(w.bars);
    const int b = static_cast<int>(w.first - w.length + 1);
    if (FirstWithoutValue(step.x, b, n) == n) return BarStepPlan::Planned;
    VarianceRuns(step.x, n, b, w.length, w.divisor, w.root, step.out);
    return BarStepPlan::Done;
}

// Variance's case of one run of values from its first valid bar to the end.
// The values after the first window are checked as the window slides.
template <Spread kSpread>
BarStepPlan PlanVariance(CCalcContext& ctx, float* out, CalcArgs& args, BarStep* step) {
    const int n = ctx.barCount;
    const float* x = args[0];
    int b;
    int64_t N;
    double divisor;
    if (!VarianceWindow<kSpread>(x, n, args[1], &b, &N, &divisor)) return BarStepPlan::None;
    const int64_t first = b + N - 1;
    if (FirstWithoutValue(x, b, static_cast<int>(first + 1)) <= first) return BarStepPlan::None;
    FillNoValue(out, static_cast<size_t>(first));
    const WindowSums sums = SumWindow(x, N, first);
    step->advance = AdvanceVariance;
    step->settle = SettleVariance;
    step->x = x;
    step->out = out;
    step->window.sum = sums.s;
    step->window.squares = sums.q;
    step->window.divisor = divisor;
    step->window.next = first;
    step->window.first = first;
    step->window.length = N;
    step->window.bars = n;
    step->window.root = IsRoot(kSpread);
    step->window.ahead = kSpreadBlock;
    return BarStepPlan::Planned;
}

// STDDEV: the sample standard deviation of the N-1 logarithmic returns
// between the N bars before the current one.
int StdDev(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    int64_t N;
    const int b = FirstValid(x, n);
    if (!WindowLength(args[1], n, false, &N) || N < 2 || b + N >= n) return 0;
    std::vector<float> r(static_cast<size_t>(N - 1));
    const Gaps gaps(x, n);
    for (int64_t k = b + N; k < n; ++k) {
        if (gaps.In(k - N, k - 1)) continue;
        float mean = 0;
        for (int64_t i = 0; i < N - 1; ++i) {
            const int64_t j = k - N + 1 + i;
            r[i] =
                x[j] > kCalcEpsilon && x[j - 1] > kCalcEpsilon ? static_cast<float>(std::log(x[j] / x[j - 1])) : 0.0f;
            mean += r[i];
        }
        mean /= static_cast<float>(N - 1);
        float sum = 0;
        for (float ri : r) sum += (ri - mean) * (ri - mean);
        out[k] = std::sqrt(sum / static_cast<float>(N - 1));
    }
    return 0;
}

enum class Pair { Covar, Relate, BetaEx };

// COVAR, RELATE and BETAEX of X and Y over the window; RELATE and BETAEX
// repeat the bar before where their divisor vanishes.
template <Pair kPair>
void PairStatistic(const float* x, const float* y, int n, int64_t N, float* out) {
    if (N < 2 || N >= n) return;
    const int64_t e = std::max(FirstValid(x, n), FirstValid(y, n));
    const float fN = static_cast<float>(N);
    const Gaps gapsX(x, n);
    const Gaps gapsY(y, n);
    for (int64_t k = e + N - 1; k < n; ++k) {
        if (gapsX.In(k - N + 1, k) || gapsY.In(k - N + 1, k)) continue;
        float mx = 0;
        float my = 0;
        for (int64_t j = k - N + 1; j <= k; ++j) {
            mx += x[j];
            my += y[j];
        }
        mx /= fN;
        my /= fN;
        float sxy = 0;
        float sxx = 0;
        float syy = 0;
        for (int64_t j = k - N + 1; j <= k; ++j) {
            const float dx = x[j] - mx;
            const float dy = y[j] - my;
            sxy += dx * dy;
            sxx += dx * dx;
            syy += dy * dy;
        }
        switch (kPair) {
            case Pair::Covar: out[k] = sxy / (fN - 1); break;
            case Pair::Relate: {
                const float d = std::sqrt(sxx / fN) * std::sqrt(syy / fN);
                out[k] = d > kCalcEpsilon ? (sxy / fN) / d : out[k - 1];
                break;
            }
            case Pair::BetaEx: out[k] = syy < kCalcEpsilon ? out[k - 1] : sxy / syy; break;
        }
    }
}

template <Pair kPair>
int PairFunction(CCalcContext& ctx, float* out, CalcArgs& args) {
    int64_t N;
    if (!WindowLength(args[2], ctx.barCount, true, &N)) return 0;
    PairStatistic<kPair>(args[0], args[1], ctx.barCount, N, out);
    return 0;
}

// Bar-to-bar returns X[k]/X[k-1] - 1 (0 after a price below 1e-5), written
// in place from the newest bar down to bar 1; bar 0 has no previous bar and
// keeps no value.
void ToReturns(float* x, int n) {
    for (int k = n - 1; k >= 1; --k) {
        if (!IsValidValue(x[k]) || !IsValidValue(x[k - 1])) x[k] = kNoValue;
        else x[k] = x[k - 1] < kCalcEpsilon ? 0.0f : x[k] / x[k - 1] - 1;
    }
    x[0] = kNoValue;
}

// BETA(N): BETAEX of the security's returns against its market index's.
int Beta(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int64_t N;
    if (!ctx.bars || !WindowLength(args[0], n, true, &N) || N < 2 || N >= n) return 0;
    float* own = ctx.TakeBuffer();
    float* index = ctx.TakeBuffer();
    if (!own || !index) return 0;
    for (int k = 0; k < n; ++k) own[k] = ctx.bars[k].close;
    MarketIndexClose(ctx, index);
    ToReturns(own, n);
    ToReturns(index, n);
    PairStatistic<Pair::BetaEx>(own, index, n, N, out);
    return 0;
}

constexpr int32_t kIdVar = 1151, kIdStd = 1149, kIdVarP = 1152, kIdStdP = 1150;
constexpr uint32_t kStatisticsFlags = kCalcWritesEveryBar | kCalcReadsArgumentsOnly;

const CalcFunctionBinding kStatisticsBindings[] = {
    {1153, Deviation<false>},
    {1154, Deviation<true>},
    {1155, Regression<true>},
    {1156, Regression<false>},
    {kIdVar, Variance<Spread::Var>, kStatisticsFlags},
    {kIdStd, Variance<Spread::Std>, kStatisticsFlags | kCalcCausal},
    {kIdVarP, Variance<Spread::VarP>, kStatisticsFlags},
    {kIdStdP, Variance<Spread::StdP>, kStatisticsFlags},
    {1316, StdDev},
    {1157, PairFunction<Pair::Covar>},
    {1158, PairFunction<Pair::Relate>},
    {1160, PairFunction<Pair::BetaEx>},
    {1159, Beta},
    {1244, CalcNoValue},
    {1245, CalcNoValue},
    {1246, CalcNoValue},
    {1247, CalcNoValue},
    {1317, CalcNoValue},
};

}  // namespace

const CalcFunctionFamily g_statisticsFunctions = {kStatisticsBindings, std::size(kStatisticsBindings)};

BarStepPlan PlanVarianceStep(int32_t id, CCalcContext& ctx, float* out, CalcArgs& args, BarStep* step) {
    switch (id) {
        case kIdVar: return PlanVariance<Spread::Var>(ctx, out, args, step);
        case kIdStd: return PlanVariance<Spread::Std>(ctx, out, args, step);
        case kIdVarP: return PlanVariance<Spread::VarP>(ctx, out, args, step);
        case kIdStdP: return PlanVariance<Spread::StdP>(ctx, out, args, step);
        default: return BarStepPlan::None;
    }
}
