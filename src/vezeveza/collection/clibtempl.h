// Value templates of the collection library: the doubly linked list
// CClibList, the hash map CClibMap and the growable array CClibArray.
//
// Unlike TList, TMap and TArray, which exist for a fixed set of element types,
// these are instantiated by each unit for its own element types: records with
// constructors and destructors (virtual ones too), TClibStr, integers and
// pointers. An element lives inside its list node, map entry or array block
// and is built there in place by value-initialisation: zeroed, then the type's
// default constructor runs, unless that constructor is the type's own
// (user-provided): then the constructor alone decides, since the language
// gives storage no value when an object's lifetime begins (an optimising
// compiler drops a zero fill made before). It is destroyed by its destructor. Elements are copied
// with their assignment operator. The containers own their nodes, entries,
// blocks and elements; what a pointer element points to is not owned.
//
// Every operation checks its invariants and arguments and reports a failed
// check (clibVerifyFailed, source "vezeveza/collection/clibtempl", with the
// line numbers named below), then carries on. After a report whose condition
// guards the next step the operation does nothing further that would touch a
// missing node, block or table or reach outside an array: an accessor then
// returns a spare element of the calling thread instead.
//
// No template takes a lock: an owner that shares a container between threads
// guards it with its own lock.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "vezeveza/check.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/collection/coll.h"
#include "vezeveza/memory.h"

namespace clibtempl_detail {

inline constexpr char kSourceName[] = "vezeveza/collection/clibtempl";

// Reports a false condition with the given line and text; returns it.
inline bool Verify(bool bCondition, int nLine, const char* pszCondition) {
    if (!bCondition) clibVerifyFailed(kSourceName, nLine, pszCondition);
    return bCondition;
}

inline void* Allocate(std::size_t nBytes, int nLine) {
    return clibMallocDbg(nBytes, kSourceName, nLine);
}

inline void Release(void* pBlock, int nLine) { clibFreeDbg(pBlock, kSourceName, nLine); }

// Value-initialisation in place (see the top of this file); plain types are
// zero-filled at once.
template <class T>
void ConstructElements(T* pElements, int nCount) {
    if (nCount <= 0) return;
    if constexpr (std::is_trivially_default_constructible_v<T>) {
        std::memset(static_cast<void*>(pElements), 0, static_cast<std::size_t>(nCount) * sizeof(T));
    } else {
        for (int i = 0; i < nCount; ++i) ::new (static_cast<void*>(pElements + i)) T();
    }
}

template <class T>
void DestructElements(T* pElements, int nCount) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (int i = 0; i < nCount; ++i) pElements[i].~T();
    }
}

// What an accessor hands out after a failed check instead of a missing
// element: a default element of the calling thread, fresh on every use.
template <class T>
T& StandIn() {
    thread_local T standIn{};
    standIn = T();
    return standIn;
}

}  // namespace clibtempl_detail

// How a map hashes and compares its keys. Arg is how a key is handed in.
// Built in: integers and enumerations (the key shifted right by the map's
// shift in its own type, 8- and 16-bit keys zero-extended first, 64-bit keys
// cut to their low 32 bits afterwards), pointers (the address shifted right
// by 4, cut to 32 bits; the shift is not used) and TClibStr (clibHashKey,
// exact comparison). A key type of the using layer specialises this template
// with its own Arg, Hash (key, shift) and Equal (stored key, key).
template <class K, class Enable = void>
struct CClibKeyTraits;

template <class K>
struct CClibKeyTraits<K, std::enable_if_t<std::is_integral_v<K> || std::is_enum_v<K>>> {
    using Arg = K;
    static UINT Hash(K key, UINT nShift) {
        using I = typename std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>,
                                              std::type_identity<K>>::type;
        I value = static_cast<I>(key);
        if constexpr (std::is_same_v<I, bool>) {
            return static_cast<UINT>(value) >> (nShift % 32);
        } else if constexpr (sizeof(I) <= 2) {
            UINT widened = static_cast<std::make_unsigned_t<I>>(value);
            return widened >> (nShift % 32);
        } else if constexpr (sizeof(I) <= 4) {
            return static_cast<UINT>(value >> (nShift % 32));
        } else {
            return static_cast<UINT>(value >> (nShift % 64));
        }
    }
    static bool Equal(const K& stored, K key) { return stored == key; }
};

