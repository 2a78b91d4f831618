// End to end: the demo firm's credit and option accounts logged in from the
// login window's own entries against the local market (the option login's
// notice staying in front of the main window that follows), a trading link the
// market drops logged in again without a second login notice, the trading
// password absent from every byte the market received and from the
// program's logs, the quotes-only road past a refused guest check, the
// trading login a quotes-only session opens from the menu, and passwords of
// any character typed into the login window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "market/Universe.h"
#include "marketrig/TradingDelegate.h"
#include "support/bundle_version.h"
#include "support/passwords.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/KivQuotesOnlyRoad.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kTradeLoginMarketAccountsWaitMs = 40000;
constexpr char kPassword[] = "111111";

using marketrig::DemoAccountOf;

// The login checks the trading port has answered (the TC check functions).
int LoginChecks(market::CMarket& m) {
    int count = 0;
    for (const WORD function : {3006, 3017, 3020}) count += m.TradeServer()->GetRequestCount(function);
    return count;
}

class TradeLoginMarketE2E : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m = std::make_unique<market::CMarket>(
            marketrig::DemoFirmOptions({DemoAccountOf("20001", "200000001", "王五", market::DemoAccount::kCredit),
                                        DemoAccountOf("30001", "300000001", "赵六", market::DemoAccount::kOption)},
                                       &error));
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_TRUE(m->Start(&error)) << error;
        kiv::platform::AlertPresenter::install(&alerts);
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_LOGIN_OK,
            [this](const kiv::platform::Notification& note) { posted.push_back(note.userInfo); });
    }
    void TearDown() override {
        KivJyCoreV2::sharedInstance().QuitAllClient();
        if (delegate) {
            if (shown) delegate->appMainWindowController()->window()->close();
            if (delegate->hasLoginWindow()) delegate->GetTradeLoginWindow()->hide();
            delegate.reset();
        }
        SessionMgr::Instance().Shutdown();
        kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        kiv::platform::AlertPresenter::install(nullptr);
        m->Stop();
    }

    // Starts the program on a fresh home (a bundle version no other start
    // of the process had) and waits for the login window.
    KivTradeLoginControllerV2* Launch() {
        delegate = std::make_unique<marketrig::TradingDelegate>(m->QuotePort(), m->TradePort(), true);
        delegate->setBundleVersion(kivtest::FreshBundleVersion());
        QObject::connect(delegate.get(), &KivAppDelegate::mainWindowShown, [this] { shown = true; });
        delegate->applicationDidFinishLaunching();
        const bool up =
            QTest::qWaitFor([&] { return delegate->hasLoginWindow() && delegate->GetTradeLoginWindow()->isVisible(); },
                            kTradeLoginMarketAccountsWaitMs);
        EXPECT_TRUE(up) << "the login window";
        EXPECT_TRUE(delegate->repointError().isEmpty()) << delegate->repointError().toStdString();
        EXPECT_TRUE(delegate->tradeError().isEmpty()) << delegate->tradeError().toStdString();
        return up ? KivTradeLoginWindowController::existingInstance()->m_loginVC() : nullptr;
    }

    // Picks the branch by its name, types account and password and presses
    // "登 录", as a user does.
    static void LogIn(KivTradeLoginControllerV2& login, const QString& branch, const QString& account,
                      const QString& password) {
        const int index = login.yyb_Combobox->findText(branch);
        ASSERT_GE(index, 0) << branch.toStdString();
        login.yyb_Combobox->setCurrentIndex(index);
        emit login.yyb_Combobox->activated(index);
        login.account_Combobox->setEditText(account);
        login.password_Text->setText(password);
        login.m_loginbutton->click();
    }

    bool AwaitOutcome() {
        return QTest::qWaitFor([&] { return !posted.empty() || !alerts.records().empty(); },
                               kTradeLoginMarketAccountsWaitMs);
    }

    std::unique_ptr<market::CMarket> m;
    kiv::platform::RecordingAlertPresenter alerts;
    QObject observer;
    std::vector<QVariantMap> posted;
    std::unique_ptr<marketrig::TradingDelegate> delegate;
    bool shown = false;
};

struct AccountCase {
    const char* name;
    const char* branch;
    const char* account;
    int hostType;
    const char* customer;
    const char* customerName;
    int shareholderCodes;
};

