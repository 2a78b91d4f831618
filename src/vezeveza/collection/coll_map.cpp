#include "vezeveza/collection/coll_map.h"

#include <cstdint>
#include <cstdlib>

#include "vezeveza/check.h"

template <class K, class V>
TMap<K, V>::TMap(int nBlockSize, UINT nHashShift)
    : m_nHashShift(nHashShift), m_nBlockSize(nBlockSize) {}

template <class K, class V>
UINT TMap<K, V>::BucketOf(KArg key) const {
    return TCollElement<K>::Hash(key, m_nHashShift) % m_nHashTableSize;
}

template <class K, class V>
UINT TMap<K, V>::BucketOfEntry(const CAssoc* entry) const {
    return BucketOf(TCollElement<K>::AsArg(entry->key));
}

template <class K, class V>
void TMap<K, V>::RemoveAll() {
    if (m_pHashTable) {
        for (UINT bucket = 0; bucket < m_nHashTableSize; ++bucket) {
            for (CAssoc* entry = m_pHashTable[bucket]; entry; entry = entry->pNext) {
                TCollElement<K>::Destruct(&entry->key, 1);
                TCollElement<V>::Destruct(&entry->value, 1);
            }
        }
        std::free(m_pHashTable);
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pNodeFree = nullptr;
    TCollBucket::FreeDataChain(m_pBlocks);
    m_pBlocks = nullptr;
}

template <class K, class V>
void TMap<K, V>::InitHashTable(UINT nHashSize, bool bAllocNow) {
    std::free(m_pHashTable);
    m_pHashTable = nullptr;
    m_nHashTableSize = nHashSize;
    if (bAllocNow) EnsureTable();
}

template <class K, class V>
bool TMap<K, V>::EnsureTable() {
    if (m_pHashTable) return true;
    m_pHashTable = static_cast<CAssoc**>(std::calloc(m_nHashTableSize, sizeof(CAssoc*)));
    CLIBVERIFY(m_pHashTable != NULL);
    return m_pHashTable != nullptr;
}

template <class K, class V>
typename TMap<K, V>::CAssoc* TMap<K, V>::GetAssocAt(KArg key, UINT& nHash) const {
    nHash = BucketOf(key);
    if (!m_pHashTable) return nullptr;
    for (CAssoc* entry = m_pHashTable[nHash]; entry; entry = entry->pNext) {
        if (TCollElement<K>::Equal(entry->key, key)) return entry;
    }
    return nullptr;
}

template <class K, class V>
bool TMap<K, V>::Lookup(KArg key, V& rValue) const {
    UINT nHash;
    const CAssoc* entry = GetAssocAt(key, nHash);
    if (!entry) return false;
    rValue = entry->value;
    return true;
}

template <class K, class V>
typename TMap<K, V>::VArg TMap<K, V>::LookupValue(KArg key) const {
    UINT nHash;
    const CAssoc* entry = GetAssocAt(key, nHash);
    if (!entry) return VArg{};
    return TCollElement<V>::AsArg(entry->value);
}

template <class K, class V>
typename TMap<K, V>::CAssoc* TMap<K, V>::NewAssoc() {
    if (!m_pNodeFree && !TCollBucket::AddFreeNodes(m_pBlocks, m_nBlockSize, m_pNodeFree)) {
        return nullptr;
    }
    CAssoc* entry = m_pNodeFree;
    m_pNodeFree = entry->pNext;
    ++m_nCount;
    TCollElement<K>::Construct(&entry->key, 1);
    TCollElement<V>::Construct(&entry->value, 1);
    entry->pNext = nullptr;
    return entry;
}

template <class K, class V>
void TMap<K, V>::FreeAssoc(CAssoc* entry) {
    TCollElement<K>::Destruct(&entry->key, 1);
    TCollElement<V>::Destruct(&entry->value, 1);
    entry->pNext = m_pNodeFree;
    m_pNodeFree = entry;
    --m_nCount;
    if (m_nCount == 0 && m_bAutoFree) RemoveAll();
}

template <class K, class V>
typename TMap<K, V>::CAssoc* TMap<K, V>::FindOrAdd(KArg key, bool& bFound) {
    UINT nHash;
    CAssoc* entry = GetAssocAt(key, nHash);
    bFound = entry != nullptr;
    if (entry) return entry;
    if (!EnsureTable()) return nullptr;
    entry = NewAssoc();
    if (!entry) return nullptr;
    TCollElement<K>::Assign(entry->key, key);
    entry->pNext = m_pHashTable[nHash];
    m_pHashTable[nHash] = entry;
    return entry;
}

template <class K, class V>
V TMap<K, V>::GetOrAdd(KArg key) {
    bool bFound;
    CAssoc* entry = FindOrAdd(key, bFound);
    if (!entry) return V{};
    return entry->value;
}

template <class K, class V>
bool TMap<K, V>::SetAt(KArg key, VArg value) {
    bool bFound;
    CAssoc* entry = FindOrAdd(key, bFound);
    if (entry) TCollElement<V>::Assign(entry->value, value);
    return bFound;
}

template <class K, class V>
bool TMap<K, V>::RemoveKey(KArg key) {
    if (!m_pHashTable) return false;
    for (CAssoc** link = &m_pHashTable[BucketOf(key)]; *link; link = &(*link)->pNext) {
        CAssoc* entry = *link;
        if (TCollElement<K>::Equal(entry->key, key)) {
            *link = entry->pNext;
            FreeAssoc(entry);
            return true;
        }
    }
    return false;
}

template <class K, class V>
void TMap<K, V>::GetNextAssoc(POSITION& rNextPosition, K& rKey, V& rValue) const {
    CAssoc* entry = nullptr;
    if (rNextPosition == BEFORE_START_POSITION) {
        for (UINT bucket = 0; m_pHashTable && !entry && bucket < m_nHashTableSize; ++bucket) {
            entry = m_pHashTable[bucket];
        }
        if (!entry) {
            rNextPosition = nullptr;
            return;
        }
    } else {
        entry = reinterpret_cast<CAssoc*>(rNextPosition);
    }
    CAssoc* next = entry->pNext;
    if (!next) {
        for (UINT bucket = BucketOfEntry(entry) + 1; bucket < m_nHashTableSize; ++bucket) {
            if ((next = m_pHashTable[bucket]) != nullptr) break;
        }
    }
    rNextPosition = reinterpret_cast<POSITION>(next);
    rKey = entry->key;
    rValue = entry->value;
}

template class TMap<WORD, DWORD>;
template class TMap<WORD, void*>;
template class TMap<DWORD, DWORD>;
template class TMap<DWORD, void*>;
template class TMap<std::uint64_t, DWORD>;
template class TMap<std::uint64_t, void*>;
template class TMap<void*, void*>;
template class TMap<void*, DWORD>;
template class TMap<TClibStr, DWORD>;
template class TMap<TClibStr, void*>;
template class TMap<TClibStr, TClibStr>;
