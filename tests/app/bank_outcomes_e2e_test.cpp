// End to end: what the bank transfer tabs of the ordinary trading page show
// for each outcome of a transfer, both ways, in the program against the
// local market. The user types the amount and the password the demo bank
// asks for and confirms; the firm refuses (a wrong bank password, more than
// the account holds), moves the money and loses the link before its
// answer, moves it and stays silent, or the link is down so that nothing
// leaves. The message says which ("转帐请求失败" only for the firm's
// refusal), the screen is left idle, and the transfer list of the same tab
// set shows the transfers the market made.
#include <QLineEdit>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "market/TradeDesk.h"
#include "trade/screens/account/ETradeBankView.h"
#include "trade/screens/controllers/KivBankController.h"
#include "trade/screens/controllers/KivQueryController.h"
#include "trade/screens/query/ETradeUserInfoView.h"

namespace {

using market::TradeFault;
using tradepagetest::TradePageRig;

using tradepagetest::Link;
enum class Way { In, Out };

struct BankCase {
    const char* name;
    Way way;
    TradeFault fault;
    Link link;
    const char* password;  // the bank's (in) or the fund password (out)
    const char* amount;
    const char* text;  // what the message begins with
    bool moved;        // the market moved the money
};

constexpr char kBank[] = "1001";
constexpr double kCash = 1000000;
constexpr double kBankStart = 500000;

class BankOutcomes : public TradePageRig, public ::testing::WithParamInterface<BankCase> {
protected:
    static void Type(ETradeBankView& bank, BankControl field, const char* text) {
        auto* edit = static_cast<QLineEdit*>(bank.control(field));
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // Today's transfers of the demo bank in the firm's list.
    int MarketTransfers() {
        CTcLoopbackResult moves;
        m->Desk()->Call(
            market::CTradeDesk::kBankTransfers, kAccount,
            [](WORD id) { return id == 1101 ? std::string(kBank) : std::string(); }, &moves);
        return static_cast<int>(moves.m_rows.size());
    }
};

TEST_P(BankOutcomes, TheMessageTellsTheOutcomeAndTheTransferListShowsTheMarketsMoves) {
    const BankCase& c = GetParam();
    Launch();
    if (HasFatalFailure()) return;
    KivMacBaseViewController* bankTabs = PageTab(6);
    auto* controller = dynamic_cast<KivBankController*>(SetTab(bankTabs, c.way == Way::In ? 0 : 1));
    ASSERT_TRUE(controller && controller->bankView());
    ETradeBankView& bank = *controller->bankView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.model().banks().size() == 2; }, kWaitMs)) << "the bank links";
    ASSERT_EQ(bank.model().bankTitle(), QStringLiteral("1001  模拟银行"));
    Type(bank, c.way == Way::In ? BankControl::yhmmText : BankControl::zjmmText, c.password);
    Type(bank, BankControl::zzjeText, c.amount);
    const int before = MarketTransfers();

    m->SetTradeFault(market::CTradeDesk::kBankTransfer, c.fault);
    if (c.link == Link::Breaks) BreakTradeLinks();
    bank.doneButtonClick();
    const auto* confirmation = AlertAt(0);
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->request.messageText, QStringLiteral("转帐提示"))
        << confirmation->request.informativeText.toStdString();
    Confirm();
    const auto* message = AlertAt(1);
    ASSERT_NE(message, nullptr) << "no message";
    const QString text = message->request.informativeText;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text))) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("失败")), c.fault == TradeFault::kNone && c.link == Link::Up)
        << text.toStdString();
    Confirm();
    EXPECT_FALSE(bank.model().isBusy()) << "left busy";

    const double amount = QString::fromLatin1(c.amount).toDouble();
    const double moved = c.moved ? (c.way == Way::In ? amount : -amount) : 0;
    EXPECT_NEAR(m->Desk()->Cash(kAccount), kCash + moved, 0.005);
    EXPECT_NEAR(m->Desk()->BankBalance(kAccount, kBank), kBankStart - moved, 0.005);
    const int transfers = MarketTransfers();
    EXPECT_EQ(transfers, before + (c.moved ? 1 : 0));

    if (c.link == Link::Breaks) AllowTradeLinks();
    auto* list = dynamic_cast<KivQueryController*>(SetTab(bankTabs, 3));
    ASSERT_TRUE(list && list->queryView()) << "the transfer list";
    QueryGridModel& grid = list->queryView()->model();
    // The list loads when it is shown, once the link is back; after a
    // broken link the user asks again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (c.link == Link::Breaks && !grid.isBusy() && grid.numberOfRows() != transfers) list->RefreshView();
            return !grid.isBusy() && grid.numberOfRows() == transfers;
        },
        kWaitMs))
        << "the list shows " << grid.numberOfRows() << " transfers, the market made " << transfers;
}

INSTANTIATE_TEST_SUITE_P(
    TradeOutcomes, BankOutcomes,
    ::testing::Values(BankCase{"inRefused", Way::In, TradeFault::kNone, Link::Up, "000000", "1000",
                               "转帐请求失败,证券系统返回的原因:\r银行密码错误", false},
                      BankCase{"inLostAfterTheFirmTookIt", Way::In, TradeFault::kTakeThenDrop, Link::Up, "123456",
                               "1000", "转账结果未知,请查询资金后再操作", true},
                      BankCase{"inFirmSilent", Way::In, TradeFault::kTakeSilently, Link::Up, "123456", "1000",
                               "转账结果未知,请查询资金后再操作", true},
                      BankCase{"inNotSent", Way::In, TradeFault::kNone, Link::Breaks, "123456", "1000",
                               "交易连接已断开,转账未发送", false},
                      BankCase{"outRefused", Way::Out, TradeFault::kNone, Link::Up, "111111", "2000000",
                               "转帐请求失败,证券系统返回的原因:\r可取资金不足", false},
                      BankCase{"outLostAfterTheFirmTookIt", Way::Out, TradeFault::kTakeThenDrop, Link::Up, "111111",
                               "1000", "转账结果未知,请查询资金后再操作", true},
                      BankCase{"outFirmSilent", Way::Out, TradeFault::kTakeSilently, Link::Up, "111111", "1000",
                               "转账结果未知,请查询资金后再操作", true},
                      BankCase{"outNotSent", Way::Out, TradeFault::kNone, Link::Breaks, "111111", "1000",
                               "交易连接已断开,转账未发送", false}),
    [](const ::testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

}  // namespace
