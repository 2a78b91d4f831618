// The entry filter of the trading forms, mode by mode.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "ui/common/widgets/customTextFieldFormatter.h"

namespace {

// Checks the entry filter with a table of modes and texts, then as a plain value converter, and
// last as the validator of a real line edit. Each table row sets the two switches and the length
// limit on a new formatter and asks both checking methods, which must agree.
struct Case {
    bool showDot;
    bool showalpha;
    int maxLength;
    const char* text;  // UTF-8
    bool accepted;
};

// The empty text passes even with a limit of 0, and a lone dot passes where dots are allowed. The
// dot counts towards the length: 12345.678 just fits into 9. Full-width digits and accented
// letters are refused in the widest mode too.
const Case kCases[] = {
    {false, false, 100, "12345", true},  {false, false, 100, "12.5", false}, {false, false, 100, "AB12", false},
    {false, false, 100, "", true},       {true, false, 100, "0.125", true},  {true, false, 100, ".", true},
    {true, false, 100, "1.2.3", false},  {true, false, 100, "A1.5", false},  {true, true, 100, "A1.5", true},
    {true, true, 100, "a1.b.", false},   {false, true, 100, "Zz09", true},   {false, false, 6, "123456", true},
    {false, false, 6, "1234567", false}, {false, false, 6, "", true},        {false, false, 0, "", true},
    {false, false, 0, "1", false},       {true, true, 100, "１２３", false}, {true, true, 100, "-12", false},
    {true, true, 100, "1 2", false},     {true, true, 100, "é", false},      {true, true, 100, "１", false},
    {true, true, 100, "1,5", false},     {true, true, 9, "12345.678", true}, {true, true, 9, "12345.6789", false},
};

TEST(TextFieldFormatter, AcceptsOnlyWhatItsModeAllows) {
    for (const Case& c : kCases) {
        customTextFieldFormatter formatter;
        formatter.showDot = c.showDot;
        formatter.showalpha = c.showalpha;
        formatter.maxLength = c.maxLength;
        QString text = QString::fromUtf8(c.text);
        int pos = 0;
        const std::string row = std::string(c.text) + " dot=" + std::to_string(c.showDot) +
                                " alpha=" + std::to_string(c.showalpha) + " max=" + std::to_string(c.maxLength);
        EXPECT_EQ(formatter.isPartialStringValid(text), c.accepted) << row;
        // The answer is either Acceptable or Invalid, with no intermediate result for unfinished
        // text.
        EXPECT_EQ(formatter.validate(text, pos), c.accepted ? QValidator::Acceptable : QValidator::Invalid) << row;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << "never proposes a replacement";
    }
}

TEST(TextFieldFormatter, TheValueIsTheTextBothWays) {
    customTextFieldFormatter formatter;
    QString value;
    EXPECT_TRUE(formatter.getObjectValue(&value, QStringLiteral("0012")));
    // Leading zeros stay, as the value is text and not a number.
    EXPECT_EQ(value, QStringLiteral("0012"));
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("88")), QStringLiteral("88"));
    EXPECT_EQ(formatter.maxLength, 100);
    EXPECT_FALSE(formatter.showDot);
    EXPECT_FALSE(formatter.showalpha);
}

TEST(TextFieldFormatter, AFieldRefusesTypingOutsideTheMode) {
    QLineEdit field;
    customTextFieldFormatter formatter;
    formatter.showDot = true;
    formatter.maxLength = 6;
    field.setValidator(&formatter);
    // Each key is judged on the text it would produce. The second dot, the letter and the minus
    // are dropped, the 5 fills the sixth place, and 6, 7 and 8 exceed the limit.
    QTest::keyClicks(&field, QStringLiteral("12.3.4a-5678"));
    EXPECT_EQ(field.text(), QStringLiteral("12.345"));
}

}  // namespace
