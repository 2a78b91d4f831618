// End to end: the watch-list table and the search-and-add panel ask the
// local market through the real session bridge; the groups live in the
// watch-list service of a temporary home folder.
#include <gtest/gtest.h>

#include <fstream>

#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "quote/lists/KivListBridge.h"
#include "quote/lists/widgets/KivZXGAddView.h"
#include "quote/lists/widgets/KivZXGTableViewController.h"
#include "quote/lists/widgets/list_host.h"
#include "support/ui/TempHome.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/platform/NotificationCenter.h"

using namespace kiv::mobile;

namespace {

constexpr int kWaitMs = 20000;

class ZXGScreenE2E : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/config/domaincol2.xml", std::ios::binary);
        home.write("config/domaincol2.xml", std::string(std::istreambuf_iterator<char>(in), {}));
        home.write("syscfg.json", bridgetest::QuoteSysCfg(3000));
        home.write("syscfg/taapi.xml", bridgetest::QuoteEngineCfg(rig->QuotePort()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        Start();
    }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    void Start() {
        bridge = std::make_unique<SessionMgrBridge>();
        ASSERT_TRUE(bridge->Init("1.02"));
        lists = std::make_unique<SessionListBridge>(bridge.get());
        host = std::make_unique<liststest::ListHost>(bridge.get());
        int connects = 0;
        SessionCallParam connected;
        connected.CallBackObj = bridge.get();
        connected.Sel = [&connects](const QVariant&, const QVariant&) { ++connects; };
        ASSERT_TRUE(bridge->ConnectSession(0, connected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return connects > 0; }, kWaitMs));
    }
    std::unique_ptr<KivZXGTableViewController> Table() {
        auto table = std::make_unique<KivZXGTableViewController>(host.get(), QStringLiteral("zxg"), lists.get());
        table->setRefreshSeconds(std::numeric_limits<quint64>::max());
        table->view()->resize(1000, 600);
        table->view()->show();
        return table;
    }
    QStringList Shown(KivZXGTableViewController& table) {
        QStringList codes;
        for (const QVariant& row : table.zxgItems().array()) codes.append(row.toMap().value("ZQCODE").toString());
        return codes;
    }

    bridgetest::MarketRig rig;
    kivtest::TempHome home;
    std::unique_ptr<SessionMgrBridge> bridge;
    std::unique_ptr<SessionListBridge> lists;
    std::unique_ptr<liststest::ListHost> host;
};

TEST_F(ZXGScreenE2E, TypedCodesFindSecuritiesAndAnAddShowsInTheOpenTable) {
    auto table = Table();
    KivZXGAddView panel(host.get(), nullptr, std::nullopt);
    panel.view();
    QTest::keyClicks(panel.searchField(), "600");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.numberOfRowsInTableView() > 0; }, kWaitMs));
    EXPECT_LE(panel.numberOfRowsInTableView(), 20);
    for (const QVariant& row : panel.array()) EXPECT_TRUE(row.toMap().value("ZQCODE").toString().startsWith("600"));
    const QString code = panel.array()[0].toMap().value("ZQCODE").toString();
    panel.singleClick(0, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*table).contains(code); }, kWaitMs));
}

TEST_F(ZXGScreenE2E, ADragReorderSurvivesARestart) {
    QVariantList secuarr;
    for (const char* code : {"600000", "600004", "600006", "600007"}) secuarr.append(QVariant(QVariantList{1, code}));
    bridge->OperateZXG({{"MSGTYPE", "SetAllZXG"}, {"GroupName", "zxg"}, {"SECUARR", secuarr}});
    {
        auto table = Table();
        std::unique_ptr<QMimeData> data(table->writeRowsWithIndexes({3}));
        ASSERT_TRUE(data && table->acceptDrop(data.get(), 0));
    }
    SessionMgr::Instance().Shutdown();
    host.reset();
    lists.reset();
    bridge.reset();
    Start();
    auto again = Table();
    EXPECT_EQ(Shown(*again), (QStringList{"600007", "600000", "600004", "600006"}));
}

}  // namespace
