#include "vezeveza/collection/clibplex.h"

#include <climits>
#include <cstddef>
#include <cstdint>

#include "vezeveza/check.h"
#include "vezeveza/encoding.h"
#include "vezeveza/memory.h"

TClibPlex* clibPlexCreate(TClibPlex*& pHead, int nCount, int nSize) {
    if (nCount <= 0 || nSize <= 0) return nullptr;
    // The product must fit in 32 bits: a wrapped size would give a chunk
    // smaller than the blocks carved from it.
    std::int64_t bytes = static_cast<std::int64_t>(nCount) * nSize;
    if (bytes > INT_MAX) return nullptr;
    auto* p =
        static_cast<TClibPlex*>(clibMalloc(sizeof(TClibPlex) + static_cast<std::size_t>(bytes)));
    if (!p) return nullptr;
    p->pNext = pHead;
    pHead = p;
    return p;
}

void clibPlexFreeChain(TClibPlex* pPlex) {
    while (pPlex) {
        TClibPlex* next = pPlex->pNext;
        clibFree(pPlex);
        pPlex = next;
    }
}

namespace {

int roundedBlockSize(int nAllocSize) {
    constexpr int kLink = static_cast<int>(sizeof(void*));
    if (nAllocSize < kLink) return kLink;
    if (nAllocSize > INT_MAX - kLink) return nAllocSize;  // refused by clibPlexCreate
    return (nAllocSize + kLink - 1) / kLink * kLink;
}

}  // namespace

TClibFixedAlloc::TClibFixedAlloc(int nAllocSize, int nBlockSize)
    : m_nAllocSize(roundedBlockSize(nAllocSize)), m_nBlockSize(nBlockSize < 1 ? 1 : nBlockSize) {
    InitializeCriticalSection(&m_protect);
}

TClibFixedAlloc::~TClibFixedAlloc() {
    FreeAll();
    DeleteCriticalSection(&m_protect);
}

bool TClibFixedAlloc::GrowLocked() {
    TClibPlex* pPlex = clibPlexCreate(m_pBlocks, m_nBlockSize, m_nAllocSize);
    CLIBVERIFY(pPlex != NULL);
    if (!pPlex) return false;
    // Link back to front so that the chunk's first block comes out first
    // and its last block leads to what the free list held before.
    auto* base = static_cast<char*>(pPlex->data());
    for (int i = m_nBlockSize - 1; i >= 0; --i) {
        auto* node = reinterpret_cast<CNode*>(base + static_cast<std::size_t>(i) * m_nAllocSize);
        node->pNext = m_pNodeFree;
        m_pNodeFree = node;
    }
    return true;
}

void* TClibFixedAlloc::Alloc() {
    EnterCriticalSection(&m_protect);
    if (!m_pNodeFree && !GrowLocked()) {
        LeaveCriticalSection(&m_protect);
        return nullptr;
    }
    CNode* node = m_pNodeFree;
    m_pNodeFree = node->pNext;
    LeaveCriticalSection(&m_protect);
    return node;
}

void* TClibFixedAlloc::AllocChain(int nMax, int* pnTaken, void** ppTail) {
    *pnTaken = 0;
    *ppTail = nullptr;
    EnterCriticalSection(&m_protect);
    if (!m_pNodeFree && !GrowLocked()) {
        LeaveCriticalSection(&m_protect);
        return nullptr;
    }
    CNode* head = m_pNodeFree;
    CNode* tail = head;
    int n = 1;
    while (n < nMax && tail->pNext) {
        tail = tail->pNext;
        ++n;
    }
    m_pNodeFree = tail->pNext;
    tail->pNext = nullptr;
    LeaveCriticalSection(&m_protect);
    *pnTaken = n;
    *ppTail = tail;
    return head;
}

void TClibFixedAlloc::Free(void* p) {
    if (!p) return;
    EnterCriticalSection(&m_protect);
    auto* node = static_cast<CNode*>(p);
    node->pNext = m_pNodeFree;
    m_pNodeFree = node;
    LeaveCriticalSection(&m_protect);
}

void TClibFixedAlloc::FreeAll() {
    EnterCriticalSection(&m_protect);
    clibPlexFreeChain(m_pBlocks);
    m_pBlocks = nullptr;
    m_pNodeFree = nullptr;
    LeaveCriticalSection(&m_protect);
}

// Both conversions pass the text's own length: the converters take a
// negative length as "nothing" (UTF-16) and count no terminator, so the
// terminator is placed behind the last unit converted, in room kept for it.
int clibWideToGbk(char* pszBuffer, const WCHAR* pwszText, int nSize) {
    if (!pwszText || (pszBuffer && nSize <= 0)) return 0;
    int nUnits = 0;
    while (pwszText[nUnits]) ++nUnits;
    int nBytes = WideCharToMultiByte(0, 0, pwszText, nUnits, pszBuffer, pszBuffer ? nSize - 1 : 0);
    if (nBytes < 0) nBytes = 0;
    if (pszBuffer) pszBuffer[nBytes] = '\0';
    return nBytes;
}

int clibGbkToWide(WCHAR* pwszBuffer, const char* pszText, int nSize) {
    if (!pszText || (pwszBuffer && nSize <= 0)) return 0;
    int nUnits = MultiByteToWideChar(0, 0, pszText, -1, pwszBuffer, pwszBuffer ? nSize - 1 : 0);
    if (nUnits < 0) nUnits = 0;
    if (pwszBuffer) pwszBuffer[nUnits] = 0;
    return nUnits;
}
