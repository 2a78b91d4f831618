// The interpreter proper: runs the rows of a compiled formula in order. Each
// row computes a whole series with one call, so the cost per bar is that of
// the library functions; the interpreter's own work is per row.
//
// Rows execute in emission order (operands before the rows that use them).
// A row whose buffer is still null when it is needed as an operand is
// evaluated on demand; a row that already has a buffer is not run again. An
// IFC marker runs its condition first and then only the chosen branch.
//
// Buffers carry a series count (rowSeries_): series beyond it are no-value
// by definition and are only written out when a buffer leaves the engine,
// so plain rows touch one series instead of six. A row whose value an
// earlier row already computes is not run (calc_shared_rows.cpp).
//
// Over more bars than one block, operators and moving windows are put off
// as bar steps and run together block after block (calc_bar_steps.cpp):
// the rows are still run in order, only their bars are computed later.
#include "formula/calc_context.h"

#include "formula/builtin_indicators.h"
#include "formula/calc_engine.h"
#include "formula/calc_series.h"
#include "formula/formula_lists.h"
#include "formula/function_dictionary.h"
#include "formula/function_library.h"
#include "formula/superanaly.h"

#include <cstring>
#include <memory>

namespace {

constexpr int32_t kIdOpen = 1001;
constexpr int32_t kIdHigh = 1002;
constexpr int32_t kIdLow = 1003;
constexpr int32_t kIdClosePrice = 1004;
constexpr int32_t kIdVol = 1005;
constexpr int32_t kIdAmount = 1008;
constexpr int32_t kIdOutput = 58;
constexpr int32_t kIdAssign = 108;

// Draw kind and series count that a call form stamps on its result.
void FormTrailer(int form, int* drawKind, int* series) {
    *drawKind = kDrawKindLine;
    *series = 1;
    switch (form) {
        case 12: *drawKind = kDrawKindKLine, *series = 4; break;
        case 13: *drawKind = kDrawKindStick, *series = 5; break;
        case 14: *drawKind = kDrawKindIcon, *series = 3; break;
        case 15: *drawKind = kDrawKindText, *series = 3; break;
        case 16: *drawKind = kDrawKindTextFix, *series = 5; break;
        case 17: *drawKind = kDrawKindBand, *series = 4; break;
        case 18: *drawKind = kDrawKindBmp, *series = 3; break;
        case 19: *drawKind = kDrawKindGbk, *series = 6; break;
        case 20: *drawKind = kDrawKindRectRel, *series = 5; break;
        case 21: *drawKind = kDrawKindNumber, *series = 3; break;
        case 22: *drawKind = kDrawKindNumberFix, *series = 5; break;
        case 31: *drawKind = kDrawKindSlopeLine, *series = 5; break;
        default:
            if (form >= 23 && form <= 30) *drawKind = form - 11, *series = 2;
            break;
    }
}

CCalcContext::Aggregation AggregationOf(int32_t id) {
    switch (id) {
        case kIdOpen: return CCalcContext::Aggregation::First;
        case kIdHigh: return CCalcContext::Aggregation::High;
        case kIdLow: return CCalcContext::Aggregation::Low;
        case kIdVol:
        case kIdAmount: return CCalcContext::Aggregation::RunningSum;
        default: return CCalcContext::Aggregation::Last;
    }
}

// The bar field (PackedBar order from open) a price word copies, -1 for
// other functions.
int BarFieldOf(int32_t id) {
    switch (id) {
        case kIdOpen: return 0;
        case kIdHigh: return 1;
        case kIdLow: return 2;
        case kIdClosePrice: return 3;
        case kIdAmount: return 4;
        case kIdVol: return 5;
        case 1009:            // ZSTJJ
        case 1011:            // QHJSJ
        case 1012: return 6;  // HKSHORTVOL
        default: return -1;
    }
}

bool IsFormulaRow(int16_t kind) {
    return kind == ROW_FORMULA || kind == ROW_LIST1_FORMULA || kind == ROW_LIST2_FORMULA;
}

bool IsIfcMarker(const CompiledRow& row) {
    return row.kind == ROW_FUNCTION && row.id == kFunctionIdIfc && row.operands[2] < 0;
}

int OperandCount(const CompiledRow& row) {
    int count = 0;
    while (count < kMaxRowOperands && row.operands[count] >= 0) ++count;
    return count;
}

bool HasText(const tag_INDEXINFO* record) {
    const char* text = record->lpszDefTxt;
    return text && *text;
}

}  // namespace

