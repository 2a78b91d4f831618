// The order-entry model: set-up, order modes, the direction flag, the order
// records and the order answers.
#include "OrderEntryFixture.h"

#include "ui/platform/NotificationCenter.h"

namespace ordertest {
namespace {

// Sets up an order-entry model, works out the direction flag and order record from its state, and
// checks what the answer to an order sets off. Screen kind, host type and buy or sell side lead to
// a class; class, credit kind and order mode lead to the flag; the flag chooses the function and
// goes into the record. Tests of the tables set these values directly, while tests of whole orders
// go through SetUpModel, then Sound, then a send call. Config and editions are shared with models
// made later, so they are set before the model that needs them.
class OrderEntryModel : public OrderEntryTest {
protected:
    // Supplies the quantity and shareholder code without which an order is turned down before
    // sending. It comes after SetUpModel or setCode, so that the values in place at the send are
    // these.
    void Sound(KivAStockManager& m) {
        m.setM_textFieldNum(QStringLiteral("100"));
        m.setM_strGDDM(QStringLiteral("A000000001"));
    }
};

// The screen can draw before any answer has come: the book already has its five levels, filled
// with zeros, and the price is the text "0" rather than empty.
TEST_F(OrderEntryModel, ANewModelHoldsItsDefaults) {
    KivAStockManager m;
    ASSERT_EQ(m.futuresTradeData().size(), 5u);
    for (const FUTURESTRADE& row : m.futuresTradeData()) {
        EXPECT_EQ(row.buyContractPrice(), 0);
        EXPECT_EQ(row.sellDelegateNum(), 0);
        EXPECT_EQ(row.BuyIsUp(), 0);
    }
    EXPECT_EQ(m.presentPrice(), QStringLiteral("0"));
    EXPECT_EQ(m.ngzbz(), -1);
    EXPECT_EQ(m.numlimit(), 2);
    EXPECT_EQ(m.m_fzdsl(), 200);
    EXPECT_EQ(m.m_fzgsl(), 100000);
    EXPECT_TRUE(m.b_switchXYstate());
    EXPECT_EQ(m.m_nszsjwtfsdm(), (QStringList{"0", "1", "2", "3", "4", "5"}));
}

// Kinds 7, 13 and 14 give class 2 whatever the host type is. Kind 6 depends on it: class 5 with
// host type 1 and class 1 with host type 0. The host type is therefore set before the kind.
TEST_F(OrderEntryModel, ScreenKindSetsTheClass) {
    struct Case {
        int hostType, sttype, stype_h;
    } cases[] = {{0, 14, 2}, {1, 14, 2}, {0, 7, 2}, {0, 13, 2}, {1, 6, 5}, {0, 6, 1}, {99, 5, 1}};
    for (const Case& c : cases) {
        KivAStockManager m;
        m.setHostType(static_cast<std::uint64_t>(c.hostType));
        m.setSttype(c.sttype);
        EXPECT_EQ(m.stype_h(), c.stype_h) << c.hostType << " " << c.sttype;
    }
}

// Setting the code is the step that derives units, lot, price format and credit kind, so side,
// host type and screen kind have to be in place first. On a credit host the side and kind pair up:
// kind 5 selling gives 3, kind 6 buying gives 2 and kind 6 selling gives 4.
TEST_F(OrderEntryModel, SettingACodeSetsUnitsAndModes) {
    Login(1);
    KivAStockManager m;
    m.setVtype(2);
    m.setHostType(1);
    m.setCode(QStringLiteral("600000"));
    EXPECT_EQ(m.sttype(), 5);  // a kind of 0 becomes 5
    EXPECT_EQ(m.xyMRType(), 3);

    struct Case {
        int sttype, hostType, vtype, xyMRType;
        const char *unit, *money, *lot, *format;
    } cases[] = {{1, 0, 1, 0, "股", "元", "100", "%.2f"},
                 {14, 0, 1, 0, "股", "港元", "500", "%.3f"},
                 {6, 1, 1, 2, "", "", "", ""},
                 {6, 1, 2, 4, "", "", "", ""}};  // credit: class not known yet
    for (const Case& c : cases) {
        KivAStockManager k;
        k.setVtype(c.vtype);
        k.setHostType(static_cast<std::uint64_t>(c.hostType));
        k.setSttype(c.sttype);
        k.setCode(QStringLiteral("600000"));
        EXPECT_EQ(k.GPUnit(), QString::fromUtf8(c.unit));
        EXPECT_EQ(k.MoneyUnitStr(), QString::fromUtf8(c.money));
        EXPECT_EQ(k.m_strMSGS(), QString::fromLatin1(c.lot));
        EXPECT_EQ(k.numDigitsFormat(), QString::fromLatin1(c.format));
        EXPECT_EQ(k.xyMRType(), c.xyMRType);
        // Class 5 means the market is not settled, so the model holds back the market code along
        // with the units left empty above.
        EXPECT_EQ(k.b_getSCCode(), k.stype_h() != 5);
    }
    KivAStockManager hk;
    hk.setSttype(13);
    hk.setCode(QStringLiteral("00700"));
    // Kind 13 has its own two modes, and the enhanced limit order, mode 3, is chosen from the
    // start.
    EXPECT_EQ(hk.m_arrSFFS(), (QStringList{"增强限价盘", "竞价限价盘"}));
    EXPECT_EQ(hk.m_nsjfsdm(), 3);
    EXPECT_TRUE(hk.m_bsjwtflag());

    // The class is set before the code here, so setCode sees a bond: unit 张, three decimals, and a
    // leftover mode 4 put back to limit order 0.
    KivAStockManager bond;
    bond.setStype_h(32);
    bond.setM_nsjfsdm(4);
    bond.setCode(QStringLiteral("113001"));
    EXPECT_EQ(bond.GPUnit(), QStringLiteral("张"));
    EXPECT_EQ(bond.m_nsjfsdm(), 0);
    EXPECT_EQ(bond.numDigitsFormat(), QStringLiteral("%.3f"));
}

// The lists are rebuilt by ReinitSjwtfs, so a changed switch has no effect until it is called. The
// after-hours and limit-only switches cut a list down to one mode and also move the chosen mode
// onto it, to 10 and 0. The STAR flag widens the Shanghai list to six modes.
TEST_F(OrderEntryModel, OrderModeListsFollowTheSwitches) {
    KivAStockManager afterHours;
    afterHours.setM_bkcbphdjflag(true);
    afterHours.ReinitSjwtfs();
    EXPECT_EQ(afterHours.m_shsjwtfsmc(), (QStringList{"盘后定价委托"}));
    EXPECT_EQ(afterHours.m_nshsjwtfsdm(), (QStringList{"10"}));
    EXPECT_EQ(afterHours.m_nsjfsdm(), 10);

    KivAStockManager limitOnly;
    limitOnly.setM_bonlyxjflag(true);
    limitOnly.setM_nsjfsdm(4);
    limitOnly.ReinitSjwtfs();
    EXPECT_EQ(limitOnly.m_szsjwtfsmc(), (QStringList{"限价委托"}));
    EXPECT_EQ(limitOnly.m_nshsjwtfsdm(), (QStringList{"0"}));
    EXPECT_EQ(limitOnly.m_nsjfsdm(), 0);

    KivAStockManager star;
    star.setBkcbflag(true);
    star.setM_nsjfsdm(4);
    star.ReinitSjwtfs();
    EXPECT_EQ(star.m_nshsjwtfsdm(), (QStringList{"0", "1", "2", "4", "6", "10"}));
    EXPECT_EQ(star.m_nsjfsdm(), 4);  // left as it was
    star.setBkcbflag(false);
    star.ReinitSjwtfs();
    EXPECT_EQ(star.m_shsjwtfsmc(), (QStringList{"限价委托", "五档即成剩撤", "五档即成转限价"}));

    KivAStockManager names;
    // The visible names follow sCode: three Shanghai modes for 1, six Shenzhen modes for 0. A
    // mode's position in the list therefore means something else once the market changes.
    names.setSCode(1);
    names.fillSFFS();
    EXPECT_EQ(names.m_arrSFFS(), (QStringList{"限价委托", "五档即成剩撤", "五档即成转限价"}));
    names.setSCode(0);
    names.fillSFFS();
    EXPECT_EQ(names.m_arrSFFS().size(), 6);
    EXPECT_EQ(names.m_arrSFFS().at(1), QStringLiteral("对方最优价格"));
}

// Ordinary limit orders give 0 to buy and 1 to sell, other modes 67 and 68. On host type 1 the
// credit kind decides instead: 15, or 23 and 69 by xyZXRZRQ, to buy, and 16, 24 or 70 to sell.
// With host type 0 the credit kind is ignored, so kind 2 still gives 0. Class 2 knows just 0 and
// 1, whatever the mode.
TEST_F(OrderEntryModel, DirectionFlagTable) {
    struct Case {
        int stype_h, vtype, hostType, xyMRType, xyZXRZRQ, mode;
        bool star, afterHours;
        const char* flag;
    } cases[] = {
        {1, 1, 1, 2, 0, 0, false, false, "15"},  {1, 1, 1, 1, 1, 0, false, false, "23"},
        {1, 1, 1, 1, 0, 0, false, false, "69"},  {1, 1, 0, 0, 0, 10, true, true, "102"},
        {1, 1, 0, 0, 0, 0, false, false, "0"},   {1, 1, 0, 0, 0, 10, true, false, "0"},
        {1, 1, 0, 0, 0, 10, false, false, "67"}, {1, 1, 0, 0, 0, 4, false, false, "67"},
        {1, 1, 0, 2, 0, 0, false, false, "0"},   {1, 2, 1, 4, 0, 0, false, false, "16"},
        {1, 2, 1, 3, 1, 0, false, false, "24"},  {1, 2, 1, 3, 0, 0, false, false, "70"},
        {1, 2, 0, 0, 0, 10, true, true, "103"},  {1, 2, 0, 0, 0, 0, false, false, "1"},
        {1, 2, 0, 0, 0, 4, false, false, "68"},  {1, 3, 0, 0, 0, 0, false, false, "1"},
        {2, 1, 0, 0, 0, 3, false, false, "0"},   {2, 2, 1, 3, 0, 3, false, false, "1"},
        {31, 1, 0, 0, 0, 0, false, false, "0"},  {32, 1, 0, 0, 0, 4, false, false, "67"},
        {32, 1, 1, 2, 0, 4, false, false, "15"}, {31, 1, 1, 1, 0, 0, false, false, "69"},
        {32, 2, 0, 0, 0, 0, false, false, "1"},  {31, 2, 0, 0, 0, 4, false, false, "68"},
        {32, 2, 1, 4, 0, 0, false, false, "16"}, {32, 2, 1, 3, 0, 4, false, false, "70"},
    };
    for (const Case& c : cases) {
        KivAStockManager m;
        m.setHostType(static_cast<std::uint64_t>(c.hostType));
        m.setStype_h(c.stype_h);
        m.setVtype(c.vtype);
        m.setXyMRType(c.xyMRType);
        m.setXyZXRZRQ(c.xyZXRZRQ);
        m.setM_nsjfsdm(c.mode);
        m.setBkcbflag(c.star);
        m.setM_bkcbphdjflag(c.afterHours);
        m.setM_strMRMCFlag(QStringLiteral("kept"));
        m.getMRMCFlag();
        EXPECT_EQ(m.m_strMRMCFlag(), QString::fromLatin1(c.flag))
            << c.stype_h << " " << c.vtype << " " << c.hostType << " " << c.xyMRType << " " << c.mode;
    }
    // Class 5 has no row in the table and keeps the flag it had, which the marker shows.
    KivAStockManager other;
    other.setStype_h(5);
    other.setM_strMRMCFlag(QStringLiteral("kept"));
    other.getMRMCFlag();
    EXPECT_EQ(other.m_strMRMCFlag(), QStringLiteral("kept"));
}

// getMRMCFlag2 turns 102 into 0 and 103 into 1 for two of the editions and leaves them for the
// third. Credit flags such as 69 and 16 pass through unchanged, though the after-hours switches
// are on.
TEST_F(OrderEntryModel, AfterHoursCorrectionByEdition) {
    struct Case {
        const char* edition;
        int vtype, hostType, xyMRType;
        const char* flag;
    } cases[] = {{"RUVO", 1, 0, 0, "0"},  {"PELW", 2, 0, 0, "1"},  {"KIV", 1, 0, 0, "102"},
                 {"KIV", 2, 0, 0, "103"}, {"PELW", 1, 1, 1, "69"}, {"RUVO", 2, 1, 4, "16"}};
    for (const Case& c : cases) {
        services.edition = QString::fromLatin1(c.edition);
        KivAStockManager m;
        // The edition is read through the services, which SetUpModel would normally connect; here
        // the model is wired by hand.
        m.setDoors(&bridge, &services);
        m.setHostType(static_cast<std::uint64_t>(c.hostType));
        m.setStype_h(1);
        m.setVtype(c.vtype);
        m.setXyMRType(c.xyMRType);
        m.setM_bkcbphdjflag(true);
        m.setBkcbflag(true);
        m.setM_nsjfsdm(10);
        m.getMRMCFlag2();
        EXPECT_EQ(m.m_strMRMCFlag(), QString::fromLatin1(c.flag)) << c.edition << " " << c.vtype;
    }
}

// Field order and repeated fields are part of what is checked, so the records are compared as
// ordered lists and not as maps.
TEST_F(OrderEntryModel, OrderRecords) {
    Login(0);
    // An order that was not built becomes an empty list, so a size check fails instead of reading
    // an empty optional.
    const auto fields = [](const std::optional<OrderEntryRequest>& request) {
        return request ? request->fields : Fields{};
    };
    {  // A-share buy on an ordinary account: the account type of the chosen code goes twice
        KivAStockManager m;
        SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
        Sound(m);
        m.setNZHLB(1);
        m.setM_lstrGDDM(QStringLiteral("沪A A000000001"));
        const auto order = m.AStockOrder("0", "10.05", "0");
        ASSERT_TRUE(order);
        EXPECT_EQ(order->function, 202u);
        EXPECT_EQ(order->fields, (Fields{{125, "1"},
                                         {123, "A000000001"},
                                         {130, "0"},
                                         {145, "10.05"},
                                         {133, "0"},
                                         {144, "100"},
                                         {140, "600000"},
                                         {166, "0"},
                                         {125, "1"}}));
        // The suitability fields go in as a pair behind the nine ordinary ones, with the F dropped
        // from their names: 9 + 2 = 11, at positions 9 and 10.
        m.setIsNeedSDX(true);
        m.setSDXRet198InfoDict({{"F1217", "R1"}});
        EXPECT_EQ(fields(m.AStockOrder("0", "10.05", "0")).size(), 9u);  // one entry is not enough
        m.setSDXRet198InfoDict({{"F1217", "R1"}, {"F1284", "R2"}});
        const Fields withSuitability = fields(m.AStockOrder("0", "10.05", "0"));
        ASSERT_EQ(withSuitability.size(), 11u);
        EXPECT_EQ(withSuitability.at(9), (std::pair<int, QString>{1217, "R1"}));
        EXPECT_EQ(withSuitability.at(10), (std::pair<int, QString>{1284, "R2"}));
    }
    {  // the after-hours STAR buy: feature id by edition, function 1384
        for (const char* edition : {"KIV", "PELW"}) {
            services.edition = QString::fromLatin1(edition);
            KivAStockManager m;
            m.setM_bkcbphdjflag(true);
            SetUpModel(m, 1, 0, 1, QStringLiteral("688001"), 1);
            m.setBkcbflag(true);
            // Run again because the STAR flag was set after SetUpModel. The after-hours switch
            // then fixes mode 10, and together with the STAR flag that gives direction 102.
            m.ReinitSjwtfs();
            Sound(m);
            m.getMRMCFlag();
            EXPECT_EQ(m.m_strMRMCFlag(), QStringLiteral("102"));
            const auto order = m.AStockOrder(m.m_strMRMCFlag(), "30.00", "0");
            ASSERT_TRUE(order);
            EXPECT_EQ(order->function, 1384u);
            EXPECT_EQ(order->fields.back(),
                      (std::pair<int, QString>{
                          362, services.edition == "PELW" ? "PC.Stock.Kcb_phdjmr" : "MAC.Stock.Kcb_phdjmr"}));
        }
        KivAStockManager sell;
        SetUpModel(sell, 2, 0, 1, QStringLiteral("688001"), 1);
        sell.setBkcbflag(true);
        Sound(sell);
        // Set back because the loop above ended on the other edition, and the feature id's prefix
        // depends on it.
        services.edition = "KIV";
        EXPECT_EQ(fields(sell.AStockOrder("1", "30.00", "0")).back().second, QStringLiteral("MAC.Stock.Sell"));
    }
    {  // Hong Kong connect
        KivAStockManager m;
        SetUpModel(m, 1, 0, 13, QStringLiteral("00700"), 31);
        Sound(m);
        m.setM_strGDDM(QStringLiteral("H000000041"));
        m.setM_lstrGDDM(QStringLiteral("深港 H000000041"));
        const auto order = m.GGTOrder("0", "300.200");
        ASSERT_TRUE(order);
        EXPECT_EQ(order->function, 1450u);
        // Field 125 follows the chosen entry, whose type is 41, and 166 carries mode 3, which kind
        // 13 chose when the code was set.
        EXPECT_EQ(order->fields, (Fields{{125, "41"},
                                         {123, "H000000041"},
                                         {113, "1"},
                                         {130, "0"},
                                         {110, "N"},
                                         {234, "0"},
                                         {140, "00700"},
                                         {166, "3"},
                                         {145, "300.200"},
                                         {144, "100"}}));
    }
    {  // a Shanghai bond with the tenfold order unit
        home.write(
            "jycfg/jycfg0/KivTradeConfig_V2.plist",
            R"(<?xml version="1.0"?><plist version="1.0"><dict><key>TRADEBASE_JYWTSLCVTSH</key><integer>1</integer></dict></plist>)");
        // Has to follow the write and come before the model, or the order would be built with the
        // settings read earlier.
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
        KivAStockManager m;
        SetUpModel(m, 1, 0, 1, QStringLiteral("113001"), 1);
        Sound(m);
        m.setStype_h(32);
        m.setNgzbz(2);
        m.setNSCLB(1);
        m.setNZHLB(1);
        const auto order = m.BondOrder("0", "101.500", "2");
        ASSERT_TRUE(order);
        // With the setting on, a Shanghai quantity is multiplied by ten, so the 100 entered goes
        // out as 1000.
        EXPECT_EQ(order->fields, (Fields{{125, "1"},
                                         {123, "A000000001"},
                                         {130, "0"},
                                         {110, "7"},
                                         {140, "113001"},
                                         {145, "101.500"},
                                         {133, "2"},
                                         {144, "1000"},
                                         {166, "0"}}));
        // Market 0 does not use the Shanghai setting, so position 7, field 144, is the plain 100
        // again.
        m.setNSCLB(0);
        EXPECT_EQ(fields(m.BondOrder("0", "101.500", "2")).at(7).second, QStringLiteral("100"));
    }
}

// On host type 99 the records are filtered by account: the code that belongs to OTHER is left out
// of the list. Field 125 also goes out once, where an ordinary account's order carries it twice.
TEST_F(OrderEntryModel, TheSimulatedAccountSendsOneAccountType) {
    Login(99, {{1, "A000000001", "Z10001"}, {1, "A000000009", "OTHER"}});
    KivAStockManager m;
    SetUpModel(m, 1, 99, 1, QStringLiteral("600000"), 1);
    EXPECT_EQ(m.m_arrGDDM(), (QStringList{"沪A A000000001"}));
    m.getGDDMStr(1);
    m.setNZHLB(1);
    m.setM_textFieldNum(QStringLiteral("100"));
    m.sendAgreementDataBtnOKClicked(QStringLiteral("0"), QStringLiteral("10.00"), QStringLiteral("0"));
    ASSERT_EQ(Functions(), (QList<quint32>{202}));
    const auto sent = tradetest::RequestFields(bridge.jobs.back().data);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& f) { return f.first == 125; }), 1);
    EXPECT_EQ(Field(0, 123), QStringLiteral("A000000001"));
    EXPECT_EQ(Field(0, 144), QStringLiteral("100"));
    EXPECT_EQ(Field(0, 140), QStringLiteral("600000"));
}

