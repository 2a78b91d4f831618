// Moving averages and range searches: SMA, TMA, AMA, EMA (EXPMA), MEMA,
// EXPMEMA, MA, WMA, XMA, SUMBARS, CONST, TOPRANGE, LOWRANGE and the four
// selection searches FINDHIGH, FINDHIGHBARS, FINDLOW, FINDLOWBARS.
//
// Nothing is written before the first valid bar b of the (first) argument.
// Window sums slide in double precision instead of being summed afresh for
// every bar, and the recursive averages carry their state in double
// precision with the weights computed once, so each bar costs a multiply
// and an add on the dependency chain instead of a division. Every result is
// rounded once to single precision.
#include "formula/bar_steps.h"
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// The value, or 0 where there is none; on the bits, so that it vectorises.
inline float ValueOrZero(float v) {
    const uint32_t mask = IsValidValue(v) ? 0xFFFFFFFFu : 0u;
    return std::bit_cast<float>(std::bit_cast<uint32_t>(v) & mask);
}

// Parameters read at the last bar; false when that value is missing.
bool LastFloat(const float* x, int n, float* value) {
    if (!IsValidValue(x[n - 1])) return false;
    *value = x[n - 1];
    return true;
}

// Runs y = y * a + t over bars [first, end), writing float(y) where `step`
// says so, and answers y at the end. step(k, &a, &t) gives bar k's weights
// and whether it has a value. Four bars go at a time: their combined
// weights are worked out off the dependency chain, so the chain costs one
// multiply-add per four bars.
template <typename Step>
double AffineRecurrence(double y, int first, int end, float* out, Step step) {
    int k = first;
    for (; k + 4 <= end; k += 4) {
        double a0, t0, a1, t1, a2, t2, a3, t3;
        const bool w0 = step(k, &a0, &t0);
        const bool w1 = step(k + 1, &a1, &t1);
        const bool w2 = step(k + 2, &a2, &t2);
        const bool w3 = step(k + 3, &a3, &t3);
        const double a01 = a0 * a1, t01 = t0 * a1 + t1;
        const double a02 = a01 * a2, t02 = t01 * a2 + t2;
        const double a03 = a02 * a3, t03 = t02 * a3 + t3;
        const double y0 = y * a0 + t0;
        const double y1 = y * a01 + t01;
        const double y2 = y * a02 + t02;
        y = y * a03 + t03;
        out[k] = w0 ? static_cast<float>(y0) : kNoValue;
        out[k + 1] = w1 ? static_cast<float>(y1) : kNoValue;
        out[k + 2] = w2 ? static_cast<float>(y2) : kNoValue;
        out[k + 3] = w3 ? static_cast<float>(y) : kNoValue;
    }
    for (; k < end; ++k) {
        double a, t;
        const bool w = step(k, &a, &t);
        y = y * a + t;
        out[k] = w ? static_cast<float>(y) : kNoValue;
    }
    return y;
}

// The recurrence of a row whose rows are kept (calc_tail.cpp): it goes on
// from the kept point, or keeps one at a four-bar boundary of its run, so
// that the bars from there on are grouped as a run over all bars groups
// them.
template <typename Step>
void ResumableRecurrence(CCalcContext& ctx, double y, int first, int end, float* out, Step step) {
    CCalcContext::ResumePoint* point = ctx.RowResume();
    if (point && ctx.Resuming()) {
        if (point->bar >= first && (point->bar - first) % 4 == 0) {
            AffineRecurrence(point->value, point->bar, end, out, step);
            return;
        }
    } else if (point && ctx.ResumeLimit() > first) {
        const int at = first + (std::min(ctx.ResumeLimit(), end) - first) / 4 * 4;
        y = AffineRecurrence(y, first, at, out, step);
        *point = {at, y};
        first = at;
    }
    AffineRecurrence(y, first, end, out, step);
}

