// The engine's indicators against TA-Lib's, where the two definitions
// coincide, on a 300-bar series. The values were written once by
// tools/talib/build_talib.sh with TA-Lib's own C functions; see that tool
// for which TA-Lib call stands for which formula.
#include "formula/function_dictionary.h"
#include "runtime_test_support.h"

#include <fstream>
#include <sstream>

namespace formulatest {
namespace {

struct Reference {
    std::vector<CallerBar> bars;
    std::map<std::string, std::vector<double>> columns;
};

Reference LoadReference() {
    Reference r;
    std::ifstream in(std::string(KIV_TEST_DATA) + "/talib_reference.txt");
    std::string line;
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        if (line[0] == '#') {
            std::string name;
            fields >> name;
            while (fields >> name) names.push_back(name);
            continue;
        }
        std::vector<std::string> values;
        std::string v;
        while (fields >> v) values.push_back(v);
        if (values.size() != names.size()) continue;
        r.bars.push_back(MakeBar(std::stoll(values[0]), 0, std::stof(values[1]), std::stof(values[2]),
                                 std::stof(values[3]), std::stof(values[4]), 0, std::stof(values[5])));
        for (size_t k = 6; k < names.size(); ++k) {
            r.columns[names[k]].push_back(values[k] == "nan" ? NAN : std::stod(values[k]));
        }
    }
    return r;
}

// Compares where TA-Lib has a value; relative tolerance for prices.
void Compare(const std::vector<float>& got, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    int compared = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i])) continue;
        ASSERT_TRUE(IsValidValue(got[i])) << what << " bar " << i;
        EXPECT_NEAR(got[i], expected[i], 2e-6 * std::fabs(expected[i]) + 2e-6) << what << " bar " << i;
        ++compared;
    }
    EXPECT_GT(compared, 250) << what;
}

using TalibReferenceTest = RuntimeTest;

TEST_F(TalibReferenceTest, AveragesAgreeWithTaLib) {
    const Reference reference = LoadReference();
    ASSERT_EQ(reference.bars.size(), 300u);
    const char* const cases[][2] = {
        {"X:MA(C,5);", "ma5"},
        {"X:MA(CLOSE,20);", "ma20"},
        {"X:EMA(C,12);", "ema12"},
        {"X:EXPMA(C,26);", "ema26"},
        {"X:SMA(C,6,1);", "sma6"},
        {"X:WMA(C,10);", "wma10"},
        {"X:EMA(C,12)-EMA(C,26);", "dif"},
    };
    for (const auto& c : cases) Compare(Line(c[0], reference.bars), reference.columns.at(c[1]), c[0]);
    // The system MACD's first line is the same difference.
    CalcResult macd = Compute(IndexOf("MACD"), reference.bars);
    ASSERT_EQ(macd.status, 0);
    Compare(std::vector<float>(macd.buffers[0].begin(), macd.buffers[0].begin() + macd.n), reference.columns.at("dif"),
            "MACD.DIF");
}

// Window extremes and bands come from the look-back and statistics
// families of the library.
TEST_F(TalibReferenceTest, ExtremesAndBandsAgreeWithTaLib) {
    constexpr int32_t kHhv = 1068, kLlv = 1071, kStdp = 1150;
    if (!FindCalcFunction(kHhv) || !FindCalcFunction(kLlv) || !FindCalcFunction(kStdp)) {
        GTEST_SKIP() << "HHV, LLV or STDP is not in the library yet";
    }
    const Reference reference = LoadReference();
    const char* const cases[][2] = {
        {"X:HHV(H,20);", "max20"},
        {"X:LLV(L,20);", "min20"},
        {"X:MA(C,20)+2*STDP(C,20);", "up"},
        {"X:MA(C,20)-2*STDP(C,20);", "low"},
    };
    for (const auto& c : cases) Compare(Line(c[0], reference.bars), reference.columns.at(c[1]), c[0]);
}

}  // namespace
}  // namespace formulatest
