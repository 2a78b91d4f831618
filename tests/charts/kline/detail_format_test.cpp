/*
 * Checks the texts and colours of the chart's detail box without drawing it. Most tests build a
 * bar and a previous close with the two helpers, hand them to detailRows with a quote, a period
 * and an adjustment flag, and read the returned rows by index. The number formatters for volume,
 * amount, capital and minutes are also called directly, so their band limits are tested apart from
 * the rows. The quote decides the decimals, the volume unit, the fallback capital and whether the
 * code is an index. No state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include "charts/kline/DataFxtDetailFormat.h"
#include "formula/records/analyse_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"

using namespace kiv::charts;

namespace {

// Volume, amount and fSettle keep the record's defaults, so a test about volume or turnover must
// set them itself.
Analyse_Unit detailFormatBar(int date, int time, float open, float high, float low, float close) {
    Analyse_Unit b;
    b.date = date;
    b.time = time;
    b.openp = open;
    b.highp = high;
    b.lowp = low;
    b.closep = close;
    return b;
}

Analyse_Unit closing(float close) {
    Analyse_Unit b;
    b.closep = close;
    return b;
}

}  // namespace

// Bar times are seconds since midnight: 37800 / 60 is 630 minutes, which reads 10:30. Periods 0, 1
// and 3 show month, day and time, while 4 and 7 show the full date and ignore the time. A
// six-digit date such as 990101 reads as a dash, and an intraday period still adds the time after
// it.
TEST(ChartDetailBox, DatesAndTimesByPeriod) {
    const EKivSinHqInfo info;
    struct Case {
        int period, date, time;
        const char* expected;
    };
    for (const Case c : {Case{0, 20240315, 37800, "3/15/10:30"},
                         {3, 20240315, 33000, "3/15/09:10"},
                         {4, 20240315, 0, "2024/3/15"},
                         {7, 20240315, 37800, "2024/3/15"},
                         {1, 990101, 37800, "-/10:30"},
                         {4, 990101, 0, "-"}}) {
        const DetailRows rows =
            detailRows(detailFormatBar(c.date, c.time, 1, 1, 1, 1), closing(1), info, c.period, false);
        EXPECT_EQ(rows[0].value, QString::fromUtf8(c.expected)) << "period " << c.period;
        EXPECT_EQ(rows[0].title, QStringLiteral("时间"));
    }
    // Hours and minutes are both padded to two digits: 545 is 9 * 60 + 5, so 09:05.
    for (const auto& [minutes, text] :
         std::vector<std::pair<int, const char*>>{{545, "09:05"}, {600, "10:00"}, {605, "10:05"}, {0, "00:00"}}) {
        EXPECT_EQ(getTimeFromMinute(minutes), QString::fromLatin1(text));
    }
}

TEST(ChartDetailBox, VolumeAmountAndCapitalTexts) {
    // Bar units over the volume unit: shares of a share (100), bonds of a
    // bond (10), hands of an index (1).
    struct Volume {
        float volume;
        float unit;
        const char* expected;
    };
    // The division by the unit comes before the choice of band: 12345600 over 100 is 123456, which
    // reads 12.3万. A result below 100000 is written as a rounded whole number, so 1234.56 gives
    // 1235 and 99999 stays plain, while 100000 already turns to 万.
    for (const Volume c : {Volume{123456, 100, "1235"},
                           {12345600, 100, "12.3万"},
                           {250000000, 1, "2.5亿"},
                           {0, 100, "0"},
                           {20000000000.f, 100, "2.0亿"},
                           {1234560, 10, "12.3万"},
                           {99999, 1, "99999"},
                           {100000, 1, "10.0万"}}) {
        EXPECT_EQ(detailVolumeText(c.volume, c.unit), QString::fromUtf8(c.expected)) << c.volume << " " << c.unit;
    }
    struct Amount {
        float amount;
        const char* expected;
    };
    // Decimals shrink as the leading number grows, which keeps the text narrow: 1.23亿, then
    // 150.0亿, then 2000亿. In 万 the number 100 still has two decimals, 500 has one and 2000 has
    // none.
    for (const Amount c : {Amount{123456789.0f, "1.23亿"},
                           {2e12f, "2.00万亿"},
                           {5000000, "500.0万"},
                           {1000000, "100.00万"},
                           {2e11f, "2000亿"},
                           {1.5e10f, "150.0亿"},
                           {2e7f, "2000万"}}) {
        EXPECT_EQ(detailAmountText(c.amount), QString::fromUtf8(c.expected)) << c.amount;
    }
    // Each band holds its lower boundary.
    struct Capital {
        float capital;
        const char* expected;
    };
    // Capital comes in ten-thousands of shares, so 10000 is 1.00亿. The band is chosen before
    // rounding: 999999 is 99.9999亿 and stays in the one-decimal band as 100.0亿, where 1000000
    // reads 100亿.
    for (const Capital c : {Capital{1000000, "100亿"},
                            {999999, "100.0亿"},
                            {100000, "10.0亿"},
                            {99999, "10.00亿"},
                            {10000, "1.00亿"},
                            {9999, "9999万"},
                            {0, "0万"}}) {
        EXPECT_EQ(detailCapitalText(c.capital), QString::fromUtf8(c.expected)) << c.capital;
    }
}

// With a previous close of 10, the open of 10.5 and high of 11 rise, the low of 9.8 falls and the
// close is level. Row 7 is the change of the close; row 8 is the swing from low to high over the
// previous close: 11 - 9.8 = 1.20, or 12%.
TEST(ChartDetailBox, PricesChangeAndColoursAgainstThePreviousClose) {
    EKivSinHqInfo info;
    info.xsflag = 2;
    Analyse_Unit b = detailFormatBar(20240315, 0, 10.5f, 11, 9.8f, 10);
    b.volumn = 500000;
    const DetailRows rows = detailRows(b, closing(10), info, 4, false);
    EXPECT_EQ(rows[1].value, QStringLiteral("10.50"));
    EXPECT_EQ(rows[1].colour, DetailColour::Up);
    EXPECT_EQ(rows[2].colour, DetailColour::Up);
    EXPECT_EQ(rows[3].colour, DetailColour::Down);
    EXPECT_EQ(rows[4].colour, DetailColour::Level);
    EXPECT_EQ(rows[5].colour, DetailColour::Volume);
    EXPECT_EQ(rows[7].value, QStringLiteral("0.00(0.00%)"));
    EXPECT_EQ(rows[8].value, QStringLiteral("1.20(12.00%)"));

    // The quote's xsflag sets the decimals of the change and of its percentage alike: 10 - 8 over
    // 8 gives 2.000 and 25.000%.
    info.xsflag = 3;
    const DetailRows three = detailRows(b, closing(8), info, 4, false);
    EXPECT_EQ(three[7].value, QStringLiteral("2.000(25.000%)"));
    EXPECT_EQ(three[7].colour, DetailColour::Up);

    // Without a previous close there is no percentage to show.
    const DetailRows noPrev = detailRows(b, closing(0), info, 4, false);
    EXPECT_EQ(noPrev[7].value, QStringLiteral("-"));
    EXPECT_EQ(noPrev[8].value, QStringLiteral("-"));
}

TEST(ChartDetailBox, TurnoverAndFloatCapital) {
    EKivSinHqInfo info;
    info.setcode = 1;
    info.gpcode = QStringLiteral("600000");  // a share: its bars count shares
    info.ActiveCapital = 20000;              // 200 million shares
    Analyse_Unit b = detailFormatBar(20240315, 0, 10, 10, 10, 10);
    b.volumn = 2000000;
    b.fSettle = -50000;  // the bar's own capital, marked as an ex-rights bar
    // The sign of fSettle is dropped before it is used: 2,000,000 shares over 50000 ten-thousands
    // is 0.40%.
    const DetailRows own = detailRows(b, closing(10), info, 4, false);
    EXPECT_EQ(own[9].value, QStringLiteral("0.40%"));
    EXPECT_EQ(own[10].value, QStringLiteral("5.00亿"));
    // Adjusted volumes measure against the quote's capital.
    const DetailRows adjusted = detailRows(b, closing(10), info, 4, true);
    // The same bar over the quote's 200 million shares gives 1.00%, although the bar has a capital
    // of its own.
    EXPECT_EQ(adjusted[9].value, QStringLiteral("1.00%"));
    EXPECT_EQ(adjusted[10].value, QStringLiteral("2.00亿"));
    // A bar without capital falls back to the quote's too.
    b.fSettle = 0;
    EXPECT_EQ(detailRows(b, closing(10), info, 4, false)[9].value, QStringLiteral("1.00%"));
    // Neither: no division by zero.
    info.ActiveCapital = 0;
    const DetailRows none = detailRows(b, closing(10), info, 4, false);
    EXPECT_EQ(none[9].value, QStringLiteral("0.00%"));
    EXPECT_EQ(none[10].value, QStringLiteral("0万"));
    // An index keeps the labels without values.
    info.zsflag = 1;
    const DetailRows index = detailRows(b, closing(10), info, 4, false);
    EXPECT_EQ(index[9].title, QStringLiteral("换手率"));
    EXPECT_TRUE(index[9].value.isEmpty());
    EXPECT_TRUE(index[10].value.isEmpty());
    // Row 8 needs prices but no capital, so an index still shows it.
    EXPECT_FALSE(index[8].value.isEmpty());
}

// The bar of a day on which 823,456 hands of a share with 21.6 亿 float
// shares traded: the market's bar carries 82,345,600 shares, and the box
// reads the hands and the shares over the float.
TEST(ChartDetailBox, ABarOfEightyTwoWanHandsReadsSoWithItsTurnover) {
    struct Case {
        int setcode;
        const char* code;
        float barVolume;
        float capital;  // ten-thousands of shares
        const char* volume;
        const char* turnover;
    } const cases[] = {
        {1, "600000", 82345600.0f, 216000, "82.3万", "3.81%"},
        {0, "000001", 82345600.0f, 216000, "82.3万", "3.81%"},
        {1, "688001", 1234500.0f, 5000, "12345", "2.47%"},
        {0, "300750", 50000.0f, 10, "500", "50.00%"},
    };
    // Volume is shown in hands of 100 shares, but turnover uses the shares as they come: 1,234,500
    // shares read 12345, and over 5000 ten-thousands they make 2.47%.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EKivSinHqInfo info;
        info.setcode = c.setcode;
        info.gpcode = QString::fromLatin1(c.code);
        info.xsflag = 2;
        Analyse_Unit b = detailFormatBar(20240315, 0, 10, 10, 10, 10);
        b.volumn = c.barVolume;
        b.fSettle = c.capital;
        const DetailRows rows = detailRows(b, closing(10), info, 4, false);
        EXPECT_EQ(rows[5].value, QString::fromUtf8(c.volume));
        EXPECT_EQ(rows[9].value, QString::fromUtf8(c.turnover));
    }
    // An index's bars count hands already.
    EKivSinHqInfo index;
    index.setcode = 1;
    index.gpcode = QStringLiteral("999999");
    index.zsflag = 1;
    Analyse_Unit b = detailFormatBar(20240315, 0, 10, 10, 10, 10);
    b.volumn = 250000000;
    // The volume is formatted undivided; a division by 100 would leave 2.5 million, which falls in
    // the 万 band.
    EXPECT_EQ(detailRows(b, closing(10), index, 4, false)[5].value, QStringLiteral("2.5亿"));
}
