// Texts put together at random from formula fragments: the compiler either
// refuses them (no compiled block, failure flag set) or produces rows that
// the interpreter can run in order: every operand names an earlier row and
// every IFC marker names its call row further on.
#include "formula/superanaly.h"
#include "formula_test_support.h"
#include "vezeveza/memory.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using formulatest::EngineTest;
using formulatest::G;
using formulatest::MakeRecord;

const char* const kPieces[] = {
    "X",           ":",  ":=",   "C",      "O",  "MA(",       "SUM(",      ")",        "(",       ",",   "+",
    "-",           "*",  "/",    "\"",     "'",  "$",         "#WEEK",     "#",        "{",       "}",   ";",
    "AND",         "OR", "1",    "2.5",    ".",  "MACD",      "MACD.DIF",  "IFC(",     "STRCAT(", "'a'", "COLORRED",
    ",LINETHICK3", " ",  "\r\n", "000001", "亄", "均线",      "EXPLORER.", "!",        "=",       "<>",  ">=",
    "&&",          "||", "A",    "B:=",    "Y:", "DRAWTEXT(", "NDB",       "\"MACD\"", ".DEA",    "FZ",  "FZ.X"};

class CompileRobustness : public EngineTest {};

TEST_F(CompileRobustness, RandomTextsCompileToRunnableRowsOrFail) {
    auto fz = MakeRecord("FZ", "X:C;");
    ASSERT_EQ(calc_.AddFormula(fz.get()), 1);
    std::mt19937 rng(20261217);
    int compiled = 0;
    for (int it = 0; it < 4000; ++it) {
        std::string text;
        int n = static_cast<int>(rng() % 30);
        for (int i = 0; i < n; ++i) text += kPieces[rng() % (sizeof kPieces / sizeof *kPieces)];
        if (rng() % 2) text += ";";
        auto r =
            MakeRecord("T" + std::to_string(it % 7), text, static_cast<uint8_t>(rng() % 6), rng() % 3 ? "" : "N 5");
        int ok = calc_.CompileFormula(r.get());
        const CompiledFormula* block = r->pCompiled;
        if (!ok) {
            EXPECT_EQ(block, nullptr) << text;
            EXPECT_NE(r->nDelStatus & kFormulaCompileFailed, 0u) << text;
            continue;
        }
        ++compiled;
        ASSERT_NE(block, nullptr) << text;
        for (int i = 0; i < block->rowCount; ++i) {
            const CompiledRow& row = block->rows[i];
            if (row.kind == ROW_FUNCTION && row.id == 1142 && row.operands[2] < 0) {
                EXPECT_GT(row.callRow, i) << text;
                EXPECT_LT(row.callRow, block->rowCount) << text;
                continue;
            }
            if (row.kind != ROW_OPERATOR && row.kind != ROW_FUNCTION && row.kind != ROW_FORMULA) continue;
            for (int k = 0; k < kMaxRowOperands && row.operands[k] >= 0; ++k) {
                EXPECT_LT(row.operands[k], i) << text << " row " << i;
            }
        }
        // The stored formula FZ changes under the compiler's feet now and then.
        if (it % 50 == 0) {
            tag_INDEXINFO* stored = calc_.FindFormula(0, "FZ");
            clibFree(stored->lpszDefTxt);
            stored->lpszDefTxt = clibStrDup(G(text).c_str());
        }
    }
    EXPECT_GT(compiled, 0);
}

}  // namespace
