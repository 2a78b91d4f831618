// The trading lock screen: the password check with its alerts, the
// counter across locks, the three outcomes, Return, the layout by the
// bottom-left frames and the focus after an alert.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>

#include "app/LockScreen.h"
#include "app/SkinPalette.h"
#include "trade/core/TradeCoreFixture.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

using namespace std::chrono_literals;
using kiv::platform::kAlertFirstButtonReturn;
using kiv::platform::kAlertSecondButtonReturn;

// Sets the four fields these tests vary; the rest of the spec keeps its defaults. The tests tell
// accounts apart by session and host type, and compare what is typed with the password.
std::shared_ptr<KivTC50ClientInfo> Client(std::int32_t session, const QString& account, int hostType,
                                          const QString& password) {
    tradetest::ClientSpec spec;
    spec.session = session;
    spec.account = account;
    spec.hostType = hostType;
    spec.password = password;
    return tradetest::MakeClient(spec);
}

// Keeps two records of what a lock screen does: the alerts it asks for and the notifications it
// posts. A test drives the screen through its handlers and then compares both, so an outcome that
// should stay silent is checked as well.
class LockScreenTest : public tradetest::TradeCoreTest {
protected:
    LockScreenTest() {
        kiv::platform::AlertPresenter::install(&alerts);
        for (const char* name : {kiv::notifications::MSG_UNLOCK_OK, kiv::notifications::MSG_UNLOCK_CANCEL,
                                 kiv::notifications::MSG_UNLOCK_QUIT})
            kiv::platform::NotificationCenter::defaultCenter().addObserver(
                &observer, QString::fromLatin1(name),
                [this](const kiv::platform::Notification& note) { posted << note.name; });
    }
    // This body runs before the members are destroyed, so the presenter is uninstalled while
    // alerts still exists. Left installed, it would be a dangling pointer for the next test.
    ~LockScreenTest() override { kiv::platform::AlertPresenter::install(nullptr); }

    // The screen has no parent, so the returned pointer is its sole owner. It works on the
    // fixture's Core(), the same one the tests add accounts to and lock.
    std::unique_ptr<LockScreen> Screen(QSize size = {800, 500}) {
        auto screen = std::make_unique<LockScreen>(QRect(QPoint(), size), nullptr, 0, Core());
        screen->show();
        return screen;
    }

    // Types text and clicks "确定"; the alert (if any) is answered on the
    // next turn of the event loop.
    void Enter(LockScreen& screen, const QString& text) {
        screen.passwordText()->setText(text);
        screen.doneButtonClick();
        QCoreApplication::processEvents();
    }

    // The alerts' main texts, oldest first. They add up over a test until alerts.clear() is
    // called.
    QStringList Texts() const {
        QStringList texts;
        for (const auto& record : alerts.records()) texts << record.request.informativeText;
        return texts;
    }

    kiv::platform::RecordingAlertPresenter alerts;
    QObject observer;
    // Names in order of arrival, not emptied during a test: an empty list means that nothing has
    // been posted since the start.
    QStringList posted;
};

