// The demo firm end to end: a 5X client logs in through the market's
// trading port, orders that cross fill against the simulated market and
// show in the holdings, cancels, refusals that keep funds and holdings
// whole, password changes, and the state file across a restart.
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "engine_rig.h"
#include "feature/ixcommon.h"
#include "support/temp_dir.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"

namespace markettest {
namespace {

class DemoFirm : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_dCash = 1000000;
        account.m_holdings.push_back(market::DemoHolding{market::kSH, "*2", 1000, 10});
        options.m_accounts = {account};
        options.m_strStatePath = statePath;
    }
    void SetUp() override {
        MakeAndStart(kDay, kMorning, true);
        rig = std::make_unique<EngineRig>(*m);
        client = rig->f->Client(102, "CT_5X");
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(rig->Open(client), 0);
        stock = &First(market::Kind::kStock, market::kSH);
        held = &m->Universe().At(stock->m_nIndex + 1);
    }
    void TearDown() override {
        rig.reset();
        m.reset();
    }
    IJob* Login(const char* password, IClient* on = nullptr) {
        return rig->Run(on ? on : client, "CTAJob_TC50_Login", [&](IJob* j) {
            j->Set("ParamString", 120, "10001", 0);
            j->Set("ParamString", 134, password, 1);
            j->Set("ParamString", 138, "222222", 1);
        });
    }
    // A function call with its text fields -> the finished job.
    IJob* Call(WORD wFunc, std::vector<std::pair<WORD, std::string>> fields, IClient* on = nullptr) {
        return rig->Run(on ? on : client, "CTAJob_TC50_FuncCall", [&](IJob* j) {
            j->Set("FuncID", static_cast<int>(wFunc));
            for (const auto& f : fields) j->Set("ParamString", f.first, f.second.c_str(), 0);
        });
    }
    static std::string Field(IJob* job, WORD id, DWORD row) {
        CIXCommon* result = nullptr;
        if (!job->Get("ResultSet", &result) || result == nullptr || !result->MoveToLine(row)) return "<none>";
        char value[256] = {};
        return result->GetItemValueFromID(id, value, sizeof value) ? value : "<absent>";
    }
    // The error type, code and text of a finished job, which it releases.
    static std::tuple<int, int, std::string> Outcome(IJob* job) {
        if (!job) return {-1, 0, "<no answer>"};
        std::tuple<int, int, std::string> outcome{IntOf(job, "ErrType"), IntOf(job, "ErrCode"),
                                                  tatest::TextOf(job, "ErrInfo")};
        job->Release();
        return outcome;
    }
    static int Rows(IJob* job) {
        CIXCommon* result = nullptr;
        return job->Get("ResultSet", &result) && result ? static_cast<int>(result->GetLineCount()) : -1;
    }
    std::string Order(const market::Security& s, const char* side, double dPrice, long long nQuantity,
                      const char* mode = "0", int* pnErrType = nullptr) {
        char price[32];
        std::snprintf(price, sizeof price, "%.2f", dPrice);
        IJob* job = Call(202, {{130, side},
                               {140, s.m_strCode},
                               {145, price},
                               {144, std::to_string(nQuantity)},
                               {125, s.m_nSetcode == market::kSH ? "1" : "2"},
                               {166, mode}});
        if (!job) return "<no answer>";
        const int nErrType = IntOf(job, "ErrType");
        if (pnErrType) *pnErrType = nErrType;
        const std::string number = nErrType == 0 ? Field(job, 146, 1) : tatest::TextOf(job, "ErrInfo");
        job->Release();
        return number;
    }
    market::Quote QuoteNow(const market::Security& s) { return m->Data().QuoteAt(s, Now(), 5); }

    kivtest::TempDir dir;
    std::string statePath = (std::filesystem::path(dir.path()) / "state.txt").string();
    std::unique_ptr<EngineRig> rig;
    IClient* client = nullptr;
    const market::Security* stock = nullptr;
    const market::Security* held = nullptr;
};

