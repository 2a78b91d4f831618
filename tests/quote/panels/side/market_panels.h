// The fixture of the side panels' tests against the local market: a fake
// quote core whose bridge is connected to a market rig's quote port.
#pragma once

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "market/AfterHours.h"
#include "panel_fixture.h"
#include "support/quote/MarketCoreTest.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace paneltest {

constexpr int kWaitMs = 20000;

class MarketPanels : public ::testing::Test {
protected:
    void SetUp() override {
        core.bridge = &bridge;
        ASSERT_NO_FATAL_FAILURE(coretest::OpenQuoteSession(core.home, rig, bridge, nConnects));
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_GGHQ_TITLE,
            [this](const kiv::platform::Notification& n) { titles.push_back(n.userInfo); });
    }
    void TearDown() override { coretest::CloseQuoteSession(); }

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
