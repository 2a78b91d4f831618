// The cancel screen's list: the query index of each list kind, the list
// requests, the pages of an answer loaded into one page, failures, the
// column positions by list kind, row clicks and the layout.
#include <gtest/gtest.h>

#include "CancelRig.h"
#include "ui/common/KivVCProtocol.h"
#include "web/parse/ParseRecv.h"

namespace {

using canceltest::CancelRig;
using canceltest::Order;
using canceltest::Orders;

// Appends each pushed message, so a test can count the messages as well as read the latest one.
class RecordingHost : public QObject, public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap& msg) override { messages.push_back(msg); }
    std::vector<QVariantMap> messages;
};

// The index comes from three inputs together. With tag 0 and today off, the kind picks 7, 120, 138
// or 0; with today on, kinds 0 and 2 both give 12. Tag 1 also looks at the today flag, 27 against
// 87, while tag 6 gives 76 either way.
TEST(CancelScreenGrid, TheQueryIndexOfEachListKind) {
    const struct {
        int wtTag;
        bool today;
        int cdType;
        int index;
    } cases[] = {{0, false, 0, 7},  {0, false, 1, 120}, {0, false, 2, 138}, {0, false, 5, 0},
                 {0, true, 0, 12},  {0, true, 2, 12},   {1, false, 0, 27},  {1, true, 0, 87},
                 {6, false, 0, 76}, {6, true, 0, 76},   {3, false, 0, 0}};
    for (const auto& c : cases) {
        // A new rig for each case keeps one case's flags out of the next. The tag goes in at
        // construction, the other two inputs are set on the model afterwards.
        CancelRig r(c.wtTag);
        r.model.m_bdrwtcx = c.today;
        r.model.m_ncdType = c.cdType;
        EXPECT_EQ(r.model.GetQueryindexFromTag(), c.index) << c.wtTag << " " << c.today << " " << c.cdType;
    }
}

TEST(CancelScreenGrid, TheListRequests) {
    CancelRig r;
    // Flattens a request to its function number followed by id=value texts, so one comparison
    // checks the function, the fields and their order. A missing request gives an empty list,
    // which a real one cannot, as its function number comes first.
    const auto fields = [&](int index, int start) {
        const std::optional<OrderFormRequest> q = r.model.QueryRequest(index, start);
        QStringList out;
        if (!q) return out;
        out << QString::number(q->function);
        for (const OrderFormField& f : q->fields) out << QString("%1=%2").arg(f.id).arg(f.value);
        return out;
    };
    EXPECT_EQ(fields(7, 0), QStringList({"1100", "1207=P", "110=0"}));
    EXPECT_EQ(fields(12, 0), QStringList({"1102", "1207=P", "110=0", "113=1"}));
    EXPECT_EQ(fields(135, 0), QStringList({"1544", "1207=P", "110=0"}));
    // Indexes 135 and 138 share function 1544; what sets 138 apart is field 362, placed before
    // field 110.
    EXPECT_EQ(fields(138, 0), QStringList({"1544", "1207=P", "362=PC.Stock.KCB_wtcd", "110=0"}));
    // Field 1207 carries the position: "P" for a start of 0, otherwise the start itself as a
    // number.
    EXPECT_EQ(fields(7, 100), QStringList({"1100", "1207=100", "110=0"})) << "the rows already received";
    EXPECT_TRUE(fields(120, 0).isEmpty()) << "no function is bound to index 120";
    EXPECT_TRUE(fields(27, 0).isEmpty());
}

