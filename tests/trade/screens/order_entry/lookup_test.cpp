// The order-entry model's security lookup: account-type names, the
// shareholder-code lists and their choice, symbol search, the name answer
// with its retry, lot sizes, bond full price and the STAR-market answer.
#include <chrono>

#include "OrderEntryFixture.h"

using namespace std::chrono_literals;

namespace ordertest {
namespace {

// Follows a security from its typed code to the first quote: an optional symbol search, name
// request 102, for STAR-market codes request 178, then the quote timer. The tests answer these
// calls by hand through the fixture's bridge and services and move its clock to fire timers. Jobs
// are answered by their index, so blocks that share a test clear the list first or answer the last
// job. Account-type names, the shareholder-code lists, lot sizes and bond prices are checked on
// the same path, because the name answer sets them.
class OrderEntryLookup : public OrderEntryTest {};

// Numbers without a name, such as 6 and -1, give an empty string, which getGDDMStr then fails to
// match with any list entry.
TEST_F(OrderEntryLookup, AccountTypeNames) {
    const std::pair<int, const char*> cases[] = {
        {0, "深A"},    {1, "沪A"},    {2, "深B"},     {3, "沪B"},   {4, "深债"},  {5, "沪债"}, {6, ""},
        {12, "三板A"}, {14, "三板G"}, {26, "中金所"}, {40, "沪港"}, {41, "深港"}, {-1, ""}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(KivAStockManager::getZHTypeString(type), QString::fromUtf8(name)) << type;
}

// An entry is the account-type name, a space and the code. Two maps lead from entry to type number
// and from type number to entry, with the numbers held as text.
TEST_F(OrderEntryLookup, ShareholderCodeListsByAccount) {
    Login(0);
    KivAStockManager m;
    SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
    EXPECT_EQ(m.m_arrGDDM(), (QStringList{"沪A A000000001", "深A 0000000001"}));
    EXPECT_EQ(m.GDDMAndZhlbDict().value("深A 0000000001").toString(), QStringLiteral("0"));
    // The type is turned into its name and the entry that carries the name is chosen: 0 gives 深A,
    // so the code is 0000000001 although the security itself is on market 1.
    m.getGDDMStr(0);
    EXPECT_EQ(m.m_strGDDM(), QStringLiteral("0000000001"));
    EXPECT_EQ(m.m_lstrGDDM(), QStringLiteral("深A 0000000001"));
    m.getGDDMStr(6);  // no name: no entry matches
    EXPECT_TRUE(m.m_strGDDM().isEmpty());

    KivAStockManager hk;
    // Kind 14 swaps the list for the connect types 40 and 41; the mainland codes of the same login
    // are left out.
    SetUpModel(hk, 1, 0, 14, QStringLiteral("00700"), 31);
    EXPECT_EQ(hk.m_arrGDDM(), (QStringList{"沪港 H000000040", "深港 H000000041"}));
    EXPECT_EQ(hk.ZhlbAndGDDMDict().value("41").toString(), QStringLiteral("深港 H000000041"));
    EXPECT_EQ(hk.GDDMAndZhlbDict().value("沪港 H000000040").toString(), QStringLiteral("40"));
}

// On a sell screen the code handed over replaces the account's own A000000001, even though A999 is
// not among the login's records. The entry is rebuilt from the type name and the new code.
TEST_F(OrderEntryLookup, AHandedOverCodeWins) {
    Login(0);
    KivAStockManager m;
    m.setVtype(2);
    SetUpModel(m, 2, 0, 1, QStringLiteral("600000"), 1);
    m.setStrJYMCGDDMFrom1114(QStringLiteral("A999"));
    m.getGDDMStr(1);
    EXPECT_EQ(m.m_strGDDM(), QStringLiteral("A999"));
    EXPECT_EQ(m.m_lstrGDDM(), QStringLiteral("沪A A999"));
    KivAStockManager buy;
    SetUpModel(buy, 1, 0, 1, QStringLiteral("600000"), 1);
    buy.setStrJYMCGDDMFrom1114(QStringLiteral("A999"));  // only sell screens take it
    EXPECT_TRUE(buy.strJYMCGDDMFrom1114().isEmpty());
}

// The search needs an unknown market (-1) and a code of full length, six digits for kind 1 and
// five for kind 13. So 60000 under kind 1 goes straight to the name request, while 00700 under
// kind 13 is searched.
TEST_F(OrderEntryLookup, StartDataChoosesTheSearchOrTheNameRequest) {
    Login(0);
    struct Case {
        const char* code;
        int setcode, sttype;
        bool search;
    } cases[] = {{"600000", -1, 1, true},
                 {"60000", -1, 1, false},
                 {"600000", 1, 1, false},
                 {"00700", -1, 13, true},
                 {"00700", 31, 13, false}};
    for (const Case& c : cases) {
        services.calls.clear();
        bridge.jobs.clear();
        KivAStockManager m;
        SetUpModel(m, 1, 0, c.sttype, QString::fromLatin1(c.code), c.setcode);
        m.startData();
        EXPECT_EQ(ServiceCalls().contains("GetSymbol"), c.search) << c.code << " " << c.setcode;
        // The two paths exclude each other at this point: while a search is unanswered, 102 has
        // not been sent.
        EXPECT_EQ(Functions() == QList<quint32>{102}, !c.search) << c.code << " " << c.setcode;
    }
}

// A single hit supplies market and name and the name request follows, even when its code differs
// from the typed one, as 000001 does here for 600000. No hit and a failed search both go on to the
// name request with the market still at -1. Two hits are ambiguous, so nothing is chosen and no
// request goes out.
TEST_F(OrderEntryLookup, SymbolSearchAnswers) {
    Login(0);
    const QVariantMap a{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"ZQNAME", "浦发银行"}};
    const QVariantMap b{{"ZQCODE", "600000"}, {"ZQSETCODE", 0}, {"ZQNAME", "另一只"}};
    const QVariantMap index{{"ZQCODE", "000001"}, {"ZQSETCODE", 1}, {"ZQNAME", "上证指数"}};
    struct Case {
        QVariantList found;
        int errCode;
        int setcode;
        const char* name;
        bool nameRequest;
    } cases[] = {{{a}, 0, 1, "浦发银行", true},
                 {{index}, 0, 1, "上证指数", true},
                 {{}, 0, -1, "", true},
                 {{a, b}, 0, -1, "", false},
                 {{}, -1, -1, "", true}};
    for (const Case& c : cases) {
        services.calls.clear();
        bridge.jobs.clear();
        KivAStockManager m;
        SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), -1);
        m.startData();
        AnswerService(c.found, c.errCode);
        EXPECT_EQ(m.exchangeNameCode(), c.setcode);
        EXPECT_EQ(m.m_labelZQName(), QString::fromUtf8(c.name));
        EXPECT_EQ(Functions() == QList<quint32>{102}, c.nameRequest) << c.found.size();
    }
    services.calls.clear();
    bridge.jobs.clear();
    services.sendResult = 0;  // the search is not sent: the name request at once
    KivAStockManager m;
    SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), -1);
    m.startData();
    EXPECT_EQ(Functions(), (QList<quint32>{102}));
    EXPECT_EQ(Field(0, 100), QStringLiteral("<none>"));
}