TEST_F(LockScreenTest, ShowsTheTextsOfTheLockedPage) {
    auto screen = Screen();
    EXPECT_EQ(screen->tipsLabel()->text(), QStringLiteral("交易界面已锁定，请输入交易密码解锁。"));
    EXPECT_EQ(screen->doneButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(screen->cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(screen->closeButton()->text(), QStringLiteral("退出"));
    EXPECT_EQ(screen->passwordText()->echoMode(), QLineEdit::Password);
}

// What is typed shows on the field in the palette of either skin.
TEST_F(LockScreenTest, TheTypedPasswordShowsOnTheFieldInEitherSkin) {
    // The palette belongs to the whole application, so it is kept here and put back at the end;
    // other tests would otherwise run in the last skin tried.
    const QPalette before = QApplication::palette();
    for (const std::uint64_t scheme : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "scheme " << scheme);
        QApplication::setPalette(SkinPalette(scheme, before));
        auto screen = Screen();
        screen->passwordText()->setText(QStringLiteral("111111"));
        const QImage field = screen->passwordText()->grab().toImage();
        // The background is sampled near the right edge at mid height, beyond the reach of six
        // typed characters. The scan below covers the left half, leaving out 4 pixels at the
        // border so that the frame does not count as contrast.
        const int base = field.pixelColor(field.width() - 6, field.height() / 2).lightness();
        int contrast = 0;
        for (int y = 4; y < field.height() - 4; ++y) {
            for (int x = 4; x < field.width() / 2; ++x)
                contrast = std::max(contrast, std::abs(field.pixelColor(x, y).lightness() - base));
        }
        EXPECT_GT(contrast, 100) << "the typed dots cannot be seen";
    }
    QApplication::setPalette(before);
}

// Entries one to four announce 4, 3, 2 and 1 tries left. The fifth does not announce 0: it shows
// the closing text, posts MSG_UNLOCK_QUIT and sets the counter back to 0.
TEST_F(LockScreenTest, FiveWrongEntriesCountDownThenEndTrading) {
    Core().AddClient(*Client(2001, "10001", 0, "111111"));
    auto screen = Screen();
    for (int i = 0; i < 5; ++i) Enter(*screen, QStringLiteral("000000"));

    const QString left = QStringLiteral("交易密码输入错误,请重新输入(您还有%1次尝试机会)!");
    EXPECT_EQ(Texts(), (QStringList{left.arg(4), left.arg(3), left.arg(2), left.arg(1),
                                    QStringLiteral("您输入交易密码的错误次数超过5次,请重新登录!")}));
    for (const auto& record : alerts.records()) {
        EXPECT_EQ(record.request.messageText, QStringLiteral("提示"));
        EXPECT_EQ(record.request.buttons, QStringList{QStringLiteral("确定")});
    }
    EXPECT_EQ(posted, QStringList{QStringLiteral("MSG_UNLOCK_QUIT")});
    EXPECT_EQ(screen->model().nerrornum(), 0);
    // The field is emptied after the fifth entry as after the others.
    EXPECT_TRUE(screen->passwordText()->text().isEmpty());

    // The next lock starts again from four tries left.
    alerts.clear();
    // The same screen object is used again, so four tries left here proves that the fifth entry
    // reset the count, not that a new screen began with a fresh one.
    Enter(*screen, QStringLiteral("000000"));
    EXPECT_EQ(Texts(), QStringList{left.arg(4)});
}

// Three wrong entries stay below the limit of five, so the fourth can still succeed. Success has
// three effects to keep together: the core is unlocked, the counter returns to 0 and the field is
// emptied. It shows no alert, so the records stay at three.
TEST_F(LockScreenTest, ARightEntryAfterThreeWrongOnesUnlocksTheCoreAndResetsTheCount) {
    Core().AddClient(*Client(2001, "10001", 0, "111111"));
    Core().LockTrade();
    ASSERT_TRUE(Core().IsTradeLocked());
    auto screen = Screen();
    for (int i = 0; i < 3; ++i) Enter(*screen, QStringLiteral("bad"));
    EXPECT_EQ(screen->model().nerrornum(), 3);

    Enter(*screen, QStringLiteral("111111"));
    EXPECT_EQ(posted, QStringList{QStringLiteral("MSG_UNLOCK_OK")});
    EXPECT_FALSE(Core().IsTradeLocked());
    EXPECT_EQ(screen->model().nerrornum(), 0);
    EXPECT_TRUE(screen->passwordText()->text().isEmpty());
    EXPECT_EQ(alerts.records().size(), 3u);
}

// The screen is opened for page 0, but the password typed belongs to the second account, whose
// host type is 1. A check limited to the first account or to the page's own host type would fail
// here.
TEST_F(LockScreenTest, AnyLoggedInAccountsPasswordUnlocks) {
    Core().AddClient(*Client(2001, "10001", 0, "111111"));
    Core().AddClient(*Client(2002, "80001", 1, "222222"));
    auto screen = Screen();  // the ordinary page's lock
    Enter(*screen, QStringLiteral("222222"));
    EXPECT_EQ(posted, QStringList{QStringLiteral("MSG_UNLOCK_OK")});
    EXPECT_TRUE(alerts.records().empty());
}

// An empty account list must not pass for a match: the entry counts as wrong and nothing is
// posted.
TEST_F(LockScreenTest, WithNoAccountEveryEntryIsWrong) {
    auto screen = Screen();
    Enter(*screen, QStringLiteral("111111"));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(screen->model().nerrornum(), 1);
}

// The empty text is caught before the password check. It gets its own alert and uses up no try, so
// pressing the button on an empty field cannot lead towards the quit.
TEST_F(LockScreenTest, AnEmptyEntryAsksForThePasswordAndCountsNothing) {
    Core().AddClient(*Client(2001, "10001", 0, "111111"));
    auto screen = Screen();
    Enter(*screen, QString());
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("请输入交易密码解锁!")});
    EXPECT_EQ(screen->model().nerrornum(), 0);
    EXPECT_TRUE(posted.isEmpty());
}

