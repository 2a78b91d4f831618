// The readers of the trading configuration: branches and account ranges,
// login modes, the firm list and prefixed account numbers.
#include "feature/brokerprofile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace {

std::string Fixture() { return std::string(KIV_TEST_DATA) + "/eTrade.xml"; }

std::unique_ptr<BRANCHMAP> LoadFirm(int nQsId) {
    auto map = std::make_unique<BRANCHMAP>();
    std::memset(map.get(), 0, sizeof(BRANCHMAP));
    EXPECT_TRUE(LoadBranchMap(Fixture().c_str(), map.get(), nQsId));
    return map;
}

TEST(BrokerProfile, BranchesAndRangesOfOneFirm) {
    auto map = LoadFirm(7);
    ASSERT_EQ(map->nBranchCount, 2);
    EXPECT_STREQ(map->aBranches[0].szID, "0101");
    EXPECT_STREQ(map->aBranches[0].szName, "\xB1\xB1\xBE\xA9\xD3\xAA\xD2\xB5\xB2\xBF") << "GBK as the file holds it";
    EXPECT_EQ(map->aBranches[0].chNoPrefix, '0');
    EXPECT_EQ(map->aBranches[0].nHostType, 2);
    EXPECT_EQ(map->aBranches[1].chNoPrefix, '1');
    EXPECT_EQ(map->aBranches[1].nHostType, 0) << "empty HostType";
    EXPECT_STREQ(map->aBranches[1].szPrefix, "88");
    EXPECT_EQ(map->nMustAccountLen, 9);
    EXPECT_EQ(map->nHeadLen, 6);
    ASSERT_EQ(map->nRangeBranchCount, 4);
    EXPECT_EQ(map->aRangeBranches[0].wID, 101);
    EXPECT_EQ(map->aRangeBranches[0].wHostType, 2);
    ASSERT_EQ(map->aRangeBranches[0].nRangeCount, 2);
    EXPECT_EQ(map->aRangeBranches[0].aRanges[1].nFrom, 300000);
    EXPECT_EQ(map->aRangeBranches[0].aRanges[1].nTo, 300999);
}

TEST(BrokerProfile, BlanksAroundRangeNumbersReadTheSame) {
    auto map = LoadFirm(7);
    const RANGEBRANCH& spaced = map->aRangeBranches[1];
    ASSERT_EQ(spaced.nRangeCount, 2);
    EXPECT_EQ(spaced.aRanges[0].nFrom, 150000);
    EXPECT_EQ(spaced.aRanges[0].nTo, 150999);
    EXPECT_EQ(spaced.aRanges[1].nFrom, 200000);
}

TEST(BrokerProfile, ElevenRangesKeepTheFirstTenAndAnEmptyFieldEndsTheList) {
    auto map = LoadFirm(7);
    const RANGEBRANCH& many = map->aRangeBranches[2];
    ASSERT_EQ(many.nRangeCount, 10);
    EXPECT_EQ(many.aRanges[9].nFrom, 10);
    const RANGEBRANCH& gap = map->aRangeBranches[3];
    EXPECT_EQ(gap.nRangeCount, 1);
}

TEST(BrokerProfile, AccountLookupTable) {
    auto map = LoadFirm(7);
    struct Row {
        const char* account;
        int branch;
    } rows[] = {
        {"100000123", 101},                      // head 100000: the first range
        {"199999999", 101}, {"150500777", 101},  // in both 101 and 202: the first branch in file order
        {"205000000", 202}, {"300999", 101},    {"301000", -1}, {"000005", 303},  // the fifth single-number range
        {"000011", -1},                                                           // the eleventh range was not kept
        {"500500", -1},                                                           // behind an empty field
        {"", -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FindBranchByAccount(0, map.get(), row.account), row.branch) << row.account;
    }
    EXPECT_EQ(FindBranchByAccount(7, map.get(), nullptr), -1);
}