// Each row spoils one value: the code's length or digits for its kind, a quantity that is not a
// positive whole number, a price that is not a plain decimal, or a shareholder code with a space
// or other characters. The answer is a visible failure, not silence, and no job is made. Note that
// 007000 fails because kind 13 needs five digits.
TEST_F(OrderEntryModel, UnsoundOrdersAreNotSent) {
    Login(0);
    struct Case {
        const char *code, *quantity, *price, *gddm;
        int sttype;
    } cases[] = {{"60000", "100", "10.00", "A1", 1},   {"60000a", "100", "10.00", "A1", 1},
                 {"600000", "0", "10.00", "A1", 1},    {"600000", "1.5", "10.00", "A1", 1},
                 {"600000", "-100", "10.00", "A1", 1}, {"600000", "", "10.00", "A1", 1},
                 {"600000", "100", "10,00", "A1", 1},  {"600000", "100", "1e3", "A1", 1},
                 {"600000", "100", "", "A1", 1},       {"600000", "100", "10.00", "A1&F134=x", 1},
                 {"600000", "100", "10.00", "A 1", 1}, {"007000", "100", "10.00", "H1", 13}};
    for (const Case& c : cases) {
        bridge.jobs.clear();
        KivAStockManager m;
        Signals seen(m);
        SetUpModel(m, 1, 0, c.sttype, QString::fromLatin1(c.code), 1);
        m.setM_textFieldNum(QString::fromLatin1(c.quantity));
        m.setM_strGDDM(QString::fromLatin1(c.gddm));
        if (c.sttype == 13) m.sendAgreementDataBtnOKClickedGGT("0", QString::fromLatin1(c.price));
        else m.sendAgreementDataBtnOKClicked("0", QString::fromLatin1(c.price), "0");
        EXPECT_TRUE(bridge.jobs.empty()) << c.code << " " << c.quantity << " " << c.price << " " << c.gddm;
        ASSERT_EQ(seen.results.size(), 1u);
        EXPECT_EQ(seen.results[0].value("MessageText").toString(), QStringLiteral("委托失败"));
        EXPECT_EQ(seen.results[0].value("InformativeText").toString(), QStringLiteral("委托参数无效"));
    }
    // The counterpart to the rows above: a sound order with the non-limit flag 67 and a price of
    // 1.00 is still built.
    KivAStockManager fixedPrice;
    SetUpModel(fixedPrice, 1, 0, 1, QStringLiteral("600000"), 1);
    Sound(fixedPrice);
    EXPECT_TRUE(fixedPrice.AStockOrder("67", "1.00", "0"));
}

