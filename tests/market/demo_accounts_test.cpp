// The demo firm's accounts: the rows of a login, the shareholder codes with
// and without the Hong Kong connect selector, both forms of the risk check,
// the single sign-on token, the configuration keys of an account, and the
// phone binding of the platform-service session.
#include <fstream>

#include "engine_rig.h"
#include "market/MarketConfig.h"
#include "market_fixture.h"
#include "support/temp_dir.h"

namespace markettest {
namespace {

class DemoAccounts : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount ordinary = market::CMarket::DefaultAccount();
        ordinary.m_strCustomer = "100000001";
        ordinary.m_funds = {market::DemoFund{"10011", 1}};
        ordinary.m_strHkHolder = "H000000001";
        ordinary.m_strRiskState = "0";
        market::DemoAccount credit = market::CMarket::DefaultAccount();
        credit.m_strAccount = "20001";
        credit.m_nKind = market::DemoAccount::kCredit;
        options.m_accounts = {ordinary, credit};
    }
    void SetUp() override { MakeAndStart(kDay, kMorning, true); }

    // A desk call with the fields given; the result.
    CTcLoopbackResult Call(WORD wFunc, const std::string& account, std::map<WORD, std::string> fields) {
        CTcLoopbackResult result;
        const auto field = [&](WORD id) { return fields.count(id) ? fields[id] : std::string(); };
        EXPECT_TRUE(m->Desk()->Call(wFunc, account, field, &result));
        return result;
    }
    static std::string Column(const CTcLoopbackResult& r, std::size_t row, WORD id) {
        for (std::size_t i = 0; i < r.m_fields.size(); ++i) {
            if (r.m_fields[i] == id && row < r.m_rows.size()) return r.m_rows[row][i];
        }
        return "<absent>";
    }
};

TEST_F(DemoAccounts, TheTradingPortCarriesTheFirmsTextsInGbk) {
    ITcLoopbackDesk::Account account;
    ASSERT_TRUE(m->TradeSessions()->CheckLogin("10001", "111111", "222222", &account));
    CTcLoopbackResult rows;
    ASSERT_TRUE(m->TradeSessions()->LoginRows(account, &rows));
    EXPECT_EQ(Column(rows, 0, 122), market::Gbk("张三"));
    EXPECT_EQ(Column(rows, 0, 120), "100000001") << "plain digits stay as they are";
    CTcLoopbackResult codes;
    const auto field = [](WORD) { return std::string(); };
    ASSERT_TRUE(m->TradeSessions()->Call(1122, "10001", field, &codes));
    EXPECT_EQ(Column(codes, 0, 124), market::Gbk("张三"));
    EXPECT_EQ(Column(Call(1122, "10001", {}), 0, 124), "张三") << "the firm itself keeps UTF-8";
}

TEST_F(DemoAccounts, ALoginAnswersARowPerAccountOfTheCustomer) {
    ITcLoopbackDesk::Account account;
    ASSERT_TRUE(m->Desk()->CheckLogin("100000001", "111111", "222222", &account)) << "the customer number logs in";
    EXPECT_EQ(account.m_strAccount, "10001");
    EXPECT_FALSE(m->Desk()->CheckLogin("100000001", "111112", "222222", &account));
    CTcLoopbackResult rows;
    ASSERT_TRUE(m->Desk()->LoginRows(account, &rows));
    ASSERT_EQ(rows.m_rows.size(), 3u);
    ASSERT_EQ(rows.m_fields.size(), rows.m_rows[0].size());
    const std::vector<std::pair<WORD, std::vector<std::string>>> expected = {{120, {"100000001", "10001", "10011"}},
                                                                             {125, {"9", "8", "8"}},
                                                                             {1224, {"0", "0", "1"}},
                                                                             {281, {"0", "0", "0"}},
                                                                             {1223, {"0", "0", "0"}},
                                                                             {110, {"7", "7", "7"}}};
    for (const auto& [id, values] : expected) {
        for (std::size_t row = 0; row < values.size(); ++row) EXPECT_EQ(Column(rows, row, id), values[row]) << id;
    }
    for (WORD id : {120,  122, 1212, 110,  166,  125, 411,  443,  281, 149,  1218, 220,  295,  299,  298,
                    1227, 450, 1223, 1224, 1290, 214, 1216, 1291, 275, 1299, 276,  1243, 1213, 1210, 1232})
        EXPECT_NE(Column(rows, 0, id), "<absent>") << id;

    ASSERT_TRUE(m->Desk()->CheckLogin("20001", "111111", "222222", &account));
    ASSERT_TRUE(m->Desk()->LoginRows(account, &rows));
    for (std::size_t row = 0; row < rows.m_rows.size(); ++row) EXPECT_EQ(Column(rows, row, 281), "1");
}

