// End to end: the order form on the program's links (the trading core, the
// session bridge with its quote and trading sessions) against the local
// market. The demo account logs in; typing a code fills name, price, funds
// and maximum; a limit buy is confirmed, sent, accepted and filled, and the
// next look-up shows the funds it took; a sale of more than is held is
// refused with the firm's reason.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "feature/ixwrapper.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "trade/core/SessionMgrBridgeDoor.h"
#include "trade/core/TradeCoreFixture.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using C = OfControl;
using namespace kiv::mobile;
constexpr int kWaitMs = 20000;
constexpr int kDay = 20240517;
constexpr int kMorning = 10 * 3600 + 30 * 60;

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

class OrderFormLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::platform::SecretStore::install(&store);
        kiv::platform::AlertPresenter::install(&alerts);
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bLive = false;
        options.m_bPushThread = false;
        options.m_nTradeCipherMode = 2;
        options.m_clock = [now = now] { return now->load(); };
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_strCustomer = "100000001";
        m = std::make_unique<market::CMarket>(options);
        for (const market::Security& s : m->Universe().All()) {
            if (s.m_kind != market::Kind::kStock || s.m_nSetcode != market::kSH || s.m_strCode.rfind("688", 0) == 0)
                continue;
            (bought ? held : bought) = &s;
            if (held) break;
        }
        ASSERT_NE(held, nullptr);
        const std::string boughtCode = bought->m_strCode, heldCode = held->m_strCode;
        account.m_holdings.push_back(market::DemoHolding{market::kSH, heldCode, 1000, 10});
        options.m_accounts = {account};
        // The same seed, the same securities, now with the holding.
        m = std::make_unique<market::CMarket>(options);
        bought = m->Universe().Find(market::kSH, boughtCode);
        held = m->Universe().Find(market::kSH, heldCode);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;

        const std::string trade = std::to_string(m->TradePort());
        const std::string quote = std::to_string(m->QuotePort());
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
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
        int quotes = 0;
        SessionCallParam connected;
        connected.CallBackObj = &bridge;
        connected.Sel = [&quotes](const QVariant&, const QVariant&) { ++quotes; };
        ASSERT_TRUE(bridge.ConnectSession(0, connected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return quotes > 0; }, kWaitMs)) << "the quote session did not connect";
        KivJyCoreV2::ResetSharedInstanceForTesting();
        delegate.bridge = &door;
        KivJyCoreV2::sharedInstance().SetSysSdkDelegate(&delegate);
        ASSERT_TRUE(KivJyCoreV2::sharedInstance().LoadTradeXML());
        LogIn();
    }
    void TearDown() override {
        KivJyCoreV2::ResetSharedInstanceForTesting();
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
        if (m) m->Stop();
        kiv::platform::AlertPresenter::install(nullptr);
        kiv::platform::SecretStore::install(nullptr);
    }

    // The demo customer logs in on the trading session; its account, with
    // the firm's two shareholder codes, joins the core as the active one.
    void LogIn() {
        Answers connects, login;
        const int nID = bridge.TCJYConnectSession(connects.Record(), "102");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !connects.calls.empty(); }, kWaitMs));
        bridge.TCJYSetBranchID(8, nID);
        bridge.TCJYSetCliType("39", nID);
        const QString request =
            QStringLiteral("F120=100000001&F134=111111&F125=9&F123=100000001&F1292=%1&F138=222222")
                .arg(KivJyCoreV2::sharedInstance().GetJY1292(7100));
        ASSERT_TRUE(bridge.TCJYCall5xHCheck(100, request, nID, login.Record()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !login.calls.empty(); }, kWaitMs));
        ASSERT_EQ(login.calls[0].value(kErrType).toInt(), 0) << login.calls[0].value(kErrInfo).toString().toStdString();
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
        const auto holder = [](const char* code, int zhlb) {
            auto record = std::make_shared<GDInfo>();
            record->setGddm(code);
            record->setZhlb(zhlb);
            return record;
        };
        client->setGdinfo({holder("A000000001", 1), holder("0000000001", 0)});
        bridge.TCJYLoginSuccess(QString("kiv"), "100000001", "8", 7100, nID);
        ASSERT_TRUE(KivJyCoreV2::sharedInstance().AddClient(*client));
    }

    // A form of the program, with a security typed into its code field
    // and the chain run to the maximum quantity.
    std::unique_ptr<ETradeWTView> Form(int tag, int type, const market::Security& s) {
        auto form = std::make_unique<ETradeWTView>(tag, type, 0, nullptr, nullptr, 32);
        form->resize(320, 260);
        form->connectToProgram(KivJyCoreV2::sharedInstance(), nullptr, &bridge);
        EXPECT_NE(form->model().client(), nullptr);
        Type(*form, s);
        return form;
    }
    void Type(ETradeWTView& form, const market::Security& s) {
        QTest::keyClicks(form.control(C::CodeField), QString::fromStdString(s.m_strCode));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.model().text(C::MaxField).isEmpty(); }, kWaitMs))
            << "no maximum for " << s.m_strCode;
    }
    // Types the quantity and presses the order button; the confirmation's
    // "确定" sends the order. The answer's message.
    QString Order(ETradeWTView& form, const char* quantity) {
        auto* field = static_cast<QLineEdit*>(form.control(C::QtyField));
        field->clear();
        QTest::keyClicks(field, quantity);
        const std::size_t before = alerts.records().size();
        static_cast<QPushButton*>(form.control(C::DoneButton))->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.records().size() >= before + 2; }, kWaitMs));
        if (alerts.records().size() < before + 2) return {};
        EXPECT_EQ(alerts.records()[before].request.messageText, "交易确认");
        return alerts.records()[before + 1].request.informativeText;
    }

    kivtest::TempHome home;
    kiv::platform::MemorySecretStore store;
    kiv::platform::RecordingAlertPresenter alerts;
    std::shared_ptr<std::atomic<std::int64_t>> now =
        std::make_shared<std::atomic<std::int64_t>>(market::EpochMsOf(market::MarketTime{kDay, kMorning}));
    std::unique_ptr<market::CMarket> m;
    SessionMgrBridge bridge;
    SessionMgrBridgeDoor door{bridge};
    tradetest::FakeDelegate delegate;
    const market::Security* bought = nullptr;
    const market::Security* held = nullptr;
};

