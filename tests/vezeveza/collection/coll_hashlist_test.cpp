/*
 * Checks THashList from coll_hashlist.h, a set of keys kept in chained buckets whose nodes come
 * from blocks. The constructor takes the number of nodes per block and a hash shift; the table
 * itself appears with the first Add or an explicit InitHashTable, and goes away with the last key
 * while m_bAutoFree is set. The tests read buckets, nodes and blocks directly to fix bucket
 * numbers, node reuse, iteration order and the effect of Rehash. A random run against std::set
 * closes the file.
 */
#include "vezeveza/collection/coll_hashlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

// Collects the keys in walking order. GetNext hands out the key at pos and moves pos on, setting
// it to null after the last key, which ends the loop.
template <class K>
std::vector<K> KeysInOrder(const THashList<K>& set) {
    std::vector<K> keys;
    for (POSITION pos = set.GetStartPosition(); pos;) {
        K key;
        set.GetNext(pos, key);
        keys.push_back(key);
    }
    return keys;
}

// Makes a pointer key from a number. The result is only hashed and compared, so it need not point
// to real memory.
void* Address(std::uintptr_t value) { return reinterpret_cast<void*>(value); }

TEST(THashList, NewSetHasNoTableAndFindsNothing) {
    THashList<DWORD> set(10, 0);
    EXPECT_EQ(set.m_nHashTableSize, 17u);
    EXPECT_TRUE(set.m_bAutoFree);
    EXPECT_FALSE(set.Lookup(1));
    EXPECT_FALSE(set.RemoveKey(1));
    UINT bucket = 0;
    EXPECT_EQ(set.GetAssocAt(20, bucket), nullptr);
    EXPECT_EQ(bucket, 3u);
    EXPECT_EQ(set.m_pHashTable, nullptr);
    EXPECT_EQ(set.m_pBlocks, nullptr);
    EXPECT_EQ(set.GetStartPosition(), nullptr);

    set.Add(20);
    ASSERT_NE(set.m_pHashTable, nullptr);
    // 20 mod 17 is 3, so that bucket alone is filled; the other sixteen must be null, or a search
    // would follow a wild pointer.
    for (UINT i = 0; i < 17; ++i) EXPECT_EQ(set.m_pHashTable[i] != nullptr, i == 3) << i;
    EXPECT_TRUE(set.Lookup(20));
}

TEST(THashList, AddingAKeyTwiceKeepsOneNode) {
    THashList<WORD> set(10, 0);
    set.Add(5);
    set.Add(5);
    EXPECT_EQ(set.m_nCount, 1);
    EXPECT_EQ(KeysInOrder(set), std::vector<WORD>{5});
}

TEST(THashList, SharedBucketIteratesNewestFirst) {
    THashList<DWORD> set(10, 0);
    set.Add(1);
    set.Add(18);
    UINT b1;
    UINT b18;
    set.GetAssocAt(1, b1);
    set.GetAssocAt(18, b18);
    EXPECT_EQ(b1, 1u);
    EXPECT_EQ(b18, 1u);
    set.Add(0);
    set.Add(16);
    // 1 and 18 share bucket 1, where the newer 18 comes first. Buckets are walked in rising order,
    // so 0 leads and 16, in the last bucket, ends the list although it was added last.
    EXPECT_EQ(KeysInOrder(set), (std::vector<DWORD>{0, 18, 1, 16}));
}

