// What the query grid does for the order form: the row of a typed code, the
// selected contracts, the extension run with its orders and its message,
// the priority editor of the repayment-priority list and the point test.
#include <gtest/gtest.h>

#include "QueryGridRig.h"

namespace {

using querytest::AnswerText;
using querytest::GridRig;

// Three contracts for list 164. A run reads the contract number from column 759 and the opening
// date from column 522, so the rows differ in both and an order can be traced back to its row.
std::string Contracts() {
    return AnswerText({{759, "合约编号"}, {140, "证券代码"}, {522, "开仓日期"}, {123, "股东代码"}, {201, "数量"}},
                      {{"1000000001", "600000", "20240102", "E000000003", "100"},
                       {"1000000002", "600001", "20240103", "E000000003", "200"},
                       {"1000000003", "600002", "20240104", "E000000003", "300"}},
                      3);
}

// Joins the fields as id=value in the order the request holds them, so one comparison catches a
// missing, an extra and a misplaced field alike, which looking up single ids would not.
QString Fields(const OrderFormRequest& r) {
    QStringList out;
    for (const OrderFormField& f : r.fields) out << QString("%1=%2").arg(f.id).arg(f.value);
    return out.join(' ');
}

TEST(QueryGridExtension, TheRowOfATypedCode) {
    GridRig r(2, 6);
    // Both rows carry the code 600000 and differ in shareholder code and seat, so the seat tells
    // which row was picked.
    r.answer(AnswerText({{140, "证券代码"}, {123, "股东代码"}, {173, "席位"}},
                        {{"600000", "A000000001", "18001"}, {"600000", "A000000002", "18002"}}, 2),
             6);
    const auto second = r.model.GetZqInfo("600000", "A000000002");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value("saveDate").value<DateSave>().xwdm(), "18002");
    // A void pointer loses its type, and a base part may lie at another address than the whole
    // object. The model is therefore turned into its WtTradeDelegate part before the comparison,
    // and whoever reads userinfo back must cast to that same type.
    EXPECT_EQ(second->value("userinfo").value<void*>(), static_cast<void*>(static_cast<WtTradeDelegate*>(&r.model)));
    EXPECT_FALSE(second->contains("arrayData"));
    // An empty shareholder code sets no condition, so the first row with the code wins: seat
    // 18001, not 18002.
    const auto first = r.model.GetZqInfo("600000", "");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->value("saveDate").value<DateSave>().xwdm(), "18001");
    EXPECT_FALSE(r.model.GetZqInfo("600009", ""));
    // The funds list hands no row.
    GridRig funds(2, 10);
    funds.answer(AnswerText({{140, "证券代码"}}, {{"600000"}}, 1), 10);
    EXPECT_FALSE(funds.model.GetZqInfo("600000", ""));
}

TEST(QueryGridExtension, TheCollateralAndSubscriptionRowsGoWithTheRecord) {
    GridRig collateral(2, 111, "KIV", true);
    collateral.answer(AnswerText({{140, "证券代码"}, {101, "交易市场"}, {201, "可划数量"}},
                                 {{"600000", "上海A股", "1200"}, {"000001", "深圳A股", "800"}}, 2),
                      111);
    const auto record = collateral.model.GetZqInfo("000001", "");
    ASSERT_TRUE(record);
    // The market text becomes a category digit: 深圳A股 gives 0 here, 上海A股 gives 1 below.
    EXPECT_EQ(record->value("saveDate").value<DateSave>().DBPHZ_zhlb(), "0");
    EXPECT_EQ(record->value("saveDate").value<DateSave>().m_nkmslindex(), 2);
    EXPECT_EQ(record->value("arrayDataDBPHZ").toStringList().mid(0, 3), QStringList({"000001", "深圳A股", "800"}));
    EXPECT_EQ(collateral.model.GetZqInfo("600000", "")->value("saveDate").value<DateSave>().DBPHZ_zhlb(), "1");

    GridRig issues(2, 124);
    issues.answer(AnswerText({{140, "代码"},
                              {141, "名称"},
                              {418, "价格"},
                              {962, "下限"},
                              {133, "单位"},
                              {961, "上限"},
                              {131, "最大"},
                              {965, "科创额度"}},
                             {{"732001", "新股甲", "10.00", "1000", "1000", "10000", "8000", "0"}}, 1),
                  124);
    const auto issue = issues.model.GetZqInfo("732001", "");
    ASSERT_TRUE(issue);
    const DateSave saved = issue->value("saveDate").value<DateSave>();
    // These indexes are places in this answer's columns, counted from 0, not column ids: 141
    // stands at 1, 418 at 2, 962 at 3, 133 at 4. They fit the arrayData of the same record, where
    // place 1 holds 新股甲.
    EXPECT_EQ(saved.m_nxgsg_nameindex(), 1);
    EXPECT_EQ(saved.m_nxgsg_sgjgindex(), 2);
    EXPECT_EQ(saved.m_nxgsg_sgxxindex(), 3);
    EXPECT_EQ(saved.m_nxgsg_msgsindex(), 4);
    EXPECT_EQ(saved.m_nxgsg_sgsxindex(), 5);
    EXPECT_EQ(saved.m_nxgsg_zdksindex(), 6);
    EXPECT_EQ(saved.m_nxgsg_kcbxgsgedindex(), 7);
    EXPECT_EQ(issue->value("arrayData").toStringList().value(1), "新股甲");
}

