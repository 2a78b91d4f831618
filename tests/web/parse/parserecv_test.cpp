// The trade-answer parser: failures, columns and their visibility rules,
// the rows an answer announces, widths, and a failed parse keeping an
// earlier good one.
#include <gtest/gtest.h>

#include <QHash>

#include "parse_fixture.h"
#include "web/parse/ParseRecv.h"

namespace {

using webtest::Answer;
using webtest::AnswerText;
using webtest::Column;

// Keeps the settings and colours alive for the parsers a test makes; each test can build several,
// each with a clean state.
class ParseRecvTest : public ::testing::Test {
protected:
    // Leaves out the width function, so these parsers measure no text. The width test builds its
    // own.
    ParseRecv parser() { return ParseRecv(&m_home.custom(), m_home.colors()); }

    webtest::ParserHome m_home;
};

// Ids and titles both matter here, because the edition rules hide some columns by id and others by
// title.
const std::vector<Column> kOrderColumns = {
    {120, "证券代码"}, {130, "买卖标志"}, {131, "委托类型"}, {140, "参考保本价"}, {141, "证券名称"}};

// S1 marks a failure the answer reports in ERR_CODE, whether that is a number or a text. S2 marks
// one inside the answer text, where ERR_CODE is 0 but the first part is not: 5|0|message gives
// number 5 and the message.
TEST_F(ParseRecvTest, FailureSignsNumbersAndTexts) {
    struct Row {
        QVariantMap answer;
        int result;
        const char* sign;
        const char* number;
        QString text;
    } rows[] = {
        {{{"ERR_CODE", 7}, {"ERR_INFO", QStringLiteral("会话已断开")}}, 3, "S1", "7", QStringLiteral("会话已断开")},
        {{{"ERR_CODE", "-3"}, {"ERR_INFO", "down"}}, 3, "S1", "-3", "down"},
        {Answer("5|0|资金账号不存在|\r\n"), 3, "S2", "5", QStringLiteral("资金账号不存在")},
    };
    for (const Row& row : rows) {
        ParseRecv p = parser();
        EXPECT_EQ(p.parseit(row.answer), row.result) << row.sign << row.number;
        EXPECT_FALSE(p.bsucflag);
        EXPECT_EQ(p.psErrorSign, row.sign);
        EXPECT_EQ(p.psErrorNum, row.number);
        EXPECT_EQ(p.psErrorData, row.text);
        EXPECT_FALSE(p.IsTimeOut()) << "the parser's own failures are no time-outs";
        EXPECT_TRUE(p.btipflag);
    }
    ParseRecv p = parser();
    // With no answer parsed, this sets the general failure: sign S without a digit, and a fixed
    // number and text.
    p.generror();
    EXPECT_EQ(p.psErrorSign, "S");
    EXPECT_EQ(p.psErrorNum, "-104");
    EXPECT_EQ(p.psErrorData, QStringLiteral("应答包处理失败"));
}

// Sign and number count as a pair: -100 is a time-out with T but not with R or S1. The second
// check is narrower, and in this table T with -100 alone passes it.
TEST_F(ParseRecvTest, TimeOutPairs) {
    struct Row {
        const char* sign;
        const char* number;
        bool timeout;
        bool timeout2;
    } rows[] = {{"T", "-100", true, true}, {"R", "-101", true, false},  {"R", "-103", true, false},
                {"F", "423", true, false}, {"R", "-100", false, false}, {"S1", "-100", false, false}};
    for (const Row& row : rows) {
        ParseRecv p = parser();
        p.psErrorSign = row.sign;
        p.psErrorNum = row.number;
        EXPECT_EQ(p.IsTimeOut(), row.timeout) << row.sign << row.number;
        EXPECT_EQ(p.IsTimeOut2(), row.timeout2) << row.sign << row.number;
        // The success flag overrides the pair, which is still in place from above.
        p.bsucflag = true;
        EXPECT_FALSE(p.IsTimeOut()) << "never after a successful parse";
    }
}

TEST_F(ParseRecvTest, ColumnsInAnswerOrderWithHiddenOnesKept) {
    ParseRecv p = parser();
    const std::vector<Column> columns = {{120, "证券代码"}, {130, "买卖标志"}, {121, "参数"}, {122, "数量"}};
    ASSERT_EQ(p.parseit(Answer(AnswerText(columns, {{"600000", "0", "x", "100"}}, 1))), 0);
    EXPECT_TRUE(p.bsucflag);
    ASSERT_EQ(p.ncolnum, 4);
    ASSERT_EQ(p.sFieldColstr.size(), 4);
    // Counts the visible columns before each one. The hidden 130 and 121 hold a 0 from their
    // default or the count, so this number means something just when m_bvisible is true.
    const int visible[] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.sFieldColstr[i].index(), i);
        EXPECT_EQ(p.sFieldColstr[i].m_dwFieldId(), columns[i].id);
        EXPECT_EQ(p.sFieldColstr[i].nvisibleindex(), visible[i]) << i;
    }
    EXPECT_FALSE(p.sFieldColstr[1].m_bvisible()) << "field 130 is never shown";
    EXPECT_FALSE(p.sFieldColstr[2].m_bvisible()) << "the title 参数 is never shown";
    // Field 130 is hidden but present and gives 0, the same index as the visible 120.
    // getKivIdIndex2 tells them apart by giving -1 for a hidden field, while a field the answer
    // lacks gives -1 in both.
    EXPECT_EQ(p.getKivIdIndex(130), 0);
    EXPECT_EQ(p.getKivIdIndex2(130), -1);
    EXPECT_EQ(p.getKivIdIndex2(122), 1);
    EXPECT_EQ(p.getKivIdIndex(999), -1);
    // Cells are looked up by field id, so hiding a column does not shift the values of those after
    // it.
    EXPECT_EQ(p.getFieldData(0, 130), "0") << "hidden cells stay in the rows";
    EXPECT_EQ(p.getFieldData(0, 122), "100");
    EXPECT_EQ(p.getFieldData(1, 122), "") << "no such row";
    EXPECT_EQ(p.getFieldData(0, 999), "") << "no such field";
    EXPECT_EQ(p.sData[0].size(), 4);
}

