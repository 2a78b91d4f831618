// Formula texts the compiler refuses, with the message, error start and
// length it reports. Messages are the engine's own GBK texts; the table
// writes them in UTF-8. Every failure names the text it is about: a word, a
// bracket, a statement, or the whole formula.
#include "formula/function_dictionary.h"
#include "formula/superanaly.h"
#include "formula_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using formulatest::EngineTest;
using formulatest::G;
using formulatest::MakeRecord;

// One formula text and the outcome it must have. BadTexts builds a record from text, type and
// params, compiles it, and compares the compiler's error state with message, start and length.
struct BadCase {
    const char* text;
    // Selects the formula kind, as in TitlesByFormulaType: 0 indicator, 1 condition, 2 expert.
    // Some rules hold for one kind only: a plotting style passes the style check for type 0 but is
    // refused for type 1.
    uint8_t type;
    const char* params;
    // A null message turns the row round: the text must compile, and start and length are not
    // looked at.
    const char* message;  // UTF-8; "%HELP(NAME)" stands for NAME's help text
    // Counted from zero over the whole formula text, not within the failing statement. In
    // "A:=CLOSE; A:=OPEN;" the first statement and the space after it take ten characters, so the
    // second A is at 10.
    int start;
    int length;
    const char* note;
};

// The two literals join into one message without a break between them, so the text must match the
// compiler's sentence across the seam.
const char* const kEmptyStatement =
    "公式表达式没有内容;或者是前面有不完整表达式,通常是第一条语句不完整!"
    "您可以试着删除前面没用(或是不对)的语句看看!如果没有内容,或是删完了也解决不了问题,那通常是第一条语句不对(或不完整)!";
const char* const kNoOperator = "某个操作数没有相应的操作符匹配!";
const char* const kBrackets = "左右括号不配对!";

