// The trading page: its account list driven by notifications, the switch
// of the active account, the lock and unlock, geometry and the login
// pop-up.
#include <chrono>

#include <QComboBox>
#include <QPointer>

#include "TradingPageFixture.h"

namespace tradingpage {
namespace {

using namespace std::chrono_literals;

// The label is the name, two spaces, the account number and the kind in brackets. Labels are
// compared as whole strings, and a quit notification carries the same text as its object, so the
// spacing matters.
const QString kZhang = QStringLiteral("张三  10001 (普通)");
const QString kLi = QStringLiteral("李四  10002 (普通)");
const QString kWang = QStringLiteral("王五  10003 (普通)");

// Only the credit id gives 1; an id the page does not know counts as ordinary, 0.
TEST_F(TradingPageTest, HostTypeComesFromTheItemId) {
    EXPECT_EQ(Page(QStringLiteral("PTJYCOMBO"))->m_nhosttype(), 0);
    EXPECT_EQ(Page(QStringLiteral("XYJYCOMBO"))->m_nhosttype(), 1);
    EXPECT_EQ(Page(QStringLiteral("OTHER"))->m_nhosttype(), 0);
}

TEST_F(TradingPageTest, FirstLoginAddsOneLabelAndASecondAddsNothing) {
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    EXPECT_TRUE(page->model().labels().isEmpty());
    // An empty combo box gives an empty text, and QString compares null and empty strings as
    // equal, so QString() stands for no title throughout these tests.
    EXPECT_EQ(page->m_loginzhCombo()->currentText(), QString());

    LogIn(Account(2001, QStringLiteral("10001"), QStringLiteral("张三"), 0));
    EXPECT_EQ(page->model().labels(), QStringList{kZhang});
    EXPECT_EQ(page->m_loginzhCombo()->currentText(), kZhang);

    // The notification comes again while the core still has the same single client. The page must
    // compare with what it lists and not append, or the account would appear twice.
    Post(kiv::notifications::MSG_LOGIN_OK);
    EXPECT_EQ(page->model().labels(), QStringList{kZhang});
    EXPECT_EQ(page->m_loginzhCombo()->count(), 1);
}

// The page is made after the login, so no login notification can reach it; the label has to come
// from the accounts the core already holds.
TEST_F(TradingPageTest, AnAccountAlreadyLoggedInShowsWhenThePageLoads) {
    LogIn(Account(2001, QStringLiteral("10001"), QStringLiteral("张三"), 0));
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    EXPECT_EQ(page->m_loginzhCombo()->currentText(), kZhang);
}

// Both pages are alive during both logins, so each one hears of the other kind's account and has
// to leave it out by host type.
TEST_F(TradingPageTest, BothPagesKeepTheLabelsOfTheirOwnKind) {
    auto ordinary = Page(QStringLiteral("PTJYCOMBO"));
    auto credit = Page(QStringLiteral("XYJYCOMBO"));
    LogIn(Account(2001, QStringLiteral("10001"), QStringLiteral("张三"), 0));
    LogIn(Account(2002, QStringLiteral("80001"), QStringLiteral("张三"), 1));
    EXPECT_EQ(ordinary->model().labels(), QStringList{kZhang});
    EXPECT_EQ(credit->model().labels(), QStringList{QStringLiteral("张三  80001 (信用)")});
}

struct QuitCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<int> picks;  // rows picked before the quit (the last login is shown without)
    std::int32_t session;    // the session the core quits first; 0 for all, -1 for none
    QString quit;            // the notification's object
    QStringList labels;      // after the quit
    QString title;           // shown after the quit
    int loginOkPosted;       // MSG_LOGIN_OK posted by the quit
};

class TradingPageQuit : public TradingPageTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(TradingPageQuit, DropsTheLabelAndMovesTheShownOne) {
    const QuitCase& row = GetParam();
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    LogIn(Account(2001, QStringLiteral("10001"), QStringLiteral("张三"), 0));
    LogIn(Account(2002, QStringLiteral("10002"), QStringLiteral("李四"), 0));
    LogIn(Account(2003, QStringLiteral("10003"), QStringLiteral("王五"), 0));
    for (int pick : row.picks) page->comboBoxSelectionDidChange(pick);
    // A pick posts MSG_LOGIN_OK itself, so the record is emptied here to count only what the quit
    // causes.
    posted.clear();
    // The core quits before the quitting side tells the screens.
    if (row.session == 0) Core().QuitAllClient();
    else if (row.session > 0) Core().QuitClient(*Core().GetClientInfo(row.session), false);

