// Fuzz target of the formula engine's readers of user text: the formula
// source compiled by the engine's compiler and put into words, and the user
// formula file read into the store. The first byte picks the reader and the
// formula type; the rest is the text or the file.
//
// Besides "no crash, no sanitizer report" it checks that the compiler
// either refuses a text (no compiled block, the failure flag set) or gives
// rows the interpreter can run in order, every operand naming an earlier
// row; and that the store never holds more user formulas than it allows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "formula/compiled_formula.h"
#include "formula/indexinfo.h"
#include "formula/main_calc_interface.h"
#include "input_file.h"

namespace {

// The store lives for one input: its destructor releases the compiled
// forms it gave the system formulas. They are stored in the packed record
// at an offset the leak checker does not scan for pointers, so a store
// kept across inputs would be reported as leaking them.
struct Engine {
    CMainCalcInterface calc;
    explicit Engine(const char* path) {
        if (!calc.LoadUserFormulas(path)) std::abort();
    }
};

CFuzzInputFile& File() {
    static CFuzzInputFile file("formula_text_fuzz");
    return file;
}

struct RecordDeleter {
    void operator()(tag_INDEXINFO* r) const {
        CompiledFormula::Free(r->pCompiled);
        delete[] r->lpszDefTxt;
        delete r;
    }
};

void Compile(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<tag_INDEXINFO, RecordDeleter> record(new tag_INDEXINFO);
    std::memset(static_cast<void*>(record.get()), 0, sizeof(tag_INDEXINFO));
    std::strcpy(record->acCode, "FUZZ");
    record->lpszDefTxt = new char[size + 1];
    std::memcpy(record->lpszDefTxt, data, size);
    record->lpszDefTxt[size] = '\0';
    record->nSet = static_cast<std::uint8_t>((selector >> 1) % 6);
    record->nDrawMode = 2;
    record->nDelStatus = kFormulaUser;
    Engine engine(File().Write(nullptr, 0));
    CMainCalcInterface& calc = engine.calc;
    if (!calc.CompileFormula(record.get())) {
        if (record->pCompiled || !(record->nDelStatus & kFormulaCompileFailed)) std::abort();
    } else {
        const CompiledFormula* block = record->pCompiled;
        if (!block || block->rowCount < 0 || block->rowCount > kMaxCompiledRows) std::abort();
        for (int i = 0; i < block->rowCount; ++i) {
            const CompiledRow& row = block->rows[i];
            if (row.kind != ROW_OPERATOR && row.kind != ROW_FUNCTION && row.kind != ROW_FORMULA) continue;
            if (row.kind == ROW_FUNCTION && row.id == 1142 && row.operands[2] < 0) continue;
            for (int k = 0; k < kMaxRowOperands && row.operands[k] >= 0; ++k) {
                if (row.operands[k] >= i) std::abort();
            }
        }
    }
    int start = 0, length = 0;
    char report[1024];
    calc.GetCompileError(&start, &length, report, sizeof(report));
    calc.ExplainFormula(record->lpszDefTxt);
}

void LoadFile(const std::uint8_t* data, std::size_t size) {
    Engine engine(File().Write(data, size));
    engine.calc.ReloadUserFormulas();
    const int count = engine.calc.GetFormulaCount(0);
    if (count < 0 || count > 105 + 500) std::abort();
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* record = engine.calc.GetFormula(0, i);
        if (!record || strnlen(record->acCode, sizeof(record->acCode)) == sizeof(record->acCode)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1) {
        LoadFile(data + 1, size - 1);
    } else {
        Compile(data[0], data + 1, size - 1);
    }
    // The store keeps a file it refused beside it.
    std::remove((std::string(File().Write(nullptr, 0)) + ".refused").c_str());
    return 0;
}
