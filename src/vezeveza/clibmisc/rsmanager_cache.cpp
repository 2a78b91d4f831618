#include "vezeveza/clibmisc/rsmanager_cache.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "vezeveza/check.h"
#include "vezeveza/collection/heaplist.h"

namespace {

constexpr int kSlots = 16;

std::atomic<std::uint64_t> g_nNextId{1};

// One thread's stack of one pool. Only the owning thread changes it; the
// count is read by others (Cached) and so is atomic, at no cost to the
// owner's plain loads and stores.
struct CSlot {
    std::atomic<std::uint64_t> id{0};
    std::atomic<int> count{0};
    void* blocks[CPoolCache::kMaxBlocks];
};

struct CThreadStacks;

// The caches whose pools live and the threads that keep stacks. The lock is
// taken only off the fast road: a thread's first block of a pool, a thread
// ending, a pool created or destroyed, counts asked for. Made once and never
// destroyed: threads may end after the static objects are gone.
struct CRegistry {
    std::mutex lock;
    std::vector<CPoolCache*> caches;
    std::vector<CThreadStacks*> threads;

    CPoolCache* Find(std::uint64_t id) const {
        for (CPoolCache* cache : caches)
            if (cache->Id() == id) return cache;
        return nullptr;
    }
};

CRegistry& Registry() {
    static CRegistry* registry = new CRegistry();
    return *registry;
}

// Hands the slot's blocks back to their heap list when the pool still
// lives, and empties the slot. Under the registry lock.
void Drain(const CRegistry& registry, CSlot& slot) {
    if (CPoolCache* cache = registry.Find(slot.id.load(std::memory_order_relaxed))) {
        const int count = slot.count.load(std::memory_order_relaxed);
        for (int i = 0; i < count; ++i) cache->Pool()->Free(slot.blocks[i]);
    }
    slot.count.store(0, std::memory_order_relaxed);
    slot.id.store(0, std::memory_order_relaxed);
}

thread_local bool t_bEnded = false;

struct CThreadStacks {
    CSlot slots[kSlots];
    bool bRegistered = false;

    ~CThreadStacks() {
        t_bEnded = true;
        if (!bRegistered) return;
        CRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.lock);
        for (CSlot& slot : slots) Drain(registry, slot);
        registry.threads.erase(std::find(registry.threads.begin(), registry.threads.end(), this));
    }

    CSlot* Find(std::uint64_t id) {
        for (CSlot& slot : slots)
            if (slot.id.load(std::memory_order_relaxed) == id) return &slot;
        return nullptr;
    }

    // A slot for the pool: a free one, one of a pool that is gone, else the
    // first one, whose blocks go back to their heap list.
    CSlot* Make(std::uint64_t id) {
        CRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.lock);
        if (!bRegistered) {
            registry.threads.push_back(this);
            bRegistered = true;
        }
        CSlot* pick = &slots[0];
        for (CSlot& slot : slots) {
            const std::uint64_t held = slot.id.load(std::memory_order_relaxed);
            if (held == 0 || !registry.Find(held)) {
                pick = &slot;
                break;
            }
        }
        Drain(registry, *pick);
        pick->id.store(id, std::memory_order_relaxed);
        return pick;
    }
};

thread_local CThreadStacks t_stacks;

}  // namespace

CPoolCache::CPoolCache(IHeapList* pPool, int nBlockBytes)
    : m_pPool(pPool),
      m_nId(g_nNextId.fetch_add(1, std::memory_order_relaxed)),
      m_nLimit(
          std::clamp(nBlockBytes > 0 ? kBytesPerThread / nBlockBytes : kMaxBlocks, 2, kMaxBlocks)) {
    CRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.caches.push_back(this);
}

CPoolCache::~CPoolCache() {
    CRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.caches.erase(std::find(registry.caches.begin(), registry.caches.end(), this));
}

void* CPoolCache::Take() {
    if (!t_bEnded) {
        if (CSlot* slot = t_stacks.Find(m_nId)) {
            const int count = slot->count.load(std::memory_order_relaxed);
            if (count > 0) {
                slot->count.store(count - 1, std::memory_order_relaxed);
                return slot->blocks[count - 1];
            }
        }
    }
    return m_pPool->Alloc();
}

void CPoolCache::Give(void* pBlock) {
    if (!pBlock) return;
    if (!t_bEnded) {
        CSlot* slot = t_stacks.Find(m_nId);
        if (!slot) slot = t_stacks.Make(m_nId);
        const int count = slot->count.load(std::memory_order_relaxed);
        if (count < m_nLimit) {
            for (int i = 0; i < count; ++i) {
                if (slot->blocks[i] == pBlock) {
                    clibVerifyFailed("collection/heaplist", __LINE__, "block given back twice");
                    return;
                }
            }
            slot->blocks[count] = pBlock;
            slot->count.store(count + 1, std::memory_order_relaxed);
            return;
        }
    }
    m_pPool->Free(pBlock);
}

int CPoolCache::Cached() const {
    CRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.lock);
    int total = 0;
    for (CThreadStacks* thread : registry.threads) {
        for (const CSlot& slot : thread->slots)
            if (slot.id.load(std::memory_order_relaxed) == m_nId)
                total += slot.count.load(std::memory_order_relaxed);
    }
    return total;
}
