// End to end in the running program: the demo account logs in from the
// login window against the local market, the main window turns to the
// trading page, and its tabs show the trading screens through their item
// controllers: the cancel screen lists the account's open order, today's
// orders list it too, the bank transfer tab's screens have the demo banks,
// and the password screen is there.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "market/Market.h"
#include "market/TradeDeskAnswers.h"
#include "marketrig/TradingDelegate.h"
#include "support/bundle_version.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginControllerV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "trade/screens/account/ETradeBankView.h"
#include "trade/screens/account/ETradePasswordView.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "ui/common/widgets/IndicatorTabStrip.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// Longest time, in milliseconds, that a single wait below may take. QTest::qWaitFor runs the event
// loop and returns as soon as its condition holds, so a long bound costs time only when a step
// fails.
constexpr int kWaitMs = 40000;

// The shown tab strip that has the title, and its index there.
std::pair<IndicatorTabStrip*, int> StripWith(QWidget* window, const QString& title) {
    // findChildren goes down through the whole widget tree and returns hidden widgets too. Trading
    // pages nest strips inside tabs, so a title alone does not settle which strip is meant and the
    // visible one is taken.
    for (IndicatorTabStrip* strip : window->findChildren<IndicatorTabStrip*>()) {
        const int index = int(strip->sectionTitles().indexOf(title));
        if (index >= 0 && strip->isVisible()) return {strip, index};
    }
    return {nullptr, -1};
}

// Clicks the tab of that title on the shown strip that has it.
bool ClickTab(QWidget* window, const QString& title) {
    // With no visible strip holding the title the result is false and nothing is clicked; the
    // callers assert on it, so a renamed tab stops the test here and not in a long wait.
    const auto [strip, index] = StripWith(window, title);
    if (!strip) return false;
    // Segments are equally wide, so adding 0.5 aims at the middle of one: with a width of 80 and
    // index 2, x is 200, halfway between 160 and 240. The qualified call takes the height of
    // QWidget whatever the strip itself declares under that name.
    const QPoint at(int(strip->segmentWidth() * (index + 0.5)), strip->QWidget::height() / 2);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// Gives the first visible widget of the type, or null while there is none. Several tabs can hold a
// screen of the same class, so the result depends on the tab shown at the moment of the call.
template <class Screen>
Screen* Shown(QWidget* window) {
    for (Screen* screen : window->findChildren<Screen*>())
        if (screen->isVisible()) return screen;
    return nullptr;
}

TEST(TradeControllersProgram, TheTradingScreensAreReachedAfterALogin) {
    // The presenter is installed by address, so it is declared before the market and the delegate
    // and is uninstalled before this function ends.
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    std::string error;
    market::CMarket m(marketrig::DemoFirmOptions({}, &error));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(m.Start(&error)) << error;
    // An open order of the demo account: a buy at the limit-down price.
    const market::Security* stock = nullptr;
    // The first match is enough. rfind with position 0 is a prefix test: a code such as 600000
    // passes, one such as 688001 is skipped.
    for (const market::Security& s : m.Universe().All())
        if (s.m_kind == market::Kind::kStock && s.m_nSetcode == market::kSH && s.m_strCode.rfind("688", 0) != 0) {
            stock = &s;
            break;
        }
    ASSERT_NE(stock, nullptr);
    const market::Quote q = m.Data().QuoteAt(*stock, m.Clock().Now(), 1);
    CTcLoopbackResult placed;
    // The order goes straight to the trade desk before the program starts, so the screens have to
    // fetch it themselves. The lambda hands over one input field per id and an empty string for
    // ids it does not know.
    m.Desk()->Call(
        202, "10001",
        [&](WORD id) -> std::string {
            if (id == 130) return "0";
            if (id == 140) return stock->m_strCode;
            if (id == 144) return "100";
            if (id == 145) return market::Decimal(q.m_fDownLimit, stock->m_nDecimals);
            return {};
        },
        &placed);
    // The row counts checked later rest on this one order, so a refusal ends the test with the
    // desk's own message.
    ASSERT_EQ(placed.m_nReturn, 0) << placed.m_strMessage;

    KivJyCoreV2::ResetSharedInstanceForTesting();
    {
        // The enclosing block destroys the delegate before the session manager shuts down and the
        // market stops, so the ports it was given outlive it.
        marketrig::TradingDelegate delegate(m.QuotePort(), m.TradePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        // Connected before launch, so the signal cannot be missed. The lambda writes to a local
        // flag, which lives as long as the delegate's block.
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        // The order of the two checks matters: GetTradeLoginWindow is dereferenced only once
        // hasLoginWindow is true.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); }, kWaitMs));
        ASSERT_TRUE(delegate.tradeError().isEmpty()) << delegate.tradeError().toStdString();
        KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(login, nullptr);
        login->account_Combobox->setEditText(QStringLiteral("10001"));
        login->password_Text->setText(QStringLiteral("111111"));
        login->m_loginbutton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kWaitMs));
        // The trading page must be in front before a tab is looked up, because StripWith skips
        // strips that are not visible.
        delegate.appMainWindowController()->SwitchJy();
        QWidget* window = delegate.appMainWindowController()->window();

        ASSERT_TRUE(ClickTab(window, QStringLiteral("撤单")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown<ETradeWTCancelView>(window) != nullptr; }, kWaitMs));
        ETradeWTCancelView* cancel = Shown<ETradeWTCancelView>(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->model().numberOfRows() == 1; }, kWaitMs))
            << "the open order, loaded as the tab appeared";
        EXPECT_EQ(cancel->model().cellText(0, 3), QString::fromStdString(stock->m_strCode));
        EXPECT_FALSE(cancel->model().m_bdrwtcx);

        ASSERT_TRUE(ClickTab(window, QStringLiteral("当日委托")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Looked up anew at each poll, since the cancel tab and this one use the same
                // class. The m_bdrwtcx flag keeps the cancel screen, which also has one row, from
                // satisfying the wait.
                ETradeWTCancelView* today = Shown<ETradeWTCancelView>(window);
                return today && today->model().m_bdrwtcx && today->model().numberOfRows() == 1;
            },
            kWaitMs));

        ASSERT_TRUE(ClickTab(window, QStringLiteral("银证转账")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown<ETradeBankView>(window) != nullptr; }, kWaitMs));
        ETradeBankView* bank = Shown<ETradeBankView>(window);
        EXPECT_EQ(bank->model().tag(), 10) << "the first bank tab moves money in";
        // The tag can be read at once, but the banks come with an answer and have to be waited
        // for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bank->model().banks().size() == 2; }, kWaitMs));
        ASSERT_TRUE(ClickTab(window, QStringLiteral("银行余额")));
        // Both bank tabs show an ETradeBankView, so the switch is recognised by the pointer
        // changing, not by the type.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown<ETradeBankView>(window) != bank; }, kWaitMs));
        EXPECT_EQ(Shown<ETradeBankView>(window)->model().tag(), 13);

        ASSERT_TRUE(ClickTab(window, QStringLiteral("修改密码")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown<ETradePasswordView>(window) != nullptr; }, kWaitMs));
        EXPECT_NE(Shown<ETradePasswordView>(window)->model().m_pclient, nullptr);
        // The message after the expectation is evaluated only on failure, so records()[0] is not
        // read while the list is empty.
        EXPECT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();

        KivJyCoreV2::sharedInstance().QuitAllClient();
        window->close();
    }
    // Taken down from the outside in: sessions first, then the shared core and the presenter, and
    // last the market that answered them.
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    kiv::platform::AlertPresenter::install(nullptr);
    m.Stop();
}

}  // namespace
