// The trading login window offscreen over a scripted bridge: one window
// for the process, its two modes, the quotes-only road to the main window,
// a login switching the main window by the credit flag, the form's rows
// sizing the window, and the secret entries cleared on every close.
#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QWindow>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

#include "market/Tql.h"
#include "trade/core/LoginFixture.h"
#include "trade/core/widgets/LoginWindowFixture.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "trade/core/widgets/KivYzmView.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace tradetest {
namespace {

// One firm with one account type and one branch. Account type 8 lists host types 0 and 1, but the
// single branch is for host type 0. The segment bar test needs more variety and replaces this file
// with its own.
constexpr char kFirms[] = R"(<ITEM QsTag="演示证券" QsId="7100" PtjySite="102" XyjySite="103">)"
                          R"(<LoginMode><ITEM AccountType="8" Prompt="资金账号" HostType="0,1"/></LoginMode>)"
                          R"(<Branch><ITEM ID="8" Name="总部" HostType="0"/></Branch></ITEM>)";

// A separate base class because base constructors run before the members and constructor of a
// derived class. The firm list is therefore loaded before the fixture below builds its services
// and its window.
class FirmsLoaded : public TradeCoreTest {
public:
    FirmsLoaded() {
        // The file has to be written first, since LoadTradeXML reads the firms from it.
        WriteFirms(home, kFirms);
        Core().LoadTradeXML();
    }
};

// The controller is shared by the whole process, while the fakes live for one test. The fixture
// therefore drops the shared window both before and after a test, so that a window isn't left
// pointing at the fakes of a test that has ended.
class TradeLoginWindowTest : public FirmsLoaded {
public:
    TradeLoginWindowTest() {
        // The presenter is installed as a bare pointer to a member, so the destructor has to take
        // it out again before the member goes.
        kiv::platform::AlertPresenter::install(&alerts);
        // sharedInstance keeps the services of its first caller. Without this reset a window left
        // from elsewhere would be returned, and its calls would go to other fakes.
        KivTradeLoginWindowController::ResetSharedInstanceForTesting();
        // Kept as a member and not as a local, so that a test can copy the services or build a
        // second window from them after a reset.
        services = LoginServices(app, lb, Core(), custom);
        window = KivTradeLoginWindowController::sharedInstance(nullptr, services);
    }
    ~TradeLoginWindowTest() override {
        // The destructor's body runs before the members are destroyed, so the window goes while
        // the app, the bridge and the settings it was given still exist.
        KivTradeLoginWindowController::ResetSharedInstanceForTesting();
        kiv::platform::AlertPresenter::install(nullptr);
    }
    // Looked up through window at each call, so it follows the pointer when a test replaces the
    // window.
    KivTradeLoginControllerV2& View() { return *window->m_loginVC(); }
    // Answers the pending CallTQL with a table of one row in which only VersionST is filled:
    // Version(5) gives the row "", "", "5". The ASSERT inside leaves this helper, not the test
    // that called it.
    void Version(int state) {
        QVariantMap answer = AnswerOf({});
        answer.insert(kKeyData,
                      QByteArray::fromStdString(market::TqlAnswer("1114", {"PKGFileName", "TipInfo", "VersionST"},
                                                                  {{"", "", std::to_string(state)}}, 0, "成功")));
        ASSERT_TRUE(lb.Answer("CallTQL", answer));
    }

