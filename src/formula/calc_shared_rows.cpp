// Repeated calls computed once.
//
// Formulas often ask for one value twice: BOLL's bands both take
// STD(CLOSE,M), KDJ takes LLV(LOW,N) twice. Before a run the rows get value
// numbers: a literal by its bits, a parameter by its number, a call of a
// function bound with kCalcReadsArgumentsOnly by the function and the value
// numbers of its operands; any other row is a value of its own. A row whose
// number an earlier row already has is dropped: its readers read the
// earlier row's buffer instead, which then lives until the last of them has
// run, and the rows that only the dropped row read are dropped with it.
//
// A shared buffer must stay as it was computed, so a row is dropped only
// when every reader of it and of the earlier row reads its arguments only.
// Formulas with conditional branches, security references or references to
// other formulas are run as they stand: there what runs, and in which
// context, depends on the run.
#include "formula/calc_context.h"

#include "formula/function_dictionary.h"
#include "formula/function_library.h"

#include <bit>
#include <cstring>

namespace {

// Rows that get a value number from their content.
bool Numbered(const CompiledRow& row) {
    return row.kind == ROW_NUMBER || row.kind == ROW_PARAM || CCalcContext::ReadsArgumentsOnly(row);
}

// Whether the formula may share rows at all.
bool Shareable(const CompiledRow* rows, int count) {
    for (int i = 0; i < count; ++i) {
        const int16_t kind = rows[i].kind;
        if (kind == ROW_SECURITY || kind == ROW_FORMULA || kind == ROW_LIST1_FORMULA || kind == ROW_LIST2_FORMULA ||
            kind == 9 || (kind == ROW_FUNCTION && rows[i].id == kFunctionIdIfc)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CCalcContext::ReadsArgumentsOnly(const CompiledRow& row) {
    if (row.kind != ROW_OPERATOR && !(row.kind == ROW_FUNCTION && row.period == kNoPeriod)) return false;
    return (FindCalcFunctionFlags(row.id) & kCalcReadsArgumentsOnly) != 0;
}

bool CCalcContext::KeepsOperand(const CompiledRow& row, int k) {
    if (row.kind != ROW_OPERATOR && !(row.kind == ROW_FUNCTION && row.period == kNoPeriod)) return false;
    const uint32_t flags = FindCalcFunctionFlags(row.id);
    return (flags & kCalcReadsArgumentsOnly) != 0 || (k == 0 && (flags & kCalcKeepsFirstArgument) != 0);
}

bool CCalcContext::HasOperands(const CompiledRow& row) {
    if (row.kind == ROW_NUMBER || row.kind == ROW_SECURITY) return false;
    return !(row.kind == ROW_FUNCTION && row.id == kFunctionIdIfc && row.operands[2] < 0);
}

bool CCalcContext::SameValue(int a, int b) const {
    const CompiledRow& x = rows[a];
    const CompiledRow& y = rows[b];
    if (x.kind != y.kind || x.id != y.id) return false;
    if (x.kind == ROW_NUMBER) return std::bit_cast<uint32_t>(x.constant) == std::bit_cast<uint32_t>(y.constant);
    if (x.kind == ROW_PARAM) return true;
    for (int k = 0; k < kMaxRowOperands; ++k) {
        const int p = x.operands[k];
        const int q = y.operands[k];
        if ((p < 0) != (q < 0)) return false;
        if (p < 0) return true;
        if (p >= rowCount || q >= rowCount || valueNumber_[p] != valueNumber_[q]) return false;
    }
    return true;
}

uint32_t CCalcContext::ValueHash(int i) const {
    const CompiledRow& row = rows[i];
    uint32_t h = static_cast<uint32_t>(row.kind) * 0x9E3779B1u ^ static_cast<uint32_t>(row.id);
    if (row.kind == ROW_NUMBER) return (h ^ std::bit_cast<uint32_t>(row.constant)) * 0x85EBCA6Bu;
    for (int k = 0; k < kMaxRowOperands && row.kind != ROW_PARAM && row.operands[k] >= 0; ++k) {
        const int o = row.operands[k];
        h = (h ^ static_cast<uint32_t>(o < rowCount ? valueNumber_[o] : o)) * 0x85EBCA6Bu;
    }
    return h ^ (h >> 15);
}

void CCalcContext::ShareRepeatedRows() {
    const int count = rowCount;
    rowDropped_.assign(static_cast<size_t>(count), 0);
    if (crossMode || !Shareable(rows, count)) return;
    // Value numbers, through a table of the first row of each value.
    valueNumber_.resize(static_cast<size_t>(count));
    size_t slots = 16;
    while (slots < 2 * static_cast<size_t>(count)) slots *= 2;
    valueTable_.assign(slots, -1);
    bool repeated = false;
    for (int i = 0; i < count; ++i) {
        valueNumber_[i] = i;
        if (!Numbered(rows[i])) continue;
        for (size_t s = ValueHash(i) & (slots - 1);; s = (s + 1) & (slots - 1)) {
            const int j = valueTable_[s];
            if (j < 0) {
                valueTable_[s] = i;
                break;
            }
            if (SameValue(i, j)) {
                valueNumber_[i] = j;
                repeated = true;
                break;
            }
        }
    }
    if (!repeated) return;
    // Readers of each row, and how many of them may change what they read.
    readerCount_.assign(static_cast<size_t>(count), 0);
    writingReaders_.assign(static_cast<size_t>(count), 0);
    for (int j = 0; j < count; ++j) {
        if (!HasOperands(rows[j])) continue;
        for (int k = 0; k < kMaxRowOperands && rows[j].operands[k] >= 0; ++k) {
            const int o = rows[j].operands[k];
            if (o >= count) continue;
            ++readerCount_[o];
            if (!KeepsOperand(rows[j], k)) ++writingReaders_[o];
        }
    }
    for (int i = 0; i < count; ++i) {
        const int r = valueNumber_[i];
        if (r == i || !ReadsArgumentsOnly(rows[i]) || writingReaders_[i] || writingReaders_[r]) continue;
        for (int j = i + 1; j < count; ++j) {
            if (!HasOperands(rows[j]) || rowDropped_[j]) continue;
            for (int k = 0; k < kMaxRowOperands && rows[j].operands[k] >= 0; ++k) {
                if (rows[j].operands[k] != i) continue;
                rows[j].operands[k] = static_cast<int16_t>(r);
                ++readerCount_[r];
            }
        }
        readerCount_[i] = 0;
        DropUnread(i);
    }
}

// Drops row i, whose value nobody reads any more, and the rows only it read.
void CCalcContext::DropUnread(int i) {
    rowDropped_[i] = 1;
    const CompiledRow& row = rows[i];
    if (!HasOperands(row)) return;
    for (int k = 0; k < kMaxRowOperands && row.operands[k] >= 0; ++k) {
        const int o = row.operands[k];
        if (o >= rowCount || rowDropped_[o]) continue;
        if (--readerCount_[o] == 0 && Numbered(rows[o])) DropUnread(o);
    }
}
