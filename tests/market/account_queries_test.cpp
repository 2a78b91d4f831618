// The demo firm's account queries behind the trading grids: pages of a list
// with the total and the position, the columns' titles and hidden flags,
// orders and deals over a date range, today's deals with cancellations,
// the fund flow and its currency, funds, banks and transfers, the credit
// lists, the lists that have no rows, and the quote of a code without its
// market.
#include "desk_answer.h"
#include "market/TradeDeskAnswers.h"
#include "market_fixture.h"

namespace markettest {
namespace {

class AccountQueries : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount ordinary = market::CMarket::DefaultAccount();
        ordinary.m_dCash = 1000000;
        ordinary.m_holdings = {{market::kSH, "*2", 1000, 10}, {market::kSZ, "*1", 500, 8}};
        market::DemoAccount linked = market::CMarket::DefaultAccount();
        linked.m_strAccount = "20002";
        linked.m_holdings = {{market::kSH, "*3", 3000, 9}};
        market::DemoAccount credit = market::CMarket::DefaultAccount();
        credit.m_strAccount = "20001";
        credit.m_nKind = market::DemoAccount::kCredit;
        credit.m_dCreditLine = 100000;
        credit.m_strOrdinary = "20002";
        credit.m_holdings = {{market::kSH, "*2", 1000, 10}};
        credit.m_contracts = {{{market::kSH, "*2", 1000, 10}, 20240102}, {{market::kSH, "*4", 200, 5}, 20240301}};
        options.m_accounts = {ordinary, linked, credit};
    }
    void SetUp() override { MakeAndStart(kDay, kMorning, true); }

    CTcLoopbackResult Call(WORD wFunc, const std::map<WORD, std::string>& fields,
                           const std::string& account = "10001") {
        return DeskCall(m->Desk(), wFunc, fields, account);
    }
    static std::string Cell(const CTcLoopbackResult& r, std::size_t row, WORD id) { return AnswerCell(r, row, id); }
    static std::string Title(const CTcLoopbackResult& r, WORD id) {
        for (std::size_t i = 0; i < r.m_fields.size(); ++i)
            if (r.m_fields[i] == id) return i < r.m_titles.size() ? r.m_titles[i] : "<none>";
        return "<absent>";
    }
    static bool Hidden(const CTcLoopbackResult& r, WORD id) {
        for (std::size_t i = 0; i < r.m_fields.size(); ++i)
            if (r.m_fields[i] == id) return i < r.m_hidden.size() && r.m_hidden[i];
        return false;
    }
    // Places n limit buys of one hand at the down limit (they wait).
    void Orders(int n) {
        const market::Security& s = First(market::Kind::kStock, market::kSH);
        const market::Quote q = m->Data().QuoteAt(s, Now(), 1);
        for (int i = 0; i < n; ++i) {
            const CTcLoopbackResult r = Call(
                202,
                {{130, "0"}, {140, s.m_strCode}, {144, "100"}, {145, market::Decimal(q.m_fDownLimit, s.m_nDecimals)}});
            ASSERT_EQ(r.m_nReturn, 0) << r.m_strMessage;
        }
    }
};

TEST_F(AccountQueries, ListsComeAPageAtATimeWithTheirTotal) {
    Orders(250);
    const auto page = [&](const char* from) {
        return Call(1104, {{126, "20240517"}, {127, "20240517"}, {1207, from}});
    };
    const CTcLoopbackResult first = page("P");
    EXPECT_EQ(first.m_rows.size(), 100u);
    EXPECT_EQ(first.m_nTotal, 250);
    EXPECT_EQ(Cell(first, 0, 146), "1");
    EXPECT_EQ(Cell(first, 99, 1286), "100") << "each row's position";
    const CTcLoopbackResult third = page("200");
    EXPECT_EQ(third.m_rows.size(), 50u);
    EXPECT_EQ(Cell(third, 0, 146), "201");
    EXPECT_TRUE(page("300").m_rows.empty());
    EXPECT_EQ(Title(first, 146), "合同编号");
    EXPECT_TRUE(Hidden(first, 130));
    EXPECT_TRUE(Hidden(first, 1286));
    EXPECT_FALSE(Hidden(first, 140));
    // Another day's range holds none of today's orders.
    EXPECT_TRUE(Call(1104, {{126, "20240510"}, {127, "20240516"}}).m_rows.empty());
}

