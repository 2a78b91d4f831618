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
    ASSERT_TRUE(polymer.Create(record.data(), static_cast<DWORD>(record.size()),
                               static_cast<DWORD>(record.size())));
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
    EXPECT_FALSE(polymer.Create(record.data(), static_cast<DWORD>(record.size()),
                                static_cast<DWORD>(record.size())));
    EXPECT_FALSE(polymer.HasItem(3));
}

}  // namespace
