// The function families through the compiler and the interpreter: formula
// texts on the 30-bar fixture (closes 10.2, 10.5, 11.0, 10.8, 11.2, 11.5,
// ...; highs 10.4, 10.6, 11.2, 11.1, 11.3, ...), text literals turned into
// string handles, and the host asked for names and index bars.
#include "library_call.h"

#include <cstring>

namespace formulatest {
namespace {

using LibraryFormulaTest = RuntimeTest;

// The rows pin edge rules of the look-back functions. REF reaching before bar 0 stays on bar 0, so
// REF(C,1) there is 10.2. A window of 0 in HHV, LLV and HHVBARS takes the whole history. STD
// divides by n - 1: closes 10.2 and 10.5 give 0.3 / sqrt(2) = 0.212132. FILTER is 0 at bar 2
// because the rise at bar 1 silences the next two bars.
TEST_F(LibraryFormulaTest, LookBackFunctionsInFormulas) {
    const std::vector<CallerBar> bars = ThirtyBars();
    const struct {
        const char* text;
        int bar;
        double expected;
    } rows[] = {
        {"X:REF(C,1);", 1, 10.2},   {"X:REF(C,1);", 0, 10.2},          {"X:HHV(H,3);", 2, 11.2},
        {"X:HHV(H,3);", 3, 11.2},   {"X:HHV(H,0);", 29, 15.1},         {"X:LLV(L,0);", 29, 9.8},
        {"X:HHVBARS(H,0);", 29, 0}, {"X:COUNT(C>REF(C,1),3);", 3, 2},  {"X:BARSLAST(C<REF(C,1));", 4, 1},
        {"X:SUM(VOL,2);", 1, 22},  // volumes 1000 and 1200 shares, lots of 100
        {"X:CROSS(C,11);", 2, 0},  // 11.0 meets 11: no crossing yet
        {"X:CROSS(C,11);", 4, 1},   {"X:IF(C>11,1,2);", 3, 2},         {"X:MAX(C,O);", 3, 11.0},
        {"X:ROUND(C);", 0, 10},     {"X:STD(C,2);", 1, 0.212132},      {"X:BARSCOUNT(C);", 29, 29},
        {"X:UPNDAY(C,2);", 2, 1},   {"X:FILTER(C>REF(C,1),2);", 2, 0},
    };
    for (const auto& row : rows) {
        const std::vector<float> line = Line(row.text, bars);
        // Stops before the indexing below when a formula fails to give one value per bar.
        ASSERT_EQ(line.size(), 30u) << row.text;
        EXPECT_NEAR(line[row.bar], row.expected, 1e-4) << row.text << " bar " << row.bar;
    }
}

TEST_F(LibraryFormulaTest, TextLiteralsAndTextFunctions) {
    const std::vector<CallerBar> bars = ThirtyBars();
    EXPECT_EQ(Line("X:STRCMP(STRCAT('ab','cd'),'abcd');", bars)[5], 1.0f);
    EXPECT_EQ(Line("X:FINDSTR('abcd','bc');", bars)[0], 1.0f);
    EXPECT_EQ(Line("X:STR2CON('3.5abc');", bars)[29], 3.5f);
    EXPECT_EQ(Line("X:CODELIKE('600');", bars)[29], 1.0f);
    // The text at bar 0 is made from the last close, 15, and not from bar 0's own close of 10.2.
    EXPECT_EQ(TextAt(Line("X:CON2STR(C,2);", bars), 0), "15.00");
    EXPECT_EQ(TextAt(Line("X:CODE;", bars), 0), "600000");
}

TEST_F(LibraryFormulaTest, NamesAndIndexBarsComeFromTheHost) {
    const std::vector<CallerBar> bars = ThirtyBars();
    // Returns the number of records written to the buffer; any request other than the two handled
    // here gets 0. It holds bars by reference, so the formulas must run while this test's vector
    // is alive.
    host_.handler = [&bars](const char* code, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t, uint64_t,
                            int64_t) -> int32_t {
        if (kind == kCalcDataSecurityInfo) {
            std::memcpy(buffer, "PFYH", 4);
            return 1;
        }
        if (kind == kPeriodDay && std::strcmp(code, "999999") == 0) {
            // Never writes more records than the caller's count has room for.
            const int answered = std::min<int>(count, static_cast<int>(bars.size()));
            for (int i = 0; i < answered; ++i) {
                CallerBar b = bars[i];
                // Scales a copy, so the fixture bars stay as they are. The last close of 15
                // becomes the 4500 expected of INDEXC, and a constant factor leaves relative
                // changes equal, which is why beta is 1.
                b.close *= 300;
                PackCallerBar(b, static_cast<PackedBar*>(buffer) + i);
            }
            return answered;
        }
        return 0;
    };
    EXPECT_EQ(Line("X:NAMELIKE('PF');", bars)[0], 1.0f);
    EXPECT_EQ(Line("X:NAMEINCLUDE('YH');", bars)[0], 1.0f);
    EXPECT_EQ(TextAt(Line("X:STKNAME;", bars), 0), "PFYH");
    EXPECT_NEAR(Line("X:INDEXC;", bars)[29], 4500, 1e-2);
    // The index moves with the security: beta 1.
    const std::vector<float> beta = Line("X:BETA(5);", bars);
    ASSERT_EQ(beta.size(), 30u);
    // Five changes need six closes, so bar 5 is the first with a value.
    ExpectSeries(std::vector<float>(beta.begin(), beta.begin() + 6), {N, N, N, N, N, 1}, 1e-3, "BETA(5)");
    EXPECT_NEAR(beta[29], 1, 1e-3);
}

}  // namespace
}  // namespace formulatest