int CCalcContext::Run(int list, int index, float** outputs) {
    std::memset(outputSeries_, kSeriesPerBuffer, sizeof outputSeries_);
    listIndex = static_cast<uint8_t>(list);
    formulaIndex = static_cast<uint32_t>(index);
    int result = ExecuteRecord(CFormulaLists::Instance().At(list, index));
    if (result == 0 && ranBuiltin_) CopyBuiltinOutputs(outputs);
    else if (result == 0) CollectOutputs(outputs);
    // A failed run writes no output: what it put off is dropped.
    if (result == 0) FinishBarSteps();
    if (stepsFailed_) result = -1;
    barSteps_.clear();
    heldBuffers_.clear();
    pool.ReleaseAll();
    return result;
}

int CCalcContext::ExecuteRecord(tag_INDEXINFO* record) {
    formulaRecord = record;
    ranBuiltin_ = false;
    stepsFailed_ = false;
    barSteps_.clear();
    heldBuffers_.clear();
    lastResumed_ = false;
    if (barCount <= 0 || !record) return -1;
    const uint32_t status = record->nDelStatus;
    if ((status & kFormulaCompiledOnly) && !record->pCompiled) return -1;
    if (!HasText(record) || (status & kFormulaBuiltin)) {
        ranBuiltin_ = true;
        return PrepareBuiltin(record);
    }
    if (!record->pCompiled && (!TheCompiler().Compile(record) || !record->pCompiled)) return -1;
    const CompiledFormula* compiled = record->pCompiled;
    rowCount = compiled->rowCount;
    if (rowCount > static_cast<int>(rowTable_.size())) rowTable_.resize(static_cast<size_t>(rowCount));
    rowCapacity = static_cast<int32_t>(rowTable_.size());
    rows = rowTable_.data();
    int fieldReads[kBarFields] = {};
    LayOutRows(compiled, fieldReads);
    rowSeries_.assign(static_cast<size_t>(rowCount), 0);
    rowBusy_.assign(static_cast<size_t>(rowCount), 0);
    for (int f = 0; f < kBarFields; ++f) {
        if (fieldReads[f] > 1 && fieldState_[f] == 0) fieldState_[f] = 1;
    }
    int result = -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool kept = BeginKeptRun(record, compiled);
        keptMissed_ = false;
        variableRows.clear();
        bool stopped = false;
        result = ExecuteRange(0, rowCount - 1, &stopped);
        // A run that could not go on from the kept rows is redone over all
        // bars (the kept run is then dropped and kept afresh).
        const bool redo = kept && resuming_ && keptMissed_;
        lastResumed_ = kept && resuming_ && !redo;
        EndKeptRun(result == 0 && !redo);
        if (!redo) break;
        pool.ReleaseAll();
        for (int i = 0; i < rowCount; ++i) rows[i].buffer = nullptr;
        rowSeries_.assign(static_cast<size_t>(rowCount), 0);
        rowBusy_.assign(static_cast<size_t>(rowCount), 0);
    }
    return result;
}

