#include "vezeveza/collection/coll_hashlist.h"

#include <cstdlib>

template <class K>
bool THashList<K>::Rehash(UINT nHashSize) {
    if (nHashSize == 0) nHashSize = 1;
    if (!this->m_pHashTable) {
        this->m_nHashTableSize = nHashSize;
        return true;
    }
    auto** table = static_cast<CAssoc**>(std::calloc(nHashSize, sizeof(CAssoc*)));
    if (!table) return false;
    UINT nOldSize = this->m_nHashTableSize;
    this->m_nHashTableSize = nHashSize;
    for (UINT bucket = 0; bucket < nOldSize; ++bucket) {
        CAssoc* node = this->m_pHashTable[bucket];
        while (node) {
            CAssoc* next = node->pNext;
            UINT nHash = this->BucketOf(node->key);
            node->pNext = table[nHash];
            table[nHash] = node;
            node = next;
        }
    }
    std::free(this->m_pHashTable);
    this->m_pHashTable = table;
    return true;
}

template <class K>
void THashList<K>::Add(K key) {
    bool bFound;
    this->FindOrAdd(key, bFound);
}

template <class K>
bool THashList<K>::Lookup(K key) const {
    UINT nHash;
    return this->GetAssocAt(key, nHash) != nullptr;
}

template <class K>
void THashList<K>::GetNext(POSITION& rNextPosition, K& rKey) const {
    if (const CAssoc* node = this->Step(rNextPosition)) rKey = node->key;
}

template class THashList<WORD>;
template class THashList<DWORD>;
template class THashList<void*>;
