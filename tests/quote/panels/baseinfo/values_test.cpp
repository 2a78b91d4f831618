// The value side without a window: slots and positions, field texts with
// their unit bands, colours and market classes.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "baseinfo_fixture.h"
#include "quote/panels/BaseInfoValues.h"

using namespace baseinfotest;
using namespace kiv::baseinfo;

namespace {

// Checks the free functions that choose a field's text, position, market class and colour, on
// records built in code. Dated gives the text table its base: each row applies its own setter to a
// fresh record and calls showValue with a breed, an underlying price and the industry names. The
// colour tests start from Share instead, whose price lies above its close, and look the expected
// colours up in the fake core. Changing the date, decimals or market set here can shift rows that
// set none of them.
EKivSinHqInfo Dated() {
    EKivSinHqInfo r;
    // Date and time must be set: with both at 0 the last price prints as an empty text even if
    // there is one.
    r.hqdate = 20261218;
    r.hqtime = 93000;
    // Prices print with this many decimals, so a close of 10.5 reads 10.50. The option rows raise
    // it to 3 and get 3.500.
    r.xsflag = 2;
    r.setcode = 1;
    return r;
}

// One row of the text table: the setter changes the base record, then the field id, breed and
// underlying price go to showValue.
struct Case {
    const char* what;
    int id;
    std::function<void(EKivSinHqInfo&)> set;
    const char* breed;
    // A value of -1 means that the underlying price has not arrived; fields 1013 to 1016 then stay
    // empty.
    float under;
    QString expected;
};

QMap<QString, QString> Industries() {
    // A Hong Kong share looks its industry up under the plain number, an A share under T and four
    // digits, so 101 finds T0101.
    return {{"T0101", "银行"}, {"T0101_code", "880301"}, {"1234", "地产"}, {"1234_code", "HK1234"}};
}

TEST(BaseInfoValue, TextsOfEveryField) {
    // Field 9 changes to 万 at 100000 itself, while the trade, inside and outside volumes change
    // only above it: 100000 stays plain there and 100001 reads 10.0万.
    const auto volume = [](float v) { return [v](EKivSinHqInfo& r) { r.volume = v; }; };
    // Decimals drop as the amount grows within a unit: 2.5e9 is 25.00亿, 1.5e10 is 150.0亿 and 1e11
    // is 1000亿. The 万 range goes the same way, from 5.00万 over 500.0万 to 1000万.
    const auto amount = [](float v) { return [v](EKivSinHqInfo& r) { r.amount = v; }; };
    // ActiveCapital counts in units of 10^4, so 150000 means 1.5e9 and reads 15.0亿.
    const auto capital = [](float v) { return [v](EKivSinHqInfo& r) { r.ActiveCapital = v; }; };
    // The value is capital times price. With a price of 1 it equals the capital, so a row can name
    // a band limit directly: 10000 units of 10^4 are 10^8, or 1.0亿.
    const auto value = [](float v) {
        return [v](EKivSinHqInfo& r) {
            r.ActiveCapital = v;
            r.nowP = 1;
        };
    };
    // The float nearest to 10^12 is 999999995904, just below the limit, so 1e12f stays in 亿 as
    // 10000亿. Likewise 1e11f is 99999997952 and keeps its decimal, 1000.0亿, while 5e11f prints
    // whole as 5000亿.
    const auto total = [](float v) { return [v](EKivSinHqInfo& r) { r.J_zsz = v; }; };
    // The characters 购 and 沽 in the name tell call from put; with both present 购 wins. For an
    // underlying at 3, an exercise price of 3.5 and an option price of 0.25, the leverage is 3 /
    // 0.25 = 12. The call premium is (3.5 + 0.25 - 3) / 3 = 25%, and the put premium (3 - 3.5 +
    // 0.25) / 3 = -8.33%.
    const auto option = [](const char* name, float now) {
        return [name, now](EKivSinHqInfo& r) {
            r.gpname = QString::fromUtf8(name);
            r.nowP = now;
            // The intrinsic value may be negative: 3 - 3.5 = -0.5 for a call. The call's time
            // value takes that as 0 and stays at 0.25, while the put's is 0.25 - 0.5 = -0.25.
            r.qq_xqj = 3.5f;
            r.xsflag = 3;
        };
    };
    const auto none = [](EKivSinHqInfo&) {};
    // Rows at a unit limit come with neighbours on the other side, so a change between "at" and
    // "above" shows up. Other rows check arithmetic: the amplitude is (10.2 - 9.95) / 10 = 2.50%,
    // the repurchase amount 100 + 100 * 2.5% * 7 / 365 = 100.048, and the KCB after-hours amount
    // 1000 hands * 100 * 10 = 100.00万. The breed can change what a field means: 17 is open
    // interest for QQGG but P/E for AGG, and 61 reads fphvol as a volume for KCB but as a price
    // for AGG.
    const Case cases[] = {
        {"no date and time", 6, [](EKivSinHqInfo& r) { r.hqdate = r.hqtime = 0; r.nowP = 5; }, "AGG", -1, ""},
        {"last price from the close", 6, [](EKivSinHqInfo& r) { r.closeP = 10.5f; }, "AGG", -1, "10.50"},
        {"no price at all", 6, none, "AGG", -1, "--"},
        {"open absent", 3, none, "AGG", -1, "0.00"},
        {"volume 亿", 9, volume(123456789), "AGG", -1, "1.2亿"},
        {"volume at 10^8", 9, volume(100000000), "AGG", -1, "1.0亿"},
        {"volume 万", 9, volume(123456), "AGG", -1, "12.3万"},
        {"volume at 10^5", 9, volume(100000), "AGG", -1, "10.0万"},
        {"volume below 10^5", 9, volume(99999), "AGG", -1, "99999"},
        {"volume plain", 9, volume(999), "AGG", -1, "999"},
        {"volume zero", 9, volume(0), "AGG", -1, "0"},
        {"amount 万亿", 10, amount(1.5e12f), "AGG", -1, "1.50万亿"},
        {"amount 2.5e9", 10, amount(2.5e9f), "AGG", -1, "25.00亿"},
        {"amount 1.5e10", 10, amount(1.5e10f), "AGG", -1, "150.0亿"},
        {"amount at 10^11", 10, amount(1e11f), "AGG", -1, "1000亿"},
        {"amount at 10^8", 10, amount(1e8f), "AGG", -1, "1.00亿"},
        {"amount 5e6", 10, amount(5e6f), "AGG", -1, "500.0万"},
        {"amount at 10^7", 10, amount(1e7f), "AGG", -1, "1000万"},
        {"amount at 10^6", 10, amount(1e6f), "AGG", -1, "100.00万"},
        {"amount 5e4", 10, amount(50000), "AGG", -1, "5.00万"},
        {"trade volume 万", 11, [](EKivSinHqInfo& r) { r.nowVol = 100001; }, "AGG", -1, "10.0万"},
        {"trade volume below", 11, [](EKivSinHqInfo& r) { r.nowVol = 100000; }, "AGG", -1, "100000"},
        {"trade volume zero", 11, none, "AGG", -1, "0"},
        {"suspended change", 12, [](EKivSinHqInfo& r) { r.zqflag = 0x1000; }, "AGG", -1, "停牌"},
        {"suspended percent", 14, [](EKivSinHqInfo& r) { r.zqflag = 0x1000; }, "AGG", -1, ""},
        {"paused Hong Kong share", 12, [](EKivSinHqInfo& r) { r.zqflag = 0x2000; }, "HKGG", -1, "临时停牌"},
        {"suspension of another breed", 12, [](EKivSinHqInfo& r) { r.zqflag = 0x1000; r.closeP = 2; r.nowP = 2.5f; },
         "JYSJJ", -1, "0.50"},
        {"percent from the bid", 14, [](EKivSinHqInfo& r) { r.closeP = 10; r.buyP = {10.1f}; }, "AGG", -1, "1.00%"},
        {"percent without a bid", 14, [](EKivSinHqInfo& r) { r.closeP = 10; }, "AGG", -1, "0.00%"},
        {"amplitude", 15, [](EKivSinHqInfo& r) { r.closeP = 10; r.nowP = 10.1f; r.maxP = 10.2f; r.minP = 9.95f; },
         "AGG", -1, "2.50%"},
        {"open interest", 17, [](EKivSinHqInfo& r) { r.setcode = 4; r.volInstock = 5000; }, "QQGG", -1, "5000"},
        {"P/E", 17, [](EKivSinHqInfo& r) { r.J_syl = 15.5f; }, "AGG", -1, "15.50"},
        {"no P/E", 17, none, "AGG", -1, "--"},
        {"inside 万", 19, [](EKivSinHqInfo& r) { r.inside = 150000; r.nowVol = 10; }, "AGG", -1, "15.0万"},
        {"outside at 100000", 20, [](EKivSinHqInfo& r) { r.outside = 100000; }, "AGG", -1, "100000"},
        {"outside above", 20, [](EKivSinHqInfo& r) { r.outside = 100001; }, "AGG", -1, "10.0万"},
        {"bid volume 万", 23, [](EKivSinHqInfo& r) { r.buyV = {150000u}; }, "AGG", -1, "15.0万"},
        {"empty bid volume", 23, none, "AGG", -1, ""},
        {"empty ask price", 26, none, "AGG", -1, ""},
        {"bid object", 1001, [](EKivSinHqInfo& r) { r.buyV = {1200u}; }, "AGG", -1, "1200"},
        {"empty ask object", 1002, none, "AGG", -1, ""},
        {"turnover without capital", 36, [](EKivSinHqInfo& r) { r.hsl = 3; }, "AGG", -1, "0.00%"},
        {"capital 亿", 37, capital(150000), "AGG", -1, "15.0亿"},
        {"capital 万", 37, capital(5000), "AGG", -1, "5000万"},
        {"capital at 10^6", 37, capital(1000000), "AGG", -1, "1000000万"},
        {"capital above 10^6", 37, capital(1000001), "AGG", -1, "100亿"},
        {"capital at 10^5", 37, capital(100000), "AGG", -1, "100000万"},
        {"capital above 10^4", 37, capital(10001), "AGG", -1, "1.00亿"},
        {"value at 10^4", 38, value(10000), "AGG", -1, "1.0亿"},
        {"value at 10^5", 38, value(100000), "AGG", -1, "10.0亿"},
        {"value at 10^6", 38, value(1000000), "AGG", -1, "100.0亿"},
        {"value at 10^7", 38, value(10000000), "AGG", -1, "1000.0亿"},
        {"value above 10^7", 38, value(15000000), "AGG", -1, "1500亿"},
        {"value 万亿", 38, value(200000000), "AGG", -1, "2.0万亿"},
        {"value below 10^4", 38, value(9999), "AGG", -1, "9999.0万"},
        {"value zero", 38, value(0), "AGG", -1, "0.0"},
        {"value of an index", 38, [](EKivSinHqInfo& r) { r.zsflag = 1; r.ActiveCapital = 5; }, "BKZS", -1, "--"},
        {"total 万亿", 39, total(2e12f), "AGG", -1, "2.0万亿"},
        {"total at float 10^12", 39, total(1e12f), "AGG", -1, "10000亿"},
        {"total 亿 whole", 39, total(5e11f), "AGG", -1, "5000亿"},
        {"total at float 10^11", 39, total(1e11f), "AGG", -1, "1000.0亿"},
        {"total at 10^8", 39, total(1e8f), "AGG", -1, "1.0亿"},
        {"total 万", 39, total(12345), "AGG", -1, "1.2万"},
        {"total at 10^4", 39, total(10000), "AGG", -1, "1.0万"},
        {"total small", 39, total(9999), "AGG", -1, "9999.0"},
        {"total zero", 39, total(0), "AGG", -1, "0.0"},
        {"no limit-up", 53, none, "AGG", -1, "--"},
        {"repurchase days", 55, none, "AGG", -1, "5"},
        {"repurchase amount", 56, [](EKivSinHqInfo& r) { r.zkts = 7; r.nowP = 2.5f; r.xsflag = 3; }, "AGG", -1,
         "100.048"},
        {"no repurchase", 56, [](EKivSinHqInfo& r) { r.zkts = 0; }, "AGG", -1, "--"},
        // A fund's premium over its net value, in basis points of the net
        // value: 1.206 over 1.200 is 50 BP; before any trade the close.
        {"premium", 58, [](EKivSinHqInfo& r) { r.nowP = 1.206f; r.fjj = 1.25f; r.fiopv = 1.2f; }, "AGG", -1, "50 BP"},
        {"discount", 58, [](EKivSinHqInfo& r) { r.nowP = 2.394f; r.fiopv = 2.4f; }, "AGG", -1, "-25 BP"},
        {"premium at the close", 58, [](EKivSinHqInfo& r) { r.closeP = 1.203f; r.fiopv = 1.2f; }, "AGG", -1, "25 BP"},
        {"no net value", 58, [](EKivSinHqInfo& r) { r.nowP = 1.2f; r.fiopv = 0; }, "AGG", -1, "--"},
        {"after-hours volume in hands", 61, [](EKivSinHqInfo& r) { r.fphvol = 123456; }, "KCB", -1, "12.3万"},
        {"after-hours price of others", 61, [](EKivSinHqInfo& r) { r.fphvol = 3; }, "AGG", -1, "3.00"},
        {"after-hours amount", 62, [](EKivSinHqInfo& r) { r.fphvol = 1000; r.nowP = 10; }, "KCB", -1, "100.00万"},
        {"after-hours amount of others", 62, [](EKivSinHqInfo& r) { r.fphvol = 100000; }, "AGG", -1, ""},
        {"earnings of a B share", 83, [](EKivSinHqInfo& r) { r.J_jly = 1.5f; }, "BGG", -1, "1.500"},
        {"earnings", 83, [](EKivSinHqInfo& r) { r.J_jly = 1.5f; }, "AGG", -1, "1.50"},
        {"net assets not a number", 85,
         [](EKivSinHqInfo& r) { r.J_jzc = std::numeric_limits<float>::quiet_NaN(); }, "AGG", -1, ""},
        {"call and put", 102, [](EKivSinHqInfo& r) { r.gpname = "购沽"; }, "QQGG", -1, "认购"},
        {"put", 102, [](EKivSinHqInfo& r) { r.gpname = "50ETF沽3月"; }, "QQGG", -1, "认沽"},
        {"neither", 102, none, "QQGG", -1, ""},
        {"expiry", 106, [](EKivSinHqInfo& r) { r.qq_expiredate = 20270325; }, "QQGG", -1, "20270325"},
        {"interest change", 107, [](EKivSinHqInfo& r) { r.volInstock = 900; r.preVolInstock = 1000; }, "QQGG", -1,
         "-100"},
        {"price to book", 110, [](EKivSinHqInfo& r) { r.J_jzc = 2; r.nowP = 10; }, "AGG", -1, "5.00"},
        {"price to book without assets", 110, [](EKivSinHqInfo& r) { r.nowP = 10; }, "AGG", -1, "--"},
        {"industry of an A share", 1003, [](EKivSinHqInfo& r) { r.belonghy = 101; }, "AGG", -1, "银行"},
        {"industry of a Hong Kong share", 1003, [](EKivSinHqInfo& r) { r.belonghy = 1234; }, "HKGG", -1, "地产"},
        {"industry missing", 1003, [](EKivSinHqInfo& r) { r.belonghy = 7; }, "AGG", -1, ""},
        {"industry of an index", 1003, [](EKivSinHqInfo& r) { r.belonghy = 101; }, "BKZS", -1, ""},
        {"industry change", 1004, [](EKivSinHqInfo& r) { r.hyzaf = 1.5f; }, "AGG", -1, "1.50%"},
        {"exercise price", 1011, option("购", 0.25f), "QQGG", -1, "3.500"},
        {"leverage before the price", 1013, option("购", 0.25f), "QQGG", -1, ""},
        {"intrinsic before the price", 1014, option("购", 0.25f), "QQGG", -1, ""},
        {"time value before the price", 1015, option("沽", 0.25f), "QQGG", -1, ""},
        {"premium before the price", 1016, option("沽", 0.25f), "QQGG", -1, ""},
        {"leverage", 1013, option("购", 0.25f), "QQGG", 3.0f, "12.00"},
        {"intrinsic of a call", 1014, option("购", 0.25f), "QQGG", 3.0f, "-0.500"},
        {"intrinsic of a put", 1014, option("沽", 0.25f), "QQGG", 3.0f, "0.500"},
        {"time value of a call", 1015, option("购", 0.25f), "QQGG", 3.0f, "0.250"},
        {"time value of a put", 1015, option("沽", 0.25f), "QQGG", 3.0f, "-0.250"},
        {"premium of a call", 1016, option("购", 0.25f), "QQGG", 3.0f, "25.00"},
        {"premium of a put", 1016, option("沽", 0.25f), "QQGG", 3.0f, "-8.33"},
        {"premium of neither", 1016, option("", 0.25f), "QQGG", 3.0f, "0.00"},
        {"id without a value", 7, none, "AGG", -1, ""},
    };
    // The context takes the address of this map, so it is kept in a local that outlives the calls.
    const QMap<QString, QString> industries = Industries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each row keeps one setter's values from leaking into the next row.
        EKivSinHqInfo r = Dated();
        c.set(r);
        EKivGgPzxx field;
        field.index = c.id;
        EXPECT_EQ(showValue(field, r, ValueContext{QString::fromLatin1(c.breed), c.under, &industries, false}),
                  c.expected);
    }
}

