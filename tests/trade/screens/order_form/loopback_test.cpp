// End to end: the order form on the program's links (the trading core, the
// session bridge with its quote and trading sessions) against the local
// market. The demo account logs in; typing a code fills name, price, funds
// and maximum; a limit buy is confirmed, sent, accepted and filled, and the
// next look-up shows the funds it took; a sale of more than is held is
// refused with the firm's reason. The credit account makes a margin buy,
// moves collateral in from its ordinary account and repays in cash; a
// collateral transfer whose answer the firm withholds or the link loses
// reads as of unknown outcome, one that never left as not sent, and only
// the firm's refusal as failed.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "OrderFormMarketRig.h"
#include "SessionManager/appcore/ISession.h"
#include "market/TradeDesk.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using C = OfControl;
constexpr int kWaitMs = 20000;

class OrderFormLoopback : public ::testing::Test {
protected:
    virtual bool Credit() const { return false; }
    void SetUp() override {
        kiv::platform::AlertPresenter::install(&alerts);
        const std::string failed = rig.Start(Credit());
        ASSERT_EQ(failed, "");
        m = &rig.Market();
        bought = rig.bought;
        held = rig.held;
    }
    void TearDown() override { kiv::platform::AlertPresenter::install(nullptr); }

    // A form of the program, with a security typed into its code field
    // and the chain run to the maximum quantity.
    std::unique_ptr<ETradeWTView> Form(int tag, int type, const market::Security& s) {
        auto form = Blank(tag, type);
        Type(*form, s);
        return form;
    }
    std::unique_ptr<ETradeWTView> Blank(int tag, int type) {
        auto form = std::make_unique<ETradeWTView>(tag, type, Credit() ? 1 : 0, nullptr, nullptr, 32);
        form->resize(320, 260);
        form->connectToProgram(KivJyCoreV2::sharedInstance(), nullptr, &rig.bridge);
        EXPECT_NE(form->model().client(), nullptr);
        return form;
    }
    void Type(ETradeWTView& form, const market::Security& s) {
        QTest::keyClicks(form.control(C::CodeField), QString::fromStdString(s.m_strCode));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.model().text(C::MaxField).isEmpty(); }, kWaitMs))
            << "no maximum for " << s.m_strCode;
    }
    // Types the quantity and presses the order button; the confirmation's
    // "确定" sends the order. The answer's message.
    QString Order(ETradeWTView& form, const char* quantity, C button = C::DoneButton, C entry = C::QtyField) {
        auto* field = static_cast<QLineEdit*>(form.control(entry));
        field->clear();
        QTest::keyClicks(field, quantity);
        const std::size_t before = alerts.records().size();
        static_cast<QPushButton*>(form.control(button))->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.records().size() >= before + 2; }, kWaitMs));
        if (alerts.records().size() < before + 2) return {};
        EXPECT_EQ(alerts.records()[before].request.messageText, "交易确认");
        return alerts.records()[before + 1].request.informativeText;
    }

    ordertest::OrderFormMarketRig rig;
    kiv::platform::RecordingAlertPresenter alerts;
    market::CMarket* m = nullptr;
    const market::Security* bought = nullptr;
    const market::Security* held = nullptr;
};

TEST_F(OrderFormLoopback, ALimitBuyIsConfirmedSentAndFilled) {
    auto form = Form(0, 0, *bought);
    const OrderFormModel& model = form->model();
    const market::Quote q = m->Data().QuoteAt(*bought, m->Clock().Now(), 1);
    EXPECT_FALSE(model.text(C::NameLabel).isEmpty());
    EXPECT_EQ(model.text(C::PriceField), QString::number(q.m_levels.front().m_fSellPrice, 'f', bought->m_nDecimals))
        << "the best ask";
    EXPECT_EQ(model.text(C::FundsField), "1000000.00");
    const long long most = model.text(C::MaxField).toLongLong();
    EXPECT_GT(most, 0);
    EXPECT_EQ(most % 100, 0);
    EXPECT_LE(most * model.text(C::PriceField).toDouble(), 1000000.0);

    const QString price = model.text(C::PriceField);
    EXPECT_EQ(Order(*form, "100"), "委托已提交,合同号是1");
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, bought->m_strCode), 100) << "filled at the best ask";
    EXPECT_TRUE(model.text(C::CodeField).isEmpty()) << "an accepted order clears the form";

    // The next look-up shows the funds the order took.
    Type(*form, *bought);
    EXPECT_LT(model.text(C::FundsField).toDouble(), 1000000.0 - 100 * price.toDouble() + 1);
    EXPECT_NEAR(model.text(C::FundsField).toDouble(), m->Desk()->Cash("10001"), 0.005);
}

