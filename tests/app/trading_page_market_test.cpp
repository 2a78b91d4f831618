// End to end: the demo account logs in from the start-up's login window
// against the local market, the trading page shows its label, the idle
// check locks the page and the demo password unlocks it.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/LockScreen.h"
#include "app/MainFrameWindow.h"
#include "market/Market.h"
#include "market/MarketConfig.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/MarketHome.h"
#include "quote/screens/KivJyComboController.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/platform/ManualClock.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kWaitMs = 40000;

class TradingDelegate : public marketrig::MarketDelegate {
public:
    TradingDelegate(int quotePort, int tradePort) : marketrig::MarketDelegate(quotePort), m_trade(tradePort) {}
    void OnUnZipOK() override {
        m_tradeError = marketrig::PointHomeAtTradePort(kiv::platform::paths::homeFolder(), m_trade);
        DropWebTabs();
        marketrig::MarketDelegate::OnUnZipOK();
    }
    QString m_tradeError;

private:
    // The trading page's tabs stay empty here: the page is what is tested,
    // not the web pages its tabs show.
    static void DropWebTabs() {
        QFile file(kiv::platform::paths::homeFolder() + QStringLiteral("syscfg/UIConfig.xml"));
        if (!file.open(QIODevice::ReadOnly)) return;
        QString layout = QString::fromUtf8(file.readAll());
        file.close();
        layout.remove(QRegularExpression(QStringLiteral(R"(<Item ID="(PT|XY)_[A-Z]+" Type="JyURL"[^>]*/>)")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(layout.toUtf8());
    }

    int m_trade;
};

void LogIn(KivTradeLoginControllerV2* login, const char* account, const char* password) {
    login->account_Combobox->setEditText(QString::fromLatin1(account));
    login->password_Text->setText(QString::fromLatin1(password));
    login->m_loginbutton->click();
}

TEST(TradingPageMarket, LoginLabelIdleLockAndUnlock) {
    // Lives longer than the core, whose idle timer runs on it after the lock.
    kiv::platform::ManualClock idleClock(QDateTime::currentDateTime().addSecs(24 * 3600));
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    market::MarketOptions options;
    options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
    options.m_bLive = false;
    options.m_bPushThread = false;
    options.m_nTradeCipherMode = 2;
    ASSERT_TRUE(market::ReadFirmKey(std::string(KIV_SOURCE_DIR) + "/tools/market/demo-firm.key",
                                    &options.m_firmPublicKey, &options.m_firmPrivateKey));
    market::CMarket m(options);
    std::string error;
    ASSERT_TRUE(m.Start(&error)) << error;
    QStringList unlocks;
    QObject observer;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    centre.addObserver(&observer, kiv::notifications::MSG_UNLOCK_OK, [&](const auto& n) { unlocks << n.name; });
    KivJyCoreV2::ResetSharedInstanceForTesting();
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    {
        TradingDelegate delegate(m.QuotePort(), m.TradePort());
        delegate.setBundleVersion(QStringLiteral("9.41"));
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); }, kWaitMs));
        ASSERT_TRUE(delegate.m_tradeError.isEmpty()) << delegate.m_tradeError.toStdString();
        KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(login, nullptr);
        LogIn(login, "10001", "111111");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kWaitMs));
        ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();

        // The trading page shows the demo account.
        delegate.appMainWindowController()->SwitchJy();
        auto* combo = delegate.appMainWindowController()->window()->findChild<CustonComboBox*>("KivJyComboBox");
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 1);
        EXPECT_TRUE(combo->currentText().contains(QStringLiteral("10001 (普通)"))) << combo->currentText().toStdString();
        // The pop-up after the page appears leaves a logged-in user alone.
        QTest::qWait(700);
        EXPECT_FALSE(delegate.GetTradeLoginWindow()->isVisible());

        // A day later the idle check locks the page.
        kiv::platform::Clock::install(&idleClock);
        core.OnTime();
        kiv::platform::Clock::install(nullptr);
        ASSERT_TRUE(core.IsTradeLocked());
        auto* lock = delegate.appMainWindowController()->window()->findChild<LockScreen*>();
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->isVisible());

        // The demo password lets the user back in.
        lock->passwordText()->setText(QStringLiteral("111111"));
        lock->doneButtonClick();
        EXPECT_EQ(unlocks, QStringList{kiv::notifications::MSG_UNLOCK_OK});
        EXPECT_FALSE(lock->isVisible());
        EXPECT_FALSE(core.IsTradeLocked());
        core.QuitAllClient();
        delegate.appMainWindowController()->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    centre.removeObserver(&observer);
    kiv::platform::AlertPresenter::install(nullptr);
    m.Stop();
}

}  // namespace
