/*
 * Serves nodes and blocks of children from one static pool object that holds a block allocator for
 * each size and use. Single takes and returns pass through the JsonPool functions, while
 * CJsonPoolSupply and CJsonPoolReturns move whole chains of blocks, linked through their first
 * pointer, to and from the same allocators. Both routes check the liveness word before they touch
 * an allocator. Blocks carry no size or kind of their own, so the caller's kind and byte count, or
 * the node's linked flag, must lead back to the allocator a block came from.
 */
#include "litejson/json_pool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "litejson/json_variant.h"
#include "vezeveza/collection/clibplex.h"
#include "vezeveza/collection/threadblocks.h"

namespace {

// Static storage is zeroed before any constructor runs, so a use ahead of the pool's construction
// reads 0 here, not this value, and is turned away.
constexpr std::uint64_t kAlive = 0x5596F9B2;
constexpr int kBlocksPerChunk = 1024;
// A linked node: the node, then its link.
constexpr std::size_t kLinkedBytes = sizeof(JsonVariant) + sizeof(JsonVariantLink);

class JsonVariantPool {
public:
    JsonVariantPool()
        : m_pVariants(Front(sizeof(JsonVariant))),
          m_pLinkedVariants(Front(kLinkedBytes)),
          m_pObjectLists(Front(kJsonSmallChildrenBytes)),
          m_pArrays(Front(kJsonSmallChildrenBytes)),
          m_pMedium{{Front(kJsonMediumChildrenBytes[0]), Front(kJsonMediumChildrenBytes[1])},
                    {Front(kJsonMediumChildrenBytes[0]), Front(kJsonMediumChildrenBytes[1])}} {
        // Stored last and with release order: a thread that sees the value through the acquire
        // load in IsAlive also sees the allocator pointers set above.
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
    // Does not look at the liveness word; callers check it first.
    void Give(TClibThreadBlocks* pBlocks, void* p) { pBlocks->Free(p); }

    TClibThreadBlocks* Children(bool bObject) const { return bObject ? m_pObjectLists : m_pArrays; }
    // Tests the kinds from the highest range down, so the offset within a range is the medium
    // class. LargerArrays is 6 and MediumArrays 5, which gives m_pMedium[1][1], the 256-byte
    // blocks of arrays. Linked nodes have no kind and are never reached from here.
    TClibThreadBlocks* Blocks(EJsonBlocks eKind) const {
        const int nKind = static_cast<int>(eKind);
        if (nKind >= static_cast<int>(EJsonBlocks::MediumArrays))
            return m_pMedium[1][nKind - static_cast<int>(EJsonBlocks::MediumArrays)];
        if (nKind >= static_cast<int>(EJsonBlocks::MediumObjectLists))
            return m_pMedium[0][nKind - static_cast<int>(EJsonBlocks::MediumObjectLists)];
        return eKind == EJsonBlocks::Variants ? m_pVariants
                                              : Children(eKind == EJsonBlocks::ObjectLists);
    }
    std::atomic<std::int64_t>& Large(bool bObject) {
        return bObject ? m_nLargeObjects : m_nLargeArrays;
    }

    // The pool of medium blocks of children of at most nBytes; null for
    // larger ones.
    TClibThreadBlocks* Medium(bool bObject, std::size_t nBytes) const {
        // Sizes ascend, so the first fit is the smallest: 100 bytes take a 128-byte block, 200 a
        // 256-byte one, 300 give null.
        for (int i = 0; i < kJsonMediumClasses; ++i)
            if (nBytes <= kJsonMediumChildrenBytes[i]) return m_pMedium[bObject ? 0 : 1][i];
        return nullptr;
    }

    // Each counter is read on its own, so the sums are no single snapshot while other threads take
    // or give back blocks.
    JsonPoolCounts Counts() const {
        std::int64_t nMedium[2] = {};
        for (int k = 0; k < 2; ++k)
            for (TClibThreadBlocks* pBlocks : m_pMedium[k]) nMedium[k] += pBlocks->Outstanding();
        return {
            static_cast<int>(m_pVariants->Outstanding() + m_pLinkedVariants->Outstanding()),
            static_cast<int>(m_pObjectLists->Outstanding() + nMedium[0] + m_nLargeObjects.load()),
            static_cast<int>(m_pArrays->Outstanding() + nMedium[1] + m_nLargeArrays.load()),
            static_cast<int>(m_pLinkedVariants->Outstanding())};
    }

    std::atomic<std::uint64_t> m_nAlive{0};
    TClibThreadBlocks* m_pVariants;
    TClibThreadBlocks* m_pLinkedVariants;
    TClibThreadBlocks* m_pObjectLists;
    TClibThreadBlocks* m_pArrays;
    // Medium blocks of children, of objects [0] and of arrays [1], by class.
    TClibThreadBlocks* m_pMedium[2][kJsonMediumClasses];
    // Blocks of children taken from the heap and not given back.
    std::atomic<std::int64_t> m_nLargeObjects{0};
    std::atomic<std::int64_t> m_nLargeArrays{0};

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

JsonVariant* JsonPoolNewLinkedVariant() {
    void* p = g_pool.Take(g_pool.m_pLinkedVariants);
    if (!p) return nullptr;
    auto* h = ::new (p) JsonVariant();
    // JsonPoolLinkOf and JsonPoolFreeVariant go by this flag, so it must be set just for blocks
    // with room for the link behind the node.
    h->m_byLinked = 1;
    ::new (static_cast<void*>(h + 1)) JsonVariantLink();
    return h;
}

void JsonPoolFreeVariant(JsonVariant* hJsonVariant) {
    if (!hJsonVariant || !g_pool.IsAlive()) return;
    // Read before the destructor ends the node's life; it decides which of the two differently
    // sized pools gets the block back.
    const bool bLinked = hJsonVariant->m_byLinked != 0;
    hJsonVariant->~JsonVariant();
    g_pool.Give(bLinked ? g_pool.m_pLinkedVariants : g_pool.m_pVariants, hJsonVariant);
}

void* JsonPoolTakeChildren(bool bObject, std::size_t nBytes) {
    // The small size must be tested first, as Medium would answer a small request with a 128-byte
    // block.
    if (nBytes <= kJsonSmallChildrenBytes) return g_pool.Take(g_pool.Children(bObject));
    if (TClibThreadBlocks* pMedium = g_pool.Medium(bObject, nBytes)) return g_pool.Take(pMedium);
    if (!g_pool.IsAlive()) return nullptr;
    void* p = std::malloc(nBytes);
    // Counted only when malloc succeeded, to match the decrement on return; relaxed order is
    // enough for a plain count.
    if (p) g_pool.Large(bObject).fetch_add(1, std::memory_order_relaxed);
    return p;
}

// Repeats the size choice of JsonPoolTakeChildren, so nBytes must be the size asked for then: a
// block taken for 300 bytes goes to free, one for 72 to the 128-byte pool.
void JsonPoolGiveChildren(bool bObject, void* p, std::size_t nBytes) {
    if (!p || !g_pool.IsAlive()) return;
    if (nBytes <= kJsonSmallChildrenBytes) {
        g_pool.Give(g_pool.Children(bObject), p);
    } else if (TClibThreadBlocks* pMedium = g_pool.Medium(bObject, nBytes)) {
        g_pool.Give(pMedium, p);
    } else {
        std::free(p);
        g_pool.Large(bObject).fetch_sub(1, std::memory_order_relaxed);
    }
}

// Take calls this only when the chain is empty, so overwriting its head and tail loses no block.
bool CJsonPoolSupply::Refill(EJsonBlocks eKind) {
    if (!g_pool.IsAlive()) return false;
    Chain& chain = m_chains[static_cast<int>(eKind)];
    chain.pHead = g_pool.Blocks(eKind)->AllocChain(&chain.nCount, &chain.pTail);
    return chain.nCount > 0;
}

void CJsonPoolSupply::GiveToPool(EJsonBlocks eKind, void* p) {
    if (g_pool.IsAlive()) g_pool.Give(g_pool.Blocks(eKind), p);
}

CJsonPoolSupply::~CJsonPoolSupply() {
    for (int i = 0; i < kJsonBlockKinds; ++i) {
        Chain& chain = m_chains[i];
        if (chain.nCount && g_pool.IsAlive())
            g_pool.Blocks(static_cast<EJsonBlocks>(i))
                ->FreeChain(chain.pHead, chain.pTail, chain.nCount);
    }
}

// Liveness is sampled once here, and Flush relies on that answer for the object's whole life.
CJsonPoolReturns::CJsonPoolReturns() : m_bAlive(g_pool.IsAlive()) {}

CJsonPoolReturns::~CJsonPoolReturns() {
    for (int i = 0; i < kJsonBlockKinds; ++i) Flush(static_cast<EJsonBlocks>(i));
}

void CJsonPoolReturns::Flush(EJsonBlocks eKind) {
    Chain& chain = m_chains[static_cast<int>(eKind)];
    if (!chain.nCount) return;
    if (m_bAlive) g_pool.Blocks(eKind)->FreeChain(chain.pHead, chain.pTail, chain.nCount);
    // Emptied even when the blocks were dropped, so that the count climbs from 0 to kChain again.
    chain = Chain();
}

JsonPoolCounts JsonPoolGetCounts() { return g_pool.Counts(); }