// Firm 999 comes from the last Login argument. The bond is stopped before a job is made, and the
// user is told why.
TEST_F(OrderEntryModel, BondOrdersOfFirm999AreRefusedVisibly) {
    Login(0, {{1, "A000000001", "Z10001"}}, {}, 999);
    KivAStockManager m;
    Signals seen(m);
    SetUpModel(m, 1, 0, 1, QStringLiteral("113001"), 1);
    Sound(m);
    m.sendAgreementDataBtnOKClickedZQ("0", "101.000", "2");
    EXPECT_TRUE(bridge.jobs.empty());
    ASSERT_EQ(seen.results.size(), 1u);
    EXPECT_EQ(seen.results[0].value("InformativeText").toString(), QStringLiteral("暂不支持此类型交易"));
    // A security that is not a bond goes to the same firm.
    m.setCode(QStringLiteral("600000"));
    Sound(m);
    m.sendAgreementDataBtnOKClickedZQ("0", "10.000", "2");
    // The bond entry point itself does not refuse: for a code that is not a bond it sends an
    // ordinary 202 order.
    EXPECT_EQ(Functions(), (QList<quint32>{202}));
}

class OrderEntryModelAnswers : public OrderEntryModel {
protected:
    // Counts the notice that asks the order lists to reload, so tests can tell a reload from a
    // dialog. The body runs after the members are initialised, so the observer and the counter
    // already exist when they are registered and captured.
    OrderEntryModelAnswers() {
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("MSG_WT_SEND"), [this](const kiv::platform::Notification&) { ++wtSend; });
    }
    // Sends an A-share order and returns the index of its call.
    std::size_t Order(KivAStockManager& m, int vtype) {
        // The name goes in by hand because no name request is answered here, and the watch list
        // needs it later. Sound follows the set-up so that its quantity and code are the ones
        // sent.
        SetUpModel(m, vtype, 0, 1, QStringLiteral("600000"), 1);
        m.setM_labelZQName(QStringLiteral("浦发银行"));
        Sound(m);
        m.sendAgreementDataBtnOKClicked(vtype == 1 ? "0" : "1", "10.00", "0");
        EXPECT_FALSE(bridge.jobs.empty());
        // The order is the newest job at this moment. Later calls are added behind it, so the
        // index stays good for answering it even after others have gone out.
        return bridge.jobs.size() - 1;
    }
    QObject observer;
    int wtSend = 0;
};

