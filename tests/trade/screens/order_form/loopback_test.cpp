// End to end: the order form on the program's links (the trading core, the
// session bridge with its quote and trading sessions) against the local
// market. The demo account logs in; typing a code fills name, price, funds
// and maximum; a limit buy is confirmed, sent, accepted and filled, and the
// next look-up shows the funds it took; a sale of more than is held is
// refused with the firm's reason.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "OrderFormMarketRig.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using C = OfControl;
constexpr int kWaitMs = 20000;

class OrderFormLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::platform::AlertPresenter::install(&alerts);
        const std::string failed = rig.Start();
        ASSERT_EQ(failed, "");
        m = &rig.Market();
        bought = rig.bought;
        held = rig.held;
    }
    void TearDown() override { kiv::platform::AlertPresenter::install(nullptr); }

    // A form of the program, with a security typed into its code field
    // and the chain run to the maximum quantity.
    std::unique_ptr<ETradeWTView> Form(int tag, int type, const market::Security& s) {
        auto form = std::make_unique<ETradeWTView>(tag, type, 0, nullptr, nullptr, 32);
        form->resize(320, 260);
        form->connectToProgram(KivJyCoreV2::sharedInstance(), nullptr, &rig.bridge);
        EXPECT_NE(form->model().client(), nullptr);
        Type(*form, s);
        return form;
    }
    void Type(ETradeWTView& form, const market::Security& s) {
        QTest::keyClicks(form.control(C::CodeField), QString::fromStdString(s.m_strCode));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.model().text(C::MaxField).isEmpty(); }, kWaitMs))
            << "no maximum for " << s.m_strCode;
    }
    // Types the quantity and presses the order button; the confirmation's
    // "确定" sends the order. The answer's message.
    QString Order(ETradeWTView& form, const char* quantity) {
        auto* field = static_cast<QLineEdit*>(form.control(C::QtyField));
        field->clear();
        QTest::keyClicks(field, quantity);
        const std::size_t before = alerts.records().size();
        static_cast<QPushButton*>(form.control(C::DoneButton))->click();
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

}  // namespace