TEST(CancelScreenGrid, AListInPagesLoadsIntoOnePageOnce) {
    CancelRig r;
    std::vector<std::vector<std::string>> all;
    // The contract numbers run from 1001 to 1250, so each of the 250 rows is distinct.
    for (int i = 1; i <= 250; ++i) all.push_back(Order(std::to_string(1000 + i)));
    r.model.refreshpage();
    EXPECT_TRUE(r.model.isBusy());
    EXPECT_TRUE(r.trade.sent.empty()) << "the request leaves after the current event";
    r.run();
    // Cuts at most 100 rows beginning at `from`. The min keeps the end inside the list: from 200
    // it takes min(300, 250), which leaves 50 rows. Each page reports the full total of 250, not
    // its own size.
    const auto page = [&](std::size_t from) {
        return Orders(std::vector<std::vector<std::string>>(all.begin() + long(from),
                                                            all.begin() + long(std::min(from + 100, all.size()))),
                      250);
    };
    r.answer(page(0), 7);
    EXPECT_TRUE(r.model.columns().empty()) << "the grid is built once the list is whole";
    r.answer(page(100), 7);
    EXPECT_TRUE(r.model.columns().empty());
    EXPECT_TRUE(r.model.isBusy());
    r.answer(page(200), 7);
    // After 100 and then 200 of 250 rows another request leaves; the third answer makes 250 and
    // nothing more is asked. The starts 0, 100 and 200 are the counts of rows received so far.
    ASSERT_EQ(r.trade.sent.size(), 3u);
    EXPECT_EQ(r.trade.sent[0].value(1207), "P");
    EXPECT_EQ(r.trade.sent[1].value(1207), "100");
    EXPECT_EQ(r.trade.sent[2].value(1207), "200");
    EXPECT_EQ(r.model.numberOfRows(), 250);
    EXPECT_EQ(r.model.columns().size(), 7u);
    // Three answers still make a single page to the user, so the page count is 1 and the label
    // names only the total.
    EXPECT_EQ(r.model.nmaxpage, 1);
    EXPECT_EQ(r.model.ntotalline, 250);
    EXPECT_FALSE(r.model.isBusy());
    EXPECT_EQ(r.model.barView().text(FbControl::pageInfoLabel), "共250条");
}

TEST(CancelScreenGrid, ACompleteListAndAnEmptyPageEndTheLoad) {
    CancelRig r;
    r.model.refreshpage();
    r.run();
    r.answer(Orders({Order("1"), Order("2")}, 2), 7);
    EXPECT_EQ(r.trade.sent.size(), 1u) << "every row the server reports came: the list is complete";
    EXPECT_EQ(r.model.numberOfRows(), 2);
    EXPECT_FALSE(r.model.isBusy());
    CancelRig none;
    none.model.refreshpage();
    none.run();
    none.answer(Orders({}, 0), 7);
    EXPECT_EQ(none.trade.sent.size(), 1u) << "a total of 0 asks no further page";
    EXPECT_FALSE(none.model.isBusy());
    EXPECT_EQ(none.model.nmaxpage, 1);

    // A server that reports more than it sends does not keep the grid
    // asking: a page without rows ends the load.
    CancelRig more;
    more.model.refreshpage();
    more.run();
    // One row of a reported five leaves rows outstanding, so a second request goes out. Its empty
    // answer ends the load with the one row kept.
    more.answer(Orders({Order("1")}, 5), 7);
    more.answer(Orders({}, 5), 7);
    EXPECT_EQ(more.trade.sent.size(), 2u);
    EXPECT_EQ(more.model.numberOfRows(), 1);
    EXPECT_FALSE(more.model.isBusy());
}

TEST(CancelScreenGrid, FailuresAlertUnlessTheListIsEmpty) {
    CancelRig r;
    r.model.refreshpage();
    r.run();
    // This text is how an empty list is told from a real failure: it ends the load without an
    // alert, while the other text below raises one.
    r.fail("取回空包", 7);
    EXPECT_TRUE(r.alerts.shown.empty()) << "an empty list is no error";
    EXPECT_TRUE(r.model.columns().empty());
    EXPECT_FALSE(r.model.isBusy());
    // The same grid is refreshed again, so the first failure must leave it able to start a new
    // load.
    r.model.refreshpage();
    r.run();
    r.fail("系统忙", 7, -3);
    ASSERT_EQ(r.alerts.shown.size(), 1u);
    EXPECT_EQ(r.alerts.shown[0].title, "提示");
    // The alert joins the error number and the server's text, here -3 and the text passed to
    // fail().
    EXPECT_EQ(r.alerts.shown[0].text, "错误信息:-3,系统忙");
}

TEST(CancelScreenGrid, ListsWithoutAQuerySendNothingAndAreNotLeftBusy) {
    // By the index table above, these pairs give the indexes 27, 76 and 120. With nothing sent, no
    // answer can arrive to end the busy state, so the grid has to end it by itself.
    for (const auto& [wtTag, cdType] : std::vector<std::pair<int, int>>{{1, 0}, {6, 0}, {0, 1}}) {
        CancelRig r(wtTag);
        r.model.m_ncdType = cdType;
        r.model.refreshpage();
        r.run();
        EXPECT_TRUE(r.trade.sent.empty()) << wtTag << "," << cdType;
        EXPECT_FALSE(r.model.isBusy()) << wtTag << "," << cdType;
        EXPECT_EQ(r.model.numberOfRows(), 0);
    }
}