// Whether a column is hidden can depend on the entry point as well: under MERF field 131 is hidden
// by parseit but shown by parseit2, while KUSN hides it and PELW hides 140 in both.
TEST_F(ParseRecvTest, EditionRulesInTheirOrder) {
    struct Row {
        const char* edition;
        bool second;
        int fieldId;
        bool visible;
    } rows[] = {
        {"PELW", false, 131, true}, {"PELW", false, 140, false}, {"KUSN", false, 131, false},
        {"KUSN", true, 131, false}, {"KUSN", false, 140, true},  {"MERF", false, 131, false},
        {"MERF", true, 131, true},  {"MERF", false, 140, true},  {"VOLQ", false, 131, true},
        {"PELW", true, 140, false},
    };
    // 131 is titled 委托类型 and 140 参考保本价: under MERF field 131 is
    // hidden by id, under KUSN by title.
    for (const Row& row : rows) {
        m_home.custom().setM_qsjc(row.edition);
        ParseRecv p = parser();
        const QVariantMap answer = Answer(AnswerText(kOrderColumns, {{"1", "2", "3", "4", "5"}}, 1));
        ASSERT_EQ(row.second ? p.parseit2(answer) : p.parseit(answer), 0);
        // An index of -1 from getKivIdIndex2 stands for hidden, since all five columns are in the
        // answer.
        EXPECT_EQ(p.getKivIdIndex2(row.fieldId) >= 0, row.visible)
            << row.edition << (row.second ? " parseit2 " : " parseit ") << row.fieldId;
    }
}

// The rows read are the smaller of the announced total and the rows present: 2 announced of 3
// gives 2, and 9 announced still gives 3, although ntotalnum keeps the 9.
TEST_F(ParseRecvTest, AnnouncedTotalBoundsTheRows) {
    const std::vector<Column> columns = {{120, "代码"}, {122, "数量"}};
    const std::vector<std::vector<std::string>> rows = {{"600000", "100"}, {"000001", "(null)"}, {"600519", "300"}};
    struct Row {
        int total;
        bool second;
        int rowsRead;
        int ntotal;
    } cases[] = {{0, false, 0, 0}, {2, false, 2, 2}, {3, false, 3, 3}, {3, true, 3, 0}, {9, false, 3, 9}};
    for (const auto& c : cases) {
        ParseRecv p = parser();
        const QVariantMap answer = Answer(AnswerText(columns, c.total == 0 ? decltype(rows){} : rows, c.total));
        ASSERT_EQ(c.second ? p.parseit2(answer) : p.parseit(answer), 0) << c.total;
        EXPECT_TRUE(p.bsucflag);
        EXPECT_EQ(p.ncolnum, 2) << "columns even without rows";
        EXPECT_EQ(p.nrownum, c.rowsRead) << c.total;
        EXPECT_EQ(p.sData.size(), c.rowsRead);
        EXPECT_EQ(p.ntotalnum, c.ntotal) << "parseit2 leaves the total alone";
        // The (null) cell is in the second row, so it can be checked just when at least two rows
        // were read.
        if (c.rowsRead >= 2) {
            EXPECT_EQ(p.getFieldData(1, 122), "") << "(null) reads as empty";
        }
    }
}

