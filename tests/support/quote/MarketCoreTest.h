// The quote session on the local market, run in the test's own process.
// OpenQuoteSession points a temporary home at the market, opens the
// session through the bridge and waits for its connection;
// CloseQuoteSession shuts the session layer down. MarketCoreTest is the
// fixture of a quote core over such a home.
#pragma once

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "quote/core/core_fixture.h"
#include "support/ui/TempHome.h"

namespace coretest {

// jobTimeOutMs: how long the session waits for a quote answer. Counts the
// connections in nConnects, which must outlive the session.
void OpenQuoteSession(const kivtest::TempHome& home, bridgetest::MarketRig& rig, SessionMgrBridge& bridge,
                      int& nConnects, int jobTimeOutMs = 1500);
// Shuts the session layer down and gives it its own core factory back.
void CloseQuoteSession();

class MarketCoreTest : public CoreTest {
protected:
    explicit MarketCoreTest(int jobTimeOutMs = 1500) : m_jobTimeOutMs(jobTimeOutMs) {}

    void SetUp() override {
        host.bridge = &bridge;
        OpenQuoteSession(home, rig, bridge, nConnects, m_jobTimeOutMs);
    }
    void TearDown() override { CloseQuoteSession(); }

    bridgetest::MarketRig rig;
    SessionMgrBridge bridge;
    int nConnects = 0;

private:
    int m_jobTimeOutMs;
};

}  // namespace coretest
