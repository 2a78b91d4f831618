// End to end: the trading core over the real session bridge against the
// local market. A 5X session to the demo firm's ordinary site (with the
// session cipher) logs in with a function-100 request, the account record
// joins the core, and the core's requests reach the firm: the risk check,
// a funds query and the shareholder codes, the single sign-on token and
// the phone binding on the platform-service session.
#include <QThread>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "TradeCoreFixture.h"
#include "feature/ixwrapper.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "market/Universe.h"
#include "support/passwords.h"
#include "support/trade_login.h"
#include "trade/core/SessionMgrBridgeDoor.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace tradetest {
namespace {

constexpr int kWaitMs = 20000;
constexpr int kCoreMarketDay = 20240517;
constexpr int kCoreMarketMorning = 10 * 3600 + 30 * 60;

class Answers : public QObject {
public:
    SessionCallParam Record() {
        SessionCallParam record;
        record.CallBackObj = this;
        record.Sel = [this](const QVariant& first, const QVariant& second) {
            onMainThread = onMainThread && QThread::currentThread() == thread();
            calls.emplace_back(first, second);
        };
        return record;
    }
    std::vector<std::pair<QVariant, QVariant>> calls;
    bool onMainThread = true;
};

// The rows of a 5X answer as field maps.
std::vector<std::map<int, QString>> Rows(const QString& text, const std::vector<int>& fields) {
    std::vector<std::map<int, QString>> rows;
    IXCommon reader;
    if (!reader.ReadInitHttp5XStr("0", text.toStdString()) || reader.GetReturnNo() != 0) return rows;
    for (bool more = reader.MoveToFirst(); more; more = reader.MoveNext()) {
        std::map<int, QString> row;
        for (int id : fields)
            row[id] = QString::fromStdString(reader.GetItemValue2(id, false, kIXEncodingGB18030, 2048).value_or(""));
        rows.push_back(row);
        if (static_cast<int>(rows.size()) >= reader.GetTotalReturn()) break;
    }
    return rows;
}

class TradeCoreMarket : public ::testing::Test {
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
        options.m_accounts = Accounts();
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;

