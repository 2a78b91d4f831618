// The trading-time table read from timecfg.ini and its lookup.
#include "SessionManager/quote/TradingTime.h"

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

using namespace kivtest;

namespace {

class TradingTimeTest : public ::testing::Test {
protected:
    int Load(const std::string& text) {
        writeFile(dir.file("timecfg.ini"), text);
        return LoadTradingTimeTable(dir.file("timecfg.ini").c_str());
    }
    TempDir dir;
};

TEST_F(TradingTimeTest, ALineGivesMarketPrefixAndSessions) {
    ASSERT_EQ(Load("SH,60?,0930,1130,,,1300,1500\r\n"), 1);
    const TradingTimeEntry* row = GetTradingTimeRow(1);
    EXPECT_STREQ(row->szMarket, "SH");
    EXPECT_STREQ(row->szPrefix, "60");
    EXPECT_EQ(row->anSessions[0][0], 570);
    EXPECT_EQ(row->anSessions[0][1], 690);
    EXPECT_EQ(row->anSessions[1][0], 780);
    EXPECT_EQ(row->anSessions[1][1], 900);
    EXPECT_EQ(row->anSessions[2][0], 0);
    EXPECT_EQ(row->nSessionCount, 2);
    EXPECT_EQ(row->nTotalMinutes, 240);
    EXPECT_EQ(row->nDayOpen, 570);
    EXPECT_EQ(row->nDayClose, 900);
}

TEST_F(TradingTimeTest, FiveCompleteSessions) {
    ASSERT_EQ(Load("XX,,0100,0130,9,9,0200,0240,0300,0310,0400,0405,2300,2400\n"), 1);
    const TradingTimeEntry* row = GetTradingTimeRow(1);
    EXPECT_EQ(row->nSessionCount, 5);
    EXPECT_EQ(row->nTotalMinutes, 30 + 40 + 10 + 5 + 60);
    EXPECT_EQ(row->nDayOpen, 60);
    EXPECT_EQ(row->nDayClose, 1440);
    EXPECT_EQ(row->anSessions[4][0], 1380);
}

TEST_F(TradingTimeTest, ShortLinesAreSkippedAndRowZeroIsTheDefault) {
    ASSERT_EQ(Load("AB,1\nOZ,11,0900,1000\r\n\nOZ\n"), 1);
    EXPECT_STREQ(GetTradingTimeRow(1)->szMarket, "OZ");
    EXPECT_EQ(GetTradingTimeRow(1)->nSessionCount, 1);
    EXPECT_EQ(GetTradingTimeRow(1)->nDayClose, 600);
    EXPECT_STREQ(GetTradingTimeRow(2)->szMarket, "");
    const TradingTimeEntry* row0 = GetTradingTimeRow(0);
    EXPECT_EQ(row0->nSessionCount, 2);
    EXPECT_EQ(row0->nTotalMinutes, 240);
    EXPECT_EQ(row0->anSessions[1][1], 900);
    EXPECT_STREQ(row0->szMarket, "");
    EXPECT_EQ(row0->nDayOpen, 0);
}

TEST_F(TradingTimeTest, LongTextsAreCutToTheirFields) {
    ASSERT_EQ(Load("ABCDEFGHIJKLMNOPQRST,1234567890123,0930,1000\n"), 1);
    EXPECT_STREQ(GetTradingTimeRow(1)->szMarket, "ABCDEFGHIJKLMN");
    EXPECT_STREQ(GetTradingTimeRow(1)->szPrefix, "123456789");
}

TEST_F(TradingTimeTest, AtMost249RowsAreTaken) {
    std::string text;
    for (int i = 0; i < 260; ++i) text += "M" + std::to_string(i) + ",x,0900,1000\n";
    ASSERT_EQ(Load(text), 1);
    EXPECT_STREQ(GetTradingTimeRow(249)->szMarket, "M248");
    EXPECT_EQ(GetTradingTimeRow(250), nullptr);
}

TEST_F(TradingTimeTest, AMissingFileLeavesTheTable) {
    ASSERT_EQ(Load("SB,,0900,1000\n"), 1);
    EXPECT_EQ(LoadTradingTimeTable(dir.file("absent.ini").c_str()), -1);
    EXPECT_STREQ(GetTradingTimeRow(1)->szMarket, "SB");
}

TEST_F(TradingTimeTest, LookupByMarketAndPrefix) {
    ASSERT_EQ(Load("OZ,11,0900,1000\nOZ|SB,22,0930,1030\nOZ,33,1000,1100\nSB,,0800,0900\n"), 1);
    EXPECT_EQ(FindMarketTimeEntry(4, "9922"), GetTradingTimeRow(2)) << "first row whose prefix occurs";
    EXPECT_EQ(FindMarketTimeEntry(4, "1100"), GetTradingTimeRow(1));
    EXPECT_EQ(FindMarketTimeEntry(4, "4444"), GetTradingTimeRow(3)) << "no prefix: the last row of OZ";
    EXPECT_EQ(FindMarketTimeEntry(44, "000"), GetTradingTimeRow(4)) << "SB rows 2 and 4, no prefix matches";
    EXPECT_EQ(FindMarketTimeEntry(44, "22"), GetTradingTimeRow(2));
    EXPECT_EQ(FindMarketTimeEntry(1, "600000"), GetTradingTimeRow(0)) << "setcode 1 has no market";
    EXPECT_EQ(FindMarketTimeEntry(74, "AAPL"), GetTradingTimeRow(0));
}

TEST(MarketAbbreviation, Table) {
    const struct {
        int setcode;
        const char* name;
    } cases[] = {{-1, "NONE"}, {0, "NONE"},  {3, "NONE"},  {4, "OZ"},    {13, "GO"},  {21, "NONE"}, {22, "KB"},
                 {27, "FH"},   {35, "NONE"}, {44, "SB"},   {45, "NONE"}, {50, "BH"},  {55, "HJ"},   {60, "MA"},
                 {62, "ZZ"},   {71, "GH"},   {73, "NONE"}, {74, "US"},   {75, "NONE"}};
    for (const auto& c : cases) EXPECT_STREQ(MarketAbbreviation(c.setcode), c.name) << c.setcode;
}

}  // namespace
