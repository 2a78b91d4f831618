// The fixture of the side panels' tests against the local market: a fake
// quote core whose bridge is connected to a market rig's quote port.
#pragma once

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "market/AfterHours.h"
#include "panel_fixture.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace paneltest {

constexpr int kWaitMs = 20000;

class MarketPanels : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace kiv::mobile;
        core.home.write("syscfg.json", bridgetest::QuoteSysCfg(1500));
        core.home.write("syscfg/taapi.xml", bridgetest::QuoteEngineCfg(rig->QuotePort()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
        core.bridge = &bridge;
        SessionCallParam connected;
        connected.CallBackObj = &bridge;
        connected.Sel = [this](const QVariant&, const QVariant&) { ++nConnects; };
        ASSERT_TRUE(bridge.ConnectSession(0, connected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return nConnects > 0; }, kWaitMs));
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_GGHQ_TITLE,
            [this](const kiv::platform::Notification& n) { titles.push_back(n.userInfo); });
    }
    void TearDown() override {
        using namespace kiv::mobile;
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }

    const market::Security& StarStock() {
        for (const market::Security& s : rig->Universe().All()) {
            if (market::HasAfterHoursTrading(s)) return s;
        }
        ADD_FAILURE() << "the market lists no STAR stock";
        return rig->Universe().All().front();
    }

    FakePanelCore core;
    bridgetest::MarketRig rig;
    SessionMgrBridge bridge;
    int nConnects = 0;
    QObject observer;
    std::vector<QVariantMap> titles;
};

}  // namespace paneltest