TEST(CancelScreenGrid, NoAccountOrARefusedRequestEndsTheBusyState) {
    CancelRig r;
    r.trade.refuse = true;
    r.model.refreshpage();
    r.run();
    // The request did reach the trade link and was turned down once; it is not tried again.
    EXPECT_EQ(r.trade.refused, 1);
    EXPECT_FALSE(r.model.isBusy());
    CancelRig gone;
    // The account goes away after the grid was built and before the refresh. The refresh has to
    // drop the old client pointer in the grid and in its bar, or both would go on pointing to an
    // account that is no longer active.
    gone.active = nullptr;
    gone.model.refreshpage();
    gone.run();
    EXPECT_TRUE(gone.trade.sent.empty());
    EXPECT_FALSE(gone.model.isBusy());
    EXPECT_EQ(gone.model.m_pclient, nullptr) << "the account logged out";
    EXPECT_EQ(gone.model.barView().m_pclient, nullptr);
}

TEST(CancelScreenGrid, ColumnPositionsByListKind) {
    // Six of these nine fields become visible columns; 130, 100 and 125 are hidden. Fields 131 and
    // 5503 are both present, so the test can see which of them the business name index picks.
    const std::vector<webtest::Column> securities = {{146, "合同编号"}, {140, "证券代码"},  {141, "证券名称"},
                                                     {131, "买卖标志"}, {5503, "业务名称"}, {123, "股东代码"},
                                                     {130, "买卖"},     {100, "市场"},      {125, "帐号类别"}};
    const std::vector<std::string> row = {"88", "600001", "浦发银行", "卖出", "普通卖出", "A000000001", "1", "1", "1"};
    CancelRig r;
    r.answer(webtest::AnswerText(securities, {row}, 1), 7);
    EXPECT_EQ(r.model.m_zqdmindex, 1);
    // Both code indexes point to the one column of field 140.
    EXPECT_EQ(r.model.m_gpcodeindex, 1);
    EXPECT_EQ(r.model.m_wtbhindex, 0);
    EXPECT_EQ(r.model.m_nnameindex, 2);
    EXPECT_EQ(r.model.m_nywmcindex, 3) << "field 131";
    EXPECT_EQ(r.model.m_ngddmindex, 5);
    EXPECT_EQ(r.model.m_scflagindex, 6) << "the first cell after the six visible ones";
    // The hidden flags do not keep the order of the answer: field 130 arrives before field 100 but
    // is placed after it, at 7 against 6.
    EXPECT_EQ(r.model.m_bsflagindex, 7);
    EXPECT_EQ(r.model.m_nzhlbindex, -1) << "a hidden field has no column";
    CancelRig ruvo(0, "RUVO");
    ruvo.answer(webtest::AnswerText(securities, {row}, 1), 7);
    EXPECT_EQ(ruvo.model.m_nywmcindex, 4) << "field 5503 in edition RUVO";
    // Only the tag changes on the same grid, and the next answer works the positions out anew: the
    // index goes from 4 back to 3.
    ruvo.model.tag = CancelGridModel::kStarTag;
    ruvo.answer(webtest::AnswerText(securities, {row}, 1), 7);
    EXPECT_EQ(ruvo.model.m_nywmcindex, 3) << "but not for the STAR-market cancels";

    // Funds have field numbers of their own, such as 402 for the code and 403 for the name. All
    // nine are visible here, so each index equals the field's place in the answer.
    const std::vector<webtest::Column> funds = {{146, "合同编号"}, {402, "基金代码"}, {403, "基金名称"},
                                                {306, "业务名称"}, {426, "基金公司"}, {417, "基金账号"},
                                                {142, "委托日期"}, {414, "委托份额"}, {405, "委托金额"}};
    // The answer is handed in without a refresh, because a refresh of this list sends nothing.
    CancelRig fund(CancelGridModel::kFunds);
    fund.answer(
        webtest::AnswerText(funds, {{"7", "110011", "易方达", "申购", "01", "F01", "20240517", "100", "1000"}}, 1), 27);
    EXPECT_EQ(fund.model.m_wtbhindex, 0);
    EXPECT_EQ(fund.model.m_jjcodeindex, 1);
    EXPECT_EQ(fund.model.m_nnameindex, 2);
    EXPECT_EQ(fund.model.m_nywmcindex, 3);
    EXPECT_EQ(fund.model.m_jjgsdmindex, 4);
    EXPECT_EQ(fund.model.m_jjzhdmindex, 5);
    EXPECT_EQ(fund.model.m_wtdateindex, 6);
    EXPECT_EQ(fund.model.m_wtnumindex, 7);
    EXPECT_EQ(fund.model.m_wtvalueindex, 8);

    // The account and code indexes are shared with the fund list but filled from other fields: the
    // account is field 390 at 1 here, against field 417 at 5 for funds.
    const std::vector<webtest::Column> products = {{146, "合同编号"}, {390, "理财账号"}, {391, "产品代码"},
                                                   {392, "产品名称"}, {393, "产品公司"}, {306, "业务名称"}};
    CancelRig product(CancelGridModel::kProducts);
    product.answer(webtest::AnswerText(products, {{"9", "L01", "P001", "稳健一号", "03", "认购"}}, 1), 76);
    EXPECT_EQ(product.model.m_jjzhdmindex, 1);
    EXPECT_EQ(product.model.m_jjcodeindex, 2);
    EXPECT_EQ(product.model.m_nnameindex, 3);
    EXPECT_EQ(product.model.m_jjgsdmindex, 4);
    EXPECT_EQ(product.model.m_nywmcindex, 5);
}

