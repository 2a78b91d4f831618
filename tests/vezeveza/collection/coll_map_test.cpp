/*
 * Checks TMap from coll_map.h, a map with chained buckets whose entries are cut from blocks of a
 * fixed number of entries. The tests follow an entry through its life: NewAssoc takes it from the
 * free list, SetAt or GetOrAdd links it into a bucket, RemoveKey gives it back through FreeAssoc,
 * and with m_bAutoFree set the last one releases the table and all blocks. Tables of cases fix how
 * integer, word, 64-bit and pointer keys turn into bucket numbers under different shifts. The last
 * test compares random operations with a std::map.
 */
#include "vezeveza/collection/coll_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using U64 = std::uint64_t;

// Returns the keys in walking order and drops the values. GetNextAssoc moves pos on and sets it to
// null after the last entry.
template <class K, class V>
std::vector<K> CollMapKeysInOrder(const TMap<K, V>& map) {
    std::vector<K> keys;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        K key;
        V value;
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key);
    }
    return keys;
}

// Makes a pointer-sized key or value from a number; it is stored, hashed and compared but not
// dereferenced.
void* CollMapAddress(std::uintptr_t value) { return reinterpret_cast<void*>(value); }

TEST(TMap, BlockSizeBelowOneAddsNothing) {
    // A block of 0 entries can supply none, so SetAt and GetOrAdd have nothing to link. They must
    // report false and 0 and leave the count alone instead of using a null entry.
    TMap<DWORD, DWORD> map(0, 0);
    EXPECT_FALSE(map.SetAt(1, 2));
    EXPECT_EQ(map.GetOrAdd(3), 0u);
    EXPECT_EQ(map.m_nCount, 0);
    DWORD value = 99;
    EXPECT_FALSE(map.Lookup(1, value));
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(TMap, NewMapHasNoTableAndLookupsDoNotAllocate) {
    TMap<DWORD, DWORD> map(1, 0);
    EXPECT_EQ(map.m_nHashTableSize, 17u);
    EXPECT_TRUE(map.m_bAutoFree);
    DWORD value = 99;
    EXPECT_FALSE(map.Lookup(5, value));
    // A failed Lookup leaves the caller's variable as it was.
    EXPECT_EQ(value, 99u);
    // LookupValue returns 0 for a missing key, so it can't tell that from a stored 0; Lookup can.
    EXPECT_EQ(map.LookupValue(5), 0u);
    UINT bucket = 0;
    EXPECT_EQ(map.GetAssocAt(22, bucket), nullptr);
    EXPECT_EQ(bucket, 5u);
    EXPECT_FALSE(map.RemoveKey(5));
    EXPECT_EQ(map.m_pHashTable, nullptr);
    EXPECT_EQ(map.m_pBlocks, nullptr);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(TMap, FirstSetAtAllocatesZeroedTableSecondReplaces) {
    TMap<DWORD, void*> map(1, 0);
    int a = 0;
    int b = 0;
    EXPECT_FALSE(map.SetAt(3, &a));
    ASSERT_NE(map.m_pHashTable, nullptr);
    // 3 mod 17 is 3, so that bucket alone is filled. The others must be null, because every chain
    // walk relies on null to end.
    for (UINT i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(map.m_pHashTable[i] != nullptr, i == 3);
    }
    EXPECT_TRUE(map.SetAt(3, &b));
    EXPECT_EQ(map.m_nCount, 1);
    EXPECT_EQ(map.LookupValue(3), &b);
}

TEST(TMap, RemovingTheLastEntryFreesTableAndBlocksKeepingTheSize) {
    TMap<void*, void*> map(1, 0);
    map.InitHashTable(1024, true);
    ASSERT_NE(map.m_pHashTable, nullptr);
    map.SetAt(CollMapAddress(0x1000), CollMapAddress(1));
    EXPECT_TRUE(map.RemoveKey(CollMapAddress(0x1000)));
    EXPECT_EQ(map.m_pHashTable, nullptr);
    EXPECT_EQ(map.m_pBlocks, nullptr);
    EXPECT_EQ(map.m_pNodeFree, nullptr);
    EXPECT_EQ(map.m_nHashTableSize, 1024u);
    // The next insertion allocates a table of that size: the address below
    // lands in bucket 1023, which a 17-bucket table does not have.
    map.SetAt(CollMapAddress(1023 << 4), CollMapAddress(2));
    ASSERT_NE(map.m_pHashTable, nullptr);
    EXPECT_NE(map.m_pHashTable[1023], nullptr);
}

TEST(TMap, BlockSizeOneCreatesABlockPerEntryAndReusesTheLastFreed) {
    TMap<DWORD, DWORD> map(1, 0);
    map.SetAt(1, 10);
    TCollBucket* first = map.m_pBlocks;
    map.SetAt(2, 20);
    TCollBucket* second = map.m_pBlocks;
    map.SetAt(3, 30);
    EXPECT_NE(first, second);
    // m_pBlocks names the newest block and pNext leads to older ones; the destructor and RemoveAll
    // depend on this chain to reach every block.
    EXPECT_EQ(second->pNext, first);
    EXPECT_EQ(map.m_pBlocks->pNext, second);
    UINT bucket;
    auto* e1 = map.GetAssocAt(1, bucket);
    auto* e2 = map.GetAssocAt(2, bucket);
    // Key 3 stays in the map, so the count does not reach 0 and auto-free leaves the blocks, and
    // with them e1 and e2, alive.
    map.RemoveKey(1);
    map.RemoveKey(2);
    TCollBucket* blocks = map.m_pBlocks;
    map.SetAt(4, 40);
    EXPECT_EQ(map.GetAssocAt(4, bucket), e2);
    map.SetAt(5, 50);
    EXPECT_EQ(map.GetAssocAt(5, bucket), e1);
    // Keys 4 and 5 took the two freed entries, so no further block was allocated.
    EXPECT_EQ(map.m_pBlocks, blocks);
    EXPECT_EQ(map.LookupValue(3), 30u);
}

TEST(TMap, BlocksHandOutEntriesInAddressOrder) {
    TMap<WORD, DWORD> map(4, 0);
    map.SetAt(1, 1);
    map.SetAt(2, 2);
    UINT bucket;
    auto* e1 = reinterpret_cast<char*>(map.GetAssocAt(1, bucket));
    auto* e2 = reinterpret_cast<char*>(map.GetAssocAt(2, bucket));
    // The first entry lies at the very start of the block's data and the second directly behind
    // it, so the free list of a new block runs in rising address order.
    EXPECT_EQ(e1, static_cast<char*>(map.m_pBlocks->data()));
    EXPECT_EQ(e2, e1 + sizeof(TMap<WORD, DWORD>::CAssoc));
}

// Reaches the internal steps that take and give back entries.
class StepMap : public TMap<TClibStr, TClibStr> {
public:
    // Two entries per block and no shift. The using declarations below make the two inherited
    // steps callable from the tests.
    StepMap() : TMap(2, 0) {}
    using TMap::FreeAssoc;
    using TMap::NewAssoc;
};

TEST(TMap, NewAssocTakesAnUnlinkedEmptyEntryAndFreeAssocPutsItFirstForReuse) {
    StepMap map;
    // Needed for the pointers a and b: with auto-free on, giving back the second entry would bring
    // the count to 0 and release the block they point into.
    map.m_bAutoFree = false;
    StepMap::CAssoc* a = map.NewAssoc();
    ASSERT_NE(a, nullptr);
    // NewAssoc counts the entry itself, before the caller has linked it into a bucket, so each
    // call must be paired with one FreeAssoc.
    EXPECT_EQ(map.m_nCount, 1);
    EXPECT_EQ(a->pNext, nullptr);
    EXPECT_TRUE(a->key.IsEmpty());
    EXPECT_TRUE(a->value.IsEmpty());
    EXPECT_EQ(map.m_pHashTable, nullptr) << "taking an entry links it nowhere";
    EXPECT_EQ(static_cast<void*>(a), map.m_pBlocks->data());
    StepMap::CAssoc* b = map.NewAssoc();
    EXPECT_EQ(b, a + 1) << "entries of a block come in address order";
    a->value = "held";
    // b goes back first and a second, so a becomes the head of the free list and is the next to be
    // handed out.
    map.FreeAssoc(b);
    map.FreeAssoc(a);
    EXPECT_EQ(map.m_nCount, 0);
    EXPECT_EQ(map.m_pNodeFree, a);
    EXPECT_NE(map.m_pBlocks, nullptr) << "without auto-free the block stays";
    StepMap::CAssoc* again = map.NewAssoc();
    EXPECT_EQ(again, a) << "the entry given back last is reused first";
    // The string "held" must be gone: an entry is constructed anew each time it is taken, so
    // nothing of its former contents shows.
    EXPECT_TRUE(again->value.IsEmpty());
    map.FreeAssoc(again);
}

TEST(TMap, FreeAssocOfTheLastEntryReleasesEverythingUnderAutoFree) {
    StepMap map;
    StepMap::CAssoc* a = map.NewAssoc();
    ASSERT_NE(a, nullptr);
    // The release happens in FreeAssoc itself when the count reaches 0, even though no table was
    // ever allocated.
    map.FreeAssoc(a);
    EXPECT_EQ(map.m_nCount, 0);
    EXPECT_EQ(map.m_pBlocks, nullptr);
    EXPECT_EQ(map.m_pNodeFree, nullptr);
}

// One row for the bucket tables. The key is held in 64 bits so that the same struct serves every
// key type; each test narrows it to its own.
struct CollMapBucketCase {
    const char* note;
    U64 key;
    UINT shift;
    UINT buckets;
    UINT expected;
};

TEST(TMap, BucketsOfIntegerKeys) {
    // The key is shifted, then taken modulo the table size: 0x12345678 >> 16 is 0x1234 = 4660 =
    // 274 * 17 + 2. For 32-bit keys the shift counts modulo 32, so 32 and 65536 both act as 0.
    // 1000 = 3 * 256 + 232.
    const CollMapBucketCase cases[] = {
        {"0x1234, shift 0", 0x1234, 0, 17, 2},
        {"0x12345678, shift 0", 0x12345678, 0, 17, 4},
        {"0x12345678, shift 16", 0x12345678, 16, 17, 2},
        {"0x12345678, shift 65536 is shift 0", 0x12345678, 65536, 17, 4},
        {"0x12345678, shift 32 is shift 0", 0x12345678, 32, 17, 4},
        {"largest key", 0xFFFFFFFF, 0, 17, 0},
        {"256 buckets", 1000, 0, 256, 232},
    };
    for (const CollMapBucketCase& c : cases) {
        SCOPED_TRACE(c.note);
        TMap<DWORD, DWORD> map(1, c.shift);
        // With false only the size is set; the table is allocated by the SetAt further down.
        map.InitHashTable(c.buckets, false);
        UINT bucket = 999;
        map.GetAssocAt(static_cast<DWORD>(c.key), bucket);
        EXPECT_EQ(bucket, c.expected);
        map.SetAt(static_cast<DWORD>(c.key), 1);
        EXPECT_NE(map.m_pHashTable[c.expected], nullptr);
    }
}

TEST(TMap, BucketsOfWordKeys) {
    // 0xFFFF and 0xFFFF >> 8 = 255 are both multiples of 17, so both give 0. 0x1200 >> 8 is 18,
    // one above 17.
    const CollMapBucketCase cases[] = {
        {"0x1234, shift 0", 0x1234, 0, 17, 2},
        {"0xFFFF, shift 0", 0xFFFF, 0, 17, 0},
        {"0xFFFF, shift 8", 0xFFFF, 8, 17, 0},
        {"0x1200, shift 8", 0x1200, 8, 17, 1},
        {"0x1200, shift 40 is shift 8", 0x1200, 40, 17, 1},
    };
    for (const CollMapBucketCase& c : cases) {
        SCOPED_TRACE(c.note);
        TMap<WORD, void*> map(1, c.shift);
        UINT bucket = 999;
        map.GetAssocAt(static_cast<WORD>(c.key), bucket);
        EXPECT_EQ(bucket, c.expected);
    }
}

TEST(TMap, Buckets64BitKeysUseTheLow32BitsAfterTheShift) {
    // 64-bit keys take shifts modulo 64, so 32 really moves the high half down and 64 acts as 0.
    // The low 32 bits are cut out after the shift: 2^32 + 5 becomes 5, where the full value would
    // give 6, and 2^40 >> 4 = 2^36 has nothing left in its low half.
    const CollMapBucketCase cases[] = {
        {"2^32 + 5 is bucket 5, not 6", (U64{1} << 32) + 5, 0, 17, 5},
        {"2^32 + 5 shifted by 32 is 1", (U64{1} << 32) + 5, 32, 17, 1},
        {"shift 64 is shift 0", (U64{1} << 32) + 5, 64, 17, 5},
        {"2^40 shifted by 4 keeps bit 36, low half 0", U64{1} << 40, 4, 17, 0},
    };
    for (const CollMapBucketCase& c : cases) {
        SCOPED_TRACE(c.note);
        TMap<U64, DWORD> map(1, c.shift);
        UINT bucket = 999;
        map.GetAssocAt(c.key, bucket);
        EXPECT_EQ(bucket, c.expected);
    }
}

TEST(TMap, BucketsOfPointersIgnoreTheShift) {
    // Pointers are shifted by a fixed 4 whatever the map's own shift is: 0x1000 and 0x1008 both
    // become 256 = 15 * 17 + 1, so neighbours within 16 bytes share a bucket.
    const CollMapBucketCase cases[] = {
        {"2^36 + 16 is bucket 1, not 2", (U64{1} << 36) + 16, 0, 17, 1},
        {"same with shift 16", (U64{1} << 36) + 16, 16, 17, 1},
        {"0x1000", 0x1000, 0, 17, 256 % 17},
        {"0x1008 shares 0x1000's bucket", 0x1008, 7, 17, 256 % 17},
    };
    for (const CollMapBucketCase& c : cases) {
        SCOPED_TRACE(c.note);
        TMap<void*, DWORD> map(1, c.shift);
        UINT bucket = 999;
        map.GetAssocAt(CollMapAddress(static_cast<std::uintptr_t>(c.key)), bucket);
        EXPECT_EQ(bucket, c.expected);
    }
}

TEST(TMap, IterationGoesByBucketThenNewestFirst) {
    TMap<DWORD, DWORD> map(10, 0);
    // 1 and 18 share bucket 1, 35 too; 0 is bucket 0; 16 is the last bucket.
    for (DWORD key : {16u, 1u, 18u, 0u, 35u}) map.SetAt(key, key * 10);
    EXPECT_EQ(CollMapKeysInOrder(map), (std::vector<DWORD>{0, 35, 18, 1, 16}));
    POSITION pos = map.GetStartPosition();
    DWORD key;
    DWORD value;
    map.GetNextAssoc(pos, key, value);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(value, 0u);
    map.GetNextAssoc(pos, key, value);
    // The second entry of the walk is key 35, the newest in bucket 1, with the value 35 * 10.
    EXPECT_EQ(value, 350u);
}

TEST(TMap, RemovingTheEntryJustReturnedKeepsTheWalkWhole) {
    TMap<DWORD, DWORD> map(3, 0);
    std::set<DWORD> expected;
    for (DWORD key = 0; key < 60; key += 3) {
        map.SetAt(key, key + 1);
        expected.insert(key);
    }
    std::set<DWORD> seen;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        DWORD key;
        DWORD value;
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(value, key + 1);
        EXPECT_TRUE(seen.insert(key).second) << key;
        // GetNextAssoc has already stored the next entry in pos, so the one just returned may be
        // freed. Removing any other entry could free the one pos names.
        if (key % 2 == 0) {
            EXPECT_TRUE(map.RemoveKey(key));
        }
    }
    EXPECT_EQ(seen, expected);
    // Of the 20 multiples of 3 below 60, the ten even ones were removed.
    EXPECT_EQ(map.m_nCount, 10);
    // Removing every entry while walking ends with everything released.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        DWORD key;
        DWORD value;
        map.GetNextAssoc(pos, key, value);
        // The last removal also frees the table and the blocks; the loop still ends cleanly
        // because pos was set to null before it.
        EXPECT_TRUE(map.RemoveKey(key));
    }
    EXPECT_EQ(map.m_nCount, 0);
    EXPECT_EQ(map.m_pHashTable, nullptr);
    EXPECT_EQ(map.m_pBlocks, nullptr);
}