void CCalcContext::LayOutRows(const CompiledFormula* compiled, int* fieldReads) {
    const size_t count = static_cast<size_t>(rowCount);
    const size_t bytes = sizeof(CompiledRow) * count;
    // Rows are shared only outside cross mode: only a plan made there is
    // kept and taken.
    if (!crossMode) {
        for (const std::unique_ptr<RowPlan>& plan : rowPlans_) {
            if (plan->compiled.size() != count || std::memcmp(plan->compiled.data(), compiled->rows, bytes) != 0)
                continue;
            std::memcpy(static_cast<void*>(rows), plan->rows.data(), bytes);
            rowDropped_ = plan->dropped;
            rowUsed_ = plan->used;
            lastUse_ = plan->lastUse;
            rowKept_ = plan->kept;
            rowRewritten_ = plan->rewritten;
            std::memcpy(fieldReads, plan->fieldReads, sizeof plan->fieldReads);
            return;
        }
    }
    std::memcpy(static_cast<void*>(rows), compiled->rows, bytes);
    for (size_t i = 0; i < count; ++i) rows[i].buffer = nullptr;
    rowUsed_.assign(count, 0);
    lastUse_.assign(count, -1);
    rowKept_.assign(count, 0);
    rowRewritten_.assign(count, 0);
    ShareRepeatedRows();
    for (int i = 0; i < rowCount; ++i) {
        if (rowDropped_[i]) continue;
        const int16_t kind = rows[i].kind;
        if (kind == ROW_FUNCTION || kind == 10) {
            const int field = BarFieldOf(rows[i].id);
            if (field >= 0) ++fieldReads[field];
        }
        // Variables and output lines live to the end of the run.
        if (kind == ROW_ASSIGN || kind == ROW_OUTPUT) rowKept_[i] = 1;
        if (!HasOperands(rows[i])) continue;
        for (int k = 0; k < kMaxRowOperands && rows[i].operands[k] >= 0; ++k) {
            const int o = rows[i].operands[k];
            if (o >= rowCount) continue;
            rowUsed_[o] = 1;
            if (!KeepsOperand(rows[i], k)) rowRewritten_[o] = 1;
            if (lastUse_[o] < i) lastUse_[o] = i;
        }
    }
    if (crossMode) return;
    // The plan made longest ago makes room for a new one.
    if (rowPlans_.size() >= kMaxRowPlans) rowPlans_.erase(rowPlans_.begin());
    auto plan = std::make_unique<RowPlan>();
    plan->compiled.assign(compiled->rows, compiled->rows + count);
    plan->rows.assign(rows, rows + count);
    plan->dropped = rowDropped_;
    plan->used = rowUsed_;
    plan->lastUse = lastUse_;
    plan->kept = rowKept_;
    plan->rewritten = rowRewritten_;
    std::memcpy(plan->fieldReads, fieldReads, sizeof plan->fieldReads);
    rowPlans_.push_back(std::move(plan));
}

int CCalcContext::ExecuteRange(int first, int last, bool* stopped) {
    int i = first;
    while (i <= last && i < rowCount && !stopFlag) {
        currentRow = i;
        int next = i + 1;
        const Step step = ExecuteRow(i, &next);
        if (step == Step::Fail) return -1;
        if (step == Step::Stop) {
            *stopped = true;
            return 0;
        }
        ReleaseOperands(next > i + 1 ? next - 1 : i);
        i = next;
    }
    return stopFlag ? -1 : 0;
}

CCalcContext::Step CCalcContext::ExecuteRow(int i, int* next) {
    if (rowDropped_[i]) return Step::Next;
    CompiledRow& row = rows[i];
    int result = 0;
    switch (row.kind) {
        case ROW_OPERATOR:
            if (!row.buffer) result = EvaluateOperator(i);
            break;
        case ROW_ASSIGN:
        case ROW_OUTPUT:
            // The statement's assignment fills (or replaces) this buffer.
            variableRows.push_back(i);
            if (!row.buffer) result = FreshRow(i, 0, false);
            break;
        case ROW_NUMBER:
            if (!row.buffer) result = FillConstantRow(i, row.constant);
            break;
        case ROW_FUNCTION:
            if (IsIfcMarker(row)) {
                const int call = row.callRow;
                if (call <= i || call >= rowCount) return Step::Fail;
                if (!rows[call].buffer) result = EvaluateLazyIfc(i, call);
                *next = call + 1;
                break;
            }
            if (row.id == kFunctionIdIfc) {
                if (!row.buffer) result = EvaluateLazyIfc(-1, i);
                break;
            }
            [[fallthrough]];
        case 10:
            if (!row.buffer) result = EvaluateFunction(i);
            break;
        case ROW_FORMULA:
        case ROW_LIST1_FORMULA:
        case ROW_LIST2_FORMULA:
            if (!row.buffer) result = EvaluateFormulaReference(i);
            break;
        case 9: return Step::Fail;
        case ROW_SECURITY:
            if (!row.buffer) result = SecurityRow(i);
            break;
        case ROW_PARAM:
            if (!row.buffer) result = ParamValueRow(i);
            break;
        case ROW_VARIABLE:
            if (!row.buffer) result = CopyVariableRow(i);
            break;
        default: break;
    }
    if (result < 0) return Step::Fail;
    return result > 0 ? Step::Stop : Step::Next;
}