TEST(QueryGridExtension, ARunSendsOneOrderPerContractAndReportsOnce) {
    GridRig r(2, 164, "KIV", true);
    r.answer(Contracts(), 164);
    r.table.selected = {0, 1, 2};
    EXPECT_EQ(r.model.GetSelectRowCount(), 3);
    r.model.OnHyzq(200);
    // Three contracts are selected but one order is out, since the next waits for the answer to
    // the one before. Orders go out under parameter 166 and the list under 164, which keeps the
    // two kinds of answer apart.
    ASSERT_EQ(r.trade.sent.size(), 1u);
    EXPECT_EQ(r.trade.sent[0].function, 202);
    EXPECT_EQ(r.trade.sent[0].param, "166");
    // Field 110 is the customer's order channel, 146 and 142 come from the contract's row, and 144
    // is the number of days given to OnHyzq.
    EXPECT_EQ(Fields(r.trade.sent[0]), "110=7 130=93 146=1000000001 142=20240102 144=200 125=0");
    r.model.OnHyzq(30);
    EXPECT_EQ(r.trade.sent.size(), 1u) << "a second run while one goes on does nothing";
    // A reload in the middle of the run changes nothing of what is sent.
    r.model.refreshpage();
    r.run();
    // This list answer carries a single contract, 9999999999. The next order still names
    // 1000000002, because the run works from the contracts it took at its start.
    r.answer(AnswerText({{759, "合约编号"}, {522, "开仓日期"}}, {{"9999999999", "20230101"}}, 1), 164);
    r.answer(AnswerText({{146, "合同号"}}, {{"11"}}, 1), 166);
    ASSERT_EQ(r.trade.sent.size(), 2u);
    EXPECT_EQ(r.trade.sent[1].value(146), "1000000002");
    EXPECT_EQ(r.table.selected, std::vector<int>({1, 2})) << "the answered contract is deselected";
    // A failed answer ends its own contract, not the run: the third order follows, and the reason
    // is held back for the closing message.
    r.fail("合约已到期", 166);
    ASSERT_EQ(r.trade.sent.size(), 3u);
    EXPECT_EQ(r.trade.sent[2].value(146), "1000000003");
    EXPECT_TRUE(r.alerts.shown.empty());
    r.answer(AnswerText({{146, "合同号"}}, {{"13"}}, 1), 166);
    ASSERT_EQ(r.alerts.shown.size(), 1u);
    // The counts cover the whole run: 3 orders sent, the answers 11 and 13 succeeded and one
    // failed. The failure's text follows after a carriage return.
    EXPECT_EQ(r.alerts.shown[0].text,
              "合约展期申请已提交,部分申请处理失败,发送3笔,成功2笔,失败1笔,原因是:\r合约已到期");
    EXPECT_FALSE(r.model.m_bhyzqflag);
    // The refresh asked during the run ran when it ended; "确定" refreshes
    // again since some succeeded.
    const std::size_t before = r.trade.sent.size();
    r.run();
    EXPECT_EQ(r.trade.sent.size(), before + 1) << "the deferred refresh";
    r.model.handleResult(1000, r.alerts.shown[0].tag);
    r.run();
    EXPECT_EQ(r.trade.sent.size(), before + 2);
    EXPECT_EQ(r.trade.sent.back().function, 3316);
}

TEST(QueryGridExtension, TheMessagesOfARun) {
    // A single contract gets no counts, and a count of zero is left out of the text. When both of
    // two orders fail, the opening words change and the confirmation brings no refresh.
    const struct {
        int rows;
        int failures;
        const char* text;
        bool refresh;
    } cases[] = {
        {1, 0, "合约展期申请已提交", true},
        {2, 0, "合约展期申请已提交,发送2笔,成功2笔", true},
        {2, 2, "合约展期申请处理失败,发送2笔,失败2笔,原因是:\r额度不足", false},
    };
    for (const auto& c : cases) {
        GridRig r(2, 164, "KIV", true);
        r.answer(Contracts(), 164);
        r.table.selected.clear();
        for (int i = 0; i < c.rows; ++i) r.table.selected.push_back(i);
        r.model.OnHyzq(1);
        // One answer per contract, failures first. The order for the next contract goes out while
        // an answer is handled, so the alert comes with the last one.
        for (int i = 0; i < c.rows; ++i) {
            if (i < c.failures) r.fail("额度不足", 166);
            else r.answer(AnswerText({{146, "合同号"}}, {{"1"}}, 1), 166);
        }
        ASSERT_EQ(r.alerts.shown.size(), 1u) << c.text;
        EXPECT_EQ(r.alerts.shown[0].text, c.text);
        const std::size_t sent = r.trade.sent.size();
        r.model.handleResult(1000, r.alerts.shown[0].tag);
        r.run();
        EXPECT_EQ(r.trade.sent.size(), sent + (c.refresh ? 1 : 0)) << c.text;
    }
}