TEST(BaseInfoValue, SlotsMapToPositions) {
    // The flags positionMode and minus6 apply to GetPosFromIndex alone; IsGetLableInfo looks only
    // at the slot.
    struct Slot {
        int slot;
        bool positionMode, minus6;
        int pos;
        bool caption;
    };
    // From slot 3 on, a caption and its value share a position, 3 + (slot - 3) / 2: slots 7 and 8
    // give 5, slots 75 and 76 give 39, and 77 is past the end. Odd slots are the captions.
    // positionMode turns position 5 into -5, and minus6 turns 6 into -6 even without positionMode;
    // the others keep their sign.
    const Slot table[] = {{0, false, false, 0, false},   {2, false, false, 2, false},   {3, false, false, 3, true},
                          {4, false, false, 3, false},   {7, false, false, 5, true},    {8, false, false, 5, false},
                          {7, true, false, -5, true},    {8, true, true, -5, false},    {9, true, false, 6, true},
                          {10, true, false, 6, false},   {9, true, true, -6, true},     {10, false, true, -6, false},
                          {11, true, true, 7, true},     {12, false, false, 7, false},  {75, false, false, 39, true},
                          {76, false, false, 39, false}, {77, false, false, -1, false}, {-1, false, false, -1, false}};
    for (const Slot& s : table) {
        SCOPED_TRACE(s.slot);
        EXPECT_EQ(GetPosFromIndex(s.slot, s.positionMode, s.minus6), s.pos);
        EXPECT_EQ(IsGetLableInfo(s.slot), s.caption);
    }
}

