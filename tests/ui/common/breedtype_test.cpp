// Breed types, large market classes, market abbreviations and the
// breed-type mapping table with its switches.
#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/common/BreedType.h"

namespace {

struct BreedRow {
    int nSetcode;
    const char* code;
    const char* raw;
    const char* mapped;
};

TEST(BreedTable, BreedTypesFollowTheMarketRulesAndTheDefaultRenamings) {
    kivtest::TempHome home;
    ResetBreedTypeMap();
    const BreedRow rows[] = {
        {0, "000001", "AGG", "ABGG"},     {0, "300750", "AGG", "ABGG"},
        {0, "159001", "JYSJJ", "JYSJJ"},  {0, "399001", "JYSZS", "JYSZS"},
        {0, "131810", "ZQHG", "ZQHG"},    {0, "128001", "KZZ", "ABOTHER"},
        {0, "200001", "BGG", "ABGG"},     {0, "101234", "ZQOTHER", "ABOTHER"},
        {0, "080000", "ABOTHER", "ABOTHER"},
        {1, "000001", "JYSZS", "JYSZS"},  {1, "600000", "AGG", "ABGG"},
        {1, "688001", "KCB", "KCB"},      {1, "880301", "HYBKZS", "HYBKZS"},
        {1, "880001", "BKZS", "BKZS"},    {1, "510050", "JYSJJ", "JYSJJ"},
        {1, "580001", "ABOTHER", "ABOTHER"}, {1, "204001", "ZQHG", "ZQHG"},
        {1, "110001", "KZZ", "ABOTHER"},  {1, "900901", "BGG", "ABGG"},
        {1, "019001", "ZQOTHER", "ABOTHER"},
        {-1, "600000", "AGG", "ABGG"},    {-1, "00700", "HKGG", "HKGG"}, {-1, "1234", "ABOTHER", "ABOTHER"},
        {71, "00700", "GGT", "HKGG"},     {31, "00700", "HKGG", "HKGG"},
        {28, "RBL9", "QHZS", "QHZS"},     {28, "RBL8", "MAINQH", "MAINQH"},
        {44, "899050", "SBZS", "SBZS"},   {44, "830001", "SBGG", "SBGG"},
        {37, "NQ0001", "SBZS", "SBZS"},   {37, "400001", "SIMPLE", "SIMPLE"},
        {74, "AAPL", "MGGG", "MGGG"},     {3, "X", "NONE", "NONE"},
    };
    for (const BreedRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.nSetcode) + " " + row.code);
        EXPECT_STREQ(GetRawBreedTypeStr(static_cast<std::int16_t>(row.nSetcode), row.code), row.raw);
        EXPECT_STREQ(GetBreedTypeStr(static_cast<std::int16_t>(row.nSetcode), row.code), row.mapped);
    }
    EXPECT_EQ(GetRawBreedTypeStr(0, nullptr), nullptr);
    EXPECT_EQ(GetBreedTypeStr(0, nullptr), nullptr);
}

TEST(BreedTable, ASwitchedOffRenamingKeepsTheRawName) {
    kivtest::TempHome home;
    home.write("config/breedtypemap.ini", "[TYPE]\r\nAGG=1\r\nGGT=2\r\n");
    ResetBreedTypeMap();
    EXPECT_STREQ(GetBreedTypeStr(0, "000001"), "AGG");
    EXPECT_STREQ(GetBreedTypeStr(0, "200001"), "ABGG") << "BGG keeps its row";
    EXPECT_STREQ(GetBreedTypeStr(71, "00700"), "HKGG") << "only 1 switches a row off";
    EXPECT_EQ(GetBreedTypeMapFlag("AGG"), 1);
    EXPECT_EQ(GetBreedTypeMapFlag("KZZ"), 0);
    EXPECT_EQ(GetBreedTypeMapFlag(""), 0);
    ResetBreedTypeMap();
}

TEST(BreedTable, MarketClassesAndAbbreviations) {
    struct Row {
        int nSetcode;
        int nBig;
        const char* abbreviation;
    };
    const Row rows[] = {
        {-1, 0, "NONE"}, {0, 1, "NONE"},  {1, 1, "NONE"},   {3, 0, "NONE"},  {4, 12, "OZ"},
        {21, 0, "NONE"}, {27, 5, "FH"},   {31, 2, "KH"},    {44, 1, "SB"},   {71, 2, "GH"},
        {74, 13, "US"},  {75, 14, "UK"},  {101, 4, "FR"},   {102, 5, "GZ"},  {103, 0, "NONE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nSetcode);
        EXPECT_EQ(GetBigSCType(row.nSetcode), row.nBig);
        EXPECT_STREQ(GetSCJC(row.nSetcode), row.abbreviation);
    }
}

TEST(BreedTable, RowsAreCutAndLookupsSkipFreeRows) {
    BreedTypeMap map;
    InitBreedTypeMapDefaults(&map);
    EXPECT_STREQ(LookupBreedTypeMap(&map, "GGT"), "HKGG");
    EXPECT_STREQ(LookupBreedTypeMap(&map, ""), "");
    EXPECT_STREQ(LookupBreedTypeMap(&map, "NONE"), "");
    SetBreedTypeMapRow(&map, 7, std::string(40, 'x').c_str(), "y");
    EXPECT_EQ(std::strlen(map.rows[7].from), 31u);
    SetBreedTypeMapRow(&map, 8, "a", "b");
    SetBreedTypeMapRow(&map, 6, nullptr, "b");
    EXPECT_STREQ(map.rows[6].from, "");
}

}  // namespace
