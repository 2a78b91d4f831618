/*
 * Checks the form model's request builders and code choices without any session: a model is set up
 * by hand, one method is called, and the resulting request or flag is compared. Requests are
 * compared field by field in order, so a moved field fails as surely as a wrong value. The tables
 * cover how form tag, trade type, credit account, edition and order mode pick the business code.
 * Nothing is sent or answered here.
 */
#include <vector>

#include <gtest/gtest.h>

#include "OrderFormFakes.h"
#include "trade/screens/order_form/OrderFormModel.h"

namespace {

using F = OrderFormField;

// Builds an expected field list with the secure mark off; a test that expects a secure field sets
// the mark afterwards.
std::vector<F> fields(std::initializer_list<std::pair<int, const char*>> list) {
    std::vector<F> out;
    for (const auto& [id, value] : list) out.push_back({id, value, false});
    return out;
}

// Sets what typing a code and choosing a shareholder would otherwise supply, so the builders can
// be called straight away. The credit choice goes to both the model and its account, which have to
// agree.
OrderFormModel form(int tag, int type, bool credit, const char* code = "600000") {
    OrderFormModel model(tag, type, credit ? 1 : 0);
    model.setClient(ordertest::account(credit));
    model.m_strzqdm = code;
    model.inputSave.gddm = "A123456789";
    model.inputSave.accoutType = 1;
    return model;
}

TEST(OrderFormChain, DirectionFlagsAndBusinessCodes) {
    struct Row {
        int tag;
        bool market;
        int flag;
    };
    // The market flag turns 0 into 67 for tags 0 and 24, and 1 into 68 for tags 1 and 28. Tag 2
    // stays at 0 even with the flag set.
    for (const Row r : {Row{0, false, 0}, Row{0, true, 67}, Row{24, true, 67}, Row{27, false, 0}, Row{1, false, 1},
                        Row{1, true, 68}, Row{28, true, 68}, Row{2, true, 0}, Row{21, false, 0}}) {
        OrderFormModel model(r.tag, 0, 0);
        model.m_bsjwtflag = r.market;
        EXPECT_EQ(model.GetBsFlag(), r.flag) << r.tag << r.market;
    }
    struct Code {
        int type;
        bool credit;
        const char* edition;
        int wtfs;
        int code;
    };
    // For types 0 and 1 the code depends on more than the type. A credit buy gives 0 in mode 0, 67
    // in mode 1, and 15 under edition SAMB, while an ordinary buy stays at 0 even in mode 1. The
    // other types listed have one code each, except type 22.
    for (const Code c : {Code{0, false, "KIV", 1, 0}, Code{0, true, "KIV", 1, 67}, Code{0, true, "SAMB", 0, 15},
                         Code{0, true, "KIV", 0, 0}, Code{1, false, "KIV", 0, 1}, Code{1, true, "KIV", 4, 68},
                         Code{1, true, "SAMB", 0, 16}, Code{2, false, "KIV", 0, 69}, Code{3, true, "KIV", 0, 70},
                         Code{8, true, "KIV", 0, 74}, Code{20, true, "KIV", 0, 76}, Code{21, true, "KIV", 0, 71},
                         Code{23, true, "KIV", 0, 73}, Code{24, false, "KIV", 0, 58}, Code{22, true, "KIV", 0, -5}}) {
        // The tag stays 0 in every row, so the differences come from the type, account, edition
        // and mode.
        OrderFormModel model = form(0, c.type, c.credit);
        model.setEdition(c.edition);
        model.wtfsOrder = c.wtfs;
        // A preset that no listed code uses shows whether the method wrote anything. Type 22 has
        // to leave it alone, hence its expected -5.
        model.m_strMRMCFlag = -5;
        model.getMRMCFlag();
        EXPECT_EQ(model.m_strMRMCFlag, c.code) << c.type << c.credit << c.edition;
    }
}

TEST(OrderFormChain, ReverseReposOnlyOnTradeTypeOne) {
    for (const auto& [type, code, repo] : std::vector<std::tuple<int, const char*, bool>>{
             {1, "204001", true}, {0, "204001", false}, {1, "131811", true}, {1, "600000", false}}) {
        OrderFormModel model = form(1, type, false, code);
        // The flag starts at the opposite of the expected result, so a call that changes nothing
        // fails in every row. Code 204001 counts as a repo under type 1 and not under type 0.
        model.isGZNHG = !repo;
        model.UpdateGZNHG();
        EXPECT_EQ(model.isGZNHG, repo) << type << code;
    }
}

TEST(OrderFormChain, QueryRequestsCarryTheirFieldsInOrder) {
    OrderFormModel buy = form(0, 0, false);
    const OrderFormRequest cx = buy.CxScRequest();
    EXPECT_EQ(cx.function, 102);
    EXPECT_EQ(cx.param, "62");
    EXPECT_EQ(cx.fields, fields({{110, "0"}, {140, "600000"}}));
    const OrderFormRequest sc = buy.ScInfoRequest();
    EXPECT_EQ(sc.function, 178);
    EXPECT_EQ(sc.param, "133");
    EXPECT_EQ(sc.fields,
              fields({{140, "600000"}, {362, "MAC.Stock.Buy"}, {361, "1,KCB,"}, {123, "A123456789"}, {125, "1"}}));
    const OrderFormRequest zq = buy.ZqxxRequest();
    EXPECT_EQ(zq.function, 1124);
    EXPECT_EQ(zq.param, "51");
    EXPECT_EQ(
        zq.fields,
        fields({{140, "600000"}, {123, "A123456789"}, {125, "1"}, {110, "0"}, {113, "0"}, {213, "G"}, {130, "0"}}));
    const OrderFormRequest hq = buy.HqRequest();
    EXPECT_EQ(hq.function, 102);
    EXPECT_EQ(hq.param, "4");
    EXPECT_EQ(hq.fields, fields({{140, "600000"}, {110, "0"}}));
    const OrderFormRequest gf = buy.GfcxRequest();
    EXPECT_EQ(gf.function, 1114);
    EXPECT_EQ(gf.param, "6");
    EXPECT_EQ(gf.fields, fields({{110, "0"}}));
    // The funds are passed as a number and written with three decimals, so 12000.5 becomes
    // "12000.500". The price is text and goes through as given.
    const OrderFormRequest max = buy.MaxBuySellRequest("10.50", 0, 0, 12000.5);
    EXPECT_EQ(max.function, 110);
    EXPECT_EQ(max.param, "5");
    EXPECT_EQ(max.fields, fields({{130, "0"},
                                  {140, "600000"},
                                  {949, "10.50"},
                                  {301, "12000.500"},
                                  {166, "0"},
                                  {213, "G"},
                                  {123, "A123456789"},
                                  {125, "1"},
                                  {110, "0"}}));

    // For a margin buy, fields 166 and 1223 stand where the ordinary request has 113 and 213,
    // field 110 is "N" instead of "0", and 130 holds the margin code 69.
    OrderFormModel margin = form(2, 2, true);
    const OrderFormRequest zqCredit = margin.ZqxxRequest();
    EXPECT_EQ(
        zqCredit.fields,
        fields({{140, "600000"}, {123, "A123456789"}, {125, "1"}, {110, "N"}, {166, "-1"}, {1223, "1"}, {130, "69"}}));
    // The code has to be worked out before the request is built, because the builder takes it as
    // an argument.
    margin.getMRMCFlag();
    const OrderFormRequest maxCredit = margin.MaxBuySellRequest("35.60", 0, margin.m_strMRMCFlag, 80000);
    EXPECT_EQ(maxCredit.value(130), "69");
    EXPECT_EQ(maxCredit.value(110), "N");
    // Field 110 varies among credit forms too: "6" for a plain credit buy, "0" for type 20, and
    // "N" for the margin buy above.
    EXPECT_EQ(form(0, 0, true).MaxBuySellRequest("1", 0, 0, 0).value(110), "6");
    EXPECT_EQ(form(1, 20, true).MaxBuySellRequest("1", 0, 0, 0).value(110), "0");

    OrderFormModel starSell = form(1, 26, false, "688001");
    // The final argument switches the query from function 110 to 1386, which adds fields 1217 and
    // 362 between 166 and 213.
    const OrderFormRequest m1386 = starSell.MaxBuySellRequest("35.10", 0, 1, 0, true);
    EXPECT_EQ(m1386.function, 1386);
    EXPECT_EQ(m1386.param, "147");
    EXPECT_EQ(m1386.fields, fields({{130, "1"},
                                    {140, "688001"},
                                    {949, "35.10"},
                                    {301, "0.000"},
                                    {166, "0"},
                                    {1217, ",ZDKM,"},
                                    {362, "PC.Stock.Sell"},
                                    {213, "G"},
                                    {123, "A123456789"},
                                    {125, "1"},
                                    {110, "0"}}));

    OrderFormModel credit = form(0, 2, true);
    EXPECT_EQ(credit.WcdbblRequest().function, 140);
    EXPECT_EQ(credit.WcdbblRequest().param, "155");
    // Field 113 is "1" for this credit account, against "0" in the ordinary account's query above.
    EXPECT_EQ(credit.WcdbblRequest().fields, fields({{123, "A123456789"}, {125, "1"}, {113, "1"}}));
}

TEST(OrderFormChain, CollateralTransferOutMarksThePasswordSecure) {
    OrderFormModel transfer = form(0, 8, true);
    transfer.m_nHZFX = 1;
    // The four saved values come out in fields 242, 244, 298 and 158, in the order they are set
    // here.
    transfer.saveDate.setDBPHZ_xw("001");
    transfer.saveDate.setDBPHZ_ptgddm("A000000001");
    transfer.saveDate.setDBPHZ_dfkhh("1000001");
    transfer.saveDate.setDBPHZ_dfmm("135790");
    transfer.getMRMCFlag();
    const OrderFormRequest r = transfer.MaxBuySell2Request(1, transfer.m_strMRMCFlag);
    EXPECT_EQ(r.function, 110);
    EXPECT_EQ(r.param, "112");
    std::vector<F> want = fields({{130, "74"},
                                  {140, "600000"},
                                  {166, "1"},
                                  {514, "-1"},
                                  {110, "7"},
                                  {242, "001"},
                                  {244, "A000000001"},
                                  {298, "1000001"},
                                  {158, "135790"},
                                  {123, "A123456789"},
                                  {125, "1"}});
    // Index 8 is field 158, the other account's password. It is the one field expected to be
    // secure, and the comparison below also fails if another field gets the mark.
    want[8].secure = true;
    EXPECT_EQ(r.fields, want);
    // A transfer has no price and needs no funds, so both fields must be absent, not sent empty.
    EXPECT_FALSE(r.has(949));
    EXPECT_FALSE(r.has(301));
}

}  // namespace
