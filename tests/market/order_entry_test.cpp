// The demo firm's functions for the order-entry screens, called on the desk:
// the security with its book, the largest quantity by direction with the
// risk prompt, the quantity an amount buys, and the STAR-market order.
#include <algorithm>
#include <cmath>
#include <map>

#include "market/NewIssues.h"
#include "market/TradeDeskAnswers.h"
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
        // A Hong Kong stock held through the connects, and a Shanghai bond.
        account.m_strHkHolder = "H000000001";
        account.m_holdings.push_back(market::DemoHolding{market::kHK, "*1", 2000, 20});
        const market::CUniverse universe(options.m_nSeed, options.m_counts);
        for (const market::Security& s : universe.All()) {
            if (s.m_kind != market::Kind::kBond || s.m_nSetcode != market::kSH) continue;
            account.m_holdings.push_back(market::DemoHolding{market::kSH, s.m_strCode, 500, 100});
            break;
        }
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
    // A Hong Kong stock that trades through both connects, and one that
    // trades through Shanghai only.
    const market::Security& ConnectStock(bool bothConnects) const {
        for (const market::Security& s : m->Universe().All())
            if (s.m_kind == market::Kind::kStock && s.m_nSetcode == market::kHK &&
                (s.m_nIndex % 2 == 0) == bothConnects)
                return s;
        throw std::runtime_error("no Hong Kong stock");
    }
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
        return Call(1384, {{123, gddm},
                           {125, "1"},
                           {130, "0"},
                           {140, star->m_strCode},
                           {144, quantity},
                           {145, price},
                           {166, "0"},
                           {362, "MAC.Stock.Buy"}});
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

