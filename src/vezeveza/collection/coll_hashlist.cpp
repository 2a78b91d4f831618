#include "vezeveza/collection/coll_hashlist.h"

#include <cstdlib>

#include "vezeveza/check.h"

template <class K>
THashList<K>::THashList(int nBlockSize, UINT nHashShift)
    : m_nHashShift(nHashShift), m_nBlockSize(nBlockSize) {}

template <class K>
UINT THashList<K>::BucketOf(K key) const {
    return TCollElement<K>::Hash(key, m_nHashShift) % m_nHashTableSize;
}

template <class K>
void THashList<K>::RemoveAll() {
    if (m_pHashTable) {
        for (UINT bucket = 0; bucket < m_nHashTableSize; ++bucket) {
            for (CAssoc* node = m_pHashTable[bucket]; node; node = node->pNext) node->key = K{};
        }
        std::free(m_pHashTable);
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pNodeFree = nullptr;
    TCollBucket::FreeDataChain(m_pBlocks);
    m_pBlocks = nullptr;
}

template <class K>
void THashList<K>::InitHashTable(UINT nHashSize, bool bAllocNow) {
    std::free(m_pHashTable);
    m_pHashTable = nullptr;
    m_nHashTableSize = nHashSize;
    if (bAllocNow) EnsureTable();
}

template <class K>
bool THashList<K>::EnsureTable() {
    if (m_pHashTable) return true;
    m_pHashTable = static_cast<CAssoc**>(std::calloc(m_nHashTableSize, sizeof(CAssoc*)));
    CLIBVERIFY(m_pHashTable != NULL);
    return m_pHashTable != nullptr;
}

template <class K>
bool THashList<K>::Rehash(UINT nHashSize) {
    if (nHashSize == 0) nHashSize = 1;
    if (!m_pHashTable) {
        m_nHashTableSize = nHashSize;
        return true;
    }
    auto** table = static_cast<CAssoc**>(std::calloc(nHashSize, sizeof(CAssoc*)));
    if (!table) return false;
    UINT nOldSize = m_nHashTableSize;
    m_nHashTableSize = nHashSize;
    for (UINT bucket = 0; bucket < nOldSize; ++bucket) {
        CAssoc* node = m_pHashTable[bucket];
        while (node) {
            CAssoc* next = node->pNext;
            UINT nHash = BucketOf(node->key);
            node->pNext = table[nHash];
            table[nHash] = node;
            node = next;
        }
    }
    std::free(m_pHashTable);
    m_pHashTable = table;
    return true;
}

template <class K>
typename THashList<K>::CAssoc* THashList<K>::GetAssocAt(K key, UINT& nHash) const {
    nHash = BucketOf(key);
    if (!m_pHashTable) return nullptr;
    for (CAssoc* node = m_pHashTable[nHash]; node; node = node->pNext) {
        if (node->key == key) return node;
    }
    return nullptr;
}

template <class K>
bool THashList<K>::Lookup(K key) const {
    UINT nHash;
    return GetAssocAt(key, nHash) != nullptr;
}

template <class K>
typename THashList<K>::CAssoc* THashList<K>::NewAssoc() {
    if (!m_pNodeFree && !TCollBucket::AddFreeNodes(m_pBlocks, m_nBlockSize, m_pNodeFree)) {
        return nullptr;
    }
    CAssoc* node = m_pNodeFree;
    m_pNodeFree = node->pNext;
    ++m_nCount;
    return node;
}

template <class K>
void THashList<K>::FreeAssoc(CAssoc* node) {
    node->key = K{};
    node->pNext = m_pNodeFree;
    m_pNodeFree = node;
    --m_nCount;
    if (m_nCount == 0 && m_bAutoFree) RemoveAll();
}

template <class K>
void THashList<K>::Add(K key) {
    UINT nHash;
    if (GetAssocAt(key, nHash)) return;
    if (!EnsureTable()) return;
    CAssoc* node = NewAssoc();
    if (!node) return;
    node->key = key;
    node->pNext = m_pHashTable[nHash];
    m_pHashTable[nHash] = node;
}

template <class K>
bool THashList<K>::RemoveKey(K key) {
    if (!m_pHashTable) return false;
    for (CAssoc** link = &m_pHashTable[BucketOf(key)]; *link; link = &(*link)->pNext) {
        CAssoc* node = *link;
        if (node->key == key) {
            *link = node->pNext;
            FreeAssoc(node);
            return true;
        }
    }
    return false;
}

template <class K>
void THashList<K>::GetNext(POSITION& rNextPosition, K& rKey) const {
    CAssoc* node = nullptr;
    if (rNextPosition == BEFORE_START_POSITION) {
        for (UINT bucket = 0; m_pHashTable && !node && bucket < m_nHashTableSize; ++bucket) {
            node = m_pHashTable[bucket];
        }
        if (!node) {
            rNextPosition = nullptr;
            return;
        }
    } else {
        node = reinterpret_cast<CAssoc*>(rNextPosition);
    }
    CAssoc* next = node->pNext;
    if (!next) {
        for (UINT bucket = BucketOf(node->key) + 1; bucket < m_nHashTableSize; ++bucket) {
            if ((next = m_pHashTable[bucket]) != nullptr) break;
        }
    }
    rNextPosition = reinterpret_cast<POSITION>(next);
    rKey = node->key;
}

template class THashList<WORD>;
template class THashList<DWORD>;
template class THashList<void*>;
