// End to end: the program's start-up against the local market with its
// demo firm. The login window opens first; the demo account typed into its
// entries logs in (MSG_LOGIN_OK with the account's keys, the shareholder
// codes in the core) and the road goes on to the main window; a wrong
// password shows the firm's text and the code row.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QPushButton>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppDelegate.h"
#include "market/Market.h"
#include "marketrig/MarketDelegate.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kWaitMs = 40000;

// The shipped home pointed at the market's quote and trading ports.
class TradingDelegate : public marketrig::MarketDelegate {
public:
    TradingDelegate(int quotePort, int tradePort) : marketrig::MarketDelegate(quotePort), m_trade(tradePort) {}
    void OnUnZipOK() override {
        QFile file(kiv::platform::paths::homeFolder() + QStringLiteral("syscfg/taapi.xml"));
        QByteArray text;
        if (file.open(QIODevice::ReadOnly)) text = file.readAll();
        file.close();
        text.replace("Port=\"17710\"", "Port=\"" + QByteArray::number(m_trade) + "\"");
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
        file.close();
        marketrig::MarketDelegate::OnUnZipOK();
    }

private:
    int m_trade;
};

struct LoginCase {
    const char* name;
    const char* password;
    bool passes;
};

TEST(TradeLoginMarket, DemoAccountFromTheLoginWindowAndAWrongPassword) {
    for (const LoginCase& c : {LoginCase{"the demo password", "111111", true}, LoginCase{"a wrong one", "999999", false}}) {
        SCOPED_TRACE(c.name);
        kiv::platform::RecordingAlertPresenter alerts;
        kiv::platform::AlertPresenter::install(&alerts);
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bLive = false;
        options.m_bPushThread = false;
        options.m_nTradeCipherMode = 2;
        market::CMarket m(options);
        std::string error;
        ASSERT_TRUE(m.Start(&error)) << error;
        std::vector<QVariantMap> posted;
        QObject observer;
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_LOGIN_OK,
            [&](const kiv::platform::Notification& note) { posted.push_back(note.userInfo); });
        {
            TradingDelegate delegate(m.QuotePort(), m.TradePort());
            delegate.setBundleVersion(c.passes ? QStringLiteral("9.11") : QStringLiteral("9.12"));
            bool shown = false;
            QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
            delegate.applicationDidFinishLaunching();
            ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
                                        kWaitMs));
            KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
            ASSERT_NE(login, nullptr);
            login->account_Combobox->setEditText(QStringLiteral("10001"));
            login->password_Text->setText(QString::fromLatin1(c.password));
            login->m_loginbutton->click();
            if (c.passes) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !posted.empty(); }, kWaitMs))
                    << alerts.records().size();
                EXPECT_EQ(posted[0].value("ZJZH").toStringList().value(0), "10001");
                EXPECT_EQ(posted[0].value("HostType"), "0");
                EXPECT_TRUE(posted[0].contains("SessionID"));
                const auto held = KivJyCoreV2::sharedInstance().GetMainClientInfo();
                ASSERT_NE(held, nullptr);
                EXPECT_FALSE(held->gdinfo().empty()) << "the shareholder codes";
                ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kWaitMs)) << "the road goes on";
                EXPECT_FALSE(delegate.GetTradeLoginWindow()->isVisible());
                KivJyCoreV2::sharedInstance().QuitAllClient();
                delegate.appMainWindowController()->window()->close();
            } else {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.records().empty(); }, kWaitMs));
                EXPECT_EQ(alerts.records()[0].request.messageText, "演示证券");
                EXPECT_FALSE(alerts.records()[0].request.informativeText.isEmpty());
                EXPECT_TRUE(login->yz_Text->isVisible()) << "the code row after a failure";
                EXPECT_TRUE(posted.empty());
                EXPECT_FALSE(shown);
                delegate.GetTradeLoginWindow()->hide();
            }
        }
        SessionMgr::Instance().Shutdown();
        kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        kiv::platform::AlertPresenter::install(nullptr);
        m.Stop();
    }
}

}  // namespace
