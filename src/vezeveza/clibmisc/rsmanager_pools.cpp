// The resource manager's memory side: pool configuration and creation, the
// choice of a pool for a size, the heap-list registry, the two heap budgets
// and the memory level.
//
// Block sizes derive from one unit size n: small n/64, medium n/16, large
// n/4, huge n (each raised to a multiple of 4, at least 16) and swap 2n; the
// engines' unit of 65,536 gives 1, 4, 16, 64 and 128 KiB. Each pool grows in
// chunks of a power of two of blocks (at most 512) that together aim at
// 1 MiB.
#include "vezeveza/clibmisc/rsmanager.h"

#include <cstdint>
#include <cstring>

#include "vezeveza/check.h"
#include "vezeveza/clibmisc/rsmanager_cache.h"

namespace {

constexpr const char* kPoolNames[RSPOOL_COUNT] = {"spread-small", "spread-medium", "spread-large",
                                                  "spread-huge", "spread-swap"};
constexpr const char* kDumpSuffixes[RSPOOL_COUNT] = {"-r-small", "-r-medium", "-r-large", "-r-huge",
                                                     "-r-swap"};
constexpr DWORD kMaxBlocksPerChunk = 512;

bool validPoolOf(int nIndex) { return nIndex >= 0 && nIndex < RSPOOL_COUNT; }

// n / divisor raised to a multiple of 4; 16 when n is at most the limit.
DWORD blockSize(DWORD n, DWORD divisor, DWORD smallLimit) {
    if (n <= smallLimit) return 16;
    std::uint64_t size = (std::uint64_t{n} / divisor + 3) & ~std::uint64_t{3};
    return size > 0xFFFFFFFCu ? 0xFFFFFFFCu : static_cast<DWORD>(size);
}

int clampToInt(DWORD n) { return n > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(n); }

}  // namespace

void CSysRSManager::SetUnitSize(DWORD nUnitSize) {
    m_nUnitSize = nUnitSize;
    m_nBlockSizes[RSPOOL_SMALL] = blockSize(nUnitSize, 64, 1087);
    m_nBlockSizes[RSPOOL_MEDIUM] = blockSize(nUnitSize, 16, 271);
    m_nBlockSizes[RSPOOL_LARGE] = blockSize(nUnitSize, 4, 67);
    m_nBlockSizes[RSPOOL_HUGE] = blockSize(nUnitSize, 1, 16);
    std::uint64_t swap = std::uint64_t{nUnitSize} * 2;
    m_nBlockSizes[RSPOOL_SWAP] = swap > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(swap);
}

DWORD CSysRSManager::GetUnitSize() { return m_nUnitSize; }

void CSysRSManager::SetAllPoolParams(int nPrealloc, int nLimit) {
    for (int i = 0; i < RSPOOL_COUNT; ++i) SetPoolParams(i, nPrealloc, nLimit);
}

void CSysRSManager::SetPoolParams(int nIndex, int nPrealloc, int nLimit) {
    if (!validPoolOf(nIndex)) return;
    m_nPrealloc[nIndex] = nPrealloc;
    m_nLimits[nIndex] = nLimit;
}

void CSysRSManager::SetHeapBudget1(int nMB) { m_heapManager1.SetBudgetMB(nMB); }
void CSysRSManager::SetHeapBudget2(int nMB) { m_heapManager2.SetBudgetMB(nMB); }
int CSysRSManager::GetHeapBudget1() { return m_heapManager1.GetBudgetMB(); }
int CSysRSManager::GetHeapBudget2() { return m_heapManager2.GetBudgetMB(); }

DWORD CSysRSManager::GetHeapUsedMB1() {
    return static_cast<DWORD>(m_heapManager1.GetUsedBytes() >> 20);
}

DWORD CSysRSManager::GetHeapUsedMB2() {
    return static_cast<DWORD>(m_heapManager2.GetUsedBytes() >> 20);
}