TEST(QueryGridExtension, RunsThatCannotGoOn) {
    GridRig r(2, 164, "KIV", true);
    r.answer(Contracts(), 164);
    r.model.OnHyzq(30);
    EXPECT_FALSE(r.model.m_bhyzqflag) << "no row selected";
    EXPECT_TRUE(r.trade.sent.empty());
    // The account is no longer the active one: nothing is sent and the run
    // ends.
    r.table.selected = {0};
    // The new customer has the same numbers as the old one but is another object, and that is
    // enough to stop the run: accounts are told apart by identity, not by value.
    r.active = querytest::Customer(true);
    // Sets the busy state first; otherwise the isBusy check below would hold even if the run never
    // cleared it.
    r.model.startanimate();
    r.model.OnHyzq(30);
    EXPECT_TRUE(r.trade.sent.empty());
    EXPECT_FALSE(r.model.m_bhyzqflag);
    EXPECT_FALSE(r.model.isBusy());
    // The link does not take the request: no answer will come, so the run
    // ends instead of waiting for good.
    r.active = r.client;
    r.trade.refuse = true;
    r.model.startanimate();
    r.model.OnHyzq(30);
    EXPECT_EQ(r.trade.refused, 1);
    EXPECT_TRUE(r.trade.sent.empty());
    EXPECT_FALSE(r.model.m_bhyzqflag);
    EXPECT_FALSE(r.model.isBusy());
    r.trade.refuse = false;
    // VOLQ sends no days.
    GridRig volq(2, 164, "VOLQ", true);
    volq.answer(Contracts(), 164);
    volq.table.selected = {2};
    volq.model.OnHyzq(20);
    ASSERT_EQ(volq.trade.sent.size(), 1u);
    EXPECT_FALSE(volq.trade.sent[0].has(144));
    // Days 1 and 365 go as they are.
    for (int days : {1, 365}) {
        // A fresh rig for each number of days, because a run without an answer stays open and a
        // second OnHyzq on the same model would do nothing.
        GridRig d(2, 164, "KIV", true);
        d.answer(Contracts(), 164);
        d.table.selected = {0};
        d.model.OnHyzq(days);
        EXPECT_EQ(d.trade.sent.at(0).value(144), QString::number(days));
    }
}

TEST(QueryGridExtension, ThePriorityEditorAndThePointTest) {
    GridRig r(2, 151);
    const auto priority = [](const char* value, const char* param) {
        return QVariantList{QVariantMap{{"oldvalue", value}, {"newvalue", value}, {"xtparam", param}}, "合约",
                            QVariant::fromValue(KivRgba::white())};
    };
    r.model.rawDataArray = {priority("3", "p1"), priority("1", "p2")};
    // Fills showDataArray, which the editor works on, from rawDataArray. No sort column is chosen,
    // so the order stays and row 1 is the one with value 1 and parameter p2.
    r.model.SortDataArray();
    const QRectF cell(0, 20, 60, 20);
    r.model.singleClick(1, 130, cell);
    EXPECT_FALSE(r.model.inputOpen()) << "outside the first column";
    r.model.singleClick(1, 30, cell);
    ASSERT_TRUE(r.model.inputOpen());
    EXPECT_EQ(r.model.inputText(), "1");
    // The edit goes into newvalue alone. oldvalue keeps 1, so an edited row can be told from an
    // untouched one by comparing the two.
    r.model.controlTextDidEndEditing("12");
    EXPECT_FALSE(r.model.inputOpen());
    const QVariantMap edited = r.model.showDataArray[1][0].toMap();
    EXPECT_EQ(edited.value("newvalue").toString(), "12");
    EXPECT_EQ(edited.value("oldvalue").toString(), "1");
    EXPECT_EQ(edited.value("xtparam").toString(), "p2");
    EXPECT_EQ(r.model.cellText(1, 0), "") << "no columns yet";
    // Ending an edit with none open changes nothing.
    r.model.controlTextDidEndEditing("99");
    EXPECT_EQ(r.model.showDataArray[1][0].toMap().value("newvalue").toString(), "12");
    // Unsorted again, the edited rows stay.
    r.model.SortDataArray();
    EXPECT_EQ(r.model.showDataArray[1][0].toMap().value("newvalue").toString(), "12");
    // Other grids open no editor.
    GridRig other(2, 58);
    other.model.rawDataArray = {priority("3", "p1")};
    other.model.SortDataArray();
    other.model.singleClick(0, 30, cell);
    EXPECT_FALSE(other.model.inputOpen());

    EXPECT_FALSE(QueryGridModel::IsPtInRect({5, 5}, QRectF(0, 0, 0, 10)));
    EXPECT_TRUE(QueryGridModel::IsPtInRect({60, 500}, QRectF(0, 0, 60, 10))) << "the right edge, whatever y";
    // With a width of 60 the right edge itself still counts, so x = 60 is in and x = 61 is the
    // first one out.
    EXPECT_FALSE(QueryGridModel::IsPtInRect({61, 5}, QRectF(0, 0, 60, 10)));
}

}  // namespace
