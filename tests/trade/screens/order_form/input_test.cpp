/*
 * Drives the order form the way a user does, by choosing a price mode, typing, pressing steppers
 * and buttons, and reads the result back from the model's texts and flags. Lookups, follow-up
 * requests and alerts go to recording fakes, so a test can check which calls were made and in what
 * order. The mode list depends on market, star flag, edition and tag, so these are set before
 * ReinitSjwtfs, and the selected index then decides the mode code, the price row and the captions.
 */
#include <vector>

#include <gtest/gtest.h>

#include "OrderFormFakes.h"
#include "trade/screens/order_form/OrderFormModel.h"

namespace {

using C = OfControl;

// names and codes run in parallel: the code of a mode stands at the index of its name, so index 5
// of the star list is code 10.
struct ModeCase {
    const char* name;
    int setcode;
    bool star;
    const char* edition;
    int tag;
    int tradeType;
    QStringList names;
    QStringList codes;
};

TEST(OrderFormInput, PriceModesByMarketStarEditionAndTag) {
    const std::vector<ModeCase> cases{
        {"shenzhen",
         0,
         false,
         "KIV",
         0,
         0,
         {"限价委托", "对方最优价格", "本方最优价格", "即时成交剩余撤销", "五档即成剩撤", "全额成交或撤销"},
         {"0", "1", "2", "3", "4", "5"}},
        {"shanghai", 1, false, "KIV", 0, 0, {"限价委托", "五档即成剩撤", "五档即成转限价"}, {"0", "4", "6"}},
        {"star",
         0,
         true,
         "KIV",
         0,
         0,
         {"限价委托", "对方最优价格", "本方最优价格", "五档即成剩撤", "五档即成转限价", "盘后定价委托"},
         {"0", "1", "2", "4", "6", "10"}},
        {"starVOLQ",
         0,
         true,
         "VOLQ",
         1,
         0,
         {"限价委托", "对方最优价格", "本方最优价格", "五档即成剩撤", "五档即成转限价"},
         {"0", "1", "2", "4", "6"}},
        {"afterHours27", 0, false, "KIV", 27, 25, {"盘后定价委托"}, {"10"}},
        {"afterHours28", 0, true, "VOLQ", 28, 26, {"盘后定价委托"}, {"10"}},
        {"merf", 0, false, "MERF", 0, 0, {"限价委托"}, {"0"}},
        {"merfShanghai", 1, false, "MERF", 0, 0, {"限价委托"}, {"0"}},
        {"volqShortSell", 0, false, "VOLQ", 3, 3, {"限价委托"}, {"0"}},
        {"otherMarket", 2, false, "KIV", 0, 0, {}, {}},
    };
    for (const ModeCase& c : cases) {
        OrderFormModel model(c.tag, c.tradeType, 0);
        model.setEdition(c.edition);
        model.m_setcode = c.setcode;
        model.bkcbflag = c.star;
        model.ReinitSjwtfs();
        EXPECT_EQ(model.PriceModeItems(), c.names) << c.name;
        // The codes live in one list per market. The star flag and tags 27 and 28 lead to the
        // Shanghai list whatever market the row starts with, and market 2 uses neither list, so
        // its expected codes are empty.
        const bool shanghaiList = c.star || c.tag == 27 || c.tag == 28 || c.setcode == 1;
        EXPECT_EQ(shanghaiList     ? model.m_nshsjwtfsdm
                  : c.setcode == 0 ? model.m_nszsjwtfsdm
                                   : QStringList(),
                  c.codes)
            << c.name;
        // ReinitSjwtfs also moves the model to market 1 here, although the star rows start from 0.
        if (c.star || c.tag == 27 || c.tag == 28) {
            EXPECT_EQ(model.m_setcode, 1) << c.name;
        }
    }
}

TEST(OrderFormInput, MarketModeEmptiesThePriceAndAsksTheMaximum) {
    ordertest::FakeFollowUps follow;
    OrderFormModel model(0, 0, 0);
    model.setFollowUps(&follow);
    model.setText(C::PriceField, "10.50");
    model.setText(C::MaxField, "900");
    model.comboBoxSelectionDidChange(1);
    EXPECT_EQ(model.priceModeText(), "对方最优价格");
    EXPECT_EQ(model.m_nsjwtfsdm, 1);
    EXPECT_TRUE(model.m_bsjwtflag);
    // nlastsjwtflag holds the flag from before the change: 0 now, and 1 after the switch back
    // below.
    EXPECT_EQ(model.nlastsjwtflag, 0);
    EXPECT_EQ(model.text(C::PriceField), "");
    EXPECT_EQ(model.text(C::MaxField), "");
    EXPECT_EQ(follow.calls, QStringList({"OnGpMaxBuySell"}));
    EXPECT_FALSE(model.layout({600, 400}).at(C::PriceField).onScreen());

    // Back to the limit order: the price row returns, empty, and the quote
    // is asked again to fill it.
    model.setText(C::PriceField, "x");
    // Cleared first so that finding it true afterwards proves the switch set it.
    model.m_bOnlyRunOne = false;
    model.comboBoxSelectionDidChange(0);
    EXPECT_FALSE(model.m_bsjwtflag);
    EXPECT_EQ(model.nlastsjwtflag, 1);
    EXPECT_EQ(model.text(C::PriceField), "");
    EXPECT_EQ(model.text(C::PriceUnit), "元");
    EXPECT_TRUE(model.m_bOnlyRunOne);
    EXPECT_EQ(follow.calls.last(), "OnQueryHq");
    EXPECT_TRUE(model.layout({600, 400}).at(C::PriceField).onScreen());
    // An index outside the list changes nothing.
    model.comboBoxSelectionDidChange(9);
    EXPECT_EQ(model.m_nsjfsindex, 0);
}

// On a star form a market mode still needs a price as protection, so the price row stays and its
// title changes instead. After-hours pricing, code 10, is not a market mode and keeps both the
// typed price and the usual title.
TEST(OrderFormInput, StarModesKeepThePriceField) {
    OrderFormModel model(0, 25, 0);
    model.bkcbflag = true;
    model.ReinitSjwtfs();
    model.setText(C::PriceField, "35.10");
    model.comboBoxSelectionDidChange(5);  // after-hours fixed price
    EXPECT_EQ(model.m_nsjwtfsdm, 10);
    EXPECT_FALSE(model.m_bsjwtflag);
    EXPECT_EQ(model.text(C::PriceField), "35.10");
    EXPECT_EQ(model.text(C::TitlePrice), "买入价格:");
    model.comboBoxSelectionDidChange(1);
    EXPECT_TRUE(model.m_bsjwtflag);
    EXPECT_EQ(model.text(C::TitlePrice), "保护限价:");
    EXPECT_TRUE(model.layout({600, 400}).at(C::PriceField).onScreen());
    EXPECT_FALSE(model.layout({600, 400}).at(C::MarketModeLabel).onScreen());
}

// Digits past the allowed decimals are dropped, not rounded: 1.23456 at three decimals gives
// 1.234, where rounding would give 1.235. The point itself stays, so 7.5 at zero decimals becomes
// "7.".
TEST(OrderFormInput, PriceIsCutToTheSecurityDecimals) {
    struct Row {
        int decimals;
        const char* typed;
        const char* kept;
    };
    for (const Row r : {Row{2, "12.3456", "12.34"}, Row{2, "12.3", "12.3"}, Row{2, "12", "12"},
                        Row{3, "1.23456", "1.234"}, Row{0, "7.5", "7."}, Row{2, ".999", ".99"}}) {
        OrderFormModel model(0, 0, 0);
        model.m_xsflag = r.decimals;
        model.priceTextDidChange(r.typed);
        EXPECT_EQ(model.text(C::PriceField), r.kept) << r.typed;
    }
}

// 51 steps up and 49 down, by one unit of the last decimal. An empty price counts as zero and the
// result stops at zero: 0.0005 less 0.001 shows 0.000.
TEST(OrderFormInput, PriceAndRepaymentSteppers) {
    struct Row {
        int decimals;
        const char* price;
        bool up;
        const char* result;
    };
    for (const Row r : {Row{2, "", false, "0.00"}, Row{2, "", true, "0.01"}, Row{3, "", true, "0.001"},
                        Row{2, "10.00", false, "9.99"}, Row{3, "0.0005", false, "0.000"}}) {
        OrderFormModel model(0, 0, 0);
        model.m_xsflag = r.decimals;
        model.setText(C::PriceField, r.price);
        model.priceChange(r.up ? 51 : 49);
        EXPECT_EQ(model.text(C::PriceField), r.result) << r.price << r.up;
        EXPECT_EQ(model.priceValue, r.up ? 51 : 49);
    }
    OrderFormModel model(0, 22, 1);
    model.xjhkpriceChange(51);
    EXPECT_EQ(model.text(C::RepayField), "0.01");
    // 50 must not add anything, or the step down after it would end at 0.01 instead of 0.00.
    model.xjhkpriceChange(50);
    model.xjhkpriceChange(49);
    EXPECT_EQ(model.text(C::RepayField), "0.00");
}

// A step of 100 shares is 100 at unit 0, 1 at unit 1 and 10 at unit 2, so 5 becomes 6 or 15. The
// result is held between zero and the maximum, 250 plus 100 giving 300 when that is the maximum;
// an empty or zero maximum sets no cap.
TEST(OrderFormInput, QuantityStepperUnitsCapAndStarMinimum) {
    struct Row {
        const char* name;
        int tag, tradeType, unit;
        bool star;
        // On a star form the quantity is either zero or at least smallest: up from 0 jumps to 200,
        // down from 200 would be 199 and falls to 0, and above the minimum a step is 1, so 300
        // becomes 301.
        int smallest, step;
        const char* quantity;
        const char* maximum;
        bool up;
        const char* result;
    };
    const std::vector<Row> rows{
        {"shares", 0, 0, 0, false, 100, 100, "", "", true, "100"},
        {"hands", 0, 0, 1, false, 100, 100, "5", "", true, "6"},
        {"pieces", 0, 0, 2, false, 100, 100, "5", "", true, "15"},
        {"notBelowZero", 0, 0, 0, false, 100, 100, "50", "", false, "0"},
        {"capped", 0, 0, 0, false, 100, 100, "250", "300", true, "300"},
        {"noCapAtZero", 0, 0, 0, false, 100, 100, "250", "0", true, "350"},
        {"fractionDropped", 0, 0, 0, false, 100, 100, "250.7", "", true, "350"},
        {"subscriptionUnit", 24, 24, 0, false, 100, 100, "1000", "", true, "1500"},
        {"starUpToSmallest", 0, 25, 0, true, 200, 1, "0", "", true, "200"},
        {"starDownBelowSmallest", 0, 25, 0, true, 200, 1, "200", "", false, "0"},
        {"starSellStep", 1, 26, 0, true, 200, 1, "300", "", true, "301"},
        {"starSubscription", 24, 24, 0, true, 200, 1, "0", "", false, "0"},
    };
    for (const Row& r : rows) {
        OrderFormModel model(r.tag, r.tradeType, 0);
        model.m_ngzdw = r.unit;
        model.bkcbflag = r.star;
        model.m_fzdsl = r.smallest;
        model.iVolSpinBuy = model.iVolSpinSell = r.step;
        // A subscription steps by xgsgMSGS, so 1000 becomes 1500 although the ordinary step is
        // 100. The std::string makes this compare the characters and not the pointers.
        model.xgsgMSGS = r.name == std::string("subscriptionUnit") ? 500 : 100;
        model.setText(C::QtyField, r.quantity);
        model.setText(C::MaxField, r.maximum);
        model.numChange(r.up ? 51 : 49);
        EXPECT_EQ(model.text(C::QtyField), r.result) << r.name;
    }
}

TEST(OrderFormInput, AllButtons) {
    OrderFormModel model(0, 0, 0);
    model.setText(C::QtyField, "100");
    model.allNumClick();
    EXPECT_EQ(model.text(C::QtyField), "100");  // no maximum yet
    model.setText(C::MaxField, "4300");
    model.allNumClick();
    EXPECT_EQ(model.text(C::QtyField), "4300");

    OrderFormModel repay(0, 22, 1);
    repay.setText(C::XhkeField, "1520.30");
    repay.xjhkAllMoneyButton();
    EXPECT_EQ(repay.text(C::RepayField), "1520.30");
    // Emptied so that the earlier amount cannot pass for a new one; with -1 in KyjeField nothing
    // is copied, though XhkeField still holds 1520.30.
    repay.setText(C::RepayField, "");
    repay.setText(C::KyjeField, "-1");
    repay.xjhkAllMoneyButton();
    EXPECT_EQ(repay.text(C::RepayField), "");
}

// Five characters start no lookup and keep the price. The sixth empties the old price, asks the
// grid for the code together with the shareholder code, and hands the record on before
// QueryGpInfo.
TEST(OrderFormInput, TypingACodeLooksItUpAtSixCharacters) {
    ordertest::FakeGrid grid;
    ordertest::FakeFollowUps follow;
    OrderFormModel model(0, 0, 0);
    model.setQueryDelegate(&grid);
    model.setFollowUps(&follow);
    model.inputSave.gddm = "A123456789";
    model.setText(C::PriceField, "9.99");
    model.codeTextDidChange("60000");
    EXPECT_TRUE(follow.calls.isEmpty());
    EXPECT_EQ(model.text(C::PriceField), "9.99");
    grid.record = QVariantMap{{"ZQNAME", "浦发银行"}};
    model.codeTextDidChange("600000");
    EXPECT_EQ(model.text(C::PriceField), "");
    ASSERT_EQ(grid.asked.size(), 1u);
    EXPECT_EQ(grid.asked[0], std::make_pair(QString("600000"), QString("A123456789")));
    EXPECT_EQ(follow.calls, QStringList({"TakeQueryRecord:浦发银行", "QueryGpInfo"}));

    // A collateral transfer into the credit account asks with the ordinary
    // shareholder code.
    OrderFormModel transfer(0, 8, 1);
    transfer.setQueryDelegate(&grid);
    transfer.saveDate.setDBPHZ_ptgddm("A000000001");
    transfer.inputSave.gddm = "E000000009";
    transfer.codeTextDidChange("600036");
    EXPECT_EQ(grid.asked.back().second, "A000000001");
    transfer.m_nHZFX = 1;
    transfer.codeTextDidChange("600036");
    EXPECT_EQ(grid.asked.back().second, "E000000009");
}

// Tag 1 without the star flag is the one row that must not ask. Only the presence of the call is
// checked, so other follow-ups do not matter.
TEST(OrderFormInput, LeavingThePriceAsksTheMaximumOnBuyOrStar) {
    struct Row {
        int tag;
        bool star;
        bool asks;
    };
    for (const Row r : {Row{0, false, true}, Row{1, false, false}, Row{1, true, true}, Row{27, true, true}}) {
        ordertest::FakeFollowUps follow;
        OrderFormModel model(r.tag, 0, 0);
        model.setFollowUps(&follow);
        model.bkcbflag = r.star;
        model.priceTextDidEndEditing();
        EXPECT_EQ(follow.calls.contains("OnGpMaxBuySell"), r.asks) << r.tag << r.star;
    }
}

// Types 0 and 8 must pass PredoBuySell before anything is sent, while 22 and 24 go straight to
// their own methods. In the VOLQ edition a transfer then goes on to Get198Query in place of
// doBuySell.
TEST(OrderFormInput, OrderButtonDispatchesByTradeType) {
    struct Row {
        int tradeType;
        const char* edition;
        bool predo;
        QStringList calls;
    };
    const std::vector<Row> rows{
        {0, "KIV", true, {"PredoBuySell", "doBuySell"}},
        {0, "KIV", false, {"PredoBuySell"}},
        {24, "KIV", true, {"xgsgdoBuySell"}},
        {22, "KIV", true, {"xjhkdoBuySell"}},
        {8, "VOLQ", true, {"PredoBuySell", "Get198Query"}},
        {8, "KIV", true, {"PredoBuySell", "doBuySell"}},
    };
    for (const Row& r : rows) {
        ordertest::FakeFollowUps follow;
        follow.predoPasses = r.predo;
        OrderFormModel model(0, r.tradeType, 1);
        model.setEdition(r.edition);
        model.setFollowUps(&follow);
        model.doneButtonClick();
        EXPECT_EQ(follow.calls, r.calls) << r.tradeType << r.edition;
    }
}

// Zero turns into an empty field and leading zeros go, so 00120 becomes 120.
TEST(OrderFormInput, QuantityIsNormalisedBeforeAnOrder) {
    for (const auto& [typed, kept] : std::vector<std::pair<const char*, const char*>>{
             {"0", ""}, {"", ""}, {"00120", "120"}, {"300", "300"}, {"999999999", "999999999"}}) {
        OrderFormModel model(0, 0, 0);
        model.setText(C::QtyField, typed);
        model.AutoCheckWtsl();
        EXPECT_EQ(model.text(C::QtyField), kept) << typed;
    }
}

// The number names the field Return was pressed in: 4 the code, 3 the price, 5 the quantity. The
// focus is empty when the number is none of these or the next control is not on screen, and submit
// is set for 5 alone of the numbers tried.
TEST(OrderFormInput, ReturnMovesCodeToPriceToQuantityThenSubmits) {
    OrderFormModel model(0, 0, 0);
    EXPECT_EQ(model.getEnter(4).focus, C::PriceField);
    EXPECT_FALSE(model.getEnter(4).submit);
    EXPECT_EQ(model.getEnter(3).focus, C::QtyField);
    EXPECT_EQ(model.getEnter(5).focus, C::DoneButton);
    EXPECT_TRUE(model.getEnter(5).submit);
    EXPECT_FALSE(model.getEnter(7).focus.has_value());
    EXPECT_FALSE(model.getEnter(7).submit);
    // In a market mode the price field is off screen: no focus move.
    model.comboBoxSelectionDidChange(1);
    EXPECT_FALSE(model.getEnter(4).focus.has_value());
    // Type 29 has no order button, but Return still submits.
    OrderFormModel extend(0, 29, 1);
    EXPECT_FALSE(extend.getEnter(5).focus.has_value());
    EXPECT_TRUE(extend.getEnter(5).submit);
}

// In the KIV rows the days must lie in 1 to 365 and a contract must be selected, or alert 10
// appears. One contract is sent at once, several wait for the answer to alert 5. VOLQ takes no
// days from the field and sends 20, even with 400 typed.
TEST(OrderFormInput, ContractExtension) {
    struct Row {
        const char* edition;
        const char* days;
        int selected;
        int alertTag;           // 0: none
        std::vector<int> sent;  // OnHyzq
    };
    const std::vector<Row> rows{
        {"KIV", "0", 1, 10, {}},  {"KIV", "366", 1, 10, {}}, {"KIV", "30", 0, 10, {}},    {"KIV", "30", 1, 0, {30}},
        {"KIV", "365", 3, 5, {}}, {"VOLQ", "", 1, 0, {20}},  {"VOLQ", "400", 1, 0, {20}},
    };
    for (const Row& r : rows) {
        ordertest::FakeGrid grid;
        ordertest::FakeAlerts alerts;
        grid.selected = r.selected;
        OrderFormModel model(0, 30, 1);
        model.setEdition(r.edition);
        model.setQueryDelegate(&grid);
        model.setAlertSink(&alerts);
        model.setText(C::QtyField, r.days);
        model.doneButtonClick();
        EXPECT_EQ(grid.extended, r.sent) << r.edition << r.days << r.selected;
        if (r.alertTag == 0) {
            EXPECT_TRUE(alerts.shown.empty());
            continue;
        }
        ASSERT_EQ(alerts.shown.size(), 1u) << r.days;
        EXPECT_EQ(alerts.shown[0].tag, r.alertTag);
        EXPECT_EQ(alerts.shown[0].title, "提示");
    }
    ordertest::FakeGrid grid;
    ordertest::FakeAlerts alerts;
    grid.selected = 3;
    OrderFormModel model(0, 30, 1);
    model.setQueryDelegate(&grid);
    model.setAlertSink(&alerts);
    model.setText(C::QtyField, "90");
    model.doneButtonClick();
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0], (OrderFormAlert{"提示", "共有3笔合约需要申请延期,请确认!", {"确定", "取消"}, 5}));
    // The result is 1000 plus the position of the button, so 1001 is cancel and must send nothing.
    // Cancel comes first because the later confirm fills the list.
    model.handleAlertResult(1001, 5);
    EXPECT_TRUE(grid.extended.empty());
    model.handleAlertResult(1000, 5);
    EXPECT_EQ(grid.extended, std::vector<int>{90});
}

