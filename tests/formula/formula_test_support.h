// Helpers shared by the formula engine's tests: records made from texts, a
// readable dump of compiled rows, GBK conversion of expected texts.
#pragma once

#include "formula/compiled_formula.h"
#include "formula/formula_lists.h"
#include "formula/gbk_text.h"
#include "formula/indexinfo.h"
#include "formula/main_calc_interface.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace formulatest {

// A bar without value in an expected series.
inline constexpr double N = NAN;

// GBK form of an expected UTF-8 text.
inline std::string G(const std::string& utf8) { return Utf8ToGbk(utf8); }

struct RecordDeleter {
    void operator()(tag_INDEXINFO* r) const {
        CompiledFormula::Free(r->pCompiled);
        delete[] r->lpszDefTxt;
        delete r;
    }
};
using Record = std::unique_ptr<tag_INDEXINFO, RecordDeleter>;

// A zeroed record as an editor would fill it: name, text (UTF-8, stored as
// GBK), formula type, parameters "NAME DEFAULT" separated by ';'.
inline Record MakeRecord(const std::string& name, const std::string& text, uint8_t type = 0,
                         const std::string& params = "", int16_t index = -1) {
    Record r(new tag_INDEXINFO);
    std::memset(static_cast<void*>(r.get()), 0, sizeof(tag_INDEXINFO));
    std::string gbkName = G(name);
    std::strncpy(r->acCode, gbkName.c_str(), sizeof r->acCode - 1);
    std::string gbk = G(text);
    r->lpszDefTxt = new char[gbk.size() + 1];
    std::memcpy(r->lpszDefTxt, gbk.c_str(), gbk.size() + 1);
    r->nSet = type;
    r->nIndexNo = index;
    r->nDrawMode = 2;
    r->nDelStatus = kFormulaUser;
    size_t pos = 0;
    while (pos < params.size()) {
        size_t end = params.find(';', pos);
        if (end == std::string::npos) end = params.size();
        std::string one = params.substr(pos, end - pos);
        pos = end + 1;
        char pname[16] = {};
        float def = 0;
        if (std::sscanf(one.c_str(), "%15s %f", pname, &def) != 2) continue;
        tag_ParaInfo& p = r->aPara[r->nParaNum++];
        std::strncpy(p.acParaName, pname, sizeof p.acParaName - 1);
        p.nMin = 0;
        p.nMax = 1000;
        p.nStep = 1;
        p.nDefault = def;
        p.afValue[0] = def;
    }
    return r;
}

// One row in a short readable form:
//   OUT#slot  ASG#slot  VAR#slot  PAR#n  NUM value  SEC text
//   FN id(operands)  OP id(operands)  REF id.output(operands)
// with "@period" when a period is set and "!signal" for a non-zero signal.
inline std::string DumpRow(const CompiledRow& row) {
    char buf[128];
    std::string ops;
    auto operands = [&row]() {
        std::string s;
        for (int i = 0; i < kMaxRowOperands && row.operands[i] >= 0; ++i) {
            s += (i ? "," : "(") + std::to_string(row.operands[i]);
        }
        return s.empty() ? s : s + ")";
    };
    switch (row.kind) {
        case ROW_OUTPUT: std::snprintf(buf, sizeof buf, "OUT#%d", row.id); break;
        case ROW_ASSIGN: std::snprintf(buf, sizeof buf, "ASG#%d", row.id); break;
        case ROW_VARIABLE: std::snprintf(buf, sizeof buf, "VAR#%d", row.id); break;
        case ROW_PARAM: std::snprintf(buf, sizeof buf, "PAR#%d", row.id); break;
        case ROW_NUMBER: std::snprintf(buf, sizeof buf, "NUM %g", row.constant); break;
        case ROW_SECURITY: std::snprintf(buf, sizeof buf, "SEC %s", row.text); break;
        case ROW_FUNCTION:
            if (row.id == 1142 && row.operands[2] < 0) {
                std::snprintf(buf, sizeof buf, "MARK %d", row.callRow);
            } else {
                std::snprintf(buf, sizeof buf, "FN %d%s", row.id, operands().c_str());
            }
            break;
        case ROW_OPERATOR: std::snprintf(buf, sizeof buf, "OP %d%s", row.id, operands().c_str()); break;
        case ROW_FORMULA:
            std::snprintf(buf, sizeof buf, "REF %d.%d%s", row.id, row.outputNo, operands().c_str());
            break;
        default: std::snprintf(buf, sizeof buf, "KIND%d %d", row.kind, row.id); break;
    }
    std::string s = buf;
    if (row.period != kNoPeriod) s += "@" + std::to_string(row.period);
    if (row.signal) s += "!" + std::to_string(row.signal);
    return s;
}

inline std::string Dump(const CompiledFormula* block) {
    if (!block) return "<none>";
    std::string s;
    for (int i = 0; i < block->rowCount; ++i) {
        if (i) s += "; ";
        s += DumpRow(block->rows[i]);
    }
    return s;
}

// An engine with its store loaded from a user formula file in a folder of
// its own (the engine saves the file when it goes), torn down after each
// test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(calc_.LoadUserFormulas(dir_.file("PriGS.dat").c_str())); }

    // List-0 index of a formula by exact name, -1 when absent.
    int IndexOf(const char* name) {
        tag_INDEXINFO* r = calc_.FindFormula(0, G(name).c_str());
        return r ? r->nIndexNo : -1;
    }

    kivtest::TempDir dir_;  // outlives calc_, which saves into it
    CMainCalcInterface calc_;
};

}  // namespace formulatest
