/*
 * Opens a quote session through the bridge against a local market, and closes it again. Both
 * functions work on the one SessionMgr instance, so each open needs its close before the next
 * test.
 */
#include "support/quote/MarketCoreTest.h"

#include <QtTest/QTest>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"

using namespace kiv::mobile;

namespace coretest {

namespace {

constexpr int kConnectWaitMs = 20000;

}  // namespace

void OpenQuoteSession(const kivtest::TempHome& home, bridgetest::MarketRig& rig, SessionMgrBridge& bridge,
                      int& nConnects, int jobTimeOutMs) {
    home.write("syscfg.json", bridgetest::QuoteSysCfg(jobTimeOutMs));
    home.write("syscfg/taapi.xml", bridgetest::QuoteEngineCfg(rig->QuotePort()));
    // The configuration files and the factory are in place before Init.
    SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
    ASSERT_TRUE(bridge.Init("1.02"));
    SessionCallParam connected;
    connected.CallBackObj = &bridge;
    // Captured by reference: the counter must stay alive while the callback can still run.
    // qWaitFor keeps processing events while it polls the counter.
    connected.Sel = [&nConnects](const QVariant&, const QVariant&) { ++nConnects; };
    ASSERT_TRUE(bridge.ConnectSession(0, connected));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nConnects > 0; }, kConnectWaitMs)) << "the quote session did not connect";
}

void CloseQuoteSession() {
    // Shut down first, then restore the default factory.
    SessionMgr::Instance().Shutdown();
    SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
}

}  // namespace coretest