TEST_F(OrderFormLoopback, ASaleOfMoreThanHeldIsRefusedWithTheFirmsReason) {
    auto form = Form(1, 1, *held);
    EXPECT_EQ(form->model().text(C::MaxField), "1000") << "the sellable quantity of the holding";
    EXPECT_EQ(Order(*form, "2000"), "委托失败,证券系统返回的原因:\r可卖数量不足");
    EXPECT_EQ(form->model().text(C::CodeField), QString::fromStdString(held->m_strCode)) << "kept for a correction";
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, held->m_strCode), 1000);
}

// The credit customer: its margin buys, collateral and repayments.
class OrderFormLoopbackCredit : public OrderFormLoopback {
protected:
    bool Credit() const override { return true; }
    // The amounts owed (available, owed) as the firm keeps them.
    double Owed() {
        CTcLoopbackResult r;
        m->Desk()->Call(
            110, "20001", [](WORD id) { return id == 130 ? std::string("75") : std::string(); }, &r);
        return r.m_rows.empty() ? -1 : std::stod(r.m_rows[0][1]);
    }
};

TEST_F(OrderFormLoopbackCredit, AMarginBuyIsLentOnTheLineAndFilled) {
    auto form = Form(2, 2, *bought);
    const OrderFormModel& model = form->model();
    const double price = model.text(C::PriceField).toDouble();
    ASSERT_GT(price, 0);
    // The maximum is what the rest of the line (300,000 less 10,000 owed)
    // pays for at the best ask.
    const long long most = model.text(C::MaxField).toLongLong();
    EXPECT_GT(most, 0);
    EXPECT_LE(most * price, 290000.0);
    EXPECT_GT((most + 100) * price, 290000.0 - 100);

    EXPECT_EQ(Order(*form, "200"), "委托已提交,合同号是1");
    EXPECT_EQ(alerts.records()[alerts.records().size() - 2].request.informativeText.contains("融资买入"), true)
        << alerts.records()[alerts.records().size() - 2].request.informativeText.toStdString();
    EXPECT_EQ(m->Desk()->Quantity("20001", market::kSH, bought->m_strCode), 1200);
    EXPECT_GT(Owed(), 10000.0 + 200 * price) << "the loan with its fee";
    EXPECT_NEAR(m->Desk()->Cash("20001"), 500000.0, 0.01) << "the line paid, not the cash";
}

TEST_F(OrderFormLoopbackCredit, CollateralIsTransferredInFromTheOrdinaryAccount) {
    auto form = Blank(8, 8);
    // The entry screen hands over the ordinary account's codes and password.
    const QVariantList codes{QVariantMap{{"gddm", "0000000003"}, {"zjzh", "20002"}, {"zhlb", "0"}, {"xw", "28001"}},
                             QVariantMap{{"gddm", "A000000003"}, {"zjzh", "20002"}, {"zhlb", "1"}, {"xw", "18001"}}};
    form->getDBPHZGDDMData(codes, "20002", "111111");
    form->model().selectPtGddm(1);
    ASSERT_EQ(form->model().saveDate.DBPHZ_ptgddm(), "A000000003");
    Type(*form, *held);
    EXPECT_EQ(form->model().text(C::MaxField), "3000") << "what the ordinary account may move";
    EXPECT_EQ(Order(*form, "1000", C::DbphzButton), "委托已提交,合同号是1");
    EXPECT_EQ(m->Desk()->Quantity("20001", market::kSH, held->m_strCode), 1000);
    EXPECT_EQ(m->Desk()->Quantity(ordertest::OrderFormMarketRig::kOrdinary, market::kSH, held->m_strCode), 2000);

    // A wrong ordinary password is refused with the firm's reason.
    form->getDBPHZGDDMData(codes, "20002", "000000");
    form->model().selectPtGddm(1);
    Type(*form, *held);
    EXPECT_EQ(Order(*form, "100", C::DbphzButton), "委托失败,证券系统返回的原因:\r普通账户密码错误");
    EXPECT_EQ(m->Desk()->Quantity("20001", market::kSH, held->m_strCode), 1000);
}

