// The demo firm's side of the cancel and account screens, called on the
// desk: the cancellable and today's order lists with their hidden flags,
// status texts and pages; cancels and their refusals; transfers between
// the demo banks and the fund account, the balance with its pending
// polls, and everything surviving a restart; the password changes; and the
// collateral entry's shareholder codes.
#include <fstream>
#include <iterator>

#include "desk_answer.h"
#include "market/TradeDeskAnswers.h"
#include "market_fixture.h"
#include "support/temp_dir.h"

namespace markettest {
namespace {

// Sends function numbers with field maps to the desk and compares the returned rows, codes and
// messages with the balances the desk itself reports. The fixture starts a market with three
// accounts and a state file in a temporary directory, and its helpers place the orders and build
// the transfers that the tests then query. Cells are read by field id, while cash, frozen cash and
// bank balances are asked of the desk directly. The restart tests drop the market and start
// another on the same state file, so their later checks rest on what was saved.
class AccountScreensDesk : public MarketFixture {
protected:
    // The credit account 20001 names 20002 as its ordinary account, and the two must stay linked
    // for the collateral entry to find the shareholder codes set here. The default account is the
    // one the tests address as 10001.
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount ordinary = market::CMarket::DefaultAccount();
        ordinary.m_strAccount = "20002";
        ordinary.m_strShHolder = "A000000003";
        ordinary.m_strSzHolder = "0000000003";
        market::DemoAccount credit = market::CMarket::DefaultAccount();
        credit.m_strAccount = "20001";
        credit.m_nKind = market::DemoAccount::kCredit;
        credit.m_strOrdinary = "20002";
        options.m_accounts = {market::CMarket::DefaultAccount(), ordinary, credit};
        // The directory belongs to the fixture and not to the market, so a second market started
        // within one test opens the same file.
        options.m_strStatePath = state.path() + "/desk.txt";
    }
    // The stock is looked up once, after the first start. A test that resets the market and starts
    // another does not get a new pointer, so it has to look the stock up again before placing
    // orders.
    void SetUp() override {
        MakeAndStart(kDay, kMorning, true);
        stock = &First(market::Kind::kStock, market::kSH);
    }
    // Fields are keyed by number and carry text, amounts and prices included. Without an account
    // the call is made for 10001; the collateral tests pass the credit account.
    CTcLoopbackResult Call(WORD wFunc, const std::map<WORD, std::string>& fields,
                           const std::string& account = "10001") {
        return DeskCall(m->Desk(), wFunc, fields, account);
    }
    static std::string Cell(const CTcLoopbackResult& r, std::size_t row, WORD id) { return AnswerCell(r, row, id); }
    // An order of the demo account below the market (it stays open), or
    // at the best ask (it fills); its number.
    std::string Order(bool open, long long quantity = 100) {
        // One price level is enough, because only the best ask is read from it.
        const market::Quote q = m->Data().QuoteAt(*stock, m->Clock().Now(), 1);
        // A buy at the down limit, the lowest price of the day, is valid but finds no seller, so
        // it rests; a buy at the best ask meets one at once.
        const double price = open ? q.m_fDownLimit : q.m_levels.front().m_fSellPrice;
        const CTcLoopbackResult r = Call(202, {{130, "0"},
                                               {140, stock->m_strCode},
                                               {144, std::to_string(quantity)},
                                               {145, market::Decimal(price, stock->m_nDecimals)}});
        // A non-fatal check, since the fatal kind needs a function returning void. The next line
        // therefore still has to cope with a refused order, which has no row to read.
        EXPECT_EQ(r.m_nReturn, 0) << r.m_strMessage;
        return r.m_rows.empty() ? std::string() : r.m_rows[0][0];
    }
    // Builds a complete, valid request that a test can then spoil one field at a time. Bank 1001
    // gets account number 6222000010001 and currency 0; another code gets 6222990010001 and
    // currency 1. Direction 0 moves money into the fund account and 1 takes it out. Field 135 is
    // the fund password and 1104 the bank's.
    std::map<WORD, std::string> Transfer(const char* direction, const char* amount, const char* bank = "1001") {
        const std::string code = bank;
        return {{1101, code},
                {1103, (code == "1001" ? "62220000" : "62229900") + std::string("10001")},
                {1108, direction},
                {1107, amount},
                {132, code == "1001" ? "0" : "1"},
                {135, "111111"},
                {1104, "123456"}};
    }

