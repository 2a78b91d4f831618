// End to end: the order-entry model on the demo ordinary account of the
// local market, logged in through the real session bridge. The trading
// calls go to the demo firm; the quote answers come from the same simulated
// market. The model finds the security, its book, limits, funds and largest
// quantity; a limit buy at the ask is accepted, filled and held; orders the
// firm refuses show the firm's text.
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "OrderEntryFixture.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "support/temp_dir.h"
#include "trade/core/SessionMgrBridgeDoor.h"

namespace ordertest {
namespace {

constexpr int kWaitMs = 20000;
constexpr int kDay = 20240517;
constexpr int kMorning = 10 * 3600 + 30 * 60;

std::string SourceFile(const std::string& relative) {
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

class OrderEntryMarketEndToEnd : public ::testing::Test {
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
        account.m_holdings.push_back(market::DemoHolding{market::kSH, "*1", 2000, 12.5});
        options.m_accounts = {account};
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;
        for (const market::Security& s : m->Universe().All()) {
            if (s.m_kind != market::Kind::kStock || s.m_nSetcode != market::kSH || !s.IsAShareMarket()) continue;
            if (!stock) stock = &s;
            if (!star && s.m_strCode.rfind("688", 0) == 0) star = &s;
        }
        ASSERT_TRUE(stock && star);

        const std::string trade = std::to_string(m->TradePort());
        home.write("syscfg/taapi.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
                   "ConnectTimeOut=\"3000\"><ClusterGroup><Cluster ID=\"102\" Family=\"14\" CipherMode=\"2\">"
                   "<Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" + trade + "\" Weight=\"100\"/></Cluster>"
                   "</ClusterGroup></TAEngine><TCAPI Enable=\"1\" LocaleCodePage=\"936\"/></TAAPI>");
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

    // Connects the ordinary site and logs the customer in.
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
        bridge.TCJYLoginSuccess(QString("kiv"), "100000001", "8", 7100, nID);
        ASSERT_TRUE(KivJyCoreV2::sharedInstance().AddClient(*client));
    }

    // A model on a security of Shanghai, started.
    void Start(KivAStockManager& model, const market::Security& s) {
        model.setDoors(&door, &services);
        model.setVtype(1);
        model.ReinitSjwtfs();
        model.setHostType(0);
        model.setSttype(1);
        model.setCode(QString::fromStdString(s.m_strCode));
        model.setExchangeNameCode(market::kSH);
        model.setBkcbflag(s.m_strCode.rfind("688", 0) == 0);
        model.ReinitSjwtfs();
        model.setHostType(0);
        model.setB_timerStart(true);
        model.startData();
    }
    // Answers the model's quote requests from the simulated market.
    void ServeQuotes(const market::Security& s) {
        while (answeredQuotes < services.calls.size()) {
            const auto& call = services.calls[answeredQuotes++];
            if (call.name != QLatin1String("GetHQInfo") || !call.callBack.Answers()) continue;
            const market::Quote q = m->Data().QuoteAt(s, m->Clock().Now(), 5);
            std::vector<std::array<double, 4>> levels;
            for (const market::BookLevel& level : q.m_levels)
                levels.push_back({level.m_fBuyPrice, static_cast<double>(level.m_nBuyVolume), level.m_fSellPrice,
                                  static_cast<double>(level.m_nSellVolume)});
            services.limits = {QString::number(q.m_fUpLimit, 'f', 2), QString::number(q.m_fDownLimit, 'f', 2)};
            call.callBack.Sel(QVariantMap{{kErrCode, 0},
                                          {kKeyData, OrderEntryTest::Quote(q.m_fPrevClose, q.Price(), levels)}},
                              call.callBack.Param);
        }
    }
    bool WaitFor(const market::Security& s, const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                ServeQuotes(s);
                return done();
            },
            kWaitMs);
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
    FakeServices services;
    std::size_t answeredQuotes = 0;
    const market::Security* stock = nullptr;
    const market::Security* star = nullptr;
};

TEST_F(OrderEntryMarketEndToEnd, TheModelFillsItsLabelsAndOrders) {
    KivAStockManager model;
    Signals seen(model);
    Start(model, *stock);
    ASSERT_TRUE(WaitFor(*stock, [&] { return !model.labelMaxNum().isEmpty() && model.labelMaxNum() != "0 股"; }))
        << model.labelMaxNum().toStdString();
    const market::Quote q = m->Data().QuoteAt(*stock, m->Clock().Now(), 5);
    EXPECT_EQ(model.m_labelZQName().toStdString(), stock->m_strName);
    EXPECT_EQ(model.m_strGDDM(), QStringLiteral("A000000001"));
    EXPECT_EQ(model.summaryData().value("涨停").toString(), QString::number(q.m_fUpLimit, 'f', 2));
    EXPECT_NEAR(model.futuresTradeData()[0].sellContractPrice(), q.m_levels.front().m_fSellPrice, 1e-4);
    EXPECT_EQ(model.presentPrice(), QString::number(q.m_levels.front().m_fSellPrice, 'f', 2));
    EXPECT_EQ(model.labelPurchasingPower(), QStringLiteral("100000.00 元"));
    const long long most = model.labelMaxNum().split(' ').value(0).toLongLong();
    EXPECT_GT(most, 0);
    EXPECT_EQ(most % stock->m_nLot, 0);
    const double ask = q.m_levels.front().m_fSellPrice;
    EXPECT_GT(ask * static_cast<double>(most + stock->m_nLot), 100000.0 - 5);

    // A limit buy at the ask: accepted, filled, held.
    const long long before = m->Desk()->Quantity("10001", market::kSH, stock->m_strCode);
    model.setM_textFieldNum(QStringLiteral("100"));
    model.getMRMCFlag();
    model.sendAgreementDataBtnOKClicked(model.m_strMRMCFlag(), model.presentPrice(), QStringLiteral("0"));
    ASSERT_TRUE(WaitFor(*stock, [&] { return !seen.results.empty(); }));
    EXPECT_EQ(seen.results.back().value("MessageText").toString(), QStringLiteral("委托成功"))
        << seen.results.back().value("InformativeText").toString().toStdString();
    EXPECT_TRUE(seen.results.back().value("InformativeText").toString().startsWith("您的申请已提交,合同号是:"));
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, stock->m_strCode), before + 100);
    // The holdings query shows it: held, not yet sellable.
    auto record = KivJyCoreV2::sharedInstance().Create5XCommon(model.clientinfo()->sessionid());
    ASSERT_NE(record, nullptr);
    record->AddEOL();
    record->SetEOR();
    Recorder holdings;
    ASSERT_TRUE(door.TCJYCall5xHJob(1114, QString::fromStdString(record->GetDodADStr().value_or("")),
                                    model.clientinfo()->sessionid(), holdings.Record()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !holdings.calls.empty(); }, kWaitMs));
    OrderEntryAnswer rows(holdings.calls[0]);
    ASSERT_TRUE(rows.ok());
    bool shown = false;
    for (int i = 0; rows.row(i); ++i) {
        if (rows.field(140, QString()).toStdString() != stock->m_strCode) continue;
        shown = true;
        EXPECT_EQ(rows.field(200, QString()).toLongLong(), before + 100);
        EXPECT_EQ(rows.field(201, QString()).toLongLong(), before);
    }
    EXPECT_TRUE(shown);

    // Beyond the funds: the firm's refusal reaches the form.
    model.setM_textFieldNum(QString::number(most + 100 * stock->m_nLot));
    model.sendAgreementDataBtnOKClicked(model.m_strMRMCFlag(), model.presentPrice(), QStringLiteral("0"));
    ASSERT_TRUE(WaitFor(*stock, [&] { return seen.results.size() >= 2; }));
    EXPECT_EQ(seen.results.back().value("MessageText").toString(), QStringLiteral("委托失败"));
    EXPECT_EQ(seen.results.back().value("InformativeText").toString(), QStringLiteral("可用资金不足"));
}

TEST_F(OrderEntryMarketEndToEnd, AStarBuyOfOneHundredSharesIsRefused) {
    KivAStockManager model;
    Signals seen(model);
    Start(model, *star);
    ASSERT_TRUE(WaitFor(*star, [&] { return model.presentPrice() != "0"; }));
    // The firm's STAR-market information was taken before the quote.
    EXPECT_EQ(model.m_fzdsl(), 200);
    EXPECT_EQ(model.stype_h(), 1);
    EXPECT_EQ(model.m_strGDDM(), QStringLiteral("A000000001"));
    model.setM_textFieldNum(QStringLiteral("100"));
    model.getMRMCFlag();
    model.sendAgreementDataBtnOKClicked(model.m_strMRMCFlag(), model.presentPrice(), QStringLiteral("0"));
    ASSERT_TRUE(WaitFor(*star, [&] { return !seen.results.empty(); }));
    EXPECT_EQ(seen.results.back().value("MessageText").toString(), QStringLiteral("委托失败"));
    EXPECT_EQ(seen.results.back().value("InformativeText").toString(), QStringLiteral("科创板股票申报数量不得低于200股"));
}

}  // namespace
}  // namespace ordertest