// A row's operands whose last reader is row i give their buffers back (in
// the order rows run, a row is read only by rows after it).
void CCalcContext::ReleaseOperands(int i) {
    const CompiledRow& row = rows[i];
    if (rowDropped_[i] || !HasOperands(row)) return;
    for (int k = 0; k < kMaxRowOperands && row.operands[k] >= 0; ++k) {
        const int o = row.operands[k];
        if (o >= rowCount || lastUse_[o] != i || rowKept_[o] || !rows[o].buffer) continue;
        ReleaseRowBuffer(rows[o].buffer);
        rows[o].buffer = nullptr;
    }
}

int CCalcContext::FreshRow(int i, int series, bool fill) {
    float* buffer = kept_ ? KeptBuffer(i) : pool.Take(CalcBufferFloats(barCount));
    if (!buffer) return -1;
    if (fill) {
        // Kept rows hold their earlier bars already.
        const size_t from = series == 1 ? static_cast<size_t>(TailFrom()) : 0;
        FillNoValue(buffer + from, static_cast<size_t>(barCount) * series - from);
        FillNoValue(buffer + static_cast<size_t>(barCount) * kSeriesPerBuffer, 2);
    }
    rows[i].buffer = buffer;
    rowSeries_[i] = static_cast<uint8_t>(series);
    return 0;
}

// A constant row gets the buffer that held the same constant in an earlier
// run where no function may have changed it since: nothing to write.
int CCalcContext::FillConstantRow(int i, float value) {
    if (kept_) {
        float* kept = KeptBuffer(i);
        if (!kept) return -1;
        // A reader that may change the constant in place (HHV rewrites its
        // window lengths) finds it whole again.
        RefillRange(kept, rowRewritten_[i] ? 0 : TailFrom(), barCount, value);
        SetTrailer(kept, barCount, kDrawKindLine, 1);
        rows[i].buffer = kept;
        rowSeries_[i] = 1;
        return 0;
    }
    bool filled = false;
    float* buffer = pool.TakeFilled(CalcBufferFloats(barCount), static_cast<size_t>(barCount), value, &filled);
    if (!buffer) return -1;
    if (!filled) {
        RefillRange(buffer, 0, barCount, value);
        pool.Mark(buffer, static_cast<size_t>(barCount), value);
    }
    SetTrailer(buffer, barCount, kDrawKindLine, 1);
    rows[i].buffer = buffer;
    rowSeries_[i] = 1;
    return 0;
}

int CCalcContext::SecurityRow(int i) {
    crossMode = 1;
    const CompiledRow& row = rows[i];
    const size_t length = strnlen(row.text, sizeof row.text);
    const size_t copy = length < static_cast<size_t>(kCrossCodeCopy) ? length : kCrossCodeCopy;
    std::memcpy(crossCode, row.text, copy);
    crossCode[copy] = 0;
    return FreshRow(i, 1, true);
}

float CCalcContext::ParamValue(const tag_INDEXINFO* record, int k, int period) const {
    const tag_ParaInfo& para = record->aPara[k];
    if (period < 0 || period >= kParamPeriodSlots) return para.nDefault;
    return para.afValue[period];
}

