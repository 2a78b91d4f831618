// The local market in this process with its demo firm, and the real
// session bridge connected to both of its ports: the quote session (type 0)
// on the quote port, and the demo ordinary account logged in on the trading
// port. The order-entry model's quote and trading calls then go where the
// program sends them, through OrderEntryBridgeServices and the bridge.
#pragma once

#include <QtTest/QTest>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "OrderEntryFixture.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "support/temp_dir.h"
#include "trade/core/SessionMgrBridgeDoor.h"
#include "trade/screens/order_entry/OrderEntryBridgeServices.h"

namespace ordertest {

class OrderEntryMarketRig : public ::testing::Test {
public:
    static constexpr int kWaitMs = 20000;
    static constexpr int kDay = 20240517;
    static constexpr int kMorning = 10 * 3600 + 30 * 60;

protected:
    void SetUp() override {
        kiv::platform::SecretStore::install(&store);
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bLive = false;
        options.m_bPushThread = false;
        options.m_nTradeCipherMode = 2;
        options.m_strStatePath = (std::filesystem::path(dir.path()) / "state.txt").string();
        options.m_clock = [now = now] { return now->load(); };
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_strCustomer = "100000001";
        account.m_dCash = 100000;
        account.m_strHkHolder = "H000000001";
        account.m_holdings.push_back(market::DemoHolding{market::kSH, "*1", 2000, 12.5});
        options.m_accounts = {account};
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;
        for (const market::Security& s : m->Universe().All()) {
            if (s.m_kind != market::Kind::kStock) continue;
            if (s.m_nSetcode == market::kHK && !hk) hk = &s;
            if (s.m_nSetcode != market::kSH || !s.IsAShareMarket()) continue;
            if (!stock) stock = &s;
            if (!star && s.m_strCode.rfind("688", 0) == 0) star = &s;
        }
        ASSERT_TRUE(stock && star && hk);

        const std::string quotes = std::to_string(m->QuotePort()), trade = std::to_string(m->TradePort());
        home.write("syscfg.json", "{\"Public\":{\"LogLevel\":3,\"HQJobTimeOut\":5000}}");
        home.write("syscfg/taapi.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
                   "ConnectTimeOut=\"3000\"><ClusterGroup><Cluster ID=\"100\"><Host ID=\"1\" Address=\"127.0.0.1\" "
                   "Port=\"" +
                       quotes +
                       "\" Weight=\"100\"/></Cluster><Cluster ID=\"102\" Family=\"14\" "
                       "CipherMode=\"2\"><Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
                       trade +
                       "\" Weight=\"100\"/>"
                       "</Cluster></ClusterGroup></TAEngine><TCAPI Enable=\"1\" LocaleCodePage=\"936\"/></TAAPI>");
        for (const char* file : {"syscfg/ixdict.xml", "jycfg/eTrade.xml", "jycfg/scinfo2.ini",
                                 "jycfg/jycfg7100/KivTradeConfig_V2.plist", "syscfg/qs7100/tradecfg.ini"})
            home.write(file, SourceFile(std::string("home/") + file));
        const std::vector<BYTE> cert = m->Firm()->MakeCertificate();
        home.write("Certificate/" + m->Options().m_strFirmTag + ".pfx",
                   std::string(reinterpret_cast<const char*>(cert.data()), cert.size()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
        KivJyCoreV2::ResetSharedInstanceForTesting();
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
        delegate.bridge = &door;
        KivJyCoreV2::sharedInstance().SetSysSdkDelegate(&delegate);
        ASSERT_TRUE(KivJyCoreV2::sharedInstance().LoadTradeXML());
        KivJyCoreV2::sharedInstance().LoadSCinfo();
        ConnectQuotes();
        LogIn();
    }
    void TearDown() override {
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
        KivJyCoreV2::ResetSharedInstanceForTesting();
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
        if (m) m->Stop();
        kiv::platform::SecretStore::install(nullptr);
    }

    static std::string SourceFile(const std::string& relative) {
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    class Recorder : public QObject {
    public:
        SessionCallParam Record() {
            SessionCallParam record;
            record.CallBackObj = this;
            record.Sel = [this](const QVariant& first, const QVariant&) { calls.push_back(first.toMap()); };
            return record;
        }
        std::vector<QVariantMap> calls;
    };

    // The quote session on the market's quote port.
    void ConnectQuotes() {
        Recorder connects;
        ASSERT_TRUE(bridge.ConnectSession(0, connects.Record()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !connects.calls.empty(); }, kWaitMs)) << "no quote session";
    }

    // Connects the ordinary site and logs the customer in with his Shanghai,
    // Shenzhen and Hong Kong connect shareholder codes.
    void LogIn() {
        Recorder connects;
        const int nID = bridge.TCJYConnectSession(connects.Record(), "102");
        ASSERT_GE(nID, 2000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !connects.calls.empty(); }, kWaitMs));
        bridge.TCJYSetBranchID(8, nID);
        bridge.TCJYSetCliType("39", nID);
        const QString login = QStringLiteral("F120=100000001&F134=111111&F125=9&F123=100000001&F1292=%1&F138=222222")
                                  .arg(KivJyCoreV2::sharedInstance().GetJY1292(7100));
        Recorder answer;
        ASSERT_TRUE(bridge.TCJYCall5xHCheck(100, login, nID, answer.Record()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answer.calls.empty(); }, kWaitMs));
        auto client = tradetest::MakeClient({.session = nID, .account = "100000001", .accoutType = 9, .qsid = 7100});
        ZHInfo main;
        main.setAccount("10001");
        client->setMainzjzh(main);
        client->gdinfoList().push_back(OrderEntryTest::Record({1, "A000000001", "10001"}));
        client->gdinfoList().push_back(OrderEntryTest::Record({0, "0000000001", "10001"}));
        client->othergdinfoList().push_back(OrderEntryTest::Record({40, "H000000001", "10001"}));
        client->othergdinfoList().push_back(OrderEntryTest::Record({41, "H000000001", "10001"}));
        bridge.TCJYLoginSuccess(QString("kiv"), "100000001", "8", 7100, nID);
        ASSERT_TRUE(KivJyCoreV2::sharedInstance().AddClient(*client));
    }

    // The market's quote of a security now.
    market::Quote QuoteOf(const market::Security& s, int levels = 5) const {
        return m->Data().QuoteAt(s, m->Clock().Now(), levels);
    }

    kivtest::TempDir dir;
    kivtest::TempHome home;
    kiv::platform::MemorySecretStore store;
    std::shared_ptr<std::atomic<std::int64_t>> now =
        std::make_shared<std::atomic<std::int64_t>>(market::EpochMsOf(market::MarketTime{kDay, kMorning}));
    std::unique_ptr<market::CMarket> m;
    SessionMgrBridge bridge;
    SessionMgrBridgeDoor door{bridge};
    tradetest::FakeDelegate delegate;
    OrderEntryBridgeServices services{bridge, nullptr};
    const market::Security* stock = nullptr;
    const market::Security* star = nullptr;
    const market::Security* hk = nullptr;
};

}  // namespace ordertest
