// The operators: tolerance of the comparisons, the division rule, AND's
// exact zero test, OR's truth test, literal shortcuts, pass-through of
// drawings, and what happens to bars without value.
#include "runtime_test_support.h"

namespace formulatest {
namespace {

// An ordinary NaN used as a bar's content, distinct from the kNoValue marker: in the C=C row a
// marker bar gives 1 while this one gives 0.
constexpr float kNan = NAN;

// One row runs text over one bar per entry of closes; expected holds one value per bar, in the
// same order.
struct OperatorCase {
    const char* text;
    std::vector<float> closes;
    std::vector<double> expected;  // NAN: no value
    const char* note;
};

using OperatorTest = RuntimeTest;

TEST_F(OperatorTest, Table) {
    const double N = NAN;
    // The comparison rows bracket the tolerance: a difference of 0.000005 still counts as equal,
    // one of 0.00002 does not. The division rows show the repeat rule: for closes 5, 6, 8, C/(C-6)
    // is 5/-1 = -5, then 6/0 repeats -5, then 8/2 = 4. With a zero divisor on bar 0 there is
    // nothing to repeat, so that bar stays empty.
    const OperatorCase cases[] = {
        {"X:2>1;", {5, 6, 7}, {1, 1, 1}, "literals combine once"},
        {"X:C>0;", {5, kNoValue, 7}, {1, N, 1}, "a bar without value stays without"},
        {"X:C=C;", {5, kNoValue, kNan}, {1, 1, 0}, "markers are equal, NaN equals nothing"},
        {"X:C!=C;", {5, kNoValue, kNan}, {0, 0, 0}, "NaN differs from nothing"},
        {"X:C<>4;", {5, 4.000001f, 4}, {1, 0, 0}, "<> is !="},
        {"X:C+0;", {5, kNoValue, 7}, {5, N, 7}, "arithmetic keeps the gap"},
        {"X:C-1;", {5, 6, 7}, {4, 5, 6}, "subtraction"},
        {"X:C*2;", {5, kNoValue, 7}, {10, N, 14}, "multiplication"},
        {"X:C/0;", {5, 6, 7}, {N, N, N}, "a zero divisor repeats the empty bar before"},
        {"X:C/(C-6);", {5, 6, 8}, {-5, -5, 4}, "zero divisor repeats the previous quotient"},
        {"X:C/(C-5);", {5, 6, 8}, {N, 6, 8.0 / 3}, "bar 0 keeps its content"},
        {"X:(C-6)/C;", {kNoValue, 6, 8}, {N, 0, 0.25}, "nothing before both are valid"},
        {"X:6/0;", {1, 2, 3}, {N, N, N}, "a literal zero divisor leaves everything empty"},
        {"X:6/4;", {1, 2, 3}, {1.5, 1.5, 1.5}, "literal quotient"},
        {"X:C<5.000005;", {5, 4.999999f, 4.99f}, {0, 0, 1}, "< needs the tolerance"},
        {"X:C<=5;", {5, 5.000005f, 5.00002f}, {1, 1, 0}, "<= within tolerance"},
        {"X:C>5;", {5.00002f, 5.000005f, 5}, {1, 0, 0}, "> needs the tolerance"},
        {"X:C>=5;", {5, 4.999995f, 4.99998f}, {1, 1, 0}, ">= within tolerance"},
        {"X:1 AND 0.000001;", {1, 1, 1}, {1, 1, 1}, "AND tests exact zero"},
        {"X:C AND 0;", {1, kNoValue, 0}, {0, N, 0}, "AND follows the common frame"},
        {"X:C && 2;", {0.000001f, 0, 3}, {1, 0, 1}, "&& is AND"},
        {"X:1 OR 0.000001;", {1, 1, 1}, {1, 1, 1}, "OR: left operand true"},
        {"X:0 OR 0.000001;", {1, 1, 1}, {0, 0, 0}, "OR: 1e-6 is not true"},
        {"X:C OR 0;", {kNoValue, 0.000001f, 2}, {0, 0, 1}, "OR from the first valid bar of either"},
        {"X:(C-9) || C;", {kNoValue, kNoValue, 9}, {N, N, 1}, "|| is OR; nothing before both start"},
    };
    for (const OperatorCase& c : cases) {
        // The formula text and the note form the label, so a failing row can be told from the
        // others.
        ExpectSeries(Line(c.text, BarsWithCloses(c.closes)), c.expected, 1e-5, std::string(c.text) + " " + c.note);
    }
}

// An arithmetic result has draw kind 0 and a single series, unlike the drawing in the next test.
TEST_F(OperatorTest, ResultIsAnOrdinaryLine) {
    CalcResult r = Run("X:C*2;", BarsWithCloses({1, 2}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.DrawKind(0), 0.0f);
    EXPECT_EQ(r.SeriesCount(0), 1.0f);
}

// At takes line, bar and series, and the series follow STICKLINE's argument order: 0 is the
// condition, 1 the first price, 3 the width. If the addition reached the drawing, the price on bar
// 2 would read 3 + 5 = 8.
TEST_F(OperatorTest, DrawingOperandPassesThroughWhole) {
    CalcResult r = Run("X:STICKLINE(C>1,C,0,2,0)+5;", BarsWithCloses({1, 2, 3}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.DrawKind(0), 2.0f);
    EXPECT_EQ(r.SeriesCount(0), 5.0f);
    EXPECT_EQ(r.At(0, 2, 1), 3.0f);  // PRICE1, not PRICE1 + 5
    EXPECT_EQ(r.At(0, 0, 0), 0.0f);  // condition false
    EXPECT_EQ(r.At(0, 2, 3), 2.0f);  // width
}

TEST_F(OperatorTest, AssignmentCopiesIntoTheVariable) {
    CalcResult r = Run("A:=C*3;\r\nX:A+A;", BarsWithCloses({1, kNoValue, 2}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.At(0, 0), 6.0f);
    EXPECT_TRUE(r.Empty(0, 1));
    EXPECT_EQ(r.At(0, 2), 12.0f);
}

}  // namespace
}  // namespace formulatest