    kivtest::TempDir state;
    // Null until SetUp has started the market; borrowed, never freed here.
    const market::Security* stock = nullptr;
};

using CancelScreenDesk = AccountScreensDesk;

// One resting and one filled order tell the two lists apart: 1100 shows what can still be
// cancelled, 1102 shows both.
TEST_F(CancelScreenDesk, TheOrderListsTheirColumnsAndStatus) {
    // The declarations run left to right, so the open order is placed first and the filled one is
    // row 1 of today's list.
    const std::string open = Order(true), filled = Order(false);
    const CTcLoopbackResult cancellable = Call(1100, {});
    ASSERT_EQ(cancellable.m_rows.size(), 1u) << "only the open order";
    EXPECT_EQ(Cell(cancellable, 0, 146), open);
    EXPECT_EQ(Cell(cancellable, 0, 210), "未成交");
    EXPECT_EQ(Cell(cancellable, 0, 130), "0");
    EXPECT_EQ(Cell(cancellable, 0, 100), "1");
    const CTcLoopbackResult today = Call(1102, {{113, "1"}});
    ASSERT_EQ(today.m_rows.size(), 2u);
    EXPECT_EQ(Cell(today, 1, 210), "已成交");
    // The status stands at visible position 13; the flags are hidden.
    int visible = 0, status = -1;
    // Counts visible columns from zero, so 13 means that thirteen visible columns stand before the
    // status. Hidden columns are skipped without counting, since they take no place on the screen.
    for (std::size_t i = 0; i < today.m_fields.size(); ++i) {
        if (today.m_hidden[i]) continue;
        if (today.m_fields[i] == 210) status = visible;
        ++visible;
    }
    EXPECT_EQ(status, 13);
    // These ids travel with the row for the client's use and must not show up as columns.
    for (WORD hidden : {130, 100, 125, 1286}) {
        for (std::size_t i = 0; i < today.m_fields.size(); ++i)
            if (today.m_fields[i] == hidden) {
                EXPECT_TRUE(today.m_hidden[i]) << hidden;
            }
    }
    EXPECT_EQ(today.m_titles[2], "合同编号");
    EXPECT_TRUE(Call(1544, {{362, "PC.Stock.KCB_wtcd"}}).m_rows.empty()) << "no STAR-market order";
}

TEST_F(CancelScreenDesk, ListsComeAPageAtATime) {
    // With pages of 100 rows, 130 orders leave a second page of 30.
    for (int i = 0; i < 130; ++i) Order(true);
    const CTcLoopbackResult first = Call(1100, {{1207, "P"}});
    EXPECT_EQ(first.m_rows.size(), 100u);
    // The total counts the whole list, not the rows of this page.
    EXPECT_EQ(first.m_nTotal, 130);
    // 1207 carries the position reached so far: after "100" the next row is number 101, which 1286
    // reports.
    const CTcLoopbackResult second = Call(1100, {{1207, "100"}});
    ASSERT_EQ(second.m_rows.size(), 30u);
    EXPECT_EQ(Cell(second, 0, 1286), "101");
}

TEST_F(CancelScreenDesk, ACancelReleasesTheOrderAndRefusalsGiveTheReason) {
    const std::string open = Order(true);
    // An open buy ties up cash until it is filled or cancelled, so the frozen amount shows whether
    // the order still counts.
    EXPECT_GT(m->Desk()->FrozenCash("10001"), 0);
    const CTcLoopbackResult cancel = Call(200, {{146, open}, {140, stock->m_strCode}, {100, "1"}, {130, "0"}});
    EXPECT_EQ(cancel.m_nReturn, 0);
    EXPECT_EQ(m->Desk()->FrozenCash("10001"), 0);
    EXPECT_TRUE(Call(1100, {}).m_rows.empty());
    // The cancelled order leaves the cancellable list but stays in today's list with a new status.
    EXPECT_EQ(Cell(Call(1102, {}), 0, 210), "已撤单");
    // The order number alone is enough to find the order; the security and side sent before are
    // not needed to reach this refusal.
    const CTcLoopbackResult again = Call(200, {{146, open}});
    EXPECT_EQ(again.m_nReturn, -30);
    EXPECT_EQ(again.m_strMessage, "委托已撤销");
    // The argument is evaluated first, so the order has already been filled when the cancel
    // arrives.
    const CTcLoopbackResult filled = Call(200, {{146, Order(false)}});
    EXPECT_EQ(filled.m_strMessage, "委托已成交,不能撤单");
    // The STAR-market cancel goes through 1384 with its attribute.
    const std::string star = Order(true);
    const CTcLoopbackResult kcb = Call(1384, {{146, star}, {362, "PC.Stock.KCB_wtcd"}});
    EXPECT_EQ(kcb.m_nReturn, 0);
    // Zero again shows both that the fill left nothing frozen and that this cancel released its
    // own order.
    EXPECT_EQ(m->Desk()->FrozenCash("10001"), 0);
}

using BankTransferDesk = AccountScreensDesk;

// Starts from 1,000,000 in the fund account and 500,000 at bank 1001. After 1000.25 in, they hold
// 1,001,000.25 and 498,999.75; after 0.25 out, the cash is 1,001,000.00.
TEST_F(BankTransferDesk, TransfersMoveMoneyBetweenTheBankAndTheFundAccount) {
    const CTcLoopbackResult in = Call(900, Transfer("0", "1000.25"));
    ASSERT_EQ(in.m_nReturn, 0) << in.m_strMessage;
    // The serial is YZ, the trading day and a running number; only the first ten characters are
    // compared here, as the number depends on earlier transfers.
    EXPECT_EQ(Cell(in, 0, 1106).substr(0, 10), "YZ20240517");
    EXPECT_NEAR(m->Desk()->Cash("10001"), 1001000.25, 0.001);
    EXPECT_NEAR(m->Desk()->BankBalance("10001", "1001"), 498999.75, 0.001);
    const CTcLoopbackResult out = Call(900, Transfer("1", "0.25"));
    ASSERT_EQ(out.m_nReturn, 0) << out.m_strMessage;
    EXPECT_NEAR(m->Desk()->Cash("10001"), 1001000.0, 0.001);
    EXPECT_NE(Cell(in, 0, 1106), Cell(out, 0, 1106)) << "each transfer its serial";
    // Dollars go to the dollar cash, shown by 104.
    ASSERT_EQ(Call(900, Transfer("0", "300", "1002")).m_nReturn, 0);
    EXPECT_NEAR(m->Desk()->DollarCash("10001"), 300, 0.001);
    const CTcLoopbackResult funds = Call(104, {});
    ASSERT_EQ(funds.m_rows.size(), 2u);
    // Row 1 of the funds answer is the dollar row, marked by currency 1.
    EXPECT_EQ(Cell(funds, 1, 132), "1");
    EXPECT_EQ(Cell(funds, 1, 301), "300.00");
    // The transfers list holds them after the first cash.
    const CTcLoopbackResult moves = Call(902, {{126, "20240101"}, {127, "20240517"}});
    // Row 0 is the first cash, then the three transfers in the order they were made: 1000.25 in,
    // 0.25 out, 300 dollars in.
    ASSERT_EQ(moves.m_rows.size(), 4u);
    EXPECT_EQ(Cell(moves, 2, 323), "证券转银行");
    EXPECT_EQ(Cell(moves, 2, 316), "0.25");
    EXPECT_EQ(Cell(moves, 3, 1101), "1002");
}

TEST_F(BankTransferDesk, RefusalsChangeNothing) {
    // Each case starts from a valid transfer and spoils one thing, so the message can have only
    // one cause. The lambdas are called on the spot to yield the changed field map.
    const struct {
        std::map<WORD, std::string> fields;
        const char* reason;
    } cases[] = {
        {[this] {
             auto f = Transfer("0", "10");
             f[1104] = "000000";
             return f;
         }(),
         "银行密码错误"},
        {[this] {
             auto f = Transfer("1", "10");
             f[135] = "000000";
             return f;
         }(),
         "资金密码错误"},
        {[this] {
             auto f = Transfer("0", "10");
             f[1101] = "9999";
             return f;
         }(),
         "银行代码错误"},
        {[this] {
             auto f = Transfer("0", "10");
             f[1103] = "6222";
             return f;
         }(),
         "银行账号错误"},
        {[this] {
             auto f = Transfer("0", "10");
             f[132] = "1";
             return f;
         }(),
         "该银行不支持此币种"},
        {Transfer("0", "1.234"), "转账金额错误"},
        {Transfer("0", "-5"), "转账金额错误"},
        {Transfer("0", "abc"), "转账金额错误"},
        {Transfer("2", "10"), "转账方向错误"},
        {Transfer("0", "500000.01"), "银行余额不足"},
        {Transfer("1", "1000000.01"), "可取资金不足"},
    };
    // The last two cases sit one cent above the limit: 500,000.01 against a bank balance of
    // 500,000 and 1,000,000.01 against the same cash. An amount with three decimals is refused,
    // not rounded.
    for (const auto& c : cases) {
        const CTcLoopbackResult r = Call(900, c.fields);
        EXPECT_LT(r.m_nReturn, 0) << c.reason;
        EXPECT_EQ(r.m_strMessage, c.reason);
    }
    // Both balances are still at their starting values, so no refusal moved money on one side
    // only.
    EXPECT_NEAR(m->Desk()->Cash("10001"), 1000000, 0.001);
    EXPECT_NEAR(m->Desk()->BankBalance("10001", "1001"), 500000, 0.001);
    // The dollar bank asks no password for a transfer in.
    auto free = Transfer("0", "1", "1002");
    // The keys are removed altogether, so the request carries no password field at all.
    free.erase(135);
    free.erase(1104);
    EXPECT_EQ(Call(900, free).m_nReturn, 0);
}

TEST_F(BankTransferDesk, TheBalanceAtOnceOrAfterItsPendingPolls) {
    // An empty serial opens a new query, and a serial from an earlier answer continues that query.
    // 904 and 948 take the same fields but return the balance under different ids, 1109 and 5549.
    const auto balance = [this](const char* serial, WORD function = 904) {
        auto fields = Transfer("0", "");
        fields[113] = "1";
        fields[1106] = serial;
        return Call(function, fields);
    };
    EXPECT_EQ(Cell(balance(""), 0, 1109), "500000.00");
    // Field 113 in the answer is 0 when the balance is final and 1 while it is pending.
    EXPECT_EQ(Cell(balance(""), 0, 113), "0");
    EXPECT_EQ(Cell(balance("", 948), 0, 5549), "500000.00");
    // Two pending polls mean that the opening call and the first repeat both answer 1, and the
    // third call brings the balance.
    m->Desk()->SetBankBalancePolls(2);
    const CTcLoopbackResult first = balance("");
    EXPECT_EQ(Cell(first, 0, 113), "1");
    const std::string serial = Cell(first, 0, 1106);
    EXPECT_FALSE(serial.empty());
    // The balance cell is empty while pending, so a client has to look at 113 before showing an
    // amount.
    EXPECT_EQ(Cell(first, 0, 1109), "");
    EXPECT_EQ(Cell(balance(serial.c_str()), 0, 113), "1");
    const CTcLoopbackResult last = balance(serial.c_str());
    EXPECT_EQ(Cell(last, 0, 113), "0");
    EXPECT_EQ(Cell(last, 0, 1109), "500000.00");
    auto wrong = Transfer("0", "");
    wrong[135] = "0";
    EXPECT_EQ(Call(904, wrong).m_strMessage, "资金密码错误") << "the balance asks both passwords";
}

TEST_F(BankTransferDesk, BanksAndTransfersSurviveARestart) {
    ASSERT_EQ(Call(900, Transfer("0", "70")).m_nReturn, 0);
    ASSERT_EQ(Call(900, Transfer("0", "5", "1002")).m_nReturn, 0);
    // The first market is gone before the second starts, so the figures below cannot come from
    // memory.
    m.reset();
    // One minute later on the same day, so the transfers still count as today's and the serial's
    // date part is unchanged.
    MakeAndStart(kDay, kMorning + 60, true);
    EXPECT_NEAR(m->Desk()->BankBalance("10001", "1001"), 499930, 0.001);
    EXPECT_NEAR(m->Desk()->DollarCash("10001"), 5, 0.001);
    EXPECT_NEAR(m->Desk()->Cash("10001"), 1000070, 0.001);
    // The range covers this day alone and holds just the two transfers; the first cash, seen when
    // the range began in January, lies before it.
    EXPECT_EQ(Call(902, {{126, "20240517"}, {127, "20240517"}}).m_rows.size(), 2u);
    const CTcLoopbackResult next = Call(900, Transfer("1", "1"));
    // Two transfers were made before the restart, so the next is number 3; starting again from 1
    // would repeat a serial.
    EXPECT_EQ(Cell(next, 0, 1106), "YZ20240517000003") << "serial numbers go on";
}

using PasswordChangeDesk = AccountScreensDesk;

// 106 changes the login password and needs only the new one, while 108 changes the fund password
// and first checks the current one in 135. Refused attempts must leave the old password valid.
TEST_F(PasswordChangeDesk, BothPasswordsChangeByTheScreensFields) {
    ITcLoopbackDesk::Account account;
    // A new password is 1 to 16 bytes of GBK text without control bytes.
    EXPECT_EQ(Call(106, {{136, ""}}).m_nReturn, -40) << "empty";
    // One byte past the longest password allowed.
    EXPECT_EQ(Call(106, {{136, std::string(17, '1')}}).m_nReturn, -40) << "17 bytes";
    EXPECT_EQ(Call(106, {{136, "12\t456"}}).m_nReturn, -40) << "a control byte";
    // The literal is split because a hex escape takes in the digits that follow it; written in one
    // piece, 456 would become part of the escape.
    EXPECT_EQ(Call(106, {{136,
                          "12\x7f"
                          "456"}})
                  .m_nReturn,
              -40)
        << "DEL";
    EXPECT_EQ(Call(106, {{136, ""}}).m_strMessage, "新密码应为1到16个字符") << "the text of the refusals";
    ASSERT_EQ(Call(106, {{136, "123456"}}).m_nReturn, 0);
    // The old login password must stop working as well as the new one start.
    EXPECT_FALSE(m->Desk()->CheckLogin("10001", "111111", "", &account));
    EXPECT_TRUE(m->Desk()->CheckLogin("10001", "123456", "", &account));
    EXPECT_EQ(Call(108, {{135, "000000"}, {137, "222222"}}).m_strMessage, "当前资金密码错误");
    ASSERT_EQ(Call(108, {{135, "111111"}, {137, "222222"}}).m_nReturn, 0)
        << "the fund password is the configured trading password until it changes";
    // 111111 was right a moment ago, so this shows that the change took effect and the old
    // password has gone.
    EXPECT_EQ(Call(108, {{135, "111111"}, {137, "333333"}}).m_nReturn, -41);
    // Transfer still sends 111111 as the fund password, which is now out of date.
    EXPECT_EQ(Call(900, Transfer("1", "1")).m_strMessage, "资金密码错误") << "the transfers ask the new fund password";
    // Reads the state file character by character with its white space kept, so the searches below
    // see exactly what was written after both changes.
    const std::string text = [&] {
        std::ifstream in(state.path() + "/desk.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    EXPECT_EQ(text.find("123456"), std::string::npos) << "no password in the clear";
    EXPECT_EQ(text.find("222222"), std::string::npos);
    m.reset();
    MakeAndStart(kDay, kMorning + 60, true);
    EXPECT_TRUE(m->Desk()->CheckLogin("10001", "123456", "", &account)) << "the change survives a restart";
}

using CollateralEntryDesk = AccountScreensDesk;

TEST_F(CollateralEntryDesk, TheOrdinaryAccountsCodes) {
    // Takes the ordinary account's number and password as typed; the last argument is the account
    // that makes the call.
    const auto entry = [this](const char* account, const char* password, const std::string& who = "20001") {
        return Call(1122, {{113, "1"}, {110, "7"}, {298, account}, {158, password}}, who);
    };
    const CTcLoopbackResult codes = entry("20002", "111111");
    ASSERT_EQ(codes.m_nReturn, 0) << codes.m_strMessage;
    // One row for each exchange, with the codes that Customise gave to 20002.
    ASSERT_EQ(codes.m_rows.size(), 2u);
    EXPECT_EQ(Cell(codes, 0, 123), "A000000003");
    EXPECT_EQ(Cell(codes, 0, 121), "20002");
    EXPECT_EQ(Cell(codes, 0, 125), "1");
    EXPECT_EQ(Cell(codes, 0, 173), "18001");
    EXPECT_EQ(Cell(codes, 1, 123), "0000000003");
    // The password may be left out only along with the account number; naming the account without
    // one is refused below.
    EXPECT_EQ(entry("", "").m_rows.size(), 2u) << "no entries: the customer's own ordinary account";
    EXPECT_EQ(entry("20002", "000000").m_strMessage, "普通账户密码错误");
    EXPECT_EQ(entry("20002", "").m_strMessage, "普通账户密码错误");
    // 10001 exists, but it is not the ordinary account of 20001, and the answer is the same as for
    // an unknown number.
    EXPECT_EQ(entry("10001", "111111").m_strMessage, "普通账户不存在") << "another customer's account";
    // Here the caller itself is not a credit account, so correct entries do not help.
    EXPECT_EQ(entry("20002", "111111", "10001").m_strMessage, "非信用账户不能办理此业务");
    // The login's shareholder codes are as before.
    EXPECT_EQ(Cell(Call(1122, {}, "20001"), 0, 281), "1");
}

}  // namespace
}  // namespace markettest