// Y[b] = X[b], then Y = Y * keep + X * take for every later bar, validity
// no longer looked at.
void Recurrence(CCalcContext& ctx, const float* x, float* out, int n, int b, double keep, double take) {
    out[b] = x[b];
    ResumableRecurrence(ctx, x[b], b + 1, n, out, [x, keep, take](int k, double* a, double* t) {
        *a = keep;
        *t = static_cast<double>(x[k]) * take;
        return true;
    });
}

int Sma(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t N;
    int32_t M;
    const float* x = args[0];
    const int b = FirstValid(x, n);
    FillNoValue(out, static_cast<size_t>(b));
    if (!LastCount(args[1], n, &N) || !LastCount(args[2], n, &M) || N <= 0 || M >= N || b >= n) {
        FillNoValue(out, static_cast<size_t>(n));
        return 0;
    }
    Recurrence(ctx, x, out, n, b, static_cast<double>(N - M) / N, static_cast<double>(M) / N);
    return 0;
}

int Tma(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    float a;
    float c;
    if (!LastFloat(args[1], n, &a) || !LastFloat(args[2], n, &c)) return 0;
    const float* x = args[0];
    const int b = FirstValid(x, n);
    if (b >= n) return 0;
    float y = x[b];
    out[b] = y;
    for (int k = b + 1; k < n; ++k) out[k] = y = a * y + c * x[k];
    return 0;
}

int Ama(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    float a;
    if (!LastFloat(args[1], n, &a)) return 0;
    const float* x = args[0];
    const int b = FirstValid(x, n);
    if (b >= n) return 0;
    float y = x[b];
    out[b] = y;
    for (int k = b + 1; k < n; ++k) out[k] = y = y + (x[k] - y) * a;
    return 0;
}

// Weights of the exponential average for a window: (N - 1) / (N + 1) and
// 2 / (N + 1), N at least 1.
struct EmaWeights {
    double keep;
    double take;
    explicit EmaWeights(int32_t N) : keep(static_cast<double>(N - 1) / (N + 1)), take(2.0 / (N + 1)) {}
};

int32_t EmaWindow(float N) { return TruncToInt(N > 1.0f ? N : 1.0f); }

// A bar whose window has no value gets none, and the average carries on
// from the bar before.
int Ema(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* N = args[1];
    const int b = FirstValid(x, n);
    FillNoValue(out, static_cast<size_t>(b < n ? b + 1 : n));
    if (b >= n) return 0;
    if (IsValidValue(N[b])) out[b] = x[b];
    if (args.IsConstant(1)) {
        if (!IsValidValue(N[0])) {
            FillNoValue(out, static_cast<size_t>(n));
            return 0;
        }
        const EmaWeights w(EmaWindow(N[0]));
        ResumableRecurrence(ctx, x[b], b + 1, n, out, [x, &w](int k, double* a, double* t) {
            const float v = x[k];
            const bool valid = IsValidValue(v);
            *a = valid ? w.keep : 1.0;
            *t = valid ? static_cast<double>(v) * w.take : 0.0;
            return true;
        });
        return 0;
    }
    AffineRecurrence(x[b], b + 1, n, out, [x, N](int k, double* a, double* t) {
        *a = 1.0;
        *t = 0.0;
        if (!IsValidValue(N[k])) return false;
        const float v = x[k];
        if (IsValidValue(v)) {
            const EmaWeights w(EmaWindow(N[k]));
            *a = w.keep;
            *t = static_cast<double>(v) * w.take;
        }
        return true;
    });
    return 0;
}

