// Cancelling orders: the confirmation texts, the request of a single
// cancel, the result texts by edition (a refusal reads as one), runs over
// several orders one request at a time, deselections, reloads during a
// run, and requests that cannot go out.
#include <gtest/gtest.h>

#include "CancelRig.h"

namespace {

using canceltest::CancelRig;
using canceltest::Order;

// Plays the firm and the user against CancelGridModel: load() brings in the list and forgets the
// requests so far, confirm() selects rows, starts the cancel and answers the confirmation, and
// accept(), refuse() or fail() deliver results. A result is matched by its parameter, 8 for a
// single securities order, 95 for several and 140 for the STAR list, so a test must answer with
// the one its request carried. A run sends the next order from within the answer to the last,
// shows one closing message and then reloads the list once the manual clock moves on. The constant
// here is the hint that edition SAMB appends to some of these messages.
const QString kTip = "\r\r温馨提示：如属于集合竞价时段或委托已成交，\r交易所将不允许撤单";

TEST(CancelScreenCancel, NothingSelectedShowsHowToSelect) {
    CancelRig r;
    r.load({Order("5")});
    // An empty selection leads to a notice with a single button under the same title as the real
    // confirmation, so the title does not tell the two apart.
    r.table.selected.clear();
    r.model.myWtCancel();
    ASSERT_EQ(r.alerts.shown.size(), 1u);
    EXPECT_EQ(r.alerts.shown[0].title, "撤单确认");
    EXPECT_EQ(r.alerts.shown[0].buttons, QStringList{"确定"});
    EXPECT_EQ(r.alerts.shown[0].text,
              "请选择您要撤销的交易单,用Ctrl或者Shift键可以选中多条一起撤销！\r"
              "您可以在此页面双击记录进行撤单，也可以在当日委托查询界面双击记录进行撤单!");
    EXPECT_TRUE(r.trade.sent.empty());
}

TEST(CancelScreenCancel, ConfirmationTexts) {
    CancelRig one;
    one.load({Order("5", "600001", "0"), Order("6"), Order("7")});
    one.table.selected = {0};
    one.model.myWtCancel();
    ASSERT_EQ(one.alerts.shown.size(), 1u);
    EXPECT_EQ(one.alerts.shown[0].title, "撤单确认");
    EXPECT_EQ(one.alerts.shown[0].buttons, (QStringList{"确定", "取消"}));
    EXPECT_EQ(one.alerts.shown[0].text,
              "请确认以下信息:\r\r操作类别:   股票撤单\r买卖方向:   买入\r证券代码:   600001\r证券名称:   浦发银行\r"
              "合同编号:   5\r");
    // The mode is set when the confirmation opens, before the user has answered: 2 for one order,
    // 5 for several.
    EXPECT_EQ(one.model.m_ncdflag, 2);

    CancelRig three;
    three.load({Order("5"), Order("6"), Order("7")});
    three.table.selected = {0, 1, 2};
    three.model.myWtCancel();
    // With several rows the text gives their number and no details of any order.
    EXPECT_EQ(three.lastAlert(), "共有3笔委托需要撤单,请确认");
    EXPECT_EQ(three.model.m_ncdflag, 5);
    EXPECT_EQ(three.model.multiSelectCount, 3);

    // Today's orders: an order cancelled already cannot be cancelled.
    std::vector<webtest::Column> columns;
    // Cells belong to columns by position: fourteen from this loop, then 130 and 100, sixteen in
    // all. The status passed to today() is the fourteenth cell and so lands in column 210.
    for (int id : {142, 143, 146, 140, 141, 131, 145, 144, 147, 148, 151, 123, 173, 210})
        columns.push_back({id, "c" + std::to_string(id)});
    columns.push_back({130, "买卖"});
    columns.push_back({100, "市场"});
    const auto today = [](const char* status) {
        return std::vector<std::string>{"20240517", "103000", "5",     "600001",     "浦发银行", "买入", "10.50", "100",
                                        "0",        "100",    "0.000", "A000000001", "18001",    status, "0",     "1"};
    };
    CancelRig orders;
    // This flag switches the model to today's orders, whose answer arrives under parameter 12. It
    // is given directly because load() writes the cancellable list's columns.
    orders.model.m_bdrwtcx = true;
    orders.answer(webtest::AnswerText(columns, {today("已撤单"), today("未成交")}, 2), 12);
    orders.table.selected = {0};
    orders.model.myWtCancel();
    EXPECT_EQ(orders.lastAlert(), "该记录不允许撤单!");
    EXPECT_EQ(orders.alerts.shown.back().title, "提示");
    // Row 0 got a notice instead of a confirmation. An answer with the confirmation's tag must
    // still send nothing, so a blocked start may leave no run waiting behind it.
    orders.model.handleResult(1000, CancelGridModel::kConfirmTag);
    orders.run();
    EXPECT_TRUE(orders.trade.sent.empty());
    // The same model then accepts row 1, whose status is not a cancelled one: the block applies to
    // the order and not to the screen.
    orders.table.selected = {1};
    orders.model.myWtCancel();
    EXPECT_TRUE(orders.lastAlert().startsWith("请确认以下信息:\r\r操作类别:   股票撤单\r"));

    // Fund and product orders.
    const std::vector<webtest::Column> funds = {
        {146, "合同编号"}, {402, "基金代码"}, {403, "基金名称"}, {306, "业务名称"}};
    CancelRig fund(CancelGridModel::kFunds);
    // The funds list comes under parameter 27 and the products list under 76. Their texts put one
    // space after each label where the securities text puts three.
    fund.answer(webtest::AnswerText(funds, {{"7", "110011", "易方达", "申购"}}, 1), 27);
    fund.table.selected = {0};
    fund.model.myWtCancel();
    EXPECT_EQ(fund.lastAlert(),
              "请确认以下信息:\r\r操作类别: 基金撤单\r买卖方向: 申购\r基金代码: 110011\r基金名称: 易方达\r"
              "合同编号: 7\r");
    const std::vector<webtest::Column> products = {
        {146, "合同编号"}, {391, "产品代码"}, {392, "产品名称"}, {306, "业务名称"}};
    CancelRig product(CancelGridModel::kProducts);
    product.answer(webtest::AnswerText(products, {{"9", "P001", "稳健一号", "认购"}}, 1), 76);
    product.table.selected = {0};
    product.model.myWtCancel();
    // The products text ends in nine carriage returns, one closing the last line and eight more;
    // the comparison is exact, so they count.
    EXPECT_EQ(product.lastAlert(),
              "请确认以下信息:\r\r操作类别: 理财撤单\r买卖方向: 认购\r产品代码: P001\r产品名称: 稳健一号\r"
              "合同编号: 9\r" +
                  QString(8, '\r'));
}

TEST(CancelScreenCancel, DecliningSendsNothing) {
    CancelRig r;
    r.load({Order("5")});
    // 1001 is the answer of the second button, "取消".
    r.confirm({0}, 1001);
    EXPECT_TRUE(r.trade.sent.empty());
    EXPECT_FALSE(r.model.isBusy());
    // Since m_ncdflag keeps its 2 after the refusal, it cannot tell whether a run is on;
    // runState() does.
    EXPECT_EQ(r.model.m_ncdflag, 2) << "the mode stays until the next start";
    EXPECT_EQ(r.model.runState(), CancelGridModel::RunState::Idle);
}

TEST(CancelScreenCancel, ASingleCancelAndItsRequest) {
    CancelRig r;
    r.load({Order("5", "600001", "0")});
    r.confirm({0});
    ASSERT_EQ(r.trade.sent.size(), 1u);
    const OrderFormRequest& q = r.trade.sent[0];
    EXPECT_EQ(q.function, 200);
    EXPECT_EQ(q.param, "8");
    std::vector<int> ids;
    for (const OrderFormField& f : q.fields) ids.push_back(f.id);
    // The order of the fields is part of the check, not just which of them are present.
    EXPECT_EQ(ids, (std::vector<int>{125, 123, 130, 100, 146, 140, 110}));
    EXPECT_EQ(q.value(123), "A000000001");
    // 130 and 100 are hidden columns of the list, yet their values go into the request, so hiding
    // a column does not remove it from the data.
    EXPECT_EQ(q.value(130), "0");
    EXPECT_EQ(q.value(100), "1");
    EXPECT_EQ(q.value(146), "5");
    EXPECT_EQ(q.value(140), "600001");
    EXPECT_EQ(q.value(110), "0");
    // The row does hold "1" in its hidden column 125, but the field goes out empty. It is still
    // present in the request, as the id list above requires.
    EXPECT_EQ(q.value(125), "") << "the list carries no visible account type";
    EXPECT_TRUE(r.model.isBusy());
    r.accept(8);
    EXPECT_EQ(r.lastAlert(), "撤单已提交!");
    EXPECT_EQ(r.model.runState(), CancelGridModel::RunState::Idle);
    // The reload waits for the clock: right after the answer the run is already idle, and the list
    // request 1100/7 appears once time has passed.
    r.run();
    EXPECT_EQ(r.sent(), (QStringList{"200/8", "1100/7"})) << "the list reloads after a success";

    // The STAR-market cancels go out as 1384 with their attribute.
    CancelRig star;
    // The tag is set before load(), which asks the model for the list's parameter and would
    // otherwise answer under that of the ordinary list.
    star.model.tag = CancelGridModel::kStarTag;
    star.load({Order("9", "688001")});
    star.confirm({0});
    ASSERT_EQ(star.trade.sent.size(), 1u);
    EXPECT_EQ(star.trade.sent[0].function, 1384);
    EXPECT_EQ(star.trade.sent[0].param, "140");
    EXPECT_EQ(star.trade.sent[0].value(362), "PC.Stock.KCB_wtcd");
    // The attribute comes last, after the ordinary fields.
    EXPECT_EQ(star.trade.sent[0].fields.back().id, 362);
}

TEST(CancelScreenCancel, SingleResultsByEdition) {
    // TIRB has its own wording for ordinary orders and the common one for STAR orders. SAMB adds
    // the hint to success and failure alike, and NEVT's securities texts are the same as KIV's.
    const struct {
        const char* edition;
        bool star;
        bool success;
        QString text;
    } cases[] = {
        {"KIV", false, true, "撤单已提交!"},
        {"TIRB", false, true, "您的申请已提交!"},
        {"TIRB", true, true, "撤单已提交!"},
        {"SAMB", false, true, "撤单已提交!" + kTip},
        {"KIV", false, false, "撤单失败!\r\r证券系统返回的原因:\r委托已成交,不能撤单"},
        {"KIV", true, false, "撤单失败!\r\r证券系统返回的原因:\r委托已成交,不能撤单"},
        {"NEVT", true, false, "撤单失败!\r\r证券系统返回的原因:\r委托已成交,不能撤单"},
        {"NEVT", false, false, "撤单失败!\r\r证券系统返回的原因:\r委托已成交,不能撤单"},
        {"TIRB", false, false, "您的申请处理失败,原因是:\r委托已成交,不能撤单"},
        {"SAMB", false, false, "撤单失败!\r\r证券系统返回的原因:\r委托已成交,不能撤单" + kTip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + (c.star ? " star" : "") + (c.success ? " accepted" : " refused"));
        CancelRig r(0, c.edition);
        if (c.star) r.model.tag = CancelGridModel::kStarTag;
        r.load({Order("5")});
        r.confirm({0});
        // An answer under the wrong parameter would not reach the cancel, so the STAR rows have to
        // be answered with 140.
        const int identifier = c.star ? 140 : 8;
        if (c.success) r.accept(identifier);
        else r.refuse("委托已成交,不能撤单", identifier);
        EXPECT_EQ(r.lastAlert(), c.text);
        EXPECT_TRUE(r.model.isBusy()) << "busy again with the reload";
        r.run();
        // Two requests: the cancel and the reload, after a refusal as well as after a success.
        EXPECT_EQ(r.trade.sent.size(), 2u) << "the list reloads after every run";
    }
    // A refusal without a reason shows nothing.
    CancelRig quiet;
    quiet.load({Order("5")});
    quiet.confirm({0});
    // Return number -30 with an empty reason. With nothing to tell the user no alert opens, but
    // the run must still end and reload.
    quiet.answer("-30|0||\r\n", 8);
    EXPECT_TRUE(quiet.alerts.shown.size() == 1u) << "only the confirmation";
    quiet.run();
    EXPECT_EQ(quiet.sent().last(), "1100/7") << "the list reloads all the same";
}

TEST(CancelScreenCancel, FundCancelFieldsAndResults) {
    const std::vector<webtest::Column> funds = {{146, "合同编号"}, {402, "基金代码"}, {403, "基金名称"},
                                                {306, "业务名称"}, {426, "基金公司"}, {417, "基金账号"},
                                                {142, "委托日期"}, {414, "委托份额"}, {405, "委托金额"}};
    for (const char* edition : {"KIV", "NEVT"}) {
        CancelRig r(CancelGridModel::kFunds, edition);
        r.answer(
            webtest::AnswerText(funds, {{"7", "110011", "易方达", "申购", "01", "F01", "20240517", "100", "1000"}}, 1),
            27);
        r.confirm({0});
        ASSERT_EQ(r.trade.sent.size(), 1u);
        const OrderFormRequest& q = r.trade.sent[0];
        EXPECT_EQ(q.function, 2102);
        EXPECT_EQ(q.param, "54");
        QStringList fields;
        for (const OrderFormField& f : q.fields) fields << QString("%1=%2").arg(f.id).arg(f.value);
        // The ids are not copied one to one: the 100 in field 404 comes from the list's column
        // 414. 429 has no source in this list and goes out empty.
        EXPECT_EQ(fields, QStringList({"426=01", "417=F01", "402=110011", "142=20240517", "404=100", "405=1000",
                                       "146=7", "429="}));
        r.refuse("基金已确认", 54);
        // NEVT's own failure wording applies to funds, while its securities cancels fail with the
        // common text, see SingleResultsByEdition.
        EXPECT_EQ(r.lastAlert(), QString(edition) == "NEVT"
                                     ? "基金撤单请求处理失败!\r\r证券系统返回的原因是:\r基金已确认"
                                     : "撤单失败!\r\r证券系统返回的原因:\r基金已确认");
    }
}

// Traced: 5 is accepted, 6 refused, 7 accepted, so the counters end at 2 successes, 1 failure and
// 3 in total. The refusal in the middle does not stop the run.
TEST(CancelScreenCancel, ARunOfThreeSendsOneAtATimeAndDeselectsEach) {
    CancelRig r;
    r.load({Order("5"), Order("6"), Order("7")});
    r.confirm({0, 1, 2});
    ASSERT_EQ(r.sent(), QStringList{"200/95"});
    EXPECT_EQ(r.trade.sent[0].value(146), "5");
    // No clock step is needed between the orders: handling the answer deselects row 0 and sends
    // order 6 in the same call.
    r.accept(95);
    EXPECT_EQ(r.table.selected, (std::vector<int>{1, 2})) << "the handled row leaves the selection";
    ASSERT_EQ(r.trade.sent.size(), 2u) << "the next request only after the answer";
    EXPECT_EQ(r.trade.sent[1].value(146), "6");
    r.refuse("委托已成交,不能撤单", 95);
    ASSERT_EQ(r.trade.sent.size(), 3u);
    EXPECT_EQ(r.trade.sent[2].value(146), "7");
    // The one alert so far is the confirmation; the refusal's reason is held back for the closing
    // message.
    EXPECT_EQ(r.alerts.shown.size(), 1u) << "one message at the end";
    r.accept(95);
    EXPECT_TRUE(r.table.selected.empty());
    EXPECT_EQ(r.lastAlert(), "撤单已提交!\r\r证券系统返回的原因:\r委托已成交,不能撤单")
        << "some were cancelled: submitted, with the reason";
    EXPECT_EQ(r.model.m_nsuc, 2);
    EXPECT_EQ(r.model.m_nfail, 1);
    EXPECT_EQ(r.model.m_ntotal, 3);
    EXPECT_EQ(r.model.runState(), CancelGridModel::RunState::Idle);
    r.run();
    EXPECT_EQ(r.sent().last(), "1100/7") << "the list reloads";
}

TEST(CancelScreenCancel, ARowDeselectedBeforeItsTurnIsNotSent) {
    CancelRig r;
    r.load({Order("5"), Order("6"), Order("7")});
    r.confirm({0, 1, 2});
    // Order 5 is already out when the selection shrinks to row 1. Its answer brings order 6, and
    // after that row 2 is skipped and the run ends, so two requests are sent for three confirmed
    // orders.
    r.table.selected = {1};
    r.accept(95);
    r.accept(95);
    EXPECT_EQ(r.sent(), (QStringList{"200/95", "200/95"}));
    EXPECT_EQ(r.trade.sent[1].value(146), "6");
    EXPECT_EQ(r.lastAlert(), "撤单已提交!");
}

TEST(CancelScreenCancel, AReloadDuringARunChangesNothingSent) {
    CancelRig r;
    r.load({Order("5"), Order("6"), Order("7")});
    // Rows 0 and 2 are the confirmed ones. What gets sent is a confirmed row that is still
    // selected at its turn, so row 1, selected later, must stay out although it is in the
    // selection.
    r.confirm({0, 2});
    // A composite screen's refresh and an order sent elsewhere ask for the
    // list while the run is on, and the user adds a row.
    r.model.refreshpage();
    r.model.onviewDidAppear();
    r.run();
    r.table.selected.push_back(1);
    r.accept(95);
    // Asked for again between the second request and its answer. A reload at that moment would
    // replace the rows the run still refers to.
    r.model.refreshpage();
    r.run();
    r.accept(95);
    r.run();
    QStringList contracts;
    for (const OrderFormRequest& q : r.trade.sent) contracts << q.value(146);
    // A list request has no contract number, so the reload shows up as the empty third entry.
    EXPECT_EQ(contracts, QStringList({"5", "7", ""})) << "the two confirmed orders, then the reload";
    EXPECT_EQ(r.sent().last(), "1100/7");
    // Three calls asked for the list during the run, and its end wants a reload too; together they
    // give a single request.
    EXPECT_EQ(r.sent().count("1100/7"), 1) << "the reloads waited for the run, then ran once";
}

TEST(CancelScreenCancel, RunsWhereEveryOrderFails) {
    for (const auto& [edition, text] :
         std::vector<std::pair<const char*, QString>>{{"TIRB", "您的申请处理失败,原因是:\r已撤销"},
                                                      {"KIV", "撤单失败!\r\r证券系统返回的原因:\r已撤销"},
                                                      {"SAMB", "撤单失败!\r\r证券系统返回的原因:\r已撤销" + kTip}}) {
        SCOPED_TRACE(edition);
        CancelRig r(0, edition);
        r.load({Order("5"), Order("6")});
        r.confirm({0, 1});
        // Two different reasons, so that the closing text shows which one is used: the later one
        // replaces the earlier.
        r.refuse("已成交", 95);
        r.refuse("已撤销", 95);
        EXPECT_EQ(r.lastAlert(), text) << "the last reason";
        r.run();
        // Two cancels and one reload.
        EXPECT_EQ(r.trade.sent.size(), 3u) << "the list reloads after every run";
    }
    CancelRig partly(0, "TIRB");
    partly.load({Order("5"), Order("6")});
    partly.confirm({0, 1});
    partly.accept(95);
    partly.refuse("已成交", 95);
    // One success is enough for the message to say submitted; TIRB then adds that some failed,
    // with the reason.
    EXPECT_EQ(partly.lastAlert(), "您的申请已提交,部分申请处理失败,原因是:\r已成交");
    CancelRig none(0, "TIRB");
    none.load({Order("5"), Order("6")});
    none.confirm({0, 1});
    none.accept(95);
    none.accept(95);
    // In TIRB a full success over several orders reads the same as that of a single order.
    EXPECT_EQ(none.lastAlert(), "您的申请已提交!");
}

TEST(CancelScreenCancel, TheFirmsErrorAnswerCountsAsAFailureALostAnswerAsUnknown) {
    CancelRig r;
    r.load({Order("5"), Order("6")});
    r.confirm({0, 1});
    // The firm's own error answer, whatever its text.
    r.fail("请求超时", 95, -100);
    r.accept(95);
    // An error answer from the firm is a definite no: it counts as a failure, and the run goes on
    // to the second order.
    EXPECT_EQ(r.model.m_nfail, 1);
    EXPECT_EQ(r.lastAlert(), "撤单已提交!\r\r证券系统返回的原因:\r请求超时");
    EXPECT_EQ(r.model.runState(), CancelGridModel::RunState::Idle);

    // The session's time-out: the firm may have cancelled it.
    CancelRig lost;
    lost.load({Order("5"), Order("6")});
    lost.confirm({0, 1});
    // A local error says nothing about what the firm did with order 5. It counts neither as
    // success nor as failure, and the run still continues with order 6.
    lost.model.OnReceiveData({{"ERR_CODE", 10001}, {"ERR_TYPE", 7}, {"ERR_INFO", "作业超时"}}, "95");
    lost.accept(95);
    EXPECT_EQ(lost.model.m_nfail, 0);
    // The unknown orders are counted first and the submitted ones after them, so that the user
    // knows how many to look up.
    EXPECT_EQ(lost.lastAlert(), "1笔撤单结果未知,请到当日委托中查询确认:\r作业超时\r\r1笔撤单已提交");
    EXPECT_FALSE(lost.lastAlert().contains("证券系统")) << "a local error blames no securities system";
    lost.run();
    EXPECT_EQ(lost.sent().last(), "1100/7") << "the list shows what became of it";

    CancelRig single;
    single.load({Order("5")});
    single.confirm({0});
    single.model.OnReceiveData({{"ERR_CODE", 10004}, {"ERR_TYPE", 7}, {"ERR_INFO", "连接已断开"}}, "8");
    // For a single order the text drops the count and the second part.
    EXPECT_EQ(single.lastAlert(), "撤单结果未知,请到当日委托中查询确认:\r连接已断开");
    single.run();
    EXPECT_EQ(single.sent().last(), "1100/7");
}

TEST(CancelScreenCancel, ACancelThatCannotGoOutEndsTheRun) {
    CancelRig refused;
    refused.load({Order("5")});
    // Set after load(), because loading the list sends a request of its own that must still get
    // through.
    refused.trade.refuse = true;
    refused.confirm({0});
    EXPECT_GE(refused.trade.refused, 1);
    EXPECT_EQ(refused.lastAlert(), "交易连接已断开,撤单未发送") << "said at once";
    refused.run();
    // The run has to end by itself, since no answer will arrive to end it; otherwise the screen
    // would stay busy.
    EXPECT_FALSE(refused.model.isBusy());
    EXPECT_EQ(refused.model.runState(), CancelGridModel::RunState::Idle);

    // The account changed between the confirmation and the request.
    CancelRig moved;
    moved.load({Order("5"), Order("6")});
    moved.table.selected = {0, 1};
    moved.model.myWtCancel();
    // The swap comes after the confirmation opened and before it is answered, so the account must
    // be checked again when sending. Neither of the two orders goes out.
    moved.active = querytest::Customer(false);
    moved.model.handleResult(1000, CancelGridModel::kConfirmTag);
    moved.run();
    EXPECT_TRUE(moved.trade.sent.empty());
    EXPECT_FALSE(moved.model.isBusy());
    EXPECT_EQ(moved.lastAlert(), "交易连接已断开,撤单未发送");
    // A new start works once the account is back and its list is loaded.
    moved.active = moved.client;
    moved.load({Order("5")});
    moved.confirm({0});
    EXPECT_EQ(moved.sent(), QStringList{"200/8"});
}

}  // namespace
