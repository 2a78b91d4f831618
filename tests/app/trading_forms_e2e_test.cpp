// End to end: the order forms of the trading pages in the program against
// the local market. On the ordinary page's sell screen a double click on a
// holding in the holdings tab below the form makes that holding the
// form's security: its code, the best bid the firm's quote gives as the
// price, the firm's sellable quantity as the most that may be sold, and an
// empty quantity. On the credit page's margin buy the order button, clicked
// where the user sees it, refuses an empty or zero quantity with the
// form's message before any confirmation, and places a typed order after
// the confirmation as the Enter key does; Return in its code field moves
// on to the price and the quantity, and a margin buy still open leaves the
// holdings summary's balance at the account's own cash. On the buy screen
// the most that may be bought follows the price typed, as the firm
// answers for that price.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "app/KivAppMainWindowController.h"
#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"
#include "trade/screens/controllers/KivQueryController.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"
#include "trade/screens/order_entry/widgets/MrmcWidgets.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"
#include "trade/screens/order_screens/widgets/KivAStockScreenLinks.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"
#include "trade/screens/order_screens/widgets/KivTradeController.h"
#include "trade/screens/query/ETradeUserInfoView.h"

namespace {

using tradepagetest::TradePageRig;

class TradingForms : public TradePageRig {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount ordinary = options.m_accounts.front();
        ordinary.m_holdings = {{market::kSH, "*1", 2000, 0}, {market::kSZ, "*1", 1000, 0}};
        for (market::DemoHolding& h : ordinary.m_holdings) h.m_dCostOfClose = 1;
        options.m_accounts = {ordinary, CreditAccount()};
    }

    // The widget a click at the centre of the control lands on, as the
    // user's pointer would: the control unless something covers it.
    static QWidget* WidgetUnderCentreOf(QWidget* control) {
        QWidget* window = control->window();
        return window->childAt(control->mapTo(window, control->rect().center()));
    }

    // Logs the credit account in from the menu's login window and shows
    // the credit page's margin buy; its order form, or null.
    ETradeWTView* MarginBuyForm() {
        if (!LogInCreditAccount()) return nullptr;
        if (!alerts.records().empty()) {
            ADD_FAILURE() << alerts.records()[0].request.informativeText.toStdString();
            return nullptr;
        }
        delegate->appMainWindowController()->SwitchXyJy();
        margin = PageTabAs<KivComboBuyController2>(2);
        if (!margin || !QTest::qWaitFor([&] { return margin->view()->isVisible(); }, kWaitMs)) return nullptr;
        auto* form = dynamic_cast<ETradeWTView*>(margin->m_buyvc()->m_wtview());
        if (!form || !QTest::qWaitFor([&] { return form->control(OfControl::DoneButton)->isVisible(); }, kWaitMs))
            return nullptr;
        return form;
    }

    KivComboBuyController2* margin = nullptr;

    // The desk's answer of a query for an account, by field id of row 0.
    std::string DeskField(WORD func, const std::string& account, const std::string& code, WORD id) {
        CTcLoopbackResult r;
        m->Desk()->Call(
            func, account, [](WORD) { return std::string(); }, &r);
        for (std::size_t row = 0; row < r.m_rows.size(); ++row) {
            std::string rowCode, value;
            for (std::size_t i = 0; i < r.m_fields.size(); ++i) {
                if (r.m_fields[i] == 140) rowCode = r.m_rows[row][i];
                if (r.m_fields[i] == id) value = r.m_rows[row][i];
            }
            if (rowCode == code) return value;
        }
        return "<none>";
    }
};

