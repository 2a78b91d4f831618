// The hash set of the collection library: keys only, each at most once.
//
// Instances: WORD, DWORD and void* keys (pointers are not owned). The bucket
// table and node blocks follow the hash map's rules: a fixed table of
// m_nHashTableSize buckets (17 unless InitHashTable sets another count),
// nodes from blocks of m_nBlockSize, recycled through a free chain, and with
// m_bAutoFree everything released when the last key goes.
//
// No lock. A table or block that cannot be allocated is reported as a failed
// check; the operation then changes nothing.
#pragma once

#include "vezeveza/collection/coll.h"

template <class K>
class THashList {
public:
    struct CAssoc {
        CAssoc* pNext;
        K key;
    };

    CAssoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    UINT m_nHashShift;
    int m_nCount = 0;
    CAssoc* m_pNodeFree = nullptr;
    TCollBucket* m_pBlocks = nullptr;
    int m_nBlockSize;
    bool m_bAutoFree = true;

    // nBlockSize nodes per block (at least 1); the shift applies to word and
    // 32-bit keys.
    THashList(int nBlockSize, UINT nHashShift);
    ~THashList() { RemoveAll(); }
    THashList(const THashList&) = delete;
    THashList& operator=(const THashList&) = delete;

    // Frees table and blocks; the bucket count stays.
    void RemoveAll();
    // Only on an empty set: drops the table and sets the bucket count (at
    // least 1), allocating a zeroed table now when asked.
    void InitHashTable(UINT nHashSize, bool bAllocNow);
    // Saves every element into the section of a storing XML profile, or
    // replaces the content with the section's when it is loading; true. It
    // is built with the XML profiles: callers include and link
    // "litexml/coll_persist.h".
    bool Exchange(CXMLProfileSection& section);

    // Moves every key into a table of nHashSize buckets (at least 1), so a
    // set that grows far beyond its table keeps short chains. False, with
    // nothing changed, when the new table cannot be allocated.
    bool Rehash(UINT nHashSize);

    // Adds the key when absent.
    void Add(K key);
    // Neither allocates; with no table nothing is found.
    bool Lookup(K key) const;
    // The key's node or null; the bucket index is stored in every case.
    CAssoc* GetAssocAt(K key, UINT& nHash) const;
    bool RemoveKey(K key);

    // BEFORE_START_POSITION when the set holds keys, null when empty.
    POSITION GetStartPosition() const { return m_nCount > 0 ? BEFORE_START_POSITION : nullptr; }
    // The key at the position; the position advances in bucket order (within
    // a bucket the newest key first), null after the last. The caller may
    // remove the key just received. The position must not be null.
    void GetNext(POSITION& rNextPosition, K& rKey) const;

private:
    UINT BucketOf(K key) const;
    bool EnsureTable();
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* node);
};