template <class P>
struct CClibKeyTraits<P*> {
    using Arg = P*;
    static UINT Hash(P* key, UINT) {
        return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
    }
    static bool Equal(P* stored, P* key) { return stored == key; }
};

template <>
struct CClibKeyTraits<TClibStr> {
    // A C string: a TClibStr converts to it, a literal needs no copy.
    using Arg = const char*;
    static UINT Hash(const char* key, UINT nShift) { return clibHashKey(key, nShift); }
    static bool Equal(const TClibStr& stored, const char* key) {
        return clibCompareElements(&stored, &key);
    }
};

// ---------------------------------------------------------------------------
// CClibList: a doubly linked list whose nodes come from blocks of
// m_nBlockSize nodes and never move, so a position (a node's address) stays
// valid until its node is removed. With m_bAutoFree (set by the constructor;
// an owner may clear it) every block is released as soon as the list runs
// empty through a removal; without it freed nodes wait on the free chain and
// the most recently freed is reused first. Users read m_nCount and
// m_pNodeHead directly.
template <class T>
class CClibList {
public:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        T data;
    };

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    CNode* m_pNodeFree = nullptr;
    TCollBucket* m_pBlocks = nullptr;
    int m_nBlockSize;
    bool m_bAutoFree = true;

    // nBlockSize nodes per block, at least 1.
    explicit CClibList(int nBlockSize) : m_nBlockSize(nBlockSize) {}
    ~CClibList() { RemoveAll(); }
    CClibList(const CClibList&) = delete;
    CClibList& operator=(const CClibList&) = delete;

    // Destroys every element and frees every block, whatever m_bAutoFree says.
    void RemoveAll();

    // Each returns the new node's position; null when no node could be had
    // (the list is then unchanged).
    POSITION AddHead(const T& value);
    POSITION AddTail(const T& value);
    // A node whose element stays as constructed; the owner fills it in
    // through GetAt.
    POSITION AddTail();
    // Appends copies of another list's elements in their order.
    void AddTail(const CClibList* pNewList);
    // Unlink the first or last node and return a copy of its element. On an
    // empty list: reported, and a default element comes back.
    T RemoveHead();
    T RemoveTail();
    // A new node before the position; a null position adds at the head.
    POSITION InsertBefore(POSITION position, const T& value);
    // The position must belong to this list.
    void RemoveAt(POSITION position);

    T& GetHead();
    // The element at the position; the position moves to the next node, null
    // after the tail. The const form reads a list that is the source of a
    // copy.
    T& GetNext(POSITION& rPosition);
    const T& GetNext(POSITION& rPosition) const;
    T& GetAt(POSITION position);
    // The node at a zero-based index from the head; null when the index is
    // negative or not below m_nCount.
    POSITION FindIndex(int nIndex) const;

private:
    static POSITION ToPosition(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }
    static CNode* ToNode(POSITION position) { return reinterpret_cast<CNode*>(position); }
    static bool CheckNode(const CNode* pNode, int nLine, const char* pszCondition) {
        return clibtempl_detail::Verify(clibIsValidAddress(pNode, sizeof(CNode)), nLine,
                                        pszCondition);
    }

    // Takes a node from the free chain (adding a block when it is empty),
    // links it between the two and constructs its element; null when no node
    // could be had.
    CNode* NewNode(CNode* pPrev, CNode* pNext);
    // Destroys the element of an unlinked node and puts the node on the free
    // chain.
    void FreeNode(CNode* pNode);
};

template <class T>
void CClibList<T>::RemoveAll() {
    for (CNode* node = m_pNodeHead; node; node = node->pNext) {
        clibtempl_detail::DestructElements(&node->data, 1);
    }
    m_pNodeFree = m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
    if (m_pBlocks) {
        TCollBucket::FreeDataChain(m_pBlocks);
        m_pBlocks = nullptr;
    }
}

