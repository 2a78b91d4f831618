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
#include "formula/bar_steps.h"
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

// The bar-by-bar part of an operator.
template <typename Op>
void BarsKernel(const float* x, const float* y, float, float* out, int count) {
    CombineBars(x, y, out, count, Op{});
}

template <bool numberFirst, typename Op>
void NumberKernel(const float* x, const float*, float number, float* out, int count) {
    CombineWithNumber<numberFirst>(x, number, out, count, Op{});
}

// Writes what needs no bar-by-bar pass (Done), or plans the pass (Planned).
template <typename Op>
BarStepPlan CommonFrame(CCalcContext& ctx, float* out, CalcArgs& args, BarStep* step) {
    const int n = ctx.barCount;
    const int from = ctx.TailFrom();
    const float* x = args[0];
    const float* y = args[1];
    if (args.IsLiteral(0) && args.IsLiteral(1)) {
        const float a = args.Last(0);
        const float b = args.Last(1);
        if (IsValidValue(a) && IsValidValue(b)) {
            FillRange(out, from, n, Op{}(a, b));
            return BarStepPlan::Done;
        }
    }
    if (TrailerDrawKind(x, n) > 0) {
        args.CopyToResult(0);
        return BarStepPlan::Done;
    }
    if (TrailerDrawKind(y, n) > 0) {
        args.CopyToResult(1);
        return BarStepPlan::Done;
    }
    step->out = out;
    if (args.IsLiteral(1) && IsValidValue(args.Last(1))) {
        step->kernel = NumberKernel<false, Op>;
        step->x = x;
        step->number = args.Last(1);
    } else if (args.IsLiteral(0) && IsValidValue(args.Last(0))) {
        step->kernel = NumberKernel<true, Op>;
        step->x = y;
        step->number = args.Last(0);
    } else {
        step->kernel = BarsKernel<Op>;
        step->x = x;
        step->y = y;
    }
    return BarStepPlan::Planned;
}

template <typename Op>
int CommonOperator(CCalcContext& ctx, float* out, CalcArgs& args) {
    BarStep step;
    // Bars before ctx.TailFrom() hold their values already.
    if (CommonFrame<Op>(ctx, out, args, &step) == BarStepPlan::Planned) step.Run(ctx.TailFrom(), ctx.barCount);
    return 0;
}

struct AddOp {
    float operator()(float a, float b) const { return a + b; }
};
struct SubtractOp {
    float operator()(float a, float b) const { return a - b; }
};
struct MultiplyOp {
    float operator()(float a, float b) const { return a * b; }
};
struct LessOp {
    float operator()(float a, float b) const { return static_cast<float>(a + kCalcEpsilon <= b); }
};
struct LessEqualOp {
    float operator()(float a, float b) const { return static_cast<float>(a - kCalcEpsilon < b); }
};
struct GreaterOp {
    float operator()(float a, float b) const { return static_cast<float>(b <= a - kCalcEpsilon); }
};
struct GreaterEqualOp {
    float operator()(float a, float b) const { return static_cast<float>(b < a + kCalcEpsilon); }
};
struct AndOp {
    float operator()(float a, float b) const { return static_cast<float>((a != 0) & (b != 0)); }
};

constexpr int32_t kIdAdd = 43, kIdSubtract = 45, kIdMultiply = 42, kIdLess = 60, kIdGreater = 62, kIdLessEqual = 120,
                  kIdGreaterEqual = 100, kIdAnd = 38;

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
    {kIdAdd, CommonOperator<AddOp>, kReads},
    {kIdSubtract, CommonOperator<SubtractOp>, kReads},
    {kIdMultiply, CommonOperator<MultiplyOp>, kReads},
    {47, Divide, kReads},
    {kIdLess, CommonOperator<LessOp>, kReads},
    {kIdGreater, CommonOperator<GreaterOp>, kReads},
    {kIdLessEqual, CommonOperator<LessEqualOp>, kReads},
    {kIdGreaterEqual, CommonOperator<GreaterEqualOp>, kReads},
    {61, Compare<true>, kReads},
    {110, Compare<false>, kReads},
    {kIdAnd, CommonOperator<AndOp>, kReads},
    {124, Or, kReads},
    {36, SecurityData},
    {58, Assign},
    {108, Assign},
};

}  // namespace

const CalcFunctionFamily g_operatorFunctions = {kOperatorBindings, std::size(kOperatorBindings)};

BarStepPlan PlanBarStep(int32_t id, CCalcContext& ctx, float* out, CalcArgs& args, BarStep* step) {
    switch (id) {
        case kIdAdd: return CommonFrame<AddOp>(ctx, out, args, step);
        case kIdSubtract: return CommonFrame<SubtractOp>(ctx, out, args, step);
        case kIdMultiply: return CommonFrame<MultiplyOp>(ctx, out, args, step);
        case kIdLess: return CommonFrame<LessOp>(ctx, out, args, step);
        case kIdGreater: return CommonFrame<GreaterOp>(ctx, out, args, step);
        case kIdLessEqual: return CommonFrame<LessEqualOp>(ctx, out, args, step);
        case kIdGreaterEqual: return CommonFrame<GreaterEqualOp>(ctx, out, args, step);
        case kIdAnd: return CommonFrame<AndOp>(ctx, out, args, step);
        default: return BarStepPlan::None;
    }
}