TEST_F(TradingForms, ADoubleClickedHoldingFillsTheSellForm) {
    Launch();
    if (HasFatalFailure()) return;
    auto* sell = PageTabAs<KivComboBuyController>(1);
    ASSERT_NE(sell, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sell->view()->isVisible(); }, kWaitMs));
    KivMRMCControlViewController* form = ProgramOrderForm(sell->m_buyvc()->kivMRMCControlViewController());
    ASSERT_NE(form, nullptr);
    auto* holdings = dynamic_cast<KivQueryController*>(SetTab(sell->m_downtab(), 0));
    ASSERT_TRUE(holdings && holdings->queryView());
    ETradeUserInfoView* grid = holdings->queryView();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !grid->model().isBusy() && grid->model().numberOfRows() == 2 && grid->isVisible(); }, kWaitMs))
        << grid->model().numberOfRows() << " holdings shown";

    for (const market::DemoHolding& h : m->Options().m_accounts.front().m_holdings) {
        SCOPED_TRACE(h.m_strCode);
        const QString code = QString::fromStdString(h.m_strCode);
        auto* codeField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::CodeField));
        ASSERT_NE(codeField, nullptr);
        // The page's tabs refresh when it appears and every minute, which
        // empties the grid for a moment: a double click that found no row
        // is made again once the rows are back, as a user would.
        // The table shows the grid's rows once it has taken them in and
        // laid them out.
        QAbstractItemView* table = grid->table();
        QRect cell;
        const auto rowShown = [&] {
            if (grid->model().isBusy() || grid->model().numberOfRows() != 2 || table->model()->rowCount() != 2)
                return false;
            const int row = tradepagetest::GridRowShowing(grid->model(), code);
            cell = row < 0 ? QRect() : table->visualRect(table->model()->index(row, 0));
            return cell.isValid() && table->viewport()->rect().contains(cell.center());
        };
        const auto doubleClickHolding = [&] {
            if (!QTest::qWaitFor(rowShown, kWaitMs)) return false;
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            return QTest::qWaitFor([&] { return codeField->text() == code; }, 5000);
        };
        bool picked = false;
        for (int attempt = 0; attempt < 4 && !picked; ++attempt) picked = doubleClickHolding();
        ASSERT_TRUE(picked) << "the form shows " << codeField->text().toStdString();

        auto* priceField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::PriceField));
        auto* amountField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::BuyAmountField));
        auto* most = qobject_cast<MrmcRunLabel*>(form->controlWidget(MrmcControl::BuyAmountLable));
        ASSERT_TRUE(priceField && amountField && most);
        const std::string sellable = DeskField(1114, kAccount, h.m_strCode, 201);
        ASSERT_EQ(sellable, std::to_string(h.m_nQuantity)) << "nothing of it is bought today or frozen";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return codeField->text() == code && !priceField->text().isEmpty() &&
                       most->text().contains(QString::fromStdString(sellable));
            },
            kWaitMs))
            << "code " << codeField->text().toStdString() << ", price " << priceField->text().toStdString()
            << ", label " << most->text().toStdString();
        const market::Security* s = m->Universe().Find(h.m_nSetcode, h.m_strCode);
        ASSERT_NE(s, nullptr);
        const market::Quote q = m->Data().QuoteAt(*s, m->Clock().Now(), 5);
        ASSERT_FALSE(q.m_levels.empty());
        EXPECT_EQ(priceField->text().toStdString(), market::Decimal(q.m_levels.front().m_fBuyPrice, s->m_nDecimals))
            << "a sale is priced at the best bid";
        EXPECT_EQ(most->text(), QStringLiteral("可卖 %1 股").arg(QString::fromStdString(sellable)));
        EXPECT_TRUE(amountField->text().isEmpty()) << "the quantity is the user's to type";
    }
    EXPECT_TRUE(alerts.records().empty());
}

TEST_F(TradingForms, TheMarginBuyButtonChecksTheQuantityAndPlacesTheOrder) {
    Launch();
    if (HasFatalFailure()) return;
    ETradeWTView* form = MarginBuyForm();
    ASSERT_NE(form, nullptr) << "the credit page's third tab is the margin buy";
    auto* button = qobject_cast<QPushButton*>(form->control(OfControl::DoneButton));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("买入下单"));

    const market::Security* stock = tradepagetest::TradableShanghaiShare(*m);
    ASSERT_NE(stock, nullptr);
    auto* codeField = qobject_cast<QLineEdit*>(form->control(OfControl::CodeField));
    auto* priceField = qobject_cast<QLineEdit*>(form->control(OfControl::PriceField));
    auto* qtyField = qobject_cast<QLineEdit*>(form->control(OfControl::QtyField));
    ASSERT_TRUE(codeField && priceField && qtyField);
    QTest::keyClicks(codeField, QString::fromStdString(stock->m_strCode));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !priceField->text().isEmpty() && !form->model().text(OfControl::MaxField).isEmpty(); }, kWaitMs))
        << "the security's look-ups";

    // The button is what the pointer hits where the user sees it, once the
    // page has laid its form out.
    QWidget* hit = nullptr;
    static_cast<void>(QTest::qWaitFor([&] { return (hit = WidgetUnderCentreOf(button)) == button; }, kWaitMs));
    ASSERT_EQ(hit, button) << (hit ? hit->metaObject()->className() : "nothing") << " covers the button";

    for (const char* quantity : {"", "0"}) {
        SCOPED_TRACE(std::string("quantity \"") + quantity + "\"");
        qtyField->clear();
        QTest::keyClicks(qtyField, QString::fromLatin1(quantity));
        const std::size_t before = alerts.records().size();
        QTest::mouseClick(hit, Qt::LeftButton);
        const auto* check = AlertAt(before);
        ASSERT_NE(check, nullptr) << "the button gives no message";
        EXPECT_EQ(check->request.informativeText, QStringLiteral("请输入委托数量"));
        Confirm();
        EXPECT_EQ(m->Desk()->OrderCount(kCreditAccount), 0);
    }

    qtyField->clear();
    QTest::keyClicks(qtyField, QStringLiteral("100"));
    const std::size_t before = alerts.records().size();
    QTest::mouseClick(hit, Qt::LeftButton);
    const auto* confirmation = AlertAt(before);
    ASSERT_NE(confirmation, nullptr) << "the button asks no confirmation";
    EXPECT_TRUE(confirmation->request.informativeText.contains(QString::fromStdString(stock->m_strCode)))
        << confirmation->request.informativeText.toStdString();
    EXPECT_EQ(m->Desk()->OrderCount(kCreditAccount), 0) << "nothing leaves before the confirmation";
    Confirm();
    const auto* result = AlertAt(before + 1);
    ASSERT_NE(result, nullptr) << "no result";
    EXPECT_TRUE(result->request.informativeText.startsWith(QStringLiteral("委托已提交")))
        << result->request.informativeText.toStdString();
    EXPECT_EQ(m->Desk()->OrderCount(kCreditAccount), 1) << "the firm holds the margin buy";
    Confirm();
}

