/*
 * Flattens the binding tables of the function families into two arrays indexed by function id, one
 * for the function pointer and one for its flags. They are filled on the first lookup and only
 * read afterwards. CalcArgs carries the buffers and series counts of one call, and
 * CallCalcFunction joins both parts to run a function without the interpreter.
 */
#include "formula/function_library.h"

#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <cstring>
#include <vector>

namespace {

const CalcFunctionFamily* const kFamilies[] = {
    &g_operatorFunctions,         &g_priceTimeFunctions,    &g_movingAverageFunctions, &g_drawingFunctions,
    &g_costDistributionFunctions, &g_turningPointFunctions, &g_financeFunctions,       &g_level2SwingFunctions,
    &g_tradingFunctions,          &g_barPositionFunctions,  &g_windowExtremeFunctions, &g_referenceFunctions,
    &g_signalShapingFunctions,    &g_priceRangeFunctions,   &g_runConditionFunctions,  &g_securityTextFunctions,
    &g_indexBarsFunctions,        &g_logicChoiceFunctions,  &g_mathematicsFunctions,   &g_statisticsFunctions,
    &g_stringFunctions,
};

constexpr int32_t kMaxBoundId = 2000;

struct Bindings {
    std::vector<CalcFunction> byId;
    std::vector<uint32_t> flags;

    Bindings() : byId(kMaxBoundId + 1, nullptr), flags(kMaxBoundId + 1, 0) {
        for (const CalcFunctionFamily* family : kFamilies) {
            for (int i = 0; i < family->count; ++i) {
                const CalcFunctionBinding& b = family->bindings[i];
                // Bindings outside 0 to 2000 are skipped silently, so a lookup of such an id finds
                // nothing. If two bindings share an id, the later one in kFamilies order replaces
                // both function and flags.
                if (b.id < 0 || b.id > kMaxBoundId) continue;
                byId[b.id] = b.function;
                flags[b.id] = b.flags;
            }
        }
    }
};

const Bindings& TheBindings() {
    static const Bindings* bindings = new Bindings();
    return *bindings;
}

}  // namespace

CalcFunction FindCalcFunction(int32_t id) {
    if (id < 0 || id > kMaxBoundId) return nullptr;
    return TheBindings().byId[id];
}

uint32_t FindCalcFunctionFlags(int32_t id) {
    if (id < 0 || id > kMaxBoundId) return 0;
    return TheBindings().flags[id];
}

// The row kind settles literals and parameters without touching the data; otherwise the bars are
// scanned, which costs up to one pass over the series.
bool CalcArgs::IsConstant(int i) const {
    if (rows_[i] && (rows_[i]->kind == ROW_NUMBER || rows_[i]->kind == ROW_PARAM)) return true;
    return values_[i] && n_ > 0 && SameOnEveryBar(values_[i], n_);
}

// Stores the copied series count as the result's and sets the flag that ResultIsCopy reports.
void CalcArgs::CopyToResult(int from) {
    *resultSeries_ = CopyWholeBuffer(result_, values_[from], *series_[from], n_);
    resultCopied_ = true;
}

// Does nothing when the target has no buffer or both arguments already share one.
void CalcArgs::CopyToArgument(int from, int to) {
    if (from == to || !values_[to] || values_[to] == values_[from]) return;
    *series_[to] = CopyWholeBuffer(values_[to], values_[from], *series_[from], n_);
}

// Rows stay null, so IsLiteral is false for every argument. The count pointers refer to this
// object's own array, whose extra last slot serves the result; a copied object would still point
// into the original. Values beyond kMax are dropped.
CalcArgs::CalcArgs(int n, float* result, std::initializer_list<float*> values) : n_(n), result_(result) {
    ownSeries_[kMax] = 1;
    resultSeries_ = &ownSeries_[kMax];
    for (float* value : values) {
        if (count_ == kMax) break;
        values_[count_] = value;
        ownSeries_[count_] = 1;
        series_[count_] = &ownSeries_[count_];
        ++count_;
    }
}

int CallCalcFunction(int32_t id, CCalcContext& ctx, float* out, std::initializer_list<float*> args) {
    const CalcFunction function = FindCalcFunction(id);
    // Both failures return before `out` is touched. A positive bar count is required because Last
    // reads element n - 1.
    if (!function || ctx.barCount <= 0) return -1;
    // Bars the function leaves unwritten then read as no value.
    FillNoValue(out, static_cast<size_t>(ctx.barCount));
    CalcArgs call(ctx.barCount, out, args);
    return function(ctx, out, call);
}
