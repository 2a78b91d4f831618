// The program against the local market in this process: the program starts
// with its home pointed at the market's ports, and the demo account logs in
// from the login window. The fixture of the web pages' end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "market/MarketConfig.h"
#include "marketrig/MarketDelegate.h"
#include "support/bundle_version.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace webpagetest {

constexpr int kMarketWaitMs = 40000;
constexpr char kDemoAccount[] = "10001";

class ProgramAtMarket : public ::testing::Test {
protected:
    // The market's options before it starts: its accounts, folders.
    virtual void Customise(market::MarketOptions&) {}

    void SetUp() override {
        kiv::platform::AlertPresenter::install(&m_alerts);
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        // A trading morning with new issues, the same market every run.
        options.m_bLive = false;
        const std::int64_t now = market::EpochMsOf(market::MarketTime{20240517, 10 * 3600 + 30 * 60});
        options.m_clock = [now] { return now; };
        options.m_bPushThread = false;
        options.m_nTradeCipherMode = 2;
        ASSERT_TRUE(market::ReadFirmKey(std::string(KIV_SOURCE_DIR) + "/tools/market/demo-firm.key",
                                        &options.m_firmPublicKey, &options.m_firmPrivateKey));
        options.m_accounts = {market::CMarket::DefaultAccount()};
        Customise(options);
        m_market = std::make_unique<market::CMarket>(options);
        std::string error;
        ASSERT_TRUE(m_market->Start(&error)) << error;

        m_delegate = std::make_unique<marketrig::MarketDelegate>(m_market->QuotePort(), m_market->TradePort());
        // A version of its own per test unpacks a fresh home, pointed at this
        // test's market, when the tests run in one process.
        m_delegate->setBundleVersion(kivtest::FreshBundleVersion());
        // The delegate outlives this set-up and may show its window again
        // (a reconnection): the flag lives as long as it.
        QObject::connect(m_delegate.get(), &KivAppDelegate::mainWindowShown, [this] { m_mainShown = true; });
        m_delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_delegate->hasLoginWindow() && m_delegate->GetTradeLoginWindow()->isVisible(); },
            kMarketWaitMs));
        ASSERT_TRUE(m_delegate->repointError().isEmpty()) << m_delegate->repointError().toStdString();
        m_login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(m_login, nullptr);
        m_login->account_Combobox->setEditText(QString::fromLatin1(kDemoAccount));
        m_login->password_Text->setText(QStringLiteral("111111"));
        m_login->m_loginbutton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_mainShown || !m_alerts.records().empty(); }, kMarketWaitMs));
        ASSERT_TRUE(m_alerts.records().empty()) << m_alerts.records()[0].request.informativeText.toStdString();
        ASSERT_NE(KivJyCoreV2::sharedInstance().GetActiveClientInfo(0), nullptr);
    }

    void TearDown() override {
        KivJyCoreV2::sharedInstance().QuitAllClient();
        if (m_delegate && m_delegate->hasMainWindowController())
            m_delegate->appMainWindowController()->window()->close();
        m_delegate.reset();
        SessionMgr::Instance().Shutdown();
        if (m_market) m_market->Stop();
        kiv::platform::AlertPresenter::install(nullptr);
    }

    kiv::platform::RecordingAlertPresenter m_alerts;
    std::unique_ptr<market::CMarket> m_market;
    bool m_mainShown = false;
    std::unique_ptr<marketrig::MarketDelegate> m_delegate;
    // The login controller of the login window, which stays after the login.
    KivTradeLoginControllerV2* m_login = nullptr;
};

}  // namespace webpagetest
