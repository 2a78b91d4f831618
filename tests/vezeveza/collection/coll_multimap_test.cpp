/*
 * Exercises TMultiMap, which keeps one set of DWORD entries in two hash tables, by key and by
 * value, so that a value leads back to the keys holding it. SetAt and RemoveKey must keep both
 * tables, the same-value groups, the count and the free entries in step, so the tests read m_p...
 * fields directly as well as calling Lookup, FindValue and the walks. Expected buckets are the
 * number, shifted right if a shift was given, modulo the table size. Most cases use small
 * hand-traced maps; one runs random operations against std::map.
 */
#include "vezeveza/collection/coll_multimap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "support/check_reports.h"

namespace {

// Collects a value's keys in group order. FindValue gives the position of the group's head, and
// GetNextKey hands out a key and moves pos on, leaving it null after the last one. An unknown
// value gives an empty vector.
std::vector<DWORD> KeysOf(const TMultiMap& map, DWORD value) {
    std::vector<DWORD> keys;
    for (POSITION pos = map.FindValue(value); pos;) {
        DWORD key;
        map.GetNextKey(pos, key);
        keys.push_back(key);
    }
    return keys;
}

TEST(TMultiMap, NewMapFindsNothingWithoutAllocating) {
    TMultiMap map(10, 0, 0);
    DWORD value = 5;
    EXPECT_FALSE(map.Lookup(1, value));
    EXPECT_EQ(value, 5u);
    EXPECT_FALSE(map.RemoveKey(1));
    EXPECT_EQ(map.FindValue(7), nullptr);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    UINT nHash = 99;
    // The bucket number is written even though no table exists yet: 20 % 17 = 3 for the key, and
    // 35 % 17 = 1 for the value below.
    EXPECT_EQ(map.GetAssocAt(20, nHash), nullptr);
    EXPECT_EQ(nHash, 3u);
    EXPECT_EQ(map.GetValueAssocAt(35, nHash), nullptr);
    EXPECT_EQ(nHash, 1u);
    EXPECT_EQ(map.m_pKeyHashTable, nullptr);
    EXPECT_EQ(map.m_pValueHashTable, nullptr);
    EXPECT_EQ(map.m_pBlocks, nullptr);
    EXPECT_EQ(map.m_nHashTableSize, 17u);
    EXPECT_TRUE(map.m_bAutoFree);
}

TEST(TMultiMap, GroupsListTheHeadThenTheNewestKeys) {
    TMultiMap map(10, 0, 0);
    EXPECT_FALSE(map.SetAt(1, 7));
    EXPECT_FALSE(map.SetAt(2, 7));
    EXPECT_FALSE(map.SetAt(3, 7));
    // The first key stays head and later ones are linked right behind it: 1, then 1 2, then 1 3 2.
    EXPECT_EQ(KeysOf(map, 7), (std::vector<DWORD>{1, 3, 2}));
    EXPECT_EQ(map.m_nCount, 3);

    EXPECT_TRUE(map.RemoveKey(1));
    EXPECT_EQ(KeysOf(map, 7), (std::vector<DWORD>{3, 2}));
    UINT nHash;
    // Removing head 1 must promote its successor 3 in the value table, or the rest of the group
    // would be unreachable by value.
    ASSERT_NE(map.GetValueAssocAt(7, nHash), nullptr);
    EXPECT_EQ(map.GetValueAssocAt(7, nHash)->key, 3u);

    // SetAt returns true because key 2 exists. The entry moves from group 7 to group 9, so the
    // count stays at 2.
    EXPECT_TRUE(map.SetAt(2, 9));
    EXPECT_EQ(KeysOf(map, 7), (std::vector<DWORD>{3}));
    EXPECT_EQ(KeysOf(map, 9), (std::vector<DWORD>{2}));
    DWORD value = 0;
    EXPECT_TRUE(map.Lookup(2, value));
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(map.m_nCount, 2);
}

TEST(TMultiMap, SettingTheSameValueAgain) {
    TMultiMap map(10, 0, 0);
    for (DWORD key : {1u, 2u, 3u, 4u}) map.SetAt(key, 7);
    ASSERT_EQ(KeysOf(map, 7), (std::vector<DWORD>{1, 4, 3, 2}));
    // Re-attached right after the head.
    EXPECT_TRUE(map.SetAt(2, 7));
    EXPECT_EQ(KeysOf(map, 7), (std::vector<DWORD>{1, 2, 4, 3}));
    // The head itself: its successor becomes head, then it follows it.
    EXPECT_TRUE(map.SetAt(1, 7));
    EXPECT_EQ(KeysOf(map, 7), (std::vector<DWORD>{2, 1, 4, 3}));
    for (DWORD key : {1u, 2u, 3u, 4u}) {
        DWORD value = 0;
        EXPECT_TRUE(map.Lookup(key, value));
        EXPECT_EQ(value, 7u);
    }
    EXPECT_EQ(map.m_nCount, 4);

    // Alone in its group, in a value bucket shared with other groups (7, 24
    // and 41 all fall into bucket 7): the group comes back at the bucket's
    // front.
    map.SetAt(10, 24);
    map.SetAt(11, 41);
    UINT nHash;
    // Group heads are pushed at the front of their bucket, so 41, the latest new value, precedes
    // 24 and 7.
    EXPECT_EQ(map.m_pValueHashTable[7]->value, 41u);
    EXPECT_TRUE(map.SetAt(10, 24));
    EXPECT_EQ(map.m_pValueHashTable[7]->value, 24u);
    EXPECT_EQ(map.GetValueAssocAt(24, nHash)->pNextValue->value, 41u);
    EXPECT_EQ(KeysOf(map, 7), (std::vector<DWORD>{2, 1, 4, 3}));
    EXPECT_EQ(KeysOf(map, 41), (std::vector<DWORD>{11}));
}

TEST(TMultiMap, RemovingTheLastKeyReleasesEverything) {
    TMultiMap map(4, 0, 0);
    // With false the call just records the size; the first SetAt allocates the tables.
    map.InitHashTable(5, false);
    EXPECT_EQ(map.m_pKeyHashTable, nullptr);
    map.SetAt(1, 1);
    map.SetAt(2, 1);
    ASSERT_NE(map.m_pKeyHashTable, nullptr);
    ASSERT_NE(map.m_pValueHashTable, nullptr);
    ASSERT_NE(map.m_pBlocks, nullptr);
    EXPECT_TRUE(map.RemoveKey(2));
    // One entry is still in use, so the shared block has to stay.
    EXPECT_NE(map.m_pBlocks, nullptr);
    EXPECT_TRUE(map.RemoveKey(1));
    EXPECT_EQ(map.m_nCount, 0);
    EXPECT_EQ(map.m_pKeyHashTable, nullptr);
    EXPECT_EQ(map.m_pValueHashTable, nullptr);
    EXPECT_EQ(map.m_pBlocks, nullptr);
    EXPECT_EQ(map.m_pNodeFree, nullptr);
    // Releasing the tables keeps the chosen size, so key 6 lands in bucket 6 % 5 = 1 when they are
    // built again.
    EXPECT_EQ(map.m_nHashTableSize, 5u);
    map.SetAt(6, 1);
    UINT nHash;
    EXPECT_NE(map.GetAssocAt(6, nHash), nullptr);
    EXPECT_EQ(nHash, 1u);
    EXPECT_EQ(map.m_pKeyHashTable[1]->key, 6u);
}

TEST(TMultiMap, InitHashTableAllocatesBothTablesAtOnce) {
    TMultiMap map(4, 0, 0);
    map.InitHashTable(3, true);
    ASSERT_NE(map.m_pKeyHashTable, nullptr);
    ASSERT_NE(map.m_pValueHashTable, nullptr);
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(map.m_pKeyHashTable[i], nullptr);
        EXPECT_EQ(map.m_pValueHashTable[i], nullptr);
    }
    // An existing table is not enough for a walk: with no entries the start position is null.
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.RemoveAll();
    EXPECT_EQ(map.m_pKeyHashTable, nullptr);
    EXPECT_EQ(map.m_nHashTableSize, 3u);
}