template <class T>
typename CClibList<T>::CNode* CClibList<T>::NewNode(CNode* pPrev, CNode* pNext) {
    CNode* node = TCollBucket::TakeFree(m_pBlocks, m_nBlockSize, m_pNodeFree);
    if (!clibtempl_detail::Verify(node != nullptr, 1218, "m_pNodeFree!=NULL")) return nullptr;
    node->pPrev = pPrev;
    node->pNext = pNext;
    int nBefore = m_nCount++;
    clibtempl_detail::Verify(nBefore >= 0, 1225, "m_nCount>0");
    clibtempl_detail::ConstructElements(&node->data, 1);
    return node;
}

template <class T>
void CClibList<T>::FreeNode(CNode* pNode) {
    clibtempl_detail::Verify(m_nCount > 0, 1233, "m_nCount>0");
    clibtempl_detail::DestructElements(&pNode->data, 1);
    pNode->pPrev = nullptr;
    pNode->pNext = m_pNodeFree;
    m_pNodeFree = pNode;
    --m_nCount;
    if (m_nCount == 0 && m_bAutoFree) RemoveAll();
}

template <class T>
POSITION CClibList<T>::AddTail() {
    CNode* node = NewNode(m_pNodeTail, nullptr);
    if (!node) return nullptr;
    if (m_pNodeTail) {
        m_pNodeTail->pNext = node;
    } else {
        m_pNodeHead = node;
    }
    m_pNodeTail = node;
    return ToPosition(node);
}

template <class T>
POSITION CClibList<T>::AddTail(const T& value) {
    POSITION position = AddTail();
    if (position) ToNode(position)->data = value;
    return position;
}

template <class T>
POSITION CClibList<T>::AddHead(const T& value) {
    CNode* node = NewNode(nullptr, m_pNodeHead);
    if (!node) return nullptr;
    node->data = value;
    if (m_pNodeHead) {
        m_pNodeHead->pPrev = node;
    } else {
        m_pNodeTail = node;
    }
    m_pNodeHead = node;
    return ToPosition(node);
}

template <class T>
void CClibList<T>::AddTail(const CClibList* pNewList) {
    if (!clibtempl_detail::Verify(pNewList != nullptr, 1331, "pNewList!=NULL")) return;
    // Counted first, so that appending a list to itself ends.
    int nLeft = pNewList->m_nCount;
    for (POSITION pos = ToPosition(pNewList->m_pNodeHead); pos && nLeft > 0; --nLeft) {
        if (!AddTail(pNewList->GetNext(pos))) return;
    }
}

template <class T>
T CClibList<T>::RemoveHead() {
    if (!clibtempl_detail::Verify(m_pNodeHead != nullptr, 1340, "m_pNodeHead!=NULL") ||
        !CheckNode(m_pNodeHead, 1341, "clibIsValidAddress(m_pNodeHead,size_of(CNode))")) {
        return T();
    }
    CNode* old = m_pNodeHead;
    T value = old->data;
    m_pNodeHead = old->pNext;
    if (m_pNodeHead) {
        m_pNodeHead->pPrev = nullptr;
    } else {
        m_pNodeTail = nullptr;
    }
    FreeNode(old);
    return value;
}

template <class T>
T CClibList<T>::RemoveTail() {
    if (!clibtempl_detail::Verify(m_pNodeTail != nullptr, 1355, "m_pNodeTail!=NULL") ||
        !CheckNode(m_pNodeTail, 1356, "clibIsValidAddress(m_pNodeTail,size_of(CNode))")) {
        return T();
    }
    CNode* old = m_pNodeTail;
    T value = old->data;
    m_pNodeTail = old->pPrev;
    if (m_pNodeTail) {
        m_pNodeTail->pNext = nullptr;
    } else {
        m_pNodeHead = nullptr;
    }
    FreeNode(old);
    return value;
}

template <class T>
POSITION CClibList<T>::InsertBefore(POSITION position, const T& value) {
    if (!position) return AddHead(value);
    CNode* old = ToNode(position);
    CNode* node = NewNode(old->pPrev, old);
    if (!node) return nullptr;
    node->data = value;
    if (old->pPrev) {
        if (CheckNode(old->pPrev, 1377, "clibIsValidAddress(pOldNode->pPrev,size_of(CNode))")) {
            old->pPrev->pNext = node;
        }
    } else {
        clibtempl_detail::Verify(old == m_pNodeHead, 1381, "pOldNode==m_pNodeHead");
        m_pNodeHead = node;
    }
    old->pPrev = node;
    return ToPosition(node);
}

