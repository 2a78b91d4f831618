// The demo firm's answers to the older order form's look-ups, through the
// trading port: the market and quote of a code, its market section, name
// and funds, the largest quantity to buy and to sell, a STAR order and the
// refusal of an unknown code.
#include <cmath>
#include <cstdio>

#include "engine_rig.h"
#include "feature/ixcommon.h"
#include "feature/ixstring.h"

namespace markettest {
namespace {

class OrderFormDesk : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_dCash = 100000;
        options.m_accounts = {account};
    }
    void SetUp() override {
        MakeAndStart(kDay, kMorning, true);
        stock = &First(market::Kind::kStock, market::kSH);
        rig = std::make_unique<EngineRig>(*m);
        client = rig->f->Client(102, "CT_5X");
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(rig->Open(client), 0);
        IJob* login = rig->Run(client, "CTAJob_TC50_Login", [&](IJob* j) {
            j->Set("ParamString", 120, "10001", 0);
            j->Set("ParamString", 134, "111111", 1);
            j->Set("ParamString", 138, "222222", 1);
        });
        ASSERT_NE(login, nullptr);
        ASSERT_EQ(IntOf(login, "ErrType"), 0) << tatest::TextOf(login, "ErrInfo");
        login->Release();
    }
    void TearDown() override {
        rig.reset();
        m.reset();
    }
    // The first row of a call's answer: field -> text ("<error> text" on a
    // refusal), decoded from GBK as the client reads it.
    std::map<int, std::string> Call(WORD wFunc, const std::vector<std::pair<WORD, std::string>>& fields,
                                    const std::vector<int>& wanted) {
        IJob* job = rig->Run(client, "CTAJob_TC50_FuncCall", [&](IJob* j) {
            j->Set("FuncID", static_cast<int>(wFunc));
            for (const auto& f : fields) j->Set("ParamString", f.first, f.second.c_str(), 0);
        });
        std::map<int, std::string> row;
        if (!job) return {{0, "<no answer>"}};
        if (IntOf(job, "ErrType") != 0) {
            row[0] = "<error> " + Utf8(tatest::TextOf(job, "ErrInfo"));
        } else {
            CIXCommon* result = nullptr;
            if (job->Get("ResultSet", &result) && result && result->MoveToLine(1)) {
                for (int id : wanted) {
                    char value[512] = {};
                    row[id] = result->GetItemValueFromID(static_cast<WORD>(id), value, sizeof value) ? Utf8(value)
                                                                                                     : "<absent>";
                }
            }
        }
        job->Release();
        return row;
    }
    static std::string Utf8(const std::string& gbk) {
        return IXDecodeString(gbk.data(), gbk.size(), kIXEncodingGB18030).value_or("<not GBK> " + gbk);
    }
    std::string Fixed(double d, int n) const {
        char text[48];
        std::snprintf(text, sizeof text, "%.*f", n, d);
        return text;
    }

    std::unique_ptr<EngineRig> rig;
    IClient* client = nullptr;
    const market::Security* stock = nullptr;
};

TEST_F(OrderFormDesk, LookUpsOfACodeWhateverItsMarket) {
    const market::Quote q = m->Data().QuoteAt(*stock, Now(), 1);
    const int n = stock->m_nDecimals;
    auto quote = Call(102, {{110, "0"}, {140, stock->m_strCode}}, {140, 141, 100, 930, 910, 949, 946});
    EXPECT_EQ(quote[140], stock->m_strCode);
    EXPECT_EQ(quote[141], stock->m_strName) << "one GBK conversion on the way out";
    EXPECT_EQ(quote[100], "1");
    EXPECT_EQ(quote[930], Fixed(q.m_levels.front().m_fSellPrice, n));
    EXPECT_EQ(quote[910], Fixed(q.m_levels.front().m_fBuyPrice, n));
    EXPECT_EQ(quote[949], Fixed(q.m_fLast, n));
    EXPECT_EQ(quote[946], Fixed(q.m_fPrevClose, n));

    auto section = Call(178, {{140, stock->m_strCode}, {125, "1"}}, {100, 140, 1228, 958, 962, 963, 964, 133});
    EXPECT_EQ(section[100], "1");
    EXPECT_EQ(section[1228], std::to_string(n));
    EXPECT_EQ(section[958], "-1") << "a share is not a bond";
    EXPECT_EQ(section[962], "100");

    auto funds = Call(1124, {{140, stock->m_strCode}}, {141, 301});
    EXPECT_EQ(funds[141], stock->m_strName);
    EXPECT_EQ(funds[301], "100000.00");

    for (const char* unknown : {"999998", ""}) {
        for (WORD f : {WORD(102), WORD(178), WORD(1124), WORD(110)}) {
            auto refused = Call(f, {{140, unknown}, {130, "0"}}, {});
            EXPECT_EQ(refused[0], "<error> 证券代码不存在") << f << " " << unknown;
        }
    }
}