TEST(TMap, GetOrAddAddsAZeroValue) {
    TMap<WORD, DWORD> map(1, 0);
    // Asking for a missing key inserts it with a zero value, so the count rises; LookupValue reads
    // without inserting.
    EXPECT_EQ(map.GetOrAdd(7), 0u);
    EXPECT_EQ(map.m_nCount, 1);
    DWORD value = 5;
    EXPECT_TRUE(map.Lookup(7, value));
    EXPECT_EQ(value, 0u);
    map.SetAt(7, 70);
    EXPECT_EQ(map.GetOrAdd(7), 70u);
    EXPECT_EQ(map.m_nCount, 1);
}

TEST(TMap, RemoveAllKeepsSettings) {
    TMap<U64, void*> map(8, 3);
    map.InitHashTable(31, true);
    // RemoveAll must release the table and the blocks even with auto-free off, which only governs
    // what happens when single removals empty the map.
    map.m_bAutoFree = false;
    for (U64 k = 0; k < 40; ++k) map.SetAt(k, CollMapAddress(k + 1));
    map.RemoveAll();
    EXPECT_EQ(map.m_nCount, 0);
    EXPECT_EQ(map.m_pHashTable, nullptr);
    EXPECT_EQ(map.m_pBlocks, nullptr);
    EXPECT_EQ(map.m_pNodeFree, nullptr);
    EXPECT_EQ(map.m_nHashTableSize, 31u);
    EXPECT_EQ(map.m_nHashShift, 3u);
    EXPECT_EQ(map.m_nBlockSize, 8);
    EXPECT_FALSE(map.m_bAutoFree);
}

