/*
 * Checks CClibMap from clibtempl.h through its public operations and by reading its members
 * directly: hash table, block list, count and table size. A key passes through CClibKeyTraits to a
 * hash, the hash modulo the table size picks a bucket, and Equal searches that bucket's chain. The
 * small tests fix hand-computed buckets, iteration order, the moments when memory is taken or
 * released, and the lifetime of stored values. The last test runs random operations on the map and
 * a std::map side by side.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/check_reports.h"
#include "vezeveza/collection/clibtempl.h"
#include "vezeveza/collection/clibtempl_support.h"

// A key of the using layer with its own hash: two 32-bit integers and a 16-bit
// one, hashed by the 16-bit member alone.
struct RouteKey {
    int m_nHost;
    int m_nPort;
    WORD m_wChannel;
    bool operator==(const RouteKey&) const = default;
};

template <>
struct CClibKeyTraits<RouteKey> {
    using Arg = const RouteKey&;
    // The second argument, the hash shift, is ignored, so m_nHashShift has no effect on RouteKey
    // maps. Keys that differ only in m_nHost or m_nPort land in one bucket, and Equal has to tell
    // them apart.
    static UINT Hash(const RouteKey& key, UINT) { return key.m_wChannel; }
    static bool Equal(const RouteKey& stored, const RouteKey& key) { return stored == key; }
};

namespace {

using clibtempl_test::Tracked;

TEST(CClibMap, NewMapFindsNothingAndAllocatesNothing) {
    CClibMap<DWORD, int> map(1);
    int value = -5;
    EXPECT_FALSE(map.Lookup(20, value));
    EXPECT_EQ(value, -5);
    EXPECT_FALSE(map.RemoveKey(20));
    UINT nHash = 0;
    // The bucket number is written even when there is no table and the result is null, because
    // SetAt needs it to link a new entry.
    EXPECT_EQ(map.GetAssocAt(20, nHash), nullptr);
    EXPECT_EQ(nHash, 3u);  // 20 mod 17
    EXPECT_EQ(map.m_pHashTable, nullptr);
    EXPECT_EQ(map.m_pBlocks, nullptr);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CClibMap, FirstSetAtTakesSeventeenZeroedBucketsAndSecondReplaces) {
    CClibMap<DWORD, int> map(1);
    EXPECT_FALSE(map.SetAt(5, 50));
    ASSERT_NE(map.m_pHashTable, nullptr);
    EXPECT_EQ(map.m_nHashTableSize, 17u);
    for (UINT b = 0; b < 17; ++b) {
        if (b != 5) {
            EXPECT_EQ(map.m_pHashTable[b], nullptr) << "bucket " << b;
        }
    }
    EXPECT_NE(map.m_pHashTable[5], nullptr);
    EXPECT_TRUE(map.SetAt(5, 51));
    EXPECT_EQ(map.m_nCount, 1);
    int value = 0;
    EXPECT_TRUE(map.Lookup(5, value));
    EXPECT_EQ(value, 51);
}

// InitHashTable with true allocates at once. Removing the only entry then drops the table, but its
// size of 256 must survive for the next insertion.
TEST(CClibMap, RemovingTheOnlyEntryFreesTableAndBlocksButKeepsTheSize) {
    CClibMap<WORD, int> map(2);
    map.InitHashTable(256, true);
    ASSERT_NE(map.m_pHashTable, nullptr);
    map.SetAt(4660, 1);
    EXPECT_TRUE(map.RemoveKey(4660));
    EXPECT_EQ(map.m_pHashTable, nullptr);
    EXPECT_EQ(map.m_pBlocks, nullptr);
    EXPECT_EQ(map.m_nHashTableSize, 256u);
    map.SetAt(4660, 2);
    ASSERT_NE(map.m_pHashTable, nullptr);
    // 4660 = 18 * 256 + 52, so bucket 52 shows that the new table again has 256 buckets; a table
    // of 17 has no such index.
    EXPECT_NE(map.m_pHashTable[52], nullptr);
}

TEST(CClibMap, AutoFreeOffKeepsTableAndReusesTheEntry) {
    CClibMap<DWORD, int> map(4);
    // With auto-free on, the removal below would bring the count to 0 and release the block, and
    // the entry pointer kept for the comparison would dangle.
    map.m_bAutoFree = false;
    map.SetAt(1, 10);
    UINT nHash;
    auto* entry = map.GetAssocAt(1, nHash);
    map.RemoveKey(1);
    EXPECT_NE(map.m_pHashTable, nullptr);
    EXPECT_NE(map.m_pBlocks, nullptr);
    map.SetAt(2, 20);
    EXPECT_EQ(map.GetAssocAt(2, nHash), entry);
}

struct BucketCase {
    const char* note;
    UINT nBucket;
    UINT nExpected;
};

TEST(CClibMap, BucketsOfBuiltInKeys) {
    // Only the bucket number matters here: the maps are empty, so GetAssocAt returns null but
    // still fills nHash.
    auto bucketOf = [](auto& map, auto key) {
        UINT nHash = 0;
        map.GetAssocAt(key, nHash);
        return nHash;
    };
    CClibMap<WORD, int> words(1);
    words.InitHashTable(256, false);
    CClibMap<int, int> ints(1);
    CClibMap<void*, int> pointers(1);
    CClibMap<TClibStr, int> strings(1);
    CClibMap<short, int> shorts(1);
    shorts.InitHashTable(100, false);
    CClibMap<std::int64_t, int> longs(1);
    CClibMap<int, int> shifted(1);
    shifted.m_nHashShift = 4;
    CClibMap<std::int64_t, int> longsShifted(1);
    longsShifted.m_nHashShift = 32;
    auto* pointer = reinterpret_cast<void*>((std::uintptr_t{1} << 36) + 16);
    // Worked cases: -2 as unsigned is 2^32 - 2, and as 2^32 mod 17 is 1, the bucket is 16. The
    // pointer 2^36+16 shifted right by 4 is 2^32+1, whose low 32 bits are 1. -256 shifted by 4
    // with its sign kept is -16, which gives bucket 2; a shift that filled in zeros would give 0.
    const BucketCase cases[] = {
        {"WORD 4660 of 256", bucketOf(words, WORD{4660}), 52},
        {"int -2 taken unsigned", bucketOf(ints, -2), 16},
        {"pointer 2^36+16", bucketOf(pointers, pointer), 1},
        {"string abc", bucketOf(strings, "abc"), 13},
        {"string ABC: 73030 of 17", bucketOf(strings, "ABC"), 15},
        {"short -2 zero-extended, of 100", bucketOf(shorts, short{-2}), 65534 % 100},
        {"int64 2^32+5 cut to low bits", bucketOf(longs, (std::int64_t{1} << 32) + 5), 5},
        {"int -256 shifted arithmetically", bucketOf(shifted, -256), 2},
        {"int64 shifted by 32", bucketOf(longsShifted, (std::int64_t{3} << 32) + 5), 3},
    };
    for (const BucketCase& c : cases) EXPECT_EQ(c.nBucket, c.nExpected) << c.note;
}

TEST(CClibMap, StringHashAndExactComparison) {
    // Each step multiplies by 33 and adds the character: 97, then 97 * 33 + 98 = 3299, then 3299 *
    // 33 + 99 = 108966.
    EXPECT_EQ(clibHashKey("abc", 0), 108966u);
    CClibMap<TClibStr, int> map(1);
    map.SetAt("abc", 1);
    map.SetAt(TClibStr("ABC"), 2);
    EXPECT_EQ(map.m_nCount, 2);
    int value = 0;
    EXPECT_TRUE(map.Lookup("abc", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(map.Lookup(TClibStr("ABC"), value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(map.Lookup("Abc", value));
}

TEST(CClibMap, SameBucketIteratesNewestFirstAndSurvivesRemoval) {
    CClibMap<DWORD, int> map(1);
    map.SetAt(3, 30);
    map.SetAt(3 + 17, 200);  // same bucket, inserted later
    map.SetAt(1, 10);
    std::vector<DWORD> order;
    POSITION pos = map.GetStartPosition();
    while (pos) {
        DWORD key;
        int value;
        map.GetNextAssoc(pos, key, value);
        order.push_back(key);
    }
    // Bucket 1 comes before bucket 3, and within bucket 3 the later key 20 stands ahead of 3,
    // since a new entry is linked at the head of its chain.
    EXPECT_EQ(order, (std::vector<DWORD>{1, 20, 3}));

    std::vector<DWORD> seen;
    pos = map.GetStartPosition();
    while (pos) {
        DWORD key;
        int value;
        map.GetNextAssoc(pos, key, value);
        seen.push_back(key);
        // pos has already moved on to key 3 when key 20 is returned, so freeing the entry of 20
        // doesn't break the walk.
        if (key == 20) map.RemoveKey(20);
    }
    EXPECT_EQ(seen, (std::vector<DWORD>{1, 20, 3}));
    EXPECT_EQ(map.m_nCount, 2);
}

TEST(CClibMap, IndexOperatorAddsAConstructedValue) {
    Tracked::s_nLive = 0;
    {
        CClibMap<int, Tracked> map(2);
        Tracked& added = map[7];
        EXPECT_EQ(added.m_nValue, 7);
        // The default constructor of Tracked does not set m_nUntouched, so the 0 can only come
        // from the map clearing the entry's memory before constructing the value in it.
        EXPECT_EQ(added.m_nUntouched, 0);
        added.m_nValue = 70;
        EXPECT_EQ(map[7].m_nValue, 70);
        EXPECT_EQ(map.m_nCount, 1);
        map.SetAt(8, Tracked(80));
        // The temporary Tracked(80) is gone by the end of the SetAt statement, which leaves the
        // values stored under 7 and 8.
        EXPECT_EQ(Tracked::s_nLive, 2);
        map.RemoveKey(7);
        EXPECT_EQ(Tracked::s_nLive, 1);
    }
    EXPECT_EQ(Tracked::s_nLive, 0);
}

TEST(CClibMap, StringValuesAreOwnedAndReleased) {
    CClibMap<TClibStr, TClibStr> map(1);
    map["key"] = "value";
    map.SetAt("other", TClibStr("x"));
    // operator[] returns a reference to the stored string, so += changes the value in place and
    // adds no second entry.
    map["key"] += "!";
    TClibStr value;
    EXPECT_TRUE(map.Lookup("key", value));
    EXPECT_STREQ(value.Str(), "value!");
    map.RemoveAll();
    EXPECT_EQ(map.m_nCount, 0);
    EXPECT_EQ(map.m_pHashTable, nullptr);
    EXPECT_EQ(map.m_nHashTableSize, 17u);
}

TEST(CClibMap, KeyTypeWithItsOwnHash) {
    CClibMap<RouteKey, int> map(1);
    map.SetAt(RouteKey{1, 80, 9}, 1);
    map.SetAt(RouteKey{2, 80, 9}, 2);
    map.SetAt(RouteKey{1, 80, 10}, 3);
    UINT nHash = 0;
    // Keys {1, 80, 9} and {2, 80, 9} share bucket 9; finding the right one needs the full
    // comparison along the chain.
    EXPECT_NE(map.GetAssocAt(RouteKey{2, 80, 9}, nHash), nullptr);
    EXPECT_EQ(nHash, 9u);
    int value = 0;
    EXPECT_TRUE(map.Lookup(RouteKey{1, 80, 10}, value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(map.Lookup(RouteKey{1, 81, 9}, value));
}

// Random operations against std::map, with a small table so chains grow long.
TEST(CClibMap, AgreesWithAReferenceMap) {
    std::mt19937 random(777);
    CClibMap<TClibStr, int> map(3);
    std::map<std::string, int> reference;
    for (int step = 0; step < 5000; ++step) {
        std::string key = "k" + std::to_string(random() % 300);
        int value = static_cast<int>(random() % 100000);
        // Two of four outcomes insert and one removes, so about two thirds of the 300 keys are
        // present once the mix settles: some 200 entries in 17 buckets, or about 12 a chain.
        switch (random() % 4) {
            case 0:
            case 1:
                // SetAt returns true when it replaced a value. The reference must be asked before
                // it is updated on the next line, or the key would always count as present.
                EXPECT_EQ(map.SetAt(key.c_str(), value), reference.count(key) == 1) << key;
                reference[key] = value;
                break;
            case 2: EXPECT_EQ(map.RemoveKey(key.c_str()), reference.erase(key) == 1) << key; break;
            default: {
                int found = -1;
                bool present = map.Lookup(key.c_str(), found);
                ASSERT_EQ(present, reference.count(key) == 1) << key;
                // reference[key] inserts a missing key, so it is read only for a present one;
                // otherwise the size check after the switch would fail.
                if (present) {
                    EXPECT_EQ(found, reference[key]) << key;
                }
            }
        }
        ASSERT_EQ(map.m_nCount, static_cast<int>(reference.size())) << "step " << step;
    }
    std::map<std::string, int> walked;
    POSITION pos = map.GetStartPosition();
    while (pos) {
        TClibStr key;
        int value;
        map.GetNextAssoc(pos, key, value);
        // emplace reports false for a key already walked, which catches an entry visited twice.
        EXPECT_TRUE(walked.emplace(key.Str(), value).second) << key.Str();
    }
    EXPECT_EQ(walked, reference);
}

}  // namespace
