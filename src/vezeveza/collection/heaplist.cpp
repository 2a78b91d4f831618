#include "vezeveza/collection/heaplist.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/memory.h"

namespace {

constexpr int kInUseBlockSize = 10;
// Element addresses step by the element size and the pointer hash keeps
// their low bits, so a power-of-two bucket count would put the elements of
// large sizes into a few buckets; odd counts (this one and each doubling
// plus one) spread them over all.
constexpr UINT kInUseBuckets = 1021;
// Keys per bucket past which the in-use set doubles its table: a fixed table
// would make every allocation and release of a large heap walk a chain as
// long as the heap is large (the XML store's shared heaps hold hundreds of
// thousands of elements).
constexpr UINT kInUseLoad = 4;

}  // namespace

// ---- THeapManager ----

THeapManager::THeapManager(int nBudgetMB) : m_nBudgetMB(nBudgetMB) {
    InitializeCriticalSection(&m_cs);
}

THeapManager::~THeapManager() { DeleteCriticalSection(&m_cs); }

int THeapManager::GetBudgetMB() const {
    CAutoLock lock(&m_cs);
    return m_nBudgetMB;
}

void THeapManager::SetBudgetMB(int nBudgetMB) {
    CAutoLock lock(&m_cs);
    m_nBudgetMB = nBudgetMB;
}

std::uint64_t THeapManager::GetUsedBytes() const {
    CAutoLock lock(&m_cs);
    return m_nUsedBytes;
}

void* THeapManager::AllocCharged(std::size_t nBytes) {
    CAutoLock lock(&m_cs);
    if (m_nBudgetMB >= 0 &&
        ((m_nUsedBytes + nBytes) >> 20) > static_cast<std::uint64_t>(m_nBudgetMB)) {
        return nullptr;
    }
    void* pBlock = clibMalloc(nBytes);
    if (pBlock) m_nUsedBytes += nBytes;
    return pBlock;
}

void THeapManager::FreeCharged(void* pBlock, std::size_t nBytes) {
    {
        CAutoLock lock(&m_cs);
        m_nUsedBytes -= nBytes;
    }
    clibFree(pBlock);
}

// ---- THeapList ----

THeapList::THeapList(const char* pszName, int nType, int nInitBlocks, int nElementsPerBlock,
                     int nElementSize, int nMaxCount, bool bPrealloc, THeapManager* pHeapManager)
    : m_nType(nType),
      m_nElementsPerBlock(nElementsPerBlock),
      m_nElementSize(nElementSize),
      m_nMaxCount(nMaxCount),
      m_bPrealloc(bPrealloc),
      m_pHeapManager(pHeapManager),
      m_blocks(std::max(nElementsPerBlock, 1)),
      m_free(std::max(nElementsPerBlock, 1)),
      m_inUse(kInUseBlockSize, 0) {
    std::size_t length = pszName ? std::strlen(pszName) : 0;
    length = std::min(length, sizeof m_szName - 1);
    if (length > 0) std::memcpy(m_szName, pszName, length);
    m_szName[length] = '\0';
    if (m_bPrealloc) {
        for (int i = 0; i < nInitBlocks; ++i) {
            void* pBlock = AddBlock();
            CLIBVERIFY(pBlock != NULL);
        }
        if (m_nMaxCount > 0 && m_nElementsPerBlock > 0) {
            long long n = m_nElementsPerBlock;
            long long raised = (m_nMaxCount + n - 1) / n * n;
            m_nMaxCount = static_cast<int>(std::min<long long>(raised, INT_MAX));
        }
    }
    // The set keeps its table and nodes while the heap lives: a heap whose
    // last element comes back would otherwise free and remake them each time.
    m_inUse.m_bAutoFree = false;
    m_inUse.InitHashTable(kInUseBuckets, true);
}

THeapList::~THeapList() {
    std::size_t blockBytes = UnitBytes();
    if (m_bPrealloc) {
        for (POSITION pos = m_blocks.GetHeadPosition(); pos;) {
            ReturnMemory(m_blocks.GetNext(pos), blockBytes);
        }
    } else {
        // Elements allocated one by one would otherwise stay charged to the
        // shared budget for good.
        for (POSITION pos = m_inUse.GetStartPosition(); pos;) {
            void* pElement;
            m_inUse.GetNext(pos, pElement);
            ReturnMemory(pElement, blockBytes);
        }
    }
}

