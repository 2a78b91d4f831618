#include "formula/function_library.h"

#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <cstring>
#include <vector>

namespace {

const CalcFunctionFamily* const kFamilies[] = {
    &g_operatorFunctions,
    &g_priceTimeFunctions,
    &g_movingAverageFunctions,
    &g_drawingFunctions,
};

constexpr int32_t kMaxBoundId = 2000;

struct Bindings {
    std::vector<CalcFunction> byId;

    Bindings() : byId(kMaxBoundId + 1, nullptr) {
        for (const CalcFunctionFamily* family : kFamilies) {
            for (int i = 0; i < family->count; ++i) {
                const CalcFunctionBinding& b = family->bindings[i];
                if (b.id >= 0 && b.id <= kMaxBoundId) byId[b.id] = b.function;
            }
        }
    }
};

}  // namespace

CalcFunction FindCalcFunction(int32_t id) {
    static const Bindings* bindings = new Bindings();
    if (id < 0 || id > kMaxBoundId) return nullptr;
    return bindings->byId[id];
}

void CalcArgs::CopyToResult(int from) {
    const int s = *series_[from];
    std::memcpy(result_, values_[from], sizeof(float) * static_cast<size_t>(n_) * s);
    std::memcpy(result_ + static_cast<size_t>(n_) * kSeriesPerBuffer,
                values_[from] + static_cast<size_t>(n_) * kSeriesPerBuffer, 2 * sizeof(float));
    *resultSeries_ = static_cast<uint8_t>(s);
    resultCopied_ = true;
}

void CalcArgs::CopyToArgument(int from, int to) {
    if (from == to || !values_[to] || values_[to] == values_[from]) return;
    const int s = *series_[from];
    std::memcpy(values_[to], values_[from], sizeof(float) * static_cast<size_t>(n_) * s);
    std::memcpy(values_[to] + static_cast<size_t>(n_) * kSeriesPerBuffer,
                values_[from] + static_cast<size_t>(n_) * kSeriesPerBuffer, 2 * sizeof(float));
    *series_[to] = static_cast<uint8_t>(s);
}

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
    if (!function || ctx.barCount <= 0) return -1;
    FillNoValue(out, static_cast<size_t>(ctx.barCount));
    CalcArgs call(ctx.barCount, out, args);
    return function(ctx, out, call);
}
