// The fund-summary row: per-currency sums carried from row to row in one
// holder, the number formats, the firm and edition rules of the total, the
// fund and wealth-product kinds, and a currency without a slot.
#include <cstring>

#include <gtest/gtest.h>

#include "parse_fixture.h"
#include "ui/common/ZjgfInfoClass.h"
#include "web/parse/ParseRecv.h"

namespace {

using webtest::Answer;
using webtest::AnswerText;
using webtest::ParserHome;

// Fields 132 currency, 300 balance, 301 available, 302 withdrawable, 161
// frozen, 280 in transit, 310 the counter's total.
const std::vector<webtest::Column> kFundColumns = {{132, "币种"}, {300, "余额"}, {301, "可用"},  {302, "可取"},
                                                   {161, "冻结"}, {280, "在途"}, {310, "总资产"}};

// Leaves out the last entry, which is the colour. An empty list, or one holding just the colour,
// gives no texts.
QStringList ParsefundTextsOf(const ParseRecv::ItemList& items) {
    QStringList texts;
    for (int i = 0; i + 1 < items.size(); ++i) texts << items[i].toString();
    return texts;
}

class ParseRecvFundTest : public ::testing::Test {
protected:
    // Announces exactly as many rows as it is given, so that none is cut off. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value. The
    // returned parser points into m_home and not at anything local.
    ParseRecv Parse(const std::vector<std::vector<std::string>>& rows) {
        ParseRecv p(&m_home.custom(), m_home.colors());
        EXPECT_EQ(p.parseit(Answer(AnswerText(kFundColumns, rows, static_cast<int>(rows.size())))), 0);
        return p;
    }
    // A holder whose renminbi market value and profit a holdings query
    // left behind.
    ZjgfInfoClass Holder() {
        // Slot 0 is renminbi and slot 1 US dollars. The braces zero all the other sums, so what a
        // test finds there was put there by the rows.
        st_zjgfinfo info{};
        info.zsz[0] = 3000;
        info.fdyk[0] = 120;
        ZjgfInfoClass holder;
        holder.setStzjgf(info);
        return holder;
    }