TEST(BrokerProfile, OnlyTheHeadLengthIsCompared) {
    auto map = LoadFirm(9);
    ASSERT_EQ(map->nHeadLen, 3);
    EXPECT_EQ(FindBranchByAccount(9, map.get(), "150999999"), 9001) << "150 of a nine-digit account";
    EXPECT_EQ(FindBranchByAccount(9, map.get(), "200000000"), -1);
}

TEST(BrokerProfile, UnknownFirmLeavesTheRecordAndMissingFileFails) {
    auto map = LoadFirm(12345);
    EXPECT_EQ(map->nBranchCount, 0);
    EXPECT_EQ(map->nRangeBranchCount, 0);
    kivtest::TempDir dir;
    EXPECT_FALSE(LoadBranchMap(dir.file("absent.xml").c_str(), map.get(), 7));
}

TEST(BrokerProfile, LoginModesAndFirmList) {
    LOGINMODELIST modes = {};
    ASSERT_TRUE(LoadLoginModes(Fixture().c_str(), &modes, 7));
    ASSERT_EQ(modes.nCount, 2);
    EXPECT_EQ(modes.aModes[0].nAccountType, 8);
    EXPECT_STREQ(modes.aModes[0].szPrompt, "\xD7\xCA\xBD\xF0\xD5\xCB\xBA\xC5");
    EXPECT_STREQ(modes.aModes[1].szHostType, "1");

    auto firms = std::make_unique<FIRMLIST>();
    std::memset(firms.get(), 0, sizeof(FIRMLIST));
    ASSERT_TRUE(LoadFirmList(Fixture().c_str(), firms.get()));
    ASSERT_EQ(firms->nCount, 2);
    EXPECT_EQ(firms->aFirms[0].nQsId, 7);
    EXPECT_STREQ(firms->aFirms[0].szQsTag, "first");
    EXPECT_EQ(firms->aFirms[0].nOTCjySite, 5);
    EXPECT_EQ(firms->aFirms[0].nZJZHMaxLen, 12);
    EXPECT_STREQ(firms->aFirms[1].szClassificationName, "Second");
    EXPECT_EQ(firms->aFirms[1].nMustTXMM, 0) << "missing attribute";
}

TEST(BrokerProfile, PrefixedAccounts) {
    auto map = LoadFirm(7);
    char out[16];
    ASSERT_TRUE(BuildPrefixedAccount(map.get(), 0, 10, 8, "1234", out, sizeof out));
    EXPECT_STREQ(out, "0101001234") << "the ID stands in for an empty prefix";
    ASSERT_TRUE(BuildPrefixedAccount(map.get(), 0, 8, 9, "1234", out, sizeof out));
    EXPECT_STREQ(out, "01011234");
    EXPECT_FALSE(BuildPrefixedAccount(map.get(), 0, 7, 8, "1234", out, sizeof out)) << "too short";
    EXPECT_FALSE(BuildPrefixedAccount(map.get(), 0, 10, 1, "1234", out, sizeof out)) << "account type";
    EXPECT_FALSE(BuildPrefixedAccount(map.get(), 1, 10, 8, "1234", out, sizeof out)) << "NoPrefix not 0";
    EXPECT_FALSE(BuildPrefixedAccount(map.get(), 0, 10, 8, "", out, sizeof out));
    EXPECT_FALSE(BuildPrefixedAccount(map.get(), 0, 0, 8, "1234", out, sizeof out));
    EXPECT_FALSE(BuildPrefixedAccount(map.get(), 5, 10, 8, "1234", out, sizeof out));
    EXPECT_FALSE(BuildPrefixedAccount(map.get(), 0, 10, 8, "1234", out, 10)) << "no room for the terminator";
}

TEST(BrokerProfile, TrimBlanks) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {{"  a b \t", "a b"}, {"x", "x"}, {" ", ""}, {"", ""}, {"\t12 ", "12"}};
    for (const Row& row : rows) {
        std::string text = row.in;
        EXPECT_STREQ(TrimBlanks(text.data()), row.out) << "[" << row.in << "]";
    }
    EXPECT_EQ(TrimBlanks(nullptr), nullptr);
}

}  // namespace