// MEMA and EXPMEMA: a simple average of the N bars from b seeds the
// recursion. Missing bars inside the seed window take the bar before them,
// in the argument itself.
template <bool kExponential>
int SeededAverage(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t N;
    if (!LastCount(args[1], n, &N) || N <= 0) return 0;
    float* x = args[0];
    const int b = FirstValid(x, n);
    if (b >= n || (kExponential ? static_cast<int64_t>(b) + N > n : static_cast<int64_t>(b) + N >= n)) return 0;
    double sum = 0;
    for (int k = b; k < b + N; ++k) {
        if (k > 0 && !IsValidValue(x[k])) x[k] = x[k - 1];
        sum += x[k];
    }
    const int seed = b + N - 1;
    out[seed] = static_cast<float>(sum / N);
    double y = out[seed];
    const double keep = kExponential ? static_cast<double>(N - 1) / (N + 1) : static_cast<double>(N - 1) / N;
    const double take = kExponential ? 2.0 / (N + 1) : 1.0 / N;
    for (int k = seed + 1; k < n; ++k) {
        if (!IsValidValue(out[k - 1])) continue;
        if (IsValidValue(x[k])) y = y * keep + static_cast<double>(x[k]) * take;
        out[k] = static_cast<float>(y);
    }
    return 0;
}

// Sum of the valid values of x[first, end).
double WindowSum(const float* x, int first, int end) {
    double sum = 0;
    for (int i = first; i < end; ++i) sum += ValueOrZero(x[i]);
    return sum;
}

// Four doubles and four floats as vectors, so that a window step works on
// four bars with one instruction each where the processor allows.
typedef double Doubles4 __attribute__((vector_size(32)));
typedef float Floats4 __attribute__((vector_size(16)));

// Four values from p as doubles (through a pointer: vectors wider than the
// baseline's registers are not passed by value).
inline void LoadDoubles(const double* p, Doubles4* v) { std::memcpy(v, p, sizeof *v); }
// Element by element: GCC turns this into one widening conversion, but
// __builtin_convertvector into two halves and a shuffle to join them.
inline void LoadDoubles(const float* p, Doubles4* v) { *v = Doubles4{p[0], p[1], p[2], p[3]}; }

// Whether a value is finite and not the marker: four floats at a time
// (lanes that are not set in `bad`), or one. Doubles are cleaned values,
// always finite here.
typedef int32_t Ints4 __attribute__((vector_size(16)));
inline void NoteNotFinite(const float* p, Ints4* bad) {
    Ints4 bits;
    std::memcpy(&bits, p, sizeof bits);
    *bad |= ((bits & 0x7FFFFFFF) >= 0x7F800000) | (bits == static_cast<int32_t>(kNoValueBits));
}
inline void NoteNotFinite(const double*, Ints4*) {}
// Whether a value is the marker, four floats at a time.
inline void NoteMarker(const float* p, Ints4* bad) {
    Ints4 bits;
    std::memcpy(&bits, p, sizeof bits);
    *bad |= bits == static_cast<int32_t>(kNoValueBits);
}
inline bool IsFiniteValue(float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    return ((bits & 0x7FFFFFFFu) < 0x7F800000u) & (bits != kNoValueBits);
}
inline bool IsFiniteValue(double) { return true; }

// The mean of the window of c ending at `start` into out[start], its sum
// into *sum; false when one of its values is not finite.
template <typename Value>
inline bool StartMean(const Value* c, int w, int start, float* out, double* sum) {
    const double scale = 1.0 / w;
    double s = 0;
    bool finite = true;
    for (int i = start - w + 1; i <= start; ++i) {
        finite &= IsFiniteValue(c[i]);
        s += static_cast<double>(c[i]);
    }
    out[start] = static_cast<float>(s * scale);
    *sum = s;
    return finite;
}

// Four floats to p with streaming stores, which keep nothing of p in the
// cache and spread the writing over the loop that makes them.
inline void StreamFour(float* p, const Floats4& v) {
#if defined(__x86_64__)
    if (reinterpret_cast<uintptr_t>(p) % 16 == 0) {
        __m128 four;
        std::memcpy(&four, &v, sizeof four);
        _mm_stream_ps(p, four);
        return;
    }
    int32_t bits[4];
    std::memcpy(bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) _mm_stream_si32(reinterpret_cast<int*>(p + i), bits[i]);
#else
    std::memcpy(p, &v, sizeof v);
#endif
}