TEST(CancelScreenGrid, RowsCarryTheirCellsFlagsAndColour) {
    CancelRig r;
    // The third argument is the buy/sell flag: "0" makes a buy, "1" a sale.
    r.load({Order("5", "600001", "0"), Order("6", "600002", "1")});
    ASSERT_EQ(r.model.numberOfRows(), 2);
    EXPECT_EQ(canceltest::Cells(r.model.showDataArray[0]),
              QStringList({"5", "600001", "浦发银行", "买入", "10.50", "100", "A000000001", "1", "0"}))
        << "the visible cells, the market flag and the buy/sell flag";
    EXPECT_EQ(r.model.cellText(0, 3), "买入");
    // The row holds nine cells, 0 to 8, so 9 is the first position past its end and reads as empty
    // text.
    EXPECT_EQ(r.model.cellText(0, 9), "") << "past the row";
    EXPECT_EQ(r.model.rowColour(0), ParseRecv::kRed) << "a buy is red";
    EXPECT_EQ(r.model.rowColour(1), webtest::ParserHome::down()) << "a sale takes the falling colour";
}

TEST(CancelScreenGrid, ARowClickOpensItsSecurityAndAHeaderClickIsNoRowClick) {
    CancelRig r;
    RecordingHost host;
    r.model.setVcdelegate(&host);
    r.load({Order("5"), Order("6", "600002")});
    r.model.singleClick(1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].value("MSGTYPE"), "GGVIEW");
    EXPECT_EQ(host.messages[0].value("PARAM0").toMap(), (QVariantMap{{"ZQCODE", "600002"}, {"ZQSETCODE", "-1"}}));

    // The header's click comes with a row click, which does nothing; the
    // next one acts again.
    r.model.didClickTableColumn(0);
    r.model.singleClick(0);
    EXPECT_EQ(host.messages.size(), 1u);
    r.model.didClickTableColumn(0);
    r.model.doubleClick(0);
    EXPECT_TRUE(r.alerts.shown.empty()) << "a double click on a header starts no cancel";
    // After the queued events have run, a row click counts again and the host's messages go from 1
    // to 2.
    r.run();
    r.model.singleClick(0);
    EXPECT_EQ(host.messages.size(), 2u);
    // With row 0 selected and no header click before it, the double click now asks for the
    // confirmation.
    r.table.selected = {0};
    r.model.doubleClick(0);
    ASSERT_EQ(r.alerts.shown.size(), 1u);
    EXPECT_EQ(r.alerts.shown[0].title, "撤单确认");
}

TEST(CancelScreenGrid, TheBarAboveAndTheEmptyStripBelow) {
    CancelRig r;
    r.model.setBarHeight(28);
    r.model.setFrame({800, 400});
    EXPECT_EQ(r.model.barFrame(), QRectF(0, 0, 800, 28));
    // The list gets what the bar and the bottom strip leave: 400 - 28 - 40 = 332, starting at 28.
    EXPECT_EQ(r.model.scrollFrame(), QRectF(0, 28, 800, 332)) << "40 points left empty along the bottom";
    EXPECT_EQ(r.model.barView().showType(), 7);
    EXPECT_TRUE(r.model.barView().shown(FbControl::chedanButton)) << "the cancellable list's bar cancels";
    r.model.toolbarShowFlag = false;
    // The frame is given again with the same size, and the layout still follows the changed flag.
    // The list moves up to 0 and grows to 400 - 40 = 360, so the bottom strip remains without the
    // bar.
    r.model.setFrame({800, 400});
    EXPECT_TRUE(r.model.barFrame().isEmpty());
    EXPECT_EQ(r.model.scrollFrame(), QRectF(0, 0, 800, 360));
}

}  // namespace