class TradeLoginMarketAccounts : public TradeLoginMarketE2E, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(TradeLoginMarketAccounts, LogsInThroughItsBranchAndTheMainWindowFollows) {
    const AccountCase& c = GetParam();
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    LogIn(*login, QString::fromUtf8(c.branch), QString::fromLatin1(c.account), QString::fromLatin1(kPassword));
    ASSERT_TRUE(AwaitOutcome());
    ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].value("ZJZH").toStringList().value(0), c.account);
    EXPECT_EQ(posted[0].value("HostType"), QString::number(c.hostType));
    EXPECT_EQ(posted[0].value("KHH").toString(), c.customer);
    EXPECT_EQ(posted[0].value("Name").toString(), QString::fromUtf8(c.customerName));
    const auto active = KivJyCoreV2::sharedInstance().GetActiveClientInfo(c.hostType);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->inputsave()->account(), c.account);
    EXPECT_EQ(active->inputsave()->hostType(), c.hostType);
    ASSERT_NE(active->mainzjzh(), nullptr);
    EXPECT_EQ(active->mainzjzh()->account(), c.account);
    EXPECT_EQ(static_cast<int>(active->gdinfo().size()), c.shareholderCodes);
    EXPECT_TRUE(login->password_Text->text().isEmpty()) << "the entry cleared after the attempt";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, kTradeLoginMarketAccountsWaitMs))
        << "the road goes on to the main window";
}

INSTANTIATE_TEST_SUITE_P(
    TradeLoginMarket, TradeLoginMarketAccounts,
    ::testing::Values(AccountCase{"credit", "演示证券融资融券部", "20001", 1, "200000001", "王五", 2}),
    [](const ::testing::TestParamInfo<AccountCase>& info) { return std::string(info.param.name); });

// The option account logs in through its own site, is told that no trading
// page takes it, and the ordinary page still asks for a login, through which
// the ordinary account comes in and shows.
TEST_F(TradeLoginMarketE2E, TheOptionAccountIsToldItHasNoTradingPageAndThePagesStillLogIn) {
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    LogIn(*login, QStringLiteral("演示证券期权部"), QStringLiteral("30001"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posted.empty(); }, kTradeLoginMarketAccountsWaitMs));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].value("ZJZH").toStringList().value(0), "30001");
    EXPECT_EQ(posted[0].value("HostType"), QStringLiteral("4"));
    EXPECT_EQ(posted[0].value("KHH").toString(), "300000001");
    EXPECT_EQ(posted[0].value("Name").toString(), QStringLiteral("赵六"));
    const auto option = KivJyCoreV2::sharedInstance().GetActiveClientInfo(4);
    ASSERT_NE(option, nullptr);
    ASSERT_NE(option->mainzjzh(), nullptr);
    EXPECT_EQ(option->mainzjzh()->account(), "30001");
    EXPECT_EQ(option->gdinfo().size(), 2u);
    EXPECT_TRUE(login->password_Text->text().isEmpty()) << "the entry cleared after the attempt";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kTradeLoginMarketAccountsWaitMs))
        << "the road goes on to the main window";

    ASSERT_EQ(alerts.records().size(), 1u) << "the login ends with a word to the user";
    const kiv::platform::AlertRequest& notice = alerts.records()[0].request;
    EXPECT_EQ(notice.style, kiv::platform::AlertRequest::Style::Informational);
    EXPECT_EQ(notice.messageText, QStringLiteral("演示证券"));
    EXPECT_TRUE(notice.informativeText.contains(QStringLiteral("股票期权账户30001已登录")))
        << notice.informativeText.toStdString();
    EXPECT_TRUE(notice.informativeText.contains(QStringLiteral("没有股票期权的交易页面")))
        << notice.informativeText.toStdString();

    // The ordinary page has no account of its kind: it asks for a login.
    delegate->appMainWindowController()->SwitchJy();
    auto* page = dynamic_cast<KivJyComboController*>(delegate->appMainWindowController()->currentScreen());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_loginzhCombo()->count(), 0) << "the option account is on no page's list";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return delegate->GetTradeLoginWindow()->isVisible(); }, kTradeLoginMarketAccountsWaitMs))
        << "the trading page offers its login";
    LogIn(*login, QStringLiteral("演示证券北京营业部"), QStringLiteral("10001"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.size() > 1 || alerts.records().size() > 1; },
                                kTradeLoginMarketAccountsWaitMs));
    ASSERT_EQ(alerts.records().size(), 1u) << alerts.records().back().request.informativeText.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->GetTradeLoginWindow()->isVisible(); },
                                kTradeLoginMarketAccountsWaitMs));
    page = dynamic_cast<KivJyComboController*>(delegate->appMainWindowController()->currentScreen());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_loginzhCombo()->count(), 1);
    EXPECT_EQ(page->m_loginzhCombo()->currentText(), QStringLiteral("张三  10001 (普通)"));
    const auto ordinary = KivJyCoreV2::sharedInstance().GetActiveClientInfo(0);
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->inputsave()->account(), "10001");
}