// Code -3 with no data says nothing about whether the order was placed. The user is told to look
// it up among the day's orders rather than that it failed, since sending it again could double it.
TEST_F(OrderEntryModelAnswers, ALostAnswerIsOfUnknownOutcomeAndTheFiguresAreAskedAgain) {
    Login(0);
    KivAStockManager m;
    Signals seen(m);
    const std::size_t order = Order(m, 1);
    // The session's own error: the order may have reached the firm.
    Answer(order, QString(), -3, QStringLiteral("连接中断"));
    ASSERT_EQ(seen.results.size(), 1u);
    EXPECT_EQ(seen.results[0].value("MessageText").toString(), QStringLiteral("委托结果未知"));
    EXPECT_EQ(seen.results[0].value("InformativeText").toString(),
              QStringLiteral("委托结果未知,请到当日委托中查询确认:\r连接中断"));
    EXPECT_EQ(wtSend, 1) << "the lists beside the form are asked again";
    EXPECT_GT(bridge.jobs.size(), order + 1) << "the largest quantity is asked again";
}

// Here it is certain that nothing went out, so the text differs from a lost answer and comes
// within the send call itself. The lists are not reloaded because there is nothing new to show.
TEST_F(OrderEntryModelAnswers, AnOrderTheSessionDoesNotTakeIsSaidNotSent) {
    Login(0);
    KivAStockManager m;
    Signals seen(m);
    SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
    Sound(m);
    bridge.refuseJobs = true;
    m.sendAgreementDataBtnOKClicked("0", "10.00", "0");
    ASSERT_EQ(seen.results.size(), 1u) << "said at once";
    EXPECT_EQ(seen.results[0].value("MessageText").toString(), QStringLiteral("委托未发送"));
    EXPECT_EQ(seen.results[0].value("InformativeText").toString(), QStringLiteral("交易连接已断开,委托未发送"));
    EXPECT_EQ(wtSend, 0);
}

