// Compiling user formulas: 500 formulas of typical size (indicator texts of
// three to seven statements with parameters, calls, comparisons and drawing
// attributes), the way the store compiles them when they are added or run.
// The store loads its user formula file at start and saves it when destroyed,
// so each store works in a fresh folder: no run or iteration sees the
// formulas an earlier one saved.
#include "../../tests/support/temp_dir.h"
#include "formula/compiled_formula.h"
#include "formula/gbk_text.h"
#include "formula/main_calc_interface.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Literals inside one entry join because no comma stands between them, so a comma dropped between
// entries would merge two formulas. A parameter used in a text must be N1 or N2, the two that
// Corpus declares.
const char* const kTemplates[] = {
    "LC:=REF(CLOSE,1);\r\nRSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100;\r\n"
    "RSI2:SMA(MAX(CLOSE-LC,0),N2,1)/SMA(ABS(CLOSE-LC),N2,1)*100;\r\nA:20,DOTLINE;\r\nB:80,DOTLINE;",
    "RSV:=(CLOSE-LLV(LOW,N1))/(HHV(HIGH,N1)-LLV(LOW,N1))*100;\r\nK:SMA(RSV,N2,1);\r\n"
    "D:SMA(K,3,1);\r\nJ:3*K-2*D,COLORMAGENTA;\r\nDRAWTEXT(CROSS(K,D),D,'BUY');",
    "DIF:EMA(CLOSE,N1)-EMA(CLOSE,N2);\r\nDEA:EMA(DIF,9);\r\nMACD:(DIF-DEA)*2,COLORSTICK;\r\n"
    "{golden cross}GX:CROSS(DIF,DEA),NODRAW;",
    "MID:MA(CLOSE,N1);\r\nUPPER:MID+2*STD(CLOSE,N1),COLORRED;\r\nLOWER:MID-2*STD(CLOSE,N1),COLORGREEN;\r\n"
    "WIDTH:=(UPPER-LOWER)/MID*100;\r\nSQ:WIDTH<N2,NODRAW;",
    "TYP:=(HIGH+LOW+CLOSE)/3;\r\nCCI:(TYP-MA(TYP,N1))/(0.015*AVEDEV(TYP,N1));\r\nUP:100,POINTDOT;\r\n"
    "DN:-100,POINTDOT;\r\nSIG:IF(CCI>100,1,IF(CCI<-100,-1,0)),NODRAW;",
    "WR1:100*(HHV(HIGH,N1)-CLOSE)/(HHV(HIGH,N1)-LLV(LOW,N1));\r\n"
    "WR2:100*(HHV(HIGH,N2)-CLOSE)/(HHV(HIGH,N2)-LLV(LOW,N2)),LINETHICK2;",
    "MTR:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(REF(CLOSE,1)-LOW)),N1);\r\n"
    "HD:=HIGH-REF(HIGH,1);\r\nLD:=REF(LOW,1)-LOW;\r\nDMP:=SUM(IF(HD>0&&HD>LD,HD,0),N1);\r\n"
    "DMM:=SUM(IF(LD>0&&LD>HD,LD,0),N1);\r\nPDI:DMP*100/MTR;\r\nMDI:DMM*100/MTR;\r\n"
    "ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,N2);",
    "BIAS1:(CLOSE-MA(CLOSE,N1))/MA(CLOSE,N1)*100;\r\nBIAS2:(CLOSE-MA(CLOSE,N2))/MA(CLOSE,N2)*100;\r\n"
    "BIAS3:(CLOSE-MA(CLOSE,24))/MA(CLOSE,24)*100;",
    "MTM:CLOSE-REF(CLOSE,N1);\r\nMAMTM:MA(MTM,N2);\r\nSTICKLINE(MTM>0,0,MTM,0.8,0),COLORRED;\r\n"
    "STICKLINE(MTM<=0,0,MTM,0.8,0),COLORGREEN;",
    "VA:=IF(CLOSE>REF(CLOSE,1),VOL,-VOL);\r\nOBV:SUM(IF(CLOSE=REF(CLOSE,1),0,VA),0);\r\n"
    "MAOBV:MA(OBV,N1);\r\nW:CLOSE#WEEK>MA(CLOSE#WEEK,N2),NODRAW;",
};

