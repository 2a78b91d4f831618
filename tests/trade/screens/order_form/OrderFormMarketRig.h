// The order form's link to the local market, in the caller's process: the
// market on a fixed trading morning (the demo customer 100000001 holding
// 1,000 shares of a Shanghai stock), a home folder pointing at its quote
// and trading ports, the session bridge with both sessions open, and the
// trading core with the demo account logged in as its active account. The
// credit variant logs in the credit customer 200000001 (fund account
// 20001, host type 1) instead: it holds 1,000 shares of the stock to buy,
// owes one financing contract of 10,000.00 on a line of 300,000.00, and
// its ordinary account 20002 holds 3,000 shares of the held stock.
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
    // The engine gives up on an unanswered request after this long.
    static constexpr int kJobTimeOutMs = 10000;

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
    std::string Start(bool credit = false) {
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
        if (credit) {
            market::DemoAccount ordinary = market::CMarket::DefaultAccount();
            ordinary.m_strAccount = kOrdinary;
            ordinary.m_strShHolder = "A000000003";
            ordinary.m_strSzHolder = "0000000003";
            ordinary.m_holdings = {{market::kSH, codes[1], 3000, 9.2}};
            market::DemoAccount margin = market::CMarket::DefaultAccount();
            margin.m_strAccount = "20001";
            margin.m_strCustomer = "200000001";
            margin.m_nKind = market::DemoAccount::kCredit;
            margin.m_dCash = 500000;
            margin.m_strShHolder = "E000000003";
            margin.m_strSzHolder = "0600000003";
            margin.m_dCreditLine = 300000;
            margin.m_strOrdinary = kOrdinary;
            margin.m_holdings = {{market::kSH, codes[0], 1000, 10}};
            margin.m_contracts = {{{market::kSH, codes[0], 1000, 10}, 20240102}};
            options.m_accounts = {margin, ordinary};
        }
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        if (!m->Start(&error)) return error;
        bought = m->Universe().Find(market::kSH, codes[0]);
        held = m->Universe().Find(market::kSH, codes[1]);

        const std::string trade = std::to_string(m->TradePort()), quote = std::to_string(m->QuotePort());
        home.write("syscfg.json", "{\"Public\":{\"LogLevel\":3,\"HQJobTimeOut\":3000}}");
        home.write("syscfg/taapi.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
                   "ConnectTimeOut=\"3000\" JobTimeOut=\"" +
                       std::to_string(kJobTimeOutMs) +
                       "\"><ClusterGroup><Cluster ID=\"100\"><Host ID=\"1\" Address=\"127.0.0.1\" "
                       "Port=\"" +
                       quote +
                       "\" Weight=\"100\"/></Cluster><Cluster ID=\"102\" Family=\"14\" CipherMode=\"2\">"
                       "<Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
                       trade +
                       "\" Weight=\"100\"/></Cluster>"
                       "</ClusterGroup></TAEngine><TCAPI Enable=\"1\" LocaleCodePage=\"936\"/></TAAPI>");
        for (const char* file : {"syscfg/ixdict.xml", "jycfg/eTrade.xml"}) {
            std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/" + file, std::ios::binary);
            home.write(file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        const std::vector<BYTE> cert = m->Firm()->MakeCertificate();
        home.write("Certificate/" + m->Options().m_strFirmTag + ".pfx",
                   std::string(reinterpret_cast<const char*>(cert.data()), cert.size()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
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
        return credit ? LogIn("200000001", "20001", 1, {{"E000000003", 1}, {"0600000003", 0}})
                      : LogIn("100000001", "10001", 0, {{"A000000001", 1}, {"0000000001", 0}});
    }

    static constexpr const char* kOrdinary = "20002";

    market::CMarket& Market() { return *m; }

    kivtest::TempHome home;
    SessionMgrBridge bridge;
    SessionMgrBridgeDoor door{bridge};
    const market::Security* bought = nullptr;
    const market::Security* held = nullptr;

private:
    // Logs the customer in on the trading session and gives the trading
    // core its record: the fund account, the host type (1 credit) and the
    // shareholder codes with their categories.
    std::string LogIn(const QString& customerNo, const QString& fundAccount, int hostType,
                      const std::vector<std::pair<QString, int>>& holders) {
        Answers connects, login;
        const int nID = bridge.TCJYConnectSession(connects.Record(), "102");
        if (!spinUntil([&] { return !connects.calls.empty(); })) return "the trading session did not connect";
        bridge.TCJYSetBranchID(8, nID);
        bridge.TCJYSetCliType("39", nID);
        const QString request = QStringLiteral("F120=%1&F134=111111&F125=9&F123=%1&F1292=%2&F138=222222")
                                    .arg(customerNo, KivJyCoreV2::sharedInstance().GetJY1292(7100));
        if (!bridge.TCJYCall5xHCheck(100, request, nID, login.Record()) ||
            !spinUntil([&] { return !login.calls.empty(); }))
            return "no login answer";
        if (login.calls[0].value(kErrType).toInt() != 0)
            return "login refused: " + login.calls[0].value(kErrInfo).toString().toStdString();
        auto client = KivTC50ClientInfo::create();
        client->setSessionid(nID);
        client->setQsid(7100);
        JYInputSave input;
        input.setAccount(customerNo);
        input.setAccoutType(9);
        input.setHostType(static_cast<std::int16_t>(hostType));
        input.setVirtualbranchId("8");
        input.setPassword("111111");
        client->setInputsave(input);
        ZHInfo customer, main;
        customer.setAccount(customerNo);
        customer.setZhlb(9);
        main.setAccount(fundAccount);
        main.setZhlb(8);
        main.setXyjyflag(hostType == 1 ? 1 : 0);
        client->setKhh(customer);
        client->setMainzjzh(main);
        std::vector<std::shared_ptr<GDInfo>> records;
        for (const auto& [code, zhlb] : holders) {
            // As the firm's shareholder codes (1122) give them: the fund
            // account and the seat of the market.
            auto record = std::make_shared<GDInfo>();
            record->setGddm(code);
            record->setZhlb(zhlb);
            record->setZjzh(fundAccount);
            record->setXwdm(zhlb == 1 ? "18001" : "28001");
            record->setXyjyflag(hostType == 1 ? 1 : 0);
            records.push_back(record);
        }
        client->setGdinfo(records);
        bridge.TCJYLoginSuccess(QString("kiv"), customerNo, "8", 7100, nID);
        if (!KivJyCoreV2::sharedInstance().AddClient(*client)) return "the core did not take the account";
        return {};
    }

    kiv::platform::MemorySecretStore m_store;
    std::shared_ptr<std::atomic<std::int64_t>> m_now =
        std::make_shared<std::atomic<std::int64_t>>(market::EpochMsOf(market::MarketTime{kDay, kMorning}));
    std::unique_ptr<market::CMarket> m;
};

}  // namespace ordertest
