// One demo-firm answer per function for both order screens: each answer
// carries the columns of both, the request decides where they part (an
// amount, a business flag, the STAR parameters), and bad codes are refused.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "market/TradeDesk.h"
#include "desk_answer.h"
#include "market_fixture.h"

namespace markettest {
namespace {

class OrderScreensMarket : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_dCash = 100000;
        options.m_accounts = {account};
    }
    void SetUp() override {
        MakeAndStart(kDay, kMorning, true);
        ASSERT_NE(m->Desk(), nullptr);
        stock = &First(market::Kind::kStock, market::kSH);
        for (const market::Security& s : m->Universe().All())
            if (s.m_kind == market::Kind::kStock && s.m_nSetcode == market::kSH && s.m_strCode.rfind("688", 0) == 0)
                star = &s;
    }
    CTcLoopbackResult Call(WORD func, const std::map<WORD, std::string>& fields) {
        return DeskCall(m->Desk(), func, fields);
    }
    static std::string Field(const CTcLoopbackResult& r, WORD id) { return AnswerField(r, id); }
    // The largest buy the cash pays for at a price, fees included.
    long long Affordable(double dCash, double dPrice) const {
        long long n = static_cast<long long>(dCash / dPrice) / stock->m_nLot * stock->m_nLot;
        while (n > 0 && dPrice * n + market::DealFee(dPrice * n, false) > dCash + 1e-6) n -= stock->m_nLot;
        return n;
    }
    const market::Security* stock = nullptr;
    const market::Security* star = nullptr;
};

TEST_F(OrderScreensMarket, OneAnswerCarriesTheColumnsOfBothScreens) {
    const CTcLoopbackResult funds = Call(1124, {{140, stock->m_strCode}, {130, "0"}});
    ASSERT_EQ(funds.m_nReturn, 0) << funds.m_strMessage;
    EXPECT_EQ(Field(funds, 141), stock->m_strName);
    EXPECT_EQ(Field(funds, 301), "100000.00");
    const market::Quote q = m->Data().QuoteAt(*stock, Now(), 1);
    EXPECT_EQ(Field(funds, 201), std::to_string(Affordable(100000, q.m_levels.front().m_fSellPrice)));

    ASSERT_NE(star, nullptr);
    // The order-entry screen's STAR parameters also carry the order form's
    // price modes, and the exchange's quantity step.
    const CTcLoopbackResult section = Call(178, {{140, star->m_strCode}, {361, "1,KCB,"}});
    ASSERT_EQ(section.m_nReturn, 0) << section.m_strMessage;
    EXPECT_EQ(Field(section, 166), "0,10,6,7");
    EXPECT_EQ(Field(section, 963), "1");
    EXPECT_EQ(Field(section, 961), "100000");
    // An A share asked without the STAR parameters gets its section, not
    // Hong Kong connect rows.
    const CTcLoopbackResult plain = Call(178, {{140, stock->m_strCode}});
    ASSERT_EQ(plain.m_nReturn, 0) << plain.m_strMessage;
    ASSERT_EQ(plain.m_rows.size(), 1u);
    EXPECT_EQ(Field(plain, 963), "100");
    EXPECT_EQ(Field(plain, 125), "1");
}

TEST_F(OrderScreensMarket, BondsAreClassedAlikeForBothScreens) {
    const market::Security& bond = First(market::Kind::kBond, market::kSH);
    const CTcLoopbackResult section = Call(178, {{140, bond.m_strCode}, {361, "1,KCB,"}});
    ASSERT_EQ(section.m_nReturn, 0) << section.m_strMessage;
    EXPECT_GE(std::atoi(Field(section, 958).c_str()), 0) << "both screens class 0 and above as bonds";
    EXPECT_EQ(Field(section, 133), "1") << "Shanghai bonds are counted in hands";
    EXPECT_EQ(Field(section, 962), "10");
}