// Return in the code field moves to the price field, and from there to the
// quantity, pressed as soon as the price shows, as a user does: the
// look-ups' answers coming after it (the funds, the largest quantity) do
// not take the focus from the field the user types in.
TEST_F(TradingForms, ReturnInTheMarginBuysCodeFieldMovesToThePriceAndTheQuantity) {
    Launch();
    if (HasFatalFailure()) return;
    ETradeWTView* form = MarginBuyForm();
    ASSERT_NE(form, nullptr);
    QWidget* window = form->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* codeField = qobject_cast<QLineEdit*>(form->control(OfControl::CodeField));
    auto* priceField = qobject_cast<QLineEdit*>(form->control(OfControl::PriceField));
    auto* qtyField = qobject_cast<QLineEdit*>(form->control(OfControl::QtyField));
    ASSERT_TRUE(codeField && priceField && qtyField);
    QTest::mouseClick(codeField, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), codeField);
    const market::Security* stock = tradepagetest::TradableShanghaiShare(*m);
    ASSERT_NE(stock, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(stock->m_strCode));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !priceField->text().isEmpty(); }, kWaitMs)) << "the security's quote";
    EXPECT_EQ(QApplication::focusWidget(), codeField) << "the answers left the focus where the user types";

    const std::size_t before = alerts.records().size();
    const auto focusName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no widget";
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), priceField) << focusName();
    // The funds and the largest quantity come in while the user is there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !form->model().text(OfControl::FundsField).isEmpty() &&
                   !form->model().text(OfControl::MaxField).isEmpty();
        },
        kWaitMs))
        << "the funds and the largest quantity";
    QTest::qWait(300);
    EXPECT_EQ(QApplication::focusWidget(), priceField) << focusName() << " took the focus after the answers";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), qtyField) << focusName();
    QTest::qWait(200);
    EXPECT_EQ(alerts.records().size(), before) << alerts.records().back().request.informativeText.toStdString();
    EXPECT_EQ(m->Desk()->OrderCount(kCreditAccount), 0);
}

