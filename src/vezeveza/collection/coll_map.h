// The hash map of the collection library.
//
// A fixed table of m_nHashTableSize buckets (17 unless InitHashTable sets
// another count) of singly linked entry chains; the table never grows and
// entries are never rehashed, so saved orders of iteration stay stable.
// Entries come from node blocks of m_nBlockSize entries and are recycled
// through a free chain. While m_bAutoFree is true the table and all blocks
// are released as soon as the last entry is removed.
//
// Instances (key -> value): WORD -> DWORD, WORD -> void*, DWORD -> DWORD,
// DWORD -> void*, uint64 -> DWORD, uint64 -> void*, void* -> void*,
// void* -> DWORD, TClibStr -> DWORD, TClibStr -> void*, TClibStr -> TClibStr.
// String keys and values are handed in as C strings (null is the empty
// text) and owned by the entry; pointer keys and values are not owned.
//
// Bucket of a key: TCollElement<K>::Hash(key, m_nHashShift) modulo the bucket
// count. Strings hash as h = h * 33 + b over their bytes taken as signed.
//
// No lock. A table or block that cannot be allocated is reported as a failed
// check; the operation then changes nothing.
#pragma once

#include "vezeveza/collection/coll.h"

template <class K, class V>
class TMap {
public:
    using KArg = typename TCollElement<K>::Arg;
    using VArg = typename TCollElement<V>::Arg;

    struct CAssoc {
        CAssoc* pNext;
        K key;
        V value;
    };

    CAssoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    UINT m_nHashShift;
    int m_nCount = 0;
    CAssoc* m_pNodeFree = nullptr;
    TCollBucket* m_pBlocks = nullptr;
    int m_nBlockSize;
    bool m_bAutoFree = true;

    // nBlockSize entries per node block (at least 1). The shift applies to
    // integer and string keys before the modulo.
    TMap(int nBlockSize, UINT nHashShift);
    ~TMap() { RemoveAll(); }
    TMap(const TMap&) = delete;
    TMap& operator=(const TMap&) = delete;

    // Destroys every entry and frees table and blocks; the bucket count,
    // shift, block size and m_bAutoFree stay.
    void RemoveAll();
    // Only on an empty map: drops the table and sets the bucket count (at
    // least 1), allocating a zeroed table now when asked.
    void InitHashTable(UINT nHashSize, bool bAllocNow);
    // Saves every element into the section of a storing XML profile, or
    // replaces the content with the section's when it is loading; true. It
    // is built with the XML profiles: callers include and link
    // "litexml/coll_persist.h".
    bool Exchange(CXMLProfileSection& section);

    // None of the lookups allocates; with no table they find nothing.
    bool Lookup(KArg key, V& rValue) const;
    // The value, or 0 (null; for string values a null text) when absent.
    VArg LookupValue(KArg key) const;
    // The key's entry or null; the bucket index is stored in every case.
    CAssoc* GetAssocAt(KArg key, UINT& nHash) const;

    // The key's value; an absent key is added with a zero (empty) value.
    V GetOrAdd(KArg key);
    // True when the key was present and its value replaced, false when a new
    // entry was added (or could not be).
    bool SetAt(KArg key, VArg value);
    bool RemoveKey(KArg key);

    // BEFORE_START_POSITION when the map holds entries, null when empty.
    POSITION GetStartPosition() const { return m_nCount > 0 ? BEFORE_START_POSITION : nullptr; }
    // Copies out the entry at the position and advances it: buckets from 0
    // upward, within a bucket the newest entry first; null after the last.
    // The next position is taken before returning, so the caller may remove
    // the entry just received. The position must not be null.
    void GetNextAssoc(POSITION& rNextPosition, K& rKey, V& rValue) const;

private:
    UINT BucketOf(KArg key) const;
    UINT BucketOfEntry(const CAssoc* entry) const;
    bool EnsureTable();
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* entry);
    // The entry for the key, added with a constructed value when absent;
    // null when no table or block could be had.
    CAssoc* FindOrAdd(KArg key, bool& bFound);
};
