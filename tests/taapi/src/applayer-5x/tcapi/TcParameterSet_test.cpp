#include "taapi/src/applayer-5x/tcapi/TcParameterSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TcParameterSet, EmptySetUsesItsHeadOnly) {
    CTcParameterSet set;
    EXPECT_EQ(set.GetUsedLength(), 6u);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_FALSE(set.IsOverflow());
    char text[16];
    EXPECT_STREQ(set.GetString(120, text, sizeof text, "dflt"), "dflt");
    EXPECT_EQ(set.GetInt(120, -3), -3);
}

TEST(TcParameterSet, ItemsReadBackByKind) {
    CTcParameterSet set;
    ASSERT_TRUE(set.SetString(120, "1234567"));
    ASSERT_TRUE(set.SetString(134, "secret", TRUE));
    ASSERT_TRUE(set.SetByte(125, 8));
    ASSERT_TRUE(set.SetInt(7, -5));
    ASSERT_TRUE(set.SetUInt(8, 4000000000u));
    ASSERT_TRUE(set.SetBinary(9, "\x01\x02", 2));
    // 6 head + 6 items of 6-byte heads and 7 + 6 + 1 + 4 + 4 + 2 bytes.
    EXPECT_EQ(set.GetUsedLength(), 6u + 36 + 24);
    EXPECT_EQ(set.GetCount(), 6);
    char text[32];
    EXPECT_STREQ(set.GetString(120, text, sizeof text, ""), "1234567");
    EXPECT_STREQ(set.GetString(125, text, sizeof text, ""), "8");
    EXPECT_STREQ(set.GetString(7, text, sizeof text, ""), "-5");
    EXPECT_STREQ(set.GetString(8, text, sizeof text, ""), "4000000000");
    EXPECT_STREQ(set.GetString(120, text, 4, ""), "123");
    EXPECT_EQ(set.GetInt(120, 0), 1234567);
    EXPECT_EQ(set.GetInt(7, 0), -5);
    EXPECT_TRUE(set.IsEncoded(134));
    EXPECT_FALSE(set.IsEncoded(120));
}

TEST(TcParameterSet, SettingAFieldAgainReplacesIt) {
    CTcParameterSet set;
    set.SetString(120, "first");
    set.SetInt(125, 1);
    set.SetString(120, "second-value");
    EXPECT_EQ(set.GetCount(), 2);
    char text[32];
    EXPECT_STREQ(set.GetString(120, text, sizeof text, ""), "second-value");
    EXPECT_EQ(set.GetInt(125, 0), 1);
    EXPECT_TRUE(set.RemoveItem(125));
    EXPECT_FALSE(set.RemoveItem(125));
    EXPECT_EQ(set.GetUsedLength(), 6u + 6 + 12);
}

TEST(TcParameterSet, AttachmentAndRawPartAreOneEach) {
    CTcParameterSet set;
    set.SetAttach("abc", 3);
    set.SetAttach("defg", 4);
    set.SetRawData("xy", 2);
    ASSERT_EQ(set.GetAttachSize(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set.GetAttachPtr()), 4), "defg");
    char raw[2];
    DWORD length = 0;
    ASSERT_TRUE(set.GetRawData(raw, sizeof raw, &length));
    EXPECT_EQ(std::string(raw, length), "xy");
    EXPECT_FALSE(set.GetRawData(raw, 1, &length));
    CTcParameterSet none;
    EXPECT_TRUE(none.GetRawData(raw, sizeof raw, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(none.GetAttachPtr(), nullptr);
}

TEST(TcParameterSet, AnItemThatDoesNotFitMarksTheSetOverflowed) {
    CTcParameterSet set;
    const std::string big(4000, 'x');
    ASSERT_TRUE(set.SetString(1, big.c_str()));
    const DWORD used = set.GetUsedLength();
    EXPECT_FALSE(set.SetString(2, std::string(100, 'y').c_str()));
    EXPECT_TRUE(set.IsOverflow());
    EXPECT_EQ(set.GetUsedLength(), used);
    // An item exactly filling the area fits.
    CTcParameterSet exact;
    EXPECT_TRUE(exact.SetString(1, std::string(4096 - 12, 'z').c_str()));
    EXPECT_EQ(exact.GetUsedLength(), 4096u);
    EXPECT_FALSE(exact.IsOverflow());
}

TEST(TcParameterSet, CopyTakesItemsAndOverflowMark) {
    CTcParameterSet source;
    source.SetString(120, "acct");
    source.SetString(1, std::string(5000, 'x').c_str());
    ASSERT_TRUE(source.IsOverflow());
    CTcParameterSet copy;
    copy.SetInt(9, 9);
    copy.CopyFrom(&source);
    EXPECT_TRUE(copy.IsOverflow());
    char text[16];
    EXPECT_STREQ(copy.GetString(120, text, sizeof text, ""), "acct");
    EXPECT_EQ(copy.GetInt(9, -1), -1);
    copy.CopyFrom(nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_FALSE(copy.IsOverflow());
}

}  // namespace
