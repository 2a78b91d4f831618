/*
 * Hands the indicator routines their line buffers, stopping at the first null one, and their
 * parameters as integers.
 */
#include "formula/builtin/routines.h"

#include "formula/calc_context.h"

bool TakeLines(CCalcContext& ctx, float** lines, int count) {
    for (int k = 0; k < count; ++k) {
        lines[k] = ctx.BuiltinLine(k);
        if (!lines[k]) return false;
    }
    return true;
}

int Param(const CCalcContext& ctx, int k) { return TruncToInt(ctx.builtinParams[k]); }