BOOL CSysRSManager::CreateSpreadPools() {
    for (int i = 0; i < RSPOOL_COUNT; ++i) {
        DWORD size = m_nBlockSizes[i] ? m_nBlockSizes[i] : 1;
        DWORD wanted = m_nChunkBudget / size;
        if (wanted < 1) wanted = 1;
        if (wanted > kMaxBlocksPerChunk) wanted = kMaxBlocksPerChunk;
        int perChunk = 1;
        while (static_cast<DWORD>(perChunk) < wanted) perChunk <<= 1;
        int prealloc = m_nPrealloc[i] > 0 ? m_nPrealloc[i] : 0;
        int initialChunks = static_cast<int>((std::int64_t{prealloc} + perChunk - 1) / perChunk);
        if (m_pPools[i]) DestroyHeapList(m_pPools[i]);
        m_pPools[i] = CreateHeapList(kPoolNames[i], RSHEAP_SPREAD, initialChunks, perChunk,
                                     clampToInt(m_nBlockSizes[i]), m_nLimits[i]);
        if (m_pPools[i])
            m_poolCaches[i] =
                std::make_unique<CPoolCache>(m_pPools[i], clampToInt(m_nBlockSizes[i]));
    }
    return TRUE;
}

BOOL CSysRSManager::FindPoolForSize(DWORD nSize, int* pnIndex) {
    // In 64 bits: the margin of a size near 4 GiB would wrap in 32.
    std::uint64_t withMargin = std::uint64_t{nSize} * 11 / 10;
    for (int i = RSPOOL_SMALL; i <= RSPOOL_HUGE; ++i) {
        if (m_nBlockSizes[i] >= withMargin) {
            if (pnIndex) *pnIndex = i;
            return TRUE;
        }
    }
    if (m_nBlockSizes[RSPOOL_HUGE] >= nSize) {
        if (pnIndex) *pnIndex = RSPOOL_HUGE;
        return TRUE;
    }
    return FALSE;
}

BOOL CSysRSManager::SelectPoolForSize(DWORD nSize, int* pnIndex) {
    if (FindPoolForSize(nSize, pnIndex)) return TRUE;
    if (!m_bHeapFallback || nSize >= m_nHeapFallbackLimit) return FALSE;
    if (pnIndex) *pnIndex = RSPOOL_HEAP;
    return TRUE;
}

DWORD CSysRSManager::GetPoolBlockSize(int nIndex) {
    return validPoolOf(nIndex) ? m_nBlockSizes[nIndex] : 0;
}

DWORD CSysRSManager::GetPoolElementSize(int nIndex) {
    IHeapList* pool = GetPool(nIndex);
    return pool ? static_cast<DWORD>(pool->GetElementSize()) : 0;
}

BOOL CSysRSManager::GetPoolStats(int nIndex, int* pnUsed, int* pnFree, int* pnLimit) {
    if (pnUsed) *pnUsed = 0;
    if (pnFree) *pnFree = 0;
    if (pnLimit) *pnLimit = 0;
    IHeapList* pool = GetPool(nIndex);
    if (!pool) return FALSE;
    const int cached = CachedBlocks(pool);
    if (pnUsed) *pnUsed = pool->GetUsedCount() - cached;
    if (pnFree) *pnFree = pool->GetFreeCount() + cached;
    if (pnLimit) *pnLimit = pool->GetMaxCount();
    return TRUE;
}

IHeapList* CSysRSManager::GetPool(int nIndex) {
    return validPoolOf(nIndex) ? m_pPools[nIndex] : nullptr;
}

int CSysRSManager::CachedBlocks(const IHeapList* pHeapList) {
    for (int i = 0; i < RSPOOL_COUNT; ++i) {
        if (m_pPools[i] == pHeapList && m_poolCaches[i]) return m_poolCaches[i]->Cached();
    }
    return 0;
}

BOOL CSysRSManager::CheckMemoryLevel() {
    if (!m_bMemoryCheck) return FALSE;
    CAutoLock lock(&m_csMain);
    std::int64_t highest = 0;
    for (POSITION pos = m_heapLists.GetHeadPosition(); pos;) {
        auto* heap = static_cast<IHeapList*>(m_heapLists.GetNext(pos));
        constexpr int kBoth = RSHEAP_BUDGET1 | RSHEAP_SPREAD;
        if ((heap->GetType() & kBoth) != kBoth || heap->GetMaxCount() <= 0) continue;
        std::int64_t percent =
            std::int64_t{heap->GetUsedCount() - CachedBlocks(heap)} * 100 / heap->GetMaxCount();
        if (percent > highest) highest = percent;
    }
    int level = static_cast<int>(highest / 20);
    if (level == m_nMemoryLevel) return FALSE;
    int old = m_nMemoryLevel;
    m_nMemoryLevel = level;
    lock.Unlock();
    OnMemoryLevelChanged(old, level);
    return TRUE;
}

