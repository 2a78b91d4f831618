#include "vezeveza/datetime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Local time is China Standard Time (UTC+8, no daylight saving), set with a
// POSIX zone text so that no zone database is needed.
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        hadZone_ = old != nullptr;
        if (old) oldZone_ = old;
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", oldZone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string oldZone_;
};

// 2024-01-01 00:00:00 UTC is 1704067200; local midnight is 8 hours earlier.
constexpr time_t kNewYear2024Local = 1704038400;

TEST(ClibDate, AddAndSubtractDaysAcrossLeapYears) {
    struct Row {
        DWORD date;
        int n;
        DWORD expected;
    };
    const Row rows[] = {
        {20240228, 1, 20240229},    {20240229, 1, 20240301},         {20230228, 1, 20230301},
        {20000228, 1, 20000229},    {19000228, 1, 19000301},         {21000228, 1, 21000301},
        {20231231, 1, 20240101},    {20240101, -1, 20231231},        {20240301, -1, 20240229},
        {20230301, -1, 20230228},   {20240101, 366, 20250101},       {20230101, 365, 20240101},
        {20000101, 1461, 20040101}, {19990101, 366 + 365, 20010101}, {20240115, 0, 20240115},
        {20240131, 29, 20240229},   {20241231, -366, 20231231},      {16000101, -1, 15991231},
        {20240230, 0, 20240230},    {20240231, 1, 20240303},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(clibDateAddDays(row.date, row.n), row.expected) << row.date << " + " << row.n;
        EXPECT_EQ(clibDateSubDays(row.date, -row.n), row.expected) << row.date << " - " << -row.n;
    }
    EXPECT_EQ(clibDateSubDays(20240301, 1), 20240229u);
    EXPECT_EQ(clibDateAddDays(20241301, 1), 0u) << "month outside 1 to 12";
}

TEST(ClibDate, DayDifferences) {
    struct Row {
        DWORD a;
        DWORD b;
        int expected;
    };
    const Row rows[] = {
        {20240101, 20231231, 1},   {20231231, 20240101, -1},   {20250101, 20240101, 366},
        {20240101, 20230101, 365}, {21000301, 21000228, 1},    {20000301, 20000228, 2},
        {20240315, 20240315, 0},   {20040101, 20000101, 1461},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(clibDateIntDiffDays(row.a, row.b), row.expected) << row.a << " - " << row.b;
    }
}

