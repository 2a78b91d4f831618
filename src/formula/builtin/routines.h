// The routines of the hard-coded indicators (builtin_indicators.h) and the
// helpers they share. Each routine reads the context's bars and its
// parameters P1-P4 (ctx.builtinParams) and writes series 0 of its lines
// (ctx.BuiltinLine(k)); it allocates nothing of its own beyond the pool.
//
// Thread-safety: none; runs inside a calculation on the main thread.
#pragma once

#include "formula/calc_bars.h"
#include "formula/calc_series.h"

class CCalcContext;

// Price and volume routines (price_volume.cpp).
void BuiltinMsi(CCalcContext& ctx);
void BuiltinBb(CCalcContext& ctx);
void BuiltinWidth(CCalcContext& ctx);
void BuiltinAsi(CCalcContext& ctx);
void BuiltinNvi(CCalcContext& ctx);
void BuiltinPvi(CCalcContext& ctx);
void BuiltinSc(CCalcContext& ctx);
void BuiltinVty(CCalcContext& ctx);
void BuiltinNdb(CCalcContext& ctx);
void BuiltinKdjKiv(CCalcContext& ctx);
void BuiltinBollM(CCalcContext& ctx);

// Stop-and-reverse and chip routines (stop_chip.cpp).
void BuiltinSar(CCalcContext& ctx);
void BuiltinZxnh(CCalcContext& ctx);
void BuiltinSsr(CCalcContext& ctx);
void BuiltinSsrp(CCalcContext& ctx);
void BuiltinPav(CCalcContext& ctx);
void BuiltinPave(CCalcContext& ctx);
void BuiltinMcst(CCalcContext& ctx);

// Composite signal routines (signals.cpp).
void BuiltinXlpl(CCalcContext& ctx);
void BuiltinBhhqs(CCalcContext& ctx);
void BuiltinBhhzd(CCalcContext& ctx);
void BuiltinBhhzt(CCalcContext& ctx);

// Highest high and lowest low of bars max(0, i - N + 1)..i; a later bar
// replaces either only when it goes beyond it by at least epsilon.
inline void WindowExtremes(const PackedBar* bars, int i, int N, float* highest, float* lowest) {
    int first = i - N + 1;
    if (first < 0) first = 0;
    float high = bars[first].high;
    float low = bars[first].low;
    for (int k = first + 1; k <= i; ++k) {
        const float h = bars[k].high;
        const float l = bars[k].low;
        if (h >= high + kCalcEpsilon) high = h;
        if (l <= low - kCalcEpsilon) low = l;
    }
    *highest = high;
    *lowest = low;
}

// The first `count` lines of the routine; false when the pool ran out.
bool TakeLines(CCalcContext& ctx, float** lines, int count);
// Parameter k (P1 is 0) as a count.
int Param(const CCalcContext& ctx, int k);

// Copies the n values of series 0.
inline void CopySeries(const float* from, float* to, int n) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
}
