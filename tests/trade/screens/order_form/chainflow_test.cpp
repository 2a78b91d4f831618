/*
 * Drives the form and its query chain together through faked links, with the test playing both
 * servers. A typed code asks for a quote snapshot; the snapshot leads to the section query, then
 * the security query, then the maximum query, and each answer is fed back under the param of its
 * request. The checks read the list of requests sent so far and the text in the form's controls.
 * Some tests skip the typing, set the model's state by hand and call the maximum query directly.
 */
#include <vector>

#include <gtest/gtest.h>

#include "OrderFormFakes.h"
#include "OrderFormRig.h"
#include "SnapshotAnswers.h"
#include "trade/screens/order_form/OrderFormQueryChain.h"
#include "web/parse/parse_fixture.h"

namespace {

using C = OfControl;
using webtest::AnswerText;

TEST(OrderFormChain, TypedCodeFillsNamePriceFundsAndMaximum) {
    Rig rig(0, 0);
    rig.type("600000");
    // Typing the code reaches the quote link first. The count is asserted because the next line
    // reads the first entry.
    ASSERT_EQ(rig.quote.sent.size(), 1u);
    EXPECT_EQ(rig.quote.sent[0].request, 4651);
    // The default snapshot has sell1 at 10.5, which becomes the proposed price, and its arrival
    // sends the first trading request.
    rig.model.OnHQBaseRecive(ordertest::answer(ordertest::answerBytes({})));
    EXPECT_EQ(rig.model.text(C::PriceField), "10.50");
    EXPECT_EQ(rig.functions(), QStringList({"178/133"}));
    EXPECT_EQ(rig.trade.sent[0].value(123), "A123456789");
    // The param tells the chain which step is being answered: "133" completes the section query
    // and releases the security query.
    rig.answer(rig.section(1, "600000"), "133");
    EXPECT_EQ(rig.functions().last(), "1124/51");
    rig.answer(AnswerText({{140, "代码"}, {141, "名称"}, {301, "可用"}}, {{"600000", "浦发银行", "120000.00"}}, 1),
               "51");
    EXPECT_EQ(rig.model.text(C::FundsField), "120000.00");
    // The snapshot proposed a price: no trading-side quote is asked.
    ASSERT_EQ(rig.functions(), QStringList({"178/133", "1124/51", "110/5"}));
    const OrderFormRequest& max = rig.trade.sent.back();
    EXPECT_EQ(max.value(949), "10.50");
    // The funds come from the previous answer: the text "120000.00" is read as a number and sent
    // with three decimals.
    EXPECT_EQ(max.value(301), "120000.000");
    EXPECT_EQ(max.value(130), "0");
    rig.answer(AnswerText({{201, "最大"}}, {{"11700"}}, 1), "5");
    EXPECT_EQ(rig.model.text(C::NameLabel), "浦发银行");
    EXPECT_EQ(rig.model.text(C::MaxField), "11700");

    // Leaving the price unchanged asks nothing more; a new price asks again.
    rig.model.priceTextDidEndEditing();
    // Three is the count from the first pass, so ending the edit at 10.50 sent nothing.
    EXPECT_EQ(rig.trade.sent.size(), 3u);
    rig.model.priceTextDidChange("10.40");
    rig.model.priceTextDidEndEditing();
    EXPECT_EQ(rig.trade.sent.size(), 4u);
    EXPECT_EQ(rig.trade.sent.back().value(949), "10.40");
}

TEST(OrderFormChain, TradingSideQuoteWhenTheSnapshotProposedNoPrice) {
    Rig rig(0, 0);
    rig.type("600000");
    ordertest::AnswerSpec bare;
    // With all four prices at zero there is nothing to propose. The limit prices keep their
    // defaults, which the checks on 11 and 9 below rely on.
    bare.sell1 = bare.buy1 = bare.now = bare.close = 0;
    rig.model.OnHQBaseRecive(ordertest::answer(ordertest::answerBytes(bare)));
    rig.answer(rig.section(1, "600000"), "133");
    // Empty funds show as "0.00" and do not stop the chain; the next request is the trading-side
    // quote.
    rig.answer(AnswerText({{141, "名称"}, {301, "可用"}}, {{"浦发银行", ""}}, 1), "51");
    EXPECT_EQ(rig.model.text(C::FundsField), "0.00");
    EXPECT_EQ(rig.functions(), QStringList({"178/133", "1124/51", "102/4"}));
    // 930 of 0 falls back to 910, then 949, then 946.
    rig.answer(AnswerText({{140, "代码"}, {930, "卖一"}, {910, "买一"}, {949, "现价"}, {946, "昨收"}},
                          {{"600000", "0", "0.00", "", "10.00"}}, 1),
               "4");
    // "0", "0.00" and an empty text all count as no price, so the fallback runs down to 946 and
    // shows 10.00.
    EXPECT_EQ(rig.model.text(C::PriceField), "10.00");
    EXPECT_FLOAT_EQ(rig.model.fztjg, 11.0f);
    EXPECT_FLOAT_EQ(rig.model.fdtjg, 9.0f);
    EXPECT_EQ(rig.functions().last(), "110/5");
    // An answer for another code is dropped.
    rig.model.setText(C::PriceField, "");
    // The price field was emptied first, so a wrongly accepted answer would show up as 35.00.
    rig.answer(AnswerText({{140, "代码"}, {930, "卖一"}}, {{"600036", "35.00"}}, 1), "4");
    EXPECT_EQ(rig.model.text(C::PriceField), "");
}

TEST(OrderFormChain, SellFormAsksHoldingsAndShowsTheSellableQuantity) {
    Rig rig(1, 0);
    rig.type("600000");
    rig.model.OnHQBaseRecive(ordertest::answer(ordertest::answerBytes({})));
    // A sell form asks for the holdings along with the section query, without waiting for an
    // answer to the latter.
    EXPECT_EQ(rig.functions(), QStringList({"178/133", "1114/6"}));
    rig.answer(AnswerText({{140, "代码"}, {123, "股东"}, {121, "资金"}, {173, "席位"}, {201, "可卖"}},
                          {{"600000", "A987654321", "", "", "800"}}, 1),
               "6");
    // The holding sits under the account's second Shanghai code, so the form has to select the
    // code from the answer and not simply keep the first.
    EXPECT_EQ(rig.model.m_gdmx->gddm(), "A987654321");
    EXPECT_EQ(rig.model.text(C::GddmCombo), "A987654321");
    EXPECT_EQ(rig.model.text(C::MaxField), "800");
}

TEST(OrderFormChain, StarSellAndAfterHoursFlags) {
    struct Row {
        int tag, type;
        const char* edition;
        int mode;  // index in the Shanghai STAR list
        const char* call;
        const char* flag;
    };
    // Edition MERF moves the STAR sell to function 1386. Tag 28 sends flag 103 under KIV but plain
    // 1 under RUVO, and tag 27 sends 102.
    for (const Row r : {Row{1, 26, "KIV", 0, "110/5", "1"}, Row{1, 26, "MERF", 0, "1386/147", "1"},
                        Row{28, 26, "KIV", 0, "110/5", "103"}, Row{28, 26, "RUVO", 0, "110/5", "1"},
                        Row{27, 25, "KIV", 0, "110/5", "102"}}) {
        Rig rig(r.tag, r.type, false, r.edition);
        // The fake market would otherwise report the code as "AGG".
        rig.market.breeds["688001"] = "KCB";
        rig.model.setText(C::CodeField, "688001");
        rig.model.m_strzqdm = "688001";
        rig.model.m_setcode = 1;
        rig.model.bkcbflag = true;
        rig.model.ReinitSjwtfs();
        rig.model.setText(C::PriceField, "35.10");
        // No holdings answer arrives in this test, so the shareholder is chosen by hand.
        rig.model.m_gdmx = rig.model.client()->gdinfo()[0];
        rig.chain.OnGpMaxBuySell();
        // This ends the test before the lines below read the last entry of an empty list.
        ASSERT_FALSE(rig.trade.sent.empty()) << r.tag << r.edition;
        EXPECT_EQ(rig.functions().last(), r.call) << r.tag << r.edition;
        EXPECT_EQ(rig.trade.sent.back().value(130), r.flag) << r.tag << r.edition;
        EXPECT_EQ(rig.trade.sent.back().value(949), "35.10");
    }
}

TEST(OrderFormChain, MarginBuyCollateralOutAndNothingForAnotherAccount) {
    Rig margin(2, 2, true);
    margin.model.setText(C::CodeField, "600036");
    margin.model.m_strzqdm = "600036";
    margin.model.m_setcode = 1;
    margin.model.setText(C::PriceField, "35.60");
    margin.chain.OnGpMaxBuySell();
    ASSERT_EQ(margin.functions(), QStringList({"110/5"}));
    EXPECT_EQ(margin.trade.sent[0].value(130), "69");
    EXPECT_EQ(margin.trade.sent[0].value(110), "N");

    Rig out(8, 8, true);  // the transfer forms are not tagged 0 or 27
    out.model.m_nHZFX = 1;
    out.model.setText(C::CodeField, "600036");
    out.model.m_strzqdm = "600036";
    out.model.saveDate.setDBPHZ_dfmm("135790");
    out.chain.OnGpMaxBuySell();
    ASSERT_EQ(out.functions(), QStringList({"110/112"}));
    EXPECT_EQ(out.trade.sent[0].value(166), "1");
    EXPECT_EQ(out.trade.sent[0].value(110), "7");
    // The password keeps its secure mark on the way through the chain, not just in the builder.
    EXPECT_EQ(out.trade.sent[0].fields[8], (OrderFormField{158, "135790", true}));

    // Once the form's account is no longer the current one, the same call sends nothing and the
    // count stays at one.
    out.market.current = false;
    out.chain.OnGpMaxBuySell();
    EXPECT_EQ(out.trade.sent.size(), 1u);
}

TEST(OrderFormChain, EmptyPriceEndsTheBuyQueryExceptInAMarketMode) {
    Rig rig(0, 0);
    rig.model.setText(C::CodeField, "000001");
    rig.model.m_strzqdm = "000001";
    // The old maximum is put in so that the check can see it being cleared when the query ends
    // without a request.
    rig.model.setText(C::MaxField, "500");
    rig.chain.OnGpMaxBuySell();
    EXPECT_TRUE(rig.trade.sent.empty());
    EXPECT_EQ(rig.model.text(C::MaxField), "");
    // Mode 1 is a market mode, so the missing price no longer matters: the placeholder goes out as
    // the price, with business code 67.
    rig.model.comboBoxSelectionDidChange(1);  // asks at once, with "1.000"
    ASSERT_EQ(rig.trade.sent.size(), 1u);
    EXPECT_EQ(rig.trade.sent[0].value(949), "1.000");
    EXPECT_EQ(rig.trade.sent[0].value(130), "67");
    EXPECT_EQ(rig.trade.sent[0].value(166), "1");
    // A maximum answer after the code was cleared empties the field.
    rig.model.cleanscreen();
    // The answer arrives for a code that is no longer on the form, so its 900 must not appear.
    rig.answer(AnswerText({{201, "最大"}}, {{"900"}}, 1), "5");
    EXPECT_EQ(rig.model.text(C::MaxField), "");
}

TEST(OrderFormChain, ShortCodesAndExtensionFormsStartNothing) {
    // The first two rows have five and seven digits; the last two have a full code but trade types
    // 29 and 30, which start no query.
    for (const auto& [type, code] :
         std::vector<std::pair<int, const char*>>{{0, "60000"}, {0, "6000001"}, {29, "600000"}, {30, "600000"}}) {
        Rig rig(0, type);
        rig.type(code);
        EXPECT_TRUE(rig.quote.sent.empty()) << type << code;
        EXPECT_TRUE(rig.trade.sent.empty()) << type << code;
    }
    // The same repo code is typed into both forms. The flag is set under type 1 and stays off
    // under type 0, this time through typing and not a direct call.
    Rig repo(1, 1);
    repo.type("204001");
    EXPECT_TRUE(repo.model.isGZNHG);
    Rig plain(0, 0);
    plain.type("204001");
    EXPECT_FALSE(plain.model.isGZNHG);
}

}  // namespace