int CCalcContext::ParamValueRow(int i) {
    const int k = rows[i].id;
    const tag_INDEXINFO* record = formulaRecord;
    if (!record || k < 0 || k >= kMaxFormulaParams || k >= record->nParaNum) return FreshRow(i, 1, true);
    return FillConstantRow(i, ParamValue(record, k, periodType));
}

int CCalcContext::DefiningRow(int slot) const {
    if (slot >= 0 && slot < static_cast<int>(variableRows.size())) return variableRows[slot];
    for (int r = 0; r < rowCount; ++r) {
        if ((rows[r].kind == ROW_ASSIGN || rows[r].kind == ROW_OUTPUT) && rows[r].id == slot) return r;
    }
    return -1;
}

int CCalcContext::CopyVariableRow(int i) {
    const int d = DefiningRow(rows[i].id);
    if (d < 0 || d == i) return -1;
    if (!rows[d].buffer && EvaluateOnDemand(d) != 0) return -1;
    // Readers that only read read the variable's own buffer.
    if (!rowRewritten_[i]) {
        rows[i].buffer = rows[d].buffer;
        rowSeries_[i] = rowSeries_[d];
        rowKept_[i] = 1;  // the buffer is the variable's
        return 0;
    }
    float* buffer = kept_ ? KeptBuffer(i) : pool.Take(CalcBufferFloats(barCount));
    if (!buffer) return -1;
    RunBarSteps();
    rowSeries_[i] = CopyWholeBuffer(buffer, rows[d].buffer, rowSeries_[d], barCount);
    rows[i].buffer = buffer;
    return 0;
}

int CCalcContext::EvaluateOnDemand(int r) {
    if (r < 0 || r >= rowCount) return -1;
    if (rows[r].buffer) return 0;
    if (rowBusy_[r] || depth_ >= kMaxDepth) return -1;
    rowBusy_[r] = 1;
    ++depth_;
    int result = -1;
    CompiledRow& row = rows[r];
    switch (row.kind) {
        case ROW_ASSIGN:
        case ROW_OUTPUT: {
            result = FreshRow(r, 1, true);
            if (result != 0) break;
            for (int j = 0; j < rowCount; ++j) {
                if (rowDropped_[j]) continue;
                const CompiledRow& user = rows[j];
                const bool defining = user.kind == ROW_OPERATOR || user.kind == 10 || IsFormulaRow(user.kind) ||
                                      (user.kind == ROW_FUNCTION && !IsIfcMarker(user));
                if (!defining) continue;
                bool lists = false;
                for (int k = 0; k < kMaxRowOperands && user.operands[k] >= 0; ++k) lists |= user.operands[k] == r;
                if (!lists) continue;
                if (!user.buffer) {
                    rowBusy_[r] = 0;
                    result = EvaluateOnDemand(j);
                }
                break;
            }
            break;
        }
        case ROW_NUMBER: result = FillConstantRow(r, row.constant); break;
        case ROW_PARAM: result = ParamValueRow(r); break;
        case ROW_VARIABLE: {
            const int d = DefiningRow(row.id);
            if (d < 0 || d == r) break;
            rowBusy_[r] = 0;
            result = rows[d].buffer ? 0 : EvaluateOnDemand(d);
            if (result == 0) {
                row.buffer = rows[d].buffer;
                rowSeries_[r] = rowSeries_[d];
                rowKept_[r] = 1;  // the buffer is the variable's
            }
            break;
        }
        case ROW_OPERATOR: result = EvaluateOperator(r); break;
        case ROW_FUNCTION:
        case 10:
            if (row.kind == ROW_FUNCTION && row.id == kFunctionIdIfc) {
                result = IsIfcMarker(row) ? -1 : EvaluateLazyIfc(-1, r);
            } else {
                result = EvaluateFunction(r);
            }
            break;
        case ROW_FORMULA:
        case ROW_LIST1_FORMULA:
        case ROW_LIST2_FORMULA: result = EvaluateFormulaReference(r); break;
        case ROW_SECURITY: result = SecurityRow(r); break;
        default: break;
    }
    --depth_;
    rowBusy_[r] = 0;
    return result;
}

