// End to end: the confirmation box of an order on the credit page's margin
// buy, in the program against the local market. The box the program shows
// for the form's confirmation is as tall as the lines of its text that
// show, in either skin: no empty band stands between its last line and its
// buttons (the text ends in empty lines), and the whole text shows, a
// warning included.
#include <cstdlib>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "app/KivAppMainWindowController.h"
#include "market/TradeDesk.h"
#include "support/ui/MessageBoxProbe.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"
#include "trade/screens/order_screens/widgets/KivTradeController.h"

namespace {

using tradepagetest::TradePageRig;

class OrderConfirmBox : public TradePageRig {
protected:
    void Customise(market::MarketOptions& options) override {
        options.m_accounts = {options.m_accounts.front(), CreditAccount()};
    }

    // Logs the credit account in from the menu's login window and shows
    // the credit page's margin buy; its order form, or null.
    ETradeWTView* MarginBuyForm() {
        if (!LogInCreditAccount()) return nullptr;
        delegate->appMainWindowController()->SwitchXyJy();
        auto* margin = PageTabAs<KivComboBuyController2>(2);
        if (!margin || !QTest::qWaitFor([&] { return margin->view()->isVisible(); }, kWaitMs)) return nullptr;
        auto* form = dynamic_cast<ETradeWTView*>(margin->m_buyvc()->m_wtview());
        if (!form || !QTest::qWaitFor([&] { return form->control(OfControl::DoneButton)->isVisible(); }, kWaitMs))
            return nullptr;
        return form;
    }

    // The request shown through the program's own boxes, over the form's
    // window, measured; the box is closed again.
    kivtest::MessageBoxFit Shown(kiv::platform::AlertRequest request, QWidget* window) {
        kiv::platform::MessageBoxAlertPresenter boxes;
        request.window = window;
        boxes.present(request, {});
        QMessageBox* box = nullptr;
        if (!QTest::qWaitFor([&] { return (box = kivtest::shownMessageBox()) != nullptr; }, kWaitMs)) return {};
        const kivtest::MessageBoxFit fit = kivtest::measureMessageBox(*box);
        box->done(QDialog::Rejected);
        static_cast<void>(QTest::qWaitFor([&] { return boxes.openCount() == 0; }, kWaitMs));
        return fit;
    }
};

TEST_F(OrderConfirmBox, TheMarginBuysConfirmationFitsItsTextInEitherSkin) {
    Launch();
    if (HasFatalFailure()) return;
    ETradeWTView* form = MarginBuyForm();
    ASSERT_NE(form, nullptr) << "the credit page's third tab is the margin buy";
    auto* button = qobject_cast<QPushButton*>(form->control(OfControl::DoneButton));
    auto* codeField = qobject_cast<QLineEdit*>(form->control(OfControl::CodeField));
    auto* qtyField = qobject_cast<QLineEdit*>(form->control(OfControl::QtyField));
    ASSERT_TRUE(button && codeField && qtyField);
    const market::Security* stock = tradepagetest::TradableShanghaiShare(*m);
    ASSERT_NE(stock, nullptr);
    QTest::keyClicks(codeField, QString::fromStdString(stock->m_strCode));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !form->model().text(OfControl::PriceField).isEmpty() &&
                   !form->model().text(OfControl::MaxField).isEmpty();
        },
        kWaitMs))
        << "the security's look-ups";

    for (const bool white : {false, true}) {
        if (white) delegate->OnSysSet_Whiteface();
        else delegate->OnSysSet_Blackface();
        // A quantity within the most that may be financed, and one beyond
        // it, whose warning ends the text.
        for (const char* quantity : {"100", "99999900"}) {
            SCOPED_TRACE(std::string(white ? "white" : "black") + ", quantity " + quantity);
            qtyField->clear();
            QTest::keyClicks(qtyField, QString::fromLatin1(quantity));
            const std::size_t before = alerts.records().size();
            button->click();
            const auto* confirmation = AlertAt(before);
            ASSERT_NE(confirmation, nullptr) << "the button asks no confirmation";
            const kiv::platform::AlertRequest request = confirmation->request;
            ASSERT_EQ(request.messageText, QStringLiteral("交易确认"));
            ASSERT_TRUE(request.informativeText.contains(QStringLiteral("融资买入")))
                << request.informativeText.toStdString();
            EXPECT_EQ(request.informativeText.contains(QStringLiteral("交易可能不会成功!")),
                      std::string(quantity) != "100")
                << request.informativeText.toStdString();
            ASSERT_TRUE(alerts.respond(kiv::platform::kAlertSecondButtonReturn)) << "取消 leaves the order";

            kiv::platform::AlertRequest oneLine = request;
            oneLine.informativeText = QStringLiteral("委托已提交");
            const kivtest::MessageBoxFit reference = Shown(oneLine, form->window());
            ASSERT_GT(reference.lineSpacing, 0) << "no box shown";
            const kivtest::MessageBoxFit fit = Shown(request, form->window());
            ASSERT_GT(fit.lineSpacing, 0) << "no box shown";
            EXPECT_LE(std::abs(fit.band - reference.band), reference.lineSpacing / 2)
                << fit.band << " px between the text and the buttons, " << reference.band
                << " px under a text of one line";
            EXPECT_TRUE(fit.wholeTextShown);
        }
    }
    EXPECT_EQ(m->Desk()->OrderCount(kCreditAccount), 0) << "every confirmation was answered 取消";
}

}  // namespace