TEST_F(OrderFormDesk, LargestQuantityFromFundsAndFromHoldings) {
    const market::Quote q = m->Data().QuoteAt(*stock, Now(), 1);
    const double price = q.m_fUpLimit;
    // Whole hands that the cash pays for, the fee included.
    long long most = static_cast<long long>(100000 / price) / 100 * 100;
    while (most > 0 && price * most + market::DealFee(price * most, false) > 100000) most -= 100;
    auto buy = Call(110, {{130, "0"}, {140, stock->m_strCode}, {949, Fixed(price, 2)}, {166, "0"}}, {201});
    EXPECT_EQ(buy[201], std::to_string(most));
    // A market mode reserves the limit-up price whatever price is sent.
    auto market = Call(110, {{130, "67"}, {140, stock->m_strCode}, {949, "1.000"}, {166, "1"}}, {201});
    EXPECT_EQ(market[201], std::to_string(most));

    auto none = Call(110, {{130, "1"}, {140, stock->m_strCode}, {949, Fixed(price, 2)}}, {201});
    EXPECT_EQ(none[201], "0") << "nothing held";
    auto owed = Call(110, {{130, "75"}, {166, "0"}}, {301, 201});
    EXPECT_EQ(owed[301], "100000.00");
    EXPECT_EQ(owed[201], "0.00");
}

TEST_F(OrderFormDesk, StarOrdersGoThroughTheirOwnFunction) {
    const market::Security* star = nullptr;
    for (const market::Security& s : m->Universe().All())
        if (s.m_nSetcode == market::kSH && s.m_kind == market::Kind::kStock && s.m_strCode.rfind("688", 0) == 0) {
            star = &s;
            break;
        }
    ASSERT_NE(star, nullptr);
    auto section = Call(178, {{140, star->m_strCode}}, {166, 194, 962});
    EXPECT_EQ(section[962], "200");
    EXPECT_EQ(section[166], "0,10,6,7");
    const market::Quote q = m->Data().QuoteAt(*star, Now(), 1);
    const std::string holder = market::CMarket::DefaultAccount().m_strShHolder;
    auto placed = Call(1384,
                       {{130, "0"},
                        {140, star->m_strCode},
                        {145, Fixed(q.m_fUpLimit, 2)},
                        {144, "200"},
                        {125, "1"},
                        {166, "0"},
                        {123, holder},
                        {362, "MAC.Stock.Buy"}},
                       {146});
    EXPECT_EQ(placed[146], "1");
    // A collateral transfer or repayment is not taken as a buy.
    for (const char* business : {"74", "75"}) {
        auto refused =
            Call(202, {{130, business}, {140, stock->m_strCode}, {145, "0.00"}, {144, "100"}, {166, "0"}}, {});
        EXPECT_EQ(refused[0], "<error> 非信用账户不能办理此业务") << business;
    }
    EXPECT_EQ(m->Desk()->OrderCount("10001"), 1);
    auto notStar = Call(1384,
                        {{130, "0"},
                         {140, stock->m_strCode},
                         {145, "1.00"},
                         {144, "100"},
                         {166, "0"},
                         {123, holder},
                         {362, "MAC.Stock.Buy"}},
                        {146});
    EXPECT_EQ(notStar[0], "<error> 证券代码错误");
}

}  // namespace
}  // namespace markettest