TEST_F(AccountQueries, HoldingsFundsAndBanks) {
    const CTcLoopbackResult holdings = Call(1114, {});
    ASSERT_EQ(holdings.m_rows.size(), 2u);
    for (std::size_t row = 0; row < 2; ++row) {
        const bool shanghai = Cell(holdings, row, 101) == "上海A股";
        EXPECT_EQ(Cell(holdings, row, 123), shanghai ? "A000000001" : "0000000001");
        EXPECT_EQ(Cell(holdings, row, 173), shanghai ? "18001" : "28001");
        EXPECT_EQ(Cell(holdings, row, 121), "10001");
        // The account type of its shareholder code (1122's): Shenzhen A is
        // 0, not 2 (Shenzhen B, a Hong Kong dollar account).
        EXPECT_EQ(Cell(holdings, row, 125), shanghai ? "1" : "0");
    }
    EXPECT_EQ(Title(holdings, 205), "参考市值");
    EXPECT_TRUE(Hidden(holdings, 125));
    const CTcLoopbackResult funds = Call(104, {{132, "-1"}});
    ASSERT_EQ(funds.m_rows.size(), 1u);
    EXPECT_EQ(funds.m_fields[1], 132) << "the currency is the second column";
    EXPECT_EQ(Cell(funds, 0, 301), "1000000.00");
    EXPECT_DOUBLE_EQ(std::stod(Cell(funds, 0, 310)), 1000000.0 + std::stod(Cell(funds, 0, 205)));
    const CTcLoopbackResult banks = Call(908, {});
    ASSERT_EQ(banks.m_rows.size(), 2u) << "a renminbi and a dollar bank";
    EXPECT_EQ(Cell(banks, 0, 1101), "1001");
    EXPECT_EQ(Cell(banks, 0, 1102), "模拟银行");
    EXPECT_EQ(Cell(banks, 0, 121), "10001");
    EXPECT_EQ(Cell(banks, 0, 132), "0");
    EXPECT_EQ(Cell(banks, 1, 1101), "1002");
    EXPECT_EQ(Cell(banks, 1, 132), "1");
    EXPECT_NE(Cell(banks, 0, 1120) + Cell(banks, 0, 1121) + Cell(banks, 0, 1123),
              Cell(banks, 1, 1120) + Cell(banks, 1, 1121) + Cell(banks, 1, 1123))
        << "the two banks ask for different passwords";
    const CTcLoopbackResult transfers = Call(902, {{126, "20240101"}, {127, "20240517"}, {1101, "1001"}});
    ASSERT_EQ(transfers.m_rows.size(), 1u);
    EXPECT_EQ(Cell(transfers, 0, 316), "1000000.00");
    EXPECT_TRUE(Call(902, {{126, "20240501"}, {127, "20240517"}}).m_rows.empty());
}

TEST_F(AccountQueries, SaleProceedsAreWithdrawableFromTheNextTradingDay) {
    const market::Security& s = Find(market::kSH, m->Options().m_accounts[0].m_holdings[0].m_strCode);
    const market::Quote q = m->Data().QuoteAt(s, Now(), 1);
    const double bid = q.m_levels.front().m_fBuyPrice;
    const CTcLoopbackResult sale =
        Call(202, {{130, "1"}, {140, s.m_strCode}, {144, "500"}, {145, market::Decimal(bid, s.m_nDecimals)}});
    ASSERT_EQ(sale.m_nReturn, 0) << sale.m_strMessage;
    ASSERT_EQ(m->Desk()->Quantity("10001", market::kSH, s.m_strCode), 500) << "sold at the bid at once";
    const double value = bid * 500;
    const double proceeds = value - market::DealFee(value, true);
    const CTcLoopbackResult funds = Call(104, {{132, "-1"}});
    EXPECT_NEAR(std::stod(Cell(funds, 0, 301)), 1000000 + proceeds, 0.005) << "available at once";
    EXPECT_NEAR(std::stod(Cell(funds, 0, 302)), 1000000, 0.005) << "not withdrawable today";
    EXPECT_NEAR(m->Desk()->Withdrawable("10001"), 1000000, 0.005);
    // Out to the bank: the day's proceeds stay.
    const auto out = [&](const char* amount) {
        return Call(900, {{1101, "1001"},
                          {1103, "62220000" + std::string("10001")},
                          {1108, "1"},
                          {1107, amount},
                          {132, "0"},
                          {135, "111111"}});
    };
    EXPECT_EQ(out("1000000.01").m_strMessage, "可取资金不足");
    EXPECT_EQ(out("1000000").m_nReturn, 0);
    // The next trading day they may leave too.
    SetTime(20240520, kMorning);
    EXPECT_NEAR(std::stod(Cell(Call(104, {{132, "-1"}}), 0, 302)), proceeds, 0.005);
}