std::size_t THeapList::UnitBytes() const {
    if (m_nElementSize <= 0) return 0;
    std::size_t elementBytes = static_cast<std::size_t>(m_nElementSize);
    if (!m_bPrealloc) return elementBytes;
    if (m_nElementsPerBlock <= 0) return 0;
    return static_cast<std::size_t>(m_nElementsPerBlock) * elementBytes;
}

void* THeapList::TakeMemory(std::size_t nBytes) {
    if (nBytes == 0) return nullptr;
    if (m_pHeapManager) return m_pHeapManager->AllocCharged(nBytes);
    return clibMalloc(nBytes);
}

void THeapList::ReturnMemory(void* pMemory, std::size_t nBytes) {
    if (m_pHeapManager) {
        m_pHeapManager->FreeCharged(pMemory, nBytes);
    } else {
        clibFree(pMemory);
    }
}

void* THeapList::AddBlock() {
    std::size_t blockBytes = UnitBytes();
    auto* pBlock = static_cast<char*>(TakeMemory(blockBytes));
    if (!pBlock) return nullptr;
    if (!m_blocks.AddTail(pBlock)) {
        ReturnMemory(pBlock, blockBytes);
        return nullptr;
    }
    for (int i = 0; i < m_nElementsPerBlock; ++i) {
        m_free.AddTail(pBlock + static_cast<std::size_t>(i) * m_nElementSize);
    }
    return pBlock;
}

void* THeapList::Alloc() {
    std::lock_guard<std::mutex> lock(m_lock);
    void* pElement;
    if (m_bPrealloc) {
        if (m_free.m_nCount == 0) {
            if (m_nMaxCount > 0 && m_nUsedCount.load() >= m_nMaxCount) return nullptr;
            if (!AddBlock() || m_free.m_nCount == 0) return nullptr;
        }
        pElement = m_free.RemoveHead();
    } else {
        if (m_nMaxCount > 0 && m_nUsedCount.load() >= m_nMaxCount) return nullptr;
        pElement = TakeMemory(UnitBytes());
        if (!pElement) return nullptr;
    }
    ++m_nUsedCount;
    m_inUse.Add(pElement);
    if (static_cast<UINT>(m_inUse.m_nCount) > kInUseLoad * m_inUse.m_nHashTableSize) {
        m_inUse.Rehash(2 * m_inUse.m_nHashTableSize + 1);
    }
    return pElement;
}

void THeapList::Free(void* pElement) {
    if (!pElement) return;
    std::lock_guard<std::mutex> lock(m_lock);
    // An element given back twice would otherwise be handed out twice.
    bool bInUse = m_inUse.RemoveKey(pElement);
    CLIBVERIFY(bInUse);
    if (!bInUse) return;
    --m_nUsedCount;
    if (m_bPrealloc) {
        m_free.AddTail(pElement);
    } else {
        ReturnMemory(pElement, UnitBytes());
    }
}

BOOL THeapList::DumpToFile(const char* pszPath) {
    FILE* file = std::fopen(pszPath, "wb");
    if (!file) return FALSE;
    bool written = true;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::size_t blockBytes = UnitBytes();
        for (POSITION pos = m_blocks.GetHeadPosition(); pos;) {
            void* pBlock = m_blocks.GetNext(pos);
            if (std::fwrite(pBlock, 1, blockBytes, file) != blockBytes) written = false;
        }
    }
    bool closed = std::fclose(file) == 0;
    return written && closed ? TRUE : FALSE;
}

int THeapList::GetBlockCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_blocks.m_nCount;
}

int THeapList::GetCapacity() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nElementsPerBlock * m_blocks.m_nCount;
}

int THeapList::GetFreeCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_free.m_nCount;
}

void* THeapList::GetNext(POSITION& rPosition) const {
    void* pElement = nullptr;
    m_inUse.GetNext(rPosition, pElement);
    return pElement;
}

IHeapList* clibCreateHeapList(const char* pszName, int nType, int nInitBlocks,
                              int nElementsPerBlock, int nElementSize, int nMaxCount,
                              bool bPrealloc, THeapManager* pHeapManager) {
    return new THeapList(pszName, nType, nInitBlocks, nElementsPerBlock, nElementSize, nMaxCount,
                         bPrealloc, pHeapManager);
}

void clibReleaseHeapList(IHeapList* pHeapList) { delete pHeapList; }
