// End to end against the local market in this process: the bottom bar
// fills its four indices through the session bridge, and the system
// configuration saves through the bridge into the home folder's files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QtTest/QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/EUSysConfig.h"
#include "app/IndexQuoteBarView.h"
#include "app/ShellFake.h"
#include "support/ui/TempHome.h"
#include "ui/config/CustomSetting.h"

using namespace kiv::mobile;

namespace {

// An upper bound for each wait: qWaitFor returns as soon as its condition holds, so the full 20
// seconds pass only when a test is failing.
constexpr int kShellE2eWaitMs = 20000;

// The same port goes in twice, so hosts 1 and 2 of cluster "100" both lead to the one local
// server. The save test needs that second host to have something to switch to. The file starts
// with proxy Type 0, empty proxy fields and Balance "YES", and the save test relies on this
// starting state.
std::string EngineCfg(int port) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
           "ConnectTimeOut=\"3000\"><Proxy Type=\"0\" Server=\"\" Port=\"\" Authorization=\"NO\" Username=\"\" "
           "Password=\"\"/><ClusterGroup><Cluster ID=\"100\" DefHost=\"1\" Balance=\"YES\"><Host ID=\"1\" "
           "Name=\"local\" Address=\"127.0.0.1\" Port=\"" +
           std::to_string(port) + "\" Weight=\"100\"/><Host ID=\"2\" Name=\"local-2\" Address=\"127.0.0.1\" Port=\"" +
           std::to_string(port) + "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
}

class ShellE2E : public ::testing::Test {
protected:
    // Both settings files are written before the bridge is initialised. The port can be asked for
    // here because the rig, a member, is built before SetUp runs. If Init fails, gtest skips the
    // test body but still calls TearDown.
    void SetUp() override {
        home.write("syscfg.json", bridgetest::QuoteSysCfg(1500));
        home.write("syscfg/taapi.xml", EngineCfg(rig->QuotePort()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
        shell.bridge = &bridge;
    }
    // SessionMgr::Instance() is shared by the whole process, so the factory set in SetUp has to be
    // replaced by the default again, or later tests would inherit it. The shutdown runs while the
    // rig and the bridge still exist, since members are destroyed only after TearDown.
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    void Connect() {
        SessionCallParam connected;
        connected.CallBackObj = &bridge;
        // The callback counts in a member, not a local, because it may be called again after
        // Connect has returned.
        connected.Sel = [this](const QVariant&, const QVariant&) { ++connects; };
        ASSERT_TRUE(bridge.ConnectSession(0, connected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return connects > 0; }, kShellE2eWaitMs));
    }
    // The word struct is needed to tell the type from the function of the same name. The check is
    // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
    // on failure the caller gets a zeroed struct.
    struct stat Stat() const {
        struct stat st {};
        EXPECT_EQ(::stat((home.home() + "syscfg/taapi.xml").c_str(), &st), 0);
        return st;
    }

    // Declared first, so it is destroyed last, after the bridge that connects to it.
    bridgetest::MarketRig rig;
    kivtest::TempHome home;
    kivtest::ShellFake shell;
    SessionMgrBridge bridge;
    int connects = 0;
};

// TEST_F takes the class name as the suite name, so these two empty classes give two suites on one
// fixture.
class IndexQuoteBarE2E : public ShellE2E {};
class SysConfigE2E : public ShellE2E {};

}  // namespace

TEST_F(IndexQuoteBarE2E, DrawsFourIndicesFromTheMarket) {
    Connect();
    IndexQuoteBarView bar;
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.model().DrawnEntries().size() == 4; }, kShellE2eWaitMs));
    EXPECT_EQ(bar.model().DrawnEntries(), IndexQuoteBarModel::DefaultIndices());
    const QVariantMap sh = *bar.model().Quote(QStringLiteral("1999999"));
    EXPECT_EQ(sh.value(QStringLiteral("ZQNAME")), QStringLiteral("上证指数"));
    EXPECT_GT(sh.value(QStringLiteral("NOW")).toString().toDouble(), 0);
    EXPECT_GT(sh.value(QStringLiteral("AMOUNT")).toString().toDouble(), 0);
    EXPECT_EQ(bar.model().Quote(QStringLiteral("0399006"))->value(QStringLiteral("ZQNAME")),
              QStringLiteral("创业板指"));
}

TEST_F(SysConfigE2E, SavesTheProxyOwnerOnlyAndOnlyWhenChanged) {
    CustomSetting custom;
    const std::string path = home.home() + "syscfg/taapi.xml";
    // Starts from a mode other than the expected one, so that the 0600 found at the end must come
    // from the save.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    {
        EUSysConfig window(MakeBridgeSysConfigStore(&bridge), &custom);
        window.showInfo();
        EXPECT_EQ(window.hqSiteComboBox()->count(), 2);
        // A new file put in this one's place would have another inode number.
        const ino_t before = Stat().st_ino;
        window.doneButton()->click();
        EXPECT_EQ(Stat().st_ino, before) << "an unchanged proxy is not written";
    }
    {
        EUSysConfig window(MakeBridgeSysConfigStore(&bridge), &custom);
        window.showInfo();
        // The box starts ticked from Balance "YES", so one click clears it. Together with the
        // choice of "local-2" this becomes DefHost 2 and Balance 0 below.
        window.autoFindbest()->click();
        window.hqSiteComboBox()->setCurrentText(QStringLiteral("local-2"));
        window.httpAgentFlag()->click();
        window.agentAddressText()->setText(QStringLiteral("10.1.1.1"));
        window.agentPortText()->setText(QStringLiteral("3128"));
        window.agentUserText()->setText(QStringLiteral("amy"));
        window.agentPasswordText()->setText(QStringLiteral("s3cret"));
        window.doneButton()->click();
    }
    EXPECT_EQ(Stat().st_mode & 0777, 0600u);
    const std::string text = home.read("syscfg/taapi.xml");
    EXPECT_NE(text.find("Server=\"10.1.1.1\""), std::string::npos) << text;
    EXPECT_NE(text.find("Type=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("Host ID=\"2\""), std::string::npos) << "the clusters stay";

    // The host choice is read through the bridge, under HostSet and then the cluster's ID, while
    // the proxy was checked in the XML text itself.
    const QVariantMap policy =
        bridge.GetTaapiSetJson().toMap().value(QStringLiteral("HostSet")).toMap().value(QStringLiteral("100")).toMap();
    EXPECT_EQ(policy.value(QStringLiteral("DefHost")).toString(), QStringLiteral("2"));
    EXPECT_EQ(policy.value(QStringLiteral("Balance")).toInt(), 0);

    // A new window reads the saved policy and proxy back.
    EUSysConfig again(MakeBridgeSysConfigStore(&bridge), &custom);
    again.showInfo();
    EXPECT_FALSE(again.autoFindbest()->isChecked());
    EXPECT_EQ(again.hqSiteComboBox()->currentText(), QStringLiteral("local-2"));
    EXPECT_TRUE(again.httpAgentFlag()->isChecked());
    EXPECT_EQ(again.agentPasswordText()->text(), QStringLiteral("s3cret"));
}
