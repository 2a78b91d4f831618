// End to end: the demo account logs in from the start-up's login window
// against the local market, the trading page shows its label, the idle
// check locks the page and the demo password unlocks it. The credit
// account logs in from the menu's login window onto the credit page,
// which keeps its own label, and a second ordinary account makes the
// ordinary page's list, where picking the first makes it active again.
#include <gtest/gtest.h>

#include <QLineEdit>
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
#include "marketrig/TradingDelegate.h"
#include "support/bundle_version.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/platform/ManualClock.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// Each test runs the whole program in this process against a market it starts itself, and drives
// it through its real windows while QTest waits keep the event loop turning. The trading core, the
// alert presenter, the notification centre and the session manager are shared by the process, so a
// test sets them up before the delegate exists and puts them back once the delegate is gone. The
// market is started first, because the delegate needs its ports, and stopped last, after its
// clients have shut down. LogIn only sends the form; the test then waits for a window, a flag or a
// notification to learn the outcome.
constexpr int kTradingPageMarketWaitMs = 40000;

class PageTradingDelegate : public marketrig::MarketDelegate {
public:
    // The quote port goes to the base class at once; the trade port is only kept, until OnUnZipOK
    // writes it into the home folder.
    PageTradingDelegate(int quotePort, int tradePort) : marketrig::MarketDelegate(quotePort), m_trade(tradePort) {}
    // The trading page's web tab stays empty here: the page is what is
    // tested, not the web page its tab shows. (Its first tab, the buy
    // screen, is made as in the program.)
    void OnUnZipOK() override {
        // Both changes to the home folder come before the base handler, so that whatever it starts
        // finds them in place. The second is tried only if the first gave no error, so
        // m_tradeError holds the first failure.
        m_tradeError = marketrig::PointHomeAtTradePort(kiv::platform::paths::homeFolder(), m_trade);
        if (m_tradeError.isEmpty()) m_tradeError = marketrig::DropTradingWebTabs(kiv::platform::paths::homeFolder());
        // Runs even after an error: the start-up goes on, and the test reads m_tradeError itself.
        marketrig::MarketDelegate::OnUnZipOK();
    }
    // Empty when both changes to the home folder went through.
    QString m_tradeError;

private:
    int m_trade;
};

// Fills in the login form and presses its button, without waiting for the answer. With no branch
// given, the form keeps the branch it already shows. A failed ASSERT ends only this function, not
// the test that called it.
void LogIn(KivTradeLoginControllerV2* login, const char* account, const char* password, const char* branch = nullptr) {
    if (branch) {
        // findText gives -1 for a branch that is not in the list, which the next check turns into
        // a failure naming the branch.
        const int index = login->yyb_Combobox->findText(QString::fromUtf8(branch));
        ASSERT_GE(index, 0) << branch;
        login->yyb_Combobox->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is emitted by hand for the form to react as it would to a real pick.
        emit login->yyb_Combobox->activated(index);
    }
    login->account_Combobox->setEditText(QString::fromLatin1(account));
    login->password_Text->setText(QString::fromLatin1(password));
    login->m_loginbutton->click();
}

