#include "litejson/json_pool.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "litejson/json_members.h"
#include "litejson/json_variant.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/collection/clibplex.h"

namespace {

constexpr std::uint64_t kAlive = 0x5596F9B2;
constexpr int kBlocksPerChunk = 1024;

class JsonVariantPool {
public:
    JsonVariantPool()
        : m_pVariants(new TClibFixedAlloc(sizeof(JsonVariant), kBlocksPerChunk)),
          m_pObjectLists(new TClibFixedAlloc(sizeof(CJsonMembers), kBlocksPerChunk)),
          m_pArrays(new TClibFixedAlloc(sizeof(TArray<void*>), kBlocksPerChunk)) {
        InitCriticalSection(FALSE, &m_lock);
        m_nAlive.store(kAlive, std::memory_order_release);
    }
    // Only the liveness word is cleared: nodes still held by other static
    // objects keep their memory, and the chunks stay reachable from here.
    ~JsonVariantPool() { m_nAlive.store(0, std::memory_order_release); }

    JsonVariantPool(const JsonVariantPool&) = delete;
    JsonVariantPool& operator=(const JsonVariantPool&) = delete;

    bool IsAlive() const { return m_nAlive.load(std::memory_order_acquire) == kAlive; }

    // A block of the allocator, counted; null when there is none.
    void* Take(TClibFixedAlloc* pAlloc, int& nCount) {
        if (!IsAlive()) return nullptr;
        CAutoLock lock(&m_lock);
        void* p = pAlloc->Alloc();
        if (p) ++nCount;
        return p;
    }

    void Give(TClibFixedAlloc* pAlloc, int& nCount, void* p) {
        CAutoLock lock(&m_lock);
        pAlloc->Free(p);
        --nCount;
    }

    JsonPoolCounts Counts() {
        CAutoLock lock(&m_lock);
        return {m_nVariants, m_nObjectLists, m_nArrays};
    }

    std::atomic<std::uint64_t> m_nAlive{0};
    CRITICAL_SECTION m_lock;
    TClibFixedAlloc* m_pVariants;
    TClibFixedAlloc* m_pObjectLists;
    TClibFixedAlloc* m_pArrays;
    int m_nVariants = 0;
    int m_nObjectLists = 0;
    int m_nArrays = 0;
};

JsonVariantPool g_pool;

}  // namespace

JsonVariant* JsonPoolNewVariant() {
    void* p = g_pool.Take(g_pool.m_pVariants, g_pool.m_nVariants);
    return p ? ::new (p) JsonVariant() : nullptr;
}

CJsonMembers* JsonPoolNewObjectList() {
    void* p = g_pool.Take(g_pool.m_pObjectLists, g_pool.m_nObjectLists);
    return p ? ::new (p) CJsonMembers() : nullptr;
}

TArray<void*>* JsonPoolNewArray() {
    void* p = g_pool.Take(g_pool.m_pArrays, g_pool.m_nArrays);
    return p ? ::new (p) TArray<void*>(0) : nullptr;
}

void JsonPoolFreeVariant(JsonVariant* hJsonVariant) {
    if (!hJsonVariant || !g_pool.IsAlive()) return;
    hJsonVariant->~JsonVariant();
    g_pool.Give(g_pool.m_pVariants, g_pool.m_nVariants, hJsonVariant);
}

void JsonPoolFreeObjectList(CJsonMembers* pList) {
    if (!pList || !g_pool.IsAlive()) return;
    pList->~CJsonMembers();
    g_pool.Give(g_pool.m_pObjectLists, g_pool.m_nObjectLists, pList);
}

void JsonPoolFreeArray(TArray<void*>* pArray) {
    if (!pArray || !g_pool.IsAlive()) return;
    pArray->~TArray<void*>();
    g_pool.Give(g_pool.m_pArrays, g_pool.m_nArrays, pArray);
}

JsonPoolCounts JsonPoolGetCounts() { return g_pool.Counts(); }
