/*
 * Checks a cache of byte values keyed by WORD ids through its public calls: setting, replacing and
 * reading with a room limit, slot numbers, growth, and a walk by position. Each test builds its
 * own cache, so slot numbers and capacity start afresh.
 */
#include "feature/wtcache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(WtCache, StoresReplacesAndReadsValues) {
    CWtCache cache;
    EXPECT_EQ(cache.GetStartPosition(), nullptr);
    ASSERT_TRUE(cache.SetItem(120, "abc", 3));
    ASSERT_TRUE(cache.SetItem(121, "x", 1));
    ASSERT_TRUE(cache.SetItem(120, "longer", 6));
    char buffer[16] = {};
    int length = -1;
    ASSERT_TRUE(cache.GetItem(120, sizeof(buffer), buffer, &length));
    EXPECT_EQ(std::string(buffer, length), "longer");
    EXPECT_EQ(cache.FindSlot(120), 0) << "a replaced value keeps its slot";
    EXPECT_EQ(cache.FindSlot(121), 1);
    EXPECT_EQ(cache.FindSlot(7), -1);
    EXPECT_FALSE(cache.GetItem(7, sizeof(buffer), buffer, &length));
    EXPECT_FALSE(cache.GetItem(120, 5, buffer, &length)) << "6 bytes do not fit room 5";
    EXPECT_TRUE(cache.GetItem(120, 6, buffer, &length));
}

TEST(WtCache, EmptyValueIsStoredWithoutBytes) {
    CWtCache cache;
    ASSERT_TRUE(cache.SetItem(5, nullptr, 0));
    // Starts at -1 so that the 0 checked below must have been written by GetItem; room 0 is enough
    // for a value of 0 bytes.
    int length = -1;
    char buffer[4];
    EXPECT_TRUE(cache.GetItem(5, 0, buffer, &length));
    EXPECT_EQ(length, 0);
}

TEST(WtCache, GrowsByFiftySlots) {
    CWtCache cache;
    ASSERT_TRUE(cache.SetItem(1, "a", 1));
    EXPECT_EQ(cache.GetCapacity(), 50);
    for (WORD id = 2; id <= 50; ++id) ASSERT_TRUE(cache.SetItem(id, "a", 1));
    EXPECT_EQ(cache.GetCapacity(), 50);
    // The 51st distinct id is the first that 50 slots cannot hold, so capacity steps to 100.
    ASSERT_TRUE(cache.SetItem(51, "z", 1));
    EXPECT_EQ(cache.GetCapacity(), 100);
    EXPECT_EQ(cache.GetCount(), 51);
    char buffer[2];
    int length = 0;
    ASSERT_TRUE(cache.GetItem(51, 2, buffer, &length));
    EXPECT_EQ(buffer[0], 'z');
}

TEST(WtCache, WalksInSlotOrder) {
    CWtCache cache;
    for (WORD id : {30, 10, 20}) cache.SetItem(id, "v", 1);
    std::vector<WORD> seen;
    // GetNextItem moves pos itself, so the loop needs no increment and ends on null.
    for (IXCACHEPOS pos = cache.GetStartPosition(); pos;) seen.push_back(cache.GetNextItem(pos));
    EXPECT_EQ(seen, (std::vector<WORD>{30, 10, 20}));
    // A position the cache never handed out yields id 0 and is set to null, which also ends a
    // walk.
    IXCACHEPOS bad = &seen;
    EXPECT_EQ(cache.GetNextItem(bad), 0);
    EXPECT_EQ(bad, nullptr);
}

}  // namespace
