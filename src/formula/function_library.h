// The library of built-in formula functions: how the interpreter calls a
// function and how a function is added.
//
// Every function of the dictionary (function_dictionary.h) that computes
// something is a CalcFunction: an operation on the calculation context
// (CCalcContext, calc_context.h) that receives the result buffer and the
// buffers of its arguments in the order of the call. The interpreter looks
// the function up by its dictionary id (FunctionEntry::implementation), takes
// a result buffer, evaluates the arguments, calls the function once for the
// whole series and then writes the trailer of the call form (draw kind and
// series count); functions never loop over rows, only over bars.
//
// What a function may rely on:
//   - n = ctx.barCount > 0. Argument i is args[i]: its series 0 holds the n
//     values (a literal or parameter arrives as a series filled with it).
//     Only series 0 of an argument carries data unless args.SeriesCount(i)
//     says more (drawing results).
//   - The result's series 0 (and, for the drawing call forms, every series of
//     the form) is filled with the no-value marker before the call: a bar
//     the function does not write shows no value. Series beyond those are
//     not prepared; a function needing scratch space takes
//     ctx.TakeBuffer(), which lives until the run ends.
//   - Arguments may be changed in place where the function's definition says
//     so (the change is seen by later uses of that same intermediate value).
//   - Data beyond the bars comes through ctx.RequestRecord / RequestBars
//     (calc_context.h); set ctx.stopFlag = 1 when the formula cannot go on.
//   - A function bound with kCalcWritesEveryBar gets its result unprepared
//     and sets every element of series 0 itself (the no-value marker where
//     it has no value); that saves a pass over the series for the common
//     functions.
//   - A function bound with kCalcReadsArgumentsOnly may be handed an
//     argument buffer that other rows read too, and its own result may be
//     handed to several readers.
//   - Return 0; a call form 10 function (TESTSKIP) returns 1 to end the
//     formula with success; -1 fails the run (only for malformed calls).
//
// Adding a function:
//   1. Write it in the file of its family under formula/functions/ (one file
//      per family: operators.cpp, price_time.cpp, moving_average.cpp,
//      drawing.cpp, ...), static, with the signature of CalcFunction.
//   2. Add {id, function} to that file's binding table (the id of the
//      dictionary entry; aliases share one id and so one binding).
//   3. A new family file declares its table in functions/families.h and adds
//      it to kFamilies in function_library.cpp.
// A dictionary id without a binding fails the run that calls it.
#pragma once

#include "formula/compiled_formula.h"

#include <cstdint>
#include <initializer_list>

class CCalcContext;

// The argument buffers of one call and the bookkeeping of the result's
// whole-buffer form. Built by the interpreter for each call.
class CalcArgs {
public:
    CalcArgs() = default;
    // Arguments of a direct call (hard-coded indicators, tests): plain
    // series of n values, one series each, none of them a literal.
    CalcArgs(int n, float* result, std::initializer_list<float*> values);

    int Count() const { return count_; }
    // The whole buffer of argument i (series 0 first); null only for a
    // security text operand.
    float* operator[](int i) const { return values_[i]; }
    // The argument is a literal number.
    bool IsLiteral(int i) const { return rows_[i] && rows_[i]->kind == ROW_NUMBER; }
    // The argument holds one value on every bar: a literal or a parameter,
    // or any series (a direct call's too) whose bars all hold the same value.
    bool IsConstant(int i) const;
    // Value of argument i at the last bar.
    float Last(int i) const { return values_[i][n_ - 1]; }
    // Number of series of argument i that carry data.
    int SeriesCount(int i) const { return *series_[i]; }
    const CompiledRow* Row(int i) const { return rows_[i]; }

    // Whole-buffer copies (all series that carry data, then the trailer).
    // The result then carries the argument's trailer instead of the one of
    // the call form.
    void CopyToResult(int from);
    // Argument `to` becomes a copy of argument `from` (assignments).
    void CopyToArgument(int from, int to);
    bool ResultIsCopy() const { return resultCopied_; }

private:
    friend class CCalcContext;
    static constexpr int kMax = kMaxRowOperands;

    int n_ = 0;
    int count_ = 0;
    float* result_ = nullptr;
    uint8_t* resultSeries_ = nullptr;
    bool resultCopied_ = false;
    float* values_[kMax] = {};
    uint8_t* series_[kMax] = {};
    const CompiledRow* rows_[kMax] = {};
    uint8_t ownSeries_[kMax + 1] = {};
};

using CalcFunction = int (*)(CCalcContext& ctx, float* out, CalcArgs& args);

// The function of a word that yields no value: it writes nothing and
// succeeds, so its output keeps the no-value marker.
inline int CalcNoValue(CCalcContext&, float*, CalcArgs&) { return 0; }

// Flags of a binding.
constexpr uint32_t kCalcWritesEveryBar = 0x1;
// The function reads its arguments (and the bars of the current security)
// and changes nothing else: neither its arguments nor the context, and it
// asks the host for nothing. Two calls on equal arguments give equal
// results, so the interpreter runs a repeated call once and lets the
// readers of both share its buffer (calc_shared_rows.cpp).
constexpr uint32_t kCalcReadsArgumentsOnly = 0x2;
// The function's value at a bar follows from its arguments and the bars up
// to that bar, when its arguments after the first are literals or
// parameters of at least 0: bars appended or changed at the end change no
// earlier result, so a run may redo only the newest bars (calc_tail.cpp).
// It writes every bar a run over all bars writes, or, being handed
// ctx.TailFrom() above 0, the bars from there on; one that keeps a running
// state goes on from its ctx.RowResume() point.
constexpr uint32_t kCalcCausal = 0x4;
// The function changes nothing but its arguments after the first (HHV and
// its relatives rewrite their window lengths in place): its first argument
// may be a buffer that other rows read too.
constexpr uint32_t kCalcKeepsFirstArgument = 0x8;

struct CalcFunctionBinding {
    int32_t id;
    CalcFunction function;
    uint32_t flags = 0;
};

struct CalcFunctionFamily {
    const CalcFunctionBinding* bindings;
    int count;
};

// The implementation bound to a dictionary id; null when none.
CalcFunction FindCalcFunction(int32_t id);
// The flags of that binding; 0 when none.
uint32_t FindCalcFunctionFlags(int32_t id);

// Calls the function of `id` directly, as the hard-coded indicators do:
// series 0 of `out` (room for 6n + 2 floats) is set to the no-value marker,
// then the function runs on the plain series `args` (n = ctx.barCount
// values each). The function's answer, or -1 when `id` has none.
int CallCalcFunction(int32_t id, CCalcContext& ctx, float* out, std::initializer_list<float*> args);
