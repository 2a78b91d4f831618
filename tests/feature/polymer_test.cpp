#include "feature/polymer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(CPolymer, FourByteValueUnderKeySevenHasTheDocumentedBytes) {
    BYTE buffer[64];
    std::memset(buffer, 0xCC, sizeof buffer);
    CPolymer polymer;
    ASSERT_TRUE(polymer.Create(buffer, sizeof buffer, 0));
    const BYTE value[4] = {0x11, 0x22, 0x33, 0x44};
    ASSERT_TRUE(polymer.SetItem(7, value, 4));

    std::vector<BYTE> expected = {0x01, 0x07, 0x04, 0x00, 0x00, 0x00};
    expected.resize(21, 0x00);
    expected.insert(expected.end(), value, value + 4);
    ASSERT_EQ(polymer.GetUsedSize(), 25u);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 25), expected);
}

TEST(CPolymer, ReadsBackARecordItDidNotWrite) {
    // Two parts written by hand: key 3 "ab\0", key 9 one byte.
    std::vector<BYTE> record = {0x02, 0x03, 0x03, 0x00, 0x00, 0x00, 0x09, 0x01, 0x00, 0x00, 0x00};
    record.resize(21, 0x00);
    record.insert(record.end(), {'a', 'b', 0x00, 0x5A});
    CPolymer polymer;
    ASSERT_TRUE(polymer.Create(record.data(), static_cast<DWORD>(record.size()), static_cast<DWORD>(record.size())));
    EXPECT_STREQ(reinterpret_cast<const char*>(polymer.GetItemPtr(3)), "ab");
    EXPECT_EQ(polymer.GetItemSize(9), 1u);
    EXPECT_EQ(*polymer.GetItemPtr(9), 0x5A);
    EXPECT_EQ(polymer.GetItemSize(4), 0xFFFFFFFFu);
}

TEST(CPolymer, RefusesLengthsThatDoNotSumToTheUsedSize) {
    std::vector<BYTE> record = {0x01, 0x03, 0x02, 0x00, 0x00, 0x00};
    record.resize(21, 0x00);
    record.insert(record.end(), {'a', 'b', 'c'});
    CPolymer polymer;
    EXPECT_FALSE(polymer.Create(record.data(), static_cast<DWORD>(record.size()), static_cast<DWORD>(record.size())));
    EXPECT_FALSE(polymer.HasItem(3));
}

TEST(CPolymer, EmptyRecordNeedsTwentyOneBytes) {
    BYTE buffer[21];
    CPolymer polymer;
    EXPECT_FALSE(polymer.Create(buffer, 20, 0));
    EXPECT_FALSE(polymer.HasItem(0));
    ASSERT_TRUE(polymer.Create(buffer, 21, 0));
    EXPECT_EQ(polymer.GetUsedSize(), 21u);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 21), std::vector<BYTE>(21, 0));
}

TEST(CPolymer, FifthPartMovesTheDataUpTwentyBytes) {
    BYTE buffer[64];
    CPolymer polymer;
    ASSERT_TRUE(polymer.Create(buffer, sizeof buffer, 0));
    for (BYTE key = 1; key <= 4; ++key) ASSERT_TRUE(polymer.SetItem(key, nullptr, 0));
    ASSERT_EQ(polymer.GetUsedSize(), 21u);
    ASSERT_TRUE(polymer.SetItem(9, "ab", 2));
    ASSERT_EQ(polymer.GetUsedSize(), 43u);
    std::vector<BYTE> expected = {0x05};
    for (BYTE key = 1; key <= 4; ++key) expected.insert(expected.end(), {key, 0, 0, 0, 0});
    expected.insert(expected.end(), {0x09, 0x02, 0x00, 0x00, 0x00});
    expected.resize(41, 0x00);
    expected.insert(expected.end(), {'a', 'b'});
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 43), expected);

    // Removing it gives the four slots back.
    ASSERT_TRUE(polymer.RemoveItem(9));
    EXPECT_EQ(polymer.GetUsedSize(), 21u);
    EXPECT_EQ(buffer[0], 4);
}

TEST(CPolymer, LongerReplacementKeepsItsPlaceAndMovesLaterParts) {
    BYTE buffer[64];
    CPolymer polymer;
    ASSERT_TRUE(polymer.Create(buffer, sizeof buffer, 0));
    ASSERT_TRUE(polymer.SetItem(1, "A", 1));
    ASSERT_TRUE(polymer.SetItem(2, "BB", 2));
    ASSERT_TRUE(polymer.SetItem(1, "xyz", 3));
    std::vector<BYTE> expected = {0x02, 0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0x02, 0x00, 0x00, 0x00};
    expected.resize(21, 0x00);
    expected.insert(expected.end(), {'x', 'y', 'z', 'B', 'B'});
    ASSERT_EQ(polymer.GetUsedSize(), 26u);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 26), expected);
}

TEST(CPolymer, IndexGrowsByTwentyBytesUpToTheLastKey) {
    std::vector<BYTE> buffer(2048);
    CPolymer polymer;
    ASSERT_TRUE(polymer.Create(buffer.data(), static_cast<DWORD>(buffer.size()), 0));
    for (int key = 0; key < 252; ++key) ASSERT_TRUE(polymer.SetItem(static_cast<BYTE>(key), nullptr, 0));
    EXPECT_EQ(polymer.GetUsedSize(), 1261u) << "252 parts: 252 slots";
    ASSERT_TRUE(polymer.SetItem(252, nullptr, 0));
    EXPECT_EQ(polymer.GetUsedSize(), 1281u) << "253 parts: 256 slots";
    ASSERT_TRUE(polymer.SetItem(253, nullptr, 0));
    ASSERT_TRUE(polymer.SetItem(254, nullptr, 0));
    EXPECT_EQ(buffer[0], 255);
    EXPECT_FALSE(polymer.SetItem(255, nullptr, 0)) << "the 256th key";
    EXPECT_FALSE(polymer.HasItem(255));
    EXPECT_EQ(polymer.GetUsedSize(), 1281u);
}

TEST(CPolymer, TextPartsEndInAZeroByte) {
    BYTE buffer[64];
    CPolymer polymer;
    ASSERT_TRUE(polymer.Create(buffer, sizeof buffer, 0));
    ASSERT_TRUE(polymer.SetItemString(3, 0, "abc", -1));
    EXPECT_EQ(polymer.GetItemSize(3), 4u);
    EXPECT_EQ(std::vector<BYTE>(buffer + 21, buffer + 25), (std::vector<BYTE>{'a', 'b', 'c', 0}));
    ASSERT_TRUE(polymer.SetItemString(4, 3, "abc", -1));
    EXPECT_EQ(polymer.GetItemSize(4), 3u);
    EXPECT_EQ(std::vector<BYTE>(buffer + 25, buffer + 28), (std::vector<BYTE>{'a', 'b', 0}));
}

TEST(CPolymer, UsedSizeOneByteBeyondThePartsFails) {
    std::vector<BYTE> record = {0x01, 0x03, 0x02, 0x00, 0x00, 0x00};
    record.resize(21, 0x00);
    record.insert(record.end(), {'a', 'b', 'c'});
    CPolymer polymer;
    EXPECT_FALSE(polymer.Create(record.data(), 24, 24));
    EXPECT_TRUE(polymer.Create(record.data(), 24, 23));
}

}  // namespace