template <class T>
void CClibList<T>::RemoveAt(POSITION position) {
    CNode* old = ToNode(position);
    if (!CheckNode(old, 1412, "clibIsValidAddress(pOldNode,size_of(CNode))")) return;
    if (old == m_pNodeHead) {
        m_pNodeHead = old->pNext;
    } else if (CheckNode(old->pPrev, 1417, "clibIsValidAddress(pOldNode->pPrev,size_of(CNode))")) {
        old->pPrev->pNext = old->pNext;
    }
    if (old == m_pNodeTail) {
        m_pNodeTail = old->pPrev;
    } else if (CheckNode(old->pNext, 1424, "clibIsValidAddress(pOldNode->pNext,size_of(CNode))")) {
        old->pNext->pPrev = old->pPrev;
    }
    FreeNode(old);
}

template <class T>
T& CClibList<T>::GetHead() {
    if (!clibtempl_detail::Verify(m_pNodeHead != nullptr, 1526, "m_pNodeHead!=NULL")) {
        return clibtempl_detail::StandIn<T>();
    }
    return m_pNodeHead->data;
}

template <class T>
T& CClibList<T>::GetNext(POSITION& rPosition) {
    CNode* node = ToNode(rPosition);
    if (!CheckNode(node, 1553, "clibIsValidAddress(pNode,size_of(CNode))")) {
        return clibtempl_detail::StandIn<T>();
    }
    rPosition = ToPosition(node->pNext);
    return node->data;
}

template <class T>
const T& CClibList<T>::GetNext(POSITION& rPosition) const {
    CNode* node = ToNode(rPosition);
    if (!CheckNode(node, 1560, "clibIsValidAddress(pNode,size_of(CNode))")) {
        return clibtempl_detail::StandIn<T>();
    }
    rPosition = ToPosition(node->pNext);
    return node->data;
}

template <class T>
T& CClibList<T>::GetAt(POSITION position) {
    clibtempl_detail::Verify(position != nullptr, 1580, "position!=NULL");
    CNode* node = ToNode(position);
    if (!CheckNode(node, 1582, "clibIsValidAddress(pNode,size_of(CNode))")) {
        return clibtempl_detail::StandIn<T>();
    }
    return node->data;
}

template <class T>
POSITION CClibList<T>::FindIndex(int nIndex) const {
    if (nIndex >= m_nCount || nIndex < 0) return nullptr;
    CNode* node = m_pNodeHead;
    for (int i = 0; i < nIndex; ++i) {
        if (!CheckNode(node, 1475, "clibIsValidAddress(pNode,size_of(CNode))")) return nullptr;
        node = node->pNext;
    }
    return ToPosition(node);
}

// ---------------------------------------------------------------------------
// CClibMap: a hash map of unique keys over a fixed table of m_nHashTableSize
// buckets (17 unless InitHashTable sets another count) with singly linked
// chains. The table is taken at the first insertion (or by InitHashTable),
// never grows, and is dropped by RemoveAll, while m_nHashTableSize keeps its
// value. Entries come from blocks of m_nBlockSize and are recycled through a
// free chain; with m_bAutoFree table and blocks go as soon as the last entry
// is removed. Iteration runs from bucket 0 upward and, within a bucket, from
// the newest entry to the oldest. Users read m_nCount directly.
template <class K, class V>
class CClibMap {
public:
    using KArg = typename CClibKeyTraits<K>::Arg;

    struct CAssoc {
        CAssoc* pNext;
        K key;
        V value;
    };

    CAssoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    // Right shift applied to integer keys and string hashes; no operation
    // changes it.
    UINT m_nHashShift = 0;
    int m_nCount = 0;
    CAssoc* m_pNodeFree = nullptr;
    TCollBucket* m_pBlocks = nullptr;
    int m_nBlockSize;
    bool m_bAutoFree = true;

    // nBlockSize entries per block, at least 1.
    explicit CClibMap(int nBlockSize) : m_nBlockSize(nBlockSize) {}
    ~CClibMap() { RemoveAll(); }
    CClibMap(const CClibMap&) = delete;
    CClibMap& operator=(const CClibMap&) = delete;

