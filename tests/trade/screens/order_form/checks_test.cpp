/*
 * Runs PredoBuySell over a table of filled-in order forms and checks that it either passes in
 * silence or stops with one alert, whose text, tag and title must match. Each row gets its own
 * model and alert recorder, so no state passes from one row to the next. The edition, market and
 * star flag go in first, then the mode list is built and a mode chosen, and the looked-up code and
 * the typed fields follow.
 */
#include <vector>

#include <gtest/gtest.h>

#include "OrderFormFakes.h"
#include "trade/screens/order_form/OrderFormModel.h"

namespace {

using C = OfControl;

struct CheckCase {
    const char* name;
    const char* code;
    const char* price;
    const char* quantity;
    const char* message;  // "" when every check passes
    int tag;
    int tagForm = 0;
    int tradeType = 0;
    bool star = false;
    const char* edition = "KIV";
    int mode = 0;  // index in the list shown
    bool shareholder = true;
    int unit = 0;
};

TEST(OrderFormChecks, ChecksInOrderWithTheirTags) {
    const std::vector<CheckCase> cases{
        {"passes", "600000", "10.50", "100", "", 0},
        {"emptyCode", "", "10.50", "100", "请输入股票代码", 1},
        {"shortCode", "6000", "10.50", "100", "输入完整的股票代码", 1},
        {"fiveCharacters", "60000", "10.50", "100", "输入完整的股票代码", 1},
        {"notLookedUp", "600036", "10.50", "100", "输入完整的股票代码", 1},
        {"afterHoursNotStar", "600000", "10.50", "100", "请输入科创板证券代码!", 1, 27, 25},
        {"emptyPrice", "600000", "", "100", "请输入委托价格!", 2},
        {"zeroPrice", "600000", "0", "100", "请输入有效的交易价格!", 2},
        {"priceTooHigh", "600000", "10000", "100", "请输入有效的交易价格!", 2},
        {"highestPrice", "600000", "9999.99", "100", "", 0},
        {"marketModeNoPrice", "600000", "", "100", "", 0, 0, 0, false, "KIV", 1},
        {"transferNoPrice", "600000", "", "100", "", 0, 8, 8},
        {"starProtective", "688001", "", "100", "请输入科创板保护限价!", 2, 0, 25, true, "KIV", 1},
        {"starBadProtective", "688001", "-1", "100", "请输入有效的保护限价!", 2, 0, 25, true, "KIV", 1},
        {"starAfterHours", "688001", "", "100", "请输入委托价格!", 2, 0, 25, true, "KIV", 5},
        {"starMerf", "688001", "", "100", "暂不支持科创板交易", 16, 1, 23, true, "MERF", 0},
        {"emptyQuantity", "600000", "10.50", "", "请输入委托数量", 3},
        {"zeroQuantity", "600000", "10.50", "0", "请输入委托数量", 3},
        {"overflowHands", "600000", "10.50", "999999999", "请输入委托数量", 3, 0, 0, false, "KIV", 0, true, 1},
        {"largestHands", "600000", "10.50", "214748364", "", 0, 0, 0, false, "KIV", 0, true, 1},
        {"overflowShares", "600000", "10.50", "2147483648", "请输入委托数量", 3},
        {"noShareholder", "600000", "10.50", "100", "请选择对应的股东!", 1, 0, 0, false, "KIV", 0, false},
        {"starTirb", "688001", "35.10", "200", "暂不支持科创板交易!", 1, 0, 25, true, "TIRB"},
    };
    for (const CheckCase& c : cases) {
        ordertest::FakeAlerts alerts;
        OrderFormModel model(c.tagForm, c.tradeType, 0);
        model.setEdition(c.edition);
        model.setAlertSink(&alerts);
        model.m_setcode = 1;
        model.bkcbflag = c.star;
        model.ReinitSjwtfs();
        // The index counts in the list ReinitSjwtfs has just built, and a change of mode can empty
        // the price, so the texts are set only afterwards.
        model.comboBoxSelectionDidChange(c.mode);
        // PredoBuySell compares the typed code with this one: 600036 is complete at six characters
        // but differs from 600000, so it is refused like a short code.
        model.m_strzqdm = c.star ? "688001" : "600000";
        // At unit 1 the quantity 214748364 still passes: ten times it is 2147483640, just under
        // the 32-bit limit of 2147483647.
        model.m_ngzdw = c.unit;
        if (c.shareholder) model.m_gdmx = std::make_shared<GDInfo>();
        model.setText(C::CodeField, c.code);
        model.setText(C::PriceField, c.price);
        model.setText(C::QtyField, c.quantity);
        // starMerf has an empty price in limit mode and still gets tag 16, so that check comes
        // before the price check.
        const bool passed = model.PredoBuySell();
        EXPECT_EQ(passed, QString(c.message).isEmpty()) << c.name;
        if (passed) {
            EXPECT_TRUE(alerts.shown.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(alerts.shown.size(), 1u) << c.name;
        EXPECT_EQ(alerts.shown[0].text, c.message) << c.name;
        EXPECT_EQ(alerts.shown[0].tag, c.tag) << c.name;
        EXPECT_EQ(alerts.shown[0].title, "提示") << c.name;
    }
}

}  // namespace
