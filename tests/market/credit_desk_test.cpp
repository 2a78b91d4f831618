// The demo firm's credit business on function 202 and 110: a margin buy lent
// on the financing line, a short sale of lent shares, collateral moved from
// and to the ordinary account of the same customer, a cash repayment of the
// contracts, a contract extension, and the amounts owed; what an ordinary
// account may not do.
#include "desk_answer.h"
#include "market/TradeDeskAnswers.h"
#include "market_fixture.h"
#include "support/temp_dir.h"

namespace markettest {
namespace {

// The tests send numbered requests through Call and then check two things: the answer's fields,
// and the desk's own figures read through Quantity, Cash, Borrowed and ShortProceeds. Each test
// starts from the same two linked accounts. The state file lives in a directory owned by the
// fixture, not by the market, so a test can drop m and start another market on the same state.
class CreditDesk : public MarketFixture {
protected:
    // The assignment at the end replaces the whole account list, so the market holds just these
    // two accounts. Most figures in the tests follow from here: 50,000 in cash, a line of 100,000
    // and one contract of 1,000 shares at 10, which leaves 90,000 of the line. Changing any of
    // them means recomputing the expected amounts below.
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount ordinary = market::CMarket::DefaultAccount();
        ordinary.m_strAccount = "20002";
        ordinary.m_strShHolder = "A000000003";
        ordinary.m_strSzHolder = "0000000003";
        // A code written with a star is not one the tests can send. The market settles on a real
        // one, and SetUp reads that back.
        ordinary.m_holdings = {{market::kSH, "*3", 3000, 9.2}};
        market::DemoAccount credit = market::CMarket::DefaultAccount();
        credit.m_strAccount = "20001";
        credit.m_nKind = market::DemoAccount::kCredit;
        credit.m_dCash = 50000;
        credit.m_dCreditLine = 100000;
        // This link decides which ordinary account may take part in collateral moves. A transfer
        // that names another account is refused.
        credit.m_strOrdinary = "20002";
        credit.m_holdings = {{market::kSH, "*2", 1000, 10}};
        // The contract's opening date matters beyond the amount: the extension test must send the
        // same date to find this contract.
        credit.m_contracts = {{{market::kSH, "*2", 1000, 10}, 20240102}};
        options.m_accounts = {ordinary, credit};
        options.m_strStatePath = state.path() + "/desk.txt";
    }
    void SetUp() override {
        MakeAndStart(kDay, kMorning, true);
        // The codes are read from the started market's options, because the ones written in
        // Customise are not yet real codes. Both strings are plain copies, so they stay usable
        // after a test resets the market.
        for (const market::DemoAccount& a : m->Options().m_accounts) {
            if (a.m_strAccount == "20002") ordinaryCode = a.m_holdings[0].m_strCode;
            if (a.m_strAccount == "20001") creditCode = a.m_holdings[0].m_strCode;
        }
    }
    // The map is taken by value because the lambda reads it with operator[], which a const map
    // does not offer. A field that was not given reads as an empty string. A refused request still
    // counts as a completed call here; the refusal shows in m_nReturn and m_strMessage, which the
    // caller checks.
    CTcLoopbackResult Call(WORD wFunc, const std::string& account, std::map<WORD, std::string> fields) {
        CTcLoopbackResult result;
        EXPECT_TRUE(m->Desk()->Call(
            wFunc, account, [&](WORD id) { return fields.count(id) ? fields[id] : std::string(); }, &result));
        return result;
    }
    // The amounts owed (110 with 130 "75"): available and owed.
    std::pair<double, double> Owed() {
        // Field 301 holds the available cash and 201 the debt, so first and second of the pair
        // follow that order. std::stod throws on an empty field, so a missing answer fails the
        // test instead of reading as zero.
        const CTcLoopbackResult r = Call(110, "20001", {{130, "75"}});
        return {std::stod(AnswerField(r, 301)), std::stod(AnswerField(r, 201))};
    }
    // Direction "0" moves shares from the ordinary account into the credit account and "1" moves
    // them back. The password and the holder code are those of the ordinary account, although the
    // request itself is made by the credit account.
    std::map<WORD, std::string> Transfer(const char* direction, const std::string& code, const char* quantity,
                                         const char* password = "111111") {
        return {{130, "74"},    {140, code},     {144, quantity},    {166, direction},
                {298, "20002"}, {158, password}, {244, "A000000003"}};
    }

