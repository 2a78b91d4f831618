#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "OrderFormFakes.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_form/OrderFormStepper.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using C = OfControl;

void releaseReturn(QWidget* field) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
}

TEST(OrderFormInput, ReturnKeysWalkTheFormAndSubmit) {
    ordertest::FakeFollowUps follow;
    ETradeWTView view(0, 0, 0, nullptr, nullptr, 32);
    view.model().setFollowUps(&follow);
    view.resize(600, 400);
    view.show();
    releaseReturn(view.control(C::CodeField));
    EXPECT_EQ(view.focusWidget(), view.control(C::PriceField));
    releaseReturn(view.control(C::PriceField));
    EXPECT_EQ(view.focusWidget(), view.control(C::QtyField));
    releaseReturn(view.control(C::QtyField));
    EXPECT_EQ(view.focusWidget(), view.control(C::DoneButton));
    // Return also ends the editing of the price, which asks the maximum.
    EXPECT_EQ(follow.calls, QStringList({"OnGpMaxBuySell", "PredoBuySell", "doBuySell"}));
}

TEST(OrderFormInput, TypingInTheWidgetStartsTheQueries) {
    ordertest::FakeMarket market;
    ordertest::FakeLink quote;
    ordertest::RecordingTradeLink trade;
    ETradeWTView view(0, 0, 0, nullptr, nullptr, 32);
    view.model().setClient(ordertest::account(false));
    view.setLinks(&trade, &market, &quote);
    auto* code = static_cast<QLineEdit*>(view.control(C::CodeField));
    code->setFocus();
    QTest::keyClicks(code, "600000");
    ASSERT_EQ(quote.sent.size(), 1u);
    EXPECT_EQ(quote.sent[0].request, 4651);
    EXPECT_EQ(view.model().m_strzqdm, "600000");
    // A market-section answer the trading core stands in for goes on to
    // the name-and-funds query.
    market.sections["600000"] = std::make_shared<ScStrucInfo>();
    view.queryChain().OnTradeAnswer({{"ERR_CODE", -1}, {"ERR_INFO", "断开"}}, "133");
    ASSERT_EQ(trade.sent.size(), 1u);
    EXPECT_EQ(trade.sent[0].function, 1124);
}

TEST(OrderFormLayout, WidgetMirrorsTheModelPlacement) {
    ETradeWTView view(1, 0, 0, nullptr, nullptr, 32);
    view.resize(600, 400);
    const OfLayout placed = view.model().layout(view.size());
    for (const C c : {C::CodeField, C::MaxField, C::QtyField, C::DoneButton}) {
        EXPECT_EQ(view.control(c)->parentWidget(), &view) << int(c);
        EXPECT_EQ(view.control(c)->geometry(), placed.at(c).frame.toRect()) << int(c);
    }
    EXPECT_TRUE(view.control(C::FundsField)->isHidden());
    EXPECT_EQ(static_cast<QPushButton*>(view.control(C::DoneButton))->text(), "卖出下单");
    EXPECT_EQ(static_cast<QComboBox*>(view.control(C::ModeCombo))->count(), 6);

    ETradeWTView transfer(0, 8, 1, nullptr, nullptr, 32);
    transfer.resize(600, 400);
    EXPECT_EQ(transfer.control(C::CodeField)->parentWidget(), transfer.panel(OfParent::DBPHZView));
    EXPECT_FALSE(transfer.panel(OfParent::DBPHZView)->isHidden());
    EXPECT_TRUE(transfer.panel(OfParent::XJHKView)->isHidden());
    EXPECT_EQ(transfer.control(C::TitleGddm), nullptr);
    EXPECT_EQ(transfer.control(C::DoneButton), nullptr);
}

TEST(OrderFormInput, SteppersAndModeBoxDriveTheModel) {
    ETradeWTView view(0, 0, 0, nullptr, nullptr, 32);
    view.resize(600, 400);
    static_cast<OrderFormStepper*>(view.control(C::PriceStepper))->stepUp();
    EXPECT_EQ(static_cast<QLineEdit*>(view.control(C::PriceField))->text(), "0.01");
    static_cast<OrderFormStepper*>(view.control(C::QtyStepper))->stepUp();
    static_cast<OrderFormStepper*>(view.control(C::QtyStepper))->stepUp();
    EXPECT_EQ(static_cast<QLineEdit*>(view.control(C::QtyField))->text(), "200");
    auto* mode = static_cast<QComboBox*>(view.control(C::ModeCombo));
    emit mode->activated(1);
    EXPECT_TRUE(view.control(C::PriceField)->isHidden());
    EXPECT_FALSE(view.control(C::MarketModeLabel)->isHidden());
    EXPECT_EQ(mode->currentText(), "对方最优价格");
}

TEST(OrderFormInput, ExtensionAlertGoesThroughThePresenter) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    alerts.queueResponse(kiv::platform::kAlertFirstButtonReturn);
    ordertest::FakeGrid grid;
    grid.selected = 2;
    ETradeWTView view(0, 30, 1, nullptr, nullptr, 32);
    view.setM_queryDelegate(&grid);
    static_cast<QLineEdit*>(view.control(C::QtyField))->setText("7");
    view.model().setText(C::QtyField, "7");
    static_cast<QPushButton*>(view.control(C::HyzqButton))->click();
    ASSERT_EQ(alerts.records().size(), 1u);
    EXPECT_EQ(alerts.records()[0].request.informativeText, "共有2笔合约需要申请延期,请确认!");
    EXPECT_EQ(alerts.records()[0].request.buttons, QStringList({"确定", "取消"}));
    EXPECT_TRUE(grid.extended.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.extended, std::vector<int>{7});
    kiv::platform::AlertPresenter::install(nullptr);
}

}  // namespace

namespace {

// The entries and boxes draw with the application's palette (the skin's):
// a dark palette draws them dark, a light one light.
TEST(OrderFormLayout, DarkLookFollowsTheApplicationPalette) {
    const QPalette original = QApplication::palette();
    ETradeWTView view(0, 0, 0, nullptr, nullptr, 32);
    EXPECT_FALSE(view.isDarkLook());
    const auto lightness = [&](OfControl c) {
        QWidget* control = view.control(c);
        control->resize(120, 24);
        const QImage image = control->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2).lightness();
    };
    QPalette dark = original;
    for (auto [role, colour] :
         {std::pair{QPalette::Window, QColor(30, 30, 34)}, std::pair{QPalette::Base, QColor(18, 18, 22)},
          std::pair{QPalette::Button, QColor(52, 52, 60)}, std::pair{QPalette::Text, QColor(220, 220, 220)}})
        dark.setColor(role, colour);
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isDarkLook());
    EXPECT_LT(lightness(OfControl::CodeField), 60) << "no white entry on the dark skin";
    EXPECT_LT(lightness(OfControl::ModeCombo), 90);
    QApplication::setPalette(original);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.isDarkLook());
    EXPECT_GT(lightness(OfControl::CodeField), 200);
}

}  // namespace