TEST_F(AccountQueries, DealsCancellationsFlowAndDelivery) {
    const market::Security& s = First(market::Kind::kStock, market::kSH);
    const market::Quote q = m->Data().QuoteAt(s, Now(), 1);
    // A market buy larger than the best level: part fills, the rest is
    // cancelled.
    const long long depth = static_cast<long long>(q.m_levels.front().m_nSellVolume) * s.m_nLot;
    ASSERT_EQ(Call(202, {{130, "0"}, {140, s.m_strCode}, {144, std::to_string(depth + 100)}, {166, "1"}}).m_nReturn, 0);
    const CTcLoopbackResult today = Call(1108, {});
    ASSERT_EQ(today.m_rows.size(), 2u);
    EXPECT_EQ(today.m_rows[0][5], "买入");
    EXPECT_EQ(today.m_rows[1][5], "撤买") << "column 5 names the cancellation";
    EXPECT_EQ(today.m_rows[1][10], "-100") << "column 10 its quantity, negative";
    const CTcLoopbackResult deals = Call(1110, {{126, "20240501"}, {127, "20240517"}});
    ASSERT_EQ(deals.m_rows.size(), 1u);
    EXPECT_EQ(Cell(deals, 0, 152), std::to_string(depth));
    EXPECT_EQ(Call(1110, {}).m_rows.size(), 1u) << "no range: today's";
    const CTcLoopbackResult flow = Call(1118, {{126, "20240101"}, {127, "20240517"}, {132, "3"}});
    ASSERT_EQ(flow.m_rows.size(), 2u) << "the opening deposit and the buy";
    EXPECT_EQ(flow.m_rows[0][4], "0") << "column 4 is the currency";
    const double value = static_cast<double>(depth) * q.m_levels.front().m_fSellPrice;
    EXPECT_NEAR(std::stod(Cell(flow, 1, 316)), -(value + market::DealFee(value, false)), 0.01);
    EXPECT_NEAR(std::stod(Cell(flow, 1, 317)), m->Desk()->Cash("10001"), 0.01) << "the balance after it";
    EXPECT_TRUE(Call(1118, {{126, "20240101"}, {127, "20240517"}, {132, "1"}}).m_rows.empty()) << "no US dollars";
    const CTcLoopbackResult delivery = Call(1116, {{126, "20240517"}, {127, "20240517"}});
    ASSERT_EQ(delivery.m_rows.size(), 1u);
    EXPECT_NEAR(std::stod(Cell(delivery, 0, 318)), market::DealFee(value, false), 0.01);
    EXPECT_EQ(Cell(delivery, 0, 319), "0.00") << "no stamp duty on a buy";
}

TEST_F(AccountQueries, CreditLists) {
    const CTcLoopbackResult contracts = Call(3316, {{113, "0"}}, "20001");
    ASSERT_EQ(contracts.m_rows.size(), 2u);
    EXPECT_EQ(Cell(contracts, 0, 759), "1000000001");
    EXPECT_EQ(Cell(contracts, 0, 522), "20240102");
    EXPECT_EQ(Cell(contracts, 0, 332), "10000.00");
    EXPECT_EQ(Cell(contracts, 1, 333), "20240828") << "due 180 days after opening";
    ASSERT_EQ(Call(202, {{130, "75"}, {144, "1000"}}, "20001").m_nReturn, 0);
    EXPECT_EQ(Call(3316, {{113, "0"}}, "20001").m_rows.size(), 2u);
    ASSERT_EQ(Call(202, {{130, "75"}, {144, "10000"}}, "20001").m_nReturn, 0);
    EXPECT_EQ(Call(3316, {{113, "0"}}, "20001").m_rows.size(), 0u) << "both repaid, oldest first";
    EXPECT_EQ(Call(3316, {{113, "1"}}, "20001").m_rows.size(), 2u);
    // The collateral list by direction.
    const CTcLoopbackResult in = Call(3240, {{166, "0"}}, "20001");
    ASSERT_EQ(in.m_rows.size(), 1u);
    EXPECT_EQ(Cell(in, 0, 201), "3000");
    EXPECT_EQ(Cell(in, 0, 121), "20002");
    const CTcLoopbackResult out = Call(3240, {{166, "1"}}, "20001");
    ASSERT_EQ(out.m_rows.size(), 1u);
    EXPECT_EQ(Cell(out, 0, 201), "1000");
    EXPECT_EQ(Call(3216, {}, "20001").m_rows.size(), 1u) << "the collateral held";
    EXPECT_TRUE(Call(3216, {{130, "70"}}, "20001").m_rows.empty()) << "nothing lent to sell";
}

TEST_F(AccountQueries, ListsWithoutRowsAndNewIssues) {
    for (WORD f : {1138, 1120, 1132, 1176, 1370, 3200, 3204, 3220, 3232, 3274, 3276, 1126, 3318}) {
        const CTcLoopbackResult r = Call(f, {});
        EXPECT_EQ(r.m_nReturn, 0) << f;
        EXPECT_TRUE(r.m_rows.empty()) << f;
        EXPECT_FALSE(r.m_fields.empty()) << f;
        EXPECT_EQ(r.m_nTotal, 0) << f;
    }
    const CTcLoopbackResult issues = Call(1156, {});
    EXPECT_EQ(Title(issues, 418), "申购价格");
    EXPECT_EQ(issues.m_fields.size(), 10u);
}

TEST_F(AccountQueries, AQuoteOfACodeWithoutItsMarket) {
    const market::Security& s = First(market::Kind::kStock, market::kSZ);
    market::RecordWriter w(32);
    w.I16(0, 4650);
    w.I16(2, -1);
    w.Text(4, s.m_strCode, 22);
    w.U8(26, 1);
    const market::Reply reply = m->Answers().Redirect(4650, w.Take());
    EXPECT_EQ(reply.m_nError, 0) << "found in the market its code names";
}

}  // namespace
}  // namespace markettest
