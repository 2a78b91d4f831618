// End to end: the login window of the program's start-up while the local
// market is not there yet. "独立行情" fails with a Chinese message, every
// button works again, keys typed on the window open no keyboard wizard,
// and once the market is up the quote session connects by itself and the
// main window comes, the box of the failure gone. A trading login while
// quotes are down still opens the main window, which says that quotes are
// down until they come up; an account typed with a trailing blank logs in
// as typed without it.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/EUSysConfig.h"
#include "app/IndexQuoteBarView.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "marketrig/TradingDelegate.h"
#include "support/bundle_version.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/common/QuoteLinkState.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kLoginDownWaitMs = 60000;
// A first quote login keeps trying for half a minute before it gives up;
// on a loaded machine its attempts take longer still.
constexpr int kFirstQuoteLoginWaitMs = 180000;

// A port nothing listens on: bound without listening, so that a connection
// to it is refused and no other program of a parallel run takes it, until
// Free() hands it to the market that comes up on it.
class HeldPort {
public:
    HeldPort() : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~HeldPort() { Free(); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    std::uint16_t port() const { return m_port; }
    void Free() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    std::uint16_t m_port = 0;
};

bool IsChineseText(const QString& text) {
    return !text.isEmpty() && !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) &&
           text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}

QStringList QuoteAlertTexts(const kiv::platform::RecordingAlertPresenter& alerts) {
    QStringList texts;
    for (const auto& record : alerts.records())
        if (record.request.messageText == QStringLiteral("行情")) texts << record.request.informativeText;
    return texts;
}

// What the program shows and holds while a wait for the quote alert runs
// out: the boxes raised, the quote link and session, and the quote road.
std::string QuoteWaitState(const kiv::platform::RecordingAlertPresenter& alerts, const KivQuotesOnlyRoad& road,
                           bool shown) {
    QStringList boxes;
    for (const auto& record : alerts.records())
        boxes << record.request.messageText + QStringLiteral(": ") + record.request.informativeText;
    return QStringLiteral("boxes [%1]; main window %2; quote link %3; quote session %4; road asked %5, link %6")
        .arg(boxes.join(QStringLiteral(" | ")), shown ? QStringLiteral("shown") : QStringLiteral("not shown"))
        .arg(static_cast<int>(QuoteLinkState::shared().state()))
        .arg(SessionMgr::Instance().FindSession(0) ? QStringLiteral("open") : QStringLiteral("none"))
        .arg(road.initHQFlag() ? QStringLiteral("yes") : QStringLiteral("no"),
             road.linkUp() ? QStringLiteral("up") : QStringLiteral("down"))
        .toStdString();
}

KivTradeLoginControllerV2* ShownLoginForm() { return KivTradeLoginWindowController::existingInstance()->m_loginVC(); }

class LoginWindowMarketDown : public ::testing::Test {
protected:
    // Each test is a start of its own, whatever the tests before it in this
    // process left.
    void SetUp() override {
        SessionMgr::Instance().Shutdown();
        kiv::platform::AlertPresenter::install(&alerts);
        QuoteLinkState::shared().reset();
        KivJyCoreV2::ResetSharedInstanceForTesting();
    }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        KivJyCoreV2::ResetSharedInstanceForTesting();
        QuoteLinkState::shared().reset();
        kiv::platform::AlertPresenter::install(nullptr);
    }

    // Launches the delegate on a home of its own and waits for its login
    // window.
    void Launch(marketrig::TradingDelegate& delegate) {
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [this] { shown = true; });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
                            kLoginDownWaitMs));
        ASSERT_TRUE(delegate.repointError().isEmpty()) << delegate.repointError().toStdString();
        ASSERT_TRUE(delegate.tradeError().isEmpty()) << delegate.tradeError().toStdString();
    }

    kiv::platform::RecordingAlertPresenter alerts;
    bool shown = false;
};

