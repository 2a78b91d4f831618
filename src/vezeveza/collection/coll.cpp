#include "vezeveza/collection/coll.h"

#include <cstddef>

#include "vezeveza/check.h"
#include "vezeveza/memory.h"

bool TMemBlock::Alloc(DWORD n) {
    m_pMem = nullptr;
    m_nMemSize = 0;
    if (n == 0) return true;
    m_pMem = static_cast<BYTE*>(clibMalloc(n));
    if (!m_pMem) return false;
    m_nMemSize = n;
    return true;
}

bool TMemBlock::Grow(DWORD n) {
    auto* grown = static_cast<BYTE*>(clibRealloc(m_pMem, n));
    if (!grown) return false;
    m_pMem = grown;
    m_nMemSize = n;
    return true;
}

void TMemBlock::Free() {
    if (!m_pMem) return;
    clibFree(m_pMem);
    m_pMem = nullptr;
    m_nMemSize = 0;
}

TCollBucket* TCollBucket::Create(TCollBucket*& pHead, UINT nCount, UINT nElementSize) {
    std::size_t bytes = sizeof(TCollBucket) + std::size_t{nCount} * nElementSize;
    auto* pBucket = static_cast<TCollBucket*>(clibMalloc(bytes));
    CLIBVERIFY(pBucket != NULL);
    if (!pBucket) return nullptr;
    pBucket->pNext = pHead;
    pHead = pBucket;
    return pBucket;
}

void TCollBucket::FreeDataChain(TCollBucket* pBlock) {
    while (pBlock) {
        TCollBucket* next = pBlock->pNext;
        clibFree(pBlock);
        pBlock = next;
    }
}

// ---- TList ----

template <class T>
TList<T>::TList(int nBlockSize) : m_nBlockSize(nBlockSize) {}

template <class T>
void TList<T>::RemoveAll() {
    for (CNode* node = m_pNodeHead; node; node = node->pNext) {
        TCollElement<T>::Destruct(&node->data, 1);
    }
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
    m_nCount = 0;
    TCollBucket::FreeDataChain(m_pBlocks);
    m_pBlocks = nullptr;
}

template <class T>
typename TList<T>::CNode* TList<T>::NewNode(CNode* pPrev, CNode* pNext) {
    CNode* node = TCollBucket::TakeFree(m_pBlocks, m_nBlockSize, m_pNodeFree);
    if (!node) return nullptr;
    node->pPrev = pPrev;
    node->pNext = pNext;
    ++m_nCount;
    TCollElement<T>::Construct(&node->data, 1);
    return node;
}

template <class T>
void TList<T>::FreeNode(CNode* node) {
    TCollElement<T>::Destruct(&node->data, 1);
    node->pNext = m_pNodeFree;
    m_pNodeFree = node;
    --m_nCount;
    if (m_nCount == 0 && m_bAutoFree) RemoveAll();
}

template <class T>
typename TList<T>::CNode* TList<T>::NewHead() {
    CNode* node = NewNode(nullptr, m_pNodeHead);
    if (!node) return nullptr;
    (m_pNodeHead ? m_pNodeHead->pPrev : m_pNodeTail) = node;
    m_pNodeHead = node;
    return node;
}

template <class T>
typename TList<T>::CNode* TList<T>::NewTail() {
    CNode* node = NewNode(m_pNodeTail, nullptr);
    if (!node) return nullptr;
    (m_pNodeTail ? m_pNodeTail->pNext : m_pNodeHead) = node;
    m_pNodeTail = node;
    return node;
}

template <class T>
POSITION TList<T>::AddHead(Arg value) {
    CNode* node = NewHead();
    if (node) TCollElement<T>::Assign(node->data, value);
    return ToPosition(node);
}

template <class T>
POSITION TList<T>::AddTail(Arg value) {
    CNode* node = NewTail();
    if (node) TCollElement<T>::Assign(node->data, value);
    return ToPosition(node);
}

template <class T>
void TList<T>::AddHead(const TList* pNewList) {
    for (CNode* node = pNewList->m_pNodeTail; node; node = node->pPrev) AddHead(node->data);
}

template <class T>
void TList<T>::AddTail(const TList* pNewList) {
    for (CNode* node = pNewList->m_pNodeHead; node; node = node->pNext) AddTail(node->data);
}

template <class T>
T TList<T>::RemoveHead() {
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
T TList<T>::RemoveTail() {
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
POSITION TList<T>::InsertBefore(POSITION position, Arg value) {
    if (!position) return AddHead(value);
    CNode* at = ToNode(position);
    CNode* node = NewNode(at->pPrev, at);
    if (!node) return nullptr;
    TCollElement<T>::Assign(node->data, value);
    if (at->pPrev) {
        at->pPrev->pNext = node;
    } else {
        m_pNodeHead = node;
    }
    at->pPrev = node;
    return ToPosition(node);
}

template <class T>
POSITION TList<T>::InsertAfter(POSITION position, Arg value) {
    if (!position) return AddTail(value);
    CNode* at = ToNode(position);
    CNode* node = NewNode(at, at->pNext);
    if (!node) return nullptr;
    TCollElement<T>::Assign(node->data, value);
    if (at->pNext) {
        at->pNext->pPrev = node;
    } else {
        m_pNodeTail = node;
    }
    at->pNext = node;
    return ToPosition(node);
}

template <class T>
void TList<T>::Unlink(CNode* node) {
    if (node == m_pNodeHead) {
        m_pNodeHead = node->pNext;
    } else {
        node->pPrev->pNext = node->pNext;
    }
    if (node == m_pNodeTail) {
        m_pNodeTail = node->pPrev;
    } else {
        node->pNext->pPrev = node->pPrev;
    }
    FreeNode(node);
}

template <class T>
void TList<T>::RemoveAt(POSITION position) {
    Unlink(ToNode(position));
}

template <class T>
void TList<T>::RemoveElement(T* pElement) {
    if (!pElement) return;
    auto* node =
        reinterpret_cast<CNode*>(reinterpret_cast<char*>(pElement) - offsetof(CNode, data));
    Unlink(node);
}

template <class T>
POSITION TList<T>::FindIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* node = m_pNodeHead;
    while (nIndex-- > 0) node = node->pNext;
    return ToPosition(node);
}

template <class T>
typename TList<T>::CNode* TList<T>::FindNode(Arg value, CNode* startAfter) const {
    CNode* node = startAfter ? startAfter->pNext : m_pNodeHead;
    for (; node; node = node->pNext) {
        if (TCollElement<T>::Equal(node->data, value)) return node;
    }
    return nullptr;
}

template <class T>
POSITION TList<T>::Find(Arg value, POSITION startAfter) const {
    return ToPosition(FindNode(value, ToNode(startAfter)));
}

template <class T>
bool TList<T>::Remove(Arg value) {
    CNode* node = FindNode(value, nullptr);
    if (!node) return false;
    Unlink(node);
    return true;
}

template class TList<WORD>;
template class TList<DWORD>;
template class TList<void*>;
template class TList<TClibStr>;
template class TList<TTREEITEM>;
