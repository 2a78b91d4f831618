// Drawing functions: they draw nothing themselves but fill the series of
// their result, and the interpreter stamps the draw kind of their call form
// on it; the chart turns each bar into a record of that kind. Also RGB and
// SGN, which share this stretch of the library.
//
// A text argument is a string-pool handle (1-based); the result keeps the
// 0-based slot (handle - 1).
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <cstring>
#include <iterator>

namespace {

float* Series(float* out, int n, int k) { return out + static_cast<size_t>(n) * k; }

// Copies the arguments into series 0 .. count-1.
void CopyArguments(float* out, int n, CalcArgs& args, int count) {
    for (int k = 0; k < count && k < args.Count(); ++k) {
        std::memcpy(Series(out, n, k), args[k], sizeof(float) * static_cast<size_t>(n));
    }
}

bool AllValid(CalcArgs& args, int count, int i) {
    for (int k = 0; k < count; ++k) {
        if (!IsValidValue(args[k][i])) return false;
    }
    return true;
}

int DrawKLine(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    CopyArguments(out, n, args, 4);
    for (int i = 0; i < n; ++i) {
        if (AllValid(args, 4, i)) continue;
        for (int k = 0; k < 4; ++k) Series(out, n, k)[i] = kNoValue;
    }
    return 0;
}

// The copying functions: `checked` leading arguments must be valid for a
// bar to be kept; otherwise series 0 (the condition) becomes 0. A text
// argument at `textArg` becomes its 0-based slot on kept bars.
template <int kArgs, int kChecked, int kTextArg>
int CopyDrawing(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    CopyArguments(out, n, args, kArgs);
    for (int i = 0; i < n; ++i) {
        const bool kept = AllValid(args, kChecked, i) && (kTextArg < 0 || IsValidValue(args[kTextArg][i]));
        if (!kept) {
            out[i] = 0;
        } else if (kTextArg >= 0) {
            Series(out, n, kTextArg)[i] = args[kTextArg][i] - 1;
        }
    }
    return 0;
}

// DRAWGBK: kept when COND, COLOR1, COLOR2 and HORIZONTAL are valid; the
// picture slot is taken as it is.
int DrawGbk(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    CopyArguments(out, n, args, 6);
    for (int i = 0; i < n; ++i) {
        if (AllValid(args, 4, i)) Series(out, n, 4)[i] = args[4][i] - 1;
        else out[i] = 0;
    }
    return 0;
}

template <int kArgs>
int CopyAlways(CCalcContext& ctx, float* out, CalcArgs& args) {
    CopyArguments(out, ctx.barCount, args, kArgs);
    return 0;
}

// DRAWSL: at every bar whose condition holds, the price, slope, length and
// direction (the last value of DIRECT, as an integer).
int DrawSlopeLine(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* cond = args[0];
    const int first = FirstValid(cond, n);
    const int end = EndValid(cond, n);
    const float lastDirect = args[4][n - 1];
    const float direct = IsValidValue(lastDirect) ? static_cast<float>(TruncToInt(lastDirect)) : kNoValue;
    for (int i = end - 1; i >= first; --i) {
        if (!IsTrueValue(cond[i])) continue;
        Series(out, n, 0)[i] = args[1][i];
        Series(out, n, 1)[i] = args[2][i];
        Series(out, n, 2)[i] = args[3][i];
        Series(out, n, 3)[i] = direct;
    }
    return 0;
}

// DRAWLINE: from each bar where COND1 holds to the next later bar where
// COND2 holds, a straight line from PRICE1 to PRICE2 (to the last bar when
// EXPAND's last value is true). Pairs are found from the end backwards; an
// earlier line stops one bar short of a later one. Points below the lowest
// price of both series are left out.
int DrawLine(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* c1 = args[0];
    const float* p1 = args[1];
    const float* c2 = args[2];
    const float* p2 = args[3];
    float low = 999999.9f;
    for (int i = 0; i < n; ++i) {
        if (IsValidValue(p1[i]) && p1[i] < low - kCalcEpsilon) low = p1[i];
        if (IsValidValue(p2[i]) && p2[i] < low - kCalcEpsilon) low = p2[i];
    }
    int first = 0;
    while (first < n && !IsValidValue(c1[first]) && !IsValidValue(c2[first])) ++first;
    int last = n - 1;
    while (last >= first && !IsValidValue(c1[last]) && !IsValidValue(c2[last])) --last;
    const bool expand = IsTrueValue(args[4][n - 1]);
    int e = last;
    for (;;) {
        while (e >= first && !IsTrueValue(c2[e])) --e;
        if (e < first) break;
        int s = e - 1;
        while (s >= first && !IsTrueValue(c1[s])) --s;
        if (s < first) break;
        const float from = p1[s];
        const float to = p2[e];
        if (IsValidValue(from) && IsValidValue(to)) {
            const int end = expand ? n - 1 : e;
            const float step = (to - from) / static_cast<float>(e - s);
            for (int k = s; k <= end; ++k) {
                if (IsValidValue(out[k])) {
                    if (k > 0) out[k - 1] = kNoValue;
                    break;
                }
                const float v = from + static_cast<float>(k - s) * step;
                out[k] = v <= low - kCalcEpsilon ? kNoValue : v;
            }
        }
        e = s - 1;
    }
    return 0;
}

// PLOYLINE: the bars where COND equals 1 are vertices at PRICE; straight
// segments join them, and the last segment goes on to the last bar.
int PolyLine(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* cond = args[0];
    const float* price = args[1];
    int previous = -1;
    int beforePrevious = -1;
    for (int i = 0; i < n; ++i) {
        const float c = cond[i];
        if (!(c - 1.0f < kCalcEpsilon && 1.0f - c < kCalcEpsilon) || !IsValidValue(price[i])) continue;
        out[i] = price[i];
        if (previous >= 0) {
            const float step = (price[i] - out[previous]) / static_cast<float>(i - previous);
            for (int k = previous + 1; k < i; ++k) out[k] = out[previous] + static_cast<float>(k - previous) * step;
        }
        beforePrevious = previous;
        previous = i;
    }
    if (beforePrevious >= 0) {
        const float from = out[beforePrevious];
        const float step = (out[previous] - from) / static_cast<float>(previous - beforePrevious);
        for (int k = beforePrevious; k < n; ++k) out[k] = from + static_cast<float>(k - beforePrevious) * step;
    }
    return 0;
}

int ColourComponent(float v) { return ((TruncToInt(v) % 256) + 256) % 256; }

int Rgb(CCalcContext& ctx, float* out, CalcArgs& args) {
    for (int i = 0; i < ctx.barCount; ++i) {
        if (!AllValid(args, 3, i)) continue;
        out[i] = static_cast<float>(ColourComponent(args[0][i]) + 256 * ColourComponent(args[1][i]) +
                                    65536 * ColourComponent(args[2][i]));
    }
    return 0;
}

// SGN compares the numbers as they are: a bar without value (a large
// negative number) gives -1, NaN gives 0.
int Sgn(CCalcContext& ctx, float* out, CalcArgs& args) {
    const float* x = args[0];
    for (int i = 0; i < ctx.barCount; ++i) out[i] = x[i] > kCalcEpsilon ? 1.0f : x[i] < -kCalcEpsilon ? -1.0f : 0.0f;
    return 0;
}

const CalcFunctionBinding kDrawingBindings[] = {
    {1124, DrawKLine},
    {1125, CopyDrawing<5, 4, -1>},  // STICKLINE
    {1126, CopyDrawing<3, 3, -1>},  // DRAWICON
    {1127, CopyDrawing<3, 2, 2>},   // DRAWTEXT
    {1198, CopyDrawing<3, 2, 2>},   // DRAWBMP
    {1129, CopyDrawing<3, 3, -1>},  // DRAWNUMBER
    {1128, CopyDrawing<5, 4, 4>},   // DRAWTEXT_FIX
    {1087, CopyDrawing<5, 5, -1>},  // DRAWNUMBER_FIX
    {1101, DrawGbk},
    {1195, CopyAlways<4>},  // DRAWBAND
    {1199, CopyAlways<5>},  // DRAWRECTREL
    {1123, DrawSlopeLine},
    {1122, DrawLine},
    {1121, PolyLine},
    {1136, Rgb},
    {1250, Sgn},
};

}  // namespace

const CalcFunctionFamily g_drawingFunctions = {kDrawingBindings, std::size(kDrawingBindings)};
