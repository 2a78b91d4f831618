// Operators: arithmetic, comparisons with the engine's tolerance, AND, OR,
// the assignments and the end of a security reference ($).
//
// Arithmetic, the order comparisons and AND share one frame: two literal
// operands are combined once and the answer fills every bar; an operand
// that is a drawing (draw kind > 0) passes through whole; otherwise each bar
// is computed, and a bar where either operand has no value has none.
//
// The interpreter hands operators an unprepared result: every operator
// writes every bar, the no-value marker included.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// out = op(x, y) bar by bar, no value where either has none.
template <typename Op>
CALC_WIDE_LOOP void CombineBars(const float* x, const float* y, float* out, int n, Op op) {
    for (int i = 0; i < n; ++i) {
        const float a = x[i];
        const float b = y[i];
        // Both tests always run: no branch in the loop.
        const bool validA = IsValidValue(a);
        const bool validB = IsValidValue(b);
        out[i] = ValueOrNoValue(validA & validB, op(a, b));
    }
}

// out = op(x, b) bar by bar (op(b, x) when `numberFirst`) for a literal
// b: the number is not read from a series of its own.
template <bool numberFirst, typename Op>
CALC_WIDE_LOOP void CombineWithNumber(const float* x, float b, float* out, int n, Op op) {
    for (int i = 0; i < n; ++i) {
        const float a = x[i];
        out[i] = ValueOrNoValue(IsValidValue(a), numberFirst ? op(b, a) : op(a, b));
    }
}

// Bars before ctx.TailFrom() hold their values already.
template <typename Op>
int CommonFrame(CCalcContext& ctx, float* out, CalcArgs& args, Op op) {
    const int n = ctx.barCount;
    const int from = ctx.TailFrom();
    const float* x = args[0];
    const float* y = args[1];
    if (args.IsLiteral(0) && args.IsLiteral(1)) {
        const float a = args.Last(0);
        const float b = args.Last(1);
        if (IsValidValue(a) && IsValidValue(b)) {
            FillRange(out, from, n, op(a, b));
            return 0;
        }
    }
    if (TrailerDrawKind(x, n) > 0) {
        args.CopyToResult(0);
        return 0;
    }
    if (TrailerDrawKind(y, n) > 0) {
        args.CopyToResult(1);
        return 0;
    }
    if (args.IsLiteral(1) && IsValidValue(args.Last(1))) {
        CombineWithNumber<false>(x + from, args.Last(1), out + from, n - from, op);
    } else if (args.IsLiteral(0) && IsValidValue(args.Last(0))) {
        CombineWithNumber<true>(y + from, args.Last(0), out + from, n - from, op);
    } else {
        CombineBars(x + from, y + from, out + from, n - from, op);
    }
    return 0;
}

int Add(CCalcContext& ctx, float* out, CalcArgs& args) {
    return CommonFrame(ctx, out, args, [](float a, float b) { return a + b; });
}

int Subtract(CCalcContext& ctx, float* out, CalcArgs& args) {
    return CommonFrame(ctx, out, args, [](float a, float b) { return a - b; });
}

int Multiply(CCalcContext& ctx, float* out, CalcArgs& args) {
    return CommonFrame(ctx, out, args, [](float a, float b) { return a * b; });
}

int Less(CCalcContext& ctx, float* out, CalcArgs& args) {
    return CommonFrame(ctx, out, args, [](float a, float b) { return static_cast<float>(a + kCalcEpsilon <= b); });
}

int LessEqual(CCalcContext& ctx, float* out, CalcArgs& args) {
    return CommonFrame(ctx, out, args, [](float a, float b) { return static_cast<float>(a - kCalcEpsilon < b); });
}

int Greater(CCalcContext& ctx, float* out, CalcArgs& args) {
    return CommonFrame(ctx, out, args, [](float a, float b) { return static_cast<float>(b <= a - kCalcEpsilon); });
}

int GreaterEqual(CCalcContext& ctx, float* out, CalcArgs& args) {
    return CommonFrame(ctx, out, args, [](float a, float b) { return static_cast<float>(b < a + kCalcEpsilon); });
}

int And(CCalcContext& ctx, float* out, CalcArgs& args) {
    return CommonFrame(ctx, out, args, [](float a, float b) { return static_cast<float>((a != 0) & (b != 0)); });
}