        const std::string trade = std::to_string(m->TradePort());
        const std::string quote = std::to_string(m->QuotePort());
        home.write("syscfg.json", "{\"Public\":{\"LogLevel\":3}}");
        home.write("syscfg/taapi.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
                   "ConnectTimeOut=\"3000\"><ClusterGroup><Cluster ID=\"102\" Family=\"14\" CipherMode=\"2\">"
                   "<Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
                       trade +
                       "\" Weight=\"100\"/></Cluster>"
                       "<Cluster ID=\"200\"><Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
                       quote +
                       "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine>"
                       "<TCAPI Enable=\"1\" LocaleCodePage=\"936\"/></TAAPI>");
        std::ifstream dict(std::string(KIV_SOURCE_DIR) + "/home/syscfg/ixdict.xml", std::ios::binary);
        home.write("syscfg/ixdict.xml", std::string(std::istreambuf_iterator<char>(dict), {}));
        std::ifstream firms(std::string(KIV_SOURCE_DIR) + "/home/jycfg/eTrade.xml", std::ios::binary);
        home.write("jycfg/eTrade.xml", std::string(std::istreambuf_iterator<char>(firms), {}));
        const std::vector<BYTE> cert = m->Firm()->MakeCertificate();
        home.write("Certificate/" + m->Options().m_strFirmTag + ".pfx",
                   std::string(reinterpret_cast<const char*>(cert.data()), cert.size()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
        KivJyCoreV2::ResetSharedInstanceForTesting();
        delegate.bridge = &door;
        KivJyCoreV2::sharedInstance().SetSysSdkDelegate(&delegate);
        ASSERT_TRUE(KivJyCoreV2::sharedInstance().LoadTradeXML());
    }
    void TearDown() override {
        KivJyCoreV2::ResetSharedInstanceForTesting();
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
        if (m) m->Stop();
        kiv::platform::SecretStore::install(nullptr);
    }

    // The demo firm's accounts.
    virtual std::vector<market::DemoAccount> Accounts() const {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_strCustomer = "100000001";
        account.m_funds = {market::DemoFund{"10011", 1}};
        account.m_strRiskState = "0";
        account.m_strHkHolder = "H000000001";
        market::DemoAccount other = market::CMarket::DefaultAccount();
        other.m_strAccount = "10002";
        other.m_strTradePassword = "333333";
        return {account, other};
    }

    QVariantMap Await(std::size_t n) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.calls.size() >= n; }, kWaitMs)) << "no answer " << n;
        return answers.calls.size() >= n ? answers.calls[n - 1].first.toMap() : QVariantMap();
    }

    // Connects the ordinary site, logs in with a function-100 request of
    // the test's own and builds the account record from the answer.
    std::shared_ptr<KivTC50ClientInfo> LogIn() {
        Answers connects;
        const int nID = bridge.TCJYConnectSession(connects.Record(), "102");
        EXPECT_GE(nID, 2000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !connects.calls.empty(); }, kWaitMs));
        if (connects.calls.empty() || connects.calls[0].first.isValid()) {
            ADD_FAILURE() << "not connected: " << connects.calls[0].first.toString().toStdString();
            return nullptr;
        }
        bridge.TCJYSetBranchID(8, nID);
        bridge.TCJYSetCliType("39", nID);
        const QString login = QStringLiteral("F120=100000001&F134=111111&F125=9&F123=100000001&F1292=%1&F138=222222")
                                  .arg(KivJyCoreV2::sharedInstance().GetJY1292(7100));
        EXPECT_TRUE(bridge.TCJYCall5xHCheck(100, login, nID, answers.Record()));
        const QVariantMap answer = Await(answers.calls.size() + 1);
        EXPECT_EQ(answer.value(kErrType).toInt(), 0) << answer.value(kErrInfo).toString().toStdString();
        const auto rows = Rows(answer.value(kKeyData).toString(), {120, 122, 1212, 110, 125, 281, 1224, 1223});
        EXPECT_EQ(rows.size(), 3u) << answer.value(kKeyData).toString().toStdString();
        auto client = KivTC50ClientInfo::create();
        client->setSessionid(nID);
        client->setQsid(7100);
        JYInputSave input;
        input.setAccount("100000001");
        input.setAccoutType(9);
        input.setVirtualbranchId("8");
        input.setPassword("111111");
        client->setInputsave(input);
        for (const auto& row : rows) {
            ZHInfo zh;
            zh.setAccount(row.at(120));
            zh.setAccountname(row.at(122));
            zh.setBranchId(row.at(1212));
            zh.setWtfs(row.at(110).toInt());
            zh.setZhlb(row.at(125).toInt());
            zh.setNojyflag(row.at(1224).toInt());
            if (zh.zhlb() == 9) client->setKhh(zh);
            else if (zh.nojyflag() == 0) client->setMainzjzh(zh);
            else client->subzjzhList().push_back(std::make_shared<ZHInfo>(zh));
        }
        bridge.TCJYLoginSuccess(QString("kiv"), "100000001", "8", 7100, nID);
        EXPECT_TRUE(KivJyCoreV2::sharedInstance().AddClient(*client));
        return KivJyCoreV2::sharedInstance().GetClientInfo(nID);
    }

    // Sends a request of the core's common record with the function's own
    // fields; the answer's dictionary.
    QVariantMap Query(int nSessionID, quint32 func, const std::vector<std::pair<int, std::string>>& own) {
        auto record = KivJyCoreV2::sharedInstance().Create5XCommon(nSessionID);
        EXPECT_NE(record, nullptr);
        if (!record) return {};
        for (const auto& [id, value] : own) record->SetItemValue2(id, value, false);
        record->AddEOL();
        record->SetEOR();
        EXPECT_TRUE(bridge.TCJYCall5xHJob(func, QString::fromStdString(record->GetDodADStr().value_or("")), nSessionID,
                                          answers.Record()));
        return Await(answers.calls.size() + 1);
    }

    kivtest::TempDir dir;
    kivtest::TempHome home;
    kiv::platform::MemorySecretStore store;
    std::shared_ptr<std::atomic<std::int64_t>> now = std::make_shared<std::atomic<std::int64_t>>(
        market::EpochMsOf(market::MarketTime{kCoreMarketDay, kCoreMarketMorning}));
    std::unique_ptr<market::CMarket> m;
    SessionMgrBridge bridge;
    SessionMgrBridgeDoor door{bridge};
    FakeDelegate delegate;
    Answers answers;
};