TEST(ClibDate, DaysInYearAndMonth) {
    EXPECT_EQ(clibDaysInYear(2024), 366);
    EXPECT_EQ(clibDaysInYear(2023), 365);
    EXPECT_EQ(clibDaysInYear(2000), 366);
    EXPECT_EQ(clibDaysInYear(1900), 365);
    const int lengths2023[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(clibDaysInMonth(2023, m), lengths2023[m - 1]) << m;
    EXPECT_EQ(clibDaysInMonth(2024, 2), 29);
    EXPECT_EQ(clibDaysInMonth(2000, 2), 29);
    EXPECT_EQ(clibDaysInMonth(2100, 2), 28);
    EXPECT_EQ(clibDaysInMonth(2024, 13), 0);
}

TEST(ClibDate, DayOfWeek) {
    struct Row {
        DWORD date;
        int expected;
    };
    const Row rows[] = {
        {16000101, 6},  {20240101, 1},  {20000229, 2},  {19700101, 4},
        {21000301, 1},  {40001231, 0},  {20241301, -1}, {15991231, -1},
        {40010101, -1}, {20240132, -1}, {20240100, -1},
    };
    for (const Row& row : rows) EXPECT_EQ(clibDayOfWeek(row.date), row.expected) << row.date;
}

TEST(ClibDate, DateAndTimeTexts) {
    char buffer[32];
    EXPECT_STREQ(clibDateIntToStr(20240131, buffer, sizeof buffer), "2024-01-31");
    EXPECT_STREQ(clibTimeIntToStr(93000, buffer, sizeof buffer), "09:30:00");
    EXPECT_STREQ(clibDateIntToStr(20240131, buffer, 5), "2024") << "cut to the buffer";
    EXPECT_EQ(clibDateStrToInt("2024-01-31"), 20240131u);
    EXPECT_EQ(clibDateStrToInt(" 2024 - 2 - 29 "), 20240229u);
    EXPECT_EQ(clibDateStrToInt("2024-1"), 20240100u);
    EXPECT_EQ(clibDateStrToInt("1-2-3-4"), 0u);
    EXPECT_EQ(clibDateStrToInt(nullptr), 0u);
    EXPECT_EQ(clibTimeStrToInt("09:30:00"), 93000u);
    EXPECT_EQ(clibTimeStrToInt("23:59:59"), 235959u);
}

TEST(ClibDate, TimeWindows) {
    EXPECT_TRUE(clibInTimeWindow(220000, 60000, 10000));
    EXPECT_TRUE(clibInTimeWindow(220000, 60000, 230000));
    EXPECT_FALSE(clibInTimeWindow(220000, 60000, 60000));
    EXPECT_FALSE(clibInTimeWindow(220000, 60000, 120000));
    EXPECT_TRUE(clibInTimeWindow(90000, 113000, 90000));
    EXPECT_FALSE(clibInTimeWindow(90000, 113000, 113000)) << "the end is excluded";
    EXPECT_FALSE(clibInTimeWindow(90000, 113000, 85959));
}

TEST(ClibDate, HttpDateUtc) {
    EXPECT_EQ(clibParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777u);
    EXPECT_EQ(clibParseHttpDate("Thu, 29 Feb 2024 04:34:56 GMT"), 1709181296u);
    char buffer[64];
    EXPECT_STREQ(clibFormatHttpDate(784111777, buffer, sizeof buffer),
                 "Sun, 6 Nov 1994 08:49:37 GMT");
    EXPECT_STREQ(clibFormatHttpDate(1709181296, buffer, sizeof buffer),
                 "Thu, 29 Feb 2024 04:34:56 GMT");
    const char* bad[] = {
        "Sun 06 Nov 1994 08:49:37 GMT",   // no comma after the weekday
        "Xyz, 06 Nov 1994 08:49:37 GMT",  // unknown weekday
        "Sun, 06 Foo 1994 08:49:37 GMT",  // unknown month
        "Sun, 06 Nov 1994 08:49:37",      // the second is not closed by a blank
        "",
        nullptr,
    };
    for (const char* text : bad) EXPECT_EQ(clibParseHttpDate(text), 0u) << (text ? text : "null");
}

TEST_F(LocalZone, HttpDateLocalReadsMonthAndZoneFreeTime) {
    // 1994-06-06 08:49:37 at UTC+8 is 00:49:37 UTC.
    EXPECT_EQ(clibParseHttpDateLocal("Mon, 06 Jun 1994 08:49:37 GMT"), 770863777u);
    struct tm t;
    clibLocalTime(&t, static_cast<time_t>(clibParseHttpDateLocal("Sat, 15 jun 2024 10:00:00")));
    EXPECT_EQ(t.tm_mon + 1, 6);
    EXPECT_EQ(t.tm_mday, 15);
    EXPECT_EQ(t.tm_year + 1900, 2024);
    EXPECT_EQ(t.tm_hour, 10);
    EXPECT_EQ(clibParseHttpDateLocal("no comma here"), 0u);
    EXPECT_EQ(clibParseHttpDateLocal(nullptr), 0u);
    EXPECT_NE(clibParseHttpDateLocal("Mon,"), 0u) << "a short text still reads without overrun";
}

TEST_F(LocalZone, TimeValuesAndTexts) {
    EXPECT_EQ(clibMakeTime(2024, 1, 1, 0, 0, 0), kNewYear2024Local);
    EXPECT_EQ(clibDateTimeIntToTime(20240101, 0), kNewYear2024Local);
    EXPECT_EQ(clibDateTimeIntToTime(20240229, 123456), 1709181296);
    EXPECT_EQ(clibTimeToDateInt(kNewYear2024Local), 20240101u);
    EXPECT_EQ(clibTimeToDateInt(kNewYear2024Local - 1), 20231231u);
    char buffer[64];
    EXPECT_STREQ(clibTimeToDateTimeStr(1709181296, buffer, sizeof buffer), "2024-02-29 12:34:56");
    EXPECT_STREQ(clibTimeToDateStr(1709181296, buffer, sizeof buffer), "2024-02-29");
    EXPECT_STREQ(clibTimeToTimeStr(1709181296, buffer, sizeof buffer), "12:34:56");
    EXPECT_EQ(clibDateTimeStrToTime("2024-02-29 12:34:56"), 1709181296);
    EXPECT_EQ(clibDateTimeStrToTime("2024-01-01 00:00:00"), kNewYear2024Local);
    EXPECT_EQ(clibDateTimeStrToTime("2024-01-01  00:00:00"), 0) << "two blanks: three fields";
    EXPECT_EQ(clibDateTimeStrToTime("2024-01-01"), 0);
    EXPECT_EQ(clibDateTimeStrToTime("2024-01 00:00:00"), 0);
    EXPECT_EQ(clibDateTimeStrToTime("2024-01-01 00:00"), 0);
    EXPECT_EQ(clibDayOfWeekLocal(20240101), 1);
    EXPECT_EQ(clibDayOfWeekLocal(20000229), 2);
}

TEST_F(LocalZone, MillisecondTexts) {
    char buffer[64] = "x";
    EXPECT_STREQ(clibFormatTimeMs(0, buffer, sizeof buffer), "");
    const std::int64_t ms = std::int64_t{1709181296} * 1000 + 7;
    EXPECT_STREQ(clibFormatTimeMs(ms, buffer, sizeof buffer), "12:34:56.007");
    EXPECT_STREQ(clibFormatDateTimeMs(ms, buffer, sizeof buffer), "2024-02-29/12:34:56.007");
}

TEST(ClibDate, ClocksAgreeWithTheSystem) {
    // time() reads the kernel's coarse clock, which may lag the fine one
    // gettimeofday reads by a tick: just past a second's turn it still names
    // the second before, so the upper bound allows one more second.
    std::int64_t before = static_cast<std::int64_t>(time(nullptr)) * 1000;
    std::int64_t ms = clibGetTimeMs();
    std::int64_t after = static_cast<std::int64_t>(time(nullptr)) * 1000 + 2000;
    EXPECT_GE(ms, before);
    EXPECT_LT(ms, after);
    EXPECT_EQ(clibClockMs() % 1000, 0);

    time_t now = time(nullptr);
    DWORD today = clibGetTodayInt();
    EXPECT_TRUE(today == clibTimeToDateInt(now) || today == clibTimeToDateInt(now + 1));
    CLIBDATE record{};
    clibGetTodayRecord(&record);
    EXPECT_EQ(record.wYear * 10000u + record.bMonth * 100u + record.bDay, clibGetTodayInt());
    BYTE bytes[3] = {99, 99, 99};
    clibGetTimeBytes(bytes);
    EXPECT_LT(bytes[0], 24);
    EXPECT_LT(bytes[1], 60);
    EXPECT_LT(bytes[2], 61);
    DWORD nowInt = clibGetNowTimeInt();
    EXPECT_LT(nowInt / 10000, 24u);
    EXPECT_LT(nowInt / 100 % 100, 60u);
}

// Moves the zone so that the local clock reads hh:mm:30 now (half a minute
// of margin on either side) and returns the local calendar fields.
struct tm moveLocalClockTo(int hour, int minute) {
    const time_t now = time(nullptr);
    long offset = hour * 3600L + minute * 60L + 30 - static_cast<long>(now % 86400);
    if (offset >= 43200) offset -= 86400;
    if (offset < -43200) offset += 86400;
    const long magnitude = offset < 0 ? -offset : offset;
    char zone[32];
    // A POSIX zone "XXX-hh:mm:ss" lies hh:mm:ss east of UTC.
    std::snprintf(zone, sizeof zone, "XXX%c%02ld:%02ld:%02ld", offset >= 0 ? '-' : '+',
                  magnitude / 3600, magnitude / 60 % 60, magnitude % 60);
    setenv("TZ", zone, 1);
    tzset();
    struct tm t;
    localtime_r(&now, &t);
    return t;
}

TEST_F(LocalZone, TradingTimeIsWeekdaysFromNineToFiveMinutesPastThree) {
    struct Row {
        int hour;
        int minute;
        bool inWindow;
    };
    const Row rows[] = {{3, 0, false}, {8, 59, false}, {9, 0, true},  {12, 0, true},
                        {15, 5, true}, {15, 6, false}, {20, 0, false}};
    for (const Row& row : rows) {
        struct tm t = moveLocalClockTo(row.hour, row.minute);
        ASSERT_EQ(t.tm_hour, row.hour);
        ASSERT_EQ(t.tm_min, row.minute);
        const int month = t.tm_mon + 1;
        const bool holiday = (month == 10 && t.tm_mday <= 7) || (month == 5 && t.tm_mday <= 3);
        const bool weekday = t.tm_wday >= 1 && t.tm_wday <= 5;
        EXPECT_EQ(clibIsTradingTime() != 0, row.inWindow && weekday && !holiday)
            << row.hour << ":" << row.minute << " weekday " << t.tm_wday;
    }
}

TEST(ClibDate, GmTimeIsUtc) {
    struct tm t;
    clibGmTime(&t, 784111777);
    EXPECT_EQ(t.tm_year + 1900, 1994);
    EXPECT_EQ(t.tm_mon, 10);
    EXPECT_EQ(t.tm_mday, 6);
    EXPECT_EQ(t.tm_hour, 8);
    EXPECT_EQ(t.tm_wday, 0);
}

TEST(ClibDate, BuildDateAndTime) {
    struct Row {
        const char* text;
        DWORD expected;
    };
    const Row rows[] = {
        {"Jan  1 2024", 20240101},
        {"Feb 29 2024", 20240229},
        {"dec 31 1999", 19991231},
        {"Xyz 1 2024", 20241301},
        {"Jan", 0},
        {"Mar 5", 300},
    };
    for (const Row& row : rows) {
        DWORD out = 7;
        EXPECT_EQ(clibParseBuildDate(row.text, &out), row.expected) << row.text;
        EXPECT_EQ(out, row.expected) << row.text;
    }
    DWORD time = 7;
    EXPECT_EQ(clibParseBuildTime("12:34:56", &time), 123456u);
    EXPECT_EQ(time, 123456u);
    EXPECT_EQ(clibParseBuildTime("123456", &time), 0u);
    EXPECT_EQ(time, 0u);
}

TEST(ClibDate, BuildStampBeyondTheSignedRange) {
    // YYMMDDHHMM of 2024 passes 2^31 - 1: the text is written unsigned.
    EXPECT_EQ(clibBuildStamp("Feb 29 2024", "12:34:56"), 2402291234u);
    char buffer[16];
    EXPECT_STREQ(clibBuildStampStr("Feb 29 2024", "12:34:56", buffer, sizeof buffer), "2402291234");
    EXPECT_STREQ(clibBuildStampStr("Jan  5 2019", "08:00:00", buffer, sizeof buffer), "1901050800");
}

}  // namespace