namespace markettest {
namespace {

TEST_F(OrderEntryMarket, ConnectQuantityAtTheProposedPriceAndRate) {
    const market::Security& hk = ConnectStock(true);
    const market::Quote q = m->Data().QuoteAt(hk, Now(), 1);
    ASSERT_FALSE(q.m_levels.empty());
    const auto ask = [&](const char* type, const char* price) {
        return Call(1452, {{123, "H000000001"},
                           {140, hk.m_strCode},
                           {130, "0"},
                           {125, type},
                           {110, "7"},
                           {166, "3"},
                           {113, "1"},
                           {1217, "12356"},
                           {234, "0"},
                           {145, price}});
    };
    const CTcLoopbackResult buy = ask("41", "");
    ASSERT_EQ(buy.m_nReturn, 0) << buy.m_strMessage;
    // Without a price the firm proposes the best ask.
    const double price = q.m_levels[0].m_fSellPrice;
    EXPECT_NEAR(std::atof(Field(buy, 145).c_str()), price, 0.0005);
    EXPECT_EQ(Field(buy, 187), std::to_string(hk.m_nLot));
    EXPECT_EQ(Field(buy, 141), hk.m_strName);
    EXPECT_EQ(Field(buy, 301), "100000.00");
    // One reference rate for the day, near the Hong Kong dollar's 0.91.
    const double rate = std::atof(Field(buy, 278).c_str());
    EXPECT_GT(rate, 0.8);
    EXPECT_LT(rate, 1.0);
    EXPECT_EQ(Field(ask("40", ""), 278), Field(buy, 278));
    // The whole board lots the yuan pay for, fees included.
    const long long most = std::atoll(Field(buy, 201).c_str());
    EXPECT_EQ(most % hk.m_nLot, 0);
    const double quoted = std::atof(Field(buy, 145).c_str());
    const double value = quoted * static_cast<double>(most) * rate;
    EXPECT_LE(value + market::DealFee(value, false), 100000.0 + 1e-6);
    const double more = quoted * static_cast<double>(most + hk.m_nLot) * rate;
    EXPECT_GT(more + market::DealFee(more, false), 100000.0);
    // At a price given: that price.
    EXPECT_EQ(Field(ask("40", "1.000"), 145), "1.000");

    // A sale: the holding of the stock held (the first Hong Kong stock).
    const market::Security& held = First(market::Kind::kStock, market::kHK);
    const CTcLoopbackResult sell = Call(1452, {{140, held.m_strCode}, {130, "1"}});
    ASSERT_EQ(sell.m_nReturn, 0) << sell.m_strMessage;
    EXPECT_EQ(Field(sell, 201), "2000");

    const market::Security& shanghaiOnly = ConnectStock(false);
    const CTcLoopbackResult refused = Call(1452, {{140, shanghaiOnly.m_strCode}, {130, "0"}, {125, "41"}});
    EXPECT_EQ(refused.m_nReturn, -26);
    EXPECT_EQ(refused.m_strMessage, "该证券不是深港通标的");
    EXPECT_EQ(Call(1452, {{140, "99999"}, {130, "0"}}).m_strMessage, "证券代码不存在");

    // The name request of a connect screen finds the Hong Kong stock too.
    const CTcLoopbackResult name = Call(102, {{140, hk.m_strCode}, {1217, "MOBILE"}});
    ASSERT_EQ(name.m_nReturn, 0) << name.m_strMessage;
    EXPECT_EQ(Field(name, 141), hk.m_strName);
    EXPECT_EQ(Field(name, 100), "31");
    EXPECT_EQ(Field(name, 187), std::to_string(hk.m_nLot));
    EXPECT_NEAR(std::atof(Field(name, 930).c_str()), price, 0.0005);
}

TEST_F(OrderEntryMarket, ConnectOrdersArePaidInYuanAtTheReferenceRate) {
    const market::Security& hk = ConnectStock(false);
    const market::Quote q = m->Data().QuoteAt(hk, Now(), 1);
    ASSERT_FALSE(q.m_levels.empty());
    const double rate = std::atof(Field(Call(1452, {{140, hk.m_strCode}, {130, "0"}}), 278).c_str());
    const std::string ask = market::Decimal(q.m_levels[0].m_fSellPrice, 3);
    const auto order = [&](const char* gddm, const char* type, const char* flag, const std::string& quantity,
                           const std::string& price) {
        return Call(1450, {{125, type},
                           {123, gddm},
                           {113, "1"},
                           {130, flag},
                           {110, "N"},
                           {234, "0"},
                           {140, hk.m_strCode},
                           {166, "3"},
                           {145, price},
                           {144, quantity}});
    };
    struct Refusal {
        const char* gddm;
        const char* type;
        const char* flag;
        std::string quantity;
        std::string price;
        int code;
        const char* text;
    };
    const std::string lot = std::to_string(hk.m_nLot);
    const std::string oddLot = std::to_string(hk.m_nLot + hk.m_nLot / 2);
    const Refusal refusals[] = {
        {"", "40", "0", lot, ask, -25, "股东代码不能为空"},
        {"A000000001", "40", "0", lot, ask, -25, "股东代码不存在"},
        {"H000000001", "41", "0", lot, ask, -26, "该证券不是深港通标的"},
        {"H000000001", "40", "0", oddLot, ask, -21, "买入数量必须为整手"},
        {"H000000001", "40", "0", lot, "0", -22, "委托价格错误"},
        {"H000000001", "40", "0", "100000000", ask, -23, "可用资金不足"},
        {"H000000001", "40", "1", "100", ask, -24, "可卖数量不足"},
        {"H000000001", "40", "2", lot, ask, -25, "不支持的业务类别"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(std::string(r.text));
        const CTcLoopbackResult answer = order(r.gddm, r.type, r.flag, r.quantity, r.price);
        EXPECT_EQ(answer.m_nReturn, r.code);
        EXPECT_EQ(answer.m_strMessage, r.text);
    }
    EXPECT_EQ(m->Desk()->OrderCount("10001"), 0);

    // A buy at the ask fills at once; its yuan leave the funds.
    const CTcLoopbackResult placed = order("H000000001", "40", "0", lot, ask);
    ASSERT_EQ(placed.m_nReturn, 0) << placed.m_strMessage;
    EXPECT_FALSE(Field(placed, 146).empty());
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kHK, hk.m_strCode), hk.m_nLot);
    const double value = std::atof(ask.c_str()) * hk.m_nLot * rate;
    EXPECT_NEAR(m->Desk()->Cash("10001"), 100000 - value - market::DealFee(value, false), 0.01);
    EXPECT_NEAR(m->Desk()->FrozenCash("10001"), 0, 1e-6);
}

TEST_F(OrderEntryMarket, HoldingsCarryTheirProfitRatioLatestPriceAndConnect) {
    const CTcLoopbackResult r = Call(1114, {});
    ASSERT_EQ(r.m_nReturn, 0) << r.m_strMessage;
    // Rows by their code (140), read by field id: the grids read the firm's
    // columns in its order.
    const std::size_t codeAt =
        static_cast<std::size_t>(std::find(r.m_fields.begin(), r.m_fields.end(), 140) - r.m_fields.begin());
    ASSERT_LT(codeAt, r.m_fields.size());
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& row : r.m_rows) rows[row.at(codeAt)] = row;
    const auto column = [&](const std::string& code, WORD id) {
        for (std::size_t i = 0; i < r.m_fields.size(); ++i)
            if (r.m_fields[i] == id) return rows.at(code).at(i);
        return std::string("<none>");
    };
    ASSERT_TRUE(rows.count(held->m_strCode));
    const double price = m->Data().QuoteAt(*held, Now(), 0).Price();
    EXPECT_EQ(column(held->m_strCode, 949), market::Decimal(price, held->m_nDecimals));
    // 1000 shares bought at 10.00.
    EXPECT_EQ(column(held->m_strCode, 230), market::Decimal((price * 1000 - 10000) * 100 / 10000, 2));
    EXPECT_EQ(column(held->m_strCode, 125), "1");