// One login carried through label, idle lock and unlock. The idle check is called directly under a
// clock set a day ahead, so the test does not have to sit through the idle time.
TEST(TradingPageMarket, LoginLabelIdleLockAndUnlock) {
    // Lives longer than the core, whose idle timer runs on it after the lock.
    kiv::platform::ManualClock idleClock(QDateTime::currentDateTime().addSecs(24 * 3600));
    // Alerts are recorded here, so an empty record after the login shows that the program had
    // nothing to complain about.
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    market::MarketOptions options;
    options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
    options.m_bLive = false;
    options.m_bPushThread = false;
    options.m_nTradeCipherMode = 2;
    // The key pair has to be in the options before the market is built from them.
    ASSERT_TRUE(market::ReadFirmKey(std::string(KIV_SOURCE_DIR) + "/tools/market/demo-firm.key",
                                    &options.m_firmPublicKey, &options.m_firmPrivateKey));
    market::CMarket m(options);
    std::string error;
    ASSERT_TRUE(m.Start(&error)) << error;
    QStringList unlocks;
    QObject observer;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    // The handler writes to a local list, so the observer is removed before the test ends.
    centre.addObserver(&observer, kiv::notifications::MSG_UNLOCK_OK, [&](const auto& n) { unlocks << n.name; });
    // Starts from a core without the logins of an earlier test. The reference below is taken after
    // the reset, so it names the instance the program is going to use.
    KivJyCoreV2::ResetSharedInstanceForTesting();
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    {
        // The inner scope destroys the delegate and its windows before the shared objects are shut
        // down below.
        PageTradingDelegate delegate(m.QuotePort(), m.TradePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        // Connected before the launch, so the signal cannot be missed.
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
                            kTradingPageMarketWaitMs));
        ASSERT_TRUE(delegate.m_tradeError.isEmpty()) << delegate.m_tradeError.toStdString();
        KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(login, nullptr);
        LogIn(login, "10001", "111111");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kTradingPageMarketWaitMs));
        // The message is evaluated only when the check fails, and then there is a first record to
        // read.
        ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();

        // The trading page shows the demo account.
        delegate.appMainWindowController()->SwitchJy();
        auto* combo = delegate.appMainWindowController()->window()->findChild<CustonComboBox*>("KivJyComboBox");
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 1);
        EXPECT_TRUE(combo->currentText().contains(QStringLiteral("10001 (普通)")))
            << combo->currentText().toStdString();
        // The pop-up after the page appears leaves a logged-in user alone.
        QTest::qWait(700);
        EXPECT_FALSE(delegate.GetTradeLoginWindow()->isVisible());

        // A day later the idle check locks the page.
        kiv::platform::Clock::install(&idleClock);
        // Calls the idle check by hand while the later clock is in place; the clock is taken out
        // again straight after, so the rest of the test runs on ordinary time.
        core.OnTime();
        kiv::platform::Clock::install(nullptr);
        ASSERT_TRUE(core.IsTradeLocked());
        auto* lock = delegate.appMainWindowController()->window()->findChild<LockScreen*>();
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->isVisible());

        // The demo password lets the user back in.
        lock->passwordText()->setText(QStringLiteral("111111"));
        // Calls the button's handler directly. The checks below follow without a wait, so the
        // unlocking has to be complete when this returns.
        lock->doneButtonClick();
        // Compares the whole list, so a missing notification fails and so does a second one.
        EXPECT_EQ(unlocks, QStringList{kiv::notifications::MSG_UNLOCK_OK});
        EXPECT_FALSE(lock->isVisible());
        EXPECT_FALSE(core.IsTradeLocked());
        core.QuitAllClient();
        delegate.appMainWindowController()->window()->close();
    }
    // The market still runs while the sessions and the core are taken down, and is stopped only
    // after them.
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    centre.removeObserver(&observer);
    kiv::platform::AlertPresenter::install(nullptr);
    m.Stop();
}

// The trading page on screen: its account list.
CustonComboBox* ShownCombo(QWidget* window) {
    // The account boxes of both pages have the same object name, so being visible is what tells
    // the shown page's box from the other.
    for (CustonComboBox* combo : window->findChildren<CustonComboBox*>("KivJyComboBox"))
        if (combo->isVisible()) return combo;
    return nullptr;
}

