// End to end: the trading login window of the program's start-up against
// the local market and its demo firm, the home's engine configuration
// pointed at the market's free ports. The demo account typed into the
// window's entries logs in over the firm's ordinary trading site and becomes
// the active account, and the next start fills it in (记住账号); a wrong
// password brings the firm's refusal and leaves no account logged in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "marketrig/TradingDelegate.h"
#include "support/bundle_version.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kTradeLoginMarketWaitMs = 40000;
constexpr int kDemoFirm = 7100;
constexpr int kOrdinaryHost = 0;

using marketrig::TradingDelegate;

struct LoginCase {
    const char* name;
    const char* password;
    bool passes;
};

TEST(TradeLoginMarket, DemoAccountFromTheLoginWindowAndAWrongPassword) {
    for (const LoginCase& c :
         {LoginCase{"a wrong password", "999999", false}, LoginCase{"the demo password", "111111", true}}) {
        SCOPED_TRACE(c.name);
        kiv::platform::RecordingAlertPresenter alerts;
        kiv::platform::AlertPresenter::install(&alerts);
        std::string error;
        market::CMarket m(marketrig::DemoFirmOptions({}, &error));
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_TRUE(m.Start(&error)) << error;
        std::vector<QVariantMap> posted;
        QObject observer;
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_LOGIN_OK,
            [&](const kiv::platform::Notification& note) { posted.push_back(note.userInfo); });
        KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
        // No account remembered from before.
        QFile::remove(KivJyCoreV2::HistAccountPath());
        // A new version per case unpacks a fresh home, pointed again; the
        // next start after the login keeps it.
        const QString version = kivtest::FreshBundleVersion();
        {
            TradingDelegate delegate(m.QuotePort(), m.TradePort());
            delegate.setBundleVersion(version);
            bool shown = false;
            QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
            delegate.applicationDidFinishLaunching();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
                kTradeLoginMarketWaitMs));
            ASSERT_TRUE(delegate.repointError().isEmpty()) << delegate.repointError().toStdString();
            ASSERT_TRUE(delegate.tradeError().isEmpty()) << delegate.tradeError().toStdString();
            KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
            ASSERT_NE(login, nullptr);
            login->account_Combobox->setEditText(QStringLiteral("10001"));
            login->password_Text->setText(QString::fromLatin1(c.password));
            login->m_loginbutton->click();
            if (c.passes) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !posted.empty() || !alerts.records().empty(); },
                                            kTradeLoginMarketWaitMs));
                ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
                ASSERT_EQ(posted.size(), 1u);
                EXPECT_EQ(posted[0].value("ZJZH").toStringList().value(0), "10001");
                EXPECT_EQ(posted[0].value("HostType"), "0");
                const auto active = core.GetActiveClientInfo(kOrdinaryHost);
                ASSERT_NE(active, nullptr);
                EXPECT_EQ(active->inputsave()->account(), "10001");
                EXPECT_EQ(active->qsid(), static_cast<std::uint64_t>(kDemoFirm));
                EXPECT_EQ(core.GetMainClientInfo(), active);
                EXPECT_FALSE(active->gdinfo().empty()) << "the shareholder codes";
                EXPECT_TRUE(login->password_Text->text().isEmpty()) << "the entry cleared after the attempt";
                ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kTradeLoginMarketWaitMs)) << "the road goes on";
                EXPECT_FALSE(delegate.GetTradeLoginWindow()->isVisible());
                EXPECT_TRUE(login->saveAccount->isChecked()) << "记住账号 is on as shipped";
                core.QuitAllClient();
                delegate.appMainWindowController()->window()->close();
            } else {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.records().empty(); }, kTradeLoginMarketWaitMs));
                EXPECT_EQ(alerts.records()[0].request.messageText, "演示证券");
                EXPECT_TRUE(alerts.records()[0].request.informativeText.contains("账号或密码错误"))
                    << alerts.records()[0].request.informativeText.toStdString();
                EXPECT_TRUE(posted.empty());
                EXPECT_EQ(core.GetMainClientInfo(), nullptr);
                EXPECT_EQ(core.GetActiveClientInfo(kOrdinaryHost), nullptr);
                EXPECT_TRUE(login->password_Text->text().isEmpty()) << "the entry cleared after the attempt";
                EXPECT_TRUE(login->m_loginbutton->isEnabled()) << "the form takes another attempt";
                EXPECT_FALSE(shown);
                delegate.GetTradeLoginWindow()->hide();
            }
        }
        SessionMgr::Instance().Shutdown();
        if (c.passes) {
            // The next start of the program fills the account remembered.
            TradingDelegate next(m.QuotePort(), m.TradePort());
            next.setBundleVersion(version);
            next.applicationDidFinishLaunching();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return next.hasLoginWindow() && next.GetTradeLoginWindow()->isVisible(); },
                                kTradeLoginMarketWaitMs));
            KivTradeLoginControllerV2* again = KivTradeLoginWindowController::existingInstance()->m_loginVC();
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->account_Combobox->currentText(), QStringLiteral("10001"));
            EXPECT_TRUE(again->password_Text->text().isEmpty()) << "never a password";
            next.GetTradeLoginWindow()->hide();
            SessionMgr::Instance().Shutdown();
        }
        kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        kiv::platform::AlertPresenter::install(nullptr);
        m.Stop();
    }
}

}  // namespace