    Post(kiv::notifications::MSG_LOGIN_QUIT, row.quit);

    EXPECT_EQ(page->model().labels(), row.labels);
    EXPECT_EQ(page->m_loginzhCombo()->currentText(), row.title);
    EXPECT_EQ(Count(kiv::notifications::MSG_LOGIN_OK), row.loginOkPosted);
    // A MSG_LOGIN_OK caused by a quit carries no dictionary, while the one caused by a pick
    // describes the account in full.
    for (const auto& note : posted) EXPECT_TRUE(note.userInfo.isEmpty());
}

// When the shown account quits, the label that moves into its row is shown: without row 1, 王五
// slides from row 2 to row 1. When the last row quits there is no such label, and the title goes
// back to row 0. In both cases one MSG_LOGIN_OK follows; if another account quits, or all do,
// there is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, TradingPageQuit,
    ::testing::Values(QuitCase{"ShownMiddle", {1}, 2002, kLi, {kZhang, kWang}, kWang, 1},
                      QuitCase{"ShownLast", {0, 2}, 2003, kWang, {kZhang, kLi}, kZhang, 1},
                      QuitCase{"Another", {0}, 2002, kLi, {kZhang, kWang}, kZhang, 0},
                      QuitCase{"NotListed", {0}, -1, QStringLiteral("赵六  9 (普通)"), {kZhang, kLi, kWang}, kZhang, 0},
                      QuitCase{"All", {1}, 0, QStringLiteral("退出所有账户"), {}, QString(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no label left to move to, so the title must be cleared and not keep the name of the
// account that quit.
TEST_F(TradingPageTest, QuittingTheOnlyAccountEmptiesTheTitle) {
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    LogIn(Account(2001, QStringLiteral("10001"), QStringLiteral("张三"), 0));
    Core().QuitClient(*Core().GetClientInfo(2001), false);
    Post(kiv::notifications::MSG_LOGIN_QUIT, kZhang);
    EXPECT_TRUE(page->model().labels().isEmpty());
    EXPECT_EQ(page->m_loginzhCombo()->currentText(), QString());
}

TEST_F(TradingPageTest, SwitchMakesThePickedAccountActiveAndPostsItsDictionary) {
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    LogIn(Account(2001, QStringLiteral("10001"), QStringLiteral("张三"), 0, QStringLiteral("111111"),
                  {QStringLiteral("10001-1"), QStringLiteral("10001-2")}));
    LogIn(Account(2002, QStringLiteral("10002"), QStringLiteral("李四"), 0));
    // The active account stands first in the core's list, and the latest login takes that place.
    // Checked beforehand, so that the pick below really has something to change.
    ASSERT_EQ(Core().GetAllClientInfo().front()->sessionid(), 2002);
    posted.clear();

    page->comboBoxSelectionDidChange(0);

    EXPECT_EQ(Core().GetAllClientInfo().front()->sessionid(), 2001);
    // Must stop the test on failure, because front() on an empty record is undefined.
    ASSERT_EQ(Count(kiv::notifications::MSG_LOGIN_OK), 1);
    const QVariantMap info = posted.front().userInfo;
    // The login account comes first, followed by the two further accounts given at login, in their
    // order.
    EXPECT_EQ(info.value("ZJZH").toStringList(),
              (QStringList{QStringLiteral("10001"), QStringLiteral("10001-1"), QStringLiteral("10001-2")}));
    EXPECT_EQ(info.value("KHH").toString(), QStringLiteral("K10001"));
    EXPECT_EQ(info.value("Name").toString(), QStringLiteral("张三"));
    // Read through toString, so a number and its text pass alike; the test fixes the values, not
    // their stored type.
    EXPECT_EQ(info.value("HostType").toString(), QStringLiteral("0"));
    EXPECT_EQ(info.value("SessionID").toString(), QStringLiteral("2001"));
    EXPECT_EQ(info.value("QSID").toString(), QStringLiteral("7100"));
    EXPECT_EQ(info.value("AccontType").toString(), QStringLiteral("8"));
    EXPECT_EQ(info.value("BranchID").toString(), QStringLiteral("8"));
    // The trading menu is rebuilt after the page and the screens heard it.
    EXPECT_EQ(tradeMenus, std::vector<std::size_t>{1});
    EXPECT_EQ(page->m_loginzhCombo()->currentText(), kZhang);
    // The switch reorders the core's clients but not the labels: they stay in login order, so a
    // row keeps its meaning between picks.
    EXPECT_EQ(page->model().labels(), (QStringList{kZhang, kLi}));
}

TEST_F(TradingPageTest, APickNoAccountMatchesAnyMoreSwitchesNothing) {
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    LogIn(Account(2001, QStringLiteral("10001"), QStringLiteral("张三"), 0));
    LogIn(Account(2002, QStringLiteral("10002"), QStringLiteral("李四"), 0));
    // Quit in the core, before the page heard of it.
    Core().QuitClient(*Core().GetClientInfo(2001), false);
    posted.clear();

    // Row 0 still has a label whose account is gone from the core, and row 7 lies beyond the two
    // labels. Both must be turned down without a post, a menu rebuild or a change of the active
    // account.
    page->comboBoxSelectionDidChange(0);
    page->comboBoxSelectionDidChange(7);

    EXPECT_EQ(Count(kiv::notifications::MSG_LOGIN_OK), 0);
    EXPECT_TRUE(tradeMenus.empty());
    EXPECT_EQ(Core().GetAllClientInfo().front()->sessionid(), 2002);
}

TEST_F(TradingPageTest, GeometryFollowsResizes) {
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    for (const QSize size : {QSize(900, 600), QSize(1280, 700)}) {
        page->view()->resize(size);
        page->viewDidLayout();
        ASSERT_EQ(tabsMade.size(), 1u);
        // The trading screens are laid out 40 taller than the page: 900 by 600 gives 900 by 640.
        // The combo box keeps its 250 by 26 and moves with the right edge, here to x = 650.
        EXPECT_EQ(tabsMade[0]->view()->geometry(), QRect(0, 0, size.width(), size.height() + 40));
        EXPECT_EQ(page->m_loginzhCombo()->geometry(), QRect(size.width() - 250, 0, 250, 26));
    }
    Post(kiv::notifications::MSG_JY_LOCKED);
    page->view()->resize(1000, 500);
    page->viewDidLayout();
    // The lock view takes exactly the page's size, without the extra 40 of the trading screens.
    EXPECT_EQ(page->m_lockview()->geometry(), QRect(0, 0, 1000, 500));
}

TEST_F(TradingPageTest, AppearancePostsTheTitleAndPopsTheLoginUpAfterHalfASecond) {
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    page->viewDidAppear();
    EXPECT_EQ(tabsMade[0]->appeared, 1);
    ASSERT_EQ(Count(kiv::notifications::MSG_GGHQ_TITLE), 1);
    const QVariantMap title = posted.back().userInfo;
    EXPECT_EQ(title.value("ZQNAME").toString(), QStringLiteral("交易"));
    EXPECT_EQ(title.value("ZQVIEWFLAG").toString(), QStringLiteral("0"));
    // The manual clock tests both sides of the limit: nothing at 499 ms, the pop-up at 500 ms.
    clock.advance(499ms);
    EXPECT_EQ(popups, 0);
    clock.advance(1ms);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(popupHostTypes, std::vector<int>{0}) << "the login of an ordinary account";
    page->viewDidDisappear();
    EXPECT_EQ(tabsMade[0]->disappeared, 1);
}

TEST_F(TradingPageTest, ALockWhileHiddenShowsOnlyTheLockViewUntilUnlocked) {
    auto page = Page(QStringLiteral("XYJYCOMBO"));
    // isVisible is true only if the parents are shown too, so the page's view has to be shown for
    // the visibility checks below to mean anything.
    page->view()->show();
    Post(kiv::notifications::MSG_JY_LOCKED);
    posted.clear();

    page->viewDidAppear();
    // Well past the half-second delay, so a pop-up scheduled in spite of the lock would have shown
    // by now.
    clock.advance(2s);
    EXPECT_EQ(popups, 0);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(tabsMade[0]->appeared, 0);
    ASSERT_NE(page->m_lockview(), nullptr);
    EXPECT_TRUE(page->m_lockview()->isVisible());
    EXPECT_FALSE(tabsMade[0]->view()->isVisible());
    EXPECT_EQ(lockHostTypes, std::vector<int>{1});
    page->viewDidDisappear();
    // The trading screens were not told they appeared, so they must not be told they disappeared;
    // the two calls stay in pairs.
    EXPECT_EQ(tabsMade[0]->disappeared, 0);

    Post(kiv::notifications::MSG_UNLOCK_OK);
    EXPECT_FALSE(page->m_lockview()->isVisible());
    EXPECT_TRUE(tabsMade[0]->view()->isVisible());
    // Nobody calls viewDidLayout here, so unlocking itself has to lay the trading screens out
    // again.
    EXPECT_EQ(tabsMade[0]->view()->geometry(), QRect(0, 0, 900, 640));
    // The combo box lies above the trading screens again.
    EXPECT_EQ(page->view()->children().last(), page->m_loginzhCombo());
    page->viewDidAppear();
    clock.advance(500ms);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(popupHostTypes, std::vector<int>{1}) << "the login of a credit account";
}

// The lock view is told it is on screen, so that its password field takes
// the keys typed next: when trading locks on the page the user looks at, and
// each time the locked page comes back; a lock while another page shows
// waits for this one.
TEST_F(TradingPageTest, TheLockViewIsToldWhenTheLockedPageIsOnScreen) {
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    Post(kiv::notifications::MSG_JY_LOCKED);
    // The lock view exists as soon as trading locks, even with the page off screen. The cast
    // reaches the fake's counter of how often it was told.
    auto* lock = dynamic_cast<FakeLock*>(page->m_lockview());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->appeared, 0) << "locked while another page shows";
    page->view()->show();
    page->viewDidAppear();
    EXPECT_EQ(lock->appeared, 1);
    page->viewDidDisappear();
    page->viewDidAppear();
    EXPECT_EQ(lock->appeared, 2);
    Post(kiv::notifications::MSG_UNLOCK_OK);
    page->viewDidAppear();
    EXPECT_EQ(lock->appeared, 2) << "an unlocked page has no lock to tell";
    // The page has appeared and not disappeared since, so this lock tells the view at once,
    // without another viewDidAppear.
    Post(kiv::notifications::MSG_JY_LOCKED);
    EXPECT_EQ(lock->appeared, 3) << "locked on screen";
}

TEST_F(TradingPageTest, TwoLocksReuseOneLockViewAndQuitUnlocks) {
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    page->view()->show();
    Post(kiv::notifications::MSG_JY_LOCKED);
    // Watched by whether it still exists: a view made anew may take the
    // address of the one it replaces.
    const QPointer<KivJyLockView> first = page->m_lockview();
    ASSERT_FALSE(first.isNull());
    // Quitting from the lock view lifts the lock just as a correct unlock does; MSG_UNLOCK_CANCEL
    // further down does not.
    Post(kiv::notifications::MSG_UNLOCK_QUIT);
    EXPECT_FALSE(page->model().locked());
    Post(kiv::notifications::MSG_JY_LOCKED);
    ASSERT_FALSE(first.isNull()) << "the lock view is kept";
    EXPECT_EQ(page->m_lockview(), first.data());
    // One entry for two locks: the view was asked for once and then reused.
    EXPECT_EQ(lockHostTypes.size(), 1u);
    EXPECT_TRUE(page->model().locked());
    // Leaving the locked page keeps it locked.
    Post(kiv::notifications::MSG_UNLOCK_CANCEL);
    EXPECT_TRUE(page->model().locked());

    page->changeScheme();
    ASSERT_FALSE(first.isNull());
    // A scheme change must reach the kept lock view as well as the trading screens, or the view
    // would come back in the old colours.
    EXPECT_EQ(static_cast<FakeLock*>(first.data())->schemes, 1);
    EXPECT_EQ(tabsMade[0]->schemes, 1);
}

TEST_F(TradingPageTest, KeepsTheSecurityOfTheLastGgViewMessage) {
    auto page = Page(QStringLiteral("PTJYCOMBO"));
    const QVariantMap gg{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}};
    page->OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", gg}});
    // Carries a PARAM0 of its own, so the page has to go by MSGTYPE; otherwise this second message
    // would replace the stored security.
    page->OnPushVC({{"MSGTYPE", "OTHER"}, {"PARAM0", QVariantMap{{"ZQCODE", "1"}}}});
    EXPECT_EQ(page->m_ggdict(), gg);
}

}  // namespace
}  // namespace tradingpage
