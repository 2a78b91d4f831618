// End to end: the order forms of the trading pages in the program against
// the local market. On the ordinary page's sell screen a double click on a
// holding in the holdings tab below the form makes that holding the
// form's security: its code, the best bid the firm's quote gives as the
// price, the firm's sellable quantity as the most that may be sold, and an
// empty quantity. On the credit page's margin buy the order button, clicked
// where the user sees it, refuses an empty or zero quantity with the
// form's message before any confirmation, and places a typed order after
// the confirmation as the Enter key does.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "app/KivAppMainWindowController.h"
#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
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

constexpr char kCreditAccount[] = "20001";

class TradingForms : public TradePageRig {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount ordinary = options.m_accounts.front();
        ordinary.m_holdings = {{market::kSH, "*1", 2000, 0}, {market::kSZ, "*1", 1000, 0}};
        for (market::DemoHolding& h : ordinary.m_holdings) h.m_dCostOfClose = 1;
        market::DemoAccount credit =
            marketrig::DemoAccountOf(kCreditAccount, "200000001", "王五", market::DemoAccount::kCredit);
        credit.m_dCash = 500000;
        credit.m_dCreditLine = 300000;
        options.m_accounts = {ordinary, credit};
    }

    // The widget a click at the centre of the control lands on, as the
    // user's pointer would: the control unless something covers it.
    static QWidget* WidgetUnderCentreOf(QWidget* control) {
        QWidget* window = control->window();
        return window->childAt(control->mapTo(window, control->rect().center()));
    }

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
    Launch(QStringLiteral("8.61"));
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
    Launch(QStringLiteral("8.62"));
    if (HasFatalFailure()) return;
    delegate->menuClick(7100);
    KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
    ASSERT_TRUE(login && delegate->GetTradeLoginWindow()->isVisible());
    const int branch = login->yyb_Combobox->findText(QStringLiteral("演示证券融资融券部"));
    ASSERT_GE(branch, 0);
    login->yyb_Combobox->setCurrentIndex(branch);
    emit login->yyb_Combobox->activated(branch);
    login->account_Combobox->setEditText(QString::fromLatin1(kCreditAccount));
    login->password_Text->setText(QStringLiteral("111111"));
    login->m_loginbutton->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !delegate->GetTradeLoginWindow()->isVisible() &&
                   KivJyCoreV2::sharedInstance().GetActiveClientInfo(1);
        },
        kWaitMs));
    ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
    delegate->appMainWindowController()->SwitchXyJy();
    auto* margin = PageTabAs<KivComboBuyController2>(2);
    ASSERT_NE(margin, nullptr) << "the credit page's third tab is the margin buy";
    ASSERT_TRUE(QTest::qWaitFor([&] { return margin->view()->isVisible(); }, kWaitMs));
    auto* form = dynamic_cast<ETradeWTView*>(margin->m_buyvc()->m_wtview());
    ASSERT_NE(form, nullptr);
    auto* button = qobject_cast<QPushButton*>(form->control(OfControl::DoneButton));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, kWaitMs));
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

}  // namespace