// Field 100 is taken from sCode and not from the market given at set-up. It therefore reads "0"
// until requestDataZQName takes the market over, then "1".
TEST_F(OrderEntryLookup, NameRequestForms) {
    Login(0);
    KivAStockManager m;
    SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
    EXPECT_EQ(m.ZQNameRequest(true).fields,
              (Fields{{140, "600000"}, {1217, "MOBILE"}, {100, "0"}}));  // sCode not taken yet
    m.requestDataZQName();
    EXPECT_EQ(m.ZQNameRequest(true).fields, (Fields{{140, "600000"}, {1217, "MOBILE"}, {100, "1"}}));
    EXPECT_EQ(m.ZQNameRequest(false).fields, (Fields{{140, "600000"}, {1217, "MOBILE"}}));
    EXPECT_EQ(Field(0, 100), QStringLiteral("1"));
    m.setStype_h(2);
    // Class 2 drops the market field even when it is asked for, leaving 140 and 1217.
    EXPECT_EQ(m.ZQNameRequest(true).fields.size(), 2u);
}

// The retry timer starts with the request and is stopped by a name, not by an answer as such. An
// answer without a name and a refusal both let it fire after 5 s.
TEST_F(OrderEntryLookup, NameAnswerAndItsRetry) {
    Login(0);
    {  // without a name: the request without market goes out after 5 s
        KivAStockManager m;
        SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
        m.requestDataZQName();
        Answer(0, Row({{100, "1"}}));
        EXPECT_TRUE(m.nameRetryPending());
        clock.advance(5s);
        // The count is checked apart from the list because the nameless answer may be followed by
        // other calls between the two 102 requests.
        ASSERT_EQ(Functions().mid(0, 1), (QList<quint32>{102}));
        EXPECT_EQ(Functions().count(102), 2);
        EXPECT_EQ(Field(bridge.jobs.size() - 1, 100), QStringLiteral("<none>"));
    }
    bridge.jobs.clear();
    {  // with a name: the retry is cancelled
        KivAStockManager m;
        SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
        m.requestDataZQName();
        Answer(0, Row({{141, "浦发银行"}, {100, "1"}, {187, "100"}}));
        EXPECT_EQ(m.m_labelZQName(), QStringLiteral("浦发银行"));
        EXPECT_FALSE(m.nameRetryPending());
        // One second past the retry time, so a timer still running would have sent a second 102.
        clock.advance(6s);
        EXPECT_EQ(Functions().count(102), 1);
    }
    bridge.jobs.clear();
    {  // refused: the chain stops but the retry still fires
        KivAStockManager m;
        SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
        m.requestDataZQName();
        Answer(0, Refusal(QStringLiteral("证券代码不存在")));
        // A refusal keeps the quote from starting, but that is separate from the name retry, which
        // is checked next.
        EXPECT_FALSE(m.quoteTimerRunning());
        clock.advance(5s);
        EXPECT_EQ(Functions().count(102), 2);
    }
}