// The window means of c from bar k on, the sum sliding one bar at a time:
// four bars go at a time, their differences summed off the dependency
// chain. It stops at the first group of four that reaches `to` or beyond,
// and goes on to the last bar when `to` is n or no group is left before
// `to`; the bar it stopped at is returned and the sum left in *sum, so
// that the slide can go on from there. out points at bar `base`; a line,
// when given (kLine), receives the means as well (at bar 0). Clears
// *finite when a value it reads is not finite. With kBySum the groups
// look for the marker alone: a NaN or an infinity that comes in leaves
// the sum NaN or infinite for good (a double sum of floats never
// overflows), which the sum at the end tells.
template <typename Value, bool kLine = false, bool kBySum = false>
inline int SlideMean(const Value* c, int n, int w, int k, int to, double* sum, bool* finite, float* out, int64_t base,
                     float* line = nullptr) {
    const double scale = 1.0 / w;
    double s = *sum;
    Ints4 bad = {};
    for (; k + 4 <= n && k < to; k += 4) {
        Doubles4 entering, leaving;
        if constexpr (kBySum) NoteMarker(c + k, &bad);
        else NoteNotFinite(c + k, &bad);
        LoadDoubles(c + k, &entering);
        LoadDoubles(c + k - w, &leaving);
        const Doubles4 d = entering - leaving;
        const double r1 = d[0] + d[1];
        const double r2 = r1 + d[2];
        const double r3 = r2 + d[3];
        const Doubles4 running = {d[0], r1, r2, r3};
        const Floats4 means = __builtin_convertvector((s + running) * scale, Floats4);
        std::memcpy(out + (k - base), &means, sizeof means);
        if constexpr (kLine) StreamFour(line + k, means);
        s += r3;
    }
    bool good = !(bad[0] | bad[1] | bad[2] | bad[3]);
    // Fewer than four bars left before `to`: the last ones go one by one.
    if (k < to || to >= n) {
        for (; k < n; ++k) {
            good &= IsFiniteValue(c[k]);
            s += static_cast<double>(c[k]) - static_cast<double>(c[k - w]);
            out[k - base] = static_cast<float>(s * scale);
            if constexpr (kLine) line[k] = out[k - base];
        }
    }
    if constexpr (kBySum) good &= std::isfinite(s);
    *sum = s;
    *finite &= good;
    return k;
}

// The window mean of c (values, 0 where there is none) from bar `start`
// on. Every value is taken as a double, so floats and doubles holding the
// same values give the same means. False when a value of c[start - w + 1,
// n) is not finite (the means are then no good): the check rides on the
// reads the means make. With a point of kept rows (calc_tail.cpp) the sum
// goes on from it (`resume`; only the bars from there are checked), or is
// kept at the last four-bar boundary at or before `keepAt`.
template <typename Value>
inline bool SlidingMean(const Value* c, int n, int w, int start, float* out, CCalcContext::ResumePoint* point = nullptr,
                        bool resume = false, int keepAt = 0) {
    double sum = 0;
    bool finite = true;
    int k = start + 1;
    if (resume) {
        sum = point->value;
        k = point->bar;
    } else {
        finite = StartMean(c, w, start, out, &sum);
    }
    if (point && !resume) {
        const int stop = k + std::max(0, std::min(keepAt, n) - k) / 4 * 4;
        k = SlideMean(c, n, w, k, stop, &sum, &finite, out, 0);
        if (stop < n) *point = {k, sum};
    }
    SlideMean(c, n, w, k, n, &sum, &finite, out, 0);
    return finite;
}

// The sliding mean read straight from a series, without a cleaned copy;
// false when a bar from the window's first on holds no finite value.
CALC_WIDE_LOOP bool SlidingMeanOfValues(const float* x, int n, int w, int start, float* out,
                                        CCalcContext::ResumePoint* point, bool resume, int keepAt) {
    return SlidingMean(x, n, w, start, out, point, resume, keepAt);
}