TEST_F(ParseRecvTest, ColumnsKeepTheWidestTextOfEachParse) {
    // Ten points a character, counting each text the parser asks about.
    QHash<QString, int> asked;
    // Eight characters give 80 and thirteen give 130, so the expected widths can be worked out
    // without a font.
    const auto width = [&asked](const QString& text) {
        ++asked[text];
        return static_cast<int>(text.size()) * 10;
    };
    ParseRecv p(&m_home.custom(), m_home.colors(), width);
    const std::vector<Column> columns = {{120, "证券代码证券代码"}, {122, "量"}};
    const std::string text =
        AnswerText(columns, {{"1", "100"}, {"2", "1234567890123"}, {"1", "5"}, {"2", "100"}, {"3", ""}}, 5);
    ASSERT_EQ(p.parseit(Answer(text)), 0);
    EXPECT_EQ(p.sFieldColstr[0].maxwidth(), 80) << "the title is widest";
    // The longest cell is in the second row and the last row's cell is empty, so a width
    // overwritten by each row would end at 0 instead of 130.
    EXPECT_EQ(p.sFieldColstr[1].maxwidth(), 130) << "the widest cell, not the last";
    // 100 occurs in two rows. At least one call is asked for, which leaves the parser free to
    // remember a width it has already measured.
    EXPECT_GE(asked.value(QStringLiteral("100")), 1) << "every text is measured";
    EXPECT_FALSE(asked.contains(QString())) << "an empty cell is 0 wide without asking";

    // A narrower answer in the same parser: the widths are those of the
    // new rows, not kept from the last parse.
    ASSERT_EQ(p.parseit(Answer(AnswerText(columns, {{"1", "5"}}, 1))), 0);
    // Both the title 量 and the cell 5 are one character, hence 10. A width left from the first
    // parse would still be 130.
    EXPECT_EQ(p.sFieldColstr[1].maxwidth(), 10);
    EXPECT_EQ(p.sFieldColstr[0].maxwidth(), 80);
}

// The width function is optional: without it the cells are read as usual and the width stays 0.
TEST_F(ParseRecvTest, WithoutAWidthFunctionEveryWidthIsZero) {
    ParseRecv p = parser();
    ASSERT_EQ(p.parseit(Answer(AnswerText({{120, "证券代码"}}, {{"600000"}}, 1))), 0);
    EXPECT_EQ(p.sFieldColstr[0].maxwidth(), 0);
    EXPECT_EQ(p.getFieldData(0, 120), QStringLiteral("600000"));
}

TEST_F(ParseRecvTest, SecondParseReplacesAndAFailedOneKeepsTheFirst) {
    ParseRecv p = parser();
    ASSERT_EQ(p.parseit(Answer(AnswerText({{120, "代码"}, {122, "数量"}}, {{"600000", "1"}, {"000001", "2"}}, 2))), 0);
    // The second answer has fewer columns and rows than the first, so leftovers of the first would
    // show in the counts.
    ASSERT_EQ(p.parseit(Answer(AnswerText({{121, "名称"}}, {{"浦发银行"}}, 1))), 0);
    EXPECT_EQ(p.ncolnum, 1);
    EXPECT_EQ(p.nrownum, 1);
    EXPECT_EQ(p.getFieldData(0, 121), QStringLiteral("浦发银行"));
    EXPECT_EQ(p.getKivIdIndex(120), -1) << "the first answer's columns are gone";

    // A failed answer clears the success flag but not the rows, so a caller has to look at
    // bsucflag before taking the rows as the new answer.
    EXPECT_EQ(p.parseit({{"ERR_CODE", 12}, {"ERR_INFO", "busy"}}), 3);
    EXPECT_FALSE(p.bsucflag);
    EXPECT_EQ(p.nrownum, 1) << "rows of the good parse stay";
    EXPECT_EQ(p.getFieldData(0, 121), QStringLiteral("浦发银行"));
    // This refusal is in the text, with ERR_CODE 0, so the parser gets further before it fails:
    // the total drops from 1 to 0 while the one row stays. After such a failure ntotalnum and the
    // rows no longer belong to the same answer.
    EXPECT_EQ(p.parseit(Answer("E|-8|拒绝|\r\n")), 3);
    EXPECT_EQ(p.ntotalnum, 0) << "the refusal's announced total is stored before the return code is read";
    EXPECT_EQ(p.sData.size(), 1);
}

}  // namespace
