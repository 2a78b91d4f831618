// TMultiMap: a hash map from 32-bit keys to 32-bit values that also indexes
// its entries by value, so that every key holding a given value can be
// listed.
//
// Each key holds one value; one value may be held by many keys. Entries lie
// in two tables of m_nHashTableSize buckets (17 unless InitHashTable sets
// another count): by key, in singly linked chains, and by value, where a
// bucket chains the heads of value groups (pNextValue) and each group chains
// every entry of one value (pNextSameValue), its head first, then the other
// keys from the most recently attached to the oldest. Both tables are taken
// and released together. Entries come from node blocks of m_nBlockSize and
// are recycled through a free chain; while m_bAutoFree is true (always,
// from construction) tables and blocks are released as soon as a removal
// takes the last entry.
//
// Bucket of a key: (key >> (m_nKeyHashShift % 32)) % m_nHashTableSize; of a
// value the same with m_nValueHashShift.
//
// No lock. A table or block that cannot be allocated is reported as a failed
// check, and the operation then changes nothing.
#pragma once

#include "vezeveza/collection/coll.h"

class TMultiMap {
public:
    struct CAssoc {
        CAssoc* pNext;           // next entry of the key bucket, or free entry
        CAssoc* pNextValue;      // in a group head: next head of the value bucket
        CAssoc* pNextSameValue;  // next entry of the value group
        DWORD key;
        DWORD value;
    };

    CAssoc** m_pKeyHashTable = nullptr;
    CAssoc** m_pValueHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    UINT m_nKeyHashShift;
    UINT m_nValueHashShift;
    int m_nCount = 0;
    CAssoc* m_pNodeFree = nullptr;
    TCollBucket* m_pBlocks = nullptr;
    int m_nBlockSize;
    bool m_bAutoFree = true;

    // nBlockSize entries per node block (at least 1).
    TMultiMap(int nBlockSize, UINT nKeyHashShift, UINT nValueHashShift);
    ~TMultiMap() { RemoveAll(); }
    TMultiMap(const TMultiMap&) = delete;
    TMultiMap& operator=(const TMultiMap&) = delete;

    // Frees both tables and every block; sizes, shifts, block size and
    // m_bAutoFree stay.
    void RemoveAll();
    // Only on an empty map: drops both tables, sets the bucket count (at
    // least 1) and, when asked, allocates both tables zeroed now.
    void InitHashTable(UINT nHashSize, bool bAllocNow);
    // Saves every element into the section of a storing XML profile, or
    // replaces the content with the section's when it is loading; true. It
    // is built with the XML profiles: callers include and link
    // "litexml/coll_persist.h".
    bool Exchange(CXMLProfileSection& section);

    // None of the lookups allocates; with no tables they find nothing.
    bool Lookup(DWORD key, DWORD& rValue) const;
    // The key's entry or null; the key's bucket index is stored in every case.
    CAssoc* GetAssocAt(DWORD key, UINT& nHash) const;
    // The head of the value's group or null; the value's bucket index is
    // stored in every case.
    CAssoc* GetValueAssocAt(DWORD value, UINT& nHash) const;

    // Gives the key this value, moving it out of the group of its old value
    // (even when the value is the same). True when the key was present,
    // false when it was added (or could not be).
    bool SetAt(DWORD key, DWORD value);
    // False when the key is absent.
    bool RemoveKey(DWORD key);

    // Start of the keys holding the value (its group head); null when none.
    POSITION FindValue(DWORD value) const;
    // The key at the position; the position moves to the next key of the same
    // value, null after the last. The position must not be null.
    void GetNextKey(POSITION& rNextPosition, DWORD& rKey) const;

    // BEFORE_START_POSITION when the map holds entries, null when empty.
    POSITION GetStartPosition() const { return m_nCount > 0 ? BEFORE_START_POSITION : nullptr; }
    // The entry at the position over the key table (buckets from 0 upward,
    // within a bucket the newest key first); the position advances, null
    // after the last. The next position is taken before returning, so the
    // caller may remove the key just received. The position must not be null.
    void GetNextAssoc(POSITION& rNextPosition, DWORD& rKey, DWORD& rValue) const;

private:
    UINT KeyBucket(DWORD key) const { return (key >> (m_nKeyHashShift % 32)) % m_nHashTableSize; }
    UINT ValueBucket(DWORD value) const {
        return (value >> (m_nValueHashShift % 32)) % m_nHashTableSize;
    }
    bool AllocTables();
    void FreeTables();
    // A zeroed entry from the free chain (a new block when it is empty),
    // counted; null when no block could be had.
    CAssoc* NewAssoc();
    // Returns an unlinked entry to the free chain.
    void FreeAssoc(CAssoc* pAssoc);
    // Takes the entry out of its value group, or puts it into the group of
    // its value.
    void DetachValue(CAssoc* pAssoc);
    void AttachValue(CAssoc* pAssoc);
};
