// Swings of a price: the zig-zag lines ZIG (threshold in per cent) and ZIGA
// (threshold in price units), the peaks and troughs of the zig-zag (PEAK,
// PEAKBARS, TROUGH, TROUGHBARS), and the parabolic stop-and-reverse lines
// SAR and NEWSAR with the turn signal SARTURN.
//
// The zig-zag keeps the last confirmed turning point and the current
// extreme; a move from the extreme large enough confirms it, and the
// segment from the turning point to it is drawn. Segments are drawn from
// their low end: the bar d steps above the low gets L + (H - L)(d + 1) /
// (D + 1), so the high end gets exactly H.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace {

float TurnBarField(const PackedBar& bar, int field) {
    switch (field) {
        case 0: return bar.open;
        case 1: return bar.high;
        case 2: return bar.low;
        default: return bar.close;
    }
}

// The price a zig-zag follows: a bar field when K holds one value (0-3) on
// its last eleven bars, else K itself.
void ZigPrice(const CCalcContext& ctx, const float* k, std::vector<float>& p) {
    const int n = ctx.barCount;
    p.assign(k, k + n);
    bool constant = true;
    for (int i = n - 2; i >= 0 && i >= n - 11 && constant; --i) {
        constant = IsValidValue(k[i]) && IsValidValue(k[i + 1]) && std::fabs(k[i] - k[i + 1]) < kCalcEpsilon;
    }
    if (!constant || !IsValidValue(k[n - 1]) || !ctx.bars) return;
    const int32_t field = TruncToInt(k[n - 1]);
    if (field < 0 || field > 3) return;
    for (int i = 0; i < n; ++i) p[i] = TurnBarField(ctx.bars[i], field);
}

// Draws the segment between a low at bar `low` and a high at bar `high`.
void DrawSegment(const std::vector<float>& p, int low, int high, float* out) {
    const float L = p[low];
    const float H = p[high];
    const int step = high >= low ? 1 : -1;
    const int D = (high - low) * step;
    out[low] = L;
    for (int d = 1; d <= D; ++d) out[low + d * step] = L + (H - L) * (d + 1) / (D + 1);
}

struct ZigRule {
    bool absolute;  // ZIGA
    float threshold;
    // The first move that sets the direction.
    bool Large(float from, float to) const {
        const float move = std::fabs(to - from);
        return absolute ? move >= threshold : 100 * move >= threshold * from;
    }
    bool LargeRise(float low, float to) const {
        return absolute ? to - low + kCalcEpsilon > threshold : 100 * (to - low) + kCalcEpsilon > threshold * low;
    }
    bool LargeFall(float high, float to) const {
        return absolute ? high - to + kCalcEpsilon > threshold : 100 * (high - to) + kCalcEpsilon > threshold * high;
    }
};

// The zig-zag of k into out (n values); every bar without a line keeps 0.
void ZigZag(const CCalcContext& ctx, const float* k, float threshold, bool absolute, float* out) {
    const int n = ctx.barCount;
    FillRange(out, 0, n, 0.0f);
    if (!(threshold + kCalcEpsilon >= 0)) return;
    std::vector<float> p;
    ZigPrice(ctx, k, p);
    int c = FirstValid(p.data(), n);
    if (c >= n) return;
    const ZigRule rule{absolute, threshold};
    enum class Extreme { None, High, Low };
    Extreme kind = Extreme::None;
    int x = c;
    for (int i = c + 1; i <= n - 2; ++i) {
        if (rule.Large(p[c], p[i])) {
            x = i;
            kind = p[i] > p[c] ? Extreme::High : Extreme::Low;
            break;
        }
    }
    if (kind != Extreme::None) {
        for (int i = x + 1; i <= n - 2; ++i) {
            const bool peak = p[i - 1] < p[i] + kCalcEpsilon && p[i + 1] < p[i] + kCalcEpsilon;
            const bool trough = !peak && p[i - 1] > p[i] - kCalcEpsilon && p[i + 1] > p[i] - kCalcEpsilon;
            if (peak && kind == Extreme::Low && rule.LargeRise(p[x], p[i])) {
                DrawSegment(p, x, c, out);
                c = x;
                x = i;
                kind = Extreme::High;
            } else if (peak && kind == Extreme::High && p[i] - kCalcEpsilon >= p[x]) {
                x = i;
            } else if (trough && kind == Extreme::High && rule.LargeFall(p[x], p[i])) {
                DrawSegment(p, c, x, out);
                c = x;
                x = i;
                kind = Extreme::Low;
            } else if (trough && kind == Extreme::Low && p[x] >= p[i] + kCalcEpsilon) {
                x = i;
            }
        }
        if (x >= n - 2) {
            if (kind == Extreme::High && p[n - 1] + kCalcEpsilon > p[x]) x = n - 1;
            if (kind == Extreme::Low && p[x] > p[n - 1] - kCalcEpsilon) x = n - 1;
        }
        if (kind == Extreme::High) DrawSegment(p, c, x, out);
        else DrawSegment(p, x, c, out);
    } else {
        out[c] = p[c];
    }
    if (x < n - 1) {
        if (p[n - 1] + kCalcEpsilon > p[x]) DrawSegment(p, x, n - 1, out);
        else DrawSegment(p, n - 1, x, out);
    }
}

