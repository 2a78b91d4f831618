// Formula texts put into words, statement by statement.
#include "formula/explain.h"
#include "formula/function_dictionary.h"
#include "formula_test_support.h"

namespace formulatest {
namespace {

using ExplainTest = EngineTest;

// Each row is explained on its own and the whole answer is compared, so a stray line break or a
// missing sentence fails as surely as a wrong word.
TEST_F(ExplainTest, StatementsReadAsSentences) {
    struct Row {
        const char* text;
        const char* expected;  // UTF-8; each sentence ends in CR LF
    };
    // Neighbouring rows mark where a set phrase stops applying: C>O becomes 收阳线, but C>O+1 is
    // spelled out operand by operand because its right side is no longer the bare open. Likewise
    // SUM over 0 reads as the whole history, while 10 reads as a 10-day sum. An empty statement,
    // as in ";;", still yields a bare CR LF.
    const Row rows[] = {
        {"MA5:MA(CLOSE,5);", "输出MA5:收盘价的5日简单移动平均\r\n"},
        {"X:REF(C,1);", "输出X:1日前的收盘价\r\n"},
        {"X:CROSS(MA(C,5),MA(C,10));", "输出X:收盘价的5日简单移动平均上穿收盘价的10日简单移动平均\r\n"},
        {"X:C>O;", "输出X:收阳线\r\n"},
        {"X:O>C;", "输出X:收阴线\r\n"},
        {"X:C=O;", "输出X:平盘\r\n"},
        {"X:C>O+1;", "输出X:收盘价>开盘价+1\r\n"},
        {"X:SUM(V,0);", "输出X:成交量(手)的历史累和\r\n"},
        {"X:SUM(V,10);", "输出X:成交量(手)的10日累和\r\n"},
        {"X:C#WEEK;", "输出X:收盘价[取周线数据]\r\n"},
        {"A:=5;", "A赋值:5\r\n"},
        {"5:=C;", "5赋值:[变量名错误]收盘价\r\n"},
        {"5:C;", "输出5[输出名错误]:收盘价\r\n"},
        {"X:C,COLORRED;", "输出X:收盘价,画红色\r\n"},
        {"X:C<>O||C!=O&&C;", "输出X:收盘价不等于开盘价或者收盘价不等于开盘价并且收盘价\r\n"},
        {"X:IF(C>O,1,2);", "输出X:如果收阳线,返回1,否则返回2\r\n"},
        {"X:ZIG(3,10);", "输出X:收盘价10%的之字转向\r\n"},
        {"X:WINNER(C);", "输出X:以收盘价计算的获利盘比例\r\n"},
        {"X:WINNER(10.5);", "输出X:以10.5元价格计算的获利盘比例\r\n"},
        {"X:FINANCE(7);", "输出X:流通股本(股)\r\n"},
        {"X:MAX(C);", "输出X:收盘价和?的较大值\r\n"},
        {"X:C{the close};", "输出X:收盘价\r\n"},
        {"A:=1;;B:=2;", "A赋值:1\r\n\r\nB赋值:2\r\n"},
    };
    for (const Row& row : rows) {
        const char* got = calc_.ExplainFormula(row.text);
        // A null answer ends the test here, before the GBK conversion reads it.
        ASSERT_NE(got, nullptr) << row.text;
        EXPECT_EQ(GbkToUtf8(got), row.expected) << row.text;
    }
}

TEST_F(ExplainTest, SignalOutputsAndLocalNames) {
    const char* got = calc_.ExplainFormula("ENTERLONG:CROSS(C,MA(C,5));");
    ASSERT_NE(got, nullptr);
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the sentence open.
    EXPECT_EQ(GbkToUtf8(got).rfind("多头买入:", 0), 0u) << GbkToUtf8(got);
    // A name defined earlier is described as itself, even when it is also
    // a formula.
    got = calc_.ExplainFormula("MACD:=C;X:MACD;");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(GbkToUtf8(got), "MACD赋值:收盘价\r\n输出X:MACD\r\n");
}

TEST_F(ExplainTest, FormulasReadAsTheirDescriptions) {
    const char* got = calc_.ExplainFormula("X:MACD.DIF;Y:KDJ.K;");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(GbkToUtf8(got), "输出X:平滑异同平均的DIF\r\n输出Y:KDJ的K\r\n");
}

TEST_F(ExplainTest, LongTextsAndLineBreaks) {
    // Line breaks between statements add no sentence of their own, unlike the doubled semicolon in
    // the table above.
    EXPECT_EQ(GbkToUtf8(calc_.ExplainFormula("A:=1;\r\nB:=2;\n")), "A赋值:1\r\nB赋值:2\r\n");
    // Blanks only, so length alone decides: 15999 characters are accepted and one more gives null.
    std::string longText(15999, ' ');
    EXPECT_NE(calc_.ExplainFormula(longText.c_str()), nullptr);
    longText += ' ';
    EXPECT_EQ(calc_.ExplainFormula(longText.c_str()), nullptr);
    EXPECT_EQ(calc_.ExplainFormula(nullptr), nullptr);
}

TEST(ExplainWords, KindsAndCodes) {
    CExpLain explain;
    ASSERT_TRUE(explain.Init(100));
    std::string out;
    // The last argument changes how the same word is read: WEEK gets another code and another kind
    // in each mode.
    EXPECT_EQ(explain.DescribeWord("WEEK", &out, true), 80000);
    EXPECT_EQ(explain.lastKind, 8);
    EXPECT_EQ(explain.DescribeWord("WEEK", &out, false), 1000000);
    EXPECT_EQ(explain.lastKind, 12);
    EXPECT_EQ(explain.DescribeWord("colorWhite", &out, false), 85015);
    EXPECT_EQ(GbkToUtf8(out), "白色");
    // This code is the one WEEK got above, so it does not identify a word; the text in out does.
    EXPECT_EQ(explain.DescribeWord("LINETHICK3", &out, false), 1000000);
    EXPECT_EQ(GbkToUtf8(out), "线宽为3");
    EXPECT_EQ(explain.DescribeWord("finance", &out, false), 90000);
    EXPECT_EQ(explain.lastKind, 10);
    EXPECT_EQ(explain.DescribeWord("DYNAINFO", &out, false), 100000);
    EXPECT_EQ(explain.DescribeWord("SYSTEM", &out, false), 30000);
    EXPECT_EQ(explain.lastKind, 4);
    EXPECT_EQ(explain.DescribeWord("EXPLORER", &out, false), 20000);
    EXPECT_EQ(explain.lastKind, 3);
    // The result indexes the function dictionary. Checking the entry's name keeps the test
    // independent of the entry's position, and shows that lower case matches too.
    const int ma = explain.DescribeWord("ma", &out, false);
    EXPECT_EQ(explain.lastKind, 1);
    EXPECT_STREQ(GetFunctionEntry(ma)->name, "MA");
    EXPECT_EQ(CExpLain::FindPhrase(1004, 1001, ">"), 1);
    EXPECT_EQ(CExpLain::FindPhrase(-1, 1004, "<"), 2);
    // The pair that matched with ">" finds nothing with ">=", so the operator must match as well;
    // -1 means no phrase.
    EXPECT_EQ(CExpLain::FindPhrase(1004, 1001, ">="), -1);
}

}  // namespace
}  // namespace formulatest
