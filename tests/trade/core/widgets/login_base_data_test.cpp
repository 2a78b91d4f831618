// The login controller's quote-host search and base data over real
// auxiliary socket clients against the local market, offscreen: the base
// data lets the user through (in start-up mode to the main window) with
// the status line following the road and the codes in the user settings;
// an offered upgrade is posted as a notice; a forced one shows its alert
// and then leaves the view, which in start-up mode ends the program; the
// extended road fetches the trading-time file; the search makes the host
// that answers the current one and the cluster's default.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "market/Market.h"
#include "support/loopback_server.h"
#include "trade/core/LoginFixture.h"
#include "trade/core/ProbeHosts.h"
#include "trade/core/widgets/LoginWindowFixture.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "web/comm/EComm.h"

namespace tradetest {
namespace {

using namespace std::chrono_literals;

constexpr int kWaitMs = 20000;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The auxiliary socket clients' delegate: both clients reach the market.
class MarketHosts : public getdataDelegate_new, public HqCommOwner {
public:
    std::optional<TradeSiteHq> GetHqLoginSite(bool) override { return site; }
    std::optional<TradeSiteHq> GetsfHqLoginSite(bool) override { return site; }
    EComm* GetHqHostComm() override { return comm; }
    EComm* GetsfHqHostComm() override { return sfComm; }
    TradeSiteHq site;
    EComm* comm = nullptr;
    EComm* sfComm = nullptr;
};

class HqBaseDataLogin : public TradeCoreTest {
protected:
    void Start(market::HostVersion version = market::ProgramVersion()) {
        StartMarket(version);
        MakeWindow();
    }
    void StartMarket(market::HostVersion version = market::ProgramVersion()) {
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bLive = false;
        options.m_bTrading = false;
        options.m_bPushThread = false;
        options.m_hostVersion = version;
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;
        hosts.site.setIp(QStringLiteral("127.0.0.1"));
        hosts.site.setNport(m->QuotePort());
        for (EComm* client : {&comm, &sfComm}) {
            client->setMygetDataDelegate(&hosts);
            client->setAppDelegate(&hosts);
        }
        hosts.comm = &comm;
        hosts.sfComm = &sfComm;
        app.hqComm = &comm;
        app.sfHqComm = &sfComm;
    }
    void MakeWindow() {
        kiv::platform::AlertPresenter::install(&alerts);
        KivTradeLoginWindowController::ResetSharedInstanceForTesting();
        services = LoginServices(app, lb, Core(), custom);
        services.bundleVersion = QStringLiteral("%1.%2")
                                     .arg(market::ProgramVersion().m_nMajor)
                                     .arg(market::ProgramVersion().m_nMinor, 2, 10, QLatin1Char('0'));
        services.timeCfgPath = QString::fromStdString(data.file("timecfg.ini"));
        services.hqSearchTiming = {3000ms, 3000ms};
        window = KivTradeLoginWindowController::sharedInstance(nullptr, services);
        window->SetLoginMode(true);
        window->showWindow();
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_POPUP_INFO,
            [this](const kiv::platform::Notification& note) { notices << note.object.toString(); });
    }
    ~HqBaseDataLogin() override {
        KivTradeLoginWindowController::ResetSharedInstanceForTesting();
        kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        kiv::platform::AlertPresenter::install(nullptr);
        if (m) m->Stop();
    }
    KivTradeLoginControllerV2& View() { return *window->m_loginVC(); }
    QString Tips() { return View().showTipsLabel->text(); }
    // Runs the event loop, with the manual clock moving, until cond holds.
    bool Await(const std::function<bool()>& cond) {
        return QTest::qWaitFor(
            [&] {
                clock.advance(10ms);
                return cond();
            },
            kWaitMs);
    }
    std::size_t Count(bool standard) {
        std::size_t n = 0;
        for (const market::Security& s : m->Universe().All()) n += s.IsAShareMarket() == standard;
        return n;
    }