// The texts in list order; a null box gives an empty list, as the loop tests the pointer before it
// asks for the count.
QStringList Labels(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; combo && i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// The box of each page is kept as a pointer and compared later, which shows whether a login turned
// to another page or came back to the same one.
TEST(TradingPageMarket, TheCreditAccountHasItsPageAndAPickSwitchesTheOrdinaryAccount) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    std::string error;
    using marketrig::DemoAccountOf;
    // Only the two further accounts are listed; 10001, which logs in first, comes with the demo
    // firm's own options.
    market::CMarket m(
        marketrig::DemoFirmOptions({DemoAccountOf("20001", "200000001", "王五", market::DemoAccount::kCredit),
                                    DemoAccountOf("10002", "100000002", "李四", market::DemoAccount::kOrdinary)},
                                   &error));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(m.Start(&error)) << error;
    std::vector<QVariantMap> posted;
    QObject observer;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    // Keeps the details of each login notification; the size of the list also serves as the sign
    // that a login has arrived.
    centre.addObserver(&observer, kiv::notifications::MSG_LOGIN_OK,
                       [&](const kiv::platform::Notification& n) { posted.push_back(n.userInfo); });
    KivJyCoreV2::ResetSharedInstanceForTesting();
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    {
        PageTradingDelegate delegate(m.QuotePort(), m.TradePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
                            kTradingPageMarketWaitMs));
        KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(login, nullptr);
        LogIn(login, "10001", "111111");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kTradingPageMarketWaitMs));
        QWidget* window = delegate.appMainWindowController()->window();
        delegate.appMainWindowController()->SwitchJy();
        CustonComboBox* ordinary = ShownCombo(window);
        ASSERT_NE(ordinary, nullptr);
        ASSERT_EQ(Labels(ordinary).size(), 1);

        // From the menu's login window the credit account logs in through
        // its branch; the main window turns to the credit page.
        const auto logInFromTheMenu = [&](const char* branch, const char* account) {
            // Counted before the form is sent, so a notification posted during the click itself is
            // not overlooked. With one already there, the wait ends at two.
            const std::size_t before = posted.size();
            delegate.menuClick(7100);
            ASSERT_TRUE(delegate.GetTradeLoginWindow()->isVisible());
            LogIn(login, account, "111111", branch);
            // An alert ends the wait too, so a refused login fails at once with the alert's text
            // instead of using up the 40 seconds.
            ASSERT_TRUE(QTest::qWaitFor([&] { return posted.size() > before || !alerts.records().empty(); },
                                        kTradingPageMarketWaitMs));
            ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.GetTradeLoginWindow()->isVisible(); },
                                        kTradingPageMarketWaitMs));
        };
        logInFromTheMenu("演示证券融资融券部", "20001");
        CustonComboBox* credit = ShownCombo(window);
        ASSERT_NE(credit, nullptr);
        EXPECT_NE(credit, ordinary) << "the credit page is another page";
        EXPECT_EQ(Labels(credit), QStringList{QStringLiteral("王五  20001 (信用)")});
        EXPECT_EQ(credit->currentText(), QStringLiteral("王五  20001 (信用)"));
        EXPECT_EQ(Labels(ordinary).size(), 1) << "each page keeps the accounts of its kind";
        EXPECT_TRUE(Labels(ordinary).front().endsWith(QStringLiteral("10001 (普通)")));

        // A second ordinary account, then a pick of the first.
        logInFromTheMenu("演示证券北京营业部", "10002");
        EXPECT_EQ(ShownCombo(window), ordinary);
        // The first label is compared with itself here, its text having been checked above; what
        // this adds is that there are exactly two entries and the new account comes second.
        ASSERT_EQ(Labels(ordinary), (QStringList{Labels(ordinary).front(), QStringLiteral("李四  10002 (普通)")}));
        EXPECT_EQ(ordinary->currentIndex(), 1);
        // Emptied so that the first entry below can only come from the pick, not from the logins
        // before it.
        posted.clear();
        ordinary->setCurrentIndex(0);
        // As with the branch, setting the index does not send activated, so the user's pick is
        // completed by hand.
        emit ordinary->activated(0);
        // Kind 0 is the ordinary account and kind 1, asked for below, the credit one; each kind
        // has its own active account.
        const auto active = core.GetActiveClientInfo(0);
        ASSERT_TRUE(active && active->mainzjzh());
        EXPECT_EQ(active->mainzjzh()->account(), QStringLiteral("10001"));
        ASSERT_FALSE(posted.empty());
        // value(0) gives an empty string for an empty list, so missing details fail the comparison
        // instead of stopping the program.
        EXPECT_EQ(posted.front().value("ZJZH").toStringList().value(0), QStringLiteral("10001"));
        EXPECT_EQ(posted.front().value("HostType").toString(), QStringLiteral("0"));
        EXPECT_EQ(ordinary->currentIndex(), 0);
        const auto creditActive = core.GetActiveClientInfo(1);
        ASSERT_TRUE(creditActive && creditActive->mainzjzh());
        EXPECT_EQ(creditActive->mainzjzh()->account(), QStringLiteral("20001")) << "the credit account stays active";
        EXPECT_EQ(Labels(credit).size(), 1);
        core.QuitAllClient();
        window->close();
    }
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    centre.removeObserver(&observer);
    kiv::platform::AlertPresenter::install(nullptr);
    m.Stop();
}

}  // namespace