    // Destroys every entry and frees table and blocks.
    void RemoveAll();
    // Only on an empty map: drops the table, sets the bucket count and, when
    // asked, allocates a zeroed table of that size now.
    void InitHashTable(UINT nHashSize, bool bAllocNow = true);

    // The key's entry, or null when absent or when there is no table; the
    // key's bucket index is stored in every case. Allocates nothing.
    CAssoc* GetAssocAt(KArg key, UINT& nHash) const;
    // True and the value copied out when the key is present; otherwise false
    // and rValue untouched.
    bool Lookup(KArg key, V& rValue) const;
    // True when the key was present and its value replaced; false when a new
    // entry was added (or could not be: reported).
    bool SetAt(KArg key, const V& value);
    // The key's value; an absent key is first added with a constructed value.
    V& operator[](KArg key);
    // False when the key is absent or there is no table.
    bool RemoveKey(KArg key);

    // BEFORE_START_POSITION when the map holds entries, null when empty.
    POSITION GetStartPosition() const { return m_nCount > 0 ? BEFORE_START_POSITION : nullptr; }
    // Copies out the key and value at the position and advances it (null
    // after the last). The next position is taken first, so the caller may
    // remove the entry it has just received; it must not otherwise change
    // the map while iterating. A null position stays null.
    void GetNextAssoc(POSITION& rNextPosition, K& rKey, V& rValue) const;

private:
    UINT TableSize() const { return m_nHashTableSize ? m_nHashTableSize : 1; }
    UINT BucketOf(KArg key) const {
        return CClibKeyTraits<K>::Hash(key, m_nHashShift) % TableSize();
    }
    // A zeroed table of m_nHashTableSize chains; false (reported) when it
    // cannot be had.
    bool AllocTable();
    // An entry from the free chain (a new block when it is empty) with key
    // and value constructed; null when no block could be had.
    CAssoc* NewAssoc();
    // Destroys value and key of an unlinked entry and frees it.
    void FreeAssoc(CAssoc* pAssoc);
};

