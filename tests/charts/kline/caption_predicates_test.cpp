/*
 * Checks the helpers behind the header one at a time: weekday arithmetic, the choice of lines that
 * get a caption, the test for missing values, market classes and number formats. Most are static
 * and are called straight from tables of inputs and results. GetFirstLineIndex and
 * getMarketTypeFromSetCode go through a chart's caption, and the latter also reads the model's
 * market and security code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "CaptionFixture.h"
#include "charts/kline/FxtVolume.h"

using namespace kiv::charts;
using kivtest::CaptionChart;

TEST(KlineCaptionPredicates, WeekdayOfDates) {
    // Weekdays run from 0 for Sunday to 6 for Saturday, and -1 marks a date that is refused. Years
    // outside 1600 to 4000, month 13 and days 0 and 32 are refused, but the day is not held to its
    // month: 20230231 counts on to 3 March 2023, a Friday, and gives 5.
    struct Case {
        int date, week;
    } cases[] = {{16000101, 6},  {20240101, 1},  {20240229, 4},  {20230231, 5},  {15991231, -1}, {40001231, 0},
                 {40011231, -1}, {20241301, -1}, {20240100, -1}, {20240132, -1}, {20240001, -1}, {-20240101, -1}};
    for (const Case& c : cases) EXPECT_EQ(FxtCaption::GetWeek(c.date), c.week) << c.date;
    EXPECT_EQ(FxtCaption::GetWeekStr(20240105), QStringLiteral("五"));
    EXPECT_EQ(FxtCaption::GetWeekStr(20240107), QStringLiteral("日"));
    EXPECT_EQ(FxtCaption::GetWeekStr(15991231), QString());
}

TEST(KlineCaptionPredicates, WeekdayMatchesTheCalendarFrom1600To4000) {
    using namespace std::chrono;
    for (sys_days d = sys_days{year{1600} / January / 1}; d <= sys_days{year{4000} / December / 31}; d += days{1}) {
        const year_month_day ymd{d};
        const int date = static_cast<int>(ymd.year()) * 10000 +
                         static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
                         static_cast<int>(static_cast<unsigned>(ymd.day()));
        // ASSERT stops at the first wrong day; with EXPECT a broken formula could report some
        // 877,000 failures.
        ASSERT_EQ(FxtCaption::GetWeek(date), static_cast<int>(weekday{d}.c_encoding())) << date;
    }
}

TEST(KlineCaptionPredicates, LinesWithoutCaption) {
    struct Case {
        int kind;
        const char* name;
        bool none;
    } cases[] = {{0, "DIF", false}, {255, "DIF", false},   {20, "SL", false},     {-1, "X", false},
                 {1, "K", true},    {12, "BUY", true},     {13, "SELL", true},    {19, "CLOSE", true},
                 {0, "", true},     {0, "ABCDEFGH", true}, {0, "ABCDEFG", false}, {11, "", true}};
    for (const Case& c : cases)
        EXPECT_EQ(FxtCaption::IsNoLineType(c.kind, QString::fromLatin1(c.name)), c.none) << c.kind << c.name;
}

TEST(KlineCaptionPredicates, NextCaptionedLineAndMissingValues) {
    CaptionChart chart;
    const tag_INDEXINFO rec = kivtest::makeRecord(1, "T", {}, {{"ONE"}, {"TWO"}, {"THRE"}});
    zb_Unit u;
    // The setters count outputs from 1 while the lookups count from 0. The second output is a
    // stick and is passed over, so a search from 1 lands on 2. A result of 4 lies past this
    // three-line record and means that no line is left.
    u.SetFloatValue(1, 1);
    u.SetStickValue(2, 1, 0, 1, 0, 1);
    u.SetFloatValue(3, 3);
    FxtCaption& c = chart.caption;
    EXPECT_EQ(c.GetFirstLineIndex(&rec, 0, &u), 0);
    EXPECT_EQ(c.GetFirstLineIndex(&rec, 1, &u), 2);
    EXPECT_EQ(c.GetFirstLineIndex(&rec, 3, &u), 4);
    EXPECT_EQ(c.GetFirstLineIndex(&rec, 0, nullptr), 4);

    // Names longer than seven, empty or not decodable get no caption.
    const tag_INDEXINFO names = kivtest::makeRecord(1, "T", {}, {{"EIGHTCHR"}, {""}, {"\x81\x20"}, {"OK"}});
    const zb_Unit four = kivtest::unitOf({1, 2, 3, 4});
    EXPECT_EQ(c.GetFirstLineIndex(&names, 0, &four), 3);

    zb_Unit slope;
    // A slope line still gets a caption, although its value reads as missing; the two checks are
    // independent.
    slope.SetSLValue(1, 0.5f, 1, 3, 1);
    const tag_INDEXINFO sl = kivtest::makeRecord(1, "T", {}, {{"SLP"}});
    EXPECT_EQ(c.GetFirstLineIndex(&sl, 0, &slope), 0);
    EXPECT_TRUE(FxtCaption::IsNanZb(&slope, 0));

    // Zero is a real value here. Only NaN, the marker, an absent unit or an index beyond the
    // outputs counts as missing.
    const zb_Unit values = kivtest::unitOf({std::numeric_limits<float>::quiet_NaN(), kivtest::kNoValueMarker, 0.0f});
    EXPECT_TRUE(FxtCaption::IsNanZb(&values, 0));
    EXPECT_TRUE(FxtCaption::IsNanZb(&values, 1));
    EXPECT_FALSE(FxtCaption::IsNanZb(&values, 2));
    EXPECT_TRUE(FxtCaption::IsNanZb(nullptr, 0));
    EXPECT_TRUE(FxtCaption::IsNanZb(&values, 7));
}

TEST(KlineCaptionPredicates, MarketClasses) {
    // The class follows the setcode, refined by the security code: 200001 gives 105 only when the
    // view's market is 12 too, and a lone "U" is not enough for 103. Setcodes without a class of
    // their own, such as -1, fall to 102.
    struct Case {
        int viewSetcode;
        const char* code;
        int setcode;
        int cls;
    } cases[] = {{1, "USAAPL", 70, 103},  {1, "U", 70, 101},      {1, "", 70, 101},        {12, "200001", 12, 105},
                 {12, "600000", 12, 100}, {1, "200001", 12, 100}, {10, "900001", 10, 104}, {15, "300001", 15, 100},
                 {15, "900001", 15, 102}, {1, "600000", 0, 100},  {1, "x", 2, 102},        {1, "x", 22, 101},
                 {1, "x", 37, 103},       {1, "x", 44, 100},      {1, "x", 71, 101},       {1, "x", 76, 103},
                 {1, "x", 77, 102},       {1, "x", -1, 102},      {1, "x", 28, 102},       {1, "x", 47, 102}};
    CaptionChart chart;
    for (const Case& c : cases) {
        chart.model.m_nsetcode = c.viewSetcode;
        chart.model.currInfo->gpcode = QString::fromLatin1(c.code);
        EXPECT_EQ(chart.caption.getMarketTypeFromSetCode(static_cast<std::int16_t>(c.setcode)), c.cls)
            << c.viewSetcode << " " << c.code << " " << c.setcode;
    }
    chart.model.currInfo.reset();
    chart.model.m_nsetcode = 12;
    // With no security loaded there is no code to look at, and market 12 gives 105, not the 100
    // that 600000 gets.
    EXPECT_EQ(chart.caption.getMarketTypeFromSetCode(12), 105);
    EXPECT_EQ(chart.caption.getMarketTypeFromSetCode(70), 101);
}

TEST(KlineCaptionPredicates, FuturesMarkets) {
    for (int c : {28, 29, 30, 47}) EXPECT_TRUE(FxtCaption::IsQhSetcode(static_cast<std::int16_t>(c))) << c;
    for (int c : {27, 31, 46, 48, -1, 0}) EXPECT_FALSE(FxtCaption::IsQhSetcode(static_cast<std::int16_t>(c))) << c;
}

TEST(KlineCaptionPredicates, AmountVolumeAndDecimalFormats) {
    // Decimals shrink as the scaled number grows: 9.88, then 20.0, then 500. Volumes stay plain up
    // to 99999, switch to one decimal of 万 at 100000, and print 0 for negative input.
    struct Amount {
        float value;
        const char* text;
    } amounts[] = {{123456789.0f, "1.23亿"}, {12345678.0f, "1235万"}, {98765, "9.88万"},
                   {2e9f, "20.0亿"},         {5e10f, "500亿"},        {0, "0.00万"}};
    for (const Amount& a : amounts) EXPECT_EQ(FxtCaption::amountText(a.value), QString::fromUtf8(a.text)) << a.value;
    struct Volume {
        float value;
        const char* text;
    } volumes[] = {{99999, "99999"}, {100000, "10.0万"}, {250000000, "2.5亿"}, {0, "0"}, {-5, "0"}, {12.6f, "13"}};
    for (const Volume& v : volumes) EXPECT_EQ(FxtVolumeText(v.value), QString::fromUtf8(v.text)) << v.value;
    // The number of decimals is held to 0 to 6, so an absurd setting cannot produce an absurd
    // text.
    EXPECT_EQ(FxtCaption::fixed(1.23456789, -3), QStringLiteral("1"));
    EXPECT_EQ(FxtCaption::fixed(1.23456789, 99), QStringLiteral("1.234568"));
    EXPECT_EQ(FxtCaption::percentText(11, 10), QStringLiteral("10.00%"));
    EXPECT_EQ(FxtCaption::percentText(11, 0.00001f), QString());
    EXPECT_EQ(FxtCaption::percentText(11, 0), QString());
}
