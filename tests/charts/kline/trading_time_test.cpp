#include <gtest/gtest.h>

#include "charts/kline/TradingTime.h"
#include "quote/core/timecfgInfo.h"

using namespace kiv::charts;

namespace {

Timecfgmx tradingTimeRow(const char* strjc, const char* pzdm, QStringList times, int secNum, int allMinNum,
                         int setcode = 0) {
    Timecfgmx entry;
    entry.strjc = QString::fromLatin1(strjc);
    entry.pzdm = QString::fromLatin1(pzdm);
    entry.timeArray = std::move(times);
    entry.secNum = secNum;
    entry.allMinNum = allMinNum;
    entry.theSetcode = setcode;
    return entry;
}

timecfgInfo table(std::vector<Timecfgmx> rows) {
    timecfgInfo t;
    t.setTimecfgs(std::move(rows));
    return t;
}

}  // namespace

TEST(TradingTime, MainlandClockToMinute) {
    const timecfgInfo none;
    struct Case {
        int hour, minute, expected;
    };
    for (const Case c : {Case{10, 0, 31},
                         {9, 30, 1},
                         {9, 0, 1},
                         {11, 29, 120},
                         {12, 0, 120},
                         {13, 0, 121},
                         {14, 59, 240},
                         {15, 0, 240},
                         {16, 0, 240}}) {
        EXPECT_EQ(getKivMinute(none, c.hour, c.minute, 0, QStringLiteral("600000")), c.expected)
            << c.hour << ":" << c.minute;
    }
    // Only the low byte names the market: 256 is market 0.
    EXPECT_EQ(getKivMinute(none, 10, 0, 256, QString()), 31);
}

TEST(TradingTime, MainlandFiveMinuteBarEnds) {
    const timecfgInfo none;
    struct Case {
        int bar, expected;
    };
    for (const Case c : {Case{0, 575}, {22, 685}, {23, 780}, {47, 900}, {60, 900}}) {
        EXPECT_EQ(getMinuteFromFZ(none, c.bar, 5, 1, QStringLiteral("000001")), c.expected) << "bar " << c.bar;
    }
    QStringList sessions;
    EXPECT_EQ(getValidTimeWithMarketID(none, 1, sessions, QString()), 2);
    EXPECT_EQ(sessions, (QStringList{"570", "690", "780", "900", "900", "900", "900", "900"}));
    EXPECT_EQ(getTimeDistanceWithMarketID(none, 0, QString()), 240);
}

TEST(TradingTime, LongestPrefixChoosesTheEntry) {
    // Market 47 is "CZ"; both rows match a code beginning 60.
    const timecfgInfo t = table({tradingTimeRow("'CZ'", "6?????", {"540", "600"}, 1, 60),
                                 tradingTimeRow("'CZ'", "60????", {"570", "690"}, 1, 120),
                                 tradingTimeRow("'QS'", "60????", {"0", "1"}, 1, 1)});
    EXPECT_EQ(getTimeDistanceWithMarketID(t, 47, QStringLiteral("600001")), 120);
    EXPECT_EQ(getTimeDistanceWithMarketID(t, 47, QStringLiteral("610001")), 60);
    // A code shorter than the prefix matches neither.
    EXPECT_EQ(getTimeDistanceWithMarketID(t, 47, QStringLiteral("7")), 0);
    QStringList sessions{"stale"};
    EXPECT_EQ(getValidTimeWithMarketID(t, 47, sessions, QStringLiteral("7")), 0);
    EXPECT_TRUE(sessions.isEmpty());
    EXPECT_EQ(getKivMinute(t, 10, 0, 47, QStringLiteral("7")), 0);
    EXPECT_EQ(getMinuteFromFZ(t, 0, 5, 47, QStringLiteral("7")), 0);
}

TEST(TradingTime, MarketGHAlsoTakesTheRowsOfMarketKH) {
    EXPECT_EQ(marketKey(71), QStringLiteral("'GH'"));
    EXPECT_EQ(marketKey(31), QStringLiteral("'KH'"));
    EXPECT_EQ(marketKey(200), QStringLiteral("'NONE'"));
    const timecfgInfo t = table({tradingTimeRow("'GH'", "????", {"570", "720"}, 1, 150),
                                 tradingTimeRow("'KH'", "00???", {"570", "960"}, 1, 390, 31)});
    EXPECT_EQ(getTimeDistanceWithMarketID(t, 71, QStringLiteral("00700")), 390);
    EXPECT_EQ(getTimeDistanceWithMarketID(t, 71, QStringLiteral("12345")), 150);
    // The theSetcode rule is market 71's alone.
    EXPECT_EQ(getTimeDistanceWithMarketID(t, 22, QStringLiteral("00700")), 0);
}