// The firm did answer, so the outcome is known: its own text is shown and the lists stay as they
// are.
TEST_F(OrderEntryModelAnswers, ARefusalShowsTheServersText) {
    Login(0);
    KivAStockManager m;
    Signals seen(m);
    Answer(Order(m, 1), Refusal(QStringLiteral("可用资金不足")));
    ASSERT_EQ(seen.results.size(), 1u);
    EXPECT_EQ(seen.results[0].value("MessageText").toString(), QStringLiteral("委托失败"));
    EXPECT_EQ(seen.results[0].value("InformativeText").toString(), QStringLiteral("可用资金不足"));
    EXPECT_EQ(wtSend, 0);
}

// Acceptance shows the contract number from field 146, sends the reload notice and fetches the
// quantity again, since the order has changed the funds.
TEST_F(OrderEntryModelAnswers, AnAcceptedOrderIsAnnouncedAndTheQuantityRefetched) {
    Login(0);
    KivAStockManager m;
    Signals seen(m);
    const std::size_t order = Order(m, 1);
    m.setCode(QStringLiteral("600000"));  // a code set meanwhile does not drop an order's answer
    Answer(order, Row({{146, "W0001"}}));
    ASSERT_EQ(seen.results.size(), 1u);
    EXPECT_EQ(seen.results[0].value("MessageText").toString(), QStringLiteral("委托成功"));
    EXPECT_EQ(seen.results[0].value("InformativeText").toString(), QStringLiteral("您的申请已提交,合同号是:W0001"));
    EXPECT_EQ(wtSend, 1);
    EXPECT_FALSE(m.b_switchXYstate());
    // Exactly one call followed the order: with the order at index n, the list has n + 2 jobs, and
    // the last is 1124.
    ASSERT_EQ(bridge.jobs.size(), order + 2);
    EXPECT_EQ(bridge.jobs.back().func, 1124u);
    EXPECT_EQ(m.m_arrSFFS().value(0), QStringLiteral("限价委托"));
}

