// End to end: the trading lock screen takes what the user types, in the
// program against the local market. Locked while the page is shown, the
// page's own button in the left column clicked (which takes the keyboard
// focus to the column), the trading password typed and Return: the page
// unlocks, and no keyboard spirit opened with the digits. Locked while the
// keyboard spirit holds the keyboard, the password typed next reaches the
// lock screen too.
#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivMacTabBar.h"
#include "app/LockScreen.h"
#include "app/MainFrameWindow.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

using tradepagetest::TradePageRig;

class LockKeys : public TradePageRig {
protected:
    void SetUp() override {
        TradePageRig::SetUp();
        kiv::platform::NotificationCenter::defaultCenter().addObserver(&observer, kiv::notifications::MSG_UNLOCK_OK,
                                                                       [this](const auto&) { ++unlocks; });
    }

    // Locks trading as the menu's lock command does; the page's lock view.
    LockScreen* Lock() {
        delegate->menuClick(7103);
        auto* page = dynamic_cast<KivJyComboController*>(delegate->appMainWindowController()->currentScreen());
        return page ? dynamic_cast<LockScreen*>(page->m_lockview()) : nullptr;
    }

    QWidget* MainWindow() { return delegate->appMainWindowController()->window(); }

    // The keyboard spirit's window, when it is on screen.
    QWidget* Spirit() {
        QWidget* web = delegate->appMainWindowController()->webWindow();
        return web && web->isVisible() ? web : nullptr;
    }

    // Each key goes to the widget that has the focus when it is typed, as
    // the keyboard's keys do.
    static void Type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    QObject observer;
    int unlocks = 0;
};

TEST_F(LockKeys, AClickOnThePagesOwnButtonLeavesThePasswordTheKeys) {
    Launch();
    if (HasFatalFailure()) return;
    MainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainWindow()));
    LockScreen* lock = Lock();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), lock->passwordText());

    // The trading page's button, pressed again as a user does to be sure.
    KivMacTabBar* bar = delegate->appMainWindowController()->tabBar();
    KivMacTabBarItem* own = bar->items().at(static_cast<std::size_t>(bar->selecteIndex()));
    QTest::mouseClick(own, Qt::LeftButton);
    ASSERT_TRUE(QApplication::focusWidget());
    Type(QStringLiteral("111111"));
    EXPECT_EQ(unlocks, 1) << "the password reached the lock screen";
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(Spirit(), nullptr) << "the digits opened the keyboard spirit";
}

TEST_F(LockKeys, ALockWhileTheKeyboardSpiritHoldsTheKeysTakesThemBack) {
    Launch();
    if (HasFatalFailure()) return;
    MainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainWindow()));
    // A digit typed beside the page's fields opens the keyboard spirit.
    delegate->appMainWindowController()->tabBar()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_6);
    QWidget* spirit = Spirit();
    ASSERT_NE(spirit, nullptr);
    // The activations the spirit's showing asked for are all carried out
    // before the lock: the spirit holds the keyboard then.
    spirit->activateWindow();
    QTest::qWait(300);
    ASSERT_EQ(QApplication::activeWindow(), spirit) << "the spirit holds the keyboard";

    LockScreen* lock = Lock();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == MainWindow(); }, 2000))
        << "the main window takes the keyboard back";
    Type(QStringLiteral("111111"));
    EXPECT_EQ(unlocks, 1) << "the password reached the lock screen";
    EXPECT_FALSE(lock->isVisible());
}

}  // namespace
