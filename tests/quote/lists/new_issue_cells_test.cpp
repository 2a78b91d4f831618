// What the new-issue list shows of the eleven texts of a row.
#include <gtest/gtest.h>

#include "quote/lists/NewIssueCells.h"

namespace {

// Passes hand-written rows of eleven texts to NewIssueText and compares the cell shown for each
// field. Regular rows of a share and a bond come first; then odd texts, which must come back
// unchanged, and missing positions, which must give an empty text. A NewIssueField value is used
// as the position in the row, so the order of the texts matters.
TEST(NewIssueCells, EachFieldAsTheListShowsIt) {
    // A Shenzhen share and a Shanghai bond, as the data source writes them.
    const QStringList share{
        "20261229", "001454", QStringLiteral("智芯科技"), "1454", "23.45", "31.20", "20261231", "12.50", "0.0352%",
        "20270111", "0"};
    const QStringList bond{
        "20261230", "754012", QStringLiteral("远航转债"), "754012", "100.00", "0.00", "20270104", "100.00", "",
        "0",        "1"};
    // A number shorter than its code is filled with zeros, so 1454 shows as 001454. A ratio of
    // 0.00, an empty rate and a date of 0 all show as "--", and the markets 0 and 1 become names.
    const struct {
        const QStringList& row;
        NewIssueField field;
        QString shown;
    } cases[] = {
        {share, NewIssueField::SubscribeDate, "2026-12-29"},
        {share, NewIssueField::SubscribeCode, "001454"},
        {share, NewIssueField::Name, QStringLiteral("智芯科技")},
        {share, NewIssueField::SubscribeNumber, "001454"},
        {share, NewIssueField::Price, "23.45"},
        {share, NewIssueField::PE, "31.20"},
        {share, NewIssueField::LotteryDate, "2026-12-31"},
        {share, NewIssueField::MaxShares, "12.50"},
        {share, NewIssueField::SuccessRate, "0.0352%"},
        {share, NewIssueField::ListDate, "2027-01-11"},
        {share, NewIssueField::Market, QStringLiteral("深圳")},
        {bond, NewIssueField::SubscribeNumber, "754012"},
        {bond, NewIssueField::PE, "--"},
        {bond, NewIssueField::SuccessRate, "--"},
        {bond, NewIssueField::ListDate, "--"},
        {bond, NewIssueField::Market, QStringLiteral("上海")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewIssueText(c.row, int(c.field)), c.shown) << int(c.field) << " " << c.row[1].toStdString();
}

TEST(NewIssueCells, ShortRowsAndUnknownTextsStayAsTheyCame) {
    const QStringList odd{"2026", "A1", "x", "12", "n/a", "", "99999999", "", "", "", "7"};
    EXPECT_EQ(NewIssueText(odd, int(NewIssueField::SubscribeDate)), "2026") << "no day";
    EXPECT_EQ(NewIssueText(odd, int(NewIssueField::LotteryDate)), "99999999") << "no day";
    // The number stays 12, not filled up as 1454 is above.
    EXPECT_EQ(NewIssueText(odd, int(NewIssueField::SubscribeNumber)), "12") << "a code with letters";
    EXPECT_EQ(NewIssueText(odd, int(NewIssueField::Price)), "n/a");
    EXPECT_EQ(NewIssueText(odd, int(NewIssueField::Market)), "7");
    EXPECT_EQ(NewIssueText(QStringList{"20261229"}, int(NewIssueField::Name)), QString());
    // The row has positions 0 to 10, so 11 and -1 lie just outside it at either end.
    EXPECT_EQ(NewIssueText(odd, 11), QString());
    EXPECT_EQ(NewIssueText(odd, -1), QString());
}

}  // namespace