TEST(TMap, WithoutAutoFreeTheTableStaysWhenEmptied) {
    TMap<DWORD, DWORD> map(2, 0);
    map.m_bAutoFree = false;
    map.SetAt(1, 1);
    map.RemoveKey(1);
    EXPECT_EQ(map.m_nCount, 0);
    // The table and the block stay for the next insertion, so GetStartPosition must go by the
    // count or by the empty chains, not by a missing table.
    EXPECT_NE(map.m_pHashTable, nullptr);
    EXPECT_NE(map.m_pBlocks, nullptr);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

// Random operations against std::map: contents, counts and results agree.
TEST(TMap, AgreesWithAReferenceMap) {
    TMap<DWORD, DWORD> map(10, 0);
    std::map<DWORD, DWORD> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 5000; ++step) {
        DWORD key = random() % 200;
        switch (random() % 3) {
            case 0:
                // SetAt returns true when it replaced a value. The reference is asked before the
                // next line adds the key to it.
                EXPECT_EQ(map.SetAt(key, step), reference.count(key) == 1);
                reference[key] = step;
                break;
            case 1: EXPECT_EQ(map.RemoveKey(key), reference.erase(key) == 1); break;
            default: {
                DWORD value = 0;
                bool found = map.Lookup(key, value);
                ASSERT_EQ(found, reference.count(key) == 1) << key;
                // reference[key] would insert a missing key and upset the size comparison after
                // the switch, so it is read only for keys that were found.
                if (found) {
                    EXPECT_EQ(value, reference[key]);
                }
            }
        }
        ASSERT_EQ(map.m_nCount, static_cast<int>(reference.size()));
    }
    std::map<DWORD, DWORD> walked;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        DWORD key;
        DWORD value;
        map.GetNextAssoc(pos, key, value);
        walked[key] = value;
    }
    EXPECT_EQ(walked, reference);
}

}  // namespace
