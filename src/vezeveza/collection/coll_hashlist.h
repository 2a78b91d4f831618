// The hash set of the collection library: keys only, each at most once.
//
// Instances: WORD, DWORD and void* keys (pointers are not owned). The bucket
// table, node blocks and free chain are those of TCollHashTable
// ("vezeveza/collection/coll_hashtable.h"), as under the hash map: a fixed
// table of m_nHashTableSize buckets (17 unless InitHashTable sets another
// count), nodes from blocks of m_nBlockSize, recycled through a free chain,
// and with m_bAutoFree everything released when the last key goes. Unlike
// the map, a set can be moved into a table of another size (Rehash).
//
// No lock. A table or block that cannot be allocated is reported as a failed
// check; the operation then changes nothing.
#pragma once

#include "vezeveza/collection/coll_hashtable.h"

// A node of THashList<K>.
template <class K>
struct TCollSetAssoc {
    TCollSetAssoc* pNext;
    K key;
};

template <class K>
class THashList : public TCollHashTable<K, TCollSetAssoc<K>> {
public:
    using CAssoc = TCollSetAssoc<K>;

    // nBlockSize nodes per block (at least 1); the shift applies to word and
    // 32-bit keys.
    THashList(int nBlockSize, UINT nHashShift)
        : TCollHashTable<K, CAssoc>(nBlockSize, nHashShift) {}

    // RemoveAll, InitHashTable, GetAssocAt, RemoveKey and GetStartPosition
    // are those of the table, as are the internal steps NewAssoc (taking a
    // node from the free chain) and FreeAssoc (giving one back).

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
    // Does not allocate; with no table nothing is found.
    bool Lookup(K key) const;

    // The key at the position; the position advances in bucket order (within
    // a bucket the newest key first), null after the last. The caller may
    // remove the key just received. The position must not be null.
    void GetNext(POSITION& rNextPosition, K& rKey) const;
};