// Rows without a final semicolon report what is left over after the last one. In "X:C;Y:O+" that
// semicolon is at 3, so the remainder starts at 4 and is 4 long. Messages that quote a word show
// it in the case it was typed, hence "ma" beside %HELP(MA), which needs the dictionary's own name
// for the lookup here.
const BadCase kBadCases[] = {
    {"X:C", 0, "", "以未知串结束X:C", 0, 3, "no final semicolon"},
    {"X:C;{end}", 0, "", "以未知串结束end}", 5, 4, "letters in a comment after the end"},
    {";X:C;", 0, "", kEmptyStatement, 0, 1, "empty first statement"},
    {"X:MA(C,5)", 0, "", "以未知串结束X:MA(C,5)", 0, 9, "the last ) would end the statement"},
    {"X:C;Y:O+", 0, "", "以未知串结束Y:O+", 4, 4, "an operator last would be lost"},
    {"X:ABCDEFGHIJKLMNOP;", 0, "", "单词最大字符数不得超过 16 个", 2, 16, "16-character name"},
    {"X:STRCAT('abc','d);", 0, "", "编译失败,字符串参数有误!", 15, 1, "odd number of quotes"},
    {"X:FOO(1);", 0, "", "您在括号前写的不是函数、公式等，\r\n且缺少必要的运算符!", 2, 3, "unknown call"},
    {"X:FOO;", 0, "", "未知字符串 FOO", 2, 3, "unknown word"},
    {"X:STRCAT('ab',C)+FOO;", 0, "", "未知字符串 FOO", 17, 3, "after a literal: the offset in the text"},
    {"X:MA(C);", 0, "", "函数 MA 带的参数太少!\r\n至少要有 2 个参数!\r\n提示 : %HELP(MA)", 2, 2, "too few"},
    {"X:CLOSE(1);", 0, "", "函数 CLOSE 的参数个数不应多于 0 个!\r\n提示 : %HELP(CLOSE)", 2, 5, "too many"},
    {"X:ma(c,1,2);", 0, "", "函数 ma 的参数个数不应多于 2 个!\r\n提示 : %HELP(MA)", 2, 2, "as written"},
    {"X:MA;", 0, "", "函数 MA 带的参数太少!\r\n至少要有 2 个参数!\r\n提示 : %HELP(MA)", 2, 2, "bare call"},
    {"X:A B;", 0, "", kNoOperator, 4, 1, "two operands, no operator"},
    {"X:C O;", 0, "", kNoOperator, 4, 1, "two known operands"},
    {"X:CLOSE$000001;", 0, "",
     "操作符\" $ \"的左边应当是字符串,\r\n如: \"000001$CLOSE\",加双引号! \r\nCLOSE 不满足条件!", 2, 5,
     "left side of $"},
    {"X:\"000001$5\";", 0, "", "操作符\" $ \"的右边应当是数组,\r\n如: \"000001$CLOSE\",加双引号! \r\n5 不满足条件!", 10,
     1, "right side of $"},
    {"A:=CLOSE; A:=OPEN;", 0, "", "变量 A 定义重复!", 10, 1, "variable twice"},
    {"X:C;X:O;", 0, "", "输出变量 X 定义重复!", 4, 1, "output twice"},
    {"A:B:C;", 0, "", "在变量 B 前又错误的定义一次变量!", 2, 1, "two definitions"},
    {"AND:1;", 0, "", "输出变量 AND 与函数名重复!", 0, 3, "AND at the start is a name"},
    {"MA:=C;X:C;", 0, "", "变量 MA 与函数名重复!", 0, 2, "variable named like a function"},
    {"5:C;", 0, "", "变量 5 不能以数字开头!", 0, 1, "output starting with a digit"},
    {":;", 0, "", "输出变量名不能为空!", 0, 1, "an output without a name"},
    {":=C;", 0, "", "变量名不能为空!", 0, 2, "a variable without a name"},
    {"X:C,COLORXYZ123;", 0, "", "自定义颜色错误!COLOR后应为十六进制数或已定义色彩!", 4, 11, "bad colour"},
    {"X:C,LINETHICK12;", 0, "", "线形宽度定义错误!", 4, 11, "bad width"},
    {"COLORRED;", 0, "",
     "您把颜色指定符号放错位置了!\r\n如\"; COLORRED\" , 就错放在\";\"之外了. 那样意味着新的一句开始了!", 0, 8,
     "colour alone"},
    {"VOLSTICK;", 0, "",
     "您把画线类型指定符号放错位置了!\r\n如\"; VOLSTICK\" , 就错放在\";\"之外了. 那样意味着新的一句开始了!", 0, 8,
     "line style alone"},
    {"X:C,VOLSTICK;", 1, "", "不是指标画线公式，不能指定画线类型!", 4, 8, "style outside indicators"},
    {",LINETHICK2;", 0, "", "至少要有一个公式表达式!", 0, 11, "nothing left after the attributes"},
    {"X:C,;", 0, "", nullptr, 0, 0, "a trailing comma is dropped"},
    {"X:C#WEEKLY;", 0, "", "#后应为周期MIN1、MIN5、MIN15、MIN30、MIN60、DAY、WEEK、MONTH、SEASON或YEAR!", 4, 6,
     "unknown period"},
    {"X:#WEEK;", 0, "", "操作符 : 没有相应的操作数匹配!", 1, 1, "period on the colon"},
    {"#WEEK;", 0, "", "必须在OPEN HIGH LOW CLOSE VOL AMOUNT VOLINSTK等后指定周期!", 0, 1, "# first"},
    {"BUYIT:C>O;", 2, "",
     "专家系统输出变量必须以下之一是:\r\n ENTERLONG(多头买入)、EXITLONG(多头卖出)；\r\n ENTERSHORT(空头卖出)、EXITSHORT(空头买入)!",
     0, 5, "expert output name"},
    {"CLOSE;", 2, "",
     "顺便提醒您 : 专家系统公式不能忽略变量名. \r\n因为 \"CLOSE\" 等价于 \"KIVSTEPXX:CLOSE\" , 而KIVSTEPXX不是指定的输出名!",
     0, 5, "expert bare expression"},
    {"X:C;Y:O;", 1, "", "对不起，条件选股公式T1输出不能超过1个!", 4, 1, "two condition outputs"},
    {"N:C;", 0, "N 5", "输出线名称N与参数名称重名", 0, 1, "output named like a parameter"},
    {"A:=C;", 0, "", "对不起，公式T1最少有1个输出!", 0, 5, "no output: the whole text"},
    {"X:\"ABC\";", 0, "", "输入字符串请用单引号'!", 2, 5, "double-quoted text"},
    {"X:5*(1,2);", 0, "", "您在括号前写的不是函数、公式等，\r\n则不应传入参数!", 4, 5, "comma in a plain group"},
    {"X:();", 0, "", kNoOperator, 2, 2, "empty plain group"},
    {"X:EXPLORER.ABC;", 0, "", "未知字符串 EXPLORER.ABC", 2, 12, "list prefix never resolves"},
    {"X:C+*O;", 0, "", "操作符 * 没有相应的操作数匹配!", 4, 1, "two operators"},
    {"X:\"MACD\"+1;", 0, "", kNoOperator, 8, 1, "quoted name needs . or ;"},
    {"X:)C(;", 0, "", kBrackets, 2, 1, "reversed brackets"},
    {"X:MA(C,5;", 0, "", kBrackets, 4, 1, "an open bracket"},
    {"X:((((C;", 0, "", kBrackets, 2, 1, "the first bracket left open"},
    {"X:C+(O;", 0, "", kBrackets, 4, 1, "inside a sum"},
    {"X:C+;", 0, "", "操作符 + 没有相应的操作数匹配!", 3, 1, "no right operand"},
    {"X:(C+);", 0, "", "操作符 + 没有相应的操作数匹配!", 4, 1, "no right operand in a group"},
    {"X:=;", 0, "", "操作符 := 没有相应的操作数匹配!", 1, 2, "a definition without a value"},
    {"X:1/;", 0, "", "操作符 / 没有相应的操作数匹配!", 3, 1, "no divisor"},
    {"X:MACD.NOSUCH;", 0, "", "引用的公式 MACD 无此输出线!", 2, 11, "an output name the formula lacks"},
    {"X:C*1.5.5;", 0, "", "未知字符串 1.5.5", 4, 5, "two decimal points"},
    {"X:C*1.5A;", 0, "", "未知字符串 1.5A", 4, 4, "a number with a letter"},
};