TEST_F(DemoFirm, AnOrderThatCrossesFillsAndShowsInTheHoldings) {
    IJob* login = Login("111111");
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << tatest::TextOf(login, "ErrInfo");
    login->Release();

    const market::Quote q = QuoteNow(*stock);
    const std::string number = Order(*stock, "0", q.m_fUpLimit, 100);
    EXPECT_EQ(number, "1");
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, stock->m_strCode), 100) << "one hand meets the best ask";

    IJob* holdings = Call(1114, {});
    ASSERT_NE(holdings, nullptr);
    ASSERT_EQ(IntOf(holdings, "ErrType"), 0) << tatest::TextOf(holdings, "ErrInfo");
    bool bFound = false;
    for (int row = 1; row <= Rows(holdings); ++row) {
        if (Field(holdings, 140, row) != stock->m_strCode) continue;
        bFound = true;
        EXPECT_EQ(Field(holdings, 200, row), "100");
        EXPECT_EQ(Field(holdings, 201, row), "0") << "bought today, sold tomorrow";
    }
    EXPECT_TRUE(bFound);
    holdings->Release();

    IJob* deals = Call(1110, {});
    ASSERT_NE(deals, nullptr);
    ASSERT_EQ(Rows(deals), 1);
    EXPECT_EQ(Field(deals, 146, 1), "1");
    // Every column comes with its description: its width as the firm's
    // dictionary has it, the firm's title (GBK) and whether screens hide it.
    CIXCommon* pDeals = nullptr;
    ASSERT_TRUE(deals->Get("ResultSet", &pDeals) && pDeals);
    EXPECT_EQ(pDeals->GetFieldNum(), 12);
    std::map<int, std::pair<std::string, int>> described;
    for (int c = 0; c < pDeals->GetFieldNum(); ++c) {
        const IXFIELDINFO* pInfo = pDeals->GetFieldInfoAt(c);
        ASSERT_NE(pInfo, nullptr) << c;
        // The record is packed: its fields are read by value.
        const int nID = pInfo->wFieldID;
        const int nWidth = pInfo->wWidth;
        EXPECT_EQ(nID, pDeals->GetFieldIDAt(c));
        described[nID] = {std::string(pInfo->szName), pInfo->byHidden};
        EXPECT_GT(nWidth, 0) << nID << " is in the dictionary";
    }
    EXPECT_EQ(described[146].first, market::Gbk("合同编号"));
    EXPECT_EQ(described[151].first, market::Gbk("成交价格"));
    EXPECT_EQ(described[146].second, 0);
    EXPECT_EQ(described[130].second, 1) << "the side flag is for the screens, not shown";
    EXPECT_EQ(described[1286].second, 1);
    EXPECT_NEAR(std::stod(Field(deals, 151, 1)), q.m_levels.front().m_fSellPrice, 1e-4)
        << "filled at the best ask, below the limit";
    deals->Release();

    // A filled order cannot be cancelled: the firm's error reaches the caller.
    IJob* cancel = Call(200, {{146, number}});
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(IntOf(cancel, "ErrType"), TC_ERRTYPE_RETURN_NO);
    EXPECT_EQ(tatest::TextOf(cancel, "ErrInfo"), market::Gbk("委托已成交,不能撤单"));
    cancel->Release();
}

TEST_F(DemoFirm, ASecondLoginOfTheAccountKicksTheFirstLinkOut) {
    IClient* second = rig->f->Client(102, "CT_5X");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(rig->Open(second), 0);
    const std::tuple<int, int, std::string> ok{0, 0, ""};
    const std::tuple<int, int, std::string> kicked{kiv::taapi::TAERR_TYPE_SERVER,
                                                   market::CTradeSessions::kKickedOutCode,
                                                   market::Gbk(market::CTradeSessions::kKickedOutText)};
    ASSERT_EQ(Outcome(Login("111111")), ok);
    ASSERT_EQ(Outcome(Call(104, {})), ok);

    // A wrong password on the second link kicks nobody.
    EXPECT_NE(std::get<0>(Outcome(Login("000000", second))), 0);
    EXPECT_EQ(Outcome(Call(104, {})), ok);

    // The account logs in on the second link: the first one's calls are
    // refused with the expulsion error, the second one's served.
    ASSERT_EQ(Outcome(Login("111111", second)), ok);
    EXPECT_EQ(Outcome(Call(104, {})), kicked);
    EXPECT_EQ(Outcome(Call(1114, {})), kicked) << "every call, not only the first";
    EXPECT_EQ(Outcome(Call(104, {}, second)), ok);

    // Logging in again takes the account back, and the other link is out.
    ASSERT_EQ(Outcome(Login("111111")), ok);
    EXPECT_EQ(Outcome(Call(104, {})), ok);
    EXPECT_EQ(Outcome(Call(104, {}, second)), kicked);
}

