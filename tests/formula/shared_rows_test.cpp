// Repeated calls computed once: formulas that repeat a call give, bit for
// bit and in every series of every line, what the same formulas give when
// each repeat is made different from the first (CLOSE+0 in place of CLOSE,
// which nothing shares); a reader that changes its argument in place keeps
// the rows apart; calls that differ in a function, an argument or its place
// give the difference of the calls made alone; and the callback sees as
// many requests as without sharing.
#include "runtime_test_support.h"

#include <cstring>

namespace formulatest {
namespace {

using SharedRowsTest = RuntimeTest;

TEST_F(SharedRowsTest, RepeatedCallsGiveWhatSeparateCallsGive) {
    // With 150 bars the last one, 149, lies well past the start of the longest window used here,
    // 20 bars, so each line can be expected to have a value there.
    const std::vector<CallerBar> bars = WalkingBars(150);
    // The replacements +0, -0 and *1 leave the prices as they are and only make the calls differ.
    // Rows with other windows, parameters, price words, operand order or literals check the
    // opposite risk, that calls which merely look alike are joined. In HHV(H,MA(C,3))+MA(C,3) the
    // average is HHV's window argument, which is rewritten, so the second MA(C,3) must still see
    // the values from before.
    const struct {
        const char* what;
        const char* repeated;
        const char* apart;
        // Name and value pairs separated by semicolons, as in P1 5;P2 6, and empty where the
        // formula has no parameter.
        const char* params;
    } rows[] = {
        {"bands take one STD", "MID:MA(CLOSE,M);UPPER:MID+2*STD(CLOSE,M);LOWER:MID-2*STD(CLOSE,M);",
         "MID:MA(CLOSE,M);UPPER:MID+2*STD(CLOSE,M);LOWER:MID-2*STD(CLOSE+0,M);", "M 20"},
        {"repeats within one statement", "X:STD(C,5)+STD(C,5)*MA(C,5)-MA(C,5)/EMA(C,5)+EMA(C,5);",
         "X:STD(C,5)+STD(C+0,5)*MA(C,5)-MA(C+0,5)/EMA(C,5)+EMA(C+0,5);", ""},
        {"a repeated tree", "X:(C-MA(C,5))/STD(C,5);Y:(C-MA(C,5))/STD(C,5)*2;",
         "X:(C-MA(C,5))/STD(C,5);Y:(C+0-MA(C+0,5))/STD(C+0,5)*2;", ""},
        {"different windows", "X:MA(C,5)-MA(C,6)+VAR(C,5)-VAR(C,6);", "X:MA(C,5)-MA(C+0,6)+VAR(C,5)-VAR(C+0,6);", ""},
        {"different parameters", "X:MA(C,P1)-MA(C,P2);", "X:MA(C,P1)-MA(C+0,P2);", "P1 5;P2 6"},
        {"different price words", "X:MA(H,5)-MA(L,5)+STD(O,5)-STD(C,5);", "X:MA(H,5)-MA(L+0,5)+STD(O,5)-STD(C+0,5);",
         ""},
        {"operands in another order", "X:(C-O)*(O-C)+(C>O)-(O>C);", "X:(C-O)*(O+0-C)+(C>O)-(O+0>C);", ""},
        {"literals by their bits", "X:STD(C,5)-STD(C,5.5)+MA(C,5)*1.5-MA(C,5)*1.25;",
         "X:STD(C,5)-STD(C+0,5.5)+MA(C,5)*1.5-MA(C+0,5)*1.25;", ""},
        {"a reader that rewrites its argument", "X:HHV(H,MA(C,3))+MA(C,3);Y:LLV(L,STD(C,4)*10)-STD(C,4)*10;",
         "X:HHV(H,MA(C,3))+MA(C+0,3);Y:LLV(L,STD(C,4)*10)-STD(C+0,4)*10;", ""},
        {"windows that keep their first argument", "X:HHV(MA(C,3),4)+MA(C,3);Y:LLV(MA(C,3),5)*HHVBARS(MA(C,3),4);",
         "X:HHV(MA(C,3),4)+MA(C+0,3);Y:LLV(MA(C*1,3),5)*HHVBARS(MA(C-0,3),4);", ""},
        {"named values read twice", "A:=STD(C,5);X:A+STD(C,5);Y:A*STD(C,5);",
         "A:=STD(C,5);X:A+STD(C+0,5);Y:A*STD(C+0,5);", ""},
    };
    for (const auto& row : rows) {
        const CalcResult repeated = Run(row.repeated, bars, row.params);
        const CalcResult apart = Run(row.apart, bars, row.params);
        ASSERT_EQ(repeated.status, 0) << row.what;
        ASSERT_EQ(apart.status, 0) << row.what;
        // The loop below indexes both results by line, so their line counts have to agree before
        // it starts.
        ASSERT_EQ(repeated.buffers.size(), apart.buffers.size()) << row.what;
        for (size_t line = 0; line < repeated.buffers.size(); ++line) {
            const std::vector<float>& a = repeated.buffers[line];
            const std::vector<float>& b = apart.buffers[line];
            for (size_t k = 0; k < a.size(); ++k) {
                // Bytes are compared because == would call two identical NaNs different and would
                // accept 0 in place of -0.
                if (std::memcmp(&a[k], &b[k], sizeof(float)) == 0) continue;
                ADD_FAILURE() << row.what << ": line " << line << " element " << k << " is " << a[k] << " not " << b[k];
                // One report per line is enough, since a wrong row usually differs in many
                // elements; the remaining lines are still compared.
                break;
            }
        }
        // The lines carry values at all (a formula failing alike both ways
        // would compare equal).
        for (size_t line = 0; line < repeated.buffers.size(); ++line) {
            EXPECT_TRUE(IsValidValue(repeated.At(static_cast<int>(line), 149))) << row.what << " line " << line;
        }
    }
}

// One calculation object running formulas in turn, each again and again
// (a chart's indicators on every refresh): every run gives, bit for bit,
// what a fresh object gives the formula alone.
TEST_F(SharedRowsTest, FormulasRunInTurnGiveWhatEachGivesAlone) {
    const std::vector<CallerBar> bars = WalkingBars(120);
    const char* const texts[] = {
        "MID:MA(CLOSE,M);UPPER:MID+2*STD(CLOSE,M);LOWER:MID-2*STD(CLOSE,M);",
        "X:STD(C,5)+STD(C,5)*MA(C,5);",
        "A:=HHV(H,MA(C,3));X:A+MA(C,3);",
        "X:MA(C,5);",
    };
    std::vector<int> indexes;
    // alone, indexes and texts are parallel: position f is the same formula in all three. The
    // references are computed before the shared calculation object exists.
    std::vector<CalcResult> alone;
    for (const char* text : texts) {
        // All four texts get the parameter M, though only the first one reads it.
        indexes.push_back(AddText(text, "M 20"));
        ASSERT_GE(indexes.back(), 0) << text;
        alone.push_back(Compute(indexes.back(), bars));
        ASSERT_EQ(alone.back().status, 0) << text;
    }
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    for (int round = 0; round < 3; ++round) {
        // Each formula returns after another one has run: text 0 after text 1, text 2 after texts
        // 0 and 3, text 3 after text 2. Rows left behind by the formula before, which may have
        // other calls and another number of lines, would show up in the comparison.
        for (size_t f : {0u, 1u, 0u, 2u, 3u, 2u, 1u}) {
            const CalcResult again = ComputeWith(calc, indexes[f], bars);
            ASSERT_EQ(again.status, 0) << texts[f];
            ASSERT_EQ(again.buffers.size(), alone[f].buffers.size());
            for (size_t line = 0; line < again.buffers.size(); ++line) {
                EXPECT_EQ(std::memcmp(again.buffers[line].data(), alone[f].buffers[line].data(),
                                      again.buffers[line].size() * sizeof(float)),
                          0)
                    << texts[f] << " line " << line << " round " << round;
            }
        }
    }
    // The one object serves all 21 runs, three rounds of seven, and is released only here; making
    // a new one per run would defeat the test.
    calc_.DeleteIndexCalc(&calc);
}

TEST_F(SharedRowsTest, CallsThatDifferStayApart) {
    const std::vector<CallerBar> bars = WalkingBars(60);
    // The two calls of a pair differ in one respect: the window, price word, literal, parameter,
    // function or order of the operands. MA(C-O,3) and MA(O-C,3) have that difference one level
    // down, inside the argument.
    const struct {
        const char* a;
        const char* b;
    } pairs[] = {
        {"MA(C,5)", "MA(C,6)"}, {"MA(H,5)", "MA(L,5)"},     {"STD(C,5)", "STD(O,5)"}, {"C*1.5", "C*1.25"},
        {"C-O", "O-C"},         {"MA(C,P1)", "MA(C,P2)"},   {"EMA(C,3)", "MA(C,3)"},  {"VAR(C,4)", "VARP(C,4)"},
        {"C/O", "O/C"},         {"MA(C-O,3)", "MA(O-C,3)"},
    };
    for (const auto& pair : pairs) {
        const std::string what = std::string(pair.a) + " and " + pair.b;
        const std::vector<float> a = Line(std::string("X:") + pair.a + ";", bars, "P1 5;P2 6");
        const std::vector<float> b = Line(std::string("X:") + pair.b + ";", bars, "P1 5;P2 6");
        // The parentheses keep the second call whole: for C-O and O-C the formula would otherwise
        // read C-O-O-C.
        const std::vector<float> both = Line(std::string("X:") + pair.a + "-(" + pair.b + ");", bars, "P1 5;P2 6");
        ASSERT_EQ(both.size(), 60u) << what;
        ASSERT_EQ(a.size(), 60u) << what;
        ASSERT_EQ(b.size(), 60u) << what;
        bool differ = false;
        for (int i = 0; i < 60; ++i) {
            // A bar where either call has no value must have none in the difference either.
            if (!IsValidValue(a[i]) || !IsValidValue(b[i])) {
                EXPECT_FALSE(IsValidValue(both[i])) << what << " bar " << i;
                continue;
            }
            // The comparison is exact, as the same two floats are subtracted on both sides. If the
            // second call had been given the first one's row, each valid bar would be 0.
            EXPECT_EQ(both[i], a[i] - b[i]) << what << " bar " << i;
            differ |= a[i] != b[i];
        }
        // If the two calls gave equal values alone, their difference would be 0 whether they were
        // kept apart or not, and the pair would prove nothing.
        EXPECT_TRUE(differ) << what << ": the calls alone give the same values";
    }
}

TEST_F(SharedRowsTest, FunctionsThatAskTheHostAreAskedEveryTime) {
    const std::vector<CallerBar> bars = WalkingBars(40);
    host_.handler = [&bars](const char* code, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t, uint64_t,
                            int64_t) -> int32_t {
        // Only daily bars of 999999 are answered; a request for anything else gets 0 records.
        if (kind != kPeriodDay || std::strcmp(code, "999999") != 0) return 0;
        // The caller's buffer has room for count records, so the answer stops there: a count of 25
        // gets 25 of the 40 bars, a count of 100 gets all 40.
        const int answered = std::min<int>(count, static_cast<int>(bars.size()));
        for (int i = 0; i < answered; ++i) PackCallerBar(bars[i], static_cast<PackedBar*>(buffer) + i);
        return answered;
    };
    const CalcResult once = Run("X:INDEXC;", bars);
    const int asked = host_.requests[kPeriodDay];
    const CalcResult twice = Run("X:INDEXC+INDEXC;", bars);
    ASSERT_EQ(once.status, 0);
    ASSERT_EQ(twice.status, 0);
    // Guards the next check: with no request at all, 0 would equal 3 * 0.
    EXPECT_GT(asked, 0);
    // The counter runs on from the first formula: one share from INDEXC alone and two from
    // INDEXC+INDEXC. Sharing the repeated call would leave it at twice asked.
    EXPECT_EQ(host_.requests[kPeriodDay], 3 * asked);
    EXPECT_FLOAT_EQ(twice.At(0, 39), 2 * once.At(0, 39));
}

}  // namespace
}  // namespace formulatest