TEST_F(OrderScreensMarket, LargestQuantityFollowsWhatTheRequestCarries) {
    const market::Quote q = m->Data().QuoteAt(*stock, Now(), 1);
    struct Case {
        const char* name;
        std::map<WORD, std::string> fields;
        long long expected;
    };
    const std::string code = stock->m_strCode;
    const Case cases[] = {
        {"an amount at a price", {{140, code}, {130, "0"}, {301, "10000"}, {949, "10.00"}}, Affordable(10000, 10)},
        {"an amount beyond the cash",
         {{140, code}, {130, "0"}, {301, "900000"}, {949, "10.00"}},
         Affordable(100000, 10)},
        {"an amount without a price", {{140, code}, {130, "0"}, {301, "10000"}}, 0},
        {"the cash without a price", {{140, code}, {130, "0"}}, Affordable(100000, q.m_fUpLimit)},
        {"a market mode", {{140, code}, {130, "0"}, {949, "1.00"}, {166, "1"}}, Affordable(100000, q.m_fUpLimit)},
        {"a sale of nothing held", {{140, code}, {130, "1"}, {301, "10000"}, {949, "10.00"}}, 0},
    };
    for (const Case& c : cases) {
        const CTcLoopbackResult r = Call(110, c.fields);
        ASSERT_EQ(r.m_nReturn, 0) << c.name << ": " << r.m_strMessage;
        EXPECT_EQ(Field(r, 201), std::to_string(c.expected)) << c.name;
        EXPECT_EQ(Field(r, 301), "100000.00") << c.name;
    }
}

TEST_F(OrderScreensMarket, UnknownCodesAreRefused) {
    // The same refusal whether or not the request names a business.
    for (WORD func : {WORD(102), WORD(178), WORD(1124), WORD(110), WORD(1386), WORD(1384), WORD(202)}) {
        for (const char* code : {"999998", "", "12"}) {
            for (const char* business : {"0", ""}) {
                const CTcLoopbackResult check =
                    Call(func, {{140, code}, {130, business}, {361, "1,KCB,"}, {144, "200"}, {145, "1.00"}});
                EXPECT_EQ(check.m_nReturn, -20) << func << " " << code << " " << business;
                EXPECT_EQ(check.m_strMessage, "证券代码不存在") << func << " " << code << " " << business;
                EXPECT_TRUE(check.m_rows.empty()) << func << " " << code << " " << business;
            }
        }
    }
}

TEST_F(OrderScreensMarket, StarOrderChecksTheShareholderCodeTheScreensSend) {
    ASSERT_NE(star, nullptr);
    const market::Quote q = m->Data().QuoteAt(*star, Now(), 1);
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", q.m_fUpLimit);
    std::map<WORD, std::string> order = {{130, "0"}, {140, star->m_strCode}, {144, "200"}, {145, price}, {166, "0"}};
    EXPECT_EQ(Call(1384, order).m_nReturn, -25) << "an order without a shareholder code is refused";
    std::map<WORD, std::string> screens = order;
    screens[362] = "MAC.Stock.Buy";
    EXPECT_EQ(Call(1384, screens).m_nReturn, -25) << "a screen's order names its shareholder code";
    EXPECT_EQ(m->Desk()->OrderCount("10001"), 0);
    screens[123] = market::CMarket::DefaultAccount().m_strShHolder;
    const CTcLoopbackResult placed = Call(1384, screens);
    ASSERT_EQ(placed.m_nReturn, 0) << placed.m_strMessage;
    EXPECT_EQ(m->Desk()->OrderCount("10001"), 1);
}

// An order without an account type (125) belongs to the market of the
// security its code names: a sale finds the holding, and the shares stay
// under that market.
class OrderScreensHolding : public OrderScreensMarket {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_holdings = {{market::kSZ, "*1", 1000, 10.0}};
        options.m_accounts = {account};
    }
};

TEST_F(OrderScreensHolding, AnOrderWithoutAccountTypeSellsTheHoldingOfItsCodesMarket) {
    const market::Security* held = nullptr;
    for (const market::Security& s : m->Universe().All())
        if (!held && s.m_kind == market::Kind::kStock && s.m_nSetcode == market::kSZ && s.IsAShareMarket()) held = &s;
    ASSERT_NE(held, nullptr);
    const market::Quote q = m->Data().QuoteAt(*held, Now(), 1);
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", q.Price());
    const CTcLoopbackResult sale = Call(202, {{140, held->m_strCode}, {130, "1"}, {144, "100"}, {145, price}});
    ASSERT_EQ(sale.m_nReturn, 0) << sale.m_strMessage;
    const CTcLoopbackResult tooMany = Call(202, {{140, held->m_strCode}, {130, "1"}, {144, "1000"}, {145, price}});
    EXPECT_EQ(tooMany.m_nReturn, -24) << "the first sale's 100 shares are frozen in the same holding";
}

}  // namespace
}  // namespace markettest