int CCalcContext::PrepareArgs(int i, float* out, uint8_t* outSeries, CalcArgs& args) {
    const CompiledRow& row = rows[i];
    // A function that may change its arguments may change a constant row.
    const uint32_t flags = FindCalcFunctionFlags(row.id);
    const bool readsOnly = (flags & kCalcReadsArgumentsOnly) != 0;
    const bool keepsFirst = (flags & kCalcKeepsFirstArgument) != 0;
    args.n_ = barCount;
    args.result_ = out;
    args.resultSeries_ = outSeries;
    args.resultCopied_ = false;
    args.count_ = OperandCount(row);
    for (int k = 0; k < args.count_; ++k) {
        const int o = row.operands[k];
        if (o < 0 || o >= rowCount || o == i) return -1;
        if (!rows[o].buffer) {
            const int result = EvaluateOnDemand(o);
            if (result != 0) return result;
            if (!rows[o].buffer) return -1;
        }
        if (rowSeries_[o] == 0) {
            // Nothing was written into it: it reads as no value.
            FillNoValue(rows[o].buffer, static_cast<size_t>(barCount));
            FillNoValue(rows[o].buffer + static_cast<size_t>(barCount) * kSeriesPerBuffer, 2);
            rowSeries_[o] = 1;
        }
        if (!readsOnly && !(k == 0 && keepsFirst)) pool.Unmark(rows[o].buffer);
        args.values_[k] = rows[o].buffer;
        args.series_[k] = &rowSeries_[o];
        args.rows_[k] = &rows[o];
    }
    return 0;
}

int CCalcContext::EvaluateOperator(int i) {
    const int32_t id = rows[i].id;
    if ((id == kIdOutput || id == kIdAssign) && !rowUsed_[i]) return AssignInPlace(i);
    // Operators write every bar of their result themselves.
    if (FreshRow(i, 1, false) != 0) return -1;
    float* out = rows[i].buffer;
    const FunctionEntry* entry = FindFunctionById(id);
    if (!entry || !entry->isOperator() || !entry->implementation) {
        FillNoValue(out, static_cast<size_t>(barCount));
        SetTrailer(out, barCount, kDrawKindLine, 1);
        return 0;
    }
    CalcArgs args;
    rowBusy_[i] = 1;
    int result = PrepareArgs(i, out, &rowSeries_[i], args);
    if (result == 0 && args.count_ < 2) result = -1;
    evaluatingRow_ = i;
    if (result == 0 && PutOffOperator(id, out, args) == BarStepPlan::None) {
        RunBarSteps();
        result = entry->implementation(*this, out, args) < 0 ? -1 : 0;
    }
    evaluatingRow_ = -1;
    rowBusy_[i] = 0;
    // An operator's own result is an ordinary line; a copied buffer keeps
    // the trailer it came with.
    if (result == 0 && !args.ResultIsCopy()) SetTrailer(out, barCount, kDrawKindLine, 1);
    return result;
}

// NAME : X whose own result nobody reads: the name takes X's buffer, which
// no other row uses, instead of two copies.
int CCalcContext::AssignInPlace(int i) {
    const CompiledRow& row = rows[i];
    const int v = row.operands[0];
    const int x = row.operands[1];
    if (v < 0 || v >= rowCount || x < 0 || x >= rowCount || v == i || x == i || v == x) return -1;
    rowBusy_[i] = 1;
    const int result = rows[x].buffer ? 0 : EvaluateOnDemand(x);
    rowBusy_[i] = 0;
    if (result != 0) return result;
    if (!rows[x].buffer) return -1;
    rows[v].buffer = rows[x].buffer;
    rowSeries_[v] = rowSeries_[x];
    rows[i].buffer = rows[x].buffer;
    rowSeries_[i] = rowSeries_[x];
    rowKept_[x] = 1;  // the buffer is the name's now
    rowKept_[i] = 1;
    return 0;
}