TEST_F(LoginWindowMarketDown, QuotesOnlyFailsInChineseKeepsEveryButtonAndConnectsWhenTheMarketComesUp) {
    HeldPort quoteHold;
    HeldPort tradeHold;
    const std::uint16_t quotePort = quoteHold.port();
    const std::uint16_t tradePort = tradeHold.port();
    ASSERT_NE(quotePort, 0);
    ASSERT_NE(tradePort, 0);
    std::string error;
    market::MarketOptions options = marketrig::DemoFirmOptions({}, &error);
    ASSERT_TRUE(error.empty()) << error;
    options.m_wQuotePort = quotePort;
    options.m_wTradePort = tradePort;
    market::CMarket m(options);
    {
        marketrig::TradingDelegate delegate(quotePort, tradePort);
        ASSERT_NO_FATAL_FAILURE(Launch(delegate));
        KivTradeLoginControllerV2* login = ShownLoginForm();
        ASSERT_NE(login, nullptr);

        login->hqButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QuoteAlertTexts(alerts).isEmpty(); }, kFirstQuoteLoginWaitMs))
            << QuoteWaitState(alerts, login->road(), shown);
        const QString failure = QuoteAlertTexts(alerts).first();
        EXPECT_TRUE(IsChineseText(failure)) << failure.toStdString();
        EXPECT_TRUE(QuoteLinkState::shared().down());
        EXPECT_FALSE(shown);

        // Keys typed on the window go nowhere else.
        login->hqButton->setFocus();
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : delegate.GetTradeLoginWindow();
        QTest::keyClicks(focused, QStringLiteral("abc123"));
        EXPECT_FALSE(delegate.hasMainWindowController() && delegate.appMainWindowController()->webWindow() &&
                     delegate.appMainWindowController()->webWindow()->isVisible())
            << "no keyboard wizard over the login window";

        // Every button works after the failure: the settings sheet opens,
        // and "独立行情" tries again and tells the new failure.
        login->txSetButton->click();
        ASSERT_NE(delegate.sysConfigView(), nullptr);
        EXPECT_TRUE(delegate.sysConfigView()->isVisible());
        delegate.closeSysConfig();
        EXPECT_FALSE(delegate.sysConfigView()->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.openCount() == 0; }, kLoginDownWaitMs));
        const qsizetype before = QuoteAlertTexts(alerts).size();
        login->hqButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QuoteAlertTexts(alerts).size() > before; }, kFirstQuoteLoginWaitMs))
            << "the second press connects again: " << QuoteWaitState(alerts, login->road(), shown);
        EXPECT_TRUE(IsChineseText(QuoteAlertTexts(alerts).last())) << QuoteAlertTexts(alerts).last().toStdString();

        // The market comes up: the session connects without a press and
        // the road goes on to the main window.
        alerts.holdResponses(true);
        quoteHold.Free();
        tradeHold.Free();
        ASSERT_TRUE(m.Start(&error)) << error;
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kLoginDownWaitMs));
        EXPECT_FALSE(delegate.GetTradeLoginWindow()->isVisible());
        EXPECT_EQ(QuoteLinkState::shared().state(), QuoteLinkState::State::Up);
        EXPECT_EQ(alerts.openCount(), 0) << "no box of the failure is left";
        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1280, 720);
        ASSERT_NE(main->offlineStrip(), nullptr);
        EXPECT_TRUE(main->offlineStrip()->isHidden());
        auto* bar = dynamic_cast<IndexQuoteBarView*>(main->window()->bottomBar());
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->model().DrawnEntries().size() == 4; }, kLoginDownWaitMs));
        EXPECT_FALSE(bar->showsStale());
        main->window()->close();
    }
    m.Stop();
}

TEST_F(LoginWindowMarketDown, ATradingLoginWithoutQuotesOpensTheMainWindowAndQuotesFollow) {
    std::string error;
    market::CMarket firm(marketrig::DemoFirmOptions({}, &error));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(firm.Start(&error)) << error;
    HeldPort quoteHold;
    const std::uint16_t quotePort = quoteHold.port();
    ASSERT_NE(quotePort, 0);
    std::vector<QVariantMap> logins;
    QObject observer;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, kiv::notifications::MSG_LOGIN_OK,
        [&](const kiv::platform::Notification& note) { logins.push_back(note.userInfo); });
    market::MarketOptions quoteOptions;
    quoteOptions.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
    quoteOptions.m_bLive = false;
    quoteOptions.m_bPushThread = false;
    quoteOptions.m_bTrading = false;
    quoteOptions.m_wQuotePort = quotePort;
    market::CMarket quotes(quoteOptions);
    {
        marketrig::TradingDelegate delegate(quotePort, firm.TradePort());
        ASSERT_NO_FATAL_FAILURE(Launch(delegate));
        KivTradeLoginControllerV2* login = ShownLoginForm();
        ASSERT_NE(login, nullptr);
        // The account as typed with a blank after it.
        login->account_Combobox->setEditText(QStringLiteral("10001 "));
        login->password_Text->setText(QStringLiteral("111111"));
        login->m_loginbutton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown || !alerts.records().empty(); }, kFirstQuoteLoginWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kLoginDownWaitMs))
            << (alerts.records().empty() ? std::string() : alerts.records()[0].request.informativeText.toStdString());
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].value("ZJZH").toStringList().value(0), "10001");
        const auto active = KivJyCoreV2::sharedInstance().GetActiveClientInfo(0);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->inputsave()->account(), "10001") << "sent as checked, trimmed";
        for (const auto& record : alerts.records())
            EXPECT_NE(record.request.informativeText, QStringLiteral("此账号已登录！"));

        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1280, 720);
        QWidget* strip = main->offlineStrip();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->isHidden(); }, kLoginDownWaitMs))
            << "quotes are shown as down";
        const QString said = static_cast<QLabel*>(strip)->text();
        EXPECT_TRUE(said.startsWith(QStringLiteral("行情连接已断开"))) << said.toStdString();
        EXPECT_GT(strip->height(), 0);
        EXPECT_EQ(main->currentScreen()->view()->geometry().top(), strip->geometry().bottom() + 1)
            << "the page stands below the strip";

        // The quote servers come up: the session connects by itself.
        quoteHold.Free();
        ASSERT_TRUE(quotes.Start(&error)) << error;
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isHidden(); }, kLoginDownWaitMs));
        EXPECT_EQ(main->currentScreen()->view()->geometry().top(), 0);
        auto* bar = dynamic_cast<IndexQuoteBarView*>(main->window()->bottomBar());
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->model().DrawnEntries().size() == 4; }, kLoginDownWaitMs));
        KivJyCoreV2::sharedInstance().QuitAllClient();
        main->window()->close();
    }
    kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    quotes.Stop();
    firm.Stop();
}

}  // namespace