template <class K, class V>
void CClibMap<K, V>::RemoveAll() {
    if (m_pHashTable) {
        for (UINT b = 0; b < TableSize(); ++b) {
            for (CAssoc* a = m_pHashTable[b]; a; a = a->pNext) {
                clibtempl_detail::DestructElements(&a->key, 1);
                clibtempl_detail::DestructElements(&a->value, 1);
            }
        }
        clibtempl_detail::Release(m_pHashTable, 184);
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pNodeFree = nullptr;
    if (m_pBlocks) {
        TCollBucket::FreeDataChain(m_pBlocks);
        m_pBlocks = nullptr;
    }
}

template <class K, class V>
bool CClibMap<K, V>::AllocTable() {
    std::size_t nBytes = std::size_t{TableSize()} * sizeof(CAssoc*);
    m_pHashTable = static_cast<CAssoc**>(clibtempl_detail::Allocate(nBytes, 282));
    if (!clibtempl_detail::Verify(m_pHashTable != nullptr, 283, "m_pHashTable!=NULL")) return false;
    std::memset(static_cast<void*>(m_pHashTable), 0, nBytes);
    return true;
}

template <class K, class V>
void CClibMap<K, V>::InitHashTable(UINT nHashSize, bool bAllocNow) {
    if (m_pHashTable) {
        clibtempl_detail::Release(m_pHashTable, 278);
        m_pHashTable = nullptr;
    }
    m_nHashTableSize = nHashSize;
    if (bAllocNow) AllocTable();
}

template <class K, class V>
typename CClibMap<K, V>::CAssoc* CClibMap<K, V>::GetAssocAt(KArg key, UINT& nHash) const {
    nHash = BucketOf(key);
    if (!m_pHashTable) return nullptr;
    for (CAssoc* a = m_pHashTable[nHash]; a; a = a->pNext) {
        if (CClibKeyTraits<K>::Equal(a->key, key)) return a;
    }
    return nullptr;
}

template <class K, class V>
bool CClibMap<K, V>::Lookup(KArg key, V& rValue) const {
    UINT nHash;
    CAssoc* a = GetAssocAt(key, nHash);
    if (!a) return false;
    rValue = a->value;
    return true;
}

template <class K, class V>
typename CClibMap<K, V>::CAssoc* CClibMap<K, V>::NewAssoc() {
    CAssoc* a = TCollBucket::TakeFree(m_pBlocks, m_nBlockSize, m_pNodeFree);
    if (!a) return nullptr;
    ++m_nCount;
    clibtempl_detail::ConstructElements(&a->key, 1);
    clibtempl_detail::ConstructElements(&a->value, 1);
    a->pNext = nullptr;
    return a;
}

template <class K, class V>
void CClibMap<K, V>::FreeAssoc(CAssoc* pAssoc) {
    clibtempl_detail::DestructElements(&pAssoc->value, 1);
    clibtempl_detail::DestructElements(&pAssoc->key, 1);
    pAssoc->pNext = m_pNodeFree;
    m_pNodeFree = pAssoc;
    --m_nCount;
    if (m_nCount == 0 && m_bAutoFree) RemoveAll();
}

template <class K, class V>
bool CClibMap<K, V>::SetAt(KArg key, const V& value) {
    UINT nHash;
    if (CAssoc* found = GetAssocAt(key, nHash)) {
        found->value = value;
        return true;
    }
    if (!m_pHashTable && !AllocTable()) return false;
    CAssoc* a = NewAssoc();
    if (!a) return false;
    a->key = key;
    a->pNext = m_pHashTable[nHash];
    m_pHashTable[nHash] = a;
    a->value = value;
    return false;
}

template <class K, class V>
V& CClibMap<K, V>::operator[](KArg key) {
    UINT nHash;
    if (CAssoc* found = GetAssocAt(key, nHash)) return found->value;
    if (!m_pHashTable && !AllocTable()) return clibtempl_detail::StandIn<V>();
    CAssoc* a = NewAssoc();
    if (!a) return clibtempl_detail::StandIn<V>();
    a->key = key;
    a->pNext = m_pHashTable[nHash];
    m_pHashTable[nHash] = a;
    return a->value;
}

template <class K, class V>
bool CClibMap<K, V>::RemoveKey(KArg key) {
    if (!m_pHashTable) return false;
    CAssoc* a = TCollChain::Unlink(&m_pHashTable[BucketOf(key)], [key](const CAssoc* node) {
        return CClibKeyTraits<K>::Equal(node->key, key);
    });
    if (!a) return false;
    FreeAssoc(a);
    return true;
}

template <class K, class V>
void CClibMap<K, V>::GetNextAssoc(POSITION& rNextPosition, K& rKey, V& rValue) const {
    if (!rNextPosition || !m_pHashTable) {
        rNextPosition = nullptr;
        return;
    }
    const CAssoc* current = TCollChain::Step(m_pHashTable, TableSize(), rNextPosition,
                                             [this](const CAssoc* a) { return BucketOf(a->key); });
    if (!current) return;
    rKey = current->key;
    rValue = current->value;
}

// ---------------------------------------------------------------------------
// CClibArray: a growable array in one block. m_bDynamic (true from
// construction; no operation clears it) says the block is the array's own:
// while it is false the block belongs to someone else, emptying keeps it and
// its capacity, and a size that needs a new block is refused (reported).
// Every slot below m_nSize holds a constructed element. A growth beyond the
// capacity constructs every slot of the new block, so the slots from m_nSize
// to m_nMaxSize then hold default elements; the array destroys them with the
// others when it shrinks, empties or is destroyed. Users read m_pData and
// m_nSize directly and index without checks.
//
// Capacity (m_nMaxSize) follows the growth rule: the first block holds
// max(m_nGrowBy, size) elements; a size beyond it raises it to
// max(m_nMaxSize + step, size), the step being m_nGrowBy, or when that is 0,
// 4 below 32 elements and m_nSize / 8 (at most 1,024) above. A requested
// size that the array cannot reach (no memory, refused) leaves it unchanged.
template <class T>
class CClibArray {
public:
    static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned element type");

    bool m_bDynamic = true;
    T* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;

    CClibArray() = default;
    ~CClibArray();
    CClibArray(const CClibArray&) = delete;
    CClibArray& operator=(const CClibArray&) = delete;

    // nNewSize elements (>= 0); an nGrowBy other than -1 becomes m_nGrowBy
    // first. Size 0 empties the array (and frees an own block).
    void SetSize(int nNewSize, int nGrowBy = -1);
    // Becomes a copy of another array (not this one).
    void Copy(const CClibArray* pSrc);
    // Grows to nIndex + 1 elements when needed, then assigns the value
    // (which may be an element of this array). Appending is
    // SetAtGrow(m_nSize, value).
    void SetAtGrow(int nIndex, const T& value);
    // The element at an index below m_nSize.
    T& ElementAt(int nIndex);
    // Removes nCount elements at nIndex; those behind move down. A run that
    // does not lie inside the array is reported and nothing is removed.
    void RemoveAt(int nIndex, int nCount = 1);

private:
    // Slots from 0 that hold constructed elements: the elements in use and
    // the default elements behind them.
    int m_nConstructed = 0;
    // Elements the block really holds (0 for a block that is not the
    // array's own). The growth rule alone, whose step stops at 1,024 or is
    // fixed, would make appending n elements copy O(n^2) of them; the block
    // therefore grows at least by half behind m_nMaxSize, which keeps
    // reporting the rule's capacity.
    int m_nAllocSize = 0;

    static T* AllocBlock(int nElements, int nLine) {
        return static_cast<T*>(
            clibtempl_detail::Allocate(static_cast<std::size_t>(nElements) * sizeof(T), nLine));
    }
    int Constructed() const { return m_nConstructed > m_nSize ? m_nConstructed : m_nSize; }
    // Constructs the slots from Constructed() up to nEnd.
    void ConstructUpTo(int nEnd) {
        int nFrom = Constructed();
        if (nEnd > nFrom) clibtempl_detail::ConstructElements(m_pData + nFrom, nEnd - nFrom);
        m_nConstructed = nEnd > nFrom ? nEnd : nFrom;
    }
    // Destroys the slots from nFrom up to Constructed().
    void DestructFrom(int nFrom) {
        clibtempl_detail::DestructElements(m_pData + nFrom, Constructed() - nFrom);
        m_nConstructed = nFrom;
    }
    void Grow(int nNewSize);
};

template <class T>
CClibArray<T>::~CClibArray() {
    if (!m_pData) return;
    DestructFrom(0);
    if (m_bDynamic) clibtempl_detail::Release(m_pData, 809);
}

template <class T>
void CClibArray<T>::SetSize(int nNewSize, int nGrowBy) {
    if (!clibtempl_detail::Verify(nNewSize >= 0, 816, "nNewSize>=0")) return;
    if (nGrowBy != -1) m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
        if (m_pData) {
            DestructFrom(0);
            if (m_bDynamic) {
                clibtempl_detail::Release(m_pData, 825);
                m_pData = nullptr;
                m_nAllocSize = 0;
            }
        }
        if (m_bDynamic) m_nMaxSize = 0;
        m_nSize = 0;
        return;
    }
    if (!m_pData) {
        if (!clibtempl_detail::Verify(m_bDynamic, 835, "m_bDynamic")) return;
        int nCapacity = m_nGrowBy > nNewSize ? m_nGrowBy : nNewSize;
        T* pData = AllocBlock(nCapacity, 839);
        if (!clibtempl_detail::Verify(pData != nullptr, 840, "m_pData!=NULL")) return;
        clibtempl_detail::ConstructElements(pData, nNewSize);
        m_pData = pData;
        m_nSize = m_nConstructed = nNewSize;
        m_nMaxSize = m_nAllocSize = nCapacity;
        return;
    }
    if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize) {
            ConstructUpTo(nNewSize);
        } else {
            DestructFrom(nNewSize);
        }
        m_nSize = nNewSize;
        return;
    }
    if (!clibtempl_detail::Verify(m_bDynamic, 857, "m_bDynamic")) return;
    Grow(nNewSize);
}

