// The query grid's answers: the columns of an answer with their indexes and
// widths, the header clicks and the sort of the rows, the rows of the list
// kinds with their rules, paging, the error alert, and the shareholder
// list shown from the login.
#include <gtest/gtest.h>

#include "QueryGridRig.h"
#include "trade/screens/query/grid/GridAnswerText.h"
#include "web/parse/ParseRecv.h"

namespace {

using querytest::AnswerText;
using querytest::Cells;
using querytest::GridRig;

// Builds one page of orders, numbered from 100000 + first. The total is passed separately so that
// a page can announce more rows than it holds, which is what makes the grid ask for another page.
// Orders(1200, 300, 1500) holds contracts 101200 to 101499 and is the last page of 1500. Four of
// the five columns are shown.
std::string Orders(int first, int count, int total) {
    std::vector<std::vector<std::string>> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back({std::to_string(100000 + i), "600000", "买入", std::to_string(10 + i % 7) + ".50", "0"});
    return AnswerText({{146, "合同编号"}, {140, "证券代码"}, {131, "买卖标志"}, {145, "委托价格"}, {130, "买卖"}}, rows,
                      total);
}

// Column indexes count the shown columns, not the fields of the answer. Field 125 stands second
// and is hidden, so everything after it moves up by one: 759 is the fourth field but has index 2,
// and 123 is the seventh with index 5.
TEST(QueryGridColumns, AnAnswerGivesItsVisibleColumnsAndTheirIndexes) {
    GridRig r(2, 6);
    r.answer(AnswerText({{140, "证券代码"},
                         {125, "帐号类别"},
                         {132, "币种"},
                         {759, "合约编号"},
                         {522, "开仓日期"},
                         {142, "委托日期"},
                         {123, "股东代码"}},
                        {{"600000", "1", "0", "HY01", "20240102", "20240103", "A000000001"}}, 1),
             6);
    const auto& columns = r.model.columns();
    // The checks below index into the columns, so a wrong count has to stop the test here.
    ASSERT_EQ(columns.size(), 6u) << "field 125 is hidden";
    QStringList ids, titles;
    for (const MyNSTableColumn& c : columns) {
        ids << c.identifier;
        titles << c.title;
    }
    EXPECT_EQ(ids, QStringList({"Column0", "Column1", "Column2", "Column3", "Column4", "Column5"}));
    EXPECT_EQ(titles, QStringList({"证券代码", "币种", "合约编号", "开仓日期", "委托日期", "股东代码"}));
    EXPECT_EQ(columns[2].ncolindex, 2);
    EXPECT_EQ(r.model.m_zqdmindex, 0);
    EXPECT_EQ(r.model.m_nhybhindex, 2);
    EXPECT_EQ(r.model.m_nkcrqindex, 3) << "522 outside VOLQ";
    EXPECT_EQ(r.model.m_nptgddmindex, 5);
    // An index of -1 means that no shown column of the answer supplies it.
    EXPECT_EQ(r.model.m_nzhlbindex, -1);
    // "币种" is 10 wider than its widest text; every other column as wide as
    // its widest text or title.
    ParseRecv p(&r.custom, r.home.colors(), kivgrid::GridAnswerWidths());
    // The expected width is worked out independently, by parsing an answer with just the currency
    // column through the same width measure.
    p.parseit(webtest::Answer(AnswerText({{132, "币种"}}, {{"0"}}, 1)));
    kivgrid::GridTextWidths widths;
    RecvField field = p.sFieldColstr[0];
    // The raw cell is "0" but the grid shows "人民币", so the field has to be widened by the text
    // shown before its width is compared.
    widths.widen(field, "人民币");
    EXPECT_EQ(columns[1].width, field.maxwidth() + 10);
    // The row follows the shown columns: the "1" of the hidden field 125 is gone, and currency "0"
    // has become its name.
    EXPECT_EQ(Cells(r.model.showDataArray[0]).mid(0, 6),
              QStringList({"600000", "人民币", "HY01", "20240102", "20240103", "A000000001"}));

    GridRig volq(2, 6, "VOLQ");
    // Both date fields are in this answer too, 522 at index 1 and 142 at index 2, so the edition
    // alone decides which is taken.
    volq.answer(AnswerText({{759, "合约编号"}, {522, "开仓日期"}, {142, "委托日期"}}, {{"HY01", "1", "2"}}, 1), 6);
    EXPECT_EQ(volq.model.m_nkcrqindex, 2) << "142 in VOLQ";

    // Without an answer the layout is emptied and the remembered index goes back to -1, so it
    // cannot point into columns that no longer exist.
    r.model.initGridFrame(nullptr);
    EXPECT_TRUE(r.model.columns().empty());
    EXPECT_EQ(r.model.m_zqdmindex, -1);
}

// A header goes from the server's order to descending, to ascending and back. Clicking changes the
// title and arrow at once, while the rows are sorted later from the event loop, so run() stands
// between a click and the check of the rows.
TEST(QueryGridSort, HeaderClicksCycleAndANewColumnKeepsTheDirection) {
    GridRig r(2, 58);
    r.answer(AnswerText({{145, "委托价格"}, {140, "证券代码"}},
                        {{"10.5", "600001"}, {"9.8", "600003"}, {"-1.2", "600002"}}, 3),
             58);
    // Reads the column through cellText, that is, in the order shown, and anew on each call.
    const auto column = [&](int c) {
        QStringList out;
        for (int row = 0; row < r.model.numberOfRows(); ++row) out << r.model.cellText(row, c);
        return out;
    };
    const QStringList served{"10.5", "9.8", "-1.2"};
    ASSERT_EQ(column(0), served);
    r.model.didClickTableColumn(0);
    EXPECT_EQ(r.model.columns()[0].title, "委托价格↓");
    EXPECT_TRUE(r.model.columns()[0].arrowShown());
    EXPECT_EQ(r.model.columns()[0].indicator(), 1);
    EXPECT_EQ(column(0), served) << "sorted 0.021 s later";
    // The first click's sort is still pending, so this one must not move the direction on to
    // ascending.
    r.model.didClickTableColumn(0);
    EXPECT_EQ(r.model.m_nsorttype, 1) << "a click while the last is handled is ignored";
    r.run();
    EXPECT_EQ(column(0), QStringList({"10.5", "9.8", "-1.2"}));
    r.model.didClickTableColumn(0);
    r.run();
    EXPECT_EQ(r.model.columns()[0].title, "委托价格↑");
    // Prices are compared as numbers: as text, "10.5" would come before "9.8". The descending
    // check above matches the order served, so this is the check that shows rows moving.
    EXPECT_EQ(column(0), QStringList({"-1.2", "9.8", "10.5"}));
    // Clicking another column keeps ascending there; the first loses its
    // arrow.
    r.model.didClickTableColumn(1);
    r.run();
    EXPECT_EQ(r.model.columns()[0].title, "委托价格");
    EXPECT_EQ(r.model.columns()[0].indicator(), 0);
    EXPECT_EQ(r.model.columns()[1].title, "证券代码↑");
    EXPECT_EQ(column(1), QStringList({"600001", "600002", "600003"}));
    r.model.didClickTableColumn(1);
    r.run();
    // No new answer came in between, so the grid must be able to restore the order served after
    // sorting the rows twice.
    EXPECT_EQ(r.model.m_nsorttype, 0) << "after ascending, the server's order";
    EXPECT_EQ(r.model.columns()[1].title, "证券代码");
    EXPECT_EQ(column(0), served);
    // Unsorted, a click on another column starts descending; a reload
    // keeps the order and the arrow.
    r.model.didClickTableColumn(0);
    r.run();
    EXPECT_EQ(r.model.m_nsorttype, 1);
    r.model.refreshpage();
    r.run();
    // The new rows arrive with the lower price first and the next check wants them turned round,
    // which shows that the sort is applied again to a reloaded answer.
    r.answer(AnswerText({{145, "委托价格"}, {140, "证券代码"}}, {{"1.5", "600009"}, {"3.5", "600008"}}, 2), 58);
    EXPECT_EQ(r.model.columns()[0].title, "委托价格↓");
    EXPECT_EQ(column(0), QStringList({"3.5", "1.5"}));
}

// Both requests are out before either is answered. The first answer must not end the busy state,
// and the second must replace its rows, giving 3 and not 6.
TEST(QueryGridRows, TwoLoadsOnTheirWayAtOnceShowTheRowsOnce) {
    // The list is asked again (a lost answer, the link back) while its
    // first load is still out: only the last load's rows show.
    GridRig r(2, 58);
    r.model.refreshpage();
    r.run();
    r.model.refreshpage();
    r.run();
    ASSERT_EQ(r.trade.sent.size(), 2u);
    r.answer(Orders(0, 3, 3), 58);
    EXPECT_TRUE(r.model.isBusy()) << "the later load is still out";
    r.answer(Orders(0, 3, 3), 58);
    EXPECT_EQ(r.model.numberOfRows(), 3);
    EXPECT_FALSE(r.model.isBusy());
    // A load on its own shows its rows as before.
    r.model.refreshpage();
    r.run();
    r.answer(Orders(0, 2, 2), 58);
    EXPECT_EQ(r.model.numberOfRows(), 2);
}

// Each answer is weighed against the total it reports. While fewer records have come in, the next
// page is asked directly from the answer, starting at the number received so far: 600, then 1200.
// At 1500 of 1500 the load ends and the columns are laid out.
TEST(QueryGridRows, PagesAreAskedWhileTheServerHasMore) {
    GridRig r(2, 58);
    r.model.refreshpage();
    r.run();
    ASSERT_EQ(r.trade.sent.size(), 1u);
    EXPECT_EQ(r.trade.sent[0].value(1207), "P");
    r.answer(Orders(0, 600, 1500), 58);
    ASSERT_EQ(r.trade.sent.size(), 2u);
    EXPECT_EQ(r.trade.sent[1].value(1207), "600");
    EXPECT_TRUE(r.model.columns().empty()) << "laid out after the last page";
    r.answer(Orders(600, 600, 1500), 58);
    ASSERT_EQ(r.trade.sent.size(), 3u);
    EXPECT_EQ(r.trade.sent[2].value(1207), "1200");
    r.answer(Orders(1200, 300, 1500), 58);
    EXPECT_EQ(r.trade.sent.size(), 3u);
    EXPECT_EQ(r.model.numberOfRows(), 1500);
    EXPECT_EQ(r.model.ntotalline, 1500);
    // The three pages from the server are joined into a single list, so the grid itself has one
    // page.
    EXPECT_EQ(r.model.nmaxpage, 1);
    EXPECT_EQ(r.model.columns().size(), 4u);
    // Row 1499 shows 100000 + 1499, so the pages were appended in the order they were asked.
    EXPECT_EQ(r.model.cellText(1499, 0), "101499");
    EXPECT_EQ(r.model.barView().text(FbControl::pageInfoLabel), "共1500条");

    // A server that reports more rows than it sends: a page that adds none
    // ends the load.
    GridRig endless(2, 58);
    endless.model.refreshpage();
    endless.run();
    endless.answer(Orders(0, 2, 5000), 58);
    ASSERT_EQ(endless.trade.sent.size(), 2u);
    // The start index would stay at 2 after an empty page, so asking on would repeat the same
    // request without end.
    endless.answer(Orders(0, 0, 5000), 58);
    EXPECT_EQ(endless.trade.sent.size(), 2u);
    EXPECT_EQ(endless.model.numberOfRows(), 2);
    EXPECT_FALSE(endless.model.isBusy());

    // A list that leaves records out asks the next page after the records
    // it got, not after the rows it kept.
    std::vector<webtest::Column> deals;
    for (int i = 0; i < 11; ++i) deals.push_back({400 + i, "列" + std::to_string(i)});
    std::vector<std::string> kept(11, "1"), cancelled(11, "1");
    // A sell cancellation in column 5 makes this list drop the record.
    cancelled[5] = "撤卖";
    GridRig today(2, 211);
    today.model.refreshpage();
    today.run();
    // Three records come in and two are kept, and the next page starts at 3. Starting at 2 would
    // fetch the third record a second time. The second page brings the records to 3 + 2 = 5, the
    // reported total, with three rows kept.
    today.answer(AnswerText(deals, {kept, cancelled, kept}, 5), 211);
    ASSERT_EQ(today.trade.sent.size(), 2u);
    EXPECT_EQ(today.trade.sent[1].value(1207), "3");
    today.answer(AnswerText(deals, {kept, cancelled}, 5), 211);
    EXPECT_EQ(today.trade.sent.size(), 2u) << "five records in";
    EXPECT_EQ(today.model.numberOfRows(), 3);
}

// The currency chosen in the bar filters the rows of query 60: 3 shows all of them and 1 just the
// dollar rows. What happens to the rest depends on the edition.
TEST(QueryGridRows, FundFlowCurrencies) {
    const auto flow = [](const char* edition, int bz) {
        GridRig r(2, 60, edition);
        // The choice has to be set before the answer comes, as the rows are filtered while the
        // answer is taken in.
        r.model.barView().saveDate.setNzjlsBZ(bz);
        // Column 4 holds the currency (22 in MERF, where the rows are long).
        std::vector<webtest::Column> columns{
            {121, "资金帐号"}, {300, "发生金额"}, {301, "余额"}, {302, "日期"}, {132, "币种"}};
        std::vector<std::vector<std::string>> rows{{"1", "100", "200", "20240517", "0"},
                                                   {"1", "5", "6", "20240516", "1"}};
        // The MERF case pads columns and rows to 23 and repeats the currency code at index 22,
        // where that edition looks for it.
        if (QString(edition) == "MERF") {
            for (int i = 5; i < 23; ++i) columns.push_back({1000 + i, "x" + std::to_string(i)});
            for (auto& row : rows) {
                row.resize(23, "");
                row[22] = row[4];
            }
        }
        r.answer(AnswerText(columns, rows, 2), 60);
        // Returned by value, as the rig and its rows are gone when the lambda ends.
        return r.model.showDataArray;
    };
    const auto all = flow("KIV", 3);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(Cells(all[0]).mid(0, 5), QStringList({"1", "100", "200", "20240517", "人民币"}));
    EXPECT_EQ(Cells(all[1])[4], "美元");
    const auto dollars = flow("KIV", 1);
    ASSERT_EQ(dollars.size(), 2) << "other currencies keep their place";
    // The yuan row is blanked rather than removed, so the dollar row keeps index 1.
    EXPECT_EQ(Cells(dollars[0]).mid(0, 5), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(Cells(dollars[1])[4], "美元");
    const auto merf = flow("MERF", 1);
    ASSERT_EQ(merf.size(), 1) << "MERF leaves them out";
    EXPECT_EQ(Cells(merf[0])[1], "5");
}

TEST(QueryGridRows, RulesOfTheListKinds) {
    // A currency column of any other value reads 人民币; "\s" is a blank.
    GridRig r(2, 58);
    // The backslashes are doubled for C++; the server's text is a\sb\Sc, and both the small and
    // the capital form turn into a blank.
    r.answer(AnswerText({{132, "币种"}, {1217, "说明"}}, {{"7", "a\\sb\\Sc"}}, 1), 58);
    EXPECT_EQ(Cells(r.model.showDataArray[0]).mid(0, 2), QStringList({"人民币", "a b c"}));

    // Today's deals leave out cancellations and negative quantities.
    std::vector<webtest::Column> deals;
    // Eleven columns are needed because the rules for this list read positions 5 and 10.
    for (int i = 0; i < 11; ++i) deals.push_back({400 + i, "列" + std::to_string(i)});
    std::vector<std::string> base(11, "1");
    auto sellCancel = base, buyCancel = base, negative = base;
    sellCancel[5] = "撤卖";
    buyCancel[5] = "撤买";
    negative[10] = "-1";
    GridRig today(2, 211);
    // Each of the last three rows differs from the first in one cell, and each must be dropped for
    // that cell alone.
    today.answer(AnswerText(deals, {base, sellCancel, buyCancel, negative}, 4), 211);
    EXPECT_EQ(today.model.numberOfRows(), 1);

    // New issues in MERF: columns 3, 4, 5 and the account's own.
    const std::vector<webtest::Column> issues{{140, "0"}, {141, "1"}, {142, "2"}, {143, "3"},
                                              {144, "4"}, {145, "5"}, {146, "6"}};
    // The cells are named after their positions, so the expected lists below read as the columns
    // taken: both accounts get 3, 4 and 5, then the ordinary one takes 6 and the credit one 0.
    const std::vector<std::string> row{"c0", "c1", "c2", "c3", "c4", "c5", "c6"};
    GridRig ordinary(2, 100, "MERF");
    ordinary.answer(AnswerText(issues, {row}, 1), 100);
    EXPECT_EQ(Cells(ordinary.model.showDataArray[0]), QStringList({"c3", "c4", "c5", "c6"}));
    GridRig credit(2, 100, "MERF", true);
    credit.answer(AnswerText(issues, {row}, 1), 100);
    EXPECT_EQ(Cells(credit.model.showDataArray[0]), QStringList({"c3", "c4", "c5", "c0"}));
}

// Cells are matched to columns by position alone, so a withheld cell has to be emptied and not
// removed, or the name would slide under the seat code. A short record is filled up with empty
// cells for the same reason.
TEST(QueryGridRows, WithheldAndMissingCellsKeepTheColumnsAligned) {
    // A credit account's seat code of the new-issue list is withheld; a
    // short record lacks its last cells. Each row has one cell per column,
    // then the colour the parser adds.
    GridRig r(2, 100, "KIV", true);
    r.answer(AnswerText({{140, "代码"}, {173, "席位"}, {141, "名称"}, {145, "价格"}},
                        {{"732001", "18001", "新股", "10.00"}, {"732002", "18001"}}, 2),
             100);
    ASSERT_EQ(r.model.numberOfRows(), 2);
    // Four columns and the colour at the end make five cells.
    EXPECT_EQ(r.model.showDataArray[0].size(), 5);
    EXPECT_EQ(Cells(r.model.showDataArray[0]), QStringList({"732001", "", "新股", "10.00"}));
    EXPECT_EQ(r.model.cellText(0, 2), "新股") << "the name under its own column";
    EXPECT_EQ(r.model.cellText(1, 2), "");
    // The filling goes in before the colour, so the colour is last in the short record too.
    EXPECT_TRUE(r.model.showDataArray[1].last().canConvert<KivRgba>());
    EXPECT_EQ(r.model.rowColour(0), ParseRecv::kRed) << "the kind's colour stays last";
}

// The text "取回空包" stands for an empty result and raises no alert. Any other failure here raises
// one, unless an earlier alert is still open.
TEST(QueryGridRows, AnErrorIsShownOnceAndAnEmptyResultNever) {
    GridRig r(2, 58);
    r.fail("取回空包", 58);
    EXPECT_TRUE(r.alerts.shown.empty());
    r.fail("系统忙", 58, -7);
    ASSERT_EQ(r.alerts.shown.size(), 1u);
    EXPECT_EQ(r.alerts.shown[0].text, "错误信息:-7,系统忙");
    EXPECT_EQ(r.alerts.shown[0].title, "提示");
    r.fail("再次失败", 58);
    EXPECT_EQ(r.alerts.shown.size(), 1u) << "not while the first is open";
    // Answering the alert under its own tag marks it closed, which lets the next failure show
    // again.
    r.model.handleResult(1000, r.alerts.shown[0].tag);
    r.fail("再次失败", 58);
    EXPECT_EQ(r.alerts.shown.size(), 2u);
    EXPECT_EQ(r.model.numberOfRows(), 0);
}

// Tag 2 is filled from the data of the login instead of a request. The rows still appear by way of
// refreshpage() and run(), like those of the other lists.
TEST(QueryGridRows, TheShareholderListIsTheLogins) {
    GridRig r(2, 2);
    r.model.refreshpage();
    r.run();
    EXPECT_TRUE(r.trade.sent.empty()) << "no request";
    ASSERT_EQ(r.model.numberOfRows(), 3);
    EXPECT_EQ(Cells(r.model.showDataArray[0]), QStringList({"A000000001", "王五", "沪A股东", "1000001"}))
        << "the main fund account where the code names none";
    EXPECT_EQ(Cells(r.model.showDataArray[1]), QStringList({"0000000001", "王五", "深Ａ股东", "1000099"}));
    EXPECT_EQ(Cells(r.model.showDataArray[2])[2], "深港通");
    EXPECT_EQ(r.model.columns().size(), 4u);
    EXPECT_EQ(r.model.columns()[2].title, "市场类别");
    EXPECT_EQ(QueryGridModel::GetWtTypeStrGDLB(4), "");
    // The escape makes the full-width letter visible in the source, where it is easily taken for a
    // plain A, which would not compare equal.
    EXPECT_EQ(QueryGridModel::GetWtTypeStrGDLB(0), QStringLiteral("深\uFF21股东")) << "the full-width Ａ";
    // The fund and wealth-product kinds show nothing and send nothing.
    for (int tag : {19, 20, 21, 70, 71, 72}) {
        GridRig none(2, tag);
        none.model.refreshpage();
        none.run();
        EXPECT_TRUE(none.trade.sent.empty()) << tag;
        EXPECT_EQ(none.model.numberOfRows(), 0) << tag;
        EXPECT_FALSE(none.model.isBusy()) << tag;
    }
    // Another account active: no rows.
    r.active = querytest::Customer(false);
    // The three rows from the first refresh must be cleared when the active account is no longer
    // the grid's.
    r.model.showGddm();
    EXPECT_EQ(r.model.numberOfRows(), 0);
}

// Asking shouldSelectRow changes the grid's state, so the order of these calls matters. After a
// refresh every row is refused until the last one, index 2 of 3, has been asked about; from then
// on rows can be selected again.
TEST(QueryGridRows, TheCellsAndTheSelectionOfTheContractList) {
    GridRig r(2, 164, "KIV", true);
    // This answer comes without a refresh before it, so the refusal is not armed yet.
    r.answer(AnswerText({{759, "合约编号"}}, {{"1"}, {"2"}, {"3"}}, 3), 164);
    EXPECT_TRUE(r.model.shouldSelectRow(0)) << "not refreshed yet";
    r.model.refreshpage();
    r.run();
    r.answer(AnswerText({{759, "合约编号"}}, {{"1"}, {"2"}, {"3"}}, 3), 164);
    EXPECT_FALSE(r.model.shouldSelectRow(0));
    EXPECT_FALSE(r.model.shouldSelectRow(1));
    EXPECT_FALSE(r.model.shouldSelectRow(2)) << "the last row asked about ends the refusal";
    EXPECT_TRUE(r.model.shouldSelectRow(0));
}

}  // namespace
