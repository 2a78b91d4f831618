// The market's options login on the trading port, the refusals of the guest
// check on request, dropping the trading links alone, and the record of the
// bytes the ports receive.
#include <unistd.h>

#include <string>
#include <vector>

#include "engine_rig.h"
#include "feature/ixcommon.h"
#include "market/OptionLogin.h"
#include "market/Universe.h"

namespace markettest {
namespace {

constexpr char kOptionLogin[] = "option_kivdemo:login";

class MarketOptionLogin : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount ordinary = market::CMarket::DefaultAccount();
        market::DemoAccount option = market::CMarket::DefaultAccount();
        option.m_strAccount = "30001";
        option.m_strCustomer = "300000001";
        option.m_strName = "赵六";
        option.m_nKind = market::DemoAccount::kOption;
        option.m_strShHolder = "A000000004";
        option.m_strSzHolder = "0000000004";
        options.m_accounts = {ordinary, option};
    }
    void SetUp() override { MakeAndStart(kDay, kMorning, true); }
};

// An options login request as the client writes it: keys only.
std::string LoginRequest(const std::string& user, const std::string& password) {
    std::vector<char> buffer(4096);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    EXPECT_TRUE(ds.CreateStructAs(kOptionLogin, buffer.data(), 0, 4096, IXMODE_WRITE, 0xB12));
    EXPECT_TRUE(ds.SetItemValue("user_id", user.c_str()));
    EXPECT_TRUE(ds.SetItemValue("user_password", password.c_str(), TRUE));
    EXPECT_TRUE(ds.SetItemValue("broker_id", "8"));
    EXPECT_TRUE(ds.AddEOL());
    EXPECT_TRUE(ds.SetEOR());
    return std::string(ds.GetBuffer(), ds.GetBufferUsedSize() - 1);
}

// An answer as it came (texts in GBK).
struct Rows {
    int nReturn = 0;
    std::string message;
    std::vector<std::vector<std::string>> rows;  // type, id, name, trade unit, exchange, bank name
};

Rows OptionLoginRead(const std::string& text) {
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    Rows read;
    EXPECT_TRUE(ds.CreateStructToNodeRead("101", bytes.data(), static_cast<DWORD>(text.size())));
    read.nReturn = ds.GetReturnNo();
    char message[256] = {};
    ds.GetErrmsg(message, sizeof message);
    read.message = message;
    for (int nLine = 1; nLine <= static_cast<int>(ds.GetLineCount()) && ds.MoveToLine(nLine); ++nLine) {
        std::vector<std::string> row;
        for (const char* key :
             {"account_type", "account_id", "account_name", "trade_unit", "exchange_id", "bank_name"}) {
            char value[256] = {};
            ds.GetItemValueFromKey(key, value, sizeof value);
            row.push_back(value);
        }
        read.rows.push_back(row);
    }
    return read;
}

TEST_F(MarketOptionLogin, NamesServed) {
    for (const char* name : {"option_kivdemo:login", "option_演示:login"})
        EXPECT_TRUE(market::IsOptionLogin(name)) << name;
    for (const char* name : {"option_:login", "kivdemo:login", "option_a:b:login", "option_a:100", "ACL.checkuser"})
        EXPECT_FALSE(market::IsOptionLogin(name)) << name;
}

TEST_F(MarketOptionLogin, AnOptionAccountGetsItsRowsByType) {
    for (const char* user : {"30001", "300000001"}) {
        SCOPED_TRACE(user);
        const Rows read = OptionLoginRead(market::OptionLoginAnswer(*m->Desk(), LoginRequest(user, "111111")));
        ASSERT_EQ(read.nReturn, 0) << read.message;
        std::vector<std::vector<std::string>> want = {
            {"9", "300000001", "赵六", "", "", ""},
            {"8", "30001", "赵六", "", "", ""},
            {"30", "6222000030001", "赵六", "", "", "演示银行"},
            {"42", "A000000004", "赵六", "18001", "1", ""},
            {"42", "0000000004", "赵六", "28001", "0", ""},
        };
        for (auto& row : want)
            for (std::string& value : row) value = market::Gbk(value);
        EXPECT_EQ(read.rows, want);
    }
}

TEST_F(MarketOptionLogin, Refusals) {
    struct Case {
        const char* name;
        std::string body;
        const char* message;
    };
    for (const Case& c : {Case{"wrong password", LoginRequest("30001", "999999"), "账号或密码错误"},
                          Case{"unknown account", LoginRequest("39999", "111111"), "账号或密码错误"},
                          Case{"ordinary account", LoginRequest("10001", "111111"), "该账号未开通期权交易"},
                          Case{"no account", LoginRequest("", "111111"), "账号为空"},
                          Case{"not an IX text", "garbage", "请求格式错误"}, Case{"empty", "", "请求格式错误"}}) {
        SCOPED_TRACE(c.name);
        const Rows read = OptionLoginRead(market::OptionLoginAnswer(*m->Desk(), c.body));
        EXPECT_NE(read.nReturn, 0);
        EXPECT_EQ(read.message, market::Gbk(c.message));
        EXPECT_TRUE(read.rows.empty());
    }
}

