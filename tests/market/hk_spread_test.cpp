// Hong Kong shares trade on the exchange's spread table: the price step
// grows with the price band, and every price the market makes of them is
// on its band's steps, the order book's levels one step apart.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "market/DailySeries.h"
#include "market_fixture.h"

namespace markettest {
namespace {

using market::Kind;
using market::Security;

// The exchange's band step at a price, as the exchange publishes it.
double BandStep(double price) {
    const double kFrom[] = {5000, 2000, 1000, 500, 200, 100, 20, 10, 0.5, 0.25, 0};
    const double kStep[] = {5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.001};
    for (std::size_t i = 0; i < std::size(kFrom); ++i)
        if (price >= kFrom[i] - 1e-9) return kStep[i];
    return 0.001;
}

// A whole number of its band's steps, within what a float price keeps.
bool OnItsStep(double price) {
    const double steps = price / BandStep(price);
    return std::fabs(steps - std::round(steps)) < 1e-3;
}

class HongKongSpread : public MarketFixture {};

TEST_F(HongKongSpread, TheStepFollowsTheExchangesBands) {
    MakeAndStart();
    const Security* hk = nullptr;
    for (const Security& s : m->Universe().All())
        if (s.m_nSetcode == market::kHK && s.m_kind == Kind::kStock && !hk) hk = &s;
    ASSERT_NE(hk, nullptr);
    struct Case {
        double price, step;
    };
    for (const Case& c : {Case{0.206, 0.001}, Case{0.25, 0.005}, Case{0.499, 0.005}, Case{0.5, 0.01}, Case{8.59, 0.01},
                          Case{10, 0.02}, Case{19.98, 0.02}, Case{20, 0.05}, Case{99.95, 0.05}, Case{100, 0.1},
                          Case{350, 0.2}, Case{800, 0.5}, Case{1500, 1}, Case{3000, 2}, Case{6000, 5}}) {
        SCOPED_TRACE(c.price);
        EXPECT_DOUBLE_EQ(market::TickAt(*hk, c.price), c.step);
    }
    EXPECT_DOUBLE_EQ(market::RoundToTick(*hk, 8.596), 8.6);
    EXPECT_DOUBLE_EQ(market::RoundToTick(*hk, 10.01), 10.02);
    EXPECT_DOUBLE_EQ(market::RoundToTick(*hk, 0.361), 0.36);
    // Other markets keep their one tick.
    for (const Security& s : m->Universe().All()) {
        if (s.m_nSetcode != market::kSH || s.m_kind != Kind::kStock) continue;
        EXPECT_DOUBLE_EQ(market::TickAt(s, 150), s.m_dTick);
        break;
    }
}

TEST_F(HongKongSpread, EveryPriceOfAHongKongShareIsOnItsBandsStep) {
    MakeAndStart();
    int nShares = 0;
    for (const Security& s : m->Universe().All()) {
        if (s.m_nSetcode != market::kHK || s.m_kind != Kind::kStock) continue;
        ++nShares;
        SCOPED_TRACE(s.m_strCode);
        for (const market::DayBar& bar : m->Data().Series(s).Bars(20240401, 20240516)) {
            for (const float price : {bar.m_fOpen, bar.m_fHigh, bar.m_fLow, bar.m_fClose})
                EXPECT_TRUE(OnItsStep(price)) << bar.m_nDate << " " << price;
        }
        for (const market::MinuteBar& minute : m->Data().MinutesOf(s, Now().m_nDate, Now()))
            EXPECT_TRUE(OnItsStep(minute.m_fClose)) << "minute " << minute.m_nMinute << " " << minute.m_fClose;
        const market::Quote q = m->Data().QuoteAt(s, Now(), 5);
        ASSERT_EQ(q.m_levels.size(), 5u);
        for (std::size_t i = 0; i < q.m_levels.size(); ++i) {
            const market::BookLevel& level = q.m_levels[i];
            EXPECT_TRUE(OnItsStep(level.m_fBuyPrice)) << "bid " << i << " " << level.m_fBuyPrice;
            EXPECT_TRUE(OnItsStep(level.m_fSellPrice)) << "ask " << i << " " << level.m_fSellPrice;
            if (i == 0) continue;
            const market::BookLevel& inner = q.m_levels[i - 1];
            EXPECT_NEAR(inner.m_fSellPrice + BandStep(inner.m_fSellPrice), level.m_fSellPrice, 1e-4) << "ask " << i;
            EXPECT_NEAR(inner.m_fBuyPrice - BandStep(inner.m_fBuyPrice - 1e-4), level.m_fBuyPrice, 1e-4) << "bid " << i;
        }
    }
    EXPECT_GT(nShares, 10);
}

}  // namespace
}  // namespace markettest