// The notice the option login shows over the start-up's login window moves
// over the main window that follows, as the program's own box, and stays
// in front of it.
TEST_F(TradeLoginMarketE2E, TheOptionNoticeStaysInFrontOfTheMainWindowThatFollows) {
    kiv::platform::AlertPresenter::install(nullptr);
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    QWidget* loginWindow = delegate->GetTradeLoginWindow();
    LogIn(*login, QStringLiteral("演示证券期权部"), QStringLiteral("30001"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kTradeLoginMarketAccountsWaitMs));
    QWidget* main = delegate->appMainWindowController()->window();
    const auto notice = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w);
                box && box->isVisible() && box->informativeText().contains(QStringLiteral("股票期权账户30001")))
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    const auto owner = [&] {
        QMessageBox* box = notice();
        return box && box->parentWidget() ? box->parentWidget()->window() : nullptr;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner() == main; }, kTradeLoginMarketAccountsWaitMs))
        << "the notice is over " << (owner() == loginWindow ? "the login window" : "no window");
    QMessageBox* box = notice();
    ASSERT_NE(box, nullptr) << "the notice is gone";
    EXPECT_FALSE(loginWindow->isVisible());
    ASSERT_TRUE(box->windowHandle() && main->windowHandle());
    EXPECT_EQ(box->windowHandle()->transientParent(), main->windowHandle())
        << "the window system keeps the box above the main window";
    EXPECT_EQ(box->windowModality(), Qt::NonModal) << "the main window stays usable";
    ASSERT_FALSE(box->buttons().isEmpty());
    box->buttons().front()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice() == nullptr; }, kTradeLoginMarketAccountsWaitMs));
}

TEST_F(TradeLoginMarketE2E, AWrongPasswordAtTheOptionSiteIsRefusedWithTheFirmsText) {
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    LogIn(*login, QStringLiteral("演示证券期权部"), QStringLiteral("30001"), QStringLiteral("999999"));
    ASSERT_TRUE(AwaitOutcome());
    ASSERT_FALSE(alerts.records().empty());
    EXPECT_EQ(alerts.records()[0].request.messageText, "演示证券");
    EXPECT_TRUE(alerts.records()[0].request.informativeText.contains("账号或密码错误"))
        << alerts.records()[0].request.informativeText.toStdString();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(KivJyCoreV2::sharedInstance().GetActiveClientInfo(4), nullptr);
    EXPECT_TRUE(login->m_loginbutton->isEnabled()) << "the form takes another attempt";
    EXPECT_FALSE(shown);
}

TEST_F(TradeLoginMarketE2E, ADroppedLinkLogsInAgainSilentlyAndThePasswordStaysOffTheWireAndTheLogs) {
    m->RecordReceivedBytes();
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    LogIn(*login, QStringLiteral("演示证券北京营业部"), QStringLiteral("10001"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(AwaitOutcome());
    ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
    ASSERT_EQ(posted.size(), 1u);
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    const auto client = core.GetMainClientInfo();
    ASSERT_NE(client, nullptr);
    const int checks = LoginChecks(*m);

    m->DropTradeLinks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return LoginChecks(*m) > checks; }, kTradeLoginMarketAccountsWaitMs))
        << "no login after the drop";
    // Time for the re-login's answers to come back and be handled.
    QTest::qWait(2000);
    EXPECT_EQ(posted.size(), 1u) << "a re-login posts no second login notice";
    // No box of the login's: a request another screen had in flight when
    // the link dropped may report its own transport error.
    for (const auto& record : alerts.records()) {
        const QString& text = record.request.informativeText;
        EXPECT_FALSE(text.contains(QStringLiteral("登录")) || text.contains(QStringLiteral("密码")) ||
                     text.contains(QStringLiteral("账号")))
            << text.toStdString();
    }
    EXPECT_EQ(core.GetMainClientInfo(), client);
    EXPECT_EQ(core.GetClientInfo(client->sessionid()), client);

    const std::string wire = m->ReceivedBytes();
    EXPECT_GT(wire.size(), 0u);
    EXPECT_EQ(wire.find(kPassword), std::string::npos) << "the password crossed the loopback in plain bytes";
    int logs = 0;
    for (QDirIterator it(kiv::platform::paths::homeFolder(), {QStringLiteral("*.log")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray text = file.readAll();
        if (!text.isEmpty()) ++logs;
        EXPECT_FALSE(text.contains(kPassword)) << file.fileName().toStdString();
    }
    EXPECT_GT(logs, 0) << "the session layer wrote no log to look in";
}

TEST_F(TradeLoginMarketE2E, QuotesOnlyGoesOnWhenTheGuestCheckIsRefused) {
    KivQuotesOnlyRoad::ResetRetryDelayForTesting();
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    const int checks = m->Quotes()->GuestCheckCount();
    m->FailGuestChecks(1, "系统繁忙");
    login->hqButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kTradeLoginMarketAccountsWaitMs))
        << "the road ends whatever the guest check says";
    EXPECT_GT(m->Quotes()->GuestCheckCount(), checks) << "the refused check reached the market";
    EXPECT_TRUE(alerts.records().empty()) << "a refused guest check shows nothing";
}