    // The first share of a market whose code starts so with a bid, other
    // than the one the credit account holds.
    const market::Security* TradedShare(int nSetcode, const char* prefix) {
        // The result points into the market's universe, so it is valid only while that market
        // lives. A test that resets m must copy what it needs first.
        for (const market::Security& s : m->Universe().All()) {
            if (s.m_kind != market::Kind::kStock || s.m_nSetcode != nSetcode || s.m_strCode.rfind(prefix, 0) != 0 ||
                s.m_strCode == creditCode)
                continue;
            const market::Quote q = m->Data().QuoteAt(s, m->Clock().Now(), 1);
            // A share locked at its lower limit may have no bid, and a sale at the best bid could
            // not fill there. Callers also read the first level without checking, which this
            // condition makes possible.
            if (q.m_bTraded && !q.m_levels.empty() && q.m_levels.front().m_fBuyPrice > 0) return &s;
        }
        return nullptr;
    }

    kivtest::TempDir state;
    std::string ordinaryCode, creditCode;
};

TEST_F(CreditDesk, AMarginBuyIsLentAsAContractOnTheLine) {
    EXPECT_DOUBLE_EQ(Owed().second, 10000.0) << "the opening contract: 1,000 shares at 10.00";
    const market::Security* s = m->Universe().Find(market::kSH, creditCode);
    ASSERT_NE(s, nullptr);
    const market::Quote q = m->Data().QuoteAt(*s, m->Clock().Now(), 1);
    // The price is turned into text with the security's own decimals, and the expected costs are
    // computed from that text. Test and desk therefore work from the same rounded price.
    const std::string price = market::Decimal(q.m_levels.front().m_fSellPrice, s->m_nDecimals);

    // The largest margin buy is what the rest of the line pays for.
    const long long most =
        std::stoll(AnswerField(Call(110, "20001", {{130, "69"}, {140, creditCode}, {949, price}}), 201));
    // The fee counts against the line as well: 100,000 less the 10,000 already owed leaves 90,000
    // for value and fee together. The small addend only absorbs floating-point error.
    const double value = std::stod(price) * static_cast<double>(most);
    EXPECT_GT(most, 0);
    EXPECT_LE(value + market::DealFee(value, false), 90000.0 + 1e-6);

    const CTcLoopbackResult placed =
        Call(202, "20001", {{130, "69"}, {140, creditCode}, {144, "100"}, {145, price}, {166, "0"}});
    EXPECT_EQ(placed.m_nReturn, 0) << placed.m_strMessage;
    const double cost = std::stod(price) * 100;
    // The fee is lent along with the price, so the debt grows by both. That is why the cash can
    // stay at exactly its opening 50,000.
    EXPECT_NEAR(Owed().second, 10000.0 + cost + market::DealFee(cost, false), 0.01);
    EXPECT_EQ(m->Desk()->Quantity("20001", market::kSH, creditCode), 1100) << "filled at the best ask";
    EXPECT_NEAR(m->Desk()->Cash("20001"), 50000.0, 0.01) << "the loan paid for it";

    // Beyond the line: refused; an ordinary account has none.
    EXPECT_EQ(Call(202, "20001", {{130, "69"}, {140, creditCode}, {144, "100000"}, {145, price}}).m_strMessage,
              "融资额度不足");
    EXPECT_EQ(Call(202, "20002", {{130, "69"}, {140, creditCode}, {144, "100"}, {145, price}}).m_strMessage,
              "非信用账户不能融资买入");
}

TEST_F(CreditDesk, AMarginBuyFilledBelowItsLimitOwesWhatItCostAndLeavesTheCashAlone) {
    const market::Security* s = m->Universe().Find(market::kSH, creditCode);
    ASSERT_NE(s, nullptr);
    const market::Quote q = m->Data().QuoteAt(*s, m->Clock().Now(), 1);
    const double ask = q.m_levels.front().m_fSellPrice;
    // A limit five ticks above the ask fills at the ask.
    const double limit = std::min(static_cast<double>(q.m_fUpLimit), ask + 5 * s->m_dTick);
    // If the ask already stands at the upper limit, there is no room between ask and limit and the
    // test would prove nothing. Half a tick is the margin because the prices come from floats and
    // may differ slightly when equal.
    ASSERT_GT(limit, ask + s->m_dTick / 2) << "the ask stands at the limit-up price";
    const CTcLoopbackResult placed =
        Call(202, "20001",
             {{130, "69"}, {140, creditCode}, {144, "100"}, {145, market::Decimal(limit, s->m_nDecimals)}, {166, "0"}});
    ASSERT_EQ(placed.m_nReturn, 0) << placed.m_strMessage;
    ASSERT_EQ(m->Desk()->Quantity("20001", market::kSH, creditCode), 1100) << "filled at once";
    const double cost = ask * 100;
    EXPECT_NEAR(Owed().second, 10000.0 + cost + market::DealFee(cost, false), 0.005)
        << "the contract is what the fill cost, not what the limit would";
    EXPECT_NEAR(m->Desk()->Cash("20001"), 50000.0, 0.005) << "the loan's unused part went back to the line";

    // A margin buy that does not fill and is cancelled owes nothing.
    const CTcLoopbackResult open = Call(202, "20001",
                                        {{130, "69"},
                                         {140, creditCode},
                                         {144, "100"},
                                         {145, market::Decimal(q.m_fDownLimit, s->m_nDecimals)},
                                         {166, "0"}});
    // The order must have been accepted, because the cancel request below takes its number from
    // field 146 of this answer.
    ASSERT_EQ(open.m_nReturn, 0) << open.m_strMessage;
    EXPECT_EQ(Call(200, "20001", {{146, AnswerField(open, 146)}}).m_nReturn, 0);
    // The debt is the same as before the second order: cancelling released what it had reserved
    // and left the first contract as it was.
    EXPECT_NEAR(Owed().second, 10000.0 + cost + market::DealFee(cost, false), 0.005);
    EXPECT_NEAR(m->Desk()->Cash("20001"), 50000.0, 0.005);
}

TEST_F(CreditDesk, CollateralMovesBetweenTheOrdinaryAndTheCreditAccount) {
    // What may move in is the ordinary account's holding.
    EXPECT_EQ(AnswerField(Call(110, "20001", {{130, "74"}, {140, ordinaryCode}, {166, "0"}}), 201), "3000");
    EXPECT_EQ(Call(202, "20001", Transfer("0", ordinaryCode, "1000")).m_nReturn, 0);
    EXPECT_EQ(m->Desk()->Quantity("20002", market::kSH, ordinaryCode), 2000);
    EXPECT_EQ(m->Desk()->Quantity("20001", market::kSH, ordinaryCode), 1000);
    EXPECT_EQ(AnswerField(Call(110, "20001", {{130, "74"}, {140, ordinaryCode}, {166, "1"}}), 201), "1000")
        << "out: the credit account's own";
    // After this step the credit account keeps 1,000 - 400 = 600 shares and the ordinary one has
    // 2,000 + 400 = 2,400. The quantities refused below are chosen against these two numbers.
    EXPECT_EQ(Call(202, "20001", Transfer("1", ordinaryCode, "400")).m_nReturn, 0);
    EXPECT_EQ(m->Desk()->Quantity("20002", market::kSH, ordinaryCode), 2400);

    // Each row breaks one thing in an otherwise valid transfer. 9,000 is more than the 2,400 in
    // the ordinary account, and 700 is more than the 600 left in the credit account, so the limit
    // is tested in both directions.
    const struct {
        std::map<WORD, std::string> fields;
        const char* reason;
    } refused[] = {
        {Transfer("0", ordinaryCode, "1000", "999999"), "普通账户密码错误"},
        {Transfer("0", ordinaryCode, "9000"), "可划转数量不足"},
        {Transfer("1", ordinaryCode, "700"), "可划转数量不足"},
        {Transfer("0", ordinaryCode, "0"), "划转数量错误"},
        {Transfer("0", "999999", "100"), "证券代码不存在"},
    };
    for (const auto& c : refused) {
        const CTcLoopbackResult r = Call(202, "20001", c.fields);
        EXPECT_LT(r.m_nReturn, 0) << c.reason;
        EXPECT_EQ(r.m_strMessage, c.reason);
    }
    // A valid transfer is copied and one field changed, so the message can only come from that
    // field. The account named here is not the one linked in Customise.
    auto otherAccount = Transfer("0", ordinaryCode, "100");
    otherAccount[298] = "10001";
    EXPECT_EQ(Call(202, "20001", otherAccount).m_strMessage, "普通账户不存在");
    auto otherHolder = Transfer("0", ordinaryCode, "100");
    otherHolder[244] = "A999999999";
    EXPECT_EQ(Call(202, "20001", otherHolder).m_strMessage, "普通账户股东代码不存在");
    EXPECT_EQ(Call(202, "20002", Transfer("0", ordinaryCode, "100")).m_strMessage, "非信用账户不能办理此业务");
    EXPECT_EQ(m->Desk()->Quantity("20002", market::kSH, ordinaryCode), 2400) << "no refusal moved anything";
}

TEST_F(CreditDesk, ARepaymentTakesCashAndTheContractsOldestFirst) {
    const auto repay = [&](const char* amount) { return Call(202, "20001", {{130, "75"}, {144, amount}, {166, "0"}}); };
    EXPECT_EQ(repay("4000.00").m_nReturn, 0);
    // 50,000 - 4,000 leaves 46,000 in cash, and 10,000 - 4,000 leaves 6,000 owed.
    EXPECT_DOUBLE_EQ(Owed().first, 46000.0);
    EXPECT_DOUBLE_EQ(Owed().second, 6000.0);
    // Only 6,000 is owed, yet 60,000 is refused because it exceeds the 46,000 in cash. The amount
    // asked for is thus checked against the cash before it is cut down to the debt.
    EXPECT_EQ(repay("60000").m_strMessage, "可用资金不足");
    EXPECT_EQ(repay("0").m_strMessage, "还款金额错误");
    // More than owed repays what is owed and no more.
    EXPECT_EQ(repay("8000").m_nReturn, 0);
    // Of the 8,000 offered just 6,000 is taken, so the cash goes from 46,000 to 40,000.
    EXPECT_DOUBLE_EQ(Owed().first, 40000.0);
    EXPECT_DOUBLE_EQ(Owed().second, 0.0);
    EXPECT_EQ(repay("1").m_strMessage, "没有需要偿还的负债");
}

TEST_F(CreditDesk, AContractIsExtendedByItsNumber) {
    // This is the number of the contract set up in Customise. Numbers run upwards from it, which
    // the end of the test relies on.
    const std::string number = "1000000001";
    const auto extend = [&](const std::string& contract, const char* days, const char* opened = "20240102") {
        return Call(202, "20001", {{130, "93"}, {146, contract}, {142, opened}, {144, days}, {125, "1"}});
    };
    EXPECT_EQ(extend(number, "200").m_nReturn, 0);
    // The two day counts lie just outside the permitted range at either end. The other two rows
    // use a valid term, so they fail on the contract itself: once by its number and once by an
    // opening date one day off.
    const struct {
        std::string contract;
        const char* days;
        const char* opened;
        const char* reason;
    } refused[] = {{number, "0", "20240102", "展期天数错误"},
                   {number, "366", "20240102", "展期天数错误"},
                   {"1000000009", "30", "20240102", "合约不存在"},
                   {number, "30", "20240103", "合约不存在"}};
    for (const auto& c : refused) EXPECT_EQ(extend(c.contract, c.days, c.opened).m_strMessage, c.reason) << c.days;
    EXPECT_EQ(extend(number, "", "").m_nReturn, 0) << "no days: the firm's standard term";

    // Contracts and what was repaid survive a restart.
    EXPECT_EQ(Call(202, "20001", {{130, "75"}, {144, "2500"}}).m_nReturn, 0);
    // The old market must be gone before the new one starts, so that the second one takes its
    // contracts from the state file. The clock moves on by a minute but stays on the same day.
    m.reset();
    MakeAndStart(kDay, kMorning + 60, true);
    // 10,000 less the 2,500 repaid before the restart. Had the opening contract been set up
    // afresh, this would read 10,000.
    EXPECT_DOUBLE_EQ(Owed().second, 7500.0);
    EXPECT_EQ(extend(number, "10").m_nReturn, 0);
    EXPECT_EQ(extend("1000000002", "10").m_strMessage, "合约不存在");
    // A new contract takes the next number, not the restored one's.
    const market::Security& s = Find(market::kSH, creditCode);
    const std::string low = market::Decimal(m->Data().QuoteAt(s, Now(), 1).m_fDownLimit, s.m_nDecimals);
    // Before this buy the second number was unknown, and afterwards it can be extended. The
    // opening date is left empty in that request, so a contract can be found by its number alone.
    ASSERT_EQ(Call(202, "20001", {{130, "69"}, {140, creditCode}, {144, "100"}, {145, low}}).m_nReturn, 0);
    EXPECT_EQ(extend("1000000002", "10", "").m_nReturn, 0);
}

TEST_F(CreditDesk, AShortSaleSellsLentSharesAndFreezesItsProceeds) {
    const market::Security* s = TradedShare(market::kSH, "60");
    ASSERT_NE(s, nullptr);
    // With none in the account, the 100 shares sold below can only be lent ones.
    ASSERT_EQ(m->Desk()->Quantity("20001", market::kSH, s->m_strCode), 0) << "the account holds none";
    const double bid = m->Data().QuoteAt(*s, m->Clock().Now(), 1).m_levels.front().m_fBuyPrice;
    const std::string price = market::Decimal(bid, s->m_nDecimals);

    // The most that may be sold short: the pool's shares the rest of the
    // line (100,000 less the 10,000 owed) covers at the price.
    const long long funds = std::stoll(AnswerField(Call(1124, "20001", {{130, "70"}, {140, s->m_strCode}}), 201));
    const long long most =
        std::stoll(AnswerField(Call(110, "20001", {{130, "70"}, {140, s->m_strCode}, {949, price}}), 201));
    EXPECT_GT(funds, 0);
    EXPECT_GT(most, 0);
    // Here the line is compared with the value alone, without a fee: shares times price may not
    // exceed the 90,000 that is left.
    EXPECT_LE(static_cast<double>(most) * std::stod(price), 90000.0 + 1e-6);

    const CTcLoopbackResult placed =
        Call(202, "20001", {{130, "70"}, {140, s->m_strCode}, {144, "100"}, {145, price}, {166, "0"}});
    ASSERT_EQ(placed.m_nReturn, 0) << placed.m_strMessage;
    EXPECT_EQ(m->Desk()->Borrowed("20001", market::kSH, s->m_strCode), 100) << "filled at the best bid";
    EXPECT_EQ(m->Desk()->Quantity("20001", market::kSH, s->m_strCode), 0) << "nothing bought";
    const double value = std::stod(price) * 100;
    // The second argument of DealFee is true for a sale and false for a buy. A sale's fee is taken
    // off the proceeds, where a buy's fee is added to the cost.
    EXPECT_NEAR(m->Desk()->ShortProceeds("20001"), value - market::DealFee(value, true), 0.005);
    EXPECT_NEAR(m->Desk()->Cash("20001"), 50000.0, 0.005) << "the proceeds are frozen, the cash untouched";
    EXPECT_NEAR(m->Desk()->Withdrawable("20001"), 50000.0, 0.005);
    const CTcLoopbackResult owed = Call(3216, "20001", {{130, "70"}});
    ASSERT_EQ(owed.m_rows.size(), 1u);
    EXPECT_EQ(AnswerCell(owed, 0, 140), s->m_strCode);
    EXPECT_EQ(AnswerCell(owed, 0, 201), "100");

    // The shares sold are off the line: the old most is now too many.
    EXPECT_EQ(
        Call(202, "20001", {{130, "70"}, {140, s->m_strCode}, {144, std::to_string(most)}, {145, price}}).m_strMessage,
        "可融券数量不足");

    // The same market again, from the state file: the shares are still owed.
    const std::string code = s->m_strCode;
    const double proceeds = m->Desk()->ShortProceeds("20001");
    m.reset();
    MakeAndStart(kDay, kMorning + 60, true);
    EXPECT_EQ(m->Desk()->Borrowed("20001", market::kSH, code), 100);
    EXPECT_DOUBLE_EQ(m->Desk()->ShortProceeds("20001"), proceeds);
    EXPECT_NEAR(m->Desk()->Cash("20001"), 50000.0, 0.005);
}

TEST_F(CreditDesk, AShortSaleIsRefusedOutsideThePoolAndOnAnOrdinaryAccount) {
    const market::Security* pool = TradedShare(market::kSH, "60");
    const market::Security* chinext = TradedShare(market::kSZ, "30");
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(chinext, nullptr);
    // Each case names the account, the share and the refusal expected. The first has a proper
    // account and an unsuitable share, the second a suitable share and the wrong kind of account.
    struct Case {
        const char* account;
        const market::Security* s;
        const char* refusal;
    };
    for (const Case& c :
         {Case{"20001", chinext, "该证券不是融券标的"}, Case{"20002", pool, "非信用账户不能融券卖出"}}) {
        const double bid = m->Data().QuoteAt(*c.s, m->Clock().Now(), 1).m_levels.front().m_fBuyPrice;
        // The cash is noted before the request, because an order mistaken for an ordinary buy
        // would show up as money reserved or spent.
        const double cash = m->Desk()->Cash(c.account);
        EXPECT_EQ(
            Call(202, c.account,
                 {{130, "70"}, {140, c.s->m_strCode}, {144, "100"}, {145, market::Decimal(bid, c.s->m_nDecimals)}})
                .m_strMessage,
            c.refusal)
            << c.s->m_strCode;
        // The query for the same share answers "0" instead of failing, so a caller sees that
        // nothing can be sold short before placing an order.
        EXPECT_EQ(AnswerField(Call(1124, c.account, {{130, "70"}, {140, c.s->m_strCode}}), 201), "0");
        EXPECT_NEAR(m->Desk()->Cash(c.account), cash, 0.005) << "no buy was booked";
    }
}

TEST_F(CreditDesk, TheGuaranteeRatioFollowsWhatIsOwed) {
    const CTcLoopbackResult r = Call(140, "20001", {{113, "1"}});
    const std::string ratio = AnswerField(r, 1172);
    ASSERT_FALSE(ratio.empty());
    EXPECT_EQ(ratio.back(), '%');
    // 50,000 in cash and 1,000 shares against 10,000 owed.
    const market::Security* s = m->Universe().Find(market::kSH, creditCode);
    // At a price of 10.00 the assets would be 50,000 + 10,000 = 60,000, and against 10,000 owed
    // the ratio is 600 %. The expected value is capped at 999. std::stod below stops at the
    // percent sign, so the text needs no trimming.
    const double assets = 50000 + 1000 * m->Data().QuoteAt(*s, m->Clock().Now(), 0).Price();
    EXPECT_NEAR(std::stod(ratio), std::min(999.0, assets / 10000 * 100), 0.01);
    EXPECT_EQ(AnswerField(Call(140, "20002", {{113, "1"}}), 1172), "") << "an ordinary account has no ratio";
}

}  // namespace
}  // namespace markettest