template <class T>
void CClibArray<T>::Grow(int nNewSize) {
    long long nStep = m_nGrowBy;
    if (nStep == 0) nStep = m_nSize < 32 ? 4 : (m_nSize / 8 < 1024 ? m_nSize / 8 : 1024);
    long long nNewMax = static_cast<long long>(m_nMaxSize) + nStep;
    if (nNewMax < nNewSize) nNewMax = nNewSize;
    if (!clibtempl_detail::Verify(nNewMax >= m_nMaxSize && nNewMax <= INT_MAX, 867,
                                  "nNewMax>=m_nMaxSize")) {
        return;
    }
    if (nNewMax <= m_nAllocSize) {
        ConstructUpTo(static_cast<int>(nNewMax));
    } else {
        long long nAlloc = m_nAllocSize + m_nAllocSize / 2;
        if (nAlloc < nNewMax) nAlloc = nNewMax;
        if (nAlloc > INT_MAX) nAlloc = INT_MAX;
        T* pNewData = AllocBlock(static_cast<int>(nAlloc), 871);
        if (!clibtempl_detail::Verify(pNewData != nullptr, 872, "pNewData!=NULL")) return;
        clibtempl_detail::ConstructElements(pNewData, static_cast<int>(nNewMax));
        for (int i = 0; i < m_nSize; ++i) pNewData[i] = std::move(m_pData[i]);
        DestructFrom(0);
        clibtempl_detail::Release(m_pData, 882);
        m_pData = pNewData;
        m_nAllocSize = static_cast<int>(nAlloc);
        m_nConstructed = static_cast<int>(nNewMax);
    }
    m_nSize = nNewSize;
    m_nMaxSize = static_cast<int>(nNewMax);
}