TEST_F(MarketOptionLogin, TheTradingPortAnswersTheLoginAndRecordsWhatItReceives) {
    m->RecordReceivedBytes();
    EngineRig rig(*m);
    IClient* trade = rig.f->Client(102);
    ASSERT_NE(trade, nullptr);
    ASSERT_EQ(rig.Open(trade), 0);
    const auto call = [&](const char* name) {
        const std::string body = LoginRequest("30001", "111111");
        return rig.Run(trade, "CTAJob_InetTQL", [&](IJob* j) {
            j->Set("Name", name);
            j->Set("Body", body.data(), static_cast<int>(body.size()));
        });
    };
    IJob* done = call(kOptionLogin);
    ASSERT_NE(done, nullptr);
    ASSERT_EQ(IntOf(done, "ErrType"), 0);
    const Rows read = OptionLoginRead(BytesOf(done, "Body"));
    done->Release();
    EXPECT_EQ(read.nReturn, 0) << read.message;
    EXPECT_EQ(read.rows.size(), 5u);
    done = call("option_kivdemo:logout");
    ASSERT_NE(done, nullptr);
    EXPECT_NE(IntOf(done, "ErrType"), 0) << "other calls are not served there";
    done->Release();
    // No cipher on this port: the call's name crossed in plain bytes.
    EXPECT_NE(m->ReceivedBytes().find(kOptionLogin), std::string::npos);
}

TEST_F(MarketOptionLogin, GuestChecksAreRefusedOnRequestAndAccountsAreNot) {
    EngineRig rig(*m);
    ASSERT_EQ(rig.Open(rig.Quotes()), 0);
    const auto check = [&](const char* account) {
        std::vector<char> buffer(1024);
        CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
        EXPECT_TRUE(ds.CreateStructAs("ACL.checkuser", buffer.data(), 0, 1024, IXMODE_WRITE, 0xB12));
        EXPECT_TRUE(ds.SetItemValue("InputZH", account));
        EXPECT_TRUE(ds.AddEOL());
        EXPECT_TRUE(ds.SetEOR());
        IJob* done = rig.Tql("ACL.checkuser", std::string(ds.GetBuffer(), ds.GetBufferUsedSize() - 1));
        EXPECT_NE(done, nullptr);
        if (!done) return Rows{-99, "no answer", {}};
        std::string body = BytesOf(done, "Body");
        done->Release();
        std::vector<char> text(body.begin(), body.end());
        text.push_back('\0');
        CIXCommon answer(nullptr, static_cast<CWtCache*>(nullptr));
        EXPECT_TRUE(answer.CreateStructToNodeRead("ACL.checkuser", text.data(), static_cast<DWORD>(body.size())));
        char message[256] = {};
        answer.GetErrmsg(message, sizeof message);
        return Rows{answer.GetReturnNo(), message, {}};
    };
    m->FailGuestChecks(2, "系统繁忙");
    EXPECT_EQ(check("10001").nReturn, 0) << "an account's check is not a guest check";
    for (int i = 0; i < 2; ++i) {
        const Rows refused = check("guest");
        EXPECT_EQ(refused.nReturn, -1);
        EXPECT_EQ(refused.message, market::Gbk("系统繁忙"));
    }
    EXPECT_EQ(check("guest").nReturn, 0) << "the refusals end after the count";
    EXPECT_EQ(m->Quotes()->GuestCheckCount(), 3);
}

TEST_F(MarketOptionLogin, DroppingTheTradingLinksKeepsTheQuoteLinks) {
    EngineRig rig(*m);
    ASSERT_EQ(rig.Open(rig.Quotes()), 0);
    IClient* trade = rig.f->Client(102);
    ASSERT_NE(trade, nullptr);
    ASSERT_EQ(rig.Open(trade), 0);
    ASSERT_EQ(m->TradeServer()->GetConnectionCount(), 1);
    m->DropTradeLinks();
    for (int i = 0; i < 200 && m->TradeServer()->GetConnectionCount() != 0; ++i) usleep(10000);
    EXPECT_EQ(m->TradeServer()->GetConnectionCount(), 0);
    EXPECT_EQ(m->QuoteServer()->GetConnectionCount(), 1);
}

}  // namespace
}  // namespace markettest