TEST_F(DemoAccounts, ShareholderCodes) {
    const CTcLoopbackResult a = Call(1122, "10001", {});
    ASSERT_EQ(a.m_rows.size(), 2u);
    EXPECT_EQ(Column(a, 0, 125), "1");
    EXPECT_EQ(Column(a, 1, 125), "0");
    EXPECT_EQ(Column(a, 0, 123), "A000000001");
    for (WORD id : {123, 124, 125, 121, 173, 281, 1213}) EXPECT_NE(Column(a, 0, id), "<absent>") << id;
    const CTcLoopbackResult hk = Call(1122, "10001", {{361, "1"}});
    ASSERT_EQ(hk.m_rows.size(), 2u);
    EXPECT_EQ(Column(hk, 0, 125), "40");
    EXPECT_EQ(Column(hk, 1, 125), "41");
    EXPECT_TRUE(Call(1122, "20001", {{361, "1"}}).m_rows.empty()) << "no Hong Kong connect code";
    EXPECT_EQ(Column(Call(1122, "20001", {}), 0, 281), "1");
}

TEST_F(DemoAccounts, RiskChecksInBothForms) {
    struct Case {
        const char* name;
        std::map<WORD, std::string> fields;
        int ret;
        std::vector<WORD> columns;
    };
    const Case cases[] = {
        {"the account check", {{1217, "SDX.CHECK_RISK_ACCOUNT,"}}, 0, {1223}},
        {"234 = 6", {{234, "6"}}, 0, {1223, 149}},
        {"113 = 42", {{113, "42"}}, 0, {1223, 149}},
        {"neither", {{1217, "SDX.OTHER,"}}, -2, {1223}},
    };
    for (const std::string state : {"0", "3", "5", "8"}) {
        m->Desk()->SetRiskState("10001", state);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " state " + state);
            const CTcLoopbackResult r = Call(140, "10001", c.fields);
            EXPECT_EQ(r.m_nReturn, c.ret);
            EXPECT_EQ(r.m_fields, c.columns);
            if (c.ret == 0) {
                EXPECT_EQ(Column(r, 0, 1223), state);
            }
        }
    }
}

TEST_F(DemoAccounts, SingleSignOnTokens) {
    const CTcLoopbackResult first = Call(5010, "10001", {{1202, "SSO:applysso"}});
    const CTcLoopbackResult second = Call(5010, "10001", {{1202, "SSO:applysso"}});
    ASSERT_EQ(first.m_rows.size(), 1u);
    EXPECT_NE(first.m_rows[0][0].find("[\"Token\"]"), std::string::npos) << first.m_rows[0][0];
    EXPECT_NE(first.m_rows[0][0].find("KIVSSO-10001-"), std::string::npos);
    EXPECT_NE(first.m_rows[0][0], second.m_rows[0][0]) << "a new token each time";
    EXPECT_EQ(Call(5010, "10001", {{1202, "SSO:other"}}).m_nReturn, -2);
}