// cleanscreen2 forgets the security but leaves the code and the price mode; cleanscreen empties
// the code as well and goes back to the first mode, which also brings the price row back.
TEST(OrderFormInput, ClearingTheFormAndThePreviousSecurity) {
    OrderFormModel model(0, 0, 0);
    // Chosen before the fields are filled, because a market mode empties the price and the maximum
    // itself.
    model.comboBoxSelectionDidChange(2);
    for (const C c :
         {C::CodeField, C::NameLabel, C::PriceField, C::QtyField, C::FundsField, C::MaxField, C::RepayField})
        model.setText(c, "x");
    model.m_strzqdm = "000001";
    model.lastzqdm = "000001";
    model.lastprice = "10.00";
    model.m_bolzq = true;
    model.fztjg = 11;
    model.cleanscreen2();
    EXPECT_EQ(model.text(C::CodeField), "x");
    EXPECT_EQ(model.priceModeText(), "本方最优价格");
    for (const C c : {C::NameLabel, C::PriceField, C::QtyField, C::FundsField, C::MaxField, C::RepayField})
        EXPECT_EQ(model.text(c), "") << int(c);
    EXPECT_EQ(model.m_strzqdm, "");
    EXPECT_FALSE(model.lastzqdm.has_value());
    EXPECT_FALSE(model.lastprice.has_value());
    EXPECT_FALSE(model.m_bolzq);
    EXPECT_EQ(model.fztjg, 0);

    model.setText(C::CodeField, "000001");
    model.cleanscreen();
    EXPECT_EQ(model.text(C::CodeField), "");
    EXPECT_EQ(model.priceModeText(), "限价委托");
    EXPECT_EQ(model.m_nsjfsindex, 0);
    EXPECT_EQ(model.m_nsjwtfsdm, 0);
    EXPECT_FALSE(model.m_bsjwtflag);
    EXPECT_TRUE(model.layout({600, 400}).at(C::PriceField).onScreen());

    OrderFormModel afterHours(28, 26, 0);
    // The first mode is not always the limit order: tag 28 has one mode only, and the reset lands
    // on it.
    afterHours.cleanscreen();
    EXPECT_EQ(afterHours.priceModeText(), "盘后定价委托");
    // A subscription keeps its maximum when the security changes.
    OrderFormModel subscription(24, 24, 0);
    subscription.setText(C::MaxField, "5000");
    subscription.cleanscreen2();
    EXPECT_EQ(subscription.text(C::MaxField), "5000");
}

}  // namespace