TEST_F(OrderFormLoopback, ALimitBuyIsConfirmedSentAndFilled) {
    auto form = Form(0, 0, *bought);
    const OrderFormModel& model = form->model();
    const market::Quote q = m->Data().QuoteAt(*bought, m->Clock().Now(), 1);
    EXPECT_FALSE(model.text(C::NameLabel).isEmpty());
    EXPECT_EQ(model.text(C::PriceField), QString::number(q.m_levels.front().m_fSellPrice, 'f', bought->m_nDecimals))
        << "the best ask";
    EXPECT_EQ(model.text(C::FundsField), "1000000.00");
    const long long most = model.text(C::MaxField).toLongLong();
    EXPECT_GT(most, 0);
    EXPECT_EQ(most % 100, 0);
    EXPECT_LE(most * model.text(C::PriceField).toDouble(), 1000000.0);

    const QString price = model.text(C::PriceField);
    EXPECT_EQ(Order(*form, "100"), "委托已提交,合同号是1");
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, bought->m_strCode), 100) << "filled at the best ask";
    EXPECT_TRUE(model.text(C::CodeField).isEmpty()) << "an accepted order clears the form";

    // The next look-up shows the funds the order took.
    Type(*form, *bought);
    EXPECT_LT(model.text(C::FundsField).toDouble(), 1000000.0 - 100 * price.toDouble() + 1);
    EXPECT_NEAR(model.text(C::FundsField).toDouble(), m->Desk()->Cash("10001"), 0.005);
}

TEST_F(OrderFormLoopback, ASaleOfMoreThanHeldIsRefusedWithTheFirmsReason) {
    auto form = Form(1, 1, *held);
    EXPECT_EQ(form->model().text(C::MaxField), "1000") << "the sellable quantity of the holding";
    EXPECT_EQ(Order(*form, "2000"), "委托失败,证券系统返回的原因:\r可卖数量不足");
    EXPECT_EQ(form->model().text(C::CodeField), QString::fromStdString(held->m_strCode)) << "kept for a correction";
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, held->m_strCode), 1000);
}

}  // namespace