// No pass-through. From the first bar where both operands are valid, a
// divisor within 1e-5 of zero repeats the bar before (bar 0 keeps its
// content), so no infinity ever appears.
int Divide(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float* y = args[1];
    if (args.IsLiteral(0) && args.IsLiteral(1)) {
        const float b = args.Last(1);
        FillRange(out, 0, n, std::fabs(b) < kCalcEpsilon ? kNoValue : args.Last(0) / b);
        return 0;
    }
    int first = 0;
    while (first < n && !(IsValidValue(x[first]) && IsValidValue(y[first]))) ++first;
    // Bars before ctx.TailFrom() hold their values already.
    const int from = std::max(first, ctx.TailFrom());
    FillNoValue(out, static_cast<size_t>(first));
    int zeros = 0;
    for (int i = from; i < n; ++i) {
        const float a = x[i];
        const float b = y[i];
        const bool validA = IsValidValue(a);
        const bool validB = IsValidValue(b);
        const bool valid = validA & validB;
        const bool divisible = std::fabs(b) >= kCalcEpsilon;
        const float q = a / (divisible ? b : 1.0f);
        out[i] = ValueOrNoValue(valid & divisible, q);
        zeros += valid & !divisible;
    }
    if (!zeros) return 0;
    for (int i = from > 0 ? from : 1; i < n; ++i) {
        if (IsValidValue(x[i]) && IsValidValue(y[i]) && std::fabs(y[i]) < kCalcEpsilon) out[i] = out[i - 1];
    }
    return 0;
}

// = and != compare the numbers as they are: two no-value markers are
// equal, NaN equals nothing and differs from nothing.
template <bool kEqual>
int Compare(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    auto compare = [](float a, float b) {
        const float d = std::fabs(a - b);
        return static_cast<float>(kEqual ? d < kCalcEpsilon : d >= kCalcEpsilon);
    };
    if (args.IsLiteral(0) && args.IsLiteral(1)) {
        FillRange(out, 0, n, compare(args.Last(0), args.Last(1)));
        return 0;
    }
    const float* x = args[0];
    const float* y = args[1];
    for (int i = 0; i < n; ++i) out[i] = compare(x[i], y[i]);
    return 0;
}

int Or(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    if (args.IsLiteral(0) && args.IsLiteral(1)) {
        const float b = args.Last(1);
        const float answer = IsTrueValue(args.Last(0)) || IsTrueValue(b) ? 1.0f : 0.0f;
        FillRange(out, 0, n, IsValidValue(b) ? answer : kNoValue);
        return 0;
    }
    const float* x = args[0];
    const float* y = args[1];
    const int ax = FirstValid(x, n);
    const int ay = FirstValid(y, n);
    const int first = ax < ay ? ax : ay;
    FillNoValue(out, static_cast<size_t>(first));
    for (int i = first; i < n; ++i) {
        const bool trueX = IsTrueValue(x[i]);
        const bool trueY = IsTrueValue(y[i]);
        out[i] = static_cast<float>(trueX | trueY);
    }
    return 0;
}

// NAME : X and NAME := X: the value goes into the result and into the
// variable's own row (operand 0).
int Assign(CCalcContext&, float*, CalcArgs& args) {
    args.CopyToResult(1);
    args.CopyToArgument(1, 0);
    return 0;
}

// "CODE"$X: X was computed on the referenced security; cross mode ends.
int SecurityData(CCalcContext& ctx, float* out, CalcArgs& args) {
    ctx.crossMode = 0;
    const float* x = args[1];
    for (int i = 0; i < ctx.barCount; ++i) out[i] = x[i];
    return 0;
}

constexpr uint32_t kReads = kCalcReadsArgumentsOnly | kCalcCausal;

const CalcFunctionBinding kOperatorBindings[] = {
    {43, Add, kReads},
    {45, Subtract, kReads},
    {42, Multiply, kReads},
    {47, Divide, kReads},
    {60, Less, kReads},
    {62, Greater, kReads},
    {120, LessEqual, kReads},
    {100, GreaterEqual, kReads},
    {61, Compare<true>, kReads},
    {110, Compare<false>, kReads},
    {38, And, kReads},
    {124, Or, kReads},
    {36, SecurityData},
    {58, Assign},
    {108, Assign},
};

}  // namespace

const CalcFunctionFamily g_operatorFunctions = {kOperatorBindings, std::size(kOperatorBindings)};
