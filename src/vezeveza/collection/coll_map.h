// The hash map of the collection library.
//
// The bucket table, node blocks and free chain are those of TCollHashTable
// ("vezeveza/collection/coll_hashtable.h"): a fixed table of
// m_nHashTableSize buckets (17 unless InitHashTable sets another count) that
// never grows and never rehashes, so saved orders of iteration stay stable,
// nodes recycled through a free chain and, while m_bAutoFree is true, the
// table and all blocks released as soon as the last entry is removed.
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

#include "vezeveza/collection/coll_hashtable.h"

// An entry of TMap<K, V>.
template <class K, class V>
struct TCollMapAssoc {
    TCollMapAssoc* pNext;
    K key;
    V value;
};

template <class K, class V>
class TMap : public TCollHashTable<K, TCollMapAssoc<K, V>> {
public:
    using CAssoc = TCollMapAssoc<K, V>;
    using KArg = typename TCollElement<K>::Arg;
    using VArg = typename TCollElement<V>::Arg;

    // nBlockSize entries per node block (at least 1). The shift applies to
    // integer and string keys before the modulo.
    TMap(int nBlockSize, UINT nHashShift) : TCollHashTable<K, CAssoc>(nBlockSize, nHashShift) {}

    // RemoveAll, InitHashTable, GetAssocAt, RemoveKey and GetStartPosition
    // are those of the table, as are the internal steps NewAssoc (taking a
    // node from the free chain) and FreeAssoc (giving one back).

    // Saves every element into the section of a storing XML profile, or
    // replaces the content with the section's when it is loading; true. It
    // is built with the XML profiles: callers include and link
    // "litexml/coll_persist.h".
    bool Exchange(CXMLProfileSection& section);

    // None of the lookups allocates; with no table they find nothing.
    bool Lookup(KArg key, V& rValue) const;
    // The value, or 0 (null; for string values a null text) when absent.
    VArg LookupValue(KArg key) const;

    // The key's value; an absent key is added with a zero (empty) value.
    V GetOrAdd(KArg key);
    // True when the key was present and its value replaced, false when a new
    // entry was added (or could not be).
    bool SetAt(KArg key, VArg value);

    // Copies out the entry at the position and advances it: buckets from 0
    // upward, within a bucket the newest entry first; null after the last.
    // The next position is taken before returning, so the caller may remove
    // the entry just received. The position must not be null.
    void GetNextAssoc(POSITION& rNextPosition, K& rKey, V& rValue) const;
};