// From a quotes-only session the menu's "登录交易账户" opens a trading login
// only: the start-up's "独立行情", "系统设置" and "退 出" and its tips line
// of the quotes-only road are gone, the window is centred on the main
// window, and the account logs in through it.
TEST_F(TradeLoginMarketE2E, TheLoginFromAQuotesOnlySessionIsATradingLoginCentredOnTheMainWindow) {
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    QWidget* window = delegate->GetTradeLoginWindow();
    login->hqButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown && !window->isVisible(); }, kTradeLoginMarketAccountsWaitMs))
        << "the quotes-only road ends at the main window";
    QWidget* main = delegate->appMainWindowController()->window();
    // Moved off the screen's corner, so that a window left there shows.
    main->setGeometry(main->screen()->availableGeometry().adjusted(200, 150, -100, -50));

    QMenu* app = delegate->menuBar()->actions().value(0) ? delegate->menuBar()->actions().at(0)->menu() : nullptr;
    ASSERT_NE(app, nullptr);
    QAction* item = nullptr;
    for (QAction* action : app->actions())
        if (action->text() == QStringLiteral("登录交易账户")) item = action;
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(window->isVisible());
    for (QWidget* startOnly :
         std::initializer_list<QWidget*>{login->tradeBox, login->hqButton, login->txSetButton, login->cancelButton})
        EXPECT_FALSE(startOnly->isVisible()) << startOnly->metaObject()->className();
    EXPECT_FALSE(login->showTipsLabel->text().contains(QStringLiteral("独立行情")))
        << login->showTipsLabel->text().toStdString();
    const QPoint centre = window->frameGeometry().center();
    const QPoint mainCentre = main->frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - mainCentre.x()), 1)
        << "the login at " << centre.x() << "," << centre.y() << ", the main window's centre " << mainCentre.x() << ","
        << mainCentre.y();
    EXPECT_LE(std::abs(centre.y() - mainCentre.y()), 1);

    LogIn(*login, QStringLiteral("演示证券北京营业部"), QStringLiteral("10001"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(AwaitOutcome());
    ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
    EXPECT_EQ(posted.at(0).value("ZJZH").toStringList().value(0), "10001");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kTradeLoginMarketAccountsWaitMs));
}

// A password of any character typed into the login window logs in: the
// demo account's password is set to it first, as a change at the firm does.
class TradeLoginMarketPasswords : public TradeLoginMarketE2E, public ::testing::WithParamInterface<int> {};

TEST_P(TradeLoginMarketPasswords, APasswordOfAnyCharactersLogsInFromTheLoginWindow) {
    const kivtest::PasswordCase& c = kivtest::kAnyCharPasswords[GetParam()];
    CTcLoopbackResult changed;
    ASSERT_TRUE(m->Desk()->Call(
        106, "10001", [&](WORD id) { return id == 136 ? market::Gbk(c.trade) : std::string(); }, &changed));
    ASSERT_EQ(changed.m_nReturn, 0) << changed.m_strMessage;
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    LogIn(*login, QStringLiteral("演示证券北京营业部"), QStringLiteral("10001"), QString::fromUtf8(c.trade));
    ASSERT_TRUE(AwaitOutcome());
    ASSERT_TRUE(alerts.records().empty())
        << c.note << ": " << alerts.records()[0].request.informativeText.toStdString();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].value("ZJZH").toStringList().value(0), "10001");
}

INSTANTIATE_TEST_SUITE_P(TradeLoginMarket, TradeLoginMarketPasswords,
                         ::testing::Range(0, static_cast<int>(kivtest::kAnyCharPasswordCount)));

}  // namespace