    kiv::platform::RecordingAlertPresenter alerts;
    // Calls stay pending here until a test answers them by name, which lets a test look at the
    // window in the middle of a login. Of lists the calls made under a name.
    ScriptedLoginBridge lb;
    RecordingLoginApp app;
    CustomSetting custom;
    KivTradeLoginControllerV2::Services services;
    // Borrowed from the controller's shared instance and not deleted here. After
    // ResetSharedInstanceForTesting it must be fetched again before use.
    KivTradeLoginWindowController* window = nullptr;
};

// The second request differs from the first in its delegate alone. The same pointer must come
// back, and the click must reach the first delegate, so later services are ignored and not merged.
TEST_F(TradeLoginWindowTest, OneWindowForTheProcess) {
    RecordingLoginApp other;
    KivTradeLoginControllerV2::Services another = services;
    another.app = &other;
    EXPECT_EQ(KivTradeLoginWindowController::sharedInstance(nullptr, another), window);
    window->window();
    View().txSetButton->click();
    EXPECT_EQ(app.log, QStringList{"onTeleSet"}) << "the first delegate is kept";
}

TEST_F(TradeLoginWindowTest, LayoutOfTheViewAndTheFormRows) {
    // The program draws its windows in the skin's palette, a dark one here.
    const QPalette skin = QApplication::palette();
    // A copy of the current palette with two roles changed, so the other roles keep their usual
    // colours.
    QPalette dark = skin;
    dark.setColor(QPalette::Window, QColor(30, 30, 36));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    // This palette applies to the whole application and would leak into later tests. The test uses
    // EXPECT throughout, so a failed check still reaches the line that restores it.
    QApplication::setPalette(dark);
    window->SetLoginMode(true);
    window->showWindow();
    KivTradeLoginControllerV2& v = View();
    EXPECT_EQ(window->window()->windowTitle(), "KIV");
    EXPECT_EQ(v.hqButton->text(), "独立行情");
    EXPECT_EQ(v.txSetButton->text(), "系统设置");
    EXPECT_EQ(v.cancelButton->text(), "退 出");
    EXPECT_EQ(v.showTipsLabel->text(), "请点击 \"独立行情\" 登录行情。");
    // QString counts UTF-16 units. The ten Chinese characters and the full stop outside the quotes
    // and spaces, the two quotes and the two spaces give 16 only if no blank or mark was lost.
    EXPECT_EQ(v.showTipsLabel->text().size(), 16);
    // Taken before the code row appears, to measure the growth at the end.
    const QSize before = window->window()->size();
    EXPECT_EQ(before.width(), 500);
    EXPECT_GT(before.height(), 320);
    // The box hangs from the bottom edge because the height depends on the rows shown. It starts
    // 270 above the bottom and is 250 high, which leaves a strip of 20 for the tips.
    EXPECT_EQ(v.tradeBox->geometry(), QRect(10, before.height() - 270, 480, 250));
    // The tips' line lies below the box, and its text stands out from the
    // window's background as drawn.
    const QRect tips = v.showTipsLabel->geometry();
    EXPECT_FALSE(tips.intersects(v.tradeBox->geometry()));
    const QImage shot = window->window()->grab().toImage();
    // Sampled near the right end of the line, away from the 200 pixels scanned below for text. The
    // dark window colour (30, 30, 36) has a lightness of 33 and the text colour 220, so readable
    // text can differ by up to 187.
    const int background = shot.pixelColor(tips.right() - 2, tips.center().y()).lightness();
    // The largest difference is kept, not an average, because glyphs cover few pixels and their
    // edges are blended.
    int contrast = 0;
    // QRect's bottom() is the last row inside the rectangle, hence the <= here.
    for (int y = tips.top(); y <= tips.bottom(); ++y) {
        for (int x = tips.left(); x < tips.left() + 200; ++x)
            contrast = std::max(contrast, std::abs(shot.pixelColor(x, y).lightness() - background));
    }
    EXPECT_GT(contrast, 100) << "the tips cannot be read on the window";
    EXPECT_EQ(v.hqButton->geometry(), QRect(200, 50, 80, 30));
    EXPECT_TRUE(v.zhlx_Combobox->isVisible());
    EXPECT_FALSE(v.yz_Text->isVisible());
    EXPECT_EQ(v.password_Text->echoMode(), QLineEdit::Password);
    // A failed login shows the code row: the window grows by one row.
    v.sequence().DoLoginFail(nullptr);
    EXPECT_TRUE(v.yz_Text->isVisible());
    // The row is added to the window's height and not squeezed into the box, so the rows already
    // shown keep their room.
    EXPECT_EQ(window->window()->height(), before.height() + 36);
    window->window()->hide();
    QApplication::setPalette(skin);
}

// The entries are typed into with key events, so their own limits on input take part. Masking must
// change the display alone: text() still has to return what was typed, because the login reads it.
TEST_F(TradeLoginWindowTest, PasswordsAreMaskedAndTheCodeShowsWhatIsTyped) {
    window->SetLoginMode(false);
    window->runModalForWindow();
    KivTradeLoginControllerV2& v = View();
    const std::vector<std::pair<const char*, QLineEdit*>> masked = {{"password", v.password_Text},
                                                                    {"communication password", v.txmm_Text}};
    for (const auto& [name, entry] : masked) {
        SCOPED_TRACE(name);
        QTest::keyClicks(entry, "135790");
        EXPECT_EQ(entry->text(), "135790");
        EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
        // The digit 1 is the first one typed, so it would appear if even the start of the password
        // were shown.
        EXPECT_FALSE(entry->displayText().contains('1'));
    }
    // Six keys are sent and the entry keeps the first four, so "482913" leaves "4829".
    QTest::keyClicks(v.yz_Text, "482913");
    EXPECT_EQ(v.yz_Text->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(v.yz_Text->displayText(), "4829") << "four digits, shown as typed";
    // Ends the modal run, which would otherwise last beyond this test.
    window->closeWindow();
}

// The right click comes first and must change nothing. The left click then has three effects to
// show: another code, an empty entry and the focus on it.
TEST_F(TradeLoginWindowTest, ClickOnTheCodeImageDrawsANewCodeAndEmptiesTheEntry) {
    window->SetLoginMode(false);
    window->runModalForWindow();
    KivTradeLoginControllerV2& v = View();
    // The code row is hidden until an attempt has failed, and the image can't be clicked before it
    // is visible.
    v.sequence().DoLoginFail(nullptr);
    ASSERT_TRUE(v.m_yzmview->isVisible());
    // A copy of the text, so it still holds the old code after the view has drawn another.
    const QString before = v.form().m_yzmview().code();
    // Filled with the correct code, so that an entry emptied later is the work of the click.
    v.yz_Text->setText(before);
    // The focus is parked elsewhere, otherwise its move to the code entry could not be seen.
    v.password_Text->setFocus();
    // The window's own focusWidget() is asked because it names the focused child even when the
    // offscreen window isn't the active one.
    ASSERT_EQ(window->window()->focusWidget(), v.password_Text);
    QTest::mouseClick(v.m_yzmview, Qt::RightButton);
    EXPECT_EQ(v.form().m_yzmview().code(), before) << "only the left button asks for another";
    EXPECT_EQ(v.yz_Text->text(), before);

    QTest::mouseClick(v.m_yzmview, Qt::LeftButton);
    EXPECT_NE(v.form().m_yzmview().code(), before);
    EXPECT_TRUE(v.yz_Text->text().isEmpty());
    EXPECT_EQ(window->window()->focusWidget(), v.yz_Text) << "the code entry takes the focus";
    window->closeWindow();
}

// Follows the quotes-only road: the button opens a session, its answer leads to the version query,
// and the answer to that brings the main window and hides this one. State 0 also raises an upgrade
// alert, but the alert doesn't hold up the main window.
TEST_F(TradeLoginWindowTest, StartUpModeQuotesOnlyLeadsToTheMainWindow) {
    window->SetLoginMode(true);
    window->showWindow();
    View().hqButton->click();
    // A second click while the session is still pending must not ask for another one.
    View().hqButton->click();
    EXPECT_EQ(lb.Of("ConnectSession").size(), 1u);
    ASSERT_TRUE(lb.Answer("ConnectSession", QVariant()));
    Version(0);
    EXPECT_FALSE(window->window()->isVisible());
    EXPECT_EQ(app.log, QStringList{"ShowMainWindow"});
    // ASSERT and not EXPECT, because the next line reads the first record and would run off an
    // empty list.
    ASSERT_EQ(alerts.records().size(), 1u) << "the forced-upgrade alert, on its own";
    EXPECT_EQ(alerts.records()[0].request.messageText, "版本升级");
    // A reconnection asks for the main window again, still in start-up mode.
    ASSERT_TRUE(lb.Answer("ConnectSession", QVariant()));
    Version(5);
    // The log isn't cleared in between, so the second entry belongs to the reconnection.
    EXPECT_EQ(app.log, (QStringList{"ShowMainWindow", "ShowMainWindow"}));
}

// The same button has two meanings. At start-up there is no main window to return to, so leaving
// ends the program; in the running program it ends the modal run and nothing else.
TEST_F(TradeLoginWindowTest, ExitInBothModes) {
    window->SetLoginMode(true);
    window->showWindow();
    View().cancelButton->click();
    EXPECT_EQ(app.log, QStringList{"Terminate"});
    EXPECT_FALSE(window->window()->isVisible());

    // Emptied so that the check for an empty log below covers the in-app exit alone.
    app.log.clear();
    window->SetLoginMode(false);
    // Returns at once instead of blocking until the window closes, which is why the test can go on
    // to press buttons. isModalRun tells whether the run still lasts.
    window->runModalForWindow();
    EXPECT_TRUE(window->isModalRun());
    EXPECT_EQ(window->window()->windowModality(), Qt::ApplicationModal);
    View().cancelButton->click();
    EXPECT_TRUE(app.log.isEmpty()) << "in-app: only the window closes";
    EXPECT_FALSE(window->window()->isVisible());
    EXPECT_FALSE(window->isModalRun());
}

// OnLoginOK is called directly, without a login over the bridge, to test what follows a success.
// Flag 0 leads to SwitchJy and flag 1 to SwitchXyJy.
TEST_F(TradeLoginWindowTest, InAppLoginSwitchesTheMainWindowByTheCreditFlag) {
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        app.log.clear();
        window->SetLoginMode(false);
        window->runModalForWindow();
        window->OnLoginOK(flag);
        EXPECT_TRUE(window->IsJyLogin());
        EXPECT_FALSE(window->window()->isVisible());
        EXPECT_EQ(app.log, QStringList{flag == 0 ? "SwitchJy" : "SwitchXyJy"});
        // The mark of a login outlives the window's closing and is taken back by this call.
        // Without it the second pass would start as logged in and its check would prove nothing.
        window->ResetLoginflag();
        EXPECT_FALSE(window->IsJyLogin());
    }
    // In start-up mode the road goes on instead.
    app.log.clear();
    window->SetLoginMode(true);
    window->showWindow();
    window->OnLoginOK(0);
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_TRUE(app.log.isEmpty());
    window->window()->hide();
}

// A stock-option account has no trading page: the in-app window closes
// without switching the main window and without marking a page login, so
// the trading pages still offer theirs; the start-up's window goes on.
TEST_F(TradeLoginWindowTest, AnOptionLoginSwitchesToNoPageAndLeavesThePagesTheirLogin) {
    app.log.clear();
    window->SetLoginMode(false);
    window->runModalForWindow();
    // Compare OnLoginOK, which in the same mode also closes the window but logs a switch and sets
    // IsJyLogin.
    window->OnOptionLoginOK();
    EXPECT_FALSE(window->window()->isVisible());
    EXPECT_FALSE(window->isModalRun());
    EXPECT_FALSE(window->IsJyLogin());
    EXPECT_TRUE(app.log.isEmpty()) << app.log.join(',').toStdString();
    window->SetLoginMode(true);
    window->showWindow();
    window->OnOptionLoginOK();
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_TRUE(app.log.isEmpty());
    window->window()->hide();
}

// One table of entries and values drives the typing and the checks, at three moments: closing the
// window, starting an attempt, and leaving during it. The entries are refilled before each, so
// that emptiness proves the latest step did the clearing.
TEST_F(TradeLoginWindowTest, SecretsAreClearedWhenTheWindowClosesAndAfterAnAttempt) {
    // Set before initTableData, which lays out the rows; the ASSERT below makes sure the extra
    // password row is really there.
    Core().isShowTXMM = true;
    window->SetLoginMode(false);
    window->runModalForWindow();
    KivTradeLoginControllerV2& v = View();
    v.form().initTableData();
    ASSERT_TRUE(v.txmm_Text->isVisible());
    const std::vector<std::tuple<const char*, QLineEdit*, QString>> secrets = {
        {"password", v.password_Text, "111111"},
        {"communication password", v.txmm_Text, "tx99"},
        {"code", v.yz_Text, "1234"}};
    auto type = [&] {
        for (const auto& [name, entry, value] : secrets) entry->setText(value);
    };
    // The text passed in names the moment, which tells the three uses apart when one fails.
    auto expectEmpty = [&](const char* when) {
        for (const auto& [name, entry, value] : secrets) EXPECT_TRUE(entry->text().isEmpty()) << name << " " << when;
    };
    type();
    v.account_Combobox->setEditText("10001");
    window->closeWindow();
    expectEmpty("after the window closed");
    // The account isn't a secret and stays, and the next attempt below relies on it.
    EXPECT_EQ(v.account_Combobox->currentText(), "10001");

    window->runModalForWindow();
    type();
    v.m_loginbutton->click();
    expectEmpty("once the attempt started: the login record holds them now");
    // The bridge isn't given an answer to this call, so the attempt is still under way in the
    // steps that follow.
    ASSERT_EQ(lb.Of("TCJYConnectSession").size(), 1u);
    EXPECT_FALSE(v.m_loginbutton->isEnabled());
    EXPECT_TRUE(v.m_indicator->isVisible());
    // Leaving during the attempt ends it as failed.
    type();
    v.cancelButton->click();
    expectEmpty("after leaving during the attempt");
    EXPECT_TRUE(v.m_loginbutton->isEnabled());
    // The session being opened is quit, and once only.
    EXPECT_EQ(bridge.quits, QStringList{"TC 2000"});
}

TEST_F(TradeLoginWindowTest, FrameButtonActsAsExitInStartUpMode) {
    window->SetLoginMode(true);
    window->showWindow();
    // The window system's close (a spontaneous close event) tells the
    // controller the user closed it.
    window->windowWillClose(true);
    EXPECT_EQ(app.log, QStringList{"Terminate"});
    window->window()->hide();
}

// The frame's close must end an attempt as the exit button does: secrets cleared, button usable
// again, session quit, and no login marked.
TEST_F(TradeLoginWindowTest, FrameButtonLeavesTheViewInInAppMode) {
    window->SetLoginMode(false);
    window->runModalForWindow();
    KivTradeLoginControllerV2& v = View();
    v.account_Combobox->setEditText("10001");
    v.password_Text->setText("111111");
    v.m_loginbutton->click();
    // Makes sure an attempt is running, since the checks after the close would otherwise pass
    // without one.
    ASSERT_FALSE(v.m_loginbutton->isEnabled());
    // Starting the attempt already emptied this entry. A new value is needed to show that the
    // close clears it too.
    v.password_Text->setText("222222");
    // The window system's close during the attempt.
    window->windowWillClose(true);
    window->window()->hide();
    EXPECT_TRUE(app.log.isEmpty()) << "the program goes on";
    EXPECT_FALSE(window->isModalRun());
    EXPECT_TRUE(v.password_Text->text().isEmpty());
    EXPECT_TRUE(v.m_loginbutton->isEnabled()) << "the attempt ends as failed";
    EXPECT_EQ(bridge.quits, QStringList{"TC 2000"});
    EXPECT_FALSE(window->IsJyLogin());
}

// Modality is checked both for native windows and for widgets, as one left behind in either would
// block input to the main window. The same window is then reused as an ordinary one and as a modal
// one again, so a run must undo what it set.
TEST_F(TradeLoginWindowTest, ModalRunLeavesNoModalWindowBehind) {
    window->SetLoginMode(false);
    window->runModalForWindow();
    // The handle is null until the native window has been created, so it is checked before it is
    // compared.
    QWindow* handle = window->window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(QGuiApplication::modalWindow(), handle);
    EXPECT_EQ(QApplication::activeModalWidget(), window->window());
    View().cancelButton->click();
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Shown again at start-up it is an ordinary window...
    window->SetLoginMode(true);
    window->showWindow();
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(window->window()->windowModality(), Qt::NonModal);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    window->window()->hide();
    // ...and a second in-app run is modal again, and ends as the first.
    window->SetLoginMode(false);
    window->runModalForWindow();
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(QGuiApplication::modalWindow(), window->window()->windowHandle());
    // Ends the run by closeWindow this time; the first run ended by the exit button, and both must
    // release the modality.
    window->closeWindow();
    EXPECT_FALSE(window->window()->isVisible());
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
}

// A button of the bar stands for a host type of the firm picked. Pressing it must choose the first
// branch and the first account type that serve this host type, and must mark that button alone.
TEST_F(TradeLoginWindowTest, SegmentBarButtonsSelectTheirHostTypeForTheFirmPicked) {
    WriteFirms(home,
               std::string(
                   R"(<ITEM QsTag="演示证券" QsId="7100" PtjySite="102" XyjySite="103">)"
                   R"(<LoginMode><ITEM AccountType="9" Prompt="客户号" HostType="0"/>)"
                   R"(<ITEM AccountType="8" Prompt="资金账号" HostType="0,1"/></LoginMode>)"
                   R"(<Branch><ITEM ID="8" Name="总部" HostType="0"/><ITEM ID="9" Name="信用" HostType="1"/>)"
                   R"(<ITEM ID="10" Name="信用二" HostType="1"/></Branch></ITEM>)"
                   R"(<ITEM QsTag="乙证券" QsId="12"><LoginMode><ITEM AccountType="7" Prompt="期权账号" HostType="4"/>)"
                   R"(<ITEM AccountType="8" Prompt="资金账号" HostType="0"/></LoginMode>)"
                   R"(<Branch><ITEM ID="3" Name="期权部" HostType="4"/><ITEM ID="5" Name="乙总部" HostType="0"/>)"
                   R"(</Branch></ITEM>)"));
    Core().LoadTradeXML();
    Core().segmentshowtable = 1;
    // The fixture has already built a window from the shorter firm list and the old setting, so it
    // is dropped and built again after both have changed.
    KivTradeLoginWindowController::ResetSharedInstanceForTesting();
    window = KivTradeLoginWindowController::sharedInstance(nullptr, services);
    window->SetLoginMode(true);
    window->showWindow();
    KivTradeLoginControllerV2& v = View();
    // Finds the bar's buttons afresh at each call, since a change of firm changes them. Being
    // checkable tells them from the form's other buttons, and hidden ones are left out.
    auto bar = [&] {
        QList<QPushButton*> buttons;
        for (QPushButton* b : v.tradeForm->findChildren<QPushButton*>())
            if (b->isCheckable() && b->isVisible()) buttons << b;
        // findChildren doesn't promise the order on the screen, so the buttons are sorted from
        // left to right to make an index mean a position.
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        return buttons;
    };
    // The button to press, by its position in the bar, and what the form must hold afterwards.
    struct Pick {
        int button;
        QString title;
        unsigned hostType;
        QString branch;
        unsigned accountType;
        QString zhlx;
    };
    struct FirmCase {
        int firmIndex;
        unsigned qsid;
        QStringList titles;
        std::vector<Pick> picks;
    };
    // For firm 7100 host type 1 is served by branches 9 and 10, and the first is taken; account
    // type 8 is the one that lists it. Host type 0 gives branch 8 and account type 9, which stands
    // before 8 in the file. Firm 12 shows its host type 4 before 0, as in its file. The right
    // button comes first in the picks, so both presses change the selection.
    const std::vector<FirmCase> firms = {
        {0, 7100, {"普通", "信用"}, {{1, "信用", 1, "9", 8, "资金账号"}, {0, "普通", 0, "8", 9, "客户号"}}},
        {1, 12, {"期权", "普通"}, {{1, "普通", 0, "5", 8, "资金账号"}, {0, "期权", 4, "3", 7, "期权账号"}}},
    };
    for (const FirmCase& firm : firms) {
        SCOPED_TRACE(firm.qsid);
        // Sent by hand because QComboBox emits activated for a choice by the user, not for an
        // index set by the program.
        emit v.qs_Combobox->activated(firm.firmIndex);
        EXPECT_EQ(v.form().selectQsid, firm.qsid);
        QStringList titles;
        for (QPushButton* b : bar()) titles << b->text();
        // A wrong number of buttons must stop the test here, as the positions used below would
        // then be out of range.
        ASSERT_EQ(titles, firm.titles);
        for (const Pick& pick : firm.picks) {
            SCOPED_TRACE(pick.title.toStdString());
            QTest::mouseClick(bar().at(pick.button), Qt::LeftButton);
            EXPECT_EQ(v.form().selectHostType, pick.hostType);
            EXPECT_EQ(v.form().selectBranchID, pick.branch);
            EXPECT_EQ(v.form().selectAccountType, pick.accountType);
            EXPECT_EQ(v.zhlx_Combobox->currentText(), pick.zhlx);
            const QList<QPushButton*> shown = bar();
            // Checks the whole bar, so a button left checked from the pick before is noticed.
            for (int i = 0; i < shown.size(); ++i) EXPECT_EQ(shown.at(i)->isChecked(), i == pick.button);
        }
    }
    window->window()->hide();
}

// Nothing has been typed, so the password is missing as well, yet one alert comes and it names the
// account. The alert must carry the login window as its parent, since the window is modal.
TEST_F(TradeLoginWindowTest, FailureAlertIsASheetOnTheLoginWindow) {
    window->SetLoginMode(false);
    window->runModalForWindow();
    View().m_loginbutton->click();
    ASSERT_EQ(alerts.records().size(), 1u);
    EXPECT_EQ(alerts.records()[0].request.informativeText, "请输入账号");
    EXPECT_EQ(alerts.records()[0].request.window, window->window());
    EXPECT_EQ(alerts.records()[0].request.style, kiv::platform::AlertRequest::Style::Critical);
    window->window()->hide();
}

}  // namespace
}  // namespace tradetest