// Turns a table message into the GBK text the compiler should report, putting a function's help
// text in place of the %HELP(NAME) mark. Taking the help from the dictionary keeps the table valid
// when a help text is reworded.
std::string Expected(const char* message) {
    std::string m = G(message);
    // Searching after the conversion to GBK works because '%' and ')' lie below the range of GBK
    // second bytes, so neither can match inside a Chinese character.
    size_t at = m.find("%HELP(");
    if (at == std::string::npos) return m;
    size_t close = m.find(')', at);
    // The 6 is the length of "%HELP(". For "%HELP(MA)" the name starts at at + 6 and close - at -
    // 6 gives its 2 characters.
    std::string name = m.substr(at + 6, close - at - 6);
    // Whatever follows the mark is dropped, so the mark must come last in a message. The lookup
    // result is used without a null check: a row may only name a function the dictionary holds.
    return m.substr(0, at) + FindFunctionByName(name.c_str(), true)->help;
}

// Adds nothing to EngineTest. It gives these tests their own suite name and the inherited calc_
// engine.
class CompileErrors : public EngineTest {};

// Runs every table row through the compiler, with a different failing formula compiled just before
// each refused one so that leftovers of an earlier error would show up.
TEST_F(CompileErrors, BadTexts) {
    for (const BadCase& c : kBadCases) {
        // The name T1 is part of several expected messages, such as the one for two condition
        // outputs, so renaming the record means changing those rows too.
        auto r = MakeRecord("T1", c.text, c.type, c.params);
        SuperAnaly& compiler = TheCompiler();
        if (!c.message) {
            EXPECT_EQ(calc_.CompileFormula(r.get()), 1) << c.note << ": " << c.text;
            continue;
        }
        // The error of a formula before stays nowhere in the next one's.
        auto before = MakeRecord("T0", "X:FOO;");
        // Leaves a known error behind: unknown word FOO at 2, length 3. The compile under test has
        // to replace all of it, and the checks below must follow that compile directly because
        // they read the state of the latest one.
        ASSERT_EQ(calc_.CompileFormula(before.get()), 0);
        EXPECT_EQ(calc_.CompileFormula(r.get()), 0) << c.note << ": " << c.text;
        // A refusal is also recorded in the formula itself: the failed bit is set in its status
        // and it has no compiled rows.
        EXPECT_NE(r->nDelStatus & kFormulaCompileFailed, 0u) << c.text;
        EXPECT_TRUE(r->pCompiled == nullptr) << c.text;
        EXPECT_EQ(compiler.errorFlag, 1) << c.text;
        // Both sides are converted to UTF-8 before the comparison, so a mismatch prints as
        // readable text.
        EXPECT_EQ(GbkToUtf8(compiler.detail), GbkToUtf8(Expected(c.message))) << c.note << ": " << c.text;
        EXPECT_EQ(compiler.errorStart, c.start) << c.note << ": " << c.text;
        EXPECT_EQ(compiler.errorLength, c.length) << c.note << ": " << c.text;
    }
}