template <bool kAbsolute>
int Zig(CCalcContext& ctx, float* out, CalcArgs& args) {
    ZigZag(ctx, args[0], args.Last(1), kAbsolute, out);
    return 0;
}

// PEAK, PEAKBARS, TROUGH, TROUGHBARS: the M-th most recent turning point
// of the zig-zag, as its value or as the bars since it.
template <bool kPeak, bool kBars>
int TurningPoint(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t m;
    if (!LastCount(args[2], n, &m) || m <= 0) return 0;
    float* z = ctx.TakeBuffer();
    if (!z) return -1;
    ZigZag(ctx, args[0], args.Last(1), false, z);
    auto rises = [z](int j) { return z[j - 1] <= z[j] - kCalcEpsilon; };
    auto falls = [z](int j) { return z[j - 1] >= z[j] + kCalcEpsilon; };
    // A peak is left by a fall, a trough by a rise; the step into it must
    // not already be one.
    auto away = [&](int j) { return kPeak ? falls(j) : rises(j); };
    auto toward = [&](int j) { return kPeak ? rises(j) : falls(j); };

    int j = FirstValid(z, n) + 1;
    while (j < n && away(j)) ++j;
    while (j < n && toward(j)) ++j;
    const int first = j - 1;
    if (first < 0 || first >= n) return 0;
    std::vector<int> recent(static_cast<size_t>(m), 0);
    recent[0] = first;
    auto write = [&](int k) {
        const int q = recent[static_cast<size_t>(m - 1)];
        if (q != 0) out[k] = kBars ? static_cast<float>(k - q) : z[q];
    };
    for (int k = first; k <= n - 2; ++k) {
        const bool intoAway = k > 0 && away(k);
        if (k > first && away(k + 1) && !intoAway) {
            recent.pop_back();
            recent.insert(recent.begin(), k);
        }
        write(k);
    }
    write(n - 1);
    return 0;
}

// Lowest low (or highest high) of bars first..last, exactly: prices under a
// thousandth have their true extreme as well.
float RangeLow(const PackedBar* bars, int first, int last) {
    float low = bars[first].low;
    for (int i = first + 1; i <= last; ++i) {
        if (bars[i].low < low) low = bars[i].low;
    }
    return low;
}

float RangeHigh(const PackedBar* bars, int first, int last) {
    float high = bars[first].high;
    for (int i = first + 1; i <= last; ++i) {
        if (bars[i].high > high) high = bars[i].high;
    }
    return high;
}

