/*
 * Follows notices from a posted notification into a paged list and on to one shared window. The
 * model tests need no window: they cover text clean-up, paging limits and window placement by
 * plain calls. The window tests post through the default notification centre, where a live
 * MessageCenter picks the text up. Its main-window flag decides whether the notice opens at once
 * or waits for ShowNotify. The window belongs to a shared instance rather than to the centre, so
 * it has to be closed after each test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "app/MessageCenter.h"
#include "app/MessageCenterModel.h"
#include "app/ShellFake.h"
#include "ui/common/widgets/KivWindowController3.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

void Post(const QString& text) {
    kiv::platform::NotificationCenter::defaultCenter().postNotification(kiv::notifications::MSG_POPUP_INFO, text);
}

// Asks for the window afresh each time and does not depend on a MessageCenter being alive, so it
// also works after the centre is gone.
QWidget* SharedWindow() { return KivWindowController3::sharedInstance(nullptr)->myWindow(); }

class MessageCenterWindow : public ::testing::Test {
protected:
    // The frame the popup is placed against: its right edge is at 1600 and its bottom at 25 + 875
    // = 900.
    void SetUp() override { shell.mainFrame = QRect(0, 25, 1600, 875); }
    // The window is shared between tests, so one left visible would spoil the next test's check
    // that it starts hidden.
    void TearDown() override { KivWindowController3::sharedInstance(nullptr)->CloseWindow(); }

    kivtest::ShellFake shell;
};

// Two rewrites apply: the four typed characters backslash, r, backslash, n become one line feed,
// and a line feed is added after each Chinese full stop, even at the end of the text.
TEST(MessageCenterModel, TextRules) {
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"first\\r\\nsecond", "first\nsecond"},
        {"委托已受理。请查收", "委托已受理。\n请查收"},
        {"a\\r\\nb。c。", "a\nb。\nc。\n"},
        {"line\r\nbreak", "line\r\nbreak"},  // real control characters stay
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageCenterModel::NormaliseNotice(QString::fromUtf8(c.given)), QString::fromUtf8(c.shown))
            << c.given;
}

// On an empty list both buttons leave the index at 0, and the text and counter are empty rather
// than "0/0".
TEST(MessageCenterModel, PagingStopsAtBothEnds) {
    MessageCenterModel model;
    model.preButtonClick();
    model.nextButtonClick();
    EXPECT_EQ(model.m_nmsgindex(), 0);
    EXPECT_EQ(model.current().text, QString());
    EXPECT_EQ(model.current().counter, QString());

    // Each new notice becomes the current one, so after three the counter stands at the last.
    for (const char* text : {"one", "two", "three"}) model.ShowQsNotify(QString::fromLatin1(text));
    EXPECT_EQ(model.current().counter, QStringLiteral("3/3"));
    model.nextButtonClick();
    EXPECT_EQ(model.current().text, QStringLiteral("three"));
    EXPECT_EQ(model.current().counter, QStringLiteral("3/3"));
    // Four presses from the third notice go to 2, then 1, and stay there, which shows that the
    // index can't run below the first.
    for (int i = 0; i < 4; ++i) model.preButtonClick();
    EXPECT_EQ(model.current().text, QStringLiteral("one"));
    EXPECT_EQ(model.current().counter, QStringLiteral("1/3"));
    model.nextButtonClick();
    EXPECT_EQ(model.current().counter, QStringLiteral("2/3"));
    // An index outside the notices shows the last one.
    EXPECT_EQ(model.ShowInfo(7).text, QStringLiteral("three"));
    // A negative index is treated like one that is too large and also shows the last notice.
    EXPECT_EQ(model.ShowInfo(-3).counter, QStringLiteral("3/3"));
}

TEST(MessageCenterModel, FirstLoadShowsTheLastNotice) {
    MessageCenterModel empty;
    empty.viewDidLoad();
    // With no notices the index stays at 0; taking the count minus one would give -1.
    EXPECT_EQ(empty.m_nmsgindex(), 0);
}

TEST(MessageCenterModel, WindowSitsAtTheLowerRightOfTheMainView) {
    // Only the size of the second rectangle counts, not its position. Right edge 1600 - 490 gives
    // x 1110, and bottom edge 900 - 300 gives y 600.
    EXPECT_EQ(MessageCenterModel::WindowFrame(QRect(0, 25, 1600, 875), QRect(300, 300, 490, 300)),
              QRect(1110, 600, 490, 300));
    // An empty main view has its right and bottom edges at 0, so the window lands at -490, -300
    // without any clamping.
    EXPECT_EQ(MessageCenterModel::WindowFrame(QRect(), QRect(0, 0, 490, 300)), QRect(-490, -300, 490, 300));
}

// Beside the login window: on its right, bottom edges level; on its left
// where the right has no room; kept on the screen where neither has.
TEST(MessageCenterModel, WindowBesideALoginWindowStaysOnTheScreen) {
    const QSize window(490, 300);
    // The gap is 8. First case: 700 + 500 + 8 = 1208, and the bottom at 820 - 300 = 520. Second
    // case: the right side would end at 2298, past 1920, so x becomes 1300 - 8 - 490 = 802. Third
    // case: neither side fits 800, so x is held at the screen's left edge, 0.
    const struct {
        const char* note;
        QRect login;
        QRect screen;
        QRect frame;
    } cases[] = {
        {"room on the right", QRect(700, 300, 500, 520), QRect(0, 0, 1920, 1080), QRect(1208, 520, 490, 300)},
        {"room on the left only", QRect(1300, 300, 500, 520), QRect(0, 0, 1920, 1080), QRect(802, 520, 490, 300)},
        {"no room either side", QRect(0, 0, 504, 520), QRect(0, 0, 800, 600), QRect(0, 220, 490, 300)},
        {"a second screen", QRect(2500, 100, 500, 400), QRect(1920, 0, 1920, 1080), QRect(3008, 200, 490, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const QRect frame = MessageCenterModel::FrameBeside(c.login, window, c.screen);
        EXPECT_EQ(frame, c.frame);
        // Tested against the case's own screen, whose origin need not be 0: the last case starts
        // at x 1920.
        EXPECT_TRUE(c.screen.contains(frame));
    }
}

// Before the main window is up, notices are stored and only the new-message flag is raised.
// ShowNotify then opens the newest one, with the older one still reachable by paging.
TEST_F(MessageCenterWindow, NoticesDuringStartUpWaitForTheMainWindow) {
    MessageCenter centre;
    Post(QStringLiteral("第一条"));
    Post(QStringLiteral("第二条"));
    EXPECT_FALSE(SharedWindow()->isVisible());
    EXPECT_TRUE(centre.m_bnewmsgflag());

    // What the shell does once the main window is on screen.
    centre.setM_bmainframeflag(true);
    if (centre.m_bnewmsgflag()) centre.ShowNotify();

    // Showing the notices clears the flag, so the same ones are not announced as new again.
    EXPECT_FALSE(centre.m_bnewmsgflag());
    ASSERT_TRUE(SharedWindow()->isVisible());
    EXPECT_EQ(SharedWindow()->geometry(), QRect(1110, 600, 490, 300));
    EXPECT_EQ(SharedWindow()->windowTitle(), QStringLiteral("消息中心"));
    EXPECT_EQ(centre.m_texttip()->toPlainText(), QStringLiteral("第二条"));
    EXPECT_EQ(centre.m_numtip()->text(), QStringLiteral("2/2"));

    centre.m_prebut()->click();
    EXPECT_EQ(centre.m_texttip()->toPlainText(), QStringLiteral("第一条"));
    EXPECT_EQ(centre.m_numtip()->text(), QStringLiteral("1/2"));
    // A second press at the first notice changes nothing; the same limit is tried at the other end
    // below.
    centre.m_prebut()->click();
    EXPECT_EQ(centre.m_numtip()->text(), QStringLiteral("1/2"));
    centre.m_nextbut()->click();
    centre.m_nextbut()->click();
    EXPECT_EQ(centre.m_numtip()->text(), QStringLiteral("2/2"));
}

TEST_F(MessageCenterWindow, AfterTheMainWindowEveryNoticeOpensAtOnce) {
    MessageCenter centre;
    centre.setM_bmainframeflag(true);
    // The full stop adds one line feed and the typed sequence after it becomes another, so the
    // text shows a blank line between the two sentences.
    Post(QStringLiteral("资金账号已登录。\\r\\n请注意风险"));
    ASSERT_TRUE(SharedWindow()->isVisible());
    EXPECT_FALSE(centre.m_bnewmsgflag());
    EXPECT_EQ(centre.m_texttip()->toPlainText(), QStringLiteral("资金账号已登录。\n\n请注意风险"));
    EXPECT_EQ(centre.m_numtip()->text(), QStringLiteral("1/1"));
}

// The position survives closing: paging back from the third notice leaves the second current, and
// reopening returns to it instead of jumping to the newest.
TEST_F(MessageCenterWindow, ReopeningShowsTheNoticeLastShown) {
    MessageCenter centre;
    centre.setM_bmainframeflag(true);
    Post(QStringLiteral("甲"));
    Post(QStringLiteral("乙"));
    Post(QStringLiteral("丙"));
    centre.m_prebut()->click();
    // This button hides the window but leaves the stored notices and the current index alone.
    centre.m_bokbut()->click();
    EXPECT_FALSE(SharedWindow()->isVisible());
    EXPECT_EQ(centre.m_infoarr().size(), 3);

    centre.ShowNotify();
    ASSERT_TRUE(SharedWindow()->isVisible());
    EXPECT_EQ(centre.m_texttip()->toPlainText(), QStringLiteral("乙"));
    EXPECT_EQ(centre.m_numtip()->text(), QStringLiteral("2/3"));
}

TEST_F(MessageCenterWindow, ACentreThatIsGoneHearsNothing) {
    {
        MessageCenter centre;
        // With the flag set, a living centre would open the window at once, so a window that stays
        // hidden shows that the centre stopped listening when it was destroyed.
        centre.setM_bmainframeflag(true);
    }
    Post(QStringLiteral("无人接收"));
    EXPECT_FALSE(SharedWindow()->isVisible());
}

}  // namespace
