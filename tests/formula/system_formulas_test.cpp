// The system formulas: every text compiles into as many output lines as
// the record announces (charts allocate outputs before the first compile),
// each runs once its functions are in the library, and KDJ gives the values
// of its definition on the fixture.
#include "formula/function_dictionary.h"
#include "formula/system_formula_help.h"
#include "formula/system_formulas.h"
#include "runtime_test_support.h"

namespace formulatest {
namespace {

using SystemFormulaTest = RuntimeTest;

bool HasText(const tag_INDEXINFO* r) {
    const char* text = r->lpszDefTxt;
    return text && *text;
}

// Whether every function the compiled formula calls is built.
bool AllFunctionsBuilt(const tag_INDEXINFO* r) {
    const CompiledFormula* compiled = r->pCompiled;  // copied: the record is packed
    for (int i = 0; compiled && i < compiled->rowCount; ++i) {
        const CompiledRow& row = compiled->rows[i];
        if ((row.kind == ROW_FUNCTION || row.kind == 10) && row.id != kFunctionIdIfc && !FindCalcFunction(row.id)) {
            return false;
        }
    }
    return true;
}

TEST_F(SystemFormulaTest, EveryTextCompilesIntoTheAnnouncedLines) {
    int texts = 0;
    for (int i = 0; i < calc_.GetFormulaCount(0); ++i) {
        tag_INDEXINFO* r = calc_.GetFormula(0, i);
        const std::string name = GbkToUtf8(r->acCode);
        if (r->nDelStatus & kFormulaBuiltin) {
            EXPECT_FALSE(HasText(r)) << name;
            continue;
        }
        ASSERT_TRUE(HasText(r)) << name << " has no text";
        ++texts;
        const int announced = r->nLineNum;
        EXPECT_EQ(calc_.CompileFormula(r), 1) << name;
        EXPECT_EQ(r->nLineNum, announced) << name;
        EXPECT_GE(r->nLineNum, 1) << name;
        const char* guide = r->lpszParaTxt;
        if (r->nParaNum) {
            EXPECT_NE(guide, nullptr) << name;
        }
    }
    EXPECT_EQ(texts, kSystemFormulaCount - 12);
}

TEST_F(SystemFormulaTest, FormulasRunOnceTheirFunctionsAreBuilt) {
    // A longer series, so that the longest windows (125 and 170 bars) fill.
    std::vector<CallerBar> bars;
    for (int i = 0; i < 300; ++i) {
        const float c = 20 + 3 * std::sin(i / 9.0f) + i * 0.01f;
        bars.push_back(MakeBar(20200101 + i, 0, c - 0.1f, c + 0.3f, c - 0.4f, c, c * 5000, 5000 + 40 * (i % 17)));
    }
    int ran = 0;
    for (int i = 0; i < calc_.GetFormulaCount(0); ++i) {
        tag_INDEXINFO* r = calc_.GetFormula(0, i);
        const std::string name = GbkToUtf8(r->acCode);
        if (!HasText(r) || !calc_.CompileFormula(r) || !AllFunctionsBuilt(r)) continue;
        CalcResult result = Compute(i, bars);
        ASSERT_EQ(result.status, 0) << name;
        bool value = false;
        for (size_t k = 0; k < result.buffers.size(); ++k) value |= !result.Empty(static_cast<int>(k), 299);
        const char* source = r->lpszDefTxt;
        const std::string text = source;
        const bool drawsNothing = text.find("DRAWNULL,NODRAW") != std::string::npos;
        EXPECT_TRUE(value || drawsNothing) << name << " has no value at the last bar";
        ++ran;
    }
    EXPECT_GE(ran, 20);
}

TEST_F(SystemFormulaTest, KdjFollowsItsDefinition) {
    constexpr int32_t kHhv = 1068, kLlv = 1071;
    if (!FindCalcFunction(kHhv) || !FindCalcFunction(kLlv)) GTEST_SKIP() << "HHV or LLV is not in the library yet";
    // RSV over nine bars (fewer at the start): bar 0 (10.2 - 9.8) / (10.4 -
    // 9.8) * 100 = 66.67, bar 1 (10.5 - 9.8) / (10.6 - 9.8) * 100 = 87.5; K =
    // SMA(RSV,3,1) = (87.5 + 2 * 66.67) / 3 = 73.61 at bar 1.
    const std::vector<double> k = {
        66.666667, 73.611111, 77.645503, 75.573192, 81.493239, 85.810308, 83.522661, 87.427806, 88.840759, 83.469597,
        83.424176, 87.195065, 82.691447, 84.757261, 88.171507, 83.781005, 72.520670, 74.273039, 80.996841, 85.479375,
        79.902917, 84.641160, 88.006388, 85.337592, 76.891728, 79.594485, 84.435539, 80.734804, 85.195752, 88.543199};
    const std::vector<double> d = {
        66.666667, 68.981481, 71.869489, 73.104056, 75.900451, 79.203736, 80.643378, 82.904854, 84.883489, 84.412192,
        84.082853, 85.120257, 84.310654, 84.459523, 85.696851, 85.058235, 80.879047, 78.677044, 79.450310, 81.459998,
        80.940971, 82.174368, 84.118374, 84.524780, 81.980429, 81.185115, 82.268589, 81.757328, 82.903469, 84.783379};
    const std::vector<double> j = {
        66.666667, 82.870370, 89.197531, 80.511464, 92.678816, 99.023450, 89.281228, 96.473710, 96.755300, 81.584408,
        82.106821, 91.344680, 79.453033, 85.352737, 93.120820, 81.226543, 55.803916, 65.465029, 84.089903, 93.518130,
        77.826808, 89.574746, 95.782414, 86.963215, 66.714325, 76.413226, 88.769439, 78.689756, 89.780317, 96.062840};
    CalcResult r = Compute(IndexOf("KDJ"), ThirtyBars());
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.buffers.size(), 3u);
    auto series = [&r](int line) { return std::vector<float>(r.buffers[line].begin(), r.buffers[line].begin() + r.n); };
    ExpectSeries(series(0), k, 2e-4, "K");
    ExpectSeries(series(1), d, 2e-4, "D");
    ExpectSeries(series(2), j, 4e-4, "J");
}

// Every system formula carries its usage note (what the indicator editor
// shows under "指标使用说明"), naming the indicator it explains.
TEST_F(SystemFormulaTest, EveryFormulaHasItsUsageNote) {
    for (int i = 0; i < calc_.GetFormulaCount(0) && i < kSystemFormulaCount; ++i) {
        tag_INDEXINFO* r = calc_.GetFormula(0, i);
        const std::string code = GbkToUtf8(r->acCode);
        const char* help = r->lpszHelp;  // copied: the record is packed
        ASSERT_NE(help, nullptr) << code;
        const std::string note = GbkToUtf8(help);
        const std::string name = GbkToUtf8(r->acName);
        EXPECT_EQ(note.rfind(name.substr(0, name.find('(')), 0), 0u) << code << ": " << note;
    }
    EXPECT_STREQ(SystemFormulaHelp("NOSUCH"), nullptr);
}

}  // namespace
}  // namespace formulatest
