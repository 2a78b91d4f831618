// End to end: the program's login controller searches the quote hosts of
// its cluster over the delegate's auxiliary socket client and loads the
// chosen host's base data from the local market. The home's quote cluster
// gets a default host that never answers ahead of the market: the search
// makes the market current and the session layer's default, the client
// then reaches the market, the code tables land in the user settings and
// the road ends in the main window. A host with a newer version that
// forces the upgrade ends the program after its alert instead.
#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "market/Market.h"
#include "marketrig/MarketDelegate.h"
#include "support/bundle_version.h"
#include "support/loopback_server.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kHqBaseDataProgramWaitMs = 40000;

// Reads the probe and keeps the link open without a word.
void Silent(int fd) {
    char frame[128];
    if (::recv(fd, frame, sizeof frame, 0) <= 0) return;
    ::recv(fd, frame, sizeof frame, 0);
}

// The program on a fresh home whose quote cluster starts with a silent
// default host "9"; the market's host keeps its id "1".
class SilentFirstDelegate : public marketrig::MarketDelegate {
public:
    SilentFirstDelegate(int quotePort, int silentPort) : marketrig::MarketDelegate(quotePort), m_silent(silentPort) {}
    void OnUnZipOK() override {
        const QString path = kiv::platform::paths::homeFolder() + QStringLiteral("syscfg/taapi.xml");
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) {
            QByteArray xml = in.readAll();
            in.close();
            const QByteArray cluster = QStringLiteral(R"(<Cluster ID="100" Name="行情主站">)").toUtf8();
            const QByteArray silent =
                QStringLiteral(
                    R"(<Cluster ID="100" Name="行情主站" DefHost="9">)"
                    R"(<Host ID="9" Name="静默行情" Address="127.0.0.1" Addr="127.0.0.1" Port="%1" Weight="100"/>)")
                    .arg(m_silent)
                    .toUtf8();
            if (xml.contains(cluster)) {
                xml.replace(cluster, silent);
                QSaveFile out(path);
                m_rewritten = out.open(QIODevice::WriteOnly) && out.write(xml) == xml.size() && out.commit();
            }
        }
        marketrig::MarketDelegate::OnUnZipOK();
    }
    bool m_rewritten = false;

private:
    int m_silent;
};

class HqBaseDataProgram : public ::testing::Test {
protected:
    void SetUp() override { kiv::platform::AlertPresenter::install(&alerts); }
    void TearDown() override {
        if (delegate) {
            if (shown) delegate->appMainWindowController()->window()->close();
            if (delegate->hasLoginWindow()) delegate->GetTradeLoginWindow()->hide();
            delegate.reset();
        }
        SessionMgr::Instance().Shutdown();
        // The trading core's idle check would go on, on whatever clock a
        // later test installs.
        KivJyCoreV2::ResetSharedInstanceForTesting();
        kiv::platform::AlertPresenter::install(nullptr);
        if (m) m->Stop();
    }
    void StartMarket(market::HostVersion version) {
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bLive = false;
        options.m_bTrading = false;
        options.m_bPushThread = false;
        options.m_hostVersion = version;
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;
    }
    // The program up to its login window; its login controller. Its
    // version (9.x) is older than the forcing host's 10.00.
    KivTradeLoginControllerV2* Launch() {
        delegate = std::make_unique<SilentFirstDelegate>(m->QuotePort(), silent.Port());
        delegate->setBundleVersion(kivtest::FreshBundleVersion());
        delegate->setTerminator([this] { ++terminations; });
        QObject::connect(delegate.get(), &KivAppDelegate::mainWindowShown, [this] { shown = true; });
        delegate->applicationDidFinishLaunching();
        const bool up =
            QTest::qWaitFor([&] { return delegate->hasLoginWindow() && delegate->GetTradeLoginWindow()->isVisible(); },
                            kHqBaseDataProgramWaitMs);
        EXPECT_TRUE(up) << "the login window";
        EXPECT_TRUE(delegate->m_rewritten) << "the silent host is in the quote cluster";
        EXPECT_TRUE(delegate->repointError().isEmpty()) << delegate->repointError().toStdString();
        return up ? KivTradeLoginWindowController::existingInstance()->m_loginVC() : nullptr;
    }

    kivtest::LoopbackServer silent{Silent};
    std::unique_ptr<market::CMarket> m;
    kiv::platform::RecordingAlertPresenter alerts;
    std::unique_ptr<SilentFirstDelegate> delegate;
    bool shown = false;
    int terminations = 0;
};

TEST_F(HqBaseDataProgram, TheSearchPicksTheMarketAndItsBaseDataLeadsToTheMainWindow) {
    StartMarket(market::ProgramVersion());
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(login->siteFinder().m_tradesites().size(), 2u);
    EXPECT_EQ(login->g_pHqComm, delegate->GetHqHostComm());
    login->FindFastedHqSite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kHqBaseDataProgramWaitMs))
        << login->showTipsLabel->text().toStdString();
    EXPECT_TRUE(alerts.records().empty());

    // The market is the current host and the cluster's default from now on.
    EXPECT_EQ(delegate->m_ncurhqsite, 1);
    const QVariantMap saved = delegate->GetSessionMgr()->GetTaapiSetJson().toMap();
    EXPECT_EQ(saved.value("HostSet").toMap().value("100").toMap().value("DefHost").toString(), QStringLiteral("1"));
    const auto site = delegate->GetHqLoginSite(true);
    ASSERT_TRUE(site);
    EXPECT_EQ(site->nport(), m->QuotePort()) << "what the client connects to next";

    // The code tables of both markets, as the market's universe holds them.
    std::size_t shenzhen = 0, shanghai = 0;
    for (const market::Security& s : m->Universe().All()) {
        if (!s.IsAShareMarket()) continue;
        (s.m_nSetcode == 0 ? shenzhen : shanghai) += 1;
    }
    CustomSetting* custom = delegate->m_custom();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(custom->szStockArray().size()), shenzhen);
    EXPECT_EQ(static_cast<std::size_t>(custom->shStockArray().size()), shanghai);
    EXPECT_EQ(terminations, 0);
}

TEST_F(HqBaseDataProgram, AForcedUpgradeEndsTheProgramAfterItsAlert) {
    StartMarket({10, 0, true});
    KivTradeLoginControllerV2* login = Launch();
    ASSERT_NE(login, nullptr);
    login->FindFastedHqSite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminations > 0; }, kHqBaseDataProgramWaitMs))
        << login->showTipsLabel->text().toStdString();
    ASSERT_EQ(alerts.records().size(), 1u);
    EXPECT_EQ(alerts.records()[0].request.informativeText,
              QStringLiteral("您的版本需要更新,请到券商官网下载新版本,谢谢!"));
    EXPECT_FALSE(shown) << "no main window after a forced upgrade";
    EXPECT_EQ(terminations, 1);
}

}  // namespace