// One character short, one too long, and the last digit changed: the comparison has to cover the
// whole text. Three entries also stay below five, where the counter would be back at 0 and the
// last check would not hold.
TEST_F(LockScreenTest, ThePrefixOrALongerTextOfThePasswordDoesNotUnlock) {
    Core().AddClient(*Client(2001, "10001", 0, "111111"));
    auto screen = Screen();
    for (const char* text : {"11111", "1111111", "111112"}) Enter(*screen, QString::fromLatin1(text));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(screen->model().nerrornum(), 3);
}

// Cancel posts at once, without the question that quitting asks.
TEST_F(LockScreenTest, CancelLeavesThePage) {
    auto screen = Screen();
    screen->cancelButtonClick();
    EXPECT_EQ(posted, QStringList{QStringLiteral("MSG_UNLOCK_CANCEL")});
    EXPECT_TRUE(alerts.records().empty());
}

TEST_F(LockScreenTest, QuitAsksFirst) {
    auto screen = Screen();
    screen->passwordText()->setText(QStringLiteral("12"));
    // The answer is queued before the click because the alert takes it on the next turn of the
    // event loop. The second button is "取消": nothing is posted and the half-typed "12" stays in
    // the field.
    alerts.queueResponse(kAlertSecondButtonReturn);
    screen->closeButtonClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.records().size(), 1u);
    EXPECT_EQ(alerts.records()[0].request.informativeText, QStringLiteral("你确定要退出交易系统吗？"));
    EXPECT_EQ(alerts.records()[0].request.buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(screen->passwordText()->text(), QStringLiteral("12"));

    alerts.queueResponse(kAlertFirstButtonReturn);
    screen->closeButtonClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, QStringList{QStringLiteral("MSG_UNLOCK_QUIT")});
}

TEST_F(LockScreenTest, ReturnInTheFieldActsAsDone) {
    Core().AddClient(*Client(2001, "10001", 0, "111111"));
    auto screen = Screen();
    screen->passwordText()->setText(QStringLiteral("111111"));
    // A key release alone is sent, with no press before it, so the field has to react to the
    // release. sendEvent delivers it synchronously, and the result can be checked without running
    // the event loop.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(screen->passwordText(), &release);
    EXPECT_EQ(posted, QStringList{QStringLiteral("MSG_UNLOCK_OK")});
}

TEST_F(LockScreenTest, TheGroupSitsAtSixtyPercentOfTheHeightFromTheBottom) {
    auto screen = Screen();
    for (const QSize size : {QSize(800, 500), QSize(1200, 700)}) {
        screen->resize(size);
        const int w = size.width();
        const int h = size.height();
        // The frames are measured from the bottom, so the top edge is the height less the bottom
        // offset less the label's own 30. For 500 that is 500 - 300 - 30 = 170, with the field at
        // 200 and the buttons at 240; for 700 it is 250, 280 and 320.
        const int tipTop = h - static_cast<int>(0.6 * h) - 30;
        EXPECT_EQ(screen->tipsLabel()->geometry(), QRect(0, tipTop, w, 30));
        EXPECT_EQ(screen->passwordText()->geometry(), QRect(w / 2 - 100, tipTop + 30, 200, 30));
        // Three buttons of 60 with gaps of 10 make 200, the width of the field. At a width of 800
        // they start at 300, 370 and 440 and end at 500, flush with the field.
        EXPECT_EQ(screen->doneButton()->geometry(), QRect(w / 2 - 100, tipTop + 70, 60, 30));
        EXPECT_EQ(screen->cancelButton()->geometry(), QRect(w / 2 - 30, tipTop + 70, 60, 30));
        EXPECT_EQ(screen->closeButton()->geometry(), QRect(w / 2 + 40, tipTop + 70, 60, 30));
    }
}

TEST_F(LockScreenTest, TheFieldTakesTheFocusBackATenthOfASecondAfterTheAlert) {
    Core().AddClient(*Client(2001, "10001", 0, "111111"));
    auto screen = Screen();
    screen->activateWindow();
    screen->doneButton()->setFocusPolicy(Qt::StrongFocus);
    // The focus is first moved to the button; otherwise the field might simply have kept it, and
    // the last check would prove nothing.
    screen->doneButton()->setFocus();
    Enter(*screen, QStringLiteral("bad"));
    // Enter has already run the turn that answers the alert, so the delay is counting by now. The
    // test moves the clock itself: at 99 ms the field must still be without focus, and one more
    // millisecond completes the 100.
    clock.advance(99ms);
    EXPECT_FALSE(screen->passwordText()->hasFocus());
    clock.advance(1ms);
    EXPECT_TRUE(screen->passwordText()->hasFocus());
}

}  // namespace