TEST(THashList, BucketsOfKeys) {
    struct Case {
        const char* note;
        std::uintptr_t key;
        UINT shift;
        UINT expected;
    };
    // Pointers are always shifted right by 4: 0x1000 and 0x1008 both give 256, and 256 mod 17 is
    // 1. For 2^36 + 16 the result is 2^32 + 1, cut to 1; without the cut the bucket would be 2.
    const Case pointers[] = {
        {"0x1000", 0x1000, 0, 256 % 17},
        {"0x1008 shares the bucket of 0x1000", 0x1008, 0, 256 % 17},
        {"the shift is not applied to pointers", 0x1008, 4, 256 % 17},
        {"2^36 + 16 keeps the low 32 bits", (std::uintptr_t{1} << 36) + 16, 0, 1},
    };
    for (const Case& c : pointers) {
        SCOPED_TRACE(c.note);
        THashList<void*> set(10, c.shift);
        // 999 is no valid bucket, so a GetAssocAt that failed to write the number would show up.
        UINT bucket = 999;
        set.GetAssocAt(Address(c.key), bucket);
        EXPECT_EQ(bucket, c.expected);
    }
    // 0x1200 shifted by 8 is 18, which is bucket 1. The shift counts modulo 32, so 40 acts as 8.
    const Case words[] = {
        {"0x1234", 0x1234, 0, 2},
        {"0x1200 shift 8", 0x1200, 8, 1},
        {"0x1200 shift 40 is shift 8", 0x1200, 40, 1},
    };
    for (const Case& c : words) {
        SCOPED_TRACE(c.note);
        THashList<WORD> wordSet(10, c.shift);
        THashList<DWORD> dwordSet(10, c.shift);
        UINT bucket = 999;
        wordSet.GetAssocAt(static_cast<WORD>(c.key), bucket);
        EXPECT_EQ(bucket, c.expected);
        bucket = 999;
        dwordSet.GetAssocAt(static_cast<DWORD>(c.key), bucket);
        EXPECT_EQ(bucket, c.expected);
    }
}

TEST(THashList, RemovingTheLastKeyFreesEverythingKeepingTheSize) {
    THashList<DWORD> set(10, 0);
    set.InitHashTable(256, true);
    ASSERT_NE(set.m_pHashTable, nullptr);
    set.Add(7);
    set.Add(300);
    EXPECT_TRUE(set.RemoveKey(7));
    EXPECT_NE(set.m_pHashTable, nullptr);
    EXPECT_TRUE(set.RemoveKey(300));
    EXPECT_EQ(set.m_pHashTable, nullptr);
    EXPECT_EQ(set.m_pBlocks, nullptr);
    EXPECT_EQ(set.m_pNodeFree, nullptr);
    EXPECT_EQ(set.m_nHashTableSize, 256u);
    set.Add(255);
    ASSERT_NE(set.m_pHashTable, nullptr);
    // Bucket 255 exists only if the table was allocated again with the kept size of 256.
    EXPECT_NE(set.m_pHashTable[255], nullptr);
}

TEST(THashList, RemovingAnAbsentKeyChangesNothing) {
    THashList<void*> set(10, 0);
    set.Add(Address(0x1000));
    // Both addresses hash to the same bucket, so the chain is searched and only the comparison of
    // full keys can reject 0x1008.
    EXPECT_FALSE(set.RemoveKey(Address(0x1008)));
    EXPECT_EQ(set.m_nCount, 1);
    EXPECT_TRUE(set.Lookup(Address(0x1000)));
}

TEST(THashList, FreedNodesAreReusedLastFreedFirst) {
    THashList<DWORD> set(4, 0);
    set.Add(1);
    set.Add(2);
    // Key 3 stays in the set throughout. It keeps the count above 0, so the removals below do not
    // trigger the auto-free that would release the block under n1 and n2.
    set.Add(3);
    UINT bucket;
    auto* n1 = set.GetAssocAt(1, bucket);
    auto* n2 = set.GetAssocAt(2, bucket);
    EXPECT_EQ(reinterpret_cast<char*>(n1), static_cast<char*>(set.m_pBlocks->data()));
    EXPECT_EQ(n2, n1 + 1);
    set.RemoveKey(1);
    set.RemoveKey(2);
    // Freed nodes form a stack: 2 was removed last, so its node is taken first, then that of 1.
    set.Add(40);
    EXPECT_EQ(set.GetAssocAt(40, bucket), n2);
    set.Add(41);
    EXPECT_EQ(set.GetAssocAt(41, bucket), n1);
}

