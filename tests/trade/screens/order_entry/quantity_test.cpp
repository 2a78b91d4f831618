// The order-entry model's maximum quantity: the chains by account, class,
// direction and configuration, each answer's labels, the holdings walk,
// the bond unit conversion and the Hong Kong price steps.
#include "OrderEntryFixture.h"

namespace ordertest {
namespace {

// Config, where a test uses it, comes before the model is built. Ready then leaves the model one
// call away from sending its quantity request, so each test sets only what it varies.
class OrderEntryQuantity : public OrderEntryTest {
protected:
    // The body becomes the whole dictionary, so a key passed in one call has to be passed again in
    // the next if it should still hold. The shared instance is reset after the write, because
    // otherwise a configuration read earlier could go on answering.
    void Config(const std::string& body) {
        home.write("jycfg/jycfg0/KivTradeConfig_V2.plist",
                   R"(<?xml version="1.0"?><plist version="1.0"><dict>)" + body + "</dict></plist>");
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
    }
    // A model on 600000 with its shareholder code and a proposed price.
    void Ready(KivAStockManager& m, int vtype, int hostType = 0, int sttype = 1) {
        SetUpModel(m, vtype, hostType, sttype, QStringLiteral("600000"), 1);
        m.setNZHLB(1);
        m.getGDDMStr(1);
        m.setPresentPrice(QStringLiteral("10.05"));
    }
};

TEST_F(OrderEntryQuantity, HongKongPriceSteps) {
    // The edges are not all alike: 0.25 still belongs to the lowest step and 0.251 starts the
    // next, while 0.5, 20, 100 and the later round prices already take the larger step. Text that
    // is not a number gets the lowest step.
    const std::pair<const char*, const char*> cases[] = {
        {"0.25", "0.001"},  {"0.250", "0.001"}, {"0.251", "0.005"}, {"0.26", "0.005"},
        {"0.499", "0.005"}, {"0.5", "0.010"},   {"9.999", "0.010"}, {"12.3", "0.020"},
        {"20", "0.050"},    {"100", "0.100"},   {"200", "0.200"},   {"500", "0.500"},
        {"1000", "1.000"},  {"2000", "2.000"},  {"5000", "5.000"},  {"abc", "0.001"}};
    for (const auto& [price, step] : cases)
        EXPECT_EQ(KivAStockManager::getminMRChangePrice(QString::fromLatin1(price)), QString::fromLatin1(step))
            << price;
}

TEST_F(OrderEntryQuantity, BondUnitConversion) {
    // The SHBDDW key acts on market 1 and the SZBDDW key on market 0. They divide by ten and drop
    // the remainder, so 105 becomes 10, while SHKMDW multiplies, giving 1050. With both set, 105
    // must come back: dividing first would cut it to 10 and end at 100. An ngzbz of -1 leaves the
    // quantity as it was.
    struct Case {
        std::string config;
        int market, ngzbz;
        const char* shown;
    } cases[] = {
        {"<key>JYWTSLCVTSHBDDW</key><integer>1</integer>", 1, 2, "10 张"},
        {"<key>JYWTSLCVTSHBDDW</key><integer>1</integer>", 0, 2, "105 张"},
        {"<key>JYWTSLCVTSZBDDW</key><integer>1</integer>", 0, 2, "10 张"},
        {"<key>YWTSLCVTSHKMDW</key><integer>1</integer>", 1, 2, "1050 张"},
        {"<key>JYWTSLCVTSHBDDW</key><integer>1</integer><key>YWTSLCVTSHKMDW</key><integer>1</integer>", 1, 2, "105 张"},
        {"<key>JYWTSLCVTSHBDDW</key><integer>1</integer>", 1, -1, "105 张"},
    };
    for (const Case& c : cases) {
        Config(c.config);
        KivAStockManager m;
        m.setHostType(0);
        m.setGPUnit(QStringLiteral("张"));
        m.setNSCLB(c.market);
        m.setNgzbz(c.ngzbz);
        EXPECT_EQ(m.getZDSLbyCfg(QStringLiteral("105")), QString::fromUtf8(c.shown)) << c.config;
    }
}

// A buy takes two requests. The funds in field 301 of the 1124 answer fill the purchasing power
// label and are passed on as field 301 of request 110, whose answer gives the quantity shown.
TEST_F(OrderEntryQuantity, OrdinaryBuyChain) {
    Login(0);
    KivAStockManager m;
    Signals seen(m);
    Ready(m, 1);
    m.dealJYView(m.code());
    ASSERT_EQ(Functions(), (QList<quint32>{1124}));
    // MaxQuantityRequest only builds the request. The list of sent functions checked further down
    // has no extra 1124 from this call.
    EXPECT_EQ(m.MaxQuantityRequest("0")->fields,
              (Fields{{123, "A000000001"}, {140, "600000"}, {130, "0"}, {125, "1"}, {110, "7"}, {166, "0"}}));
    AnswerLast(Row({{301, "100000.00"}, {201, "9900"}}));
    EXPECT_EQ(m.labelPurchasingPower(), QStringLiteral("100000.00 元"));
    EXPECT_EQ(m.m_MaxMoney(), QStringLiteral("100000.00"));
    // The first answer already carries 9900 in field 201, yet the quantity input stays empty.
    EXPECT_TRUE(m.m_textFieldNum().isEmpty());
    ASSERT_EQ(Functions(), (QList<quint32>{1124, 110}));
    // The first argument of Field is the position among the sent jobs, so 1 means the 110 request
    // that followed 1124.
    EXPECT_EQ(Field(1, 301), QStringLiteral("100000.00"));
    EXPECT_EQ(Field(1, 949), QStringLiteral("10.05"));
    EXPECT_EQ(Field(1, 130), QStringLiteral("0"));
    AnswerLast(Row({{201, "9900"}}));
    EXPECT_EQ(m.labelMaxNum(), QStringLiteral("9900 股"));
    // Two answers arrive but a single GotData is expected for the whole chain.
    EXPECT_EQ(seen.names, (QStringList{"GotData"}));
}

TEST_F(OrderEntryQuantity, RiskFieldAndMarketOrders) {
    Config("<key>nIsNeedRiskAlert</key><integer>1</integer>");
    Login(0);
    KivAStockManager m;
    Ready(m, 1);
    m.setM_nsjfsdm(4);
    // With nIsNeedRiskAlert set, field 1223 is appended after the fields listed in
    // OrdinaryBuyChain, which end at 166.
    EXPECT_EQ(m.MaxQuantityRequest("67")->fields.back(), (std::pair<int, QString>{1223, "1"}));
    m.dealJYView(m.code());
    AnswerLast(Row({{301, "5000.00"}, {1223, "1"}, {149, "风险提示"}}));
    EXPECT_EQ(m.FXAlertInfo(), QStringLiteral("风险提示"));
    // The risk text is stored for display and does not stop the chain: request 110 still goes out.
    ASSERT_EQ(Functions(), (QList<quint32>{1124, 110}));
    EXPECT_EQ(Field(1, 130), QStringLiteral("67"));
    EXPECT_EQ(Field(1, 949), QStringLiteral("1.00"));  // a market buy is valued at the fixed price
}

// The blocks share one bridge and one set of services, so jobs, switches and configuration left by
// one block are seen by the next. Each block builds its own model.
TEST_F(OrderEntryQuantity, SellChains) {
    Login(0);
    {  // holdings query: no row for the code gives 0
        KivAStockManager m;
        Ready(m, 2);
        m.dealJYView(m.code());
        ASSERT_EQ(Functions(), (QList<quint32>{1114}));
        AnswerLast(tradetest::FiveX(0, "", {140, 123, 125, 201}, {{"600036", "A000000001", "1", "500"}}));
        EXPECT_EQ(m.labelMaxNum(), QStringLiteral("0 股"));
    }
    // Without this, the 1114 job of the first block would make the emptiness check below fail.
    bridge.jobs.clear();
    {  // PTJYSELLKMQUNRY 1: quantity from funds with the correction
        services.tradeBase["PTJYSELLKMQUNRY"] = "1";
        KivAStockManager m;
        Ready(m, 2);
        m.dealJYView(m.code());
        EXPECT_TRUE(bridge.jobs.empty());  // an ordinary sell sends nothing through it
        // The switch must be taken back here, since the next block expects an ordinary sell to
        // send requests again.
        services.tradeBase.erase("PTJYSELLKMQUNRY");
    }
    // This key moves the sell from the holdings query 1114 to the 1124 and 110 chain that a buy
    // uses, with field 130 as 1 instead of 0.
    Config("<key>isGetKMSLFrom1124_JYMCView</key><false/>");
    {  // a sell from the maximum-quantity request
        KivAStockManager m;
        Signals seen(m);
        Ready(m, 2);
        m.dealJYView(m.code());
        ASSERT_EQ(Functions(), (QList<quint32>{1124}));
        EXPECT_EQ(Field(0, 130), QStringLiteral("1"));
        AnswerLast(Row({{301, "800.00"}}));
        EXPECT_EQ(m.labelPurchasingPower(), QStringLiteral("800.00 元"));
        ASSERT_EQ(Functions(), (QList<quint32>{1124, 110}));
        AnswerLast(Row({{201, "300"}}));
        EXPECT_EQ(m.labelMaxNum(), QStringLiteral("300 股"));
        // The refusal answers the same 110 job a second time. The 300 already shown must survive
        // it, and the three answers together give two GotData signals.
        AnswerLast(Refusal(QStringLiteral("拒绝")));
        EXPECT_EQ(m.labelMaxNum(), QStringLiteral("300 股"));
        EXPECT_EQ(seen.names, (QStringList{"GotData", "GotData"}));
    }
}

TEST_F(OrderEntryQuantity, HoldingsWalk) {
    Login(0);
    // The columns are code, shareholder code, market and quantity. 600000 is held under two
    // shareholder codes, with 0 and 700, and the 900 belongs to another stock and must not be
    // counted.
    const QString rows = tradetest::FiveX(0, "", {140, 123, 125, 201},
                                          {{"600000", "A000000001", "1", "0"},
                                           {"600000", "A000000002", "2", "700"},
                                           {"600036", "A000000002", "1", "900"}});
    // With qtype 0 the walk keeps to the model's own shareholder code, so an empty handover stays
    // on A000000001 and shows 0. With qtype 1 and no scope it moves on to A000000002 and its 700.
    // A scope is compared with the row's market: "2" matches the 700 row, while "1" does not and
    // leaves 0.
    struct Case {
        const char* handedOver;
        int qtype;
        const char* scope;
        const char *shown, *gddm;
    } cases[] = {{"", 0, "", "0 股", "A000000001"},
                 {"A000000002", 0, "", "700 股", "A000000002"},
                 {"A000000002", 1, "2", "700 股", "A000000002"},
                 {"A000000002", 1, "1", "0 股", "A000000002"},
                 {"", 1, "", "700 股", "A000000002"}};
    for (const Case& c : cases) {
        KivAStockManager m;
        Ready(m, 2);
        m.setStrJYMCGDDMFrom1114(QString::fromLatin1(c.handedOver));
        // Ready has already fetched a shareholder code, before the handed-over one was set, so it
        // is fetched again here.
        m.getGDDMStr(1);
        m.setQtype_h(c.qtype);
        m.setStrSDXDMCSCLB(QString::fromLatin1(c.scope));
        m.sendAgreementKM();
        AnswerLast(rows);
        EXPECT_EQ(m.labelMaxNum(), QString::fromUtf8(c.shown)) << c.handedOver << " " << c.qtype;
        EXPECT_EQ(m.m_strGDDM(), QString::fromLatin1(c.gddm)) << c.handedOver << " " << c.qtype;
    }
}

TEST_F(OrderEntryQuantity, RepurchaseFlags) {
    Login(0);
    // JYGZHGFLAG turns the direction flag round: a buy sends 1 without it and 0 with it, a sell
    // the opposite. Field 166 follows the direction alone, 0 for a buy and -1 for a sell.
    struct Case {
        int swap, vtype;
        const char *flag, *f166;
    } cases[] = {{0, 1, "1", "0"}, {0, 2, "0", "-1"}, {1, 1, "0", "0"}, {1, 2, "1", "-1"}};
    for (const Case& c : cases) {
        Config("<key>JYGZHGFLAG</key><integer>" + std::to_string(c.swap) + "</integer>");
        KivAStockManager m;
        Ready(m, c.vtype);
        m.setStype_h(31);
        // The label and the maximum money differ on purpose, so that field 301 shows its source: a
        // buy takes the label without its unit (5000.00), a sell takes the maximum money
        // (4000.00).
        m.setLabelPurchasingPower(QStringLiteral("5000.00 元"));
        m.setM_MaxMoney(QStringLiteral("4000.00"));
        const Fields fields = m.BondFundsRequest().fields;
        // Fields 130 and 110 carry the same flag here, unlike MaxQuantityRequest, where 110 is 7.
        EXPECT_EQ(fields, (Fields{{125, "1"},
                                  {140, "600000"},
                                  {949, "10.05"},
                                  {123, "A000000001"},
                                  {301, c.vtype == 1 ? "5000.00" : "4000.00"},
                                  {166, c.f166},
                                  {130, c.flag},
                                  {110, c.flag},
                                  {514, "0"}}))
            << c.swap << " " << c.vtype;
    }
}

TEST_F(OrderEntryQuantity, HongKongAnswers) {
    Login(0);
    KivAStockManager m;
    Signals seen(m);
    SetUpModel(m, 1, 0, 13, QStringLiteral("00700"), 31);
    // Ready is not used in this test, so the shareholder code is set by hand.
    m.setM_strGDDM(QStringLiteral("H000000041"));
    m.sendAgreementGGT();
    ASSERT_EQ(Functions(), (QList<quint32>{1452}));
    EXPECT_EQ(m.MaxQuantityRequest("0")->fields, (Fields{{123, "H000000041"},
                                                         {140, "00700"},
                                                         {130, "0"},
                                                         {125, "41"},
                                                         {110, "7"},
                                                         {166, "3"},
                                                         {113, "1"},
                                                         {1217, "12356"},
                                                         {234, "0"},
                                                         {145, ""}}));
    AnswerLast(Row({{278, "0.92"}, {141, "腾讯控股"}, {145, "300.2"}, {187, "100"}, {301, "50000"}}));
    // The answer has no field 201, and the label then shows 0 rather than staying blank.
    EXPECT_EQ(m.labelMaxNum(), QStringLiteral("0 股"));
    EXPECT_EQ(m.m_labelHL(), QStringLiteral("0.92"));
    // The step comes from the price in field 145: 300.2 lies between 200 and 500, so it is 0.200.
    EXPECT_EQ(m.m_minMRChangePrice(), QStringLiteral("0.200"));
    EXPECT_EQ(m.m_strMSGS(), QStringLiteral("100"));
    EXPECT_EQ(m.labelPurchasingPower(), QStringLiteral("50000 港元"));
    EXPECT_EQ(seen.names, (QStringList{"ShuaXin", "GotData"}));
    m.sendAgreementChangePriceGGT();
    EXPECT_EQ(bridge.jobs.back().func, 1452u);
    // Both requests use function 1452, so field 1217 tells them apart: 123456 here against 12356
    // above. Index 7 is its place in the list above.
    EXPECT_EQ(m.ChangePriceRequest("0").fields.at(7), (std::pair<int, QString>{1217, "123456"}));
    AnswerLast(Row({{201, "1600"}}));
    EXPECT_EQ(m.labelMaxNum(), QStringLiteral("1600 股"));
}

TEST_F(OrderEntryQuantity, AStaleQuantityAnswerIsDropped) {
    Login(0);
    KivAStockManager m;
    Ready(m, 1);
    m.dealJYView(m.code());
    // The code changes while the request is under way. The answer for 600000 must then neither
    // fill the label nor send the follow-up request 110.
    m.setCode(QStringLiteral("600036"));
    AnswerLast(Row({{301, "100000.00"}}));
    EXPECT_TRUE(m.labelPurchasingPower().isEmpty());
    EXPECT_EQ(Functions(), (QList<quint32>{1124}));
}

}  // namespace
}  // namespace ordertest
