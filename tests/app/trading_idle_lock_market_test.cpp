// End to end: the idle lock with the buy tab of the trading page open,
// against the local market. The page's own timers run (on a manual clock
// the whole program uses) and refresh its queries every minute, sending
// trading requests to the demo firm; those never count as activity. Only
// the user's input does: a key, a click or a scroll starts the idle time
// again, and trading locks the idle minutes after the last of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/LockScreen.h"
#include "app/MainFrameWindow.h"
#include "marketrig/MarketHome.h"
#include "marketrig/TradingDelegate.h"
#include "support/bundle_version.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/config/ControllerCustomSetting.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/ManualClock.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kIdleLockWaitMs = 60000;
constexpr int kIdleLockMinutes = 2;

class BuyTabDelegate : public marketrig::TradingDelegate {
public:
    using marketrig::TradingDelegate::TradingDelegate;
    void OnUnZipOK() override {
        m_dropError = marketrig::DropTradingWebTabs(kiv::platform::paths::homeFolder());
        marketrig::TradingDelegate::OnUnZipOK();
    }
    QString m_dropError;
};

// The requests the demo firm's port has taken, of every function.
int FirmRequestCount(market::CMarket& m) {
    int count = 0;
    for (int function = 0; function <= 0xFFFF; ++function)
        count += m.TradeServer()->GetRequestCount(static_cast<WORD>(function));
    return count;
}

class TradingIdleLock : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::platform::Clock::install(&clock);
        kiv::platform::AlertPresenter::install(&alerts);
        KivJyCoreV2::ResetSharedInstanceForTesting();
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_JY_LOCKED,
            [this](const kiv::platform::Notification&) { locks.push_back(clock.elapsed()); });
    }
    void TearDown() override {
        kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        SessionMgr::Instance().Shutdown();
        KivJyCoreV2::ResetSharedInstanceForTesting();
        kiv::platform::AlertPresenter::install(nullptr);
        kiv::platform::Clock::install(nullptr);
    }

    // Waits for the condition while the program's time runs on.
    bool Until(const std::function<bool()>& condition) {
        return QTest::qWaitFor(
            [&] {
                clock.advance(milliseconds(50));
                return condition();
            },
            kIdleLockWaitMs);
    }
    // Lets the program's time run for that long, a tenth of a second at a
    // time, with the answers of the market taken in on the way.
    void Run(seconds span) {
        for (auto ran = milliseconds(0); ran < span; ran += milliseconds(100)) {
            clock.advance(milliseconds(100));
            QCoreApplication::processEvents();
        }
    }

    kiv::platform::ManualClock clock{QDateTime::currentDateTime()};
    kiv::platform::RecordingAlertPresenter alerts;
    QObject observer;
    std::vector<kiv::platform::Clock::Duration> locks;
};

TEST_F(TradingIdleLock, TheBuyTabsRefreshesKeepNoTradeUnlockedOnlyTheUsersInputDoes) {
    std::string error;
    market::CMarket m(marketrig::DemoFirmOptions({}, &error));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(m.Start(&error)) << error;
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    {
        BuyTabDelegate delegate(m.QuotePort(), m.TradePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(Until([&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); }));
        ASSERT_TRUE(delegate.tradeError().isEmpty()) << delegate.tradeError().toStdString();
        ASSERT_TRUE(delegate.m_dropError.isEmpty()) << delegate.m_dropError.toStdString();
        KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(login, nullptr);
        login->account_Combobox->setEditText(QStringLiteral("10001"));
        login->password_Text->setText(QStringLiteral("111111"));
        login->m_loginbutton->click();
        ASSERT_TRUE(Until([&] { return shown; }));
        ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();

        // A lock time of two minutes, wherever the core reads it from.
        const std::uint64_t shipped = ControllerCustomSetting::sharedInstance().nJYLockTime();
        ControllerCustomSetting::sharedInstance().setNJYLockTime(kIdleLockMinutes);
        if (delegate.m_custom()) delegate.m_custom()->setNJYLockTime(kIdleLockMinutes);
        ASSERT_EQ(core.LockLimitSeconds(), kIdleLockMinutes * 60);

        MainFrameWindow* window = delegate.appMainWindowController()->window();
        window->resize(1280, 800);
        delegate.appMainWindowController()->SwitchJy();
        QApplication::setActiveWindow(window);
        Run(seconds(2));
        QWidget* typed = QApplication::focusWidget() ? QApplication::focusWidget() : window;

        // The user presses a key: the idle time starts now.
        QTest::keyClick(typed, Qt::Key_Shift);
        const auto start = clock.elapsed();
        EXPECT_EQ(core.lastTradeOperationTime(), clock.now());
        const int requestsBefore = FirmRequestCount(m);

        // The page's refresh a minute on sends its queries to the firm (the
        // program's time stands while they travel)...
        Run(seconds(61));
        EXPECT_TRUE(QTest::qWaitFor([&] { return FirmRequestCount(m) > requestsBefore; }, kIdleLockWaitMs))
            << "the buy tab refreshed its queries";
        // ...and up to the idle time less a second there is no lock.
        Run(seconds(kIdleLockMinutes * 60 - 1 - 61));
        EXPECT_TRUE(locks.empty());
        EXPECT_FALSE(core.IsTradeLocked());
        Run(seconds(2));
        ASSERT_EQ(locks.size(), 1u) << "the refreshes kept trading unlocked";
        EXPECT_GE(locks[0] - start, seconds(kIdleLockMinutes * 60));
        EXPECT_LE(locks[0] - start, seconds(kIdleLockMinutes * 60 + 1));
        auto* lock = window->findChild<LockScreen*>();
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->isVisible());
        // The password field takes what the user types next, on the page
        // locked under their eyes and again when they come back to it from
        // the quote page; no keyboard wizard shows the typed password.
        EXPECT_EQ(QApplication::focusWidget(), lock->passwordText());
        delegate.appMainWindowController()->SwitchHq();
        Run(seconds(1));
        delegate.appMainWindowController()->SwitchJy();
        Run(seconds(1));
        ASSERT_TRUE(lock->isVisible());
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        EXPECT_EQ(focused, lock->passwordText());
        QTest::keyClicks(focused, QStringLiteral("111111"));
        QWidget* wizard = delegate.appMainWindowController()->webWindow();
        EXPECT_FALSE(wizard && wizard->isVisible()) << "the keyboard wizard took the password";
        QTest::keyClick(focused, Qt::Key_Return);
        ASSERT_FALSE(core.IsTradeLocked()) << "the typed password did not unlock";

        // A click and later a scroll each start the idle time again.
        locks.clear();
        QTest::mouseClick(typed, Qt::LeftButton);
        const auto clicked = clock.elapsed();
        Run(seconds(90));
        QWheelEvent wheel(QPointF(5, 5), window->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(typed, &wheel);
        const auto scrolled = clock.elapsed();
        Run(seconds(kIdleLockMinutes * 60 - 1));
        EXPECT_TRUE(locks.empty()) << "locked " << (clock.elapsed() - clicked).count() << " ms after the click";
        Run(seconds(2));
        ASSERT_EQ(locks.size(), 1u);
        EXPECT_LE(locks[0] - scrolled, seconds(kIdleLockMinutes * 60 + 1));
        core.QuitAllClient();
        window->close();
        ControllerCustomSetting::sharedInstance().setNJYLockTime(shipped);
    }
    m.Stop();
}

}  // namespace
