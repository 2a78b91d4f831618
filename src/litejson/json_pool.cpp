#include "litejson/json_pool.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "litejson/json_members.h"
#include "litejson/json_variant.h"
#include "vezeveza/collection/clibplex.h"
#include "vezeveza/collection/threadblocks.h"

namespace {

constexpr std::uint64_t kAlive = 0x5596F9B2;
constexpr int kBlocksPerChunk = 1024;

class JsonVariantPool {
public:
    JsonVariantPool()
        : m_pVariants(Front(sizeof(JsonVariant))),
          m_pObjectLists(Front(sizeof(CJsonMembers))),
          m_pArrays(Front(sizeof(TArray<void*>))) {
        m_nAlive.store(kAlive, std::memory_order_release);
    }
    // Only the liveness word is cleared: nodes still held by other static
    // objects keep their memory, and the chunks stay reachable from here.
    ~JsonVariantPool() { m_nAlive.store(0, std::memory_order_release); }

    JsonVariantPool(const JsonVariantPool&) = delete;
    JsonVariantPool& operator=(const JsonVariantPool&) = delete;

    bool IsAlive() const { return m_nAlive.load(std::memory_order_acquire) == kAlive; }

    // A block of the pool; null when the pool is gone or has none.
    void* Take(TClibThreadBlocks* pBlocks) { return IsAlive() ? pBlocks->Alloc() : nullptr; }
    void Give(TClibThreadBlocks* pBlocks, void* p) { pBlocks->Free(p); }

    JsonPoolCounts Counts() const {
        return {static_cast<int>(m_pVariants->Outstanding()), static_cast<int>(m_pObjectLists->Outstanding()),
                static_cast<int>(m_pArrays->Outstanding())};
    }

    std::atomic<std::uint64_t> m_nAlive{0};
    TClibThreadBlocks* m_pVariants;
    TClibThreadBlocks* m_pObjectLists;
    TClibThreadBlocks* m_pArrays;

private:
    // Blocks come from chunks that are never given back, through a
    // per-thread front: nodes are taken and given back without a lock.
    static TClibThreadBlocks* Front(std::size_t nSize) {
        return new TClibThreadBlocks(new TClibFixedAlloc(static_cast<int>(nSize), kBlocksPerChunk));
    }
};

JsonVariantPool g_pool;

}  // namespace

JsonVariant* JsonPoolNewVariant() {
    void* p = g_pool.Take(g_pool.m_pVariants);
    return p ? ::new (p) JsonVariant() : nullptr;
}

CJsonMembers* JsonPoolNewObjectList() {
    void* p = g_pool.Take(g_pool.m_pObjectLists);
    return p ? ::new (p) CJsonMembers() : nullptr;
}

TArray<void*>* JsonPoolNewArray() {
    void* p = g_pool.Take(g_pool.m_pArrays);
    return p ? ::new (p) TArray<void*>(0) : nullptr;
}

void JsonPoolFreeVariant(JsonVariant* hJsonVariant) {
    if (!hJsonVariant || !g_pool.IsAlive()) return;
    hJsonVariant->~JsonVariant();
    g_pool.Give(g_pool.m_pVariants, hJsonVariant);
}

void JsonPoolFreeObjectList(CJsonMembers* pList) {
    if (!pList || !g_pool.IsAlive()) return;
    pList->~CJsonMembers();
    g_pool.Give(g_pool.m_pObjectLists, pList);
}

void JsonPoolFreeArray(TArray<void*>* pArray) {
    if (!pArray || !g_pool.IsAlive()) return;
    pArray->~TArray<void*>();
    g_pool.Give(g_pool.m_pArrays, pArray);
}

JsonPoolCounts JsonPoolGetCounts() { return g_pool.Counts(); }