TEST(BaseInfoValue, MarketClasses) {
    // Markets without a class of their own give 0, up to 65535, the largest number the 16-bit
    // parameter can hold.
    const std::pair<int, int> classes[] = {{0, 1},  {1, 1},  {2, 0},  {4, 12},  {8, 12}, {9, 0},  {13, 3},   {22, 2},
                                           {33, 8}, {44, 1}, {47, 3}, {74, 13}, {76, 3}, {77, 0}, {65535, 0}};
    for (const auto& [market, type] : classes)
        EXPECT_EQ(GetBigSCType(static_cast<std::uint16_t>(market)), type) << market;
}

class BaseInfoValueColours : public ::testing::Test {
protected:
    FakeBaseInfoCore core;
    // This refers into core, so core has to be declared before it.
    const ColourInfo& c = core.colours;
    // An empty colour becomes an invalid QColor, so a missing colour fails a comparison instead of
    // being dereferenced.
    QColor Of(const KivColour& colour) { return colour ? qrgb(*colour) : QColor(); }
    // The colours of an up/down key: falling (flag 3) and unchanged (flag 2).
    QColor Down(const char* key) { return Of(c.GetUpDownColor(QLatin1String(key), 3)); }
    QColor Level(const char* key) { return Of(c.GetUpDownColor(QLatin1String(key), 2)); }
};