TEST(TMultiMap, ShiftsApplyToTheirOwnTable) {
    TMultiMap map(4, 16, 0);
    UINT keyBucket1, keyBucket2, valueBucket1, valueBucket2;
    map.GetAssocAt(0x00050001, keyBucket1);
    map.GetAssocAt(0x0005FFFF, keyBucket2);
    // 0x00050001 >> 16 and 0x0005FFFF >> 16 are both 5. The value shift is 0, so the same numbers
    // used as values fall into buckets 6 and 5.
    EXPECT_EQ(keyBucket1, 5u);
    EXPECT_EQ(keyBucket2, 5u);
    map.GetValueAssocAt(0x00050001, valueBucket1);
    map.GetValueAssocAt(0x0005FFFF, valueBucket2);
    EXPECT_EQ(valueBucket1, 0x00050001u % 17);
    EXPECT_EQ(valueBucket2, 0x0005FFFFu % 17);
    EXPECT_NE(valueBucket1, valueBucket2);

    map.SetAt(0x00050001, 1);
    map.SetAt(0x0005FFFF, 2);
    EXPECT_EQ(map.m_pKeyHashTable[5]->key, 0x0005FFFFu);
    EXPECT_EQ(map.m_pKeyHashTable[5]->pNext->key, 0x00050001u);

    TMultiMap byValue(4, 0, 36);  // 36 mod 32 = 4
    UINT b;
    byValue.GetValueAssocAt(0x35, b);
    // 0x35 >> 4 = 3, while the unshifted 0x35 would give 53 % 17 = 2.
    EXPECT_EQ(b, 3u);
}