// Offsets are 32-bit: an error far into a long text is placed exactly.
TEST_F(CompileErrors, PositionsPastSixteenBits) {
    // Empty statements after the first are dropped.
    std::string text = "Y:C;" + std::string(70000, ';') + "X:C+FOO;";
    // The text is 4 + 70000 + 8 = 70012 characters long and FOO starts four from its end, at
    // 70008. Kept in 16 bits that offset would come out as 4472.
    auto r = MakeRecord("T1", text);
    ASSERT_EQ(calc_.CompileFormula(r.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "未知字符串 FOO");
    EXPECT_EQ(TheCompiler().errorStart, static_cast<int32_t>(text.size() - 4));
    EXPECT_EQ(TheCompiler().errorLength, 3);
    int32_t start = 0, length = 0;
    // The report buffer may be null with size 0 when only the position is wanted.
    ASSERT_EQ(calc_.GetCompileError(&start, &length, nullptr, 0), 1);
    EXPECT_EQ(start, static_cast<int32_t>(text.size() - 4));
}

// The sentence reported for an incomplete first statement depends on what it holds: a fixed text
// when it is empty, otherwise the statement itself with its line break. The same kind of fragment
// after a good statement is no error.
TEST_F(CompileErrors, EmptyStatementSentence) {
    auto r = MakeRecord("T1", ";X:C;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 0);
    EXPECT_EQ(std::string(TheCompiler().sentence), G("什么也没有留下,至少在您前面的公式中有空句!"));
    auto s = MakeRecord("T2", "X\r\n;Y:C;");
    ASSERT_EQ(calc_.CompileFormula(s.get()), 0);
    EXPECT_EQ(std::string(TheCompiler().sentence), "X\r\n") << "a short first statement is the sentence";
    auto t = MakeRecord("T3", "X:C;Y\r\n;");
    EXPECT_EQ(calc_.CompileFormula(t.get()), 1) << "dropped once rows exist";
}

// The sentence keeps the line break before the statement and leaves out its semicolon, while
// errorStart still counts from the start of the formula: 4 for "X:C;", 2 for the line break and 2
// for "Y:" give 8.
TEST_F(CompileErrors, SentenceIsTheFailingStatement) {
    auto r = MakeRecord("T1", "X:C;\r\nY:FOO;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 0);
    EXPECT_STREQ(TheCompiler().sentence, "\r\nY:FOO");
    EXPECT_EQ(TheCompiler().errorStart, 8);
    EXPECT_EQ(TheCompiler().errorLength, 3);
    auto s = MakeRecord("T1", "X:ABCDEFGHIJKLMNOP;");
    ASSERT_EQ(calc_.CompileFormula(s.get()), 0);
    EXPECT_STREQ(TheCompiler().sentence, "") << "scanner errors leave the sentence empty";
}

// The text "X:C;" compiles by itself, so each failure in the table comes from the formula's name
// alone. The last name is in lower case to show that a clash with an existing formula is found
// whatever the case.
TEST_F(CompileErrors, NameChecks) {
    struct NameCase {
        const char* name;
        uint32_t status;
        const char* title;
        const char* sentence;
        const char* detail;
    };
    const NameCase cases[] = {
        {"", kFormulaUser, "您忘记写公式名啦", ".", "公式没有名称."},
        {"123", kFormulaUser, "123 (指标画线公式) ", "空", "您新建的公式,名称为数字,不符合命名标准,请重新命名!"},
        {"MA", kFormulaUser, "MA (指标画线公式) ", "空",
         "您新建的公式,名称和系统关键字重名,不符合命名标准,请重新命名!"},
        {"macd", kFormulaUser, "macd (指标画线公式) ", "空", "您新建的公式，名称与已有的公式名称重名,请重新命名!"},
    };
    for (const NameCase& c : cases) {
        auto r = MakeRecord(c.name, "X:C;");
        // Replaces the whole status field, so no other bit set by MakeRecord remains for the
        // compile.
        r->nDelStatus = c.status;
        ASSERT_EQ(calc_.CompileFormula(r.get()), 0) << c.name;
        EXPECT_EQ(GbkToUtf8(TheCompiler().title), c.title) << c.name;
        EXPECT_EQ(GbkToUtf8(TheCompiler().sentence), c.sentence) << c.name;
        EXPECT_EQ(GbkToUtf8(TheCompiler().detail), c.detail) << c.name;
    }
    // The case before left a title for "macd", so the empty title below shows that a formula
    // without text clears the old title instead of keeping it.
    auto noText = MakeRecord("T1", "");
    ASSERT_EQ(calc_.CompileFormula(noText.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "无内容可编译!");
    EXPECT_STREQ(TheCompiler().title, "");
    // Only a whole name counts as a clash: MA5 begins with the function name MA and still passes.
    // Its output may carry the formula's own name.
    auto ma5 = MakeRecord("MA5", "MA5:MA(CLOSE,5);");
    EXPECT_EQ(calc_.CompileFormula(ma5.get()), 1) << "MA5 is no dictionary name";
    // The system formula MA keeps its name.
    EXPECT_EQ(calc_.CompileFormula(calc_.GetFormula(0, IndexOf("MA"))), 1);
    // A null record is answered with 0, like a refusal.
    EXPECT_EQ(calc_.CompileFormula(nullptr), 0);
}

// The position in titles is the type number. Type 5 is past the known kinds and gets an empty
// title. Only the title is compared, since some kinds have rules of their own, such as the fixed
// output names of expert formulas, that may decide the message.
TEST_F(CompileErrors, TitlesByFormulaType) {
    const char* titles[] = {"T1 (指标画线公式) ", "T1 (条件选股公式) ", "T1 (专家系统公式) ",
                            "T1 (五彩K线公式) ",  "T1 (自定义函数) ",   ""};
    for (uint8_t type = 0; type < 6; ++type) {
        auto r = MakeRecord("T1", "X:FOO;", type);
        ASSERT_EQ(calc_.CompileFormula(r.get()), 0);
        // int{type} makes a failure print a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(GbkToUtf8(TheCompiler().title), titles[type]) << int{type};
    }
}

// Checks the assembled report after a failed compile, then that a successful compile withdraws it.
TEST_F(CompileErrors, CompileErrorReport) {
    auto r = MakeRecord("T1", "X:FOO;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 0);
    int32_t start = 0, length = 0;
    char report[1024];
    ASSERT_EQ(calc_.GetCompileError(&start, &length, report, sizeof report), 1);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(GbkToUtf8(report),
              "当前公式 : T1 (指标画线公式)  \r\n错误句 : X:FOO \r\n详细信息 : 未知字符串 FOO \r\n"
              "错误起始位置 : 2 ; 长度: 3\r\n");
    auto ok = MakeRecord("T1", "X:C;");
    ASSERT_EQ(calc_.CompileFormula(ok.get()), 1);
    // Marker values: after a successful compile GetCompileError returns 0 and must leave the
    // caller's start and report as they were.
    start = 99;
    report[0] = 'z';
    EXPECT_EQ(calc_.GetCompileError(&start, &length, report, sizeof report), 0);
    EXPECT_EQ(start, 99);
    EXPECT_EQ(report[0], 'z');
}

// Tests the limits on outputs, words, statement length and name length, mostly with one text that
// just passes and one that goes over.
TEST_F(CompileErrors, Limits) {
    // 101 output lines.
    std::string text;
    for (int i = 0; i < 101; ++i) text += "X" + std::to_string(i) + ":C;";
    auto r = MakeRecord("T1", text);
    ASSERT_EQ(calc_.CompileFormula(r.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "对不起，公式T1输出不能超过100个!");
    // The outputs run from X0 to X100. Cutting from "X100" to the end removes the last statement
    // and leaves exactly 100.
    text.erase(text.rfind("X100"));
    auto hundred = MakeRecord("T1", text);
    EXPECT_EQ(calc_.CompileFormula(hundred.get()), 1);
    EXPECT_EQ(hundred->nLineNum, 100);

    // Sums of any length compile, up to the words a statement holds: k
    // terms are X, k rows of C, k - 1 additions and the ':'.
    for (int terms : {30, 31, 100, 399}) {
        std::string sum = "X:C";
        for (int i = 1; i < terms; ++i) sum += i % 2 ? "+C" : "-C";
        auto r = MakeRecord("T1", sum + ";");
        ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << terms << ": " << GbkToUtf8(TheCompiler().detail);
        // With 399 terms this is 2 * 399 + 1 = 799 rows from 799 words, the most a statement can
        // hold.
        EXPECT_EQ(r->pCompiled->rowCount, 2 * terms + 1) << terms;
    }
    std::string tooLongSum = "X:C";
    // One more term makes 801 words: X, the colon, 400 operands and 399 additions.
    for (int i = 1; i < 400; ++i) tooLongSum += "+C";
    auto sum400 = MakeRecord("T1", tooLongSum + ";");
    ASSERT_EQ(calc_.CompileFormula(sum400.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "每句最大单词数不得超过 800 个");
    // A statement holds at most 799 words.
    std::string many = "X:C";
    // These operands have no operators between them, yet the word limit is what gets reported, so
    // it is checked before operands are matched with operators.
    for (int i = 0; i < 800; ++i) many += " C";
    auto words = MakeRecord("T1", many + ";");
    ASSERT_EQ(calc_.CompileFormula(words.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "每句最大单词数不得超过 800 个");
    // Blanks count towards the length. Starting from 3 characters and adding ten at a time, the
    // loop stops at 1303, the first size above 1300.
    std::string longStatement = "X:C";
    while (longStatement.size() <= 1300) longStatement += "          ";
    auto tooLong = MakeRecord("T1", longStatement + ";");
    ASSERT_EQ(calc_.CompileFormula(tooLong.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "每行最多不能超过 1300 个字母!");

    // 15 characters pass, 16 stop.
    auto name15 = MakeRecord("T1", "ABCDEFGHIJKLMNO:C;");
    EXPECT_EQ(calc_.CompileFormula(name15.get()), 1);
}

// A statement may hold 39 bracket groups with arguments; the fortieth is refused, although the
// message speaks of nesting depth.
TEST_F(CompileErrors, GroupParseLimit) {
    auto nested = [](int groups) {
        std::string t = "X:";
        for (int i = 0; i < groups; ++i) t += "ABS(";
        t += "C";
        for (int i = 0; i < groups; ++i) t += ")";
        return t + ";";
    };
    auto ok = MakeRecord("T1", nested(39));
    EXPECT_EQ(calc_.CompileFormula(ok.get()), 1) << GbkToUtf8(TheCompiler().detail);
    auto bad = MakeRecord("T1", nested(40));
    ASSERT_EQ(calc_.CompileFormula(bad.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "函数嵌套层次太多!");
    // Side by side counts the same; empty argument lists do not count.
    std::string flat = "X:C";
    for (int i = 0; i < 39; ++i) flat += i % 2 ? "*ABS(C)" : "+ABS(C)";
    auto flat39 = MakeRecord("T1", flat + ";");
    EXPECT_EQ(calc_.CompileFormula(flat39.get()), 1) << GbkToUtf8(TheCompiler().detail);
    // Here the calls are only one level deep, and adding a single one to the 39 that passed brings
    // the same refusal.
    auto flat40 = MakeRecord("T1", flat + "*ABS(C);");
    ASSERT_EQ(calc_.CompileFormula(flat40.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "函数嵌套层次太多!");
    std::string empties = "X:C";
    // Empty brackets after a word that takes no arguments are accepted, unlike the empty plain
    // group "X:();" in the table.
    for (int i = 0; i < 29; ++i) empties += "+C()";
    auto emptyCalls = MakeRecord("T1", empties + ";");
    EXPECT_EQ(calc_.CompileFormula(emptyCalls.get()), 1) << GbkToUtf8(TheCompiler().detail);
}

// Builds a formula too long in total while each statement stays well within the other limits.
TEST_F(CompileErrors, RowLimit) {
    // Each statement "Xn:C+C+...;" with k terms gives 2k + 1 rows.
    std::string text;
    int rows = 0;
    for (int s = 0; rows < 15100; ++s) {
        // The statements define variables with :=, which are not outputs, so the limit of 100
        // outputs does not stop the compile first. The running number keeps the names distinct and
        // avoids the duplicate variable error.
        std::string st = "V" + std::to_string(s) + ":=C";
        for (int i = 0; i < 29; ++i) st += "+C";
        text += st + ";";
        // The name, 30 operands, 29 additions and the definition make 61 rows. The loop ends after
        // 248 statements with 15128 rows, above the 15000 allowed.
        rows += 1 + 30 + 29 + 1;
    }
    // Supplies the one output a formula must have, so its absence cannot be the reason for the
    // refusal.
    text += "X:C;";
    auto r = MakeRecord("T1", text);
    ASSERT_EQ(calc_.CompileFormula(r.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "最多不能超过 15000 行语句!");
    EXPECT_TRUE(r->pCompiled == nullptr);
}

// Calls from one formula to another: arguments must be plain numbers, no more of them than the
// called formula has parameters, though fewer are allowed.
TEST_F(CompileErrors, FormulaCallArguments) {
    auto myf = MakeRecord("MYF", "R:C*N;", 0, "N 3");
    // MYF has to be in the engine before the cases compile, because they find it by name. It has
    // one parameter, N, with the value 3.
    ASSERT_EQ(calc_.AddFormula(myf.get()), 1);
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"X:MYF(C);", "引用的公式 MYF 的第 1 个参数应为数值，而不是数组!"},
        {"X:MYF(1,2);", "引用的公式 MYF 带的参数太多!"},
        {"X:myf(1,\"000001$CLOSE\");", "引用的公式 myf 带的参数太多!"},
    };
    for (const Case& c : cases) {
        auto r = MakeRecord("T1", c.text);
        ASSERT_EQ(calc_.CompileFormula(r.get()), 0) << c.text;
        EXPECT_EQ(GbkToUtf8(TheCompiler().detail), c.message) << c.text;
        // Argument errors mark the called name, not the argument: MYF starts right after "X:" and
        // is 3 characters long.
        EXPECT_EQ(TheCompiler().errorStart, 2) << c.text;
        EXPECT_EQ(TheCompiler().errorLength, 3) << c.text;
    }
    auto none = MakeRecord("T1", "X:MYF();");
    EXPECT_EQ(calc_.CompileFormula(none.get()), 1) << "missing parameters keep their values";
}

}  // namespace
