// End to end: what the today's-orders tab of the ordinary trading page
// shows for each outcome of a cancel, in the program against the local
// market. The demo firm holds a filled order and an open one; the user
// selects one in the list and confirms its cancel. The firm refuses it (a
// filled order), carries it out and loses the link before its answer,
// carries it out and stays silent, or the link is down so that it never
// leaves. The result says which, and only the firm's refusal blames the
// securities system; the list is asked again after every run and, once
// the link is back, shows each order's state as the market holds it.
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "trade/screens/controllers/KivCancelController.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"

namespace {

using market::TradeFault;
using tradepagetest::TradePageRig;

using tradepagetest::Link;
enum class Which { Filled, Open };

struct CancelCase {
    const char* name;
    TradeFault fault;
    Link link;
    Which which;       // the order cancelled
    const char* text;  // what the result begins with
    bool cancelled;    // the market holds the order cancelled afterwards
};

constexpr int kContractColumn = 2;
constexpr int kStateColumn = 13;

class CancelOutcomes : public TradePageRig, public ::testing::WithParamInterface<CancelCase> {
protected:
    // The number of an order the desk takes for the demo account.
    std::string Place(const market::Security& s, double price) {
        CTcLoopbackResult r;
        const std::string text = market::Decimal(price, s.m_nDecimals);
        m->Desk()->Call(
            market::CTradeDesk::kOrder, kAccount,
            [&](WORD id) -> std::string {
                if (id == 130) return "0";
                if (id == 140) return s.m_strCode;
                if (id == 144) return "100";
                if (id == 145) return text;
                return {};
            },
            &r);
        return r.m_nReturn == 0 && !r.m_rows.empty() ? r.m_rows[0][0] : std::string();
    }
    static int RowOf(const CancelGridModel& model, const std::string& contract) {
        for (int row = 0; row < model.numberOfRows(); ++row)
            if (model.cellText(row, kContractColumn) == QString::fromStdString(contract)) return row;
        return -1;
    }
    static QString StateOf(const CancelGridModel& model, const std::string& contract) {
        const int row = RowOf(model, contract);
        return row < 0 ? QString() : model.cellText(row, kStateColumn);
    }
};

TEST_P(CancelOutcomes, TheResultTellsTheOutcomeAndTheReloadedListShowsTheMarketsOrders) {
    const CancelCase& c = GetParam();
    const market::Security* stock = tradepagetest::TradableShanghaiShare(*m);
    ASSERT_NE(stock, nullptr);
    const market::Quote q = m->Data().QuoteAt(*stock, m->Clock().Now(), 1);
    const std::string filled = Place(*stock, q.m_levels.front().m_fSellPrice);
    const std::string open = Place(*stock, q.m_fDownLimit);
    ASSERT_FALSE(filled.empty() || open.empty());
    ASSERT_EQ(m->Desk()->OpenOrderCount(kAccount), 1) << "the buy at the ask filled, the one at the limit not";

    Launch();
    if (HasFatalFailure()) return;
    auto* today = PageTabAs<KivCancelController>(3);
    ASSERT_TRUE(today && today->cancelView());
    ETradeWTCancelView& screen = *today->cancelView();
    CancelGridModel& model = screen.model();
    ASSERT_TRUE(model.m_bdrwtcx) << "today's orders";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isBusy() && model.numberOfRows() == 2; }, kWaitMs));
    EXPECT_EQ(StateOf(model, filled), QStringLiteral("已成交"));
    EXPECT_EQ(StateOf(model, open), QStringLiteral("未成交"));

    const std::string& target = c.which == Which::Filled ? filled : open;
    screen.table()->selectRow(RowOf(model, target));
    m->SetTradeFault(market::CTradeDesk::kCancel, c.fault);
    if (c.link == Link::Breaks) BreakTradeLinks();
    model.myWtCancel();
    const auto* confirmation = AlertAt(0);
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(confirmation->request.informativeText.startsWith(QStringLiteral("请确认以下信息:")));
    Confirm();
    const auto* result = AlertAt(1);
    ASSERT_NE(result, nullptr) << "no result";
    const QString text = result->request.informativeText;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text))) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("证券系统")), c.fault == TradeFault::kNone && c.link == Link::Up)
        << "only the firm's refusal names the securities system: " << text.toStdString();
    Confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isBusy(); }, kWaitMs)) << "left busy";

    const int stillOpen = m->Desk()->OpenOrderCount(kAccount);
    EXPECT_EQ(stillOpen, c.cancelled ? 0 : 1);
    if (c.link == Link::Breaks) {
        // The user asks again once the link may be back; the ask brings it.
        AllowTradeLinks();
        today->RefreshView();
    }
    const QString openState = c.cancelled ? QStringLiteral("已撤单") : QStringLiteral("未成交");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model.isBusy() && StateOf(model, open) == openState && StateOf(model, filled) == "已成交"; },
        kWaitMs))
        << "the list shows " << StateOf(model, open).toStdString() << " for the open order";
    EXPECT_EQ(model.numberOfRows(), m->Desk()->OrderCount(kAccount));
}

INSTANTIATE_TEST_SUITE_P(TradeOutcomes, CancelOutcomes,
                         ::testing::Values(CancelCase{"refused", TradeFault::kNone, Link::Up, Which::Filled,
                                                      "撤单失败!\r\r证券系统返回的原因:\r委托已成交,不能撤单", false},
                                           CancelCase{"lostAfterTheFirmTookIt", TradeFault::kTakeThenDrop, Link::Up,
                                                      Which::Open, "撤单结果未知,请到当日委托中查询确认", true},
                                           CancelCase{"firmSilent", TradeFault::kTakeSilently, Link::Up, Which::Open,
                                                      "撤单结果未知,请到当日委托中查询确认", true},
                                           CancelCase{"notSent", TradeFault::kNone, Link::Breaks, Which::Open,
                                                      "交易连接已断开,撤单未发送", false}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

}  // namespace