    const market::Security& hk = First(market::Kind::kStock, market::kHK);
    ASSERT_TRUE(rows.count(hk.m_strCode));
    EXPECT_EQ(column(hk.m_strCode, 125), "40");
    EXPECT_EQ(column(hk.m_strCode, 123), "H000000001");
    EXPECT_EQ(column(hk.m_strCode, 201), "2000");
}

TEST_F(OrderEntryMarket, TheBondFormOfTheQuantityFromAnAmount) {
    const market::Security& bond = First(market::Kind::kBond, market::kSH);
    // Whole lots of ten bonds at 110.000 each for 10,000 yuan with the fee:
    // 90 bonds cost 9,900 and 5 yuan commission.
    const CTcLoopbackResult buy = Call(110, {{125, "1"},
                                             {140, bond.m_strCode},
                                             {949, "110.000"},
                                             {123, "A000000001"},
                                             {301, "10000"},
                                             {166, "0"},
                                             {130, "0"},
                                             {110, "7"},
                                             {514, "0"}});
    ASSERT_EQ(buy.m_nReturn, 0) << buy.m_strMessage;
    EXPECT_EQ(Field(buy, 201), "90");
    const CTcLoopbackResult sell = Call(110, {{125, "1"},
                                              {140, bond.m_strCode},
                                              {949, "110.000"},
                                              {123, "A000000001"},
                                              {301, "100000.00"},
                                              {166, "-1"},
                                              {130, "1"},
                                              {110, "7"},
                                              {514, "0"}});
    ASSERT_EQ(sell.m_nReturn, 0) << sell.m_strMessage;
    EXPECT_EQ(Field(sell, 201), "500");
}

TEST_F(OrderEntryMarket, StarOrdersMoveInSingleShares) {
    ASSERT_NE(star, nullptr);
    const market::Quote q = m->Data().QuoteAt(*star, Now(), 1);
    const auto order = [&](const std::string& quantity) {
        return Call(1384, {{123, "A000000001"},
                           {125, "1"},
                           {130, "0"},
                           {140, star->m_strCode},
                           {144, quantity},
                           {145, market::Decimal(q.m_fDownLimit, 2)},
                           {166, "0"},
                           {362, "MAC.Stock.Buy"}});
    };
    const CTcLoopbackResult odd = order("201");
    EXPECT_EQ(odd.m_nReturn, 0) << odd.m_strMessage;
    EXPECT_EQ(order("100001").m_strMessage, "科创板股票单笔申报数量不得超过10万股");
    // An ordinary share still buys in whole lots.
    const CTcLoopbackResult lots = Call(202, {{125, "1"},
                                              {123, "A000000001"},
                                              {130, "0"},
                                              {140, held->m_strCode},
                                              {144, "150"},
                                              {145, market::Decimal(q.Price(), 2)},
                                              {166, "0"}});
    EXPECT_EQ(lots.m_strMessage, "买入数量必须为整手");
}

TEST_F(OrderEntryMarket, AfterHoursOrdersTradeAtTheClose) {
    ASSERT_NE(star, nullptr);
    const market::Quote q = m->Data().QuoteAt(*star, Now(), 1);
    const auto order = [&](const std::string& price) {
        return Call(1384, {{123, "A000000001"},
                           {125, "1"},
                           {130, "102"},
                           {140, star->m_strCode},
                           {144, "300"},
                           {145, price},
                           {166, "10"},
                           {362, "MAC.Stock.Kcb_phdjmr"}});
    };
    // A buy at the limit-up price waits for the after-hours session.
    const double cash = m->Desk()->Cash("10001");
    const CTcLoopbackResult placed = order(market::Decimal(q.m_fUpLimit, 2));
    ASSERT_EQ(placed.m_nReturn, 0) << placed.m_strMessage;
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, star->m_strCode), 0);
    EXPECT_GT(m->Desk()->FrozenCash("10001"), 0);
    SetTime(kDay, 15 * 3600);
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, star->m_strCode), 0) << "not before 15:05";
    // From 15:05 the whole order trades at the close.
    SetTime(kDay, 15 * 3600 + 6 * 60);
    const double close = m->Data().QuoteAt(*star, Now(), 0).m_fLast;
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, star->m_strCode), 300);
    const double value = close * 300;
    EXPECT_NEAR(m->Desk()->Cash("10001"), cash - value - market::DealFee(value, false), 0.01);
    EXPECT_NEAR(m->Desk()->FrozenCash("10001"), 0, 1e-6);
    // After 15:30 the session is over; other shares have none.
    SetTime(kDay, 15 * 3600 + 31 * 60);
    EXPECT_EQ(order(market::Decimal(q.m_fUpLimit, 2)).m_strMessage, "盘后定价委托已结束");
    EXPECT_EQ(Call(202, {{125, "1"},
                         {123, "A000000001"},
                         {130, "0"},
                         {140, held->m_strCode},
                         {144, "100"},
                         {145, market::Decimal(q.Price(), 2)},
                         {166, "10"}})
                  .m_strMessage,
              "该证券不能盘后定价委托");
}

}  // namespace
}  // namespace markettest