TEST_F(TradeCoreMarket, AnAccountLoggedInThroughTheBridgeServesTheCoresRequests) {
    QObject observer;
    QStringList posted;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, kiv::notifications::MSG_FXCP_NOEVALUATE,
        [&](const kiv::platform::Notification& note) { posted.append(note.name); });
    const auto client = LogIn();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->khh()->account(), "100000001");
    EXPECT_EQ(client->mainzjzh()->account(), "10001");
    ASSERT_EQ(client->subzjzh().size(), 1u);
    EXPECT_EQ(client->subzjzh()[0]->account(), "10011");

    // The risk check: the account is not assessed.
    const std::size_t before = answers.calls.size();
    client->FetchFXCPflag(&door);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->fxcpflag() == 2; }, kWaitMs));
    EXPECT_EQ(posted, QStringList{"MSG_FXCP_NOEVALUATE"});
    EXPECT_EQ(answers.calls.size(), before);

    // A query of the local market on the common record.
    const QVariantMap funds = Query(client->sessionid(), 104, {});
    ASSERT_EQ(funds.value(kErrType).toInt(), 0) << funds.value(kErrInfo).toString().toStdString();
    const auto fundRows = Rows(funds.value(kKeyData).toString(), {300, 301});
    ASSERT_EQ(fundRows.size(), 1u);
    EXPECT_EQ(fundRows[0].at(301).toDouble(), 1000000.0);

    // Shareholder codes, and the Hong Kong connect ones with field 361.
    const auto holders = Rows(Query(client->sessionid(), 1122, {}).value(kKeyData).toString(), {123, 125});
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].at(125), "1");
    EXPECT_EQ(holders[1].at(125), "0");
    const auto hk = Rows(Query(client->sessionid(), 1122, {{361, "1"}}).value(kKeyData).toString(), {123, 125});
    ASSERT_EQ(hk.size(), 2u);
    EXPECT_EQ(hk[0].at(125), "40");
    EXPECT_EQ(hk[1].at(123), "H000000001");
    EXPECT_TRUE(answers.onMainThread);

    // The phone binding on the platform-service session, without and with
    // a single sign-on token.
    Answers service;
    IXCommon body;
    body.WriteInit("ACL.checkuser", 2048);
    body.SetItemValue("InputZH", "13800138000", false);
    body.SetItemValue("SSOMode", "0", false);
    body.SetItemValue("LoginType", "99", false);
    body.AddEOL();
    body.SetEOR();
    std::string text = body.GetIXStr(kIXEncodingUTF8).value_or("");
    while (!text.empty() && text.back() == '\0') text.pop_back();
    ASSERT_EQ(bridge.TPSerLogin("ACL.checkuser", QString::fromStdString(text), service.Record(), "200"), 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.calls.empty(); }, kWaitMs));
    std::vector<bool> bound;
    client->tradeAccountBindToPUL(&door, false, [&](bool ok) { bound.push_back(ok); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bound.size() == 1; }, kWaitMs));
    client->tradeAccountBindToPUL(&door, true, [&](bool ok) { bound.push_back(ok); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bound.size() == 1 + 1; }, kWaitMs));
    EXPECT_EQ(bound, (std::vector<bool>{true, true}));
    const std::vector<std::string> bindings = m->Platform()->Bindings();
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_NE(bindings[0].find("\"OPT\": \"0\""), std::string::npos) << bindings[0];
    EXPECT_NE(bindings[1].find("KIVSSO-10001-"), std::string::npos) << bindings[1];
}