    std::unique_ptr<market::CMarket> m;
    MarketHosts hosts;
    EComm comm;
    EComm sfComm;
    kiv::platform::RecordingAlertPresenter alerts;
    ScriptedLoginBridge lb;
    RecordingLoginApp app;
    CustomSetting custom;
    KivTradeLoginControllerV2::Services services;
    KivTradeLoginWindowController* window = nullptr;
    QObject observer;
    QStringList notices;
};

TEST_F(HqBaseDataLogin, TheBaseDataLetsTheUserThroughToTheMainWindow) {
    Start();
    ASSERT_GE(View().nwindindex, 1) << "registered with the client's receiver";
    EXPECT_TRUE(View().getBaseInfo());
    EXPECT_EQ(Tips(), QStringLiteral("正在获取服务器信息......"));
    ASSERT_TRUE(Await([&] { return app.log.contains("ShowMainWindow"); }));
    EXPECT_EQ(Tips(), QStringLiteral("正在检查版本信息......"));
    EXPECT_FALSE(window->window()->isVisible());
    EXPECT_EQ(static_cast<std::size_t>(custom.szStockArray().size() + custom.shStockArray().size()), Count(true));
    EXPECT_TRUE(notices.isEmpty()) << "the host has the program's own version";
    EXPECT_TRUE(alerts.records().empty());
}

TEST_F(HqBaseDataLogin, AnOfferedUpgradeIsPostedAndTheUserGoesOn) {
    Start({market::ProgramVersion().m_nMajor + 1, 0, false});
    View().getBaseInfo();
    ASSERT_TRUE(Await([&] { return app.log.contains("ShowMainWindow"); }));
    EXPECT_EQ(notices, QStringList{HqBaseDataChain::kUpgradeText});
}

TEST_F(HqBaseDataLogin, AForcedUpgradeShowsItsAlertAndThenEndsTheProgram) {
    Start({market::ProgramVersion().m_nMajor + 1, 0, true});
    alerts.holdResponses(true);
    View().getBaseInfo();
    ASSERT_TRUE(Await([&] { return !alerts.records().empty(); }));
    const auto& request = alerts.records().front().request;
    EXPECT_EQ(request.messageText, QStringLiteral("提示"));
    EXPECT_EQ(request.informativeText, QStringLiteral("您的版本需要更新,请到券商官网下载新版本,谢谢!"));
    EXPECT_EQ(request.buttons, QStringList{"确定"});
    EXPECT_TRUE(View().sequence().alertFlag());
    clock.advance(1s);
    EXPECT_TRUE(app.log.isEmpty()) << "nothing happens before the answer";
    ASSERT_TRUE(alerts.respond(kiv::platform::kAlertFirstButtonReturn));
    EXPECT_FALSE(View().sequence().alertFlag());
    clock.advance(99ms);
    EXPECT_TRUE(app.log.isEmpty()) << "the exit comes 0.1 s after the answer";
    clock.advance(1ms);
    EXPECT_EQ(app.log, QStringList{"Terminate"}) << "in start-up mode the exit ends the program";
    EXPECT_FALSE(window->window()->isVisible());
}

TEST_F(HqBaseDataLogin, TheExtendedRoadFetchesTheTradingTimeFile) {
    Start();
    // The cluster table the controller read at creation has no "101":
    // OnConSfHq loads the extended base data at once.
    View().OnConSfHq();
    EXPECT_EQ(app.log, QStringList{"m_bfindbestflag 0"});
    ASSERT_TRUE(Await([&] { return app.log.contains("ShowMainWindow"); }));
    EXPECT_EQ(Tips(), QStringLiteral("正在获取配置信息..."));
    EXPECT_EQ(static_cast<std::size_t>(custom.sfStockArray().size()), Count(false));
    EXPECT_EQ(ReadFile(data.file("timecfg.ini")), ReadFile(std::string(KIV_SOURCE_DIR) + "/home/syscfg/timecfg.ini"));
}

TEST_F(HqBaseDataLogin, TheSearchMakesTheAnsweringHostCurrentAndDefault) {
    kivtest::LoopbackServer silent(Silent);
    StartMarket();
    // The delegate's cluster table: a default host that never answers, and
    // the market.
    const auto host = [](const char* id, int port) {
        return QVariantMap{{"ID", id}, {"Name", id}, {"Addr", "127.0.0.1"}, {"Port", QString::number(port)}};
    };
    app.clusters = {{"100", QVariantMap{{"ID", "100"},
                                        {"DefHost", "1"},
                                        {"Balance", "YES"},
                                        {"100", QVariantList{host("1", silent.Port()), host("2", m->QuotePort())}}}}};
    MakeWindow();
    View().FindFastedHqSite();
    ASSERT_TRUE(Await([&] { return app.log.contains("ShowMainWindow"); }));
    EXPECT_EQ(app.log.front(), QStringLiteral("m_ncurhqsite 1"));
    const auto policies = lb.Of(QStringLiteral("SetSessionPolicy"));
    ASSERT_EQ(policies.size(), 1u);
    EXPECT_EQ(policies[0].name, QStringLiteral("100,1,2"));
    const auto& sites = View().siteFinder().m_tradesites();
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_GE(sites[1].stime(), 0);
    EXPECT_LT(sites[1].stime(), 3.0);
}

}  // namespace
}  // namespace tradetest
