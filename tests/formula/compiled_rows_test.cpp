// Formula texts and the rows they compile to. Expected dumps are worked out
// by hand from the emission rules: bracket groups first, in the order of
// their closing brackets, then the statement's operator tree in post-order.
// Ids: OPEN 1001, HIGH 1002, LOW 1003, CLOSE 1004, MA 1132, IFC 1142;
// operators + 43, - 45, * 42, / 47, > 62, < 60, >= 100, <> 110, = 61,
// AND 38, OR 124, $ 36, : 58, := 108.
#include "formula/compile_state.h"
#include "formula/function_dictionary.h"
#include "formula/superanaly.h"
#include "formula_test_support.h"

#include <gtest/gtest.h>

namespace {

using formulatest::Dump;
using formulatest::EngineTest;
using formulatest::MakeRecord;

// One text and the rows it must compile to. In `rows`, the numbers in brackets are the positions
// of earlier rows, counted from 0 over the whole text and not per statement. In "X:C*(O+H);" the
// group takes rows 0 to 2, the output is row 3 and C row 4, so the product is OP 42(4,2) and the
// final colon is OP 58(3,5).
struct RowCase {
    const char* text;
    // May hold the placeholder %SUM where the id of SUM belongs; TextToRows puts in the number
    // before it compares.
    const char* rows;
    const char* note;
};

// Assignments and outputs share one numbering: in "A := C-O; B : A*2;" A is number 0 and B, though
// the first output, is OUT#1. Reading A later gives VAR#0. An IFC marker shows the row of its
// call, so MARK 6 points forward to FN 1142 in row 6, while operands point backward.
const RowCase kRowCases[] = {
    {"X : 3;", "OUT#0; NUM 3; OP 58(0,1)", "number output"},
    {"X : MA(CLOSE,5);", "FN 1004; NUM 5; FN 1132(0,1); OUT#0; OP 58(3,2)", "call group first"},
    {"A := C-O; B : A*2;",
     "ASG#0; FN 1004; FN 1001; OP 45(1,2); OP 108(0,3); OUT#1; VAR#0; NUM 2; OP 42(6,7); OP 58(5,8)",
     "variable then output"},
    {"X:CLOSE#WEEK;", "OUT#0; FN 1004@5; OP 58(0,1)", "period suffix"},
    {"X:C#MIN1+O#YEAR;", "OUT#0; FN 1004@7; FN 1001@11; OP 43(1,2); OP 58(0,3)", "two periods"},
    {"X : IFC(C>O,1,2);", "MARK 6; FN 1004; FN 1001; OP 62(1,2); NUM 1; NUM 2; FN 1142(3,4,5); OUT#0; OP 58(7,6)",
     "IFC marker before its arguments"},
    {"X:H-L-C;", "OUT#0; FN 1002; FN 1003; OP 45(1,2); FN 1004; OP 45(3,4); OP 58(0,5)", "left associative"},
    {"X:H-L*C;", "OUT#0; FN 1002; FN 1003; FN 1004; OP 42(2,3); OP 45(1,4); OP 58(0,5)", "product binds tighter"},
    {"X:H OR L AND C;", "OUT#0; FN 1002; FN 1003; OP 124(1,2); FN 1004; OP 38(3,4); OP 58(0,5)",
     "AND and OR share a class"},
    {"X:H=L<C;", "OUT#0; FN 1002; FN 1003; FN 1004; OP 60(2,3); OP 61(1,4); OP 58(0,5)",
     "equality looser than comparison"},
    {"X:-C;", "OUT#0; NUM -1; FN 1004; OP 42(1,2); OP 58(0,3)", "unary minus is -1*"},
    {"X:-5;", "OUT#0; NUM -5; OP 58(0,1)", "negative constant"},
    {"X:-100000000000000;", "OUT#0; NUM -1e+14; OP 58(0,1)", "negated number of a whole word keeps every digit"},
    {"X:-0.0000000000025;", "OUT#0; NUM -2.5e-12; OP 58(0,1)", "negated fraction of a whole word keeps every digit"},
    {"X:3*-2;", "OUT#0; NUM 3; NUM -2; OP 42(1,2); OP 58(0,3)", "minus after operator"},
    {"X:C+-O;", "OUT#0; FN 1004; NUM -1; FN 1001; OP 42(2,3); OP 43(1,4); OP 58(0,5)", "minus word after plus"},
    {"X:+C;", "OUT#0; FN 1004; OP 58(0,1)", "unary plus dropped"},
    {"X:C*(O+H);", "FN 1001; FN 1002; OP 43(0,1); OUT#0; FN 1004; OP 42(4,2); OP 58(3,5)", "plain group first"},
    {"X:(C);", "FN 1004; OUT#0; OP 58(1,0)", "single word group"},
    {"X:\"000001$CLOSE\";", "OUT#0; SEC 000001; FN 1004; OP 36(1,2); OP 58(0,3)", "security text"},
    {"X:C AND O;", "OUT#0; FN 1004; FN 1001; OP 38(1,2); OP 58(0,3)", "AND operator"},
    {"X:C && O || H;", "OUT#0; FN 1004; FN 1001; OP 38(1,2); FN 1002; OP 124(3,4); OP 58(0,5)", "&& and || normalised"},
    {"X:C>=O;", "OUT#0; FN 1004; FN 1001; OP 100(1,2); OP 58(0,3)", ">= one word"},
    {"X:C<>O;", "OUT#0; FN 1004; FN 1001; OP 110(1,2); OP 58(0,3)", "<> one word"},
    {"X:C!=O;", "OUT#0; FN 1004; FN 1001; OP 110(1,2); OP 58(0,3)", "!= shares the id"},
    {"X:C==O;", "OUT#0; FN 1004; FN 1001; OP 61(1,2); OP 58(0,3)", "== stored as ="},
    {"X:12.5;", "OUT#0; NUM 12.5; OP 58(0,1)", "decimal number"},
    {"{note}X:C;", "OUT#0; FN 1004; OP 58(0,1)", "leading comment"},
    {"X:C{;};", "OUT#0; FN 1004; OP 58(0,1)", "semicolon inside a comment"},
    {"X:C;;", "OUT#0; FN 1004; OP 58(0,1)", "empty second statement dropped"},
    {"X:C;{}", "OUT#0; FN 1004; OP 58(0,1)", "empty comment after the end"},
    {"X:C;\r\n", "OUT#0; FN 1004; OP 58(0,1)", "line break after the end"},
    {"x:c;", "OUT#0; FN 1004; OP 58(0,1)", "names ignore case"},
    {"X:MA(C,5)+MA(C,10);",
     "FN 1004; NUM 5; FN 1132(0,1); FN 1004; NUM 10; FN 1132(3,4); OUT#0; OP 43(2,5); OP 58(6,7)", "two calls"},
    {"X:SUM(C,MA(V,3));", "FN 1005; NUM 3; FN 1132(0,1); FN 1004; FN %SUM(3,2); OUT#0; OP 58(5,4)", "nested call"},
    {"X:ABS(C);", "FN 1004; FN 1172(0); OUT#0; OP 58(2,1)", "one argument is the last row"},
    {"X:FINANCE(7);", "NUM 7; FN 1240(0); OUT#0; OP 58(2,1)", "FINANCE resolves to its family id"},
    {"X:dynainfo(3);", "NUM 3; FN 1243(0); OUT#0; OP 58(2,1)", "DYNAINFO in lower case"},
    {"A:=C; X:A+A;", "ASG#0; FN 1004; OP 108(0,1); OUT#1; VAR#0; VAR#0; OP 43(4,5); OP 58(3,6)", "variable read twice"},
};

class CompiledRows : public EngineTest {};

// Compiles each table text into a fresh record and compares the dumps. A text that fails to
// compile ends the whole test, since there is then no block to dump; a wrong dump is reported and
// the loop goes on.
TEST_F(CompiledRows, TextToRows) {
    char sumId[16];
    // The id of SUM is looked up in the dictionary, so the table does not depend on its number.
    std::snprintf(sumId, sizeof sumId, "%d", FindFunctionByName("SUM", true)->id);
    for (const RowCase& c : kRowCases) {
        auto r = MakeRecord("T1", c.text);
        ASSERT_EQ(calc_.CompileFormula(r.get()), 1)
            << c.note << ": " << c.text << " -> " << GbkToUtf8(TheCompiler().detail);
        std::string expected = c.rows;
        size_t at = expected.find("%SUM");
        // Replaces the four characters of %SUM, first occurrence only, so a table row can use the
        // placeholder once.
        if (at != std::string::npos) expected.replace(at, 4, sumId);
        EXPECT_EQ(Dump(r->pCompiled), expected) << c.note << ": " << c.text;
        // Success must leave the failure flag clear as well as return 1, because the record
        // carries the flag on after the call.
        EXPECT_EQ(r->nDelStatus & kFormulaCompileFailed, 0u) << c.note;
    }
}

// Both statements are outputs, so the two line names follow the order of the text. Y also reads X,
// which shows that an output can serve as a variable in a later statement.
TEST_F(CompiledRows, RowsCarryTheirIndexAndNullBuffer) {
    auto r = MakeRecord("T1", "X:MA(C,5);Y:X*2;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1);
    ASSERT_TRUE(r->pCompiled != nullptr);
    for (int i = 0; i < r->pCompiled->rowCount; ++i) {
        EXPECT_EQ(r->pCompiled->rows[i].index, i);
        // Compiling alone attaches no data to a row.
        EXPECT_EQ(r->pCompiled->rows[i].buffer, nullptr);
    }
    EXPECT_EQ(r->nLineNum, 2);
    EXPECT_STREQ(r->aLine[0].acLineName, "X");
    EXPECT_STREQ(r->aLine[1].acLineName, "Y");
}

// Checks the class letter each row gets: '6' for the series C and '3' for a plain number. An
// operator that mixes the two gives '6'.
TEST_F(CompiledRows, ValueClasses) {
    auto r = MakeRecord("T1", "X:C+1;Y:ROUND(C);Z:ROUND;", 0);
    // ROUND without brackets has the dictionary's result class '2' but
    // needs one argument, so take the form with brackets.
    ASSERT_EQ(calc_.CompileFormula(r.get()), 0);
    // Rows 0 to 4 belong to X. A:=3 takes rows 5 to 7 (target, number, :=) and Y:A takes rows 8 to
    // 10, so row 9 is the read of A. Changing this text shifts the indexes used below.
    auto s = MakeRecord("T2", "X:C+1;A:=3;Y:A;");
    ASSERT_EQ(calc_.CompileFormula(s.get()), 1);
    const CompiledFormula* b = s->pCompiled;
    // X row, C, 1, +, :
    EXPECT_EQ(b->rows[1].valueClass, '6');
    EXPECT_EQ(b->rows[2].valueClass, '3');
    EXPECT_EQ(b->rows[3].valueClass, '6');
    // Row 0 stands before the rows of its value, so its class can only be settled once row 3 has
    // one.
    EXPECT_EQ(b->rows[0].valueClass, '6') << "output takes the class of its value";
    // A := 3 makes A a scalar, and reading A gives that class.
    EXPECT_EQ(b->rows[5].valueClass, '3');
    EXPECT_EQ(b->rows[9].kind, ROW_VARIABLE);
    EXPECT_EQ(b->rows[9].valueClass, '3');
}

// A statement without a name still needs a variable to hold its result, so the compiler makes one
// up from a prefix and a counter. The name stays inside the compiler's variable table and does not
// reach the line name.
TEST_F(CompiledRows, GeneratedOutputName) {
    auto r = MakeRecord("T1", "CLOSE;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1);
    EXPECT_EQ(Dump(r->pCompiled), "OUT#0; FN 1004; OP 58(0,1)");
    EXPECT_EQ(r->nLineNum, 1);
    EXPECT_STREQ(r->aLine[0].acLineName, "") << "a generated output keeps an empty line name";
    // Copied into a string because the next compile fills the same variable table again.
    std::string first = TheCompiler().variables[0].name;
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(first.rfind("KIVSTEP", 0), 0u) << first;
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1);
    std::string second = TheCompiler().variables[0].name;
    EXPECT_NE(first, second) << "the step counter only grows";
    // The prefix KIVSTEP has 7 characters, so substr(7) leaves the digits. Compiling the same
    // record again still takes a new number.
    EXPECT_EQ(std::stoi(second.substr(7)), std::stoi(first.substr(7)) + 1);
}

TEST_F(CompiledRows, GeneratedOutputNamesStayWhole) {
    // The counter is process-wide: put it back for the tests after this one.
    struct CounterGuard {
        // A reference to the shared counter, not a copy. It must stay declared before `saved`,
        // because members are initialised in order of declaration and `saved` reads through it.
        int32_t& counter = SharedCompileState::Instance().stepCounter;
        int32_t saved = counter;
        // Runs on every way out of the test, including the early return of a failed ASSERT.
        ~CounterGuard() { counter = saved; }
    } guard;
    // Eight digits after the 7-letter prefix make 15 characters, the longest name that is kept.
    // One more would need 16, so the second unnamed statement gets 100 instead of 100000000.
    guard.counter = 99999999;
    auto r = MakeRecord("T1", "CLOSE;OPEN;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    EXPECT_STREQ(TheCompiler().variables[0].name, "KIVSTEP99999999");
    EXPECT_STREQ(TheCompiler().variables[1].name, "KIVSTEP100")
        << "past the longest name that fits a word the counter starts again";
}

TEST_F(CompiledRows, FormulaReferenceWithOutputLine) {
    int macd = IndexOf("MACD");
    // Groups 1 (23 formulas) and 2 up to MACD (ASI ... JS, 10 formulas).
    ASSERT_EQ(macd, 33);
    auto r = MakeRecord("T1", "X:MACD.DEA;Y:macd.dif;Z:MACD;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    EXPECT_EQ(Dump(r->pCompiled),
              "OUT#0; REF 30033.1; OP 58(0,1); OUT#1; REF 30033.0; OP 58(3,4); OUT#2; REF 30033.0; OP 58(6,7)");
    // Compiling T1 leaves a compiled block on the stored MACD record too, not only on T1.
    EXPECT_TRUE(calc_.GetFormula(0, macd)->pCompiled != nullptr) << "the referenced formula was compiled";
}

// Without quotes the minus sign would split AB-C into a subtraction. In quotes it is one name, and
// it still accepts an output line after a dot.
TEST_F(CompiledRows, QuotedReferenceToNameWithOperatorCharacters) {
    // BIAS-QL has no text in the built-in data, so reference a user formula
    // whose name holds a minus sign.
    auto user = MakeRecord("AB-C", "K1:C;K2:O;");
    ASSERT_EQ(calc_.AddFormula(user.get()), 1);
    // An added formula goes to the end of the list, so its index is the count less one.
    int index = calc_.GetFormulaCount(0) - 1;
    auto r = MakeRecord("T1", "X:\"AB-C\".K2;Y:\"AB-C\";");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    char expected[160];
    // The id is computed from the index, so the test holds however many formulas are built in.
    std::snprintf(expected, sizeof expected, "OUT#0; REF %d.1; OP 58(0,1); OUT#1; REF %d.0; OP 58(3,4)", 30000 + index,
                  30000 + index);
    EXPECT_EQ(Dump(r->pCompiled), expected);
}

// The argument becomes row 0 and the reference row names it as its operand: REF n.0(0). As a
// bracket group, the call comes before the output row, while a reference without brackets comes
// after it.
TEST_F(CompiledRows, FormulaCallPassesParameters) {
    auto myf = MakeRecord("MYF", "R:C*N;", 0, "N 3");
    ASSERT_EQ(calc_.AddFormula(myf.get()), 1);
    int index = calc_.GetFormulaCount(0) - 1;
    auto r = MakeRecord("T1", "X:MYF(5);");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    char expected[100];
    std::snprintf(expected, sizeof expected, "NUM 5; REF %d.0(0); OUT#0; OP 58(2,1)", 30000 + index);
    EXPECT_EQ(Dump(r->pCompiled), expected);
}

// Parameters are numbered by their place in the list "N 5;M 2", so N is PAR#0 and M is PAR#1. The
// rows show the number of the parameter and not its value 5 or 2. N comes first in the dump
// because it stands inside the MA group.
TEST_F(CompiledRows, ParametersBecomeParamRows) {
    auto r = MakeRecord("T1", "X:MA(C,N)+M;", 0, "N 5;M 2");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    EXPECT_EQ(Dump(r->pCompiled), "FN 1004; PAR#0; FN 1132(0,1); OUT#0; PAR#1; OP 43(2,4); OP 58(3,5)");
}

// In an expert formula the name of an output decides its signal: ENTERLONG gives 0 and exitshort,
// in lower case, gives 3.
TEST_F(CompiledRows, ExpertSystemSignals) {
    auto r = MakeRecord("T1", "ENTERLONG:CROSS(C,MA(C,5));exitshort:C<O;", kFormulaTypeExpert);
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    const CompiledFormula* b = r->pCompiled;
    int outputs = 0;
    for (int i = 0; i < b->rowCount; ++i) {
        // `outputs` counts output rows only, so the first one met is ENTERLONG whatever rows its
        // CROSS and MA groups put before it.
        if (b->rows[i].kind != ROW_OUTPUT) continue;
        EXPECT_EQ(b->rows[i].signal, outputs == 0 ? 0 : 3) << i;
        ++outputs;
    }
    EXPECT_EQ(outputs, 2);
}

// Compiles the stored records in place, not copies, so the line data read below is what this loop
// left on them.
TEST_F(CompiledRows, SystemFormulasWithTextCompile) {
    int compiled = 0;
    for (int i = 0; i < calc_.GetFormulaCount(0); ++i) {
        tag_INDEXINFO* r = calc_.GetFormula(0, i);
        // Some built-in formulas have a name but no text, so there is nothing to compile.
        if (!r->lpszDefTxt) continue;
        EXPECT_EQ(calc_.CompileFormula(r), 1) << r->acCode << ": " << GbkToUtf8(TheCompiler().detail);
        ++compiled;
    }
    // A lower limit, so that the test cannot pass by skipping every formula.
    EXPECT_GE(compiled, 6);
    tag_INDEXINFO* macd = calc_.GetFormula(0, IndexOf("MACD"));
    EXPECT_EQ(macd->nLineNum, 3);
    // int{...} passes a copy of the field and refuses to build if its type might not fit an int.
    EXPECT_EQ(int{macd->aLine[2].nLineType}, kLineStyleColorStick);
    tag_INDEXINFO* vol = calc_.GetFormula(0, IndexOf("VOL"));
    EXPECT_EQ(int{vol->aLine[0].nLineType}, kLineStyleVolStick);
    tag_INDEXINFO* fst = calc_.GetFormula(0, IndexOf("分时图"));
    EXPECT_EQ(fst->nLineNum, 1);
    EXPECT_EQ(int{fst->aLine[0].nLineType}, kLineStyleNoDraw);
}

}  // namespace

namespace {

// One output line and the drawing attributes its text must leave in the first line entry. The
// numbers describe the entry after compiling, defaults included.
struct AttributeCase {
    const char* text;
    // The formula type given to the record; it matters because type 3 handles colour words
    // differently.
    uint8_t type;
    int32_t style;
    // Red is in the lowest byte, so COLORRED is 0x0000FF. 0xFFFFFFFF means that no colour was set.
    uint32_t color;
    // 1 when the text sets no width; DRAWABOVE and NOFRAME are also reported here, as 9.
    int32_t width;
    const char* note;
};

// Attributes are taken off the end of the statement, at most four, and the first one found for a
// property keeps it. In "POINTDOT,COLORWHITE,LINETHICK0,DRAWABOVE" the width is 9 from DRAWABOVE,
// and LINETHICK0 no longer changes it. With DOTLINE in front there are five, so DOTLINE stays in
// the text and is refused as an unknown string. For type 3 a colour word puts a palette number in
// the style and leaves the colour unset.
const AttributeCase kAttributeCases[] = {
    {"X:C,COLORRED,LINETHICK2;", 0, 0, 0x0000FF, 2, "colour and width"},
    {"X:C,COLOR00FF00;", 0, 0, 0x00FF00, 1, "custom colour, 0xBBGGRR order"},
    {"X:C,color4080ff;", 0, 0, 0x4080FF, 1, "custom colour in lower case"},
    {"X:C,DRAWABOVE;", 0, 0, 0xFFFFFFFF, 9, "above"},
    {"X:C,NOFRAME;", 0, 0, 0xFFFFFFFF, 9, "no frame"},
    {"X:C,VOLSTICK;", 0, 1, 0xFFFFFFFF, 1, "volume sticks"},
    {"X:C,LINETHICK3,LINETHICK5;", 0, 0, 0xFFFFFFFF, 5, "the last attribute wins"},
    {"X:C,COLORBLUE,COLORRED;", 0, 0, 0x0000FF, 1, "the last colour wins"},
    {"X:C,,COLORYELLOW,,;", 0, 0, 0x00FFFF, 1, "commas around attributes"},
    {"X:C,POINTDOT,COLORWHITE,LINETHICK0,DRAWABOVE;", 0, 8, 0xFFFFFF, 9, "four attributes, first from the end wins"},
    {"X:C,DOTLINE,POINTDOT,COLORWHITE,LINETHICK0,DRAWABOVE;", 0, 0, 0, 0, "only four passes: DOTLINE stays"},
    {"X:C,COLORRED;", 3, 0, 0xFFFFFFFF, 1, "colour K-line: palette 0 into the style"},
    {"X:C,COLORBROWN;", 3, 6, 0xFFFFFFFF, 1, "colour K-line palette"},
    {"X:C;", 0, 0, 0xFFFFFFFF, 1, "defaults"},
};

class Attributes : public EngineTest {};

TEST_F(Attributes, OutputLineAttributes) {
    for (const AttributeCase& c : kAttributeCases) {
        auto r = MakeRecord("T1", c.text, c.type);
        int ok = calc_.CompileFormula(r.get());
        // The one case that must fail is picked out by the wording of its note, so rewording that
        // note changes what is tested.
        if (std::string(c.note).find("DOTLINE stays") != std::string::npos) {
            EXPECT_EQ(ok, 0) << c.note;
            // The compiler keeps its message in GBK, so it is converted before it is compared with
            // the UTF-8 literal.
            EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "未知字符串 DOTLINE") << c.note;
            continue;
        }
        ASSERT_EQ(ok, 1) << c.text << ": " << GbkToUtf8(TheCompiler().detail);
        EXPECT_EQ(int32_t{r->aLine[0].nLineType}, c.style) << c.note;
        EXPECT_EQ(uint32_t{r->aLine[0].nColor}, c.color) << c.note;
        EXPECT_EQ(int32_t{r->aLine[0].nLineWidth}, c.width) << c.note;
    }
}

// The colour given to A must not reach X, although X is the first to fill line entry 0. The second
// text checks that two outputs keep their attributes apart: X has the colour and the default width
// 1, Y has the width 3 and no colour.
TEST_F(Attributes, AttributesOnAssignmentsHaveNoEffect) {
    auto r = MakeRecord("T1", "A:=C,COLORRED;X:A;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    EXPECT_EQ(uint32_t{r->aLine[0].nColor}, 0xFFFFFFFFu) << "the next statement resets the entry";
    auto s = MakeRecord("T2", "X:C,COLORRED;Y:O,LINETHICK3;");
    ASSERT_EQ(calc_.CompileFormula(s.get()), 1);
    EXPECT_EQ(uint32_t{s->aLine[0].nColor}, 0x0000FFu);
    EXPECT_EQ(int32_t{s->aLine[0].nLineWidth}, 1);
    EXPECT_EQ(uint32_t{s->aLine[1].nColor}, 0xFFFFFFFFu);
    EXPECT_EQ(int32_t{s->aLine[1].nLineWidth}, 3);
}

// The assignment to A does not count as an output, so this condition formula has just one.
TEST_F(Attributes, ConditionFormulaWithOneOutputCompiles) {
    auto r = MakeRecord("T1", "A:=MA(C,5);X:CROSS(C,A);", kFormulaTypeCondition);
    EXPECT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
}

}  // namespace