// The slide of SlidingMeanOfValues from bar k to `to` (see SlideMean),
// out pointing at bar `base`; clears *finite as SlideMean does.
CALC_WIDE_LOOP int SlideMeanOfValues(const float* x, int n, int w, int k, int to, double* sum, bool* finite, float* out,
                                     int64_t base, float* line) {
    if (!line) return SlideMean<float, false, true>(x, n, w, k, to, sum, finite, out, base);
    const int next = SlideMean<float, true, true>(x, n, w, k, to, sum, finite, out, base, line);
#if defined(__x86_64__)
    _mm_sfence();
#endif
    return next;
}

// Whether every value of x[from, n) is finite.
CALC_WIDE_LOOP bool AllFinite(const float* x, int from, int n) {
    uint32_t bad = 0;
    for (int i = from; i < n; ++i) {
        const uint32_t bits = std::bit_cast<uint32_t>(x[i]);
        bad |= static_cast<uint32_t>((bits & 0x7FFFFFFFu) >= 0x7F800000u) | static_cast<uint32_t>(bits == kNoValueBits);
    }
    return bad == 0;
}

void AdvanceMean(BarStep& step, int to) {
    BarStep::Window& w = step.window;
    bool finite = true;
    w.next = SlideMeanOfValues(step.x, w.bars, static_cast<int>(w.length), static_cast<int>(w.next), to, &w.sum,
                               &finite, step.out, w.base, step.line);
    if (!finite) step.failed = true;
}

// values[i] = x[i] as a double, 0 where there is none, for i in [first, n);
// false when a value is infinite (a running sum then stays no longer exact).
bool CleanValues(const float* x, int first, int n, double* values) {
    int infinities = 0;
    for (int i = first; i < n; ++i) {
        infinities |= (std::bit_cast<uint32_t>(x[i]) & 0x7FFFFFFFu) == 0x7F800000u;
        values[i] = ValueOrZero(x[i]);
    }
    return !infinities;
}

// Ma from bar b, the first valid one, where the window does not slide over
// x itself: over x's values with 0 for those without one, the window w on
// every bar when N is null, else N's at each bar. -1 when memory runs out.
int MeanOfCleanedValues(CCalcContext& ctx, const float* x, int n, const float* N, int32_t window, int b, float* out) {
    double* values = ctx.ScratchDoubles(static_cast<size_t>(n));
    if (!values) return -1;
    const bool finite = CleanValues(x, b, n, values);
    if (!N && finite) {
        SlidingMean(values, n, window, b + window - 1, out);
        return 0;
    }
    FillNoValue(out, static_cast<size_t>(b));
    int32_t previous = 0;
    double sum = 0;
    for (int k = b; k < n; ++k) {
        const int32_t w = N ? TruncToInt(N[k]) : window;
        if (w <= 0 || k - static_cast<int64_t>(w) + 1 < b) {
            out[k] = kNoValue;
            previous = 0;
            continue;
        }
        if (w == previous && finite) {
            sum += static_cast<double>(ValueOrZero(x[k])) - ValueOrZero(x[k - w]);
        } else {
            sum = WindowSum(x, k - w + 1, k + 1);
        }
        previous = w;
        out[k] = static_cast<float>(sum / w);
    }
    return 0;
}

// A mean step whose argument holds a value that is not finite: Ma's own
// result for that case.
BarStepPlan SettleMean(BarStep& step, CCalcContext& ctx) {
    const BarStep::Window& w = step.window;
    const int b = static_cast<int>(w.first);
    const int n = static_cast<int>(w.bars);
    if (AllFinite(step.x, b, n)) return BarStepPlan::Planned;
    const int32_t length = static_cast<int32_t>(w.length);
    return MeanOfCleanedValues(ctx, step.x, n, nullptr, length, b, step.out) < 0 ? BarStepPlan::None
                                                                                 : BarStepPlan::Done;
}

