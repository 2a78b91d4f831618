// The kind of a security from its market and code: breed-type names with
// their renamings and switches, large market classes, market abbreviations,
// the A-share test and the market guessed from a code.
#include <gtest/gtest.h>

#include "SessionManager/bridge/text/BreedType.h"
#include "feature/marketdes.h"
#include "support/files.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"

namespace {

// One security with everything the tests expect of it, so that all lookups are checked against the
// same market and code. The large class and the abbreviation depend on the market alone; the other
// values depend on the code too.
struct SecurityRow {
    int nSetcode;
    const char* code;
    const char* breed;          // GetBreedTypeStr with the default table
    // Differs from the default name where the raw name is AGG or GGT. The value 2 for KZZ switches
    // nothing off: 128001 stays ABOTHER in both columns.
    const char* breedSwitched;  // with AGG=1, GGT=1 and KZZ=2 in breedtypemap.ini
    int nBigSCType;
    const char* scjc;
    bool bABGG;    // IsABGG(code, market)
    // The market passed in comes back when the code suggests no other one: "X" in 21 gives 21, and
    // 600000 in -1 gives -1, while 00700 in 0 gives 71.
    int nGuessed;  // GetSetcode(code, market)
};

// Rows are chosen in pairs that differ in one point. Code 000001 is a share in market 0 and an
// index in market 1; 600000 passes the A-share test, but 60000, one digit shorter, fails it and is
// guessed as 71. Code 200001 keeps ABGG with the switches set, because its raw name BGG has no
// entry in that file.
const SecurityRow kSecurities[] = {
    {0, "000001", "ABGG", "AGG", 1, "NONE", true, 0},
    {0, "300750", "ABGG", "AGG", 1, "NONE", true, 0},
    {0, "301001", "ABGG", "AGG", 1, "NONE", true, 0},
    {0, "00700", "ABGG", "AGG", 1, "NONE", false, 71},
    {0, "159001", "JYSJJ", "JYSJJ", 1, "NONE", false, 0},
    {0, "399001", "JYSZS", "JYSZS", 1, "NONE", false, 0},
    {0, "131810", "ZQHG", "ZQHG", 1, "NONE", false, 0},
    {0, "128001", "ABOTHER", "ABOTHER", 1, "NONE", true, 0},
    {0, "200001", "ABGG", "ABGG", 1, "NONE", true, 0},
    {0, "101234", "ABOTHER", "ABOTHER", 1, "NONE", true, 0},
    {0, "830001", "ABOTHER", "ABOTHER", 1, "NONE", true, 44},
    {1, "000001", "JYSZS", "JYSZS", 1, "NONE", false, 1},
    {1, "600000", "ABGG", "AGG", 1, "NONE", true, 1},
    {1, "60000", "ABGG", "AGG", 1, "NONE", false, 71},
    {1, "688001", "KCB", "KCB", 1, "NONE", true, 1},
    {1, "880301", "HYBKZS", "HYBKZS", 1, "NONE", false, 44},
    {1, "880001", "BKZS", "BKZS", 1, "NONE", false, 44},
    {1, "510050", "JYSJJ", "JYSJJ", 1, "NONE", false, 1},
    {1, "580001", "ABOTHER", "ABOTHER", 1, "NONE", true, 1},
    {1, "204001", "ZQHG", "ZQHG", 1, "NONE", false, 1},
    {1, "110001", "ABOTHER", "ABOTHER", 1, "NONE", true, 1},
    {1, "900901", "ABGG", "ABGG", 1, "NONE", true, 1},
    {1, "019001", "ABOTHER", "ABOTHER", 1, "NONE", true, 1},
    {-1, "600000", "ABGG", "AGG", 0, "NONE", false, -1},
    {-1, "301001", "ABGG", "AGG", 0, "NONE", false, -1},
    {-1, "00700", "HKGG", "HKGG", 0, "NONE", false, 71},
    {-1, "1234", "ABOTHER", "ABOTHER", 0, "NONE", false, -1},
    {-2, "00700", "HKGG", "HKGG", 0, "NONE", false, 71},
    {71, "00700", "HKGG", "GGT", 2, "GH", false, 71},
    {31, "00700", "HKGG", "HKGG", 2, "KH", false, 71},
    {27, "HSI", "HKZS", "HKZS", 5, "FH", false, 27},
    {28, "RBL9", "QHZS", "QHZS", 3, "QZ", false, 28},
    {28, "RBL8", "MAINQH", "MAINQH", 3, "QZ", false, 28},
    {44, "899050", "SBZS", "SBZS", 1, "SB", false, 44},
    {44, "830001", "SBGG", "SBGG", 1, "SB", false, 44},
    {37, "NQ0001", "SBZS", "SBZS", 11, "FW", false, 37},
    {37, "HSCEI", "SIMPLE", "SIMPLE", 11, "FW", false, 71},
    {4, "10001", "QQGG", "QQGG", 12, "OZ", false, 71},
    {101, "USDCNH", "FEGG", "FEGG", 4, "FR", false, 101},
    {102, "000300", "SIMPLE", "SIMPLE", 5, "GZ", false, 102},
    {74, "AAPL", "MGGG", "MGGG", 13, "US", false, 74},
    {75, "VOD", "NONE", "NONE", 14, "UK", false, 75},
    {3, "X", "NONE", "NONE", 0, "NONE", false, 3},
    {21, "X", "NONE", "NONE", 0, "NONE", false, 21},
    {103, "X", "NONE", "NONE", 0, "NONE", false, 103},
};

// Checks the table against the renaming map as it stands, so the caller has to write its ini file
// and reset the map first. Only the breed name depends on the switches; the other four results
// must be the same both ways.
void CheckRows(bool bSwitched) {
    for (const SecurityRow& row : kSecurities) {
        SCOPED_TRACE(std::to_string(row.nSetcode) + " " + row.code);
        // The breed functions take a 16-bit market while the others are given the int, so the
        // narrowing is written out. The table's values, from -2 to 103, all fit.
        const auto nSetcode = static_cast<std::int16_t>(row.nSetcode);
        EXPECT_STREQ(GetBreedTypeStr(nSetcode, row.code), bSwitched ? row.breedSwitched : row.breed);
        EXPECT_EQ(GetBigSCType(row.nSetcode), row.nBigSCType);
        EXPECT_STREQ(GetSCJC(row.nSetcode), row.scjc);
        EXPECT_EQ(KivUtil::IsABGG(row.code, row.nSetcode), row.bABGG);
        EXPECT_EQ(KivUtil::GetSetcode(row.code, row.nSetcode), row.nGuessed);
    }
}

TEST(BreedTable, SecuritiesWithTheDefaultRenamings) {
    kivtest::TempHome home;
    // The map outlives a single test, so it is reset once the new home is in place. Otherwise
    // switches read by an earlier test would still apply here.
    ResetBreedTypeMap();
    CheckRows(false);
    // A null code gives null back and not a name such as "NONE", so callers have to tell the two
    // apart.
    EXPECT_EQ(GetRawBreedTypeStr(0, nullptr), nullptr);
    EXPECT_EQ(GetBreedTypeStr(0, nullptr), nullptr);
}

TEST(BreedTable, SecuritiesWithRenamingsSwitchedOff) {
    kivtest::TempHome home;
    // The file must be written before the reset below. KZZ is given 2 to show that the flag is
    // returned as it stands in the file, while the renaming gives way to 1 and not to 2.
    home.write("config/breedtypemap.ini", "[TYPE]\r\nAGG=1\r\nGGT=1\r\nKZZ=2\r\n");
    ResetBreedTypeMap();
    CheckRows(true);
    EXPECT_EQ(GetBreedTypeMapFlag("AGG"), 1);
    EXPECT_EQ(GetBreedTypeMapFlag("KZZ"), 2);
    EXPECT_EQ(GetBreedTypeMapFlag("BGG"), 0) << "a missing key";
    EXPECT_EQ(GetBreedTypeMapFlag(""), 0);
}

TEST(BreedTable, TheShippedSwitchesKeepEveryRenaming) {
    kivtest::TempHome home;
    home.write("config/breedtypemap.ini", kivtest::readFile(KIV_SOURCE_DIR "/home/config/breedtypemap.ini"));
    ResetBreedTypeMap();
    // A flag of 0 leaves a renaming in force, so with all five at 0 the rows must match the
    // default column again.
    for (const char* name : {"GGT", "KZZ", "ZQOTHER", "AGG", "BGG"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetBreedTypeMapFlag(name), 0);
    }
    CheckRows(false);
}

TEST(BreedTable, RawNamesBeforeRenaming) {
    struct Row {
        int nSetcode;
        const char* code;
        const char* raw;
    };
    // These are the names before the map is applied: AGG here becomes ABGG in the table above, and
    // GGT becomes HKGG. The switches have no part in them, so this test needs neither a home nor a
    // reset.
    const Row rows[] = {
        {0, "000001", "AGG"},     {0, "200001", "BGG"},     {0, "128001", "KZZ"},       {0, "101234", "ZQOTHER"},
        {0, "080000", "ABOTHER"}, {1, "019001", "ZQOTHER"}, {1, "110001", "KZZ"},       {71, "00700", "GGT"},
        {32, "12345", "HKQZ"},    {33, "000001", "FUND"},   {34, "000001", "BFUND"},    {38, "M0001", "HGZB"},
        {40, "BABA", "SIMPLEMG"}, {42, "CCI", "QHZS"},      {46, "AU9999", "SIMPLEQH"}, {56, "S1", "SMFUND"},
        {57, "Q1", "QSFUND"},     {58, "Q2", "QSBFUND"},    {69, "X", "SIMPLE"},        {70, "880001", "BKZS"},
        {73, "SAP", "DEGG"},      {12, "DJI", "FOREZS"},    {50, "X", "OTHERQH"},       {47, "IFL9", "QHZS"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.nSetcode) + " " + row.code);
        EXPECT_STREQ(GetRawBreedTypeStr(static_cast<std::int16_t>(row.nSetcode), row.code), row.raw);
    }
}