// The table alone: no check reaches the desk.
class NoDesk : public ITcLoopbackDesk {
    BOOL CheckLogin(const std::string&, const std::string&, const std::string&, Account*) override { return FALSE; }
    BOOL Call(WORD, const std::string&, const std::function<std::string(WORD)>&, CTcLoopbackResult*) override {
        return FALSE;
    }
    std::vector<CTcLoopbackStruct> Structs() const override { return {}; }
    std::vector<std::pair<WORD, WORD>> FieldWidths() const override { return {}; }
};

// The table of which link holds an account, step by step: links 1 to 3,
// accounts A and B.
TEST(TradeSessions, ALoginKicksTheHolderOutAndAnEndedLinkHoldsNothing) {
    NoDesk desk;
    market::CTradeSessions sessions(desk);
    struct Step {
        const char* pszWhat;
        std::function<void()> act;
        std::set<std::uint64_t> kicked;
    };
    const Step steps[] = {
        {"A on 1", [&] { sessions.LoggedIn(1, "A"); }, {}},
        {"A again on 1 kicks nobody", [&] { sessions.LoggedIn(1, "A"); }, {}},
        {"B on 2 is another account", [&] { sessions.LoggedIn(2, "B"); }, {}},
        {"A on 3 kicks 1", [&] { sessions.LoggedIn(3, "A"); }, {1}},
        {"A back on 1 kicks 3", [&] { sessions.LoggedIn(1, "A"); }, {3}},
        {"no link records nothing", [&] { sessions.LoggedIn(0, "B"); }, {3}},
        {"1 ends: it holds A no more", [&] { sessions.Closed(1); }, {3}},
        {"A on 3 kicks nobody now", [&] { sessions.LoggedIn(3, "A"); }, {}},
        {"B on 3 kicks 2", [&] { sessions.LoggedIn(3, "B"); }, {2}},
        {"2 ends", [&] { sessions.Closed(2); }, {}},
    };
    for (const Step& step : steps) {
        step.act();
        for (std::uint64_t n = 0; n <= 3; ++n)
            EXPECT_EQ(sessions.Kicked(n), step.kicked.count(n) != 0) << step.pszWhat << ", link " << n;
    }
    for (WORD wFunc : {4000, 3018, 3021, 3013, 3019}) EXPECT_TRUE(market::CTradeSessions::IsCall(wFunc)) << wFunc;
    for (WORD wFunc : {3001, 3006, 3017, 3020, 3000}) EXPECT_FALSE(market::CTradeSessions::IsCall(wFunc)) << wFunc;
}

TEST_F(DemoFirm, AThinBookFillsPartlyAndTheRestWaitsOrIsCancelled) {
    IJob* login = Login("111111");
    ASSERT_NE(login, nullptr);
    login->Release();
    const market::Quote q = QuoteNow(*stock);
    const long long nBest = static_cast<long long>(q.m_levels.front().m_nSellVolume) * 100;
    const double dCashBefore = m->Desk()->Cash("10001");
    // More than the best ask holds, at a price the market will reach.
    const long long nWanted = (nBest + 500) / 100 * 100 + 100;
    ASSERT_LT(q.m_fUpLimit * nWanted, dCashBefore);
    const std::string number = Order(*stock, "0", q.m_fUpLimit, nWanted);
    ASSERT_EQ(number, "1");
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, stock->m_strCode), nBest);
    EXPECT_GT(m->Desk()->FrozenCash("10001"), 0) << "the rest keeps its cash frozen";
    IJob* open = Call(1100, {});
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(Rows(open), 1);
    EXPECT_EQ(Field(open, 147, 1), std::to_string(nBest));
    open->Release();

    IJob* cancel = Call(200, {{146, number}});
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(IntOf(cancel, "ErrType"), 0) << tatest::TextOf(cancel, "ErrInfo");
    cancel->Release();
    EXPECT_EQ(m->Desk()->FrozenCash("10001"), 0);
    EXPECT_LT(m->Desk()->Cash("10001"), dCashBefore);
    EXPECT_GT(m->Desk()->Cash("10001"), dCashBefore - q.m_fUpLimit * static_cast<double>(nBest) - 100);

    // A market order takes the best level and drops the rest.
    const market::Quote later = QuoteNow(*stock);
    const long long nLaterBest = static_cast<long long>(later.m_levels.front().m_nSellVolume) * 100;
    const long long nBefore = m->Desk()->Quantity("10001", market::kSH, stock->m_strCode);
    Order(*stock, "0", 0, nLaterBest + 1000, "1");
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, stock->m_strCode), nBefore + nLaterBest);
    EXPECT_EQ(m->Desk()->FrozenCash("10001"), 0);
}