// MA: the sum of the valid values of the last N bars over N; invalid bars
// inside the window add nothing but count. N is read at every bar; while it
// stays the same the window slides.
int Ma(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* N = args[1];
    const int b = FirstValid(x, n);
    if (b >= n) {
        FillNoValue(out, static_cast<size_t>(n));
        return 0;
    }
    const bool constant = args.IsConstant(1);
    const int32_t w = TruncToInt(N[0]);
    if (constant && (w <= 0 || static_cast<int64_t>(b) + w > n)) {
        FillNoValue(out, static_cast<size_t>(n));
        return 0;
    }
    // One window over finite values: the window slides over x itself.
    if (constant) {
        CCalcContext::ResumePoint* point = ctx.RowResume();
        const bool resume = point && ctx.Resuming() && point->bar >= b + w && (point->bar - (b + w)) % 4 == 0;
        if (!resume) FillNoValue(out, static_cast<size_t>(b + w - 1));
        if (SlidingMeanOfValues(x, n, w, b + w - 1, out, point, resume, ctx.ResumeLimit())) return 0;
        // The means come from the cleaned values: no sum to go on from.
        if (point) point->bar = -1;
    }
    return MeanOfCleanedValues(ctx, x, n, constant ? nullptr : N, w, b, out);
}

// WMA: weights N, N-1, ..., 1 from the newest bar back, over N(N+1)/2.
// Missing bars from b on become 0 in the argument itself.
int Wma(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t N;
    if (!LastCount(args[1], n, &N) || N <= 0) return 0;
    float* x = args[0];
    const int b = FirstValid(x, n);
    for (int k = b; k < n; ++k) {
        if (!IsValidValue(x[k])) x[k] = 0;
    }
    if (b >= n || n - b < N) return 0;
    double s = 0;
    double w = 0;
    for (int k = b; k < b + N - 1; ++k) {
        s += x[k];
        w += static_cast<double>(k - b + 1) * x[k];
    }
    const float d = static_cast<float>(static_cast<int64_t>(N) * (N + 1) / 2);
    const float weight = static_cast<float>(N);
    for (int k = b + N - 1; k < n; ++k) {
        s += x[k];
        w += weight * x[k];
        out[k] = static_cast<float>(w / d);
        w -= s;
        s -= x[k - N + 1];
    }
    return 0;
}

// XMA: a centred window (reads later bars) clipped to the valid stretch
// [b, e); the window's values are summed as they are.
int Xma(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* N = args[1];
    const int b = FirstValid(x, n);
    const int e = EndValid(x, n);
    if (b >= e) return 0;
    bool plain = true;
    for (int i = b; i < e && plain; ++i) plain = IsValidValue(x[i]) && std::isfinite(x[i]);
    std::vector<double> prefix;
    if (plain) {
        prefix.resize(static_cast<size_t>(e - b) + 1);
        prefix[0] = 0;
        for (int i = b; i < e; ++i) prefix[i - b + 1] = prefix[i - b] + x[i];
    }
    for (int k = b; k < e; ++k) {
        const int32_t w = TruncToInt(N[k]);
        if (w <= 0) continue;
        const int64_t first = std::max<int64_t>(static_cast<int64_t>(k) - w / 2, b);
        const int64_t last = std::min<int64_t>(static_cast<int64_t>(k) - w / 2 + w - 1, e - 1);
        if (last < first) continue;
        double sum = 0;
        if (plain) {
            sum = prefix[last - b + 1] - prefix[first - b];
        } else {
            for (int64_t i = first; i <= last; ++i) sum += x[i];
        }
        out[k] = static_cast<float>(sum / static_cast<double>(last - first + 1));
    }
    return 0;
}

