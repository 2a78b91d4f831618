// Testing and choosing: NOT, IF (IFF), IFN, VALUEWHEN, MAX, MIN, CROSS,
// LONGCROSS and TESTSKIP. The hard-coded indicators call NOT, IF and CROSS
// directly (CallCalcFunction).
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// The first bar where both series have a value, or n.
int FirstBothValid(const float* a, const float* b, int n) {
    int i = 0;
    while (i < n && !(IsValidValue(a[i]) && IsValidValue(b[i]))) ++i;
    return i;
}

// NOT(X): 1 where X is exactly 0, else 0 (NaN and no value give 0).
int Not(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    for (int i = FirstValid(x, n); i < n; ++i) out[i] = x[i] == 0 ? 1.0f : 0.0f;
    return 0;
}

// IF(X, A, B) takes A where X is not exactly 0 (NaN counts as nonzero);
// IFN the other way round.
template <bool kInverted>
int Choose(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* a = args[1];
    const float* b = args[2];
    for (int i = FirstValid(x, n); i < n; ++i) out[i] = (x[i] != 0) != kInverted ? a[i] : b[i];
    return 0;
}

// VALUEWHEN(COND, X): X where COND is nonzero, else the previous result;
// bar 0 never has a value.
int ValueWhen(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* cond = args[0];
    const float* x = args[1];
    int f = 1;
    while (f < n && !IsValidValue(cond[f])) ++f;
    for (int i = f; i < n; ++i) out[i] = cond[i] != 0 ? x[i] : out[i - 1];
    return 0;
}

// MAX / MIN are exact, without the engine's tolerance, so that they stay
// the larger and smaller of prices under a thousandth; equal values give B.
template <bool kMax>
int Extreme(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* a = args[0];
    const float* b = args[1];
    // Bars before ctx.TailFrom() hold their values already.
    for (int i = std::max(FirstBothValid(a, b, n), ctx.TailFrom()); i < n; ++i) {
        const bool takeA = kMax ? a[i] > b[i] : a[i] < b[i];
        out[i] = takeA ? a[i] : b[i];
    }
    return 0;
}

// CROSS(A, B): 1 on the bar where A ends above B after having been below
// it; bars within the tolerance of each other keep the state, so a crossing
// may pass through equal bars.
int Cross(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* a = args[0];
    const float* b = args[1];
    bool below = false;
    for (int k = FirstBothValid(a, b, n); k < n; ++k) {
        const bool above = a[k] - kCalcEpsilon >= b[k];
        out[k] = below && above ? 1.0f : 0.0f;
        if (b[k] >= a[k] + kCalcEpsilon) below = true;
        else if (above) below = false;
    }
    return 0;
}

// LONGCROSS(A, B, N): an immediate crossing (A below B on the bar before)
// that also had A below B on each of the N bars before.
int LongCross(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* a = args[0];
    const float* b = args[1];
    int32_t N = 0;
    LastCount(args[2], n, &N);
    const int c = FirstBothValid(a, b, n);
    // notBelow[k + 1]: bars 0..k where A - B > -1e-5.
    std::vector<int32_t> notBelow(static_cast<size_t>(n) + 1, 0);
    for (int k = 0; k < n; ++k) notBelow[k + 1] = notBelow[k] + (a[k] - b[k] > -kCalcEpsilon ? 1 : 0);
    for (int k = c + 1; k < n; ++k) {
        bool crossed = a[k] - kCalcEpsilon >= b[k] && b[k - 1] >= a[k - 1] + kCalcEpsilon;
        if (crossed && N > 0) {
            const int64_t from = std::max<int64_t>(0, static_cast<int64_t>(k) - N);
            crossed = notBelow[k] - notBelow[from] == 0;
        }
        out[k] = crossed ? 1.0f : 0.0f;
    }
    return 0;
}

// TESTSKIP(X): no value anywhere; ends the formula with success when the
// last bar of X holds a value away from zero. A last bar without value does
// not end it.
int TestSkip(CCalcContext&, float*, CalcArgs& args) {
    const float last = args.Last(0);
    return IsValidValue(last) && std::fabs(last) > kCalcEpsilon ? 1 : 0;
}

const CalcFunctionBinding kLogicChoiceBindings[] = {
    {1141, Not},
    {1143, Choose<false>},
    {1144, Choose<true>},
    {1249, ValueWhen},
    {1145, Extreme<true>, kCalcCausal},
    {1146, Extreme<false>, kCalcCausal},
    {1148, Cross},
    {1147, LongCross},
    {1063, TestSkip},
};

}  // namespace

const CalcFunctionFamily g_logicChoiceFunctions = {kLogicChoiceBindings, std::size(kLogicChoiceBindings)};