TEST_F(OrderFormLoopbackCredit, ACashRepaymentShowsWhatIsOwedAndPaysIt) {
    auto form = Blank(22, 22);
    form->viewDidAppear();
    const OrderFormModel& model = form->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.text(C::XhkeField).isEmpty(); }, kWaitMs));
    EXPECT_EQ(model.text(C::XhkeField), "10000.00");
    EXPECT_EQ(model.text(C::KyjeField), "500000.00");
    EXPECT_EQ(Order(*form, "4000", C::XjhkButton, C::RepayField), "委托已提交,合同号是1");
    EXPECT_DOUBLE_EQ(Owed(), 6000.0);
    // "确定" on the answer asks the figures again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.text(C::XhkeField) == "6000.00"; }, kWaitMs))
        << model.text(C::XhkeField).toStdString();
}

enum class Link { Up, Breaks };

struct TransferCase {
    const char* name;
    market::TradeFault fault;
    Link link;
    const char* password;  // the ordinary account's
    const char* text;      // what the answer's message begins with
    bool moved;            // the market moved the shares
};

class CollateralTransferOutcomes : public OrderFormLoopbackCredit,
                                   public ::testing::WithParamInterface<TransferCase> {};

TEST_P(CollateralTransferOutcomes, TheMessageTellsTheOutcomeAndTheMarketHoldsWhatItDid) {
    const TransferCase& c = GetParam();
    auto form = Blank(8, 8);
    const QVariantList codes{QVariantMap{{"gddm", "A000000003"}, {"zjzh", "20002"}, {"zhlb", "1"}, {"xw", "18001"}}};
    form->getDBPHZGDDMData(codes, "20002", QString::fromLatin1(c.password));
    form->model().selectPtGddm(0);
    Type(*form, *held);
    m->SetTradeFault(market::CTradeDesk::kOrder, c.fault);
    if (c.link == Link::Breaks) {
        m->SetCloseAtAccept(true);
        m->DropTradeLinks();
        const int session = form->model().client()->sessionid();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                kiv::mobile::ISession* s = SessionMgr::Instance().FindSession(session);
                return s && s->GetState() == kiv::mobile::SS_ReConWait;
            },
            kWaitMs));
    }
    const QString text = Order(*form, "1000", C::DbphzButton);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text))) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("失败")), c.fault == market::TradeFault::kNone && c.link == Link::Up)
        << text.toStdString();
    EXPECT_FALSE(form->model().isBusy()) << "left busy";
    EXPECT_EQ(m->Desk()->Quantity("20001", market::kSH, held->m_strCode), c.moved ? 1000 : 0);
    EXPECT_EQ(m->Desk()->Quantity(ordertest::OrderFormMarketRig::kOrdinary, market::kSH, held->m_strCode),
              c.moved ? 2000 : 3000);
}

INSTANTIATE_TEST_SUITE_P(
    OrderFormLoopbackCredit, CollateralTransferOutcomes,
    ::testing::Values(TransferCase{"refused", market::TradeFault::kNone, Link::Up, "000000",
                                   "委托失败,证券系统返回的原因:\r普通账户密码错误", false},
                      TransferCase{"lostAfterTheFirmTookIt", market::TradeFault::kTakeThenDrop, Link::Up, "111111",
                                   "委托结果未知,请到当日委托中查询确认", true},
                      TransferCase{"firmSilent", market::TradeFault::kTakeSilently, Link::Up, "111111",
                                   "委托结果未知,请到当日委托中查询确认", true},
                      TransferCase{"notSent", market::TradeFault::kNone, Link::Breaks, "111111",
                                   "交易连接已断开,委托未发送", false}),
    [](const ::testing::TestParamInfo<TransferCase>& info) { return std::string(info.param.name); });

}  // namespace