TEST_F(DemoAccounts, PhoneBindingsOnThePlatformSession) {
    EngineRig rig(*m);
    ASSERT_EQ(rig.Open(rig.Quotes()), 0);
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"TYPE": "1020","ACCOUNT": "100000001","QSID": "7100","OPT": "0"}])", "[[0,"},
        {R"([{"TYPE": "1020","ACCOUNT": "","QSID": "7100"}])", "[[-1,"},
        {R"({"TYPE": "1020"})", "[[-1,"},
        {"not json", "[[-1,"},
    };
    for (const auto& [body, head] : cases) {
        IJob* done = rig.Tql("PUL.jyzh_bd", body);
        ASSERT_NE(done, nullptr) << body;
        EXPECT_EQ(IntOf(done, "ErrType"), 0) << body;
        EXPECT_EQ(BytesOf(done, "Body").rfind(head, 0), 0u) << body << " -> " << BytesOf(done, "Body");
        done->Release();
    }
    const std::vector<std::string> bindings = m->Platform()->Bindings();
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_NE(bindings[0].find("100000001"), std::string::npos);
}

// The trading port grants the trading cluster's cipher: a 5X link that asks
// for none does not open, so no login reaches the firm on it.
class CipheredTradePort : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override { options.m_nTradeCipherMode = 2; }
};

TEST_F(CipheredTradePort, OnlyLinksWithTheSessionCipherOpen) {
    MakeAndStart(kDay, kMorning, true);
    {
        EngineRig plain(*m);
        IClient* client = plain.f->Client(102, "CT_5X");
        ASSERT_NE(client, nullptr);
        EXPECT_NE(plain.Open(client), 0);
        IJob* login = plain.Run(client, "CTAJob_TC50_Login", [](IJob* j) {
            j->Set("ParamString", 120, "10001", 0);
            j->Set("ParamString", 134, "111111", 1);
            j->Set("ParamString", 138, "222222", 1);
        });
        ASSERT_NE(login, nullptr);
        EXPECT_NE(IntOf(login, "ErrType"), 0) << "no login on a link without the cipher";
        login->Release();
    }
    EngineRig ciphered(*m, "CipherMode=\"2\"");
    IClient* client = ciphered.f->Client(102, "CT_5X");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(ciphered.Open(client), 0);
}

TEST(DemoAccountConfig, AccountKeysOfTheConfiguration) {
    kivtest::TempDir dir;
    const std::string path = dir.file("market.ini");
    const auto read = [&](const std::string& text, market::MarketOptions* options) {
        std::ofstream(path) << text;
        std::string error;
        return market::ReadMarketConfig(path, options, &error);
    };
    market::MarketOptions options;
    ASSERT_TRUE(
        read("[Account1]\nAccount=1\nTradePassword=p\nKind=credit\nCustomer=C1\nFunds=2:0,3:1\n"
             "RiskState=3\nHkHolder=H1\n",
             &options));
    ASSERT_EQ(options.m_accounts.size(), 1u);
    const market::DemoAccount& a = options.m_accounts[0];
    EXPECT_EQ(a.m_nKind, market::DemoAccount::kCredit);
    EXPECT_EQ(a.m_strCustomer, "C1");
    ASSERT_EQ(a.m_funds.size(), 2u);
    EXPECT_EQ(a.m_funds[1].m_strAccount, "3");
    EXPECT_EQ(a.m_funds[1].m_nNoTrade, 1);
    EXPECT_EQ(a.m_strRiskState, "3");
    EXPECT_EQ(a.m_strHkHolder, "H1");
    for (const char* bad : {"Kind=margin\n", "Funds=2\n", "Funds=:1\n", "Funds=2:x\n"}) {
        market::MarketOptions other;
        EXPECT_FALSE(read(std::string("[Account1]\nAccount=1\nTradePassword=p\n") + bad, &other)) << bad;
    }
    market::MarketOptions shipped;
    ASSERT_TRUE(read(
        [] {
            std::ifstream in(std::string(KIV_SOURCE_DIR) + "/tools/market/kiv-market.ini");
            return std::string(std::istreambuf_iterator<char>(in), {});
        }(),
        &shipped));
    bool credit = false, option = false;
    for (const auto& account : shipped.m_accounts) {
        credit = credit || account.m_nKind == market::DemoAccount::kCredit;
        option = option || account.m_nKind == market::DemoAccount::kOption;
    }
    EXPECT_TRUE(credit && option) << "the shipped configuration has a credit and an option customer";
}

}  // namespace
}  // namespace markettest
