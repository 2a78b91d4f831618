// References to other formulas (NAME.LINE, NAME.LINE#PERIOD, and the same
// after a security reference): the referenced formula runs in a pooled
// sub-context with the parameter values of the call, on the context's own
// bars, on bars of another period, or on another security's bars, and the
// chosen output line comes back aligned onto the context's bars.
#include "formula/calc_context.h"

#include "formula/calc_engine.h"
#include "formula/calc_series.h"
#include "formula/formula_lists.h"
#include "formula/superanaly.h"

#include <cstring>
#include <memory>

namespace {

bool IsMinutePeriod(int period) { return PeriodMinutes(period) > 0; }

bool IsHardCoded(const tag_INDEXINFO* record) {
    const char* text = record->lpszDefTxt;
    return !text || !*text || (record->nDelStatus & kFormulaBuiltin);
}

}  // namespace

int CCalcContext::EvaluateFormulaReference(int i) {
    if (FreshRow(i, 1, true) != 0) return -1;
    float* out = rows[i].buffer;
    SetTrailer(out, barCount, kDrawKindLine, 1);
    const CompiledRow& row = rows[i];
    const int list = row.kind == ROW_FORMULA ? 0 : row.kind == ROW_LIST1_FORMULA ? 1 : 2;
    tag_INDEXINFO* record = CFormulaLists::Instance().At(list, row.id - kFormulaRefBase);
    if (!record || depth_ >= kMaxDepth) {
        stopFlag = 1;
        return 0;
    }
    const int period = row.period == kNoPeriod ? periodType : row.period;

    float values[kMaxFormulaParams];
    const int params = record->nParaNum < kMaxFormulaParams ? record->nParaNum : kMaxFormulaParams;
    for (int k = 0; k < params; ++k) {
        const tag_ParaInfo& para = record->aPara[k];
        const int o = k < kMaxRowOperands ? row.operands[k] : -1;
        float value = para.nDefault;
        if (o >= 0) {
            if (o >= rowCount || (!rows[o].buffer && EvaluateOnDemand(o) != 0) || !rows[o].buffer) return -1;
            RunBarSteps();
            const float given = rows[o].buffer[barCount - 1];
            const float low = para.nMin;
            // A missing value takes the default like one below the minimum.
            if (IsValidValue(given) && given > low - kCalcEpsilon) value = given;
        }
        values[k] = value;
    }

    // The work copy shares the original's compiled rows, so the original is
    // the one compiled.
    if (!IsHardCoded(record) && !record->pCompiled) {
        if ((record->nDelStatus & kFormulaCompiledOnly) || !TheCompiler().Compile(record) || !record->pCompiled) {
            stopFlag = 1;
            return 0;
        }
    }
    auto work = std::make_unique<tag_INDEXINFO>();
    std::memcpy(static_cast<void*>(work.get()), record, sizeof(tag_INDEXINFO));
    for (int k = 0; k < params; ++k) {
        // The values go to the period the formula runs in as well, or a
        // reference to another period would read values nobody set.
        if (periodType >= 0 && periodType < kParamPeriodSlots) work->aPara[k].afValue[periodType] = values[k];
        if (period >= 0 && period < kParamPeriodSlots) work->aPara[k].afValue[period] = values[k];
    }

    CalcEngine& engine = CalcEngine::Instance();
    CCalcContext* sub = engine.AcquireContext();
    if (!sub) return -1;
    ++depth_;
    sub->depth_ = depth_;
    const int result = RunReference(*sub, work.get(), period, row.outputNo, out, i);
    --depth_;
    sub->pool.ReleaseAll();
    sub->formulaRecord = nullptr;
    engine.ReleaseContext(sub);
    return result;
}

int CCalcContext::RunReference(CCalcContext& sub, tag_INDEXINFO* work, int period, int outputNo, float* out, int row) {
    const int n = barCount;
    const bool samePeriod = period == periodType;
    int wanted = n;
    if (IsMinutePeriod(periodType) && IsMinutePeriod(period)) {
        wanted = static_cast<int>(static_cast<int64_t>(n) * PeriodMinutes(periodType) / PeriodMinutes(period));
        if (wanted < 1) wanted = 1;
    }
    char target[kCrossCodeSize];
    int16_t market = setcode;
    std::strncpy(target, code, sizeof target);
    const PackedBar* subBars = bars;
    int subCount = n;
    if (crossMode || !samePeriod) {
        if (crossMode) ParseCrossCode(target, sizeof target, &market);
        sub.crossBars.resize(static_cast<size_t>(wanted));
        subCount = RequestBars(period, sub.crossBars.data(), wanted, target, market);
        subBars = sub.crossBars.data();
    }
    sub.SetData(target, market, period, subBars, subCount, requestFlag);
    sub.listIndex = work->nSet;
    sub.callArg = callArg;
    sub.calcMode = calcMode;
    if (sub.ExecuteRecord(work) != 0) {
        stopFlag = 1;
        return 0;
    }
    sub.RunBarSteps();
    if (sub.stepsFailed_) {
        stopFlag = 1;
        return 0;
    }

    const float* chosen = nullptr;
    int series = 1;
    if (sub.ranBuiltin_) {
        chosen = outputNo < kMaxBuiltinOutputs ? sub.builtinOutputs[outputNo] : nullptr;
    } else if (const int r = sub.OutputRowForSlot(outputNo); r >= 0 && sub.rows[r].buffer) {
        chosen = sub.rows[r].buffer;
        series = sub.rowSeries_[r];
    }
    if (!chosen) return 0;
    if (samePeriod && !crossMode) {
        rowSeries_[row] = CopyWholeBuffer(out, chosen, series, n);
    } else if (samePeriod) {
        AlignToContext(subBars, subCount, period, chosen, out);
    } else {
        MergeOtherPeriod(subBars, subCount, period, chosen, out);
    }
    return 0;
}