int CCalcContext::EvaluateFunction(int i) {
    const FunctionEntry* entry = FindFunctionById(rows[i].id);
    if (!entry || !entry->implementation) return -1;
    const int form = entry->callForm();
    int drawKind = 0;
    int series = 1;
    FormTrailer(form, &drawKind, &series);
    if (float* column = BorrowedField(i, drawKind, series)) {
        rows[i].buffer = column;
        rowSeries_[i] = 1;
        return 0;
    }
    if (FreshRow(i, series, !(entry->implementationFlags & kCalcWritesEveryBar)) != 0) return -1;
    float* out = rows[i].buffer;
    CalcArgs args;
    rowBusy_[i] = 1;
    int result = PrepareArgs(i, out, &rowSeries_[i], args);
    if (result == 0 && PutOffFunction(i, out, args) == BarStepPlan::Planned) {
        rowBusy_[i] = 0;
        SetTrailer(out, barCount, drawKind, series);
        return 0;
    }
    if (result == 0) {
        RunBarSteps();
        evaluatingRow_ = i;
        const int called = entry->implementation(*this, out, args);
        evaluatingRow_ = -1;
        result = called < 0 ? -1 : (form == kCallFormStop && called == 1 ? 1 : 0);
    }
    rowBusy_[i] = 0;
    if (result < 0) return result;
    SetTrailer(out, barCount, drawKind, series);
    const uint8_t period = rows[i].period;
    if (period != kNoPeriod && period != periodType) ConvertToPeriod(out, period, AggregationOf(rows[i].id));
    return result;
}

// A price word over the current bars whose readers all read only takes the
// kept column of its field: the field is pulled out of the bars once, not
// copied for every row and run.
float* CCalcContext::BorrowedField(int i, int drawKind, int series) {
    const CompiledRow& row = rows[i];
    if (row.kind != ROW_FUNCTION || row.id < kIdOpen || row.id > kIdClosePrice || series != 1) return nullptr;
    if (crossMode || !bars || rowRewritten_[i] || rowKept_[i]) return nullptr;
    if (row.period != kNoPeriod && row.period != periodType) return nullptr;
    float* column = KeptField(row.id - kIdOpen);
    if (column) SetTrailer(column, barCount, drawKind, series);
    return column;
}

int CCalcContext::EvaluateLazyIfc(int marker, int call) {
    const CompiledRow& row = rows[call];
    const int x = row.operands[0];
    const int a = row.operands[1];
    const int b = row.operands[2];
    if (x < 0 || a <= x || b <= a || call <= b || (marker >= 0 && x <= marker)) return -1;
    if (FreshRow(call, 1, true) != 0) return -1;
    bool stopped = false;
    if (marker >= 0) {
        if (ExecuteRange(marker + 1, x, &stopped) != 0) return -1;
        if (stopped) return 1;
    }
    if (!rows[x].buffer && EvaluateOnDemand(x) != 0) return -1;
    RunBarSteps();
    const float last = rows[x].buffer[barCount - 1];
    const bool condition = last - 1.0f < kCalcEpsilon && 1.0f - last < kCalcEpsilon;
    const int branch = condition ? a : b;
    if (marker >= 0) {
        if (ExecuteRange(condition ? x + 1 : a + 1, branch, &stopped) != 0) return -1;
        if (stopped) return 1;
    }
    if (!rows[branch].buffer && EvaluateOnDemand(branch) != 0) return -1;
    RunBarSteps();
    rowSeries_[call] = CopyWholeBuffer(rows[call].buffer, rows[branch].buffer, rowSeries_[branch], barCount);
    SetTrailer(rows[call].buffer, barCount, kDrawKindLine, 1);
    return 0;
}

int CCalcContext::OutputSeries(int slot) const {
    return slot >= 0 && slot < kMaxFormulaLines ? outputSeries_[slot] : kSeriesPerBuffer;
}