// JYWTADDZXG has to be 1 for anything to be added. Buys then go in whatever SELLADDZXG says, and
// sells go in when it is "0".
TEST_F(OrderEntryModelAnswers, WatchListRows) {
    struct Case {
        int vtype;
        int addSetting;
        const char* sellAdds;
        bool added;
    } cases[] = {{1, 1, "0", true},  {1, 1, "1", true},  {2, 1, "0", true},
                 {2, 1, "1", false}, {1, 0, "0", false}, {2, 0, "0", false}};
    Login(0);
    for (const Case& c : cases) {
        home.write("jycfg/jycfg0/KivTradeConfig_V2.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>JYWTADDZXG</key><integer>" +
                       std::to_string(c.addSetting) + "</integer></dict></plist>");
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
        services.added.clear();
        services.tradeBase["SELLADDZXG"] = QString::fromLatin1(c.sellAdds);
        KivAStockManager m;
        Answer(Order(m, c.vtype), Row({{146, "W1"}}));
        if (c.added) {
            ASSERT_EQ(services.added.size(), 1u) << c.vtype << c.addSetting << c.sellAdds;
            // The row is code, market, name and list; the name is the one put on the label before
            // the order.
            EXPECT_EQ(services.added[0], (QStringList{"600000", "1", "浦发银行", "zxg"}));
        } else {
            EXPECT_TRUE(services.added.empty()) << c.vtype << c.addSetting << c.sellAdds;
        }
    }
}

// The quiet setting is made after the order has gone and still counts, so it is looked at when the
// answer arrives. It suppresses the result message but not the reload notice, so lists elsewhere
// stay current.
TEST_F(OrderEntryModelAnswers, AQuietModelPostsNoResult) {
    Login(0);
    KivAStockManager m;
    Signals seen(m);
    const std::size_t order = Order(m, 1);
    m.setQtype_h(1);
    Answer(order, Row({{146, "W2"}}));
    EXPECT_EQ(wtSend, 1);
    EXPECT_TRUE(seen.results.empty());
}

// The session's common fields 120, 134 and 121 come ahead of the order's own, in that order. At
// least three ids are asserted first so that a short request ends the test there.
TEST_F(OrderEntryModelAnswers, RequestTextsCarryTheCommonFieldsFirst) {
    Login(0);
    KivAStockManager m;
    Order(m, 1);
    const QList<int> ids = tradetest::FieldIds(bridge.jobs.back().data);
    ASSERT_GE(ids.size(), 3);
    EXPECT_EQ(ids.mid(0, 3), (QList<int>{120, 134, 121}));
    EXPECT_EQ(bridge.jobs.back().session, 2000);
}

}  // namespace
}  // namespace ordertest
