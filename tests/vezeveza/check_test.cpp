#include "vezeveza/check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

TEST(ClibSnprintf, SizeZeroLeavesBufferAlone) {
    char buf[4] = {'x', 'y', 'z', '\0'};
    EXPECT_EQ(clibSnprintf(buf, 0, "%s", "abc"), 0);
    EXPECT_STREQ(buf, "xyz");
}

TEST(ClibSnprintf, SizeOneStoresEmptyText) {
    char buf[4] = {'x', 'y', 'z', '\0'};
    EXPECT_EQ(clibSnprintf(buf, 1, "%s", "abc"), 0);
    EXPECT_STREQ(buf, "");
}

TEST(ClibSnprintf, CutsAndCountsStoredCharacters) {
    char buf[8] = {};
    EXPECT_EQ(clibSnprintf(buf, 4, "%s", "abcdef"), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(clibSnprintf(buf, 8, "%d", 42), 2);
    EXPECT_STREQ(buf, "42");
}

TEST(ClibSnprintfCat, AppendsAndCuts) {
    char buf[8] = "ab";
    EXPECT_EQ(clibSnprintfCat(buf, 8, "%s", "cdefghij"), 5);
    EXPECT_STREQ(buf, "abcdefg");
}

TEST(ClibSnprintfCat, FullBufferIsUnchanged) {
    char buf[4] = "abc";
    EXPECT_EQ(clibSnprintfCat(buf, 4, "%s", "d"), 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(clibSnprintfCat(buf, 0, "%s", "d"), 0);
}

// The runtime log's state is process-wide; each test restores it.
class ClibLog : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = clibGetTempDir();
        clibSetTempDir((dir_.path() + "/").c_str());
    }
    void TearDown() override {
        clibLog("open:");
        clibSetTempDir(saved_.c_str());
    }
    std::string logText() const { return kivtest::readFile(dir_.file("VezeVEZA.log")); }

    kivtest::TempDir dir_;
    std::string saved_;
};

TEST_F(ClibLog, AppendsMessagesWithoutAddingAnything) {
    clibLog("a=%d\r\n", 1);
    clibLog("b");
    EXPECT_EQ(logText(), "a=1\r\nb");
}

TEST_F(ClibLog, OpenPrefixRedirectsWithoutWriting) {
    std::string other = dir_.file("other.txt");
    clibLog(("OPEN:" + other).c_str());
    clibLog("x");
    EXPECT_EQ(kivtest::readFile(other), "x");
    EXPECT_EQ(logText(), "");
}

TEST_F(ClibLog, LongFormattedMessageIsCutButRawTextIsWhole) {
    std::string big(2000, 'q');
    clibLog("%s", big.c_str());
    EXPECT_EQ(logText(), big.substr(0, 1023));
    std::string other = dir_.file("raw.txt");
    clibLog(("open:" + other).c_str());
    clibLog(nullptr, big.c_str());
    EXPECT_EQ(kivtest::readFile(other), big);
}

TEST_F(ClibLog, HexDumpOfTwentyBytes) {
    const char bytes[] = "ABCDEFGHIJKLMNOPQRST";
    clibLogHexDump(bytes, 20, "T%d", 7);
    std::string row0 =
        "0000   41 42 43 44 45 46 47 48   49 4A 4B 4C 4D 4E 4F 50   "
        "ABCDEFGHIJKLMNOP\r\n";
    std::string row1 = "0001   51 52 53 54 " + std::string(12, ' ') + "  " + std::string(24, ' ') +
                       "  " + "QRST" + std::string(12, ' ') + "\r\n";
    ASSERT_EQ(row0.size(), 77u);
    EXPECT_EQ(logText(), "T7,SIZE=20\r\n" + row0 + row1);
}

TEST(ClibTempDir, NullEmptiesAndLongPathIsCut) {
    std::string saved = clibGetTempDir();
    clibSetTempDir(nullptr);
    EXPECT_STREQ(clibGetTempDir(), "");
    std::string longPath(400, 'd');
    clibSetTempDir(longPath.c_str());
    EXPECT_EQ(std::strlen(clibGetTempDir()), 259u);
    clibSetTempDir(saved.c_str());
}

TEST(ClibCheck, VerifyCarriesOn) {
    int fallback = 0;
    CLIBVERIFY(fallback == 1);
    fallback = 2;
    EXPECT_EQ(fallback, 2);
    EXPECT_STREQ(clibSourceName("/w/src/app/src/vezeveza/misc.cpp"), "vezeveza/misc.cpp");
    EXPECT_TRUE(clibIsValidAddress(&fallback, 0));
    EXPECT_FALSE(clibIsValidAddress(nullptr, 4));
}

TEST(ClibDebugBreak, CatchWithFlagClearReturns) {
    CatchDebugBreak();
    SetDebugBreak(1);
    SetDebugBreak(1);
    EXPECT_EXIT(CatchDebugBreak(), ::testing::ExitedWithCode(0), "");
    // The death test ran in a child; clear the flag here too.
    SetDebugBreak(0);
}

}  // namespace