TEST_F(BaseInfoValueColours, BothSelectorsOverTheIds) {
    EKivSinHqInfo r = Share();  // rising: 10.12 over 10
    r.fiopv = 10.5f;            // below the net value: falling
    struct Row {
        int id;
        QColor header, grid;
    };
    const QColor up = qrgb(kUp);
    // If falling and rising looked alike, the rows below could not tell the two apart, so the test
    // stops here.
    ASSERT_NE(Down("GGHQ1_UpDownColor"), up);
    // The two selectors differ only for 1001, 1002 and 9: the header uses the plain number colour,
    // while the grid colours the bid and ask objects as up and down and gives the volume kNum3.
    const Row rows[] = {{6, up, up},
                        {12, up, up},
                        {14, up, up},
                        {58, Down("GGHQ1_UpDownColor"), Down("GGHQ1_UpDownColor")},
                        {25, qrgb(kLevel), qrgb(kLevel)},
                        {18, qrgb(kNum2), qrgb(kNum2)},
                        {1001, qrgb(kNum2), up},
                        {1002, qrgb(kNum2), Down("GGHQ22_UpDownColor")},
                        {1003, qrgb(kBtnItem), qrgb(kBtnItem)},
                        {1004, up, up},
                        {9, qrgb(kNum2), qrgb(kNum3)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EKivGgPzxx field;
        field.index = row.id;
        EXPECT_EQ(Of(GetTextColor(field, r, c, false)), row.header);
        EXPECT_EQ(Of(GetTextColor2(field, r, c, false)), row.grid);
    }
    EKivGgPzxx industry;
    industry.index = 1003;
    // The last argument changes the industry name from the button colour to kName22.
    EXPECT_EQ(Of(GetTextColor(industry, r, c, true)), qrgb(kName22));
}

TEST_F(BaseInfoValueColours, NoChangeIsLevelAndNotANumberIsDown) {
    EXPECT_EQ(UpDownFlag(0.0f), 2);
    // NaN compares false with every number, so it counts as neither rising nor level and ends up
    // with the falling flag.
    EXPECT_EQ(UpDownFlag(std::numeric_limits<float>::quiet_NaN()), 3);
    EKivGgPzxx change;
    change.index = 12;
    EKivSinHqInfo r = Share();
    // Price and close are equal, so the change is exactly 0.
    r.nowP = r.closeP;
    EXPECT_EQ(Of(GetTextColor(change, r, c, false)), Level("GGHQ1_UpDownColor"));
    r.hyzaf = std::numeric_limits<float>::quiet_NaN();
    EKivGgPzxx industryChange;
    industryChange.index = 1004;
    EXPECT_EQ(Of(GetTextColor(industryChange, r, c, false)), Down("GGHQ22_UpDownColor"));
    // A last price of 0 is the level colour, whatever the close.
    EKivGgPzxx price;
    price.index = 6;
    r.nowP = 0;
    // The close is still set, so a plain comparison would call this a fall.
    EXPECT_EQ(Of(GetTextColor2(price, r, c, false)), Level("GGHQ1_PriceColor"));
}

}  // namespace
