// The bucket table under the hash map (TMap) and the hash set (THashList).
//
// A fixed table of m_nHashTableSize buckets (17 unless InitHashTable sets
// another count) of singly linked node chains, allocated zeroed with the
// first node; the table never grows on its own and nodes are never rehashed,
// so saved orders of iteration stay stable. Nodes come from node blocks of
// m_nBlockSize nodes and are recycled through a free chain. While m_bAutoFree
// is true the table and all blocks are released as soon as the last node is
// removed.
//
// TNode holds pNext and key, and for a map its value. The elements of a node
// in use are built by their element routines (TCollElement) when the node is
// taken and destroyed by them when it is given back. The bucket of a key is
// TCollElement<K>::Hash(key, m_nHashShift) modulo the bucket count.
//
// No lock. A table or block that cannot be allocated is reported as a failed
// check; the operation then changes nothing.
#pragma once

#include <cstdlib>

#include "vezeveza/check.h"
#include "vezeveza/collection/coll.h"

template <class K, class TNode>
class TCollHashTable {
public:
    using KArg = typename TCollElement<K>::Arg;

    TNode** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    UINT m_nHashShift;
    int m_nCount = 0;
    TNode* m_pNodeFree = nullptr;
    TCollBucket* m_pBlocks = nullptr;
    int m_nBlockSize;
    bool m_bAutoFree = true;

    TCollHashTable(const TCollHashTable&) = delete;
    TCollHashTable& operator=(const TCollHashTable&) = delete;

    // Destroys every node's elements and frees table and blocks; the bucket
    // count, shift, block size and m_bAutoFree stay.
    void RemoveAll() {
        if (m_pHashTable) {
            for (UINT bucket = 0; bucket < m_nHashTableSize; ++bucket) {
                for (TNode* node = m_pHashTable[bucket]; node; node = node->pNext) {
                    DestructElements(node);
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
    // Only on an empty table: drops the table and sets the bucket count (at
    // least 1), allocating a zeroed table now when asked.
    void InitHashTable(UINT nHashSize, bool bAllocNow) {
        std::free(m_pHashTable);
        m_pHashTable = nullptr;
        m_nHashTableSize = nHashSize;
        if (bAllocNow) EnsureTable();
    }
    // The key's node or null; the bucket index is stored in every case. Does
    // not allocate; with no table nothing is found.
    TNode* GetAssocAt(KArg key, UINT& nHash) const {
        nHash = BucketOf(key);
        if (!m_pHashTable) return nullptr;
        for (TNode* node = m_pHashTable[nHash]; node; node = node->pNext) {
            if (TCollElement<K>::Equal(node->key, key)) return node;
        }
        return nullptr;
    }
    // False when the key is absent.
    bool RemoveKey(KArg key) {
        if (!m_pHashTable) return false;
        TNode* node = TCollChain::Unlink(&m_pHashTable[BucketOf(key)], [key](const TNode* n) {
            return TCollElement<K>::Equal(n->key, key);
        });
        if (!node) return false;
        FreeAssoc(node);
        return true;
    }
    // BEFORE_START_POSITION when the table holds nodes, null when empty.
    POSITION GetStartPosition() const { return m_nCount > 0 ? BEFORE_START_POSITION : nullptr; }

protected:
    // nBlockSize nodes per block (at least 1). The shift applies to integer
    // and string keys before the modulo.
    TCollHashTable(int nBlockSize, UINT nHashShift)
        : m_nHashShift(nHashShift), m_nBlockSize(nBlockSize) {}
    ~TCollHashTable() { RemoveAll(); }

    UINT BucketOf(KArg key) const {
        return TCollElement<K>::Hash(key, m_nHashShift) % m_nHashTableSize;
    }
    // The key's node, added at the head of its bucket with its other elements
    // constructed when absent; null when no table or block could be had.
    TNode* FindOrAdd(KArg key, bool& bFound) {
        UINT nHash;
        TNode* node = GetAssocAt(key, nHash);
        bFound = node != nullptr;
        if (node) return node;
        if (!EnsureTable()) return nullptr;
        node = NewAssoc();
        if (!node) return nullptr;
        TCollElement<K>::Assign(node->key, key);
        node->pNext = m_pHashTable[nHash];
        m_pHashTable[nHash] = node;
        return node;
    }
    // Takes the first node of the free chain (a new block of m_nBlockSize
    // nodes, handed out in address order, when the chain is empty) and
    // counts it; its elements are constructed and it is linked nowhere. Null
    // when no block could be had.
    TNode* NewAssoc() {
        TNode* node = TCollBucket::TakeFree(m_pBlocks, m_nBlockSize, m_pNodeFree);
        if (!node) return nullptr;
        ++m_nCount;
        ConstructElements(node);
        node->pNext = nullptr;
        return node;
    }
    // Gives back a node its caller has unlinked: its elements are destroyed,
    // it heads the free chain (the next one reused) and, while m_bAutoFree
    // is true, the last node given back releases table and blocks.
    void FreeAssoc(TNode* node) {
        DestructElements(node);
        node->pNext = m_pNodeFree;
        m_pNodeFree = node;
        --m_nCount;
        if (m_nCount == 0 && m_bAutoFree) RemoveAll();
    }
    // The node at the position in bucket order, the position moved on (see
    // TCollChain::Step); the position must not be null.
    TNode* Step(POSITION& rNextPosition) const {
        return TCollChain::Step(
            m_pHashTable, m_nHashTableSize, rNextPosition,
            [this](const TNode* node) { return BucketOf(TCollElement<K>::AsArg(node->key)); });
    }

private:
    static void ConstructElements(TNode* node) {
        TCollElement<K>::Construct(&node->key, 1);
        if constexpr (requires { node->value; }) {
            TCollElement<decltype(node->value)>::Construct(&node->value, 1);
        }
    }
    static void DestructElements(TNode* node) {
        TCollElement<K>::Destruct(&node->key, 1);
        if constexpr (requires { node->value; }) {
            TCollElement<decltype(node->value)>::Destruct(&node->value, 1);
        }
    }
    bool EnsureTable() {
        if (m_pHashTable) return true;
        m_pHashTable = static_cast<TNode**>(std::calloc(m_nHashTableSize, sizeof(TNode*)));
        CLIBVERIFY(m_pHashTable != NULL);
        return m_pHashTable != nullptr;
    }
};
