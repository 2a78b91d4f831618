// The demo firm's functions for the order-entry screens, called on the desk:
// the security with its book, the largest quantity by direction with the
// risk prompt, the quantity an amount buys, and the STAR-market order.
#include <cmath>
#include <map>

#include "market/NewIssues.h"
#include "market/TradeDesk.h"
#include "desk_answer.h"
#include "market_fixture.h"

namespace markettest {
namespace {

class OrderEntryMarket : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_dCash = 100000;
        account.m_holdings.push_back(market::DemoHolding{market::kSH, "*1", 1000, 10});
        options.m_accounts = {account};
    }
    void SetUp() override {
        MakeAndStart(kDay, kMorning, true);
        ASSERT_NE(m->Desk(), nullptr);
        held = &First(market::Kind::kStock, market::kSH);
        for (const market::Security& s : m->Universe().All())
            if (s.m_kind == market::Kind::kStock && s.m_strCode.rfind("688", 0) == 0) star = &s;
    }
    CTcLoopbackResult Call(WORD func, const std::map<WORD, std::string>& fields) {
        return DeskCall(m->Desk(), func, fields);
    }
    static std::string Field(const CTcLoopbackResult& r, WORD id) { return AnswerField(r, id); }
    const market::Security* held = nullptr;
    const market::Security* star = nullptr;
};

TEST_F(OrderEntryMarket, TheSecurityWithItsBook) {
    const market::Quote q = m->Data().QuoteAt(*held, Now(), 5);
    const CTcLoopbackResult r = Call(102, {{140, held->m_strCode}, {1217, "MOBILE"}, {100, "1"}});
    ASSERT_EQ(r.m_nReturn, 0) << r.m_strMessage;
    EXPECT_EQ(Field(r, 141), held->m_strName) << "the firm keeps its texts in UTF-8";
    EXPECT_EQ(Field(r, 100), "1");
    EXPECT_EQ(Field(r, 187), std::to_string(held->m_nLot));
    EXPECT_NEAR(std::atof(Field(r, 946).c_str()), q.m_fPrevClose, 0.005);
    ASSERT_FALSE(q.m_levels.empty());
    EXPECT_NEAR(std::atof(Field(r, 930).c_str()), q.m_levels[0].m_fSellPrice, 0.005);
    EXPECT_EQ(Field(r, 920), std::to_string(q.m_levels[0].m_nSellVolume));
    EXPECT_NEAR(std::atof(Field(r, 910).c_str()), q.m_levels[0].m_fBuyPrice, 0.005);

    // Another market named: the record comes without a name.
    EXPECT_EQ(Field(Call(102, {{140, held->m_strCode}, {100, "0"}}), 141), "");
    const CTcLoopbackResult unknown = Call(102, {{140, "999999"}});
    EXPECT_NE(unknown.m_nReturn, 0);
    EXPECT_EQ(unknown.m_strMessage, "证券代码不存在");
}

TEST_F(OrderEntryMarket, LargestQuantityByDirection) {
    const market::Quote q = m->Data().QuoteAt(*held, Now(), 1);
    const double ask = q.m_levels.front().m_fSellPrice;
    const CTcLoopbackResult buy = Call(1124, {{140, held->m_strCode}, {130, "0"}, {1223, "1"}});
    ASSERT_EQ(buy.m_nReturn, 0) << buy.m_strMessage;
    const long long lots = std::atoll(Field(buy, 201).c_str());
    EXPECT_EQ(lots % held->m_nLot, 0);
    const double value = ask * static_cast<double>(lots);
    EXPECT_LE(value + market::DealFee(value, false), 100000.0 + 1e-6);
    const double more = ask * static_cast<double>(lots + held->m_nLot);
    EXPECT_GT(more + market::DealFee(more, false), 100000.0);
    EXPECT_EQ(Field(buy, 301), "100000.00");
    EXPECT_EQ(Field(buy, 1223), held->m_bST ? "1" : "0");

    const CTcLoopbackResult sell = Call(1124, {{140, held->m_strCode}, {130, "1"}});
    EXPECT_EQ(Field(sell, 201), "1000");
    EXPECT_EQ(Field(sell, 1223), "<none>");
}

