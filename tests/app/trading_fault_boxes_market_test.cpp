// End to end: the boxes a fault of the trading link leaves. With the buy
// tab of the trading page open against the local market, the link drops and
// cannot come back for a while: the refresh of the page's query tabs fails
// on both grids alike, and one box tells of it, not one per grid. Once the
// link is back the next refresh is answered and the box is gone.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "market/Market.h"
#include "marketrig/TradingDelegate.h"
#include "support/bundle_version.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kFaultBoxesWaitMs = 90000;

// The boxes open now whose text tells of a failed query.
int QueryFailureBoxes(const kiv::platform::RecordingAlertPresenter& alerts) {
    int count = 0;
    for (const kiv::platform::AlertRequest& open : alerts.openRequests())
        if (open.informativeText.startsWith(QStringLiteral("错误信息:"))) ++count;
    return count;
}

int QueryFailureRequests(const kiv::platform::RecordingAlertPresenter& alerts) {
    int count = 0;
    for (const auto& record : alerts.records())
        if (record.request.informativeText.startsWith(QStringLiteral("错误信息:"))) ++count;
    return count;
}

// Asks the page's query tabs to refresh (as an order sent does), at most
// twice a second however often it is called.
void RefreshTradingQueries() {
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < 500) return;
    last.start();
    kiv::platform::NotificationCenter::defaultCenter().postNotification(kiv::notifications::MSG_WT_SEND);
}

TEST(TradingFaultBoxesMarket, OneBoxForTheFailedQueriesGoneOnceTheLinkIsBack) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    alerts.holdResponses(true);
    std::string error;
    market::CMarket m(marketrig::DemoFirmOptions({}, &error));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(m.Start(&error)) << error;
    KivJyCoreV2::ResetSharedInstanceForTesting();
    {
        marketrig::TradingDelegate delegate(m.QuotePort(), m.TradePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
                            kFaultBoxesWaitMs));
        KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(login, nullptr);
        login->account_Combobox->setEditText(QStringLiteral("10001"));
        login->password_Text->setText(QStringLiteral("111111"));
        login->m_loginbutton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kFaultBoxesWaitMs));
        ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
        delegate.appMainWindowController()->window()->resize(1280, 800);
        delegate.appMainWindowController()->SwitchJy();

        // The link drops and cannot open again: both query tabs fail alike.
        m.SetSilentBeforeOpen(true);
        m.DropTradeLinks();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                RefreshTradingQueries();
                return QueryFailureRequests(alerts) >= 2;
            },
            kFaultBoxesWaitMs))
            << "the grids' queries did not fail";
        EXPECT_EQ(QueryFailureBoxes(alerts), 1) << "one box for the one cause";
        EXPECT_EQ(alerts.openCount(), 1);

        // The link is back: the next refresh is answered and the box goes.
        m.SetSilentBeforeOpen(false);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                RefreshTradingQueries();
                return QueryFailureBoxes(alerts) == 0;
            },
            kFaultBoxesWaitMs))
            << "the box of the failure stays after the link is back";
        EXPECT_EQ(alerts.openCount(), 0);
        KivJyCoreV2::sharedInstance().QuitAllClient();
        delegate.appMainWindowController()->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    alerts.clear();
    kiv::platform::AlertPresenter::install(nullptr);
    m.Stop();
}

}  // namespace