// One name answer sets market, account type, units, shareholder code and price steps. The steps
// are kept apart by side: the value checked below is 0.02 from field 227, not 0.01 from field 226.
TEST_F(OrderEntryLookup, NameAnswerSetsTheSecurity) {
    Login(0);
    KivAStockManager m;
    SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
    m.requestDataZQName();
    Answer(0, Row({{141, "浦发银行"}, {100, "1"}, {187, "100"}, {226, "0.01"}, {227, "0.02"}}));
    EXPECT_EQ(m.sCode(), 1);
    EXPECT_EQ(m.nZHLB(), 1);
    EXPECT_EQ(m.nSCLB(), 1);
    // No bond fields came in the answer, so this still has the value of a new model.
    EXPECT_EQ(m.ngzbz(), -1);
    EXPECT_EQ(m.numDigitsFormat(), QStringLiteral("%.2f"));
    EXPECT_EQ(m.GPUnit(), QStringLiteral("股"));
    // The unit is known before the quantity is, so the label shows zero until a quantity has been
    // worked out.
    EXPECT_EQ(m.labelMaxNum(), QStringLiteral("0 股"));
    EXPECT_EQ(m.m_strGDDM(), QStringLiteral("A000000001"));
    EXPECT_EQ(m.m_minMQChangePrice(), QStringLiteral("0.02"));
    EXPECT_EQ(m.m_strMRMCFlag(), QStringLiteral("0"));
    EXPECT_TRUE(m.quoteTimerRunning());
    EXPECT_EQ(ServiceCalls(), (QStringList{"GetHQInfo"}));  // the first quote at once
    clock.advance(5s);
    // The first quote goes out with the answer and the timer adds another after 5 s, which makes
    // two.
    EXPECT_EQ(ServiceCalls().count("GetHQInfo"), 2);
}

// The two repurchase codes have fixed lots, 1000 in Shanghai and 10 in Shenzhen. A convertible
// bond's lot depends on the setting: 10 when it is 0, 1 when it is 1.
TEST_F(OrderEntryLookup, LotSizesOfBonds) {
    Login(0);
    struct Case {
        const char *code, *name;
        int setcode;
        int shanghaiUnit;
        const char* lot;
    } cases[] = {{"204001", "GC001", 1, 0, "1000"},
                 {"131810", "R-001", 0, 1, "10"},
                 {"113001", "某某转债", 1, 0, "10"},
                 {"113001", "某某转债", 1, 1, "1"},
                 {"123001", "某某转债", 0, 1, "1"}};
    for (const Case& c : cases) {
        // The one value goes into both the Shanghai and the Shenzhen key, so a case need not know
        // which of them its market reads.
        home.write("jycfg/jycfg0/KivTradeConfig_V2.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>JYWTSLCVTSHBDDW</key><integer>" +
                       std::to_string(c.shanghaiUnit) + "</integer><key>JYWTSLCVTSZBDDW</key><integer>" +
                       std::to_string(c.shanghaiUnit) + "</integer></dict></plist>");
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
        bridge.jobs.clear();
        KivAStockManager m;
        SetUpModel(m, 1, 0, 1, QString::fromLatin1(c.code), c.setcode);
        m.requestDataZQName();
        Answer(0, Row({{141, QString::fromUtf8(c.name)}, {100, QString::number(c.setcode)}}));
        EXPECT_EQ(m.m_strMSGS(), QString::fromLatin1(c.lot)) << c.code;
    }
}