int CCalcContext::CopyOutput(const float* buffer, int series, float* slot) {
    CalcEngine& engine = CalcEngine::Instance();
    const size_t capacity = engine.OutputCapacity(slot);
    const size_t floats = CalcBufferFloats(barCount);
    // A pool buffer too small for these bars is left alone rather than
    // overrun; buffers from elsewhere are taken at the caller's word.
    if (capacity && capacity < floats) return kSeriesPerBuffer;
    if (series <= 0) {
        engine.ResetOutput(slot, 0, floats);
        return 0;
    }
    // The series the line does not carry read as no value: in a pool
    // buffer that costs only what was written into them since the last run.
    const size_t written = static_cast<size_t>(barCount) * series;
    if (!PutOffCopy(buffer, series, slot)) {
        RunBarSteps();
        CopyFloats(slot, buffer, written);
    }
    engine.ResetOutput(slot, written, static_cast<size_t>(barCount) * kSeriesPerBuffer - written);
    slot[floats - 2] = buffer[floats - 2];
    slot[floats - 1] = buffer[floats - 1];
    return series < kSeriesPerBuffer ? series : kSeriesPerBuffer;
}

int CCalcContext::OutputRowForSlot(int slot) const {
    int k = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (rows[r].kind != ROW_OUTPUT) continue;
        const int target = listIndex == kFormulaTypeExpert ? rows[r].signal : k;
        ++k;
        if (target == slot) return r;
    }
    return -1;
}

void CCalcContext::CollectOutputs(float** outputs) {
    if (!outputs) return;
    const int lines = formulaRecord ? formulaRecord->nLineNum : 0;
    int k = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (rows[r].kind != ROW_OUTPUT) continue;
        const int slot = listIndex == kFormulaTypeExpert ? rows[r].signal : k;
        ++k;
        if (slot >= lines || slot >= kMaxFormulaLines || !outputs[slot] || !rows[r].buffer) continue;
        outputSeries_[slot] = static_cast<uint8_t>(CopyOutput(rows[r].buffer, rowSeries_[r], outputs[slot]));
    }
}

float* CCalcContext::BuiltinLine(int k) {
    if (k < 0 || k >= kMaxBuiltinOutputs) return nullptr;
    if (!builtinOutputs[k]) {
        builtinOutputs[k] = TakeBuffer(1);
        if (builtinOutputs[k]) SetTrailer(builtinOutputs[k], barCount, kDrawKindLine, 1);
    }
    return builtinOutputs[k];
}

int CCalcContext::PrepareBuiltin(tag_INDEXINFO* record) {
    const BuiltinIndicatorEntry* entry = FindBuiltinIndicator(record->acCode, listIndex);
    if (!entry) return -1;
    formulaRecord = record;
    rowCount = 0;
    const int count = record->nParaNum < kMaxBuiltinParams ? record->nParaNum : kMaxBuiltinParams;
    for (int k = 0; k < kMaxBuiltinParams; ++k) {
        float value = 0;
        if (k < count) {
            const tag_ParaInfo& para = record->aPara[k];
            value = ParamValue(record, k, periodType);
            const float low = para.nMin;
            const float high = para.nMax;
            // A missing value takes the default like one out of range does.
            if (!IsValidValue(value) || high <= value - kCalcEpsilon || low >= value + kCalcEpsilon) {
                value = para.nDefault;
            }
        }
        builtinParams[k] = value;
    }
    for (float*& line : builtinOutputs) line = nullptr;
    entry->routine(*this);
    return 0;
}

void CCalcContext::CopyBuiltinOutputs(float** outputs) {
    const tag_INDEXINFO* record = formulaRecord;
    const int lines = record->nLineNum < kMaxFormulaLines ? record->nLineNum : kMaxFormulaLines;
    for (int k = 0; outputs && k < lines && outputs[k]; ++k) {
        float* line = BuiltinLine(k);
        if (!line) continue;
        // Lines copied whole from a drawing carry their series count.
        const float counted = line[static_cast<size_t>(barCount) * kSeriesPerBuffer + 1];
        const int series =
            IsValidValue(counted) && counted >= 1 && counted <= kSeriesPerBuffer ? static_cast<int>(counted) : 1;
        outputSeries_[k] = static_cast<uint8_t>(CopyOutput(line, series, outputs[k]));
    }
}
