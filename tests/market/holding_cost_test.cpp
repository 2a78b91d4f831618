// The demo accounts' holdings as the shipped configuration seeds them: a
// holding picked by position ("*n") has its cost written as a share of the
// previous close, so it costs what the picked security trades at and its
// profit is a day's move, not the gap between a fixed price and whatever
// security the seed put there. The reader's cost forms, good and bad.
#include <cmath>
#include <fstream>

#include "desk_answer.h"
#include "market/MarketConfig.h"
#include "market/TradeDeskAnswers.h"
#include "market_fixture.h"
#include "support/temp_dir.h"

namespace markettest {
namespace {

std::string ShippedMarketIniPath() { return std::string(KIV_SOURCE_DIR) + "/tools/market/kiv-market.ini"; }

class ShippedHoldings : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override {
        market::MarketOptions shipped;
        std::string error;
        ASSERT_TRUE(market::ReadMarketConfig(ShippedMarketIniPath(), &shipped, &error)) << error;
        options.m_nSeed = shipped.m_nSeed;
        options.m_counts = shipped.m_counts;
        options.m_accounts = shipped.m_accounts;
    }
    void SetUp() override { MakeAndStart(kDay, kMorning, true); }
};

TEST_F(ShippedHoldings, EveryHoldingCostsNearItsSecuritysClose) {
    bool hongKong = false;
    for (const market::DemoAccount& account : m->Options().m_accounts) {
        if (account.m_holdings.empty()) continue;
        SCOPED_TRACE(account.m_strAccount);
        const CTcLoopbackResult r = DeskCall(m->Desk(), 1114, {}, account.m_strAccount);
        ASSERT_EQ(r.m_nReturn, 0) << r.m_strMessage;
        for (const market::DemoHolding& held : account.m_holdings) {
            SCOPED_TRACE(held.m_strCode);
            ASSERT_GT(held.m_dCostOfClose, 0) << "a holding picked by position costs a share of its close";
            hongKong = hongKong || held.m_nSetcode == market::kHK;
            const market::Security& s = Find(held.m_nSetcode, held.m_strCode);
            const market::Quote q = m->Data().QuoteAt(s, Now(), 0);
            ASSERT_GT(q.m_fPrevClose, 0);
            std::size_t row = r.m_rows.size();
            for (std::size_t i = 0; i < r.m_rows.size(); ++i)
                if (AnswerCell(r, i, 140) == s.m_strCode) row = i;
            ASSERT_LT(row, r.m_rows.size()) << "not listed";
            const double scale = std::pow(10.0, s.m_nDecimals);
            const double cost = std::round(q.m_fPrevClose * held.m_dCostOfClose * scale) / scale;
            EXPECT_EQ(AnswerCell(r, row, 202), market::Decimal(cost, 3));
            const double quantity = static_cast<double>(held.m_nQuantity);
            const double profit = std::atof(AnswerCell(r, row, 204).c_str());
            EXPECT_NEAR(profit, (q.Price() - cost) * quantity, 0.01 + quantity * 0.0005);
            // A day's move of a share and the few percent between the cost
            // and the close at most: never the gap between a fixed cost and
            // whatever security the seed put there.
            EXPECT_LT(std::fabs(profit), 0.25 * cost * quantity) << "cost " << cost << ", price " << q.Price();
        }
    }
    EXPECT_TRUE(hongKong) << "the shipped configuration holds a Hong Kong stock";
}

TEST(HoldingCostConfig, ACostIsAPriceOrAShareOfTheClose) {
    kivtest::TempDir dir;
    const std::string path = dir.file("market.ini");
    const auto read = [&](const std::string& holdings, market::MarketOptions* options) {
        std::ofstream(path) << "[Account1]\nAccount=1\nTradePassword=p\nHoldings=" << holdings << "\n";
        std::string error;
        return market::ReadMarketConfig(path, options, &error);
    };
    market::MarketOptions options;
    ASSERT_TRUE(read("1:*1:100:12.50,31:*1:2000:*1.05,0:000001:300:*", &options));
    ASSERT_EQ(options.m_accounts.size(), 1u);
    const std::vector<market::DemoHolding>& h = options.m_accounts[0].m_holdings;
    ASSERT_EQ(h.size(), 3u);
    EXPECT_DOUBLE_EQ(h[0].m_dCost, 12.5);
    EXPECT_DOUBLE_EQ(h[0].m_dCostOfClose, 0);
    EXPECT_DOUBLE_EQ(h[1].m_dCostOfClose, 1.05);
    EXPECT_DOUBLE_EQ(h[2].m_dCostOfClose, 1);
    for (const char* bad : {"1:*1:100:*x", "1:*1:100:*0", "1:*1:100:*-1", "1:*1:100:*1.05x"}) {
        market::MarketOptions other;
        EXPECT_FALSE(read(bad, &other)) << bad;
    }
}

}  // namespace
}  // namespace markettest