// The answer has no latest price, so the full price comes from the previous close in 946 plus the
// interest in 948: 100 + 1.5 = 101.500, shown with three decimals.
TEST_F(OrderEntryLookup, BondFullPriceFromThePreviousClose) {
    Login(0);
    KivAStockManager m;
    SetUpModel(m, 1, 0, 1, QStringLiteral("113001"), 1);
    m.requestDataZQName();
    Answer(0, Row({{141, "某某转债"}, {100, "1"}, {948, "1.5"}, {949, "0"}, {946, "100"}}));
    EXPECT_EQ(m.stype_h(), 32);
    EXPECT_EQ(m.strFullPrice(), QStringLiteral("101.500"));
    EXPECT_EQ(m.strInterest(), QStringLiteral("1.5"));
}

// The STAR flag puts request 178 between the name answer and the quote. The answer to 178 then
// sets class, unit and shareholder code and starts the quote timer.
TEST_F(OrderEntryLookup, StarMarketInformation) {
    Login(0);
    KivAStockManager m;
    SetUpModel(m, 1, 0, 1, QStringLiteral("688001"), 1);
    m.setBkcbflag(true);
    m.requestDataZQName();
    Answer(0, Row({{141, "科创股"}, {100, "1"}}));
    ASSERT_EQ(Functions(), (QList<quint32>{102, 178}));
    // The market leads the value, so the 1 in front comes from the name answer's field 100.
    EXPECT_EQ(Field(1, 361), QStringLiteral("1,KCB,"));
    EXPECT_EQ(Field(1, 362), QStringLiteral("MAC.Stock.Buy"));
    EXPECT_FALSE(m.quoteTimerRunning());  // the quote waits for 178
    Answer(1, Row({{227, "0.01"},
                   {226, "0.01"},
                   {1228, "2"},
                   {962, "200"},
                   {963, "1"},
                   {964, "1"},
                   {961, "100000"},
                   {125, "1"},
                   {100, "1"},
                   {958, "-1"},
                   {133, "0"}}));
    EXPECT_EQ(m.m_fzdsl(), 200);
    EXPECT_EQ(m.stype_h(), 1);
    EXPECT_EQ(m.GPUnit(), QStringLiteral("股"));
    EXPECT_EQ(m.m_strGDDM(), QStringLiteral("A000000001"));
    EXPECT_TRUE(m.quoteTimerRunning());

    KivAStockManager repo;
    SetUpModel(repo, 1, 0, 1, QStringLiteral("131810"), 0);
    repo.setBkcbflag(true);
    repo.GetKivScInfo();
    // The answer alone reclassifies the security: 958 of 3, with 133 of 1, turns it into class 31,
    // marks it as a repurchase and changes the unit from 股 to 手.
    AnswerLast(Row({{958, "3"}, {125, "0"}, {100, "0"}, {133, "1"}}));
    EXPECT_EQ(repo.stype_h(), 31);
    EXPECT_TRUE(repo.b_isGZHG());
    EXPECT_EQ(repo.GPUnit(), QStringLiteral("手"));

    // A refusal and a failed call part ways here: the firm's refusal ends the chain, while a call
    // that got no answer does not hold back the quote.
    KivAStockManager refused;
    SetUpModel(refused, 1, 0, 1, QStringLiteral("688001"), 1);
    refused.GetKivScInfo();
    AnswerLast(Refusal(QStringLiteral("拒绝")));
    EXPECT_FALSE(refused.quoteTimerRunning());
    refused.GetKivScInfo();
    AnswerLast(QString(), -1);
    EXPECT_TRUE(refused.quoteTimerRunning());  // a failed call goes on to the quote
}

// The request was made for 600000 and the code is 000001 by the time the answer comes. Taking it
// would put the old security's name on the new one, so it changes nothing and starts no quote.
TEST_F(OrderEntryLookup, AStaleNameAnswerIsDropped) {
    Login(0);
    KivAStockManager m;
    SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
    m.requestDataZQName();
    m.setCode(QStringLiteral("000001"));
    Answer(0, Row({{141, "浦发银行"}, {100, "1"}}));
    EXPECT_TRUE(m.m_labelZQName().isEmpty());
    EXPECT_FALSE(m.quoteTimerRunning());
}

}  // namespace
}  // namespace ordertest