// SUMBARS: how many bars back, from the current one, the sum of X first
// exceeds A: 0 when the current bar alone does, k - j + 1 when the sum
// through bar j does (bar b itself never counts), k - b when the history
// never does. A bar whose A has no value gets none.
int SumBars(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* a = args[1];
    const int b = FirstValid(x, n);
    if (b >= n) return 0;
    bool monotone = true;
    for (int i = b; i < n && monotone; ++i) monotone = IsValidValue(x[i]) && x[i] >= 0 && std::isfinite(x[i]);
    std::vector<double> prefix;
    if (monotone) {
        // Sums only grow going back: the bar where the sum first exceeds A
        // is found by bisection over running totals.
        prefix.resize(static_cast<size_t>(n - b) + 1);
        prefix[0] = 0;
        for (int i = b; i < n; ++i) prefix[i - b + 1] = prefix[i - b] + x[i];
    }
    for (int k = n - 1; k >= b; --k) {
        const float ak = a[k];
        if (!IsValidValue(ak)) continue;
        if (x[k] + kCalcEpsilon > ak) {
            out[k] = 0;
            continue;
        }
        int found = -1;
        if (monotone) {
            // Largest j in [b + 1, k - 1] with sum(j..k) + eps > A.
            auto reaches = [&](int j) {
                return prefix[k - b + 1] - prefix[j - b] + kCalcEpsilon > static_cast<double>(ak);
            };
            int lo = b + 1;
            int hi = k - 1;
            if (lo <= hi && reaches(lo)) {
                while (lo < hi) {
                    const int mid = lo + (hi - lo + 1) / 2;
                    if (reaches(mid)) lo = mid;
                    else hi = mid - 1;
                }
                found = lo;
            }
        } else {
            float sum = x[k];
            for (int j = k - 1; j > b; --j) {
                sum += x[j];
                if (sum + kCalcEpsilon > ak) {
                    found = j;
                    break;
                }
            }
        }
        out[k] = static_cast<float>(found >= 0 ? k - found + 1 : k - b);
    }
    return 0;
}

int Const(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float last = args[0][n - 1];
    for (int i = 0; i < n; ++i) out[i] = last;
    return 0;
}

// TOPRANGE / LOWRANGE: how many bars directly before stay lower (higher)
// than the current one, compared exactly as extremes are. A stack of the bars that still
// stop some later count keeps this linear: a bar passed by the current one
// is passed by any later bar that passes the current one.
template <bool kTop>
int Range(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const int b = FirstValid(x, n);
    if (b >= n) return 0;
    auto passes = [x](int j, int k) { return kTop ? x[k] > x[j] : x[k] < x[j]; };
    std::vector<int> stack;
    stack.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        while (!stack.empty() && passes(stack.back(), k)) stack.pop_back();
        const int stop = stack.empty() ? -1 : stack.back();
        if (k >= b) out[k] = static_cast<float>(k - 1 - stop);
        stack.push_back(k);
    }
    return 0;
}

// The T best values of a window, kept in a binary heap whose root is the
// weakest selected one (the T-th best). Slots hold bar positions; -1 is
// empty and is weaker than any value. Values compare exactly, as extremes
// do. Ties: a later equal value does not displace an earlier one among the
// highs, but does among the lows.
template <bool kHigh>
class SelectionHeap {
public:
    SelectionHeap(const float* x) : x_(x) {}

    void Reset(int slots) { heap_.assign(static_cast<size_t>(slots), -1); }

    void Offer(int position) {
        const float v = x_[position];
        if (!Enters(v, heap_[0])) return;
        size_t i = 0;
        for (;;) {
            const size_t left = 2 * i + 1;
            if (left >= heap_.size()) break;
            const size_t right = left + 1;
            size_t child = left;
            if (right < heap_.size() && RightIsWeaker(heap_[left], heap_[right])) child = right;
            if (!Sinks(v, heap_[child])) break;
            heap_[i] = heap_[child];
            i = child;
        }
        heap_[i] = position;
    }