void CSysRSManager::OnMemoryLevelChanged(int, int) {}

BOOL CSysRSManager::DumpSpreadPools(const char* pszPrefix) {
    BOOL bAll = TRUE;
    for (int i = 0; i < RSPOOL_COUNT; ++i) {
        if (!m_pPools[i]) {
            bAll = FALSE;
            continue;
        }
        char path[MAX_PATH];
        clibSnprintf(path, sizeof path, "%s%s", pszPrefix ? pszPrefix : "", kDumpSuffixes[i]);
        if (!m_pPools[i]->DumpToFile(path)) bAll = FALSE;
    }
    return bAll;
}

IHeapList* CSysRSManager::CreateHeapList(const char* pszName, int nFlags, int nInitBlocks,
                                         int nElementsPerBlock, int nElementSize, int nLimit) {
    int flags = (nFlags & RSHEAP_SPREAD) ? (nFlags | RSHEAP_POOLED) : nFlags;
    THeapManager* manager = (nFlags & RSHEAP_BUDGET1) ? &m_heapManager1 : &m_heapManager2;
    IHeapList* heap = clibCreateHeapList(pszName, flags, nInitBlocks, nElementsPerBlock,
                                         nElementSize, nLimit, true, manager);
    if (!heap) return nullptr;
    CAutoLock lock(&m_csMain);
    m_heapLists.AddTail(heap);
    return heap;
}

void CSysRSManager::DestroyHeapList(IHeapList* pHeapList) {
    if (!pHeapList) return;
    bool bRegistered = false;
    {
        CAutoLock lock(&m_csMain);
        if (POSITION found = m_heapLists.Find(pHeapList)) {
            m_heapLists.RemoveAt(found);
            bRegistered = true;
        }
    }
    // A heap list given back twice, or not made here, is not deleted.
    CLIBVERIFY(bRegistered);
    if (!bRegistered) return;
    for (int i = 0; i < RSPOOL_COUNT; ++i) {
        if (m_pPools[i] != pHeapList) continue;
        // The threads' caches let go of the pool's blocks before its memory goes.
        m_poolCaches[i].reset();
        m_pPools[i] = nullptr;
    }
    clibReleaseHeapList(pHeapList);
}

int CSysRSManager::EnumHeapLists(CHeapListRecord* pRecords, int nCapacity) {
    CAutoLock lock(&m_csMain);
    int count = m_heapLists.m_nCount;
    if (!pRecords) return count;
    int filled = 0;
    for (POSITION pos = m_heapLists.GetHeadPosition(); pos && filled < nCapacity; ++filled) {
        auto* heap = static_cast<IHeapList*>(m_heapLists.GetNext(pos));
        CHeapListRecord& record = pRecords[filled];
        const char* name = heap->GetName() ? heap->GetName() : "";
        std::size_t length = std::strlen(name);
        if (length > sizeof record.m_szName - 1) length = sizeof record.m_szName - 1;
        std::memcpy(record.m_szName, name, length);
        record.m_szName[length] = '\0';
        record.m_nFlags = heap->GetType();
        record.m_nElementSize = heap->GetElementSize();
        const int cached = CachedBlocks(heap);
        record.m_nUsed = heap->GetUsedCount() - cached;
        record.m_nFree = heap->GetFreeCount() + cached;
        record.m_nMax = heap->GetMaxCount();
    }
    return count > filled ? -1 : count;
}

std::int64_t CSysRSManager::GetHoldSize() {
    CAutoLock lock(&m_csMain);
    return m_nHoldSize;
}

void CSysRSManager::AddHoldSize(int nAmount) {
    CAutoLock lock(&m_csMain);
    m_nHoldSize += nAmount;
}

void CSysRSManager::SubHoldSize(int nAmount) {
    CAutoLock lock(&m_csMain);
    m_nHoldSize -= nAmount;
}
