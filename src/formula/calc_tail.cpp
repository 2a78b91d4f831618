// Runs over the newest bars only. A live quote moves the last bar and a new
// bar is appended at the end: a formula of causal rows then computes the
// same values as before on every earlier bar, so its rows keep their
// buffers between runs and a later run writes them from the first bar that
// changed. Functions that carry a running state (the recursive averages,
// sliding sums) keep it at one bar of the run over all bars, a block
// boundary of their own, and go on from there.
//
// A formula is kept only when every row is one the run can redo this way:
// numbers, parameters, variables, causal operators and causal functions
// whose counts are literals or parameters that look back (at least 0).
// Anything else (branches, references, other periods, functions that read
// the last bar or ask the host) runs over all bars as ever, and so do runs
// over bars that did not change since the kept run and series longer than
// kMaxKeptBars.
#include "formula/calc_context.h"

#include "formula/calc_series.h"
#include "formula/function_dictionary.h"
#include "formula/function_library.h"

#include <algorithm>
#include <cstring>

namespace {

// Bars before the last one at which the points are kept: a run going on
// from them redoes at least this many.
constexpr int32_t kTailBars = 64;
// A run going on from points this far behind the last bar runs over all
// bars instead, and keeps new points.
constexpr int32_t kMaxTailBars = 1024;
// Room for bars appended before the buffers must grow.
constexpr int32_t kHeadroomBars = 256;
// Formulas kept per context (one chart shows a handful), the one run
// longest ago dropped first.
constexpr size_t kMaxKeptRuns = 16;

// The assignments (NAME : X, NAME := X) copy a whole value.
constexpr int32_t kOutputAssignId = 58;
constexpr int32_t kVariableAssignId = 108;

bool IsCountRow(const CompiledRow& row) { return row.kind == ROW_NUMBER || row.kind == ROW_PARAM; }

}  // namespace

void CCalcContext::NoteBarsChanged(int32_t from) {
    barsChangesKnown_ = true;
    for (const std::unique_ptr<KeptRun>& run : keptRuns_) run->changedFrom = std::min(run->changedFrom, from);
    for (int32_t& same : fieldSameBars_) same = std::min(same, from);
}

CCalcContext::ResumePoint* CCalcContext::RowResume() {
    if (!kept_ || evaluatingRow_ < 0 || evaluatingRow_ >= static_cast<int>(kept_->points.size())) return nullptr;
    return &kept_->points[static_cast<size_t>(evaluatingRow_)];
}

int32_t CCalcContext::ResumeLimit() const { return kept_ ? kept_->checkpoint : 0; }

bool CCalcContext::KeepsRows(const tag_INDEXINFO* record) const {
    if (!barsChangesKnown_ || depth_ != 0 || crossMode || !bars || !record) return false;
    for (int i = 0; i < rowCount; ++i) {
        if (rowDropped_[i]) continue;
        const CompiledRow& row = rows[i];
        switch (row.kind) {
            case ROW_NUMBER:
            case ROW_PARAM:
            case ROW_ASSIGN:
            case ROW_OUTPUT:
            case ROW_VARIABLE: continue;
            case ROW_OPERATOR:
                if (row.id != kOutputAssignId && row.id != kVariableAssignId &&
                    !(FindCalcFunctionFlags(row.id) & kCalcCausal))
                    return false;
                continue;
            case ROW_FUNCTION: break;
            default: return false;
        }
        if (row.id == kFunctionIdIfc || !(FindCalcFunctionFlags(row.id) & kCalcCausal)) return false;
        if (row.period != kNoPeriod && row.period != periodType) return false;
        for (int k = 1; k < kMaxRowOperands && row.operands[k] >= 0; ++k) {
            const int o = row.operands[k];
            if (o >= rowCount || !IsCountRow(rows[o])) return false;
            if (rows[o].kind == ROW_PARAM && (rows[o].id < 0 || rows[o].id >= record->nParaNum)) return false;
            const float count =
                rows[o].kind == ROW_NUMBER ? rows[o].constant : ParamValue(record, rows[o].id, periodType);
            if (!IsValidValue(count) || count < 0) return false;
        }
    }
    return true;
}

bool CCalcContext::BeginKeptRun(const tag_INDEXINFO* record, const CompiledFormula* compiled) {
    kept_ = nullptr;
    resuming_ = false;
    tailFrom_ = 0;
    if (!barsChangesKnown_ || barCount > kMaxKeptBars || depth_ != 0 || crossMode || !bars || !record) return false;
    // Bars that did not change since the formula's kept run: a run over all
    // of them, as ever, and the kept rows stay as they are.
    for (const std::unique_ptr<KeptRun>& kept : keptRuns_)
        if (kept->record == record && kept->period == periodType && kept->bars == barCount &&
            kept->changedFrom >= barCount)
            return false;
    if (!KeepsRows(record)) return false;
    std::vector<float> params;
    for (int k = 0; k < record->nParaNum && k < kMaxFormulaParams; ++k)
        params.push_back(ParamValue(record, k, periodType));
    const size_t rowBytes = sizeof(CompiledRow) * static_cast<size_t>(rowCount);
    KeptRun* run = nullptr;
    for (auto it = keptRuns_.begin(); it != keptRuns_.end(); ++it) {
        const KeptRun& kept = **it;
        if (kept.record == record && kept.period == periodType && kept.params == params &&
            kept.rows.size() == static_cast<size_t>(rowCount) &&
            std::memcmp(kept.rows.data(), compiled->rows, rowBytes) == 0) {
            run = it->get();
            std::rotate(it, it + 1, keptRuns_.end());  // the last one run goes last
            break;
        }
    }
    const int32_t n = barCount;
    if (run && run->bars > 0 && n <= run->capacity && run->changedFrom >= run->checkpoint &&
        n - run->checkpoint <= kMaxTailBars) {
        kept_ = run;
        resuming_ = true;
        tailFrom_ = std::min({run->changedFrom, run->bars, n});
        return true;
    }
    if (!run) {
        if (keptRuns_.size() >= kMaxKeptRuns) keptRuns_.erase(keptRuns_.begin());
        keptRuns_.push_back(std::make_unique<KeptRun>());
        run = keptRuns_.back().get();
        run->record = record;
        run->period = periodType;
        run->params = std::move(params);
        run->rows.assign(compiled->rows, compiled->rows + rowCount);
    }
    if (n > run->capacity) {
        run->buffers.clear();
        run->capacity = n + kHeadroomBars;
    }
    run->buffers.resize(static_cast<size_t>(rowCount));
    run->points.assign(static_cast<size_t>(rowCount), ResumePoint{});
    run->bars = 0;
    run->checkpoint = std::max(0, n - kTailBars);
    kept_ = run;
    return true;
}

void CCalcContext::EndKeptRun(bool ok) {
    if (kept_) {
        kept_->bars = ok ? barCount : 0;
        kept_->changedFrom = barCount;
    }
    kept_ = nullptr;
    resuming_ = false;
    tailFrom_ = 0;
    evaluatingRow_ = -1;
}

float* CCalcContext::KeptBuffer(int i) {
    NoValueMemory& memory = kept_->buffers[static_cast<size_t>(i)];
    if (!memory.data()) {
        // A row that had no buffer of its own in the kept run holds none of
        // its bars: this run cannot go on from it.
        keptMissed_ |= resuming_;
        memory = NoValueMemory::Allocate(CalcBufferFloats(kept_->capacity));
    }
    return memory.data();
}
