#include "vezeveza/collection/heaplist.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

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
// long as the heap is large (a heap that allocates element by element may
// hold hundreds of thousands of them).
constexpr UINT kInUseLoad = 4;
// Preallocating heaps with at least this many elements per block mark their
// elements in use with bits; with fewer, a search among the many blocks
// costs more than the set.
constexpr int kMarkedFrom = 32;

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
      m_bMarked(bPrealloc && nElementsPerBlock >= kMarkedFrom),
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
    if (m_bMarked && !AddMarks(pBlock)) {
        m_blocks.RemoveTail();
        ReturnMemory(pBlock, blockBytes);
        return nullptr;
    }
    for (int i = 0; i < m_nElementsPerBlock; ++i) {
        m_free.AddTail(pBlock + static_cast<std::size_t>(i) * m_nElementSize);
    }
    return pBlock;
}

bool THeapList::AddMarks(char* pBlock) {
    // Room first, so that the inserts below cannot fail half-way.
    try {
        m_blockStarts.reserve(m_blockStarts.size() + 1);
        m_marks.reserve(m_marks.size() + MarkWords());
    } catch (const std::bad_alloc&) {
        return false;
    }
    const auto at = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), pBlock);
    const std::size_t nBlock = static_cast<std::size_t>(at - m_blockStarts.begin());
    m_marks.insert(m_marks.begin() + static_cast<std::ptrdiff_t>(nBlock * MarkWords()), MarkWords(),
                   0);
    m_blockStarts.insert(at, pBlock);
    return true;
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
    if (m_bMarked) {
        std::size_t nIndex = 0;
        if (Locate(pElement, &nIndex)) MarkWord(nIndex) |= std::uint64_t{1} << (nIndex % 64);
        return pElement;
    }
    m_inUse.Add(pElement);
    if (static_cast<UINT>(m_inUse.m_nCount) > kInUseLoad * m_inUse.m_nHashTableSize) {
        m_inUse.Rehash(2 * m_inUse.m_nHashTableSize + 1);
    }
    return pElement;
}

std::size_t THeapList::MarkWords() const {
    return (static_cast<std::size_t>(std::max(m_nElementsPerBlock, 0)) + 63) / 64;
}

std::uint64_t& THeapList::MarkWord(std::size_t nIndex) {
    const std::size_t nPerBlock = static_cast<std::size_t>(m_nElementsPerBlock);
    return m_marks[nIndex / nPerBlock * MarkWords() + nIndex % nPerBlock / 64];
}

bool THeapList::Locate(const void* pElement, std::size_t* pIndex) const {
    const auto* p = static_cast<const char*>(pElement);
    // Compared as integers: an address outside every block has no defined
    // order or difference with one.
    const auto after = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(),
                                        reinterpret_cast<std::uintptr_t>(p),
                                        [](std::uintptr_t q, const char* pStart) {
                                            return q < reinterpret_cast<std::uintptr_t>(pStart);
                                        });
    if (after == m_blockStarts.begin()) return false;
    const std::uintptr_t nOffset =
        reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(*(after - 1));
    const std::uintptr_t nSize = static_cast<std::uintptr_t>(m_nElementSize);
    if (nOffset >= UnitBytes() || nOffset % nSize != 0) return false;
    const std::size_t nBlock = static_cast<std::size_t>(after - 1 - m_blockStarts.begin());
    *pIndex = nBlock * static_cast<std::size_t>(m_nElementsPerBlock) +
              static_cast<std::size_t>(nOffset / nSize);
    return true;
}

bool THeapList::FindInUse(std::size_t nFrom, std::size_t* pFound) const {
    if (m_blockStarts.empty() || m_nElementsPerBlock <= 0) return false;
    const std::size_t nPerBlock = static_cast<std::size_t>(m_nElementsPerBlock);
    const std::size_t nWords = MarkWords();
    for (std::size_t nBlock = nFrom / nPerBlock; nBlock < m_blockStarts.size(); ++nBlock) {
        std::size_t nIndex = nBlock == nFrom / nPerBlock ? nFrom % nPerBlock : 0;
        while (nIndex < nPerBlock) {
            const std::uint64_t word = m_marks[nBlock * nWords + nIndex / 64] >> (nIndex % 64);
            if (word) {
                *pFound =
                    nBlock * nPerBlock + nIndex + static_cast<std::size_t>(__builtin_ctzll(word));
                return true;
            }
            nIndex = (nIndex / 64 + 1) * 64;
        }
    }
    return false;
}

void THeapList::Free(void* pElement) {
    if (!pElement) return;
    std::lock_guard<std::mutex> lock(m_lock);
    // An element given back twice would otherwise be handed out twice.
    bool bInUse = false;
    if (m_bMarked) {
        std::size_t nIndex = 0;
        if (Locate(pElement, &nIndex)) {
            std::uint64_t& word = MarkWord(nIndex);
            const std::uint64_t bit = std::uint64_t{1} << (nIndex % 64);
            bInUse = (word & bit) != 0;
            word &= ~bit;
        }
    } else {
        bInUse = m_inUse.RemoveKey(pElement);
    }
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

// Positions of a heap with in-use marks are 1 + the element's index over
// the blocks in address order.
POSITION THeapList::GetStartPosition() const {
    if (!m_bMarked) return m_inUse.GetStartPosition();
    return m_nUsedCount.load() > 0 ? BEFORE_START_POSITION : nullptr;
}

void* THeapList::GetNext(POSITION& rPosition) const {
    void* pElement = nullptr;
    if (!m_bMarked) {
        m_inUse.GetNext(rPosition, pElement);
        return pElement;
    }
    if (!rPosition) return nullptr;
    std::size_t nAt = 0;
    if (rPosition == BEFORE_START_POSITION) {
        if (!FindInUse(0, &nAt)) {
            rPosition = nullptr;
            return nullptr;
        }
    } else {
        nAt = reinterpret_cast<std::uintptr_t>(rPosition) - 1;
    }
    const std::size_t nPerBlock = static_cast<std::size_t>(m_nElementsPerBlock);
    pElement = m_blockStarts[nAt / nPerBlock] +
               (nAt % nPerBlock) * static_cast<std::size_t>(m_nElementSize);
    std::size_t nNext = 0;
    rPosition = FindInUse(nAt + 1, &nNext) ? reinterpret_cast<POSITION>(nNext + 1) : nullptr;
    return pElement;
}

IHeapList* clibCreateHeapList(const char* pszName, int nType, int nInitBlocks,
                              int nElementsPerBlock, int nElementSize, int nMaxCount,
                              bool bPrealloc, THeapManager* pHeapManager) {
    return new THeapList(pszName, nType, nInitBlocks, nElementsPerBlock, nElementSize, nMaxCount,
                         bPrealloc, pHeapManager);
}

void clibReleaseHeapList(IHeapList* pHeapList) { delete pHeapList; }
