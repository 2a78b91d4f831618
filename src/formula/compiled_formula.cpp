/*
 * Builds, copies and frees the single heap block that holds a compiled formula, with one size
 * calculation shared by allocation and copying so that both agree on its extent.
 */
#include "formula/compiled_formula.h"

#include "vezeveza/check.h"
#include "vezeveza/memory.h"

#include <cstddef>
#include <cstring>

CompiledRow CompiledRow::Blank() {
    CompiledRow row;
    std::memset(&row, 0, sizeof row);
    // This fills all 32 bytes of the union, so a blank row's text and constant are not zero
    // either.
    for (int16_t& operand : row.operands) operand = -1;
    row.period = kNoPeriod;
    return row;
}

namespace {

size_t BlockSize(int n) { return offsetof(CompiledFormula, rows) + sizeof(CompiledRow) * static_cast<size_t>(n); }

}  // namespace

CompiledFormula* CompiledFormula::Allocate(int n) {
    if (n < 1 || n > kMaxCompiledRows) return nullptr;
    auto* block = static_cast<CompiledFormula*>(clibMalloc(BlockSize(n)));
    if (block) block->rowCount = n;
    return block;
}

CompiledFormula* CompiledFormula::Clone(const CompiledFormula* block) {
    if (!block) return nullptr;
    CompiledFormula* copy = Allocate(block->rowCount);
    if (copy) std::memcpy(copy, block, BlockSize(block->rowCount));
    return copy;
}

void CompiledFormula::Free(CompiledFormula* block) { clibFree(block); }
