// End to end: what the buy screen of the ordinary trading page shows for
// each outcome of an order, in the program against the local market. A
// limit buy at the ask is typed into the order form and confirmed; the
// firm refuses it, carries it out and loses the link before its answer,
// carries it out and stays silent, or the link is down so that it never
// leaves. The result sheet says which ("委托失败" only for the firm's
// refusal, "委托结果未知" for a lost answer, "委托未发送" for one that
// never left), and the today's-orders and holdings tabs beside the form,
// asked again at once and when the link is back, show what the market
// holds.
#include <QLineEdit>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "market/TradeDesk.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "trade/screens/controllers/KivCancelController.h"
#include "trade/screens/controllers/KivQueryController.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"
#include "trade/screens/order_screens/widgets/KivAStockScreenLinks.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "trade/screens/query/ETradeUserInfoView.h"

namespace {

using market::TradeFault;
using tradepagetest::TradePageRig;

using tradepagetest::GridRowShowing;
using tradepagetest::Link;

struct OrderCase {
    const char* name;
    TradeFault fault;
    Link link;
    long long quantity;  // of the buy
    const char* result;  // the sheet's short text
    const char* detail;  // what its headline begins with
    bool taken;          // the market holds the order afterwards
};

class OrderOutcomes : public TradePageRig, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderOutcomes, TheSheetTellsTheOutcomeAndTheTabsShowTheMarketsOrders) {
    const OrderCase& c = GetParam();
    Launch();
    if (HasFatalFailure()) return;
    auto* combo = PageTabAs<KivComboBuyController>(0);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, kWaitMs));
    auto* orders = dynamic_cast<KivCancelController*>(SetTab(combo->m_uptab(), 0));
    auto* holdings = dynamic_cast<KivQueryController*>(SetTab(combo->m_downtab(), 0));
    ASSERT_TRUE(orders && orders->cancelView() && holdings && holdings->queryView());
    KivMRMCControlViewController* form = ProgramOrderForm(combo->m_buyvc()->kivMRMCControlViewController());
    ASSERT_NE(form, nullptr);
    auto* codeField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::CodeField));
    auto* priceField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::PriceField));
    auto* amountField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::BuyAmountField));
    ASSERT_TRUE(codeField && priceField && amountField);

    const market::Security* stock = tradepagetest::TradableShanghaiShare(*m);
    ASSERT_NE(stock, nullptr);
    const QString code = QString::fromStdString(stock->m_strCode);
    QTest::keyClicks(codeField, code);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !priceField->text().isEmpty(); }, kWaitMs));
    QTest::keyClicks(amountField, QString::number(c.quantity));
    const long long before = m->Desk()->Quantity(kAccount, market::kSH, stock->m_strCode);

    m->SetTradeFault(market::CTradeDesk::kOrder, c.fault);
    if (c.link == Link::Breaks) BreakTradeLinks();
    QTest::mouseClick(form->controlWidget(MrmcControl::BuyClickButton), Qt::LeftButton);
    const auto* confirmation = AlertAt(0);
    ASSERT_NE(confirmation, nullptr);
    ASSERT_EQ(confirmation->request.messageText, QStringLiteral("交易确认"));
    Confirm();

    const auto* result = AlertAt(1);
    ASSERT_NE(result, nullptr) << "no result sheet";
    EXPECT_EQ(result->request.informativeText, QString::fromUtf8(c.result));
    EXPECT_TRUE(result->request.messageText.startsWith(QString::fromUtf8(c.detail)))
        << result->request.messageText.toStdString();
    EXPECT_FALSE(result->request.messageText.contains(QStringLiteral("失败")) && c.fault != TradeFault::kNone)
        << "a request the firm did not refuse reads as failed";
    Confirm();
    if (c.link == Link::Breaks) AllowTradeLinks();

    // What the market holds is what the tabs show, once asked again.
    const int held = m->Desk()->OrderCount(kAccount);
    EXPECT_EQ(held, c.taken ? 1 : 0);
    EXPECT_EQ(m->Desk()->Quantity(kAccount, market::kSH, stock->m_strCode), before + (c.taken ? c.quantity : 0));
    CancelGridModel& today = orders->cancelView()->model();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (GridRowShowing(today, code) >= 0) == c.taken && !today.m_bbusy; }, kWaitMs))
        << "today's orders do not show the market's";
    EXPECT_EQ(today.numberOfRows(), held);
    if (c.taken) {
        QueryGridModel& grid = holdings->queryView()->model();
        ASSERT_TRUE(QTest::qWaitFor([&] { return GridRowShowing(grid, code) >= 0; }, kWaitMs))
            << "the holding is not shown";
        const int row = GridRowShowing(grid, code);
        bool quantityShown = false;
        for (int column = 0; column < 40; ++column)
            quantityShown = quantityShown || grid.cellText(row, column) == QString::number(before + c.quantity);
        EXPECT_TRUE(quantityShown) << "the holdings do not show the market's quantity";
    }
}

INSTANTIATE_TEST_SUITE_P(TradeOutcomes, OrderOutcomes,
                         ::testing::Values(OrderCase{"refused", TradeFault::kNone, Link::Up, 1000000, "委托失败",
                                                     "可用资金不足", false},
                                           OrderCase{"lostAfterTheFirmTookIt", TradeFault::kTakeThenDrop, Link::Up, 100,
                                                     "委托结果未知", "委托结果未知,请到当日委托中查询确认", true},
                                           OrderCase{"firmSilent", TradeFault::kTakeSilently, Link::Up, 100,
                                                     "委托结果未知", "委托结果未知,请到当日委托中查询确认", true},
                                           OrderCase{"notSent", TradeFault::kNone, Link::Breaks, 100, "委托未发送",
                                                     "交易连接已断开,委托未发送", false}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
