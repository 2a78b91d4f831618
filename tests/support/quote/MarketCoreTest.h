// A quote core over a temporary home whose quote session is open on the
// local market, run in the test's own process: the set-up points the home
// at the market, opens the session through the bridge and waits for its
// connection; the tear-down shuts the session layer down.
#pragma once

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "quote/core/core_fixture.h"

namespace coretest {

class MarketCoreTest : public CoreTest {
protected:
    // jobTimeOutMs: how long the session waits for a quote answer.
    explicit MarketCoreTest(int jobTimeOutMs = 1500) : m_jobTimeOutMs(jobTimeOutMs) {}

    void SetUp() override;
    void TearDown() override;

    bridgetest::MarketRig rig;
    SessionMgrBridge bridge;
    int nConnects = 0;

private:
    int m_jobTimeOutMs;
};

}  // namespace coretest