    int Root() const { return heap_[0]; }

private:
    bool Enters(float v, int root) const {
        if (root < 0) return v == v;
        return kHigh ? v > x_[root] : v <= x_[root];
    }
    bool RightIsWeaker(int left, int right) const {
        // Two empty children compare as the infinities they stand for.
        if (right < 0 && left < 0) return kHigh;
        if (right < 0) return true;
        if (left < 0) return false;
        return kHigh ? x_[left] > x_[right] : x_[right] >= x_[left];
    }
    bool Sinks(float v, int child) const {
        if (child < 0) return true;
        return kHigh ? v > x_[child] : x_[child] >= v;
    }

    const float* x_;
    std::vector<int> heap_;
};

// FINDHIGH(VAR, N, M, T) and its relatives: among the M bars that end N bars
// before the current one, the T-th largest (smallest) value, or the number
// of bars from it to the current bar. Bars without a whole window, or with
// N < 0, M < 1 or T < 1, get no value.
template <bool kHigh, bool kBars>
int FindExtreme(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    SelectionHeap<kHigh> heap(x);
    for (int k = 0; k < n; ++k) {
        if (!IsValidValue(args[1][k]) || !IsValidValue(args[2][k]) || !IsValidValue(args[3][k])) continue;
        const int64_t N = TruncToInt(args[1][k]);
        const int64_t M = TruncToInt(args[2][k]);
        const int64_t T = TruncToInt(args[3][k]);
        if (k + 1 <= N || N < 0 || M < 1 || T < 1) continue;
        const int64_t start = std::max<int64_t>(0, k - N - M + 1);
        const int64_t end = k - N;
        const int64_t size = end - start + 1;
        heap.Reset(static_cast<int>(std::min(T, size)));
        for (int64_t j = start; j <= end; ++j) heap.Offer(static_cast<int>(j));
        const int root = heap.Root();
        if (root < 0) continue;
        out[k] = kBars ? static_cast<float>(k - root) : x[root];
    }
    return 0;
}

constexpr uint32_t kAll = kCalcWritesEveryBar;

const CalcFunctionBinding kMovingAverageBindings[] = {
    {1137, SumBars},
    {1130, Sma, kAll | kCalcCausal},
    {1131, Tma},
    {1297, Ama},
    {1133, Wma},
    {1132, Ma, kAll | kCalcReadsArgumentsOnly | kCalcCausal},
    {1134, Ema, kAll | kCalcReadsArgumentsOnly | kCalcCausal},
    {1138, Ema, kAll | kCalcReadsArgumentsOnly | kCalcCausal},
    {1135, SeededAverage<false>},
    {1139, SeededAverage<true>},
    {1140, Xma},
    {1022, Const},
    {1023, Range<true>},
    {1024, Range<false>},
    {1025, FindExtreme<true, false>},
    {1026, FindExtreme<true, true>},
    {1027, FindExtreme<false, false>},
    {1028, FindExtreme<false, true>},
};

}  // namespace

const CalcFunctionFamily g_movingAverageFunctions = {kMovingAverageBindings, std::size(kMovingAverageBindings)};

// MA over one window of finite values, as Ma's first path computes it. The
// values after the first window are checked as the window slides over them.
BarStepPlan PlanMeanStep(CCalcContext& ctx, float* out, CalcArgs& args, BarStep* step) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const int b = FirstValid(x, n);
    if (b >= n || !args.IsConstant(1)) return BarStepPlan::None;
    const int32_t w = TruncToInt(args[1][0]);
    if (w <= 0 || static_cast<int64_t>(b) + w > n) return BarStepPlan::None;
    const int start = b + w - 1;
    if (!AllFinite(x, b, start + 1)) return BarStepPlan::None;
    FillNoValue(out, static_cast<size_t>(start));
    double sum = 0;
    StartMean(x, w, start, out, &sum);
    step->advance = AdvanceMean;
    step->settle = SettleMean;
    step->streamsLine = true;
    step->x = x;
    step->out = out;
    step->window.sum = sum;
    step->window.next = start + 1;
    step->window.first = b;
    step->window.length = w;
    step->window.bars = n;
    step->window.ahead = 4;
    return BarStepPlan::Planned;
}