TEST(TMultiMap, WalkOrderOverTheKeyTable) {
    TMultiMap map(3, 0, 0);
    for (DWORD key : {18u, 1u, 35u, 2u, 16u}) map.SetAt(key, key * 10);
    std::vector<DWORD> keys;
    POSITION pos = map.GetStartPosition();
    // The start is a marker, not an entry; the first GetNextAssoc call looks up the first occupied
    // bucket.
    ASSERT_EQ(pos, BEFORE_START_POSITION);
    while (pos) {
        DWORD key, value;
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(value, key * 10);
        keys.push_back(key);
    }
    // Bucket 1 holds 35, 1, 18 (newest first), bucket 2 holds 2, bucket 16
    // holds 16.
    EXPECT_EQ(keys, (std::vector<DWORD>{35, 1, 18, 2, 16}));

    // Removing each key as it is received.
    pos = map.GetStartPosition();
    while (pos) {
        DWORD key, value;
        map.GetNextAssoc(pos, key, value);
        // This works because GetNextAssoc has already moved pos to the following entry before the
        // current one is removed.
        EXPECT_TRUE(map.RemoveKey(key));
    }
    EXPECT_EQ(map.m_nCount, 0);
}

TEST(TMultiMap, FreedEntriesAreReusedFirst) {
    TMultiMap map(2, 0, 0);
    map.SetAt(1, 1);
    map.SetAt(2, 1);
    map.SetAt(3, 1);
    UINT nHash;
    TMultiMap::CAssoc* second = map.GetAssocAt(2, nHash);
    // Two other entries remain, so the block is not released and the pointer in second can still
    // be compared and read.
    EXPECT_TRUE(map.RemoveKey(2));
    map.SetAt(4, 2);
    EXPECT_EQ(map.GetAssocAt(4, nHash), second);
    // Value 2 starts a new group in an empty bucket, so the reused entry must have neither a
    // bucket neighbour nor a group successor.
    EXPECT_EQ(second->pNextValue, nullptr);
    EXPECT_EQ(second->pNextSameValue, nullptr);
}

// Random operations against a reference: every key's value, and for every
// value the set of its keys.
TEST(TMultiMap, AgreesWithAReference) {
    // The fixed seed makes a failing step number repeatable.
    std::mt19937 rng(12345);
    TMultiMap map(7, 0, 0);
    // Five buckets for 40 keys and 9 values force collisions in both tables.
    map.InitHashTable(5, false);
    std::map<DWORD, DWORD> ref;
    for (int step = 0; step < 5000; ++step) {
        DWORD key = rng() % 40;
        DWORD value = rng() % 9;
        if (rng() % 3 == 0) {
            ASSERT_EQ(map.RemoveKey(key), ref.erase(key) == 1) << step;
        } else {
            // The result is compared with the reference before the reference is updated, since
            // SetAt reports whether the key was there beforehand.
            ASSERT_EQ(map.SetAt(key, value), ref.count(key) == 1) << step;
            ref[key] = value;
        }
        ASSERT_EQ(map.m_nCount, static_cast<int>(ref.size())) << step;
        if (step % 50 != 0) continue;
        for (DWORD v = 0; v < 9; ++v) {
            // A multiset ignores group order but still exposes a key listed twice.
            std::multiset<DWORD> want;
            for (const auto& [k, val] : ref) {
                if (val == v) want.insert(k);
            }
            std::vector<DWORD> got = KeysOf(map, v);
            ASSERT_EQ(std::multiset<DWORD>(got.begin(), got.end()), want) << step << " value " << v;
        }
        for (DWORD k = 0; k < 40; ++k) {
            DWORD value = 0;
            bool present = map.Lookup(k, value);
            ASSERT_EQ(present, ref.count(k) == 1) << step;
            if (present) {
                ASSERT_EQ(value, ref[k]) << step;
            }
        }
    }
}

TEST(TMultiMap, NoReportsInOrdinaryUse) {
    kivtest::CheckReports reports;
    // One entry per block makes the map allocate as often as possible. The last loop both adds the
    // 50 removed even keys again and moves many of the odd ones to another value group.
    TMultiMap map(1, 0, 0);
    for (DWORD key = 0; key < 100; ++key) map.SetAt(key, key % 3);
    for (DWORD key = 0; key < 100; key += 2) map.RemoveKey(key);
    for (DWORD key = 0; key < 100; ++key) map.SetAt(key, key % 5);
    EXPECT_TRUE(reports.empty()) << reports.text();
}

}  // namespace
