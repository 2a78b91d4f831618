// The order form's link to the local market, in the caller's process: the
// market on a fixed trading morning (the demo customer 100000001 holding
// 1,000 shares of a Shanghai stock), a home folder pointing at its quote
// and trading ports, the session bridge with both sessions open, and the
// trading core with the demo account logged in as its active account.
// The tests and the benchmark share it; it reports failures as text.
//
// Thread-safety: main thread, with a running application object.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "support/ui/TempHome.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/SessionMgrBridgeDoor.h"
#include "ui/platform/SecretStore.h"

namespace ordertest {

// Runs the event loop until done() or the time runs out; done()'s answer.
inline bool spinUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class OrderFormMarketRig {
public:
    static constexpr int kDay = 20240517;
    static constexpr int kMorning = 10 * 3600 + 30 * 60;

    // A record whose selector keeps the answers.
    class Answers : public QObject {
    public:
        SessionCallParam Record() {
            SessionCallParam record;
            record.CallBackObj = this;
            record.Sel = [this](const QVariant& first, const QVariant&) { calls.push_back(first.toMap()); };
            return record;
        }
        std::vector<QVariantMap> calls;
    };

    OrderFormMarketRig() { kiv::platform::SecretStore::install(&m_store); }
    ~OrderFormMarketRig() {
        KivJyCoreV2::ResetSharedInstanceForTesting();
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
        if (m) m->Stop();
        kiv::platform::SecretStore::install(nullptr);
    }
    OrderFormMarketRig(const OrderFormMarketRig&) = delete;
    OrderFormMarketRig& operator=(const OrderFormMarketRig&) = delete;

    // Everything up to the logged-in account; "" or what failed.
    std::string Start() {
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bLive = false;
        options.m_bPushThread = false;
        options.m_nTradeCipherMode = 2;
        options.m_clock = [now = m_now] { return now->load(); };
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_strCustomer = "100000001";
        // Two Shanghai shares of the same seed: one to buy, one held.
        std::string codes[2];
        {
            market::CMarket probe(options);
            int n = 0;
            for (const market::Security& s : probe.Universe().All()) {
                if (s.m_kind == market::Kind::kStock && s.m_nSetcode == market::kSH && s.m_strCode.rfind("688", 0) != 0)
                    codes[n++] = s.m_strCode;
                if (n == 2) break;
            }
            if (n < 2) return "no Shanghai shares";
        }
        account.m_holdings.push_back(market::DemoHolding{market::kSH, codes[1], 1000, 10});
        options.m_accounts = {account};
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        if (!m->Start(&error)) return error;
        bought = m->Universe().Find(market::kSH, codes[0]);
        held = m->Universe().Find(market::kSH, codes[1]);

        const std::string trade = std::to_string(m->TradePort()), quote = std::to_string(m->QuotePort());
        home.write("syscfg.json", "{\"Public\":{\"LogLevel\":3,\"HQJobTimeOut\":3000}}");
        home.write("syscfg/taapi.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
                   "ConnectTimeOut=\"3000\"><ClusterGroup><Cluster ID=\"100\"><Host ID=\"1\" Address=\"127.0.0.1\" "
                   "Port=\"" + quote + "\" Weight=\"100\"/></Cluster><Cluster ID=\"102\" Family=\"14\" CipherMode=\"2\">"
                   "<Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" + trade + "\" Weight=\"100\"/></Cluster>"
                   "</ClusterGroup></TAEngine><TCAPI Enable=\"1\" LocaleCodePage=\"936\"/></TAAPI>");
        for (const char* file : {"syscfg/ixdict.xml", "jycfg/eTrade.xml"}) {
            std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/" + file, std::ios::binary);
            home.write(file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        const std::vector<BYTE> cert = m->Firm()->MakeCertificate();
        home.write("Certificate/" + m->Options().m_strFirmTag + ".pfx",
                   std::string(reinterpret_cast<const char*>(cert.data()), cert.size()));
        SessionMgr::Instance().SetCoreFactory(
            CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        if (!bridge.Init("1.02")) return "the bridge did not start";
        int quotes = 0;
        SessionCallParam connected;
        connected.CallBackObj = &bridge;
        connected.Sel = [&quotes](const QVariant&, const QVariant&) { ++quotes; };
        if (!bridge.ConnectSession(0, connected) || !spinUntil([&] { return quotes > 0; }))
            return "the quote session did not connect";
        KivJyCoreV2::ResetSharedInstanceForTesting();
        KivJyCoreV2::sharedInstance().SetSysSessionMgr(&door);
        if (!KivJyCoreV2::sharedInstance().LoadTradeXML()) return "no firm list";
        return LogIn();
    }

    market::CMarket& Market() { return *m; }

    kivtest::TempHome home;
    SessionMgrBridge bridge;
    SessionMgrBridgeDoor door{bridge};
    const market::Security* bought = nullptr;
    const market::Security* held = nullptr;

private:
    std::string LogIn() {
        Answers connects, login;
        const int nID = bridge.TCJYConnectSession(connects.Record(), "102");
        if (!spinUntil([&] { return !connects.calls.empty(); })) return "the trading session did not connect";
        bridge.TCJYSetBranchID(8, nID);
        bridge.TCJYSetCliType("39", nID);
        const QString request = QStringLiteral("F120=100000001&F134=111111&F125=9&F123=100000001&F1292=%1&F138=222222")
                                    .arg(KivJyCoreV2::sharedInstance().GetJY1292(7100));
        if (!bridge.TCJYCall5xHCheck(100, request, nID, login.Record()) ||
            !spinUntil([&] { return !login.calls.empty(); }))
            return "no login answer";
        if (login.calls[0].value(kErrType).toInt() != 0)
            return "login refused: " + login.calls[0].value(kErrInfo).toString().toStdString();
        auto client = KivTC50ClientInfo::create();
        client->setSessionid(nID);
        client->setQsid(7100);
        JYInputSave input;
        input.setAccount("100000001");
        input.setAccoutType(9);
        input.setVirtualbranchId("8");
        input.setPassword("111111");
        client->setInputsave(input);
        ZHInfo customer, main;
        customer.setAccount("100000001");
        customer.setZhlb(9);
        main.setAccount("10001");
        main.setZhlb(8);
        client->setKhh(customer);
        client->setMainzjzh(main);
        // The firm's two shareholder codes.
        const auto holder = [](const char* code, int zhlb) {
            auto record = std::make_shared<GDInfo>();
            record->setGddm(code);
            record->setZhlb(zhlb);
            return record;
        };
        client->setGdinfo({holder("A000000001", 1), holder("0000000001", 0)});
        bridge.TCJYLoginSuccess(QString("kiv"), "100000001", "8", 7100, nID);
        if (!KivJyCoreV2::sharedInstance().AddClient(*client)) return "the core did not take the account";
        return {};
    }

    kiv::platform::MemorySecretStore m_store;
    std::shared_ptr<std::atomic<std::int64_t>> m_now =
        std::make_shared<std::atomic<std::int64_t>>(market::EpochMsOf(market::MarketTime{kDay, kMorning}));
    std::unique_ptr<market::CMarket> m;
};

}  // namespace ordertest