TEST(THashList, WalkSurvivesRemovingTheKeyJustReceived) {
    THashList<DWORD> set(3, 0);
    std::set<DWORD> expected;
    for (DWORD k = 0; k < 100; k += 7) {
        set.Add(k);
        expected.insert(k);
    }
    std::set<DWORD> seen;
    for (POSITION pos = set.GetStartPosition(); pos;) {
        DWORD key;
        set.GetNext(pos, key);
        EXPECT_TRUE(seen.insert(key).second) << key;
        // Safe during the walk because pos already names the next node. Removing the last key
        // frees the table too, but by then pos is null.
        EXPECT_TRUE(set.RemoveKey(key));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(set.m_nCount, 0);
    EXPECT_EQ(set.m_pHashTable, nullptr);
}

TEST(THashList, RehashKeepsEveryKey) {
    THashList<void*> set(10, 4);
    set.Rehash(64);
    EXPECT_EQ(set.m_pHashTable, nullptr) << "no table yet: only the size changes";
    EXPECT_EQ(set.m_nHashTableSize, 64u);
    std::set<void*> reference;
    for (std::uintptr_t i = 1; i <= 3000; ++i) {
        // Multiples of 48 give distinct addresses, and 7, looked up later, is not one of them.
        set.Add(Address(i * 48));
        reference.insert(Address(i * 48));
    }
    ASSERT_TRUE(set.Rehash(1024));
    EXPECT_EQ(set.m_nHashTableSize, 1024u);
    EXPECT_EQ(set.m_nCount, 3000);
    for (void* key : reference) ASSERT_TRUE(set.Lookup(key));
    EXPECT_FALSE(set.Lookup(Address(7)));
    // Every key sits in the bucket its hash names in the new table.
    for (UINT bucket = 0; bucket < set.m_nHashTableSize; ++bucket) {
        for (auto* node = set.m_pHashTable[bucket]; node; node = node->pNext) {
            UINT nHash = 0;
            // Hashing the key again must lead to this very node and bucket; a node left in its old
            // chain by Rehash would still be walked but not found by Lookup.
            ASSERT_EQ(set.GetAssocAt(node->key, nHash), node);
            ASSERT_EQ(nHash, bucket);
        }
    }
    std::vector<void*> keys = KeysInOrder(set);
    EXPECT_EQ(std::set<void*>(keys.begin(), keys.end()), reference);
    for (void* key : reference) ASSERT_TRUE(set.RemoveKey(key));
    EXPECT_EQ(set.m_pHashTable, nullptr) << "emptied: freed";
    EXPECT_EQ(set.m_nHashTableSize, 1024u);
}

TEST(THashList, AgreesWithAReferenceSet) {
    THashList<WORD> set(10, 0);
    set.InitHashTable(256, true);
    std::set<WORD> reference;
    std::mt19937 random(11);
    for (int step = 0; step < 5000; ++step) {
        auto key = static_cast<WORD>(random() % 700);
        if (random() % 2) {
            set.Add(key);
            reference.insert(key);
        } else {
            EXPECT_EQ(set.RemoveKey(key), reference.erase(key) == 1);
        }
        ASSERT_EQ(set.m_nCount, static_cast<int>(reference.size()));
        // The count is tested first because begin() of an empty reference must not be
        // dereferenced.
        ASSERT_TRUE(set.m_nCount == 0 || set.Lookup(*reference.begin()));
    }
    std::vector<WORD> keys = KeysInOrder(set);
    EXPECT_EQ(std::set<WORD>(keys.begin(), keys.end()), reference);
    // Building a std::set merges repeated keys, so the sizes are compared as well to catch a key
    // walked twice.
    EXPECT_EQ(keys.size(), reference.size());
}

}  // namespace