TEST_F(DemoFirm, RefusedOrdersLeaveFundsAndHoldingsWhole) {
    IJob* login = Login("111111");
    ASSERT_NE(login, nullptr);
    login->Release();
    const double dCash = m->Desk()->Cash("10001");
    const market::Quote q = QuoteNow(*stock);
    int nErrType = 0;
    EXPECT_EQ(Order(*stock, "0", q.m_fUpLimit, 1000000, "0", &nErrType), market::Gbk("可用资金不足"));
    EXPECT_EQ(nErrType, TC_ERRTYPE_RETURN_NO);
    EXPECT_EQ(Order(*stock, "0", q.m_fUpLimit * 1.5, 100), market::Gbk("委托价格超出涨跌停范围"));
    EXPECT_EQ(Order(*stock, "0", q.m_fUpLimit, 150), market::Gbk("买入数量必须为整手"));
    EXPECT_EQ(Order(*held, "1", QuoteNow(*held).m_fDownLimit, 1001), market::Gbk("可卖数量不足"));
    EXPECT_EQ(m->Desk()->Cash("10001"), dCash);
    EXPECT_GE(m->Desk()->Cash("10001"), 0);
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, held->m_strCode), 1000);

    // Selling what was held from before fills at the best bid.
    const market::Quote h = QuoteNow(*held);
    EXPECT_EQ(Order(*held, "1", h.m_fDownLimit, 100), "1");
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, held->m_strCode), 900);
    EXPECT_NEAR(
        m->Desk()->Cash("10001"),
        dCash + h.m_levels.front().m_fBuyPrice * 100.0 - market::DealFee(h.m_levels.front().m_fBuyPrice * 100.0, true),
        0.01);
    IJob* funds = Call(104, {});
    ASSERT_NE(funds, nullptr);
    EXPECT_NEAR(std::stod(Field(funds, 301, 1)), m->Desk()->Cash("10001"), 0.01);
    funds->Release();
}

TEST_F(DemoFirm, APasswordChangeTakesEffectAndEverythingSurvivesARestart) {
    IJob* login = Login("111111");
    ASSERT_NE(login, nullptr);
    login->Release();
    const market::Quote q = QuoteNow(*stock);
    ASSERT_EQ(Order(*stock, "0", q.m_fUpLimit, 100), "1");
    // The new trade password comes in field 136, under the field cipher.
    IJob* change = rig->Run(client, "CTAJob_TC50_FuncCall", [](IJob* j) {
        j->Set("FuncID", 106);
        j->Set("ParamString", 136, "654321", 1);
    });
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(IntOf(change, "ErrType"), 0) << tatest::TextOf(change, "ErrInfo");
    change->Release();
    const double dCash = m->Desk()->Cash("10001");
    const std::string state = [&] {
        std::ifstream in(statePath);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    EXPECT_EQ(state.find("654321"), std::string::npos) << "no password in the clear";

    // The same market again, from the state file.
    const std::string code = stock->m_strCode;
    rig.reset();
    m.reset();
    MakeAndStart(kDay, kMorning + 60, true);
    EXPECT_DOUBLE_EQ(m->Desk()->Cash("10001"), dCash);
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, code), 100);
    EXPECT_EQ(m->Desk()->OrderCount("10001"), 1);
    rig = std::make_unique<EngineRig>(*m);
    client = rig->f->Client(102, "CT_5X");
    ASSERT_EQ(rig->Open(client), 0);
    IJob* old = Login("111111");
    ASSERT_NE(old, nullptr);
    EXPECT_NE(IntOf(old, "ErrType"), 0) << "the old password no longer opens the account";
    old->Release();
    IJob* fresh = Login("654321");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(IntOf(fresh, "ErrType"), 0) << tatest::TextOf(fresh, "ErrInfo");
    fresh->Release();
}

// A link's calls name the account logged in on it.
TEST(TradeSessions, CallsPassOnlyForTheLinksOwnAccounts) {
    NoDesk desk;
    market::CTradeSessions sessions(desk);
    sessions.LoggedIn(1, "A");
    sessions.LoggedIn(1, "B");
    sessions.LoggedIn(2, "C");
    struct Case {
        std::uint64_t link;
        const char* account;
        bool pass;
    };
    const Case cases[] = {{1, "A", true},  {1, "B", true}, {1, "C", false},
                          {2, "A", false}, {3, "A", true}, {0, "C", true}};
    for (const Case& c : cases) EXPECT_EQ(sessions.MayCall(c.link, c.account), c.pass) << c.link << " " << c.account;
}

}  // namespace
}  // namespace markettest