struct Corpus {
    std::vector<tag_INDEXINFO*> records;

    Corpus() {
        constexpr int kCount = 500;
        constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];
        for (int i = 0; i < kCount; ++i) {
            auto* r = new tag_INDEXINFO;
            // The parameter loop below counts up from the zero this leaves in nParaNum.
            std::memset(static_cast<void*>(r), 0, sizeof *r);
            std::snprintf(r->acCode, sizeof r->acCode, "USR%d", i);
            std::string text = kTemplates[i % kTemplateCount];
            // The extra statement makes all 500 texts differ although templates repeat: record 13
            // uses template 3 and ends in TAG:13,NODRAW;. The leading line break keeps it apart
            // from the template's last statement.
            text += "\r\nTAG:" + std::to_string(i) + ",NODRAW;";
            r->lpszDefTxt = new char[text.size() + 1];
            std::memcpy(r->lpszDefTxt, text.c_str(), text.size() + 1);
            r->nIndexNo = -1;
            r->nDelStatus = kFormulaUser;
            const char* names[2] = {"N1", "N2"};
            for (int p = 0; p < 2; ++p) {
                tag_ParaInfo& para = r->aPara[r->nParaNum++];
                std::strcpy(para.acParaName, names[p]);
                para.nMin = 1;
                para.nMax = 200;
                para.nStep = 1;
                // N1 runs from 6 to 10 and N2 from 12 to 16, inside the limits of 1 and 200.
                // Record 13 has 13 % 5 = 3, so N1 = 9 and N2 = 15. As 5 divides the ten templates,
                // a template gets the same defaults in each of its records.
                para.nDefault = static_cast<float>(6 + 6 * p + i % 5);
                para.afValue[0] = para.nDefault;
            }
            records.push_back(r);
        }
    }
    ~Corpus() {
        for (tag_INDEXINFO* r : records) {
            CompiledFormula::Free(r->pCompiled);
            delete[] r->lpszDefTxt;
            delete r;
        }
    }
};

// The store is made, loaded and destroyed outside the loop, so the CompileFormula calls are what
// is timed, and the same records are compiled again in each iteration. Locals die in reverse
// order: the corpus, then the store, then the folder.
void BM_Compile500UserFormulas(benchmark::State& state) {
    kivtest::TempDir folder;  // outlives the store, which saves into it
    if (folder.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    CMainCalcInterface calc;
    calc.LoadUserFormulas(folder.file("PriGS.dat").c_str());
    Corpus corpus;
    for (auto _ : state) {
        int compiled = 0;
        for (tag_INDEXINFO* r : corpus.records) compiled += calc.CompileFormula(r);
        // The results are summed, so a call that returns 0 leaves the total short of 500 and ends
        // the run with an error instead of a time.
        if (compiled != 500) {
            state.SkipWithError("a formula did not compile");
            break;
        }
        benchmark::DoNotOptimize(compiled);
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Compile500UserFormulas)->Unit(benchmark::kMillisecond);

// Each iteration adds the same 500 records to a new, loaded store, which is made and destroyed
// while the timer is paused.
void BM_Add500UserFormulas(benchmark::State& state) {
    Corpus corpus;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<kivtest::TempDir>();
        if (folder->path().empty()) {
            state.SkipWithError("no temporary folder");
            state.ResumeTiming();
            break;
        }
        // Held by pointer so that the store can be destroyed inside the paused section; a plain
        // local would live to the end of the loop body, after timing resumes.
        auto calc = std::make_unique<CMainCalcInterface>();
        calc->LoadUserFormulas(folder->file("PriGS.dat").c_str());
        state.ResumeTiming();
        int added = 0;
        for (tag_INDEXINFO* r : corpus.records) added += calc->AddFormula(r);
        if (added != 500) {
            state.SkipWithError("a formula was refused");
            break;
        }
        state.PauseTiming();
        // The store must go before its folder because its destructor saves a file there. On the
        // early break above, reverse order of declaration gives the same sequence.
        calc.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Add500UserFormulas)->Unit(benchmark::kMillisecond);

}  // namespace
