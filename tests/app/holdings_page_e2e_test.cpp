// End to end: the holdings tab of the ordinary trading page in the program
// against the local market, for an account with Shanghai, Shenzhen and
// Hong Kong connect holdings. Each holding's price is the one the quote
// screens show for the security, and the funds summary by currency sums
// the holdings of its own currency: the A shares in renminbi, the Hong
// Kong stock in Hong Kong dollars. The Hong Kong holding is seeded as the
// shipped configuration seeds it, at a cost of 1.05 times its close: its
// cost and profit shown are the firm's and make sense for its price.
#include <QtTest/QTest>

#include <cmath>

#include "TradePageRig.h"
#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"
#include "trade/screens/controllers/KivQueryController.h"
#include "trade/screens/query/ETradeUserInfoView.h"

namespace {

using tradepagetest::TradePageRig;

class HoldingsPage : public TradePageRig {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_strCustomer = "100000001";
        account.m_strHkHolder = "H000000001";
        market::DemoHolding hongKong{market::kHK, "*1", 2000, 0};
        hongKong.m_dCostOfClose = 1.05;
        account.m_holdings = {{market::kSH, "*1", 2000, 12.5}, {market::kSZ, "*1", 1000, 8.8}, hongKong};
        options.m_accounts = {account};
    }
    // The column of the grid whose title is the text; -1 for none.
    static int ColumnOf(const QueryGridModel& grid, const QString& title) {
        for (int c = 0; c < static_cast<int>(grid.columns().size()); ++c)
            if (grid.columns()[static_cast<std::size_t>(c)].title == title) return c;
        return -1;
    }
};

TEST_F(HoldingsPage, PricesAreTheQuotesAndEachCurrencySumsItsOwnHoldings) {
    Launch();
    if (HasFatalFailure()) return;
    auto* holdings = PageTabAs<KivQueryController>(4);
    ASSERT_TRUE(holdings && holdings->queryView());
    QueryGridModel& grid = holdings->queryView()->model();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !grid.isBusy() && grid.numberOfRows() == 3 && grid.stzjgf.zzc[0] > 0; }, kWaitMs))
        << grid.numberOfRows() << " rows";
    const int code = ColumnOf(grid, QStringLiteral("证券代码"));
    const int price = ColumnOf(grid, QStringLiteral("当前价"));
    const int cost = ColumnOf(grid, QStringLiteral("成本价"));
    const int profit = ColumnOf(grid, QStringLiteral("参考盈亏"));
    ASSERT_GE(code, 0);
    ASSERT_GE(price, 0);
    ASSERT_GE(cost, 0);
    ASSERT_GE(profit, 0);
    double renminbi = 0, hongKong = 0;
    for (const market::DemoHolding& h : m->Options().m_accounts[0].m_holdings) {
        const market::Security* s = m->Universe().Find(h.m_nSetcode, h.m_strCode);
        ASSERT_NE(s, nullptr) << h.m_strCode;
        const double quoted = m->Data().QuoteAt(*s, m->Clock().Now(), 0).Price();
        int row = -1;
        for (int r = 0; r < grid.numberOfRows(); ++r)
            if (grid.cellText(r, code) == QString::fromStdString(h.m_strCode)) row = r;
        ASSERT_GE(row, 0) << h.m_strCode;
        EXPECT_EQ(grid.cellText(row, price).toStdString(), market::Decimal(quoted, s->m_nDecimals))
            << h.m_strCode << ": the quote screens' price, with the security's decimals";
        (h.m_nSetcode == market::kHK ? hongKong : renminbi) += quoted * static_cast<double>(h.m_nQuantity);
        if (h.m_nSetcode != market::kHK) continue;
        // The close the cost was taken from, a share of the security's own
        // price level: the profit is a day's move, not a fixed cost's gap.
        const double close = m->Data().QuoteAt(*s, m->Clock().Now(), 0).m_fPrevClose;
        const double seeded = std::round(close * 1.05 * 1000) / 1000;
        EXPECT_EQ(grid.cellText(row, cost).toStdString(), market::Decimal(seeded, 3));
        const double shown = grid.cellText(row, profit).toDouble();
        const double quantity = static_cast<double>(h.m_nQuantity);
        EXPECT_NEAR(shown, (quoted - seeded) * quantity, 0.01 + quantity * 0.0005);
        EXPECT_LT(std::fabs(shown), 0.25 * seeded * quantity) << "cost " << seeded << ", price " << quoted;
    }
    EXPECT_NEAR(grid.stzjgf.zsz[0], renminbi, 0.05) << "the renminbi line: the A shares";
    EXPECT_NEAR(grid.stzjgf.zsz[2], hongKong, 0.05) << "the Hong Kong dollar line: the Hong Kong stock";
    EXPECT_NEAR(grid.stzjgf.zsz[1], 0, 0.005);
}

}  // namespace