TEST(BreedTable, RowsAreCutAndLookupsSkipFreeRows) {
    // A map of its own on the stack, so rows can be overwritten without touching the shared one
    // that the other tests use.
    BreedTypeMap map;
    InitBreedTypeMapDefaults(&map);
    EXPECT_STREQ(LookupBreedTypeMap(&map, "GGT"), "HKGG");
    EXPECT_STREQ(LookupBreedTypeMap(&map, ""), "");
    EXPECT_STREQ(LookupBreedTypeMap(&map, "NONE"), "");
    // A name of 40 characters is stored as its first 31 and stays terminated, as the length check
    // relies on. The stored row is then found by the cut name.
    SetBreedTypeMapRow(&map, 7, std::string(40, 'x').c_str(), "y");
    EXPECT_EQ(std::strlen(map.rows[7].from), 31u);
    EXPECT_STREQ(LookupBreedTypeMap(&map, std::string(31, 'x').c_str()), "y");
    SetBreedTypeMapRow(&map, 8, "a", "b");
    // A null name is stored as an empty string, so the row can be read afterwards without a null
    // check.
    SetBreedTypeMapRow(&map, 6, nullptr, "b");
    EXPECT_STREQ(map.rows[6].from, "");
}

TEST(BreedTable, KivUtilMarketTests) {
    InitExtMarketNames();
    // The description can be narrower than the market: 300750 gets the name of its board and not a
    // general one. A missing name is nullopt, which keeps it apart from an empty text.
    EXPECT_EQ(KivUtil::GetMarketDes("600000", 1), QStringLiteral("上海A股"));
    EXPECT_EQ(KivUtil::GetMarketDes("300750", 0), QStringLiteral("创业板"));
    EXPECT_EQ(KivUtil::GetMarketDes("00700", 71), QStringLiteral("港股通品种"));
    EXPECT_EQ(KivUtil::GetMarketDes("X", 21), std::nullopt) << "a market without a name";
    EXPECT_EQ(KivUtil::GetMarketDes("", 1), std::nullopt);
    // The accepted markets do not form one range: 43 and 44 lie between 32 and 48 and are refused,
    // so a new market has to be added by its number.
    for (int nSetcode : {26, 27, 31, 32, 48, 49, 71}) EXPECT_TRUE(KivUtil::IsGgSetCode(nSetcode)) << nSetcode;
    for (int nSetcode : {0, 1, 22, 43, 44, 74}) EXPECT_FALSE(KivUtil::IsGgSetCode(nSetcode)) << nSetcode;
    // The same code can be an index or a share depending on the market, so these tests need both
    // arguments. 000001 counts as an index in market 1, as it does in the table above.
    EXPECT_TRUE(KivUtil::IsABzs("000001", 1));
    EXPECT_TRUE(KivUtil::IsABzs("399001", 0));
    EXPECT_FALSE(KivUtil::IsABzs("600000", 1));
    EXPECT_TRUE(KivUtil::IsGzZs("899050", 44));
    EXPECT_TRUE(KivUtil::IsZs("HSI", 27));
    EXPECT_FALSE(KivUtil::IsZs("00700", 31));
    EXPECT_TRUE(KivUtil::IsSHZSAg("002594", 0));
    EXPECT_TRUE(KivUtil::IsSHZSBg("900901", 1));
    EXPECT_FALSE(KivUtil::IsSHZSBg("600000", 1));
}

}  // namespace
