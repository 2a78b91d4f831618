// The F10 tables' rules fitted to their rows, with a ruler where a line
// takes half the room of a letter: each rule of a table as long as its
// widest row, rules framing no row and other lines left alone.
#include <gtest/gtest.h>

#include "web/F10Rules.h"

namespace {

double Ruler(QStringView s) {
    double w = 0;
    for (QChar c : s) w += c == QChar(0x2500) ? 0.5 : 1;
    return w;
}

QString Rule(int n) { return QString(n, QChar(0x2500)); }

struct Case {
    const char* what;
    QString text;
    QString fitted;
};

TEST(F10Rules, RulesTakeTheWidthOfTheirRows) {
    const Case cases[] = {
        {"one table, its rules each as wide as its widest row",
         Rule(3) + "\r\n   ab   cde   \r\n" + Rule(3) + "\r\n   a\r\n" + Rule(5) + "\r\n",
         Rule(28) + "\r\n   ab   cde   \r\n" + Rule(28) + "\r\n   a\r\n" + Rule(28) + "\r\n"},
        {"a width between two lines takes the longer rule", Rule(1) + "\nabc\n" + Rule(1),
         Rule(6) + "\nabc\n" + Rule(6)},
        {"the heading above and the note below stay out of the table",
         "【财务分析】\n" + Rule(2) + "\nab\n" + Rule(2) + "\n一个很长的说明文字在表格下面",
         "【财务分析】\n" + Rule(4) + "\nab\n" + Rule(4) + "\n一个很长的说明文字在表格下面"},
        {"a blank line parts two tables", Rule(1) + "\nab\n" + Rule(1) + "\n\n" + Rule(1) + "\nabcd\n" + Rule(1),
         Rule(4) + "\nab\n" + Rule(4) + "\n\n" + Rule(8) + "\nabcd\n" + Rule(8)},
        {"a rule framing no row stays", "a\n" + Rule(3) + "\nb", "a\n" + Rule(3) + "\nb"},
        {"two rules with nothing between stay", Rule(3) + "\n" + Rule(2), Rule(3) + "\n" + Rule(2)},
        {"text without rules stays", "abc\r\n\r\ndef", "abc\r\n\r\ndef"},
        {"a line with a rule among letters is no rule", "a─b\nxyz\na─b", "a─b\nxyz\na─b"},
    };
    for (const Case& c : cases) EXPECT_EQ(f10::FitRules(c.text, Ruler), c.fitted) << c.what;
}

}  // namespace