TEST_F(TradeCoreMarket, AWrongPasswordIsRefusedWithTheServersText) {
    Answers connects;
    const int nID = bridge.TCJYConnectSession(connects.Record(), "102");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !connects.calls.empty(); }, kWaitMs));
    bridge.TCJYSetBranchID(8, nID);
    bridge.TCJYSetCliType("39", nID);
    ASSERT_TRUE(bridge.TCJYCall5xHCheck(100, "F120=10001&F134=999999&F125=8&F138=222222", nID, answers.Record()));
    const QVariantMap answer = Await(1);
    EXPECT_NE(answer.value(kErrType).toInt(), 0);
    EXPECT_NE(answer.value(kErrInfo).toString().indexOf(QStringLiteral("密码")), -1)
        << answer.value(kErrInfo).toString().toStdString();
}

// Passwords of any character as trading password (134) and communication
// password (138), one demo account each. The login text is the trading
// core's: the record's mobile form.
std::string AccountOfCase(std::size_t n) { return std::to_string(10101 + n); }

class PasswordMarket : public TradeCoreMarket {
protected:
    std::vector<market::DemoAccount> Accounts() const override {
        std::vector<market::DemoAccount> accounts;
        for (std::size_t n = 0; n < kivtest::kAnyCharPasswordCount; ++n) {
            market::DemoAccount account = market::CMarket::DefaultAccount();
            account.m_strAccount = AccountOfCase(n);
            account.m_strTradePassword = market::Gbk(kivtest::kAnyCharPasswords[n].trade);
            account.m_strCommPassword = market::Gbk(kivtest::kAnyCharPasswords[n].comm);
            accounts.push_back(account);
        }
        return accounts;
    }
    QVariantMap LogInWith(const std::string& account, const std::string& trade, const std::string& comm) {
        return kivtest::LogInOnNewSession(
            bridge, {account, trade, comm, 8, KivJyCoreV2::sharedInstance().GetJY1292(7100).toStdString()}, kWaitMs);
    }
};

TEST_F(PasswordMarket, EveryPasswordLogsInAndAWrongOneIsRefused) {
    for (std::size_t n = 0; n < kivtest::kAnyCharPasswordCount; ++n) {
        const kivtest::PasswordCase& c = kivtest::kAnyCharPasswords[n];
        SCOPED_TRACE(c.note);
        const QVariantMap answer = LogInWith(AccountOfCase(n), c.trade, c.comm);
        EXPECT_EQ(answer.value(kErrType).toInt(), 0) << answer.value(kErrInfo).toString().toStdString();
        const auto rows = Rows(answer.value(kKeyData).toString(), {120});
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
            return row.at(120).toStdString() == AccountOfCase(n);
        })) << "the account's login rows";
        std::printf("[ passwords ] %-22s trading \"%s\" communication \"%s\": %s\n", c.note, c.trade, c.comm,
                    answer.value(kErrType).toInt() == 0 ? "logged in" : "refused");
    }
    // The same road refuses a password that is one character off, either one.
    const QVariantMap wrongTrade = LogInWith(AccountOfCase(0), "p&ss2", kivtest::kAnyCharPasswords[0].comm);
    EXPECT_NE(wrongTrade.value(kErrType).toInt(), 0);
    EXPECT_NE(wrongTrade.value(kErrInfo).toString().indexOf(QStringLiteral("密码")), -1);
    const QVariantMap wrongComm = LogInWith(AccountOfCase(1), kivtest::kAnyCharPasswords[1].trade, "x=y=");
    EXPECT_NE(wrongComm.value(kErrType).toInt(), 0);
}

}  // namespace
}  // namespace tradetest