TEST_F(OrderEntryMarket, QuantityAnAmountBuys) {
    const CTcLoopbackResult r = Call(110, {{140, held->m_strCode}, {130, "0"}, {301, "10000"}, {949, "10.00"}});
    ASSERT_EQ(r.m_nReturn, 0) << r.m_strMessage;
    // 1000 shares cost 10000 and the fee on top: one lot less.
    EXPECT_EQ(Field(r, 201), std::to_string(1000 - held->m_nLot));
    EXPECT_EQ(Field(Call(110, {{140, held->m_strCode}, {130, "1"}, {301, "0"}, {949, "10"}}), 201), "1000");
    EXPECT_EQ(Field(Call(110, {{140, held->m_strCode}, {130, "0"}, {301, "10000"}, {949, "0"}}), 201), "0");
}

TEST_F(OrderEntryMarket, StarOrders) {
    ASSERT_NE(star, nullptr);
    const market::Quote q = m->Data().QuoteAt(*star, Now(), 1);
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", q.m_levels.front().m_fSellPrice);
    const auto order = [&](const char* gddm, const char* quantity) {
        return Call(1384, {{123, gddm}, {125, "1"}, {130, "0"}, {140, star->m_strCode}, {144, quantity},
                           {145, price}, {166, "0"}, {362, "MAC.Stock.Buy"}});
    };
    const CTcLoopbackResult small = order("A000000001", "100");
    EXPECT_NE(small.m_nReturn, 0);
    EXPECT_EQ(small.m_strMessage, "科创板股票申报数量不得低于200股");
    EXPECT_EQ(order("", "200").m_strMessage, "股东代码不能为空");
    EXPECT_EQ(order("0000000001", "200").m_strMessage, "股东代码不存在");
    const CTcLoopbackResult placed = order("A000000001", "200");
    ASSERT_EQ(placed.m_nReturn, 0) << placed.m_strMessage;
    EXPECT_FALSE(Field(placed, 146).empty());
    EXPECT_EQ(m->Desk()->OrderCount("10001"), 1);
}

}  // namespace
}  // namespace markettest

namespace markettest {
namespace {

TEST_F(OrderEntryMarket, CodesOpenForSubscriptionToday) {
    // The market on the next day that has a subscription.
    int day = 0;
    for (const market::NewIssue& issue : market::CNewIssues(m->Universe().Seed()).Around(Now().m_nDate))
        if (issue.m_nSubscribeDate >= Now().m_nDate && (day == 0 || issue.m_nSubscribeDate < day))
            day = issue.m_nSubscribeDate;
    ASSERT_NE(day, 0);
    SetTime(day, kMorning);
    std::vector<std::string> expected;
    for (const market::NewIssue& issue : market::CNewIssues(m->Universe().Seed()).Around(day)) {
        if (issue.m_nSubscribeDate != day) continue;
        char code[16];
        std::snprintf(code, sizeof code, "%06d", issue.m_nSubscribeCode);
        expected.push_back(code);
    }
    ASSERT_FALSE(expected.empty());
    const CTcLoopbackResult r = Call(1156, {});
    ASSERT_EQ(r.m_nReturn, 0);
    std::vector<std::string> codes;
    for (const auto& row : r.m_rows) codes.push_back(row.at(0));
    EXPECT_EQ(codes, expected);
    SetTime(kDay, kMorning);
    EXPECT_TRUE(Call(1156, {}).m_rows.empty() || day == kDay);
}

}  // namespace
}  // namespace markettest

namespace markettest {
namespace {

TEST_F(OrderEntryMarket, TradingParametersOfStarAndConnectSecurities) {
    ASSERT_NE(star, nullptr);
    const CTcLoopbackResult r = Call(178, {{140, star->m_strCode}, {361, "1,KCB,"}, {100, "1"}});
    ASSERT_EQ(r.m_nReturn, 0) << r.m_strMessage;
    EXPECT_EQ(Field(r, 962), "200");
    EXPECT_EQ(Field(r, 961), "100000");
    EXPECT_EQ(Field(r, 125), "1");
    EXPECT_EQ(Field(r, 958), "-1");
    EXPECT_EQ(Field(r, 1228), std::to_string(star->m_nDecimals));
    EXPECT_EQ(Field(Call(178, {{140, held->m_strCode}, {361, "1,KCB,"}}), 962), "100");

    const market::Security& hk = First(market::Kind::kStock, market::kHK);
    const CTcLoopbackResult connects = Call(178, {{140, hk.m_strCode}});
    ASSERT_EQ(connects.m_nReturn, 0) << connects.m_strMessage;
    ASSERT_EQ(connects.m_rows.size(), hk.m_nIndex % 2 == 0 ? 2u : 1u);
    EXPECT_EQ(connects.m_rows[0].at(1), "40");
    EXPECT_NE(Call(178, {{140, "99999"}}).m_nReturn, 0);
}

}  // namespace
}  // namespace markettest
