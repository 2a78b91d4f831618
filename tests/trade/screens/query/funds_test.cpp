// The funds summary of the holdings list: the holdings totals per currency
// with the previous answer's share taken off, the funds answer that
// completes them (and KUSN's own totals), the bar's balance lines and the
// space the bar takes from the grid.
#include <gtest/gtest.h>

#include "QueryGridRig.h"
#include "web/parse/ParseRecv.h"

namespace {

using querytest::AnswerText;
using querytest::GridRig;

// Holdings rows: fund account 121, market value 205, profit 204, category
// 125, shareholder code 123, flag 213, the broker-53 fields 327, 630, 632.
std::string Holdings(const std::vector<std::vector<std::string>>& rows) {
    // A row has to give its ten cells in this order. The record count comes from the rows
    // themselves, so the two cannot disagree.
    return AnswerText({{140, "证券代码"},
                       {121, "资金帐号"},
                       {205, "参考市值"},
                       {204, "参考盈亏"},
                       {125, "帐号类别"},
                       {123, "股东代码"},
                       {213, "标志"},
                       {327, "盈亏2"},
                       {630, "扣减"},
                       {632, "增加"}},
                      rows, int(rows.size()));
}

// Parses an answer outside the request cycle, so a test can hand it to one method of the model
// without timers or a sent request. The parser gets the address of the rig's settings, so the rig
// should outlive it.
std::unique_ptr<ParseRecv> Parsed(GridRig& r, const std::string& text) {
    auto p = std::make_unique<ParseRecv>(&r.custom, r.home.colors());
    p->parseit(webtest::Answer(text));
    return p;
}

TEST(QueryGridFunds, HoldingsAddTheirValuesByCurrency) {
    GridRig r(2, 146);
    // The first two rows name no fund account (empty, and a full-width dash) and count for the
    // customer like the third, which names the main one. Category 1 leads to currency 0 and
    // category 3 to currency 1.
    const auto p = Parsed(r, Holdings({{"600000", "", "1000.00", "10", "1", "A000000001", "0", "", "", ""},
                                       {"600001", "－", "1000.00", "-4", "1", "A000000001", "0", "", "", ""},
                                       {"900901", "1000001", "500.00", "2.5", "3", "C1", "0", "", "", ""}}));
    r.model.GetGfcxInfo(p.get());
    const st_zjgfinfo& s = r.model.strawzjgf;
    EXPECT_DOUBLE_EQ(s.zsz[0], 2000.0);
    EXPECT_DOUBLE_EQ(s.zzc[0], 2000.0);
    EXPECT_DOUBLE_EQ(s.lastzsz[0], 2000.0);
    // The profits add up with their signs: 10 - 4 = 6.
    EXPECT_DOUBLE_EQ(s.fdyk[0], 6.0);
    EXPECT_DOUBLE_EQ(s.zsz[1], 500.0);
    EXPECT_DOUBLE_EQ(s.zzc[1], 500.0);
    EXPECT_DOUBLE_EQ(s.lastzsz[1], 500.0);
    // A second answer takes the first one's share off the totals.
    const auto second = Parsed(r, Holdings({{"600000", "", "300.00", "0", "1", "A1", "0", "", "", ""},
                                            {"600009", "", "100.00", "0", "1", "A1", "10", "", "", ""}}));
    // For currency 0 the assets go from 2000 down by the remembered 2000, up by 300 and down by
    // the 100 of the flagged row, which leaves 200. lastzsz then holds this answer's own share,
    // 300 - 100 = 200, for the next one to take off. Currency 1 has no row now, so its 500 is
    // taken off and nothing is added.
    r.model.GetGfcxInfo(second.get());
    EXPECT_DOUBLE_EQ(r.model.strawzjgf.zsz[0], 2400.0) << "market values add up";
    EXPECT_DOUBLE_EQ(r.model.strawzjgf.zzc[0], 200.0) << "213 = 10 is taken off the assets";
    EXPECT_DOUBLE_EQ(r.model.strawzjgf.lastzsz[0], 200.0);
    EXPECT_DOUBLE_EQ(r.model.strawzjgf.zzc[1], 0.0);
}

TEST(QueryGridFunds, WhoseRowsCountAndTheBrokerWithItsOwnFields) {
    // The row belongs to fund account 9999999, not to the customer's 1000001. KIV counts it all
    // the same, while KUSN and SAMB pass over it. Its two profits differ (5 in 204, 7 in 327),
    // which shows the column used.
    const std::vector<std::string> other{"600000", "9999999", "1000.00", "5", "1", "A1", "0", "7", "30", "50"};
    for (const char* edition : {"KIV", "KUSN", "SAMB"}) {
        GridRig r(2, 146, edition);
        r.model.GetGfcxInfo(Parsed(r, Holdings({other})).get());
        const bool counts = QString(edition) == "KIV";
        EXPECT_DOUBLE_EQ(r.model.strawzjgf.zsz[0], counts ? 1000.0 : 0.0) << edition;
    }
    // Broker 53: profit from 327, the assets corrected by 630 and 632.
    GridRig r53(2, 146, "KIV", false, 53);
    r53.model.GetGfcxInfo(Parsed(r53, Holdings({other})).get());
    EXPECT_DOUBLE_EQ(r53.model.strawzjgf.fdyk[0], 7.0);
    EXPECT_DOUBLE_EQ(r53.model.strawzjgf.zzc[0], 1000.0 - 30 + 50);
    // No category: the shareholder code's, from gdinfo only.
    GridRig codes(2, 146);
    // The new list replaces the customer's own shareholder codes. B000000001 has category 3, so
    // its 80 goes to US dollars. H000000001 is not in the list and falls back to category 0, so
    // its 20 counts as renminbi, although its record in othergdinfo has category 41, which would
    // mean Hong Kong dollars.
    codes.client->setGdinfo({querytest::Holder("B000000001", 3)});
    codes.model.GetGfcxInfo(Parsed(codes, Holdings({{"900901", "", "80.00", "0", "", "B000000001", "0", "", "", ""},
                                                    {"000001", "", "20.00", "0", "", "H000000001", "0", "", "", ""}}))
                                .get());
    EXPECT_DOUBLE_EQ(codes.model.strawzjgf.zsz[1], 80.0);
    EXPECT_DOUBLE_EQ(codes.model.strawzjgf.zsz[0], 20.0);
    EXPECT_EQ(codes.model.GetZhlbFromGddm("H000000001"), 0) << "othergdinfo is not searched";
    // Categories 3 and 13 lead to US dollars (1), and 2, 14, 40 and 41 to Hong Kong dollars (2).
    // The others tried here give renminbi (0), among them 12, which lies next to a dollar
    // category.
    for (const auto& [zhlb, bz] :
         std::vector<std::pair<int, int>>{{3, 1}, {13, 1}, {2, 2}, {14, 2}, {40, 2}, {41, 2}, {12, 0}, {0, 0}, {1, 0}})
        EXPECT_EQ(QueryGridModel::GetBzFromZhlb(zhlb), bz) << zhlb;
}

std::string Funds(const std::vector<std::vector<std::string>>& rows) {
    // Columns by position: 0 fund account, 1 currency, ..., 7 and 8 KUSN's
    // market value and total assets.
    return AnswerText({{121, "资金帐号"},
                       {132, "币种"},
                       {300, "余额"},
                       {301, "可用"},
                       {302, "可取"},
                       {161, "冻结"},
                       {280, "在途"},
                       {205, "市值"},
                       {310, "总资产"}},
                      rows, int(rows.size()));
}

TEST(QueryGridFunds, TheHoldingsListAsksTheFundsAndShowsTheirLines) {
    GridRig r(2, 146);
    r.model.toolbarShowFlag = true;
    r.model.setFrame({900, 400});
    // Schedules the request, which goes out when the clock moves on. The funds request further
    // down needs no such step, because it is sent while the list's answer is handled.
    r.model.refreshpage();
    r.run();
    ASSERT_EQ(r.sent(), QStringList({"1114/146"}));
    r.answer(Holdings({{"600000", "", "1000.00", "10", "1", "A000000001", "0", "", "", ""},
                       {"600001", "", "1000.00", "0", "1", "A000000001", "0", "", "", ""},
                       {"900901", "", "500.00", "0", "3", "C1", "0", "", "", ""}}),
             146);
    ASSERT_EQ(r.sent(), QStringList({"1114/146", "104/10"})) << "the funds after the list";
    r.answer(Funds({{"1000001", "0", "5000.00", "4000.00", "3000.00", "100.00", "50.00", "", ""},
                    {"1000001", "1", "80.00", "70.00", "60.00", "0", "0", "", ""}}),
             10);
    // The grid is done after the second answer: the list alone does not complete the summary.
    EXPECT_FALSE(r.model.isBusy());
    const st_zjgfinfo& s = r.model.stzjgf;
    EXPECT_DOUBLE_EQ(s.ye[0], 5000.0);
    EXPECT_DOUBLE_EQ(s.keyong[0], 4000.0);
    EXPECT_DOUBLE_EQ(s.zsz[0], 2000.0);
    // The assets are built from the available money, the market value of the holdings, the frozen
    // money and the money in transit: 4000 + 2000 + 100 + 50 = 6150. The balance of 5000 is not
    // part of the sum.
    EXPECT_DOUBLE_EQ(s.zzc[0], 4000.0 + 2000.0 + 100.0 + 50.0);
    EXPECT_DOUBLE_EQ(s.zzc[1], 70.0 + 500.0);
    EXPECT_EQ(r.model.barView().text(FbControl::rmbInfoLabel),
              "人民币: 余额:5000.00  可用:4000.00  可取:3000.00  股票市值:2000.00  资产:6150.00  盈亏:10.00");
    // Two currency lines: the bar is 50 high, the grid from 40 above the
    // bottom to under the bar.
    EXPECT_EQ(r.model.barFrame(), QRectF(0, 0, 900, 50));
    EXPECT_EQ(r.model.scrollFrame(), QRectF(0, 50, 900, 400 - 50 - 40));
    // The funds answer feeds the summary and leaves the three holdings rows in the grid.
    EXPECT_EQ(r.model.numberOfRows(), 3);
}

TEST(QueryGridFunds, TheBarHeightFollowsTheCurrencies) {
    GridRig r(2, 146);
    r.model.toolbarShowFlag = true;
    r.model.setFrame({900, 400});
    EXPECT_EQ(r.model.barFrame(), QRectF(0, 0, 900, 25));
    // Too small to count as assets: 25 for the first line and 25 for the 20 Hong Kong dollars make
    // 50, and US dollars add no line.
    r.model.stzjgf.zzc[1] = 0.00001;
    r.model.stzjgf.zzc[2] = 20;
    // The values were written past the answer handling, so the bar and the grid have to be laid
    // out again by hand.
    r.model.resetToolbar();
    EXPECT_EQ(r.model.barFrame(), QRectF(0, 0, 900, 50)) << "Hong Kong dollars only";
    EXPECT_EQ(r.model.scrollFrame(), QRectF(0, 50, 900, 310));
    // The holdings list without the summary keeps 40 below the grid.
    GridRig plain(2, 146);
    plain.model.setFrame({900, 400});
    // 400 less the bar of 25 and the 40 below gives 335.
    EXPECT_EQ(plain.model.scrollFrame(), QRectF(0, 25, 900, 335));
}

TEST(QueryGridFunds, KusnWorksOutItsOwnTotals) {
    GridRig r(2, 146, "KUSN");
    r.model.toolbarShowFlag = true;
    r.model.setFrame({900, 400});
    const auto p = Parsed(r, Funds({{"OTHER", "0", "", "", "", "", "", "", "100.00"},
                                    {"OTHER", "1", "", "", "", "", "", "", "20.00"},
                                    {"OTHER", "2", "", "", "", "", "", "", "30.00"},
                                    {"OTHER", "7", "", "", "", "", "", "", "999.00"}}));
    QList<QVariantList> rows;
    int rownum = 0;
    bool success = false;
    // KUSN takes these totals from the last column, even from records of another fund account,
    // while the rows handed back are the main account's alone.
    r.model.getCXInfo(p.get(), rows, 10, &rownum, &success);
    EXPECT_TRUE(success);
    EXPECT_TRUE(rows.isEmpty()) << "no record of the main fund account reached the parser";
    EXPECT_DOUBLE_EQ(r.model.stzjgf.zzc[0], 100.0);
    EXPECT_DOUBLE_EQ(r.model.stzjgf.zzc[1], 20.0);
    EXPECT_DOUBLE_EQ(r.model.stzjgf.zzc[2], 30.0) << "a currency outside 0 to 2 counts nowhere";
    // The main account's record is worked in, its market value taken.
    const auto own = Parsed(r, Funds({{"1000001", "0", "10", "10", "10", "0", "0", "55.00", "100.00"}}));
    // Emptied so that the size below counts the rows of the second answer alone.
    rows.clear();
    r.model.getCXInfo(own.get(), rows, 10, &rownum, &success);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(r.model.stzjgf.zsz[0], 55.0);
    // The total is the answer's own 100, not a sum of 10 available and 55 market value.
    EXPECT_DOUBLE_EQ(r.model.stzjgf.zzc[0], 100.0);
    // A failed answer shows its error once and leaves the summary.
    ParseRecv failed(&r.custom, r.home.colors());
    failed.parseit({{"ERR_CODE", -3}, {"ERR_TYPE", 4}, {"ERR_INFO", "资金查询失败"}});
    r.model.getCXInfo(&failed, rows, 10, &rownum, &success);
    // success still held true from the call before, so this also shows that a failure writes the
    // flag.
    EXPECT_FALSE(success);
    EXPECT_DOUBLE_EQ(r.model.stzjgf.zsz[0], 55.0);
    ASSERT_EQ(r.alerts.shown.size(), 1u);
    EXPECT_EQ(r.alerts.shown[0].text, "错误信息:-3,资金查询失败");
}

TEST(QueryGridFunds, TheFundsListUnderItsOwnColumns) {
    GridRig r(2, 10);
    r.answer(Funds({{"1000001", "0", "5000.00", "4000.00", "3000.00", "0", "0", "", ""},
                    {"1000001", "1", "80.00", "70.00", "60.00", "0", "0", "", ""}}),
             10);
    // The nine columns of the answer are replaced by six fixed ones.
    ASSERT_EQ(r.model.columns().size(), 6u);
    EXPECT_EQ(r.model.columns()[0].title, "币种");
    EXPECT_EQ(r.model.columns()[5].title, "盈亏");
    ASSERT_EQ(r.model.numberOfRows(), 2);
    // The dollar record in three decimals: balance 80, available 70, no holdings, so the assets
    // are 70 + 0 = 70. The 60 that can be withdrawn has no column here.
    EXPECT_EQ(querytest::Cells(r.model.showDataArray[1]),
              QStringList({"美元", "80.000", "70.000", "0.000", "70.000", "0.000"}));
}

}  // namespace
