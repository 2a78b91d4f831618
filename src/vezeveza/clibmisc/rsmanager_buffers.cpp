// Buffer records: taking, giving back and moving message buffers between the
// spread pools and the plain heap. No lock of the manager is taken: pool
// blocks go through the threads' caches and the pools' own locks, and a
// record belongs to one thread at a time.
#include "vezeveza/clibmisc/rsmanager.h"

#include <cstring>

#include "vezeveza/check.h"
#include "vezeveza/clibmisc/rsmanager_cache.h"
#include "vezeveza/memory.h"

namespace {

constexpr DWORD kNoSize = 0xFFFFFFFFu;

bool validPool(int nIndex) { return nIndex >= 0 && nIndex < RSPOOL_COUNT; }

DWORD smallest(DWORD a, DWORD b) { return a < b ? a : b; }

}  // namespace

void* CSysRSManager::TakeBlock(int nIndex) {
    IHeapList* pool = GetPool(nIndex);
    if (!pool) return nullptr;
    CPoolCache* cache = m_poolCaches[nIndex].get();
    return cache ? cache->Take() : pool->Alloc();
}

void* CSysRSManager::AllocFromPool(int nIndex, DWORD* pnSize) {
    if (pnSize) *pnSize = 0;
    void* pBuf = TakeBlock(nIndex);
    if (pBuf && pnSize) *pnSize = static_cast<DWORD>(GetPool(nIndex)->GetElementSize());
    return pBuf;
}

void* CSysRSManager::AllocBuffer(DWORD nSize, int* pnIndex, DWORD* pnSize) {
    if (pnIndex) *pnIndex = RSPOOL_NONE;
    if (pnSize) *pnSize = 0;
    int index = RSPOOL_NONE;
    if (!SelectPoolForSize(nSize, &index)) return nullptr;
    if (index == RSPOOL_HEAP) {
        void* pBuf = clibMalloc(nSize ? nSize : 1);
        if (!pBuf) return nullptr;
        if (pnIndex) *pnIndex = RSPOOL_HEAP;
        if (pnSize) *pnSize = nSize;
        return pBuf;
    }
    DWORD size = 0;
    void* pBuf = AllocFromPool(index, &size);
    if (!pBuf) return nullptr;
    if (pnIndex) *pnIndex = index;
    if (pnSize) *pnSize = size;
    return pBuf;
}

void CSysRSManager::ReleaseBlock(int nIndex, void* pBuf) {
    if (!pBuf) return;
    if (nIndex == RSPOOL_HEAP) {
        clibFree(pBuf);
    } else if (IHeapList* pool = GetPool(nIndex)) {
        if (CPoolCache* cache = m_poolCaches[nIndex].get()) {
            cache->Give(pBuf);
        } else {
            pool->Free(pBuf);
        }
    }
}

void CSysRSManager::FreeBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize) {
    if (!pnIndex || !ppBuf || !*ppBuf || *pnIndex == RSPOOL_NONE) return;
    // A record of no known pool is not ours to release.
    if (*pnIndex != RSPOOL_HEAP && !validPool(*pnIndex)) return;
    ReleaseBlock(*pnIndex, *ppBuf);
    *ppBuf = nullptr;
    *pnIndex = RSPOOL_NONE;
    if (pnSize) *pnSize = 0;
}

BOOL CSysRSManager::MoveBlock(int* pnIndex, void** ppBuf, DWORD* pnSize, int nTarget,
                              DWORD nNewSize, DWORD nKeep) {
    if (!pnIndex || !ppBuf || !pnSize) return FALSE;
    if (nTarget != RSPOOL_NONE && nTarget != RSPOOL_HEAP && !validPool(nTarget)) return FALSE;
    int current = *pnIndex;
    void* pOld = *ppBuf;
    DWORD oldSize = *pnSize;
    if (nTarget == current) {
        if (current == RSPOOL_NONE && !pOld) return TRUE;
        if (current == RSPOOL_HEAP && oldSize >= nNewSize) return TRUE;
        if (validPool(current) && pOld) return TRUE;
    }

    void* pNew = nullptr;
    DWORD newSize = 0;
    if (nTarget == RSPOOL_HEAP) {
        void* pBuf = clibMalloc(nNewSize ? nNewSize : 1);
        CLIBVERIFY(pBuf != NULL);
        if (!pBuf) return FALSE;
        pNew = pBuf;
        newSize = nNewSize;
    } else if (nTarget != RSPOOL_NONE) {
        IHeapList* pool = GetPool(nTarget);
        if (!pool) return FALSE;
        DWORD elementSize = static_cast<DWORD>(pool->GetElementSize());
        if (pOld && elementSize < nKeep) return FALSE;
        pNew = TakeBlock(nTarget);
        if (!pNew) return FALSE;
        newSize = elementSize;
    }

    if (pOld) {
        // The caller keeps nKeep within both blocks; the copy never passes
        // either all the same.
        DWORD copy = smallest(nKeep, smallest(oldSize, newSize));
        if (pNew && copy > 0) std::memcpy(pNew, pOld, copy);
        ReleaseBlock(current, pOld);
    }
    *ppBuf = pNew;
    *pnSize = newSize;
    *pnIndex = nTarget;
    return TRUE;
}

BOOL CSysRSManager::ReallocBufferInPool(int* pnIndex, void** ppBuf, DWORD* pnSize, int nTarget,
                                        DWORD nKeep) {
    if (!pnSize) return FALSE;
    DWORD newSize = nTarget == RSPOOL_HEAP ? *pnSize : GetPoolBlockSize(nTarget);
    return MoveBlock(pnIndex, ppBuf, pnSize, nTarget, newSize, nKeep);
}

BOOL CSysRSManager::ReallocBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize, DWORD nSize,
                                  DWORD nKeep) {
    int target = RSPOOL_NONE;
    if (!SelectPoolForSize(nSize, &target)) return FALSE;
    DWORD newSize = target == RSPOOL_HEAP ? nSize : GetPoolBlockSize(target);
    return MoveBlock(pnIndex, ppBuf, pnSize, target, newSize, nKeep);
}

BOOL CSysRSManager::GrowBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize, DWORD nNeeded,
                               DWORD nKeep) {
    if (!pnIndex || !ppBuf || !pnSize || nNeeded == kNoSize) return FALSE;
    return ReallocBuffer(pnIndex, ppBuf, pnSize, nNeeded > nKeep ? nNeeded : nKeep, nKeep);
}

BOOL CSysRSManager::FitBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize, DWORD nUsed) {
    if (!pnIndex || !ppBuf || !pnSize || nUsed == kNoSize) return FALSE;
    if (*pnIndex == RSPOOL_SMALL) return TRUE;
    return ReallocBuffer(pnIndex, ppBuf, pnSize, nUsed, nUsed);
}