// A margin buy the book does not fill yet: the money it holds is the firm's
// loan, so the holdings summary's balance stays the account's own cash, as
// the firm's funds answer gives it, before and after the fill.
TEST_F(TradingForms, AnOpenMarginBuyLeavesTheBalanceAtTheAccountsOwnCash) {
    Launch();
    if (HasFatalFailure()) return;
    ETradeWTView* form = MarginBuyForm();
    ASSERT_NE(form, nullptr);
    auto* holdings = dynamic_cast<KivQueryController*>(SetTab(margin->m_uptab(), 0));
    ASSERT_TRUE(holdings && holdings->queryView()) << "the credit buy screen's holdings";
    QueryGridModel& grid = holdings->queryView()->model();
    const double cash = m->Options().m_accounts.back().m_dCash;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.isBusy() && grid.stzjgf.ye[0] > 0; }, kWaitMs));
    EXPECT_NEAR(grid.stzjgf.ye[0], cash, 0.005);

    const market::Security* stock = tradepagetest::TradableShanghaiShare(*m);
    ASSERT_NE(stock, nullptr);
    auto* codeField = qobject_cast<QLineEdit*>(form->control(OfControl::CodeField));
    auto* priceField = qobject_cast<QLineEdit*>(form->control(OfControl::PriceField));
    auto* qtyField = qobject_cast<QLineEdit*>(form->control(OfControl::QtyField));
    ASSERT_TRUE(codeField && priceField && qtyField);
    QTest::keyClicks(codeField, QString::fromStdString(stock->m_strCode));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !priceField->text().isEmpty() && !form->model().text(OfControl::MaxField).isEmpty(); }, kWaitMs));
    // At the day's lowest allowed price the buy waits in the book.
    const market::Quote q = m->Data().QuoteAt(*stock, m->Clock().Now(), 5);
    ASSERT_GT(q.m_fDownLimit, 0);
    priceField->clear();
    QTest::keyClicks(priceField, QString::fromStdString(market::Decimal(q.m_fDownLimit, stock->m_nDecimals)));
    QTest::keyClicks(qtyField, QStringLiteral("1000"));
    form->getEnter(5);
    ASSERT_NE(AlertAt(0), nullptr) << "no confirmation";
    Confirm();
    const auto* result = AlertAt(1);
    ASSERT_NE(result, nullptr) << "no result";
    ASSERT_TRUE(result->request.informativeText.startsWith(QStringLiteral("委托已提交")))
        << result->request.informativeText.toStdString();
    Confirm();
    ASSERT_EQ(m->Desk()->OrderCount(kCreditAccount), 1);

    // The holdings tab asked again: the summary shows the funds answer
    // given after the order (the balance seen before is wiped first, so
    // that only a new answer fills it).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.isBusy(); }, kWaitMs));
    grid.stzjgf.ye[0] = -1;
    holdings->RefreshView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.isBusy() && grid.stzjgf.ye[0] >= 0; }, kWaitMs))
        << "no funds answer after the order";
    CTcLoopbackResult funds;
    m->Desk()->Call(
        market::CTradeDesk::kFunds, kCreditAccount, [](WORD) { return std::string(); }, &funds);
    ASSERT_FALSE(funds.m_rows.empty());
    EXPECT_EQ(funds.m_rows[0][2], market::Decimal(cash, 2)) << "the firm's balance is the account's own cash";
    EXPECT_NEAR(grid.stzjgf.ye[0], cash, 0.005) << "the summary's balance";
}

// The most that may be bought at the price the user types: the firm's
// answer for that price, after the answer for the price the form filled in.
TEST_F(TradingForms, TheMostThatMayBeBoughtFollowsThePriceTyped) {
    Launch();
    if (HasFatalFailure()) return;
    auto* buy = PageTabAs<KivComboBuyController>(0);
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return buy->view()->isVisible(); }, kWaitMs));
    KivMRMCControlViewController* form = ProgramOrderForm(buy->m_buyvc()->kivMRMCControlViewController());
    ASSERT_NE(form, nullptr);
    auto* codeField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::CodeField));
    auto* priceField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::PriceField));
    auto* most = qobject_cast<MrmcRunLabel*>(form->controlWidget(MrmcControl::BuyAmountLable));
    ASSERT_TRUE(codeField && priceField && most);
    const market::Security* stock = tradepagetest::TradableShanghaiShare(*m);
    ASSERT_NE(stock, nullptr);
    const std::string code = stock->m_strCode;
    QTest::keyClicks(codeField, QString::fromStdString(code));
    const auto shows = [&](long long n) { return most->text() == QStringLiteral("可买 %1 股").arg(n); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !priceField->text().isEmpty() && shows(DeskMost(kAccount, code, "0", priceField->text())); },
        kWaitMs))
        << "price " << priceField->text().toStdString() << ", label " << most->text().toStdString();

    // A lower price buys more: the label follows each price typed.
    const double filled = priceField->text().toDouble();
    for (const double share : {0.95, 0.9}) {
        const QString typed = QString::fromStdString(market::Decimal(filled * share, stock->m_nDecimals));
        SCOPED_TRACE(typed.toStdString());
        const long long expected = DeskMost(kAccount, code, "0", typed);
        ASSERT_GT(expected, DeskMost(kAccount, code, "0", priceField->text())) << "the price buys more";
        priceField->selectAll();
        QTest::keyClicks(priceField, typed);
        ASSERT_EQ(priceField->text(), typed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shows(expected); }, kWaitMs))
            << "label " << most->text().toStdString() << ", the firm gives " << expected;
    }
    EXPECT_TRUE(alerts.records().empty());
}

}  // namespace