TEST(TradingTime, FourBoundaryMarketAfterItsCloseGivesTheWholeDay) {
    // Market 31 ("KH"): 09:30-12:00, 13:00-16:00, 330 minutes.
    const timecfgInfo t = table({tradingTimeRow("'KH'", "????", {"570", "720", "780", "960"}, 2, 330)});
    struct Case {
        int hour, minute, expected;
    };
    for (const Case c : {Case{9, 31, 2}, {12, 30, 150}, {13, 1, 152}, {15, 59, 330}, {16, 0, 330}, {17, 0, 330}}) {
        EXPECT_EQ(getKivMinute(t, c.hour, c.minute, 31, QStringLiteral("0700")), c.expected)
            << c.hour << ":" << c.minute;
    }
    // 30-minute bars: bar 3 ends at 11:30; bar 4 reaches the break and is
    // written at the reopening, as a mainland bar is; bar 5 ends at 13:30;
    // bar 20 would run past the close and ends at it.
    EXPECT_EQ(getMinuteFromFZ(t, 3, 30, 31, QStringLiteral("0700")), 690);
    EXPECT_EQ(getMinuteFromFZ(t, 4, 30, 31, QStringLiteral("0700")), 780);
    EXPECT_EQ(getMinuteFromFZ(t, 5, 30, 31, QStringLiteral("0700")), 810);
    EXPECT_EQ(getMinuteFromFZ(t, 20, 30, 31, QStringLiteral("0700")), 960);
}

TEST(TradingTime, OddTablesAndNonsenseInputStayInRange) {
    // A table that ends on an open, one with texts that are not numbers,
    // and inputs far outside a day.
    const timecfgInfo t = table({tradingTimeRow("'KH'", "????", {"570", "720", "780"}, 2, 150),
                                 tradingTimeRow("'KB'", "????", {"x", "600", "", "700"}, 2, 0)});
    EXPECT_EQ(getKivMinute(t, 12, 30, 31, QString()), 150);
    EXPECT_EQ(getKivMinute(t, 20, 0, 31, QString()), 150);
    EXPECT_EQ(getMinuteFromFZ(t, 10, 30, 31, QString()), 570 + 330 + 60);
    EXPECT_EQ(getKivMinute(t, 9, 0, 22, QString()), 540 + 1);
    EXPECT_EQ(getMinuteFromFZ(t, 2147483647, 2147483647, 0, QString()), 900);
    EXPECT_EQ(getMinuteFromFZ(t, -5, 5, 0, QString()), 550);
    EXPECT_EQ(getKivMinute(t, 2147483647, 59, 0, QString()), 240);
    EXPECT_EQ(getKivMinute(t, -2147483647, 0, 0, QString()), 1);
}

TEST(TradingTime, TimeShareHostCases) {
    // The time-share host asks the same questions of market 0 as the
    // K-line host does of market 1.
    const timecfgInfo none;
    struct Case {
        int hour, minute, expected;
    };
    for (const Case c : {Case{9, 0, 1},
                         {9, 30, 1},
                         {9, 31, 2},
                         {11, 30, 120},
                         {12, 0, 120},
                         {13, 0, 121},
                         {14, 59, 240},
                         {15, 0, 240}}) {
        EXPECT_EQ(getKivMinute(none, c.hour, c.minute, 0, QStringLiteral("600000")), c.expected)
            << c.hour << ":" << c.minute;
    }
    EXPECT_EQ(getMinuteFromFZ(none, 0, 5, 0, QString()), 575);
    EXPECT_EQ(getMinuteFromFZ(none, 23, 5, 0, QString()), 780);
    EXPECT_EQ(getMinuteFromFZ(none, 47, 5, 0, QString()), 900);
    QStringList sessions{"stale"};
    EXPECT_EQ(getValidTimeWithMarketID(none, 0, sessions, QString()), 2);
    EXPECT_EQ(sessions.size(), 8);
    // A market without any row: no sessions, no minutes, no bar ends.
    sessions = QStringList{"stale"};
    EXPECT_EQ(getValidTimeWithMarketID(none, 31, sessions, QStringLiteral("00700")), 0);
    EXPECT_TRUE(sessions.isEmpty());
    EXPECT_EQ(getTimeDistanceWithMarketID(none, 31, QStringLiteral("00700")), 0);
    EXPECT_EQ(getMinuteFromFZ(none, 3, 5, 31, QStringLiteral("00700")), 0);
    EXPECT_EQ(getKivMinute(none, 10, 0, 31, QStringLiteral("00700")), 0);
}

// The end of the bar a clock time falls in, as the market labels its
// minute bars: a bar ending with the morning session ends at 11:30, the
// next one counts from 13:00.
TEST(TradingTime, BarEndsOfTheMainlandDay) {
    const timecfgInfo none;
    struct Case {
        int hour, minute, barMinutes, expected;
    } const cases[] = {
        {9, 30, 1, 571},   {9, 30, 5, 575},  {10, 0, 5, 605},  {11, 29, 5, 690},   {11, 29, 1, 690},  {12, 0, 5, 690},
        {13, 0, 5, 785},   {13, 0, 1, 781},  {14, 59, 5, 900}, {15, 0, 30, 900},   {16, 0, 1, 900},   {10, 29, 60, 630},
        {10, 30, 60, 690}, {13, 0, 60, 840}, {9, 0, 15, 585},  {11, 15, 120, 690}, {13, 1, 120, 900},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getBarEnd(none, c.hour, c.minute, c.barMinutes, 1, QStringLiteral("600000")), c.expected)
            << c.hour << ":" << c.minute << " in " << c.barMinutes << "-minute bars";
    }
    EXPECT_EQ(getBarEnd(none, 10, 0, 0, 1, QStringLiteral("600000")), 0);
    // A market without a row has no bars.
    EXPECT_EQ(getBarEnd(none, 10, 0, 5, 31, QStringLiteral("00700")), 0);
}