// The parabolic stop of SAR into sar; false when it writes nothing. A price
// reverses the trend when it goes beyond the stop, and makes a new extreme
// when it goes beyond the last one: exact comparisons, so the stop of a
// security priced in thousandths moves as that of one priced in units.
bool Parabolic(const CCalcContext& ctx, CalcArgs& args, float* sar) {
    const int n = ctx.barCount;
    const PackedBar* bars = ctx.bars;
    int32_t start;
    if (!bars || !LastCount(args[0], n, &start) || start < 1 || n <= start) return false;
    const float step = args.Last(1) / 100;
    const float limit = args.Last(2) / 100;
    if (!IsValidValue(args.Last(1)) || !IsValidValue(args.Last(2))) return false;
    sar[start - 1] = RangeLow(bars, 0, start - 1);
    bool rising = true;
    float ep = bars[0].high;
    float af = step;
    for (int i = start; i < n; ++i) {
        const float previous = sar[i - 1];
        const float high = bars[i].high;
        const float low = bars[i].low;
        const float highBefore = bars[i - 1].high;
        const float lowBefore = bars[i - 1].low;
        float value;
        if (rising && low < previous) {
            rising = false;
            af = step;
            value = std::fmax(std::fmax(ep + (low - ep) * step, highBefore), high);
            ep = low;
        } else if (rising) {
            if (high > ep) {
                af = std::fmin(af + step, limit);
                ep = high;
            }
            value = std::fmin(std::fmin(previous + (ep - previous) * af, low), lowBefore);
        } else if (high > previous) {
            rising = true;
            af = step;
            value = std::fmin(std::fmin(previous + (high - ep) * step, low), lowBefore);
            ep = high;
        } else {
            if (low < ep) {
                af = std::fmin(af + step, limit);
                ep = low;
            }
            value = std::fmax(std::fmax(previous + (ep - previous) * af, highBefore), high);
        }
        sar[i] = value;
    }
    return true;
}

int Sar(CCalcContext& ctx, float* out, CalcArgs& args) {
    Parabolic(ctx, args, out);
    return 0;
}

int SarTurn(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    float* sar = ctx.TakeBuffer();
    if (!sar) return -1;
    if (!Parabolic(ctx, args, sar)) return 0;
    const int d = FirstValid(sar, n);
    if (d >= n) return 0;
    const PackedBar* bars = ctx.bars;
    bool above = sar[d] - kCalcEpsilon >= bars[d].close;
    out[d] = 0;
    for (int j = d + 1; j < n; ++j) {
        const float close = bars[j].close;
        const bool nowAbove = sar[j] - kCalcEpsilon >= close;
        if (above && close >= sar[j] + kCalcEpsilon) out[j] = 1;
        else if (!above && nowAbove) out[j] = -1;
        else out[j] = 0;
        above = nowAbove;
    }
    return 0;
}

// The variant stop whose factor grows by S (per mille) on every bar that
// extends the move, without a limit, and restarts from the extreme of the
// last N bars on a reversal.
int NewSar(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const PackedBar* bars = ctx.bars;
    const float* s = args[1];
    if (!bars || !IsValidValue(args[0][0]) || !IsValidValue(s[0])) return 0;
    const int32_t span = TruncToInt(args[0][0]);
    if (span < 2 || n < span) return 0;
    const float start = s[0] / 1000;
    bool rising = !(bars[span - 2].close >= bars[span - 1].close + kCalcEpsilon);
    out[span - 1] = rising ? RangeLow(bars, 0, span - 1) : RangeHigh(bars, 0, span - 1);
    float af = start;
    bool continued = false;
    for (int i = span; i < n; ++i) {
        const float previous = out[i - 1];
        const float close = bars[i].close;
        float value;
        if (rising) {
            if (continued && bars[i].high - kCalcEpsilon >= bars[i - 1].high) af += s[i] / 1000;
            value = previous + (bars[i].high - previous) * af;
            if (value >= close + kCalcEpsilon) {
                rising = false;
                value = RangeHigh(bars, i - span, i - 1);
                af = start;
                continued = false;
            } else {
                continued = true;
            }
        } else {
            if (continued && bars[i - 1].low >= bars[i].low + kCalcEpsilon) af += s[i] / 1000;
            value = previous + (bars[i].low - previous) * af;
            if (close - kCalcEpsilon >= value) {
                rising = true;
                value = RangeLow(bars, i - span, i - 1);
                af = start;
                continued = false;
            } else {
                continued = true;
            }
        }
        out[i] = value;
    }
    return 0;
}

const CalcFunctionBinding kTurningPointBindings[] = {
    {1194, Zig<false>},
    {1315, Zig<true>},
    {1183, TurningPoint<true, false>},
    {1184, TurningPoint<true, true>},
    {1187, TurningPoint<false, false>},
    {1188, TurningPoint<false, true>},
    {1185, Sar},
    {1186, SarTurn},
    {1196, NewSar},
};

}  // namespace

const CalcFunctionFamily g_turningPointFunctions = {kTurningPointBindings, std::size(kTurningPointBindings)};