    ParserHome m_home;
};

// The six texts are currency name, balance, available, market value, total and profit. Market
// value and profit come from the holder, the others from the row.
TEST_F(ParseRecvFundTest, MoneyRowsPerCurrency) {
    ParseRecv p = Parse({{"0", "1000", "800", "700", "50", "20", "5000"}, {"1", "10.5", "2.25", "2", "0", "0", "99"}});
    ZjgfInfoClass holder = Holder();
    ParseRecv::ItemList items;
    p.getItemData2(items, 0, 10, false, &holder, 7);
    EXPECT_EQ(ParsefundTextsOf(items),
              QStringList({QStringLiteral("人民币"), "1000.00", "800.00", "3000.00", "3870.00", "120.00"}))
        << "total = available 800 + value 3000 + frozen 50 + in transit 20";
    EXPECT_EQ(items.last().value<KivRgba>(), ParseRecv::kRed);
    items.clear();
    // The same holder goes on to the second row. Dollars have no market value or profit in it, so
    // the total is just the available 2.25.
    p.getItemData2(items, 1, 10, false, &holder, 7);
    EXPECT_EQ(ParsefundTextsOf(items),
              QStringList({QStringLiteral("美元"), "10.500", "2.250", "0.000", "2.250", "0.000"}))
        << "three decimals for US dollars";
    // The colour follows the profit and not the currency: the renminbi row is red for 120, and
    // this one has the note colour for a profit of 0.
    EXPECT_EQ(items.last().value<KivRgba>(), ParserHome::note());

    const st_zjgfinfo info = holder.stzjgf();
    EXPECT_EQ(info.zzc[0], 3870);
    EXPECT_EQ(info.kqzj[0], 700);
    EXPECT_EQ(info.djzj[0], 50);
    // The counter's own total is kept beside the computed one, even though the cell showed 3870.
    EXPECT_EQ(info.gtzzc[0], 5000);
    EXPECT_EQ(info.ye[1], 10.5);
    EXPECT_EQ(info.zzc[1], 2.25);
    EXPECT_EQ(info.kqzj[1], 2);
}

// The computed total is 800 + 3000 + 50 + 20 = 3870. Firm 53 leaves out the 20 in transit and gets
// 3850. The counter's 5000 is shown instead for credit accounts under VOLQ and WIPU, and under
// MERF for accounts that are not credit; the WIPU row shows that it also wins over the rule for
// firm 53.
TEST_F(ParseRecvFundTest, FirmAndEditionRulesOfTheTotal) {
    struct Row {
        const char* edition;
        bool credit;
        int firm;
        const char* total;
        double ztzj;
    } rows[] = {
        {"KIV", false, 7, "3870.00", 20},  {"KIV", false, 53, "3850.00", 20}, {"VOLQ", true, 7, "5000.00", 20},
        {"MERF", false, 7, "5000.00", 20}, {"MERF", true, 7, "3870.00", 20},  {"WIPU", true, 53, "5000.00", 20},
    };
    for (const Row& row : rows) {
        // The edition is set before the row is read, and each case starts from a fresh holder, so
        // no sum is carried from one case to the next.
        m_home.custom().setM_qsjc(row.edition);
        ParseRecv p = Parse({{"0", "1000", "800", "700", "50", "20", "5000"}});
        ZjgfInfoClass holder = Holder();
        ParseRecv::ItemList items;
        p.getItemData2(items, 0, 10, row.credit, &holder, row.firm);
        EXPECT_EQ(items[4].toString(), row.total) << row.edition << " credit " << row.credit << " firm " << row.firm;
        EXPECT_EQ(holder.stzjgf().ztzj[0], row.ztzj) << "recorded even when not added";
    }
}

// Kind 69 adds up in jjzzc and kind 81 in lczzc. The cell shows the running sum when the counter's
// total is empty or a dash, and otherwise the counter's text as it came: 888.8 is not padded to
// two decimals.
TEST_F(ParseRecvFundTest, FundAndWealthKindsAccumulate) {
    struct Row {
        int kind;
        const char* counterTotal;
        const char* cell;
    } rows[] = {
        {69, "－", "315.00"},
        {69, "", "315.00"},
        {69, "888.8", "888.8"},
        {81, "－", "315.00"},
    };
    for (const Row& row : rows) {
        ParseRecv p = Parse(
            {{"0", "1", "100", "0", "10", "5", row.counterTotal}, {"0", "1", "200", "0", "0", "0", row.counterTotal}});
        ZjgfInfoClass holder;
        ParseRecv::ItemList items;
        // The first row brings the sum to 115. Its texts are then thrown away, so that the cell
        // checked is the second row's, after 200 more have been added.
        p.getItemData2(items, 0, row.kind, false, &holder, 7);
        items.clear();
        p.getItemData2(items, 1, row.kind, false, &holder, 7);
        EXPECT_EQ(items[4].toString(), row.cell) << row.kind << " " << row.counterTotal;
        const st_zjgfinfo info = holder.stzjgf();
        // Holds for the 888.8 case too: the sum is still kept when the cell shows the counter's
        // total.
        EXPECT_EQ(row.kind == 69 ? info.jjzzc[0] : info.lczzc[0], 315) << "100 + 10 + 5, then + 200";
        EXPECT_EQ(info.zzc[0], 0) << "the money total is not touched";
    }
}

TEST_F(ParseRecvFundTest, OtherKindsAndUnslottedCurrenciesLeaveTheRecord) {
    ParseRecv p = Parse({{"0", "1000", "800", "700", "50", "20", "5000"}, {"5", "30", "20", "10", "1", "2", "99"}});
    ZjgfInfoClass holder = Holder();
    const st_zjgfinfo before = holder.stzjgf();
    ParseRecv::ItemList items;
    // A kind without fund texts appends a single white entry, not the note colour that getItemData
    // gives to its other kinds.
    p.getItemData2(items, 0, 12, false, &holder, 7);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].value<KivRgba>(), ParseRecv::kWhite);

    items.clear();
    // Currency 5 has no slot. The row is still shown, named 港币, with market value and profit 0,
    // and the total is 20 + 1 + 2 = 23.
    p.getItemData2(items, 1, 10, false, &holder, 7);
    EXPECT_EQ(ParsefundTextsOf(items), QStringList({QStringLiteral("港币"), "30.00", "20.00", "0.00", "23.00", "0.00"}))
        << "the row from its own values: available 20 + frozen 1 + in transit 2";
    const st_zjgfinfo after = holder.stzjgf();
    // Comparing the whole record catches a write to any slot, not just to the ones a row usually
    // fills.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "no slot is written";
    items.clear();
    // Without a holder the market value counts as 0, so the total is 800 + 50 + 20 = 870 where the
    // holder's 3000 would have made it 3870.
    p.getItemData2(items, 0, 10, false, nullptr, 7);
    EXPECT_EQ(items[4].toString(), "870.00") << "no holder: a zero record";
}

}  // namespace
