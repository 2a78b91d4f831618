// End to end: the credit page's collateral buy and sell tabs, in the
// program against the local market, the credit account logged in from the
// menu's login window. Each tab's form takes its price from the quote and
// the most that may be bought or sold from the firm, confirms the
// collateral trade it is titled with, and the collateral buy the user
// confirms is paid with the account's own cash, not lent on its financing
// line.
#include <cstdlib>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "app/KivAppMainWindowController.h"
#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"
#include "trade/screens/order_screens/widgets/KivTradeController.h"

namespace {

using tradepagetest::TradePageRig;

class CreditCollateralTabs : public TradePageRig {
protected:
    void Customise(market::MarketOptions& options) override {
        options.m_accounts = {options.m_accounts.front(), CreditAccount()};
    }

    // The order form of the credit page's tab at index, once shown; null
    // when the tab holds no such form.
    ETradeWTView* CreditForm(int index) {
        delegate->appMainWindowController()->SwitchXyJy();
        auto* screen = PageTabAs<KivComboBuyController2>(index);
        if (!screen || !QTest::qWaitFor([&] { return screen->view()->isVisible(); }, kWaitMs)) return nullptr;
        auto* form = dynamic_cast<ETradeWTView*>(screen->m_buyvc()->m_wtview());
        if (!form || !QTest::qWaitFor([&] { return form->control(OfControl::DoneButton)->isVisible(); }, kWaitMs))
            return nullptr;
        return form;
    }
};

TEST_F(CreditCollateralTabs, EachTabConfirmsItsCollateralTradeAtTheQuotesPrice) {
    Launch();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(LogInCreditAccount()) << "the credit account logs in";
    ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
    const market::Security* stock = tradepagetest::TradableShanghaiShare(*m);
    ASSERT_NE(stock, nullptr);

    struct Case {
        int tab;
        bool buy;
        const char* operation;
        const char* flag;  // the plain direction the firm counts the most by
    };
    for (const Case& c : {Case{0, true, "担保品买入", "0"}, Case{1, false, "担保品卖出", "1"}}) {
        SCOPED_TRACE(c.operation);
        ETradeWTView* form = CreditForm(c.tab);
        ASSERT_NE(form, nullptr) << "the credit page's tab " << c.tab << " is the older form's " << c.operation;
        auto* button = qobject_cast<QPushButton*>(form->control(OfControl::DoneButton));
        auto* codeField = qobject_cast<QLineEdit*>(form->control(OfControl::CodeField));
        auto* priceField = qobject_cast<QLineEdit*>(form->control(OfControl::PriceField));
        auto* qtyField = qobject_cast<QLineEdit*>(form->control(OfControl::QtyField));
        ASSERT_TRUE(button && codeField && priceField && qtyField);
        QTest::keyClicks(codeField, QString::fromStdString(stock->m_strCode));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !priceField->text().isEmpty() && !form->model().text(OfControl::MaxField).isEmpty(); },
            kWaitMs))
            << "the security's look-ups: price \"" << priceField->text().toStdString() << "\"";
        const market::Quote q = m->Data().QuoteAt(*stock, m->Clock().Now(), 5);
        ASSERT_FALSE(q.m_levels.empty());
        const float side = c.buy ? q.m_levels.front().m_fSellPrice : q.m_levels.front().m_fBuyPrice;
        EXPECT_EQ(priceField->text().toStdString(), market::Decimal(side, stock->m_nDecimals))
            << "priced at the book's opposite best";
        const long long most = DeskMost(kCreditAccount, stock->m_strCode, c.flag, priceField->text());
        ASSERT_GE(most, 0);
        EXPECT_TRUE(form->model().text(OfControl::MaxField).contains(QString::number(most)))
            << form->model().text(OfControl::MaxField).toStdString() << " against the firm's " << most;

        qtyField->clear();
        QTest::keyClicks(qtyField, QStringLiteral("100"));
        const std::size_t before = alerts.records().size();
        button->click();
        const auto* confirmation = AlertAt(before);
        ASSERT_NE(confirmation, nullptr) << "the button asks no confirmation";
        const QString text = confirmation->request.informativeText;
        EXPECT_TRUE(text.contains(QStringLiteral("操作类别:   ") + QString::fromUtf8(c.operation)))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("融资")) || text.contains(QStringLiteral("融券")))
            << text.toStdString();
        if (!c.buy) {
            ASSERT_TRUE(alerts.respond(kiv::platform::kAlertSecondButtonReturn)) << "取消 leaves the order";
            continue;
        }
        // The collateral buy goes to the firm: paid with the account's own
        // cash (a margin buy's loan would have paid for it instead).
        const double cash = m->Desk()->Cash(kCreditAccount);
        Confirm();
        const auto* result = AlertAt(before + 1);
        ASSERT_NE(result, nullptr) << "no result";
        EXPECT_TRUE(result->request.informativeText.startsWith(QStringLiteral("委托已提交")))
            << result->request.informativeText.toStdString();
        Confirm();
        EXPECT_EQ(m->Desk()->OrderCount(kCreditAccount), 1);
        EXPECT_LT(m->Desk()->Cash(kCreditAccount), cash - 100 * side + 0.005)
            << "the account's own cash pays for the buy";
    }
    EXPECT_EQ(m->Desk()->OrderCount(kCreditAccount), 1) << "the sale was answered 取消";
}

}  // namespace
