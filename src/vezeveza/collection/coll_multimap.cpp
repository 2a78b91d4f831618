#include "vezeveza/collection/coll_multimap.h"

#include <cstdlib>

#include "vezeveza/check.h"

TMultiMap::TMultiMap(int nBlockSize, UINT nKeyHashShift, UINT nValueHashShift)
    : m_nKeyHashShift(nKeyHashShift),
      m_nValueHashShift(nValueHashShift),
      m_nBlockSize(nBlockSize) {}

void TMultiMap::FreeTables() {
    std::free(m_pKeyHashTable);
    std::free(m_pValueHashTable);
    m_pKeyHashTable = nullptr;
    m_pValueHashTable = nullptr;
}

void TMultiMap::RemoveAll() {
    if (m_pKeyHashTable) {
        for (UINT bucket = 0; bucket < m_nHashTableSize; ++bucket) {
            for (CAssoc* entry = m_pKeyHashTable[bucket]; entry; entry = entry->pNext) {
                entry->key = 0;
                entry->value = 0;
            }
        }
    }
    FreeTables();
    m_nCount = 0;
    m_pNodeFree = nullptr;
    TCollBucket::FreeDataChain(m_pBlocks);
    m_pBlocks = nullptr;
}

bool TMultiMap::AllocTables() {
    m_pKeyHashTable = static_cast<CAssoc**>(std::calloc(m_nHashTableSize, sizeof(CAssoc*)));
    CLIBVERIFY(m_pKeyHashTable != NULL);
    m_pValueHashTable = static_cast<CAssoc**>(std::calloc(m_nHashTableSize, sizeof(CAssoc*)));
    CLIBVERIFY(m_pValueHashTable != NULL);
    // The tables exist together or not at all.
    if (m_pKeyHashTable && m_pValueHashTable) return true;
    FreeTables();
    return false;
}

void TMultiMap::InitHashTable(UINT nHashSize, bool bAllocNow) {
    FreeTables();
    m_nHashTableSize = nHashSize;
    if (bAllocNow) AllocTables();
}

TMultiMap::CAssoc* TMultiMap::GetAssocAt(DWORD key, UINT& nHash) const {
    nHash = KeyBucket(key);
    if (!m_pKeyHashTable) return nullptr;
    for (CAssoc* entry = m_pKeyHashTable[nHash]; entry; entry = entry->pNext) {
        if (entry->key == key) return entry;
    }
    return nullptr;
}

TMultiMap::CAssoc* TMultiMap::GetValueAssocAt(DWORD value, UINT& nHash) const {
    nHash = ValueBucket(value);
    if (!m_pValueHashTable) return nullptr;
    for (CAssoc* head = m_pValueHashTable[nHash]; head; head = head->pNextValue) {
        if (head->value == value) return head;
    }
    return nullptr;
}

bool TMultiMap::Lookup(DWORD key, DWORD& rValue) const {
    UINT nHash;
    const CAssoc* entry = GetAssocAt(key, nHash);
    if (!entry) return false;
    rValue = entry->value;
    return true;
}

TMultiMap::CAssoc* TMultiMap::NewAssoc() {
    CAssoc* entry = TCollBucket::TakeFree(m_pBlocks, m_nBlockSize, m_pNodeFree);
    if (!entry) return nullptr;
    *entry = CAssoc{};
    ++m_nCount;
    return entry;
}

void TMultiMap::FreeAssoc(CAssoc* pAssoc) {
    pAssoc->key = 0;
    pAssoc->value = 0;
    pAssoc->pNext = m_pNodeFree;
    m_pNodeFree = pAssoc;
    --m_nCount;
    if (m_nCount == 0 && m_bAutoFree) RemoveAll();
}

void TMultiMap::DetachValue(CAssoc* pAssoc) {
    UINT nHash;
    CAssoc* pAssocValue = GetValueAssocAt(pAssoc->value, nHash);
    CLIBVERIFY(pAssocValue != NULL);
    if (!pAssocValue) return;

    if (pAssocValue != pAssoc) {
        CAssoc* prev = pAssocValue;
        while (prev && prev->pNextSameValue != pAssoc) prev = prev->pNextSameValue;
        CAssoc* pLink = prev;
        CLIBVERIFY(pLink != NULL);
        if (!pLink) return;
        prev->pNextSameValue = pAssoc->pNextSameValue;
    } else {
        // The head goes: its successor in the group, if any, takes its place
        // in the value bucket.
        CAssoc** ppLink = &m_pValueHashTable[nHash];
        while (*ppLink && *ppLink != pAssoc) ppLink = &(*ppLink)->pNextValue;
        CAssoc* pLink = *ppLink;
        CLIBVERIFY(pLink != NULL);
        if (!pLink) return;
        CAssoc* next = pAssoc->pNextSameValue;
        if (next) {
            next->pNextValue = pAssoc->pNextValue;
            *ppLink = next;
        } else {
            *ppLink = pAssoc->pNextValue;
        }
    }
    pAssoc->pNextSameValue = nullptr;
    pAssoc->pNextValue = nullptr;
}

void TMultiMap::AttachValue(CAssoc* pAssoc) {
    UINT nHash;
    CAssoc* head = GetValueAssocAt(pAssoc->value, nHash);
    if (head) {
        pAssoc->pNextSameValue = head->pNextSameValue;
        head->pNextSameValue = pAssoc;
    } else {
        pAssoc->pNextValue = m_pValueHashTable[nHash];
        pAssoc->pNextSameValue = nullptr;
        m_pValueHashTable[nHash] = pAssoc;
    }
}

bool TMultiMap::SetAt(DWORD key, DWORD value) {
    if (!m_pKeyHashTable && !AllocTables()) return false;
    UINT nHash;
    CAssoc* entry = GetAssocAt(key, nHash);
    bool bExisted = entry != nullptr;
    if (entry) {
        DetachValue(entry);
    } else {
        entry = NewAssoc();
        if (!entry) return false;
        entry->key = key;
        entry->pNext = m_pKeyHashTable[nHash];
        m_pKeyHashTable[nHash] = entry;
    }
    entry->value = value;
    AttachValue(entry);
    return bExisted;
}

bool TMultiMap::RemoveKey(DWORD key) {
    if (!m_pKeyHashTable) return false;
    CAssoc* entry = TCollChain::Unlink(&m_pKeyHashTable[KeyBucket(key)],
                                       [key](const CAssoc* a) { return a->key == key; });
    if (!entry) return false;
    DetachValue(entry);
    FreeAssoc(entry);
    return true;
}

POSITION TMultiMap::FindValue(DWORD value) const {
    UINT nHash;
    return reinterpret_cast<POSITION>(GetValueAssocAt(value, nHash));
}

void TMultiMap::GetNextKey(POSITION& rNextPosition, DWORD& rKey) const {
    const CAssoc* entry = reinterpret_cast<const CAssoc*>(rNextPosition);
    rKey = entry->key;
    rNextPosition = reinterpret_cast<POSITION>(entry->pNextSameValue);
}

void TMultiMap::GetNextAssoc(POSITION& rNextPosition, DWORD& rKey, DWORD& rValue) const {
    const CAssoc* entry = TCollChain::Step(m_pKeyHashTable, m_nHashTableSize, rNextPosition,
                                           [this](const CAssoc* a) { return KeyBucket(a->key); });
    if (!entry) return;
    rKey = entry->key;
    rValue = entry->value;
}