template <class T>
void CClibArray<T>::Copy(const CClibArray* pSrc) {
    if (!clibtempl_detail::Verify(this != pSrc && pSrc != nullptr, 901, "this!=psrc&&psrc!=NULL")) {
        return;
    }
    SetSize(pSrc->m_nSize, -1);
    if (m_nSize != pSrc->m_nSize) return;
    for (int i = 0; i < m_nSize; ++i) m_pData[i] = pSrc->m_pData[i];
}

template <class T>
void CClibArray<T>::SetAtGrow(int nIndex, const T& value) {
    if (!clibtempl_detail::Verify(nIndex >= 0, 1003, "nIndex>=0")) return;
    if (nIndex >= m_nSize) {
        if (nIndex == INT_MAX) return;
        // The value may lie in the block that growing replaces.
        auto address = reinterpret_cast<std::uintptr_t>(&value);
        auto begin = reinterpret_cast<std::uintptr_t>(m_pData);
        bool bAliased = m_pData && address >= begin &&
                        address < begin + static_cast<std::size_t>(m_nMaxSize) * sizeof(T);
        if (bAliased) {
            T copy = value;
            SetSize(nIndex + 1, -1);
            if (m_nSize > nIndex) m_pData[nIndex] = std::move(copy);
            return;
        }
        SetSize(nIndex + 1, -1);
        if (m_nSize <= nIndex) return;
    }
    m_pData[nIndex] = value;
}

template <class T>
T& CClibArray<T>::ElementAt(int nIndex) {
    if (!clibtempl_detail::Verify(nIndex >= 0 && nIndex < m_nSize, 1133,
                                  "nIndex>=0 && nIndex<m_nSize")) {
        return clibtempl_detail::StandIn<T>();
    }
    return m_pData[nIndex];
}

template <class T>
void CClibArray<T>::RemoveAt(int nIndex, int nCount) {
    bool bIndex = clibtempl_detail::Verify(nIndex >= 0, 1080, "nIndex>=0");
    bool bCount = clibtempl_detail::Verify(nCount >= 0, 1081, "nCount>=0");
    bool bRun = clibtempl_detail::Verify(static_cast<long long>(nIndex) + nCount <= m_nSize, 1082,
                                         "nIndex+nCount<=m_nSize");
    if (!bIndex || !bCount || !bRun || nCount == 0) return;
    int nMove = m_nSize - (nIndex + nCount);
    if constexpr (std::is_trivially_copyable_v<T>) {
        // The vacated slots at the end keep their bytes.
        if (nMove > 0) {
            std::memmove(static_cast<void*>(m_pData + nIndex), m_pData + nIndex + nCount,
                         static_cast<std::size_t>(nMove) * sizeof(T));
        }
    } else {
        for (int i = 0; i < nMove; ++i)
            m_pData[nIndex + i] = std::move(m_pData[nIndex + nCount + i]);
        DestructFrom(m_nSize - nCount);
    }
    m_nSize -= nCount;
}
