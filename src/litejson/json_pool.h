// The process-wide pool of JSON nodes and child containers.
//
// Nodes and the blocks of children of objects and arrays of up to 256 bytes
// (30 children) are taken from and given back to pools of fixed-size blocks
// (1,024 per chunk) that never return memory while the process runs; larger
// blocks of children come from the heap. A liveness word tells whether the
// pool may be used: it is set when the pool is constructed with the static
// objects and cleared when they are destroyed. Before and after that, taking
// gives null and giving back does nothing, so nodes released by other static
// objects at exit pass by the pool; their memory stays valid because the
// pool's chunks are never freed.
//
// Thread-safety: every operation may be called from any thread. Each thread
// takes and gives back blocks through its own chain of free blocks
// (vezeveza/collection/threadblocks.h), so that no lock is taken for a
// node.
#pragma once

#include <cstddef>

#include "litejson/json_variant.h"
#include "vezeveza/collection/clibstr.h"

// Where a pending node will be linked, kept in its block behind it.
struct JsonVariantLink {
    // The container it will be linked into; null once linked or freed.
    JsonVariant* m_pParent = nullptr;
    // Only for a pending element of an array: its future index; -1 for
    // pending members and for nodes that were linked or freed.
    int m_nSlot = 0;
};

// A constructed node, or null when the pool is not alive or has no memory.
// A new node has one reference, type JT_NULL, empty key and value and no
// container. A linked one (for a pending node) has room for its link,
// which starts with no parent and slot 0.
JsonVariant* JsonPoolNewVariant();
JsonVariant* JsonPoolNewLinkedVariant();
// The link of a node made by JsonPoolNewLinkedVariant; null for any other.
inline JsonVariantLink* JsonPoolLinkOf(JsonVariant* hJsonVariant) {
    return hJsonVariant && hJsonVariant->m_byLinked
               ? reinterpret_cast<JsonVariantLink*>(hJsonVariant + 1)
               : nullptr;
}
// Destroys the node (and its link) and keeps its block for reuse; skipped
// when the pool is not alive. Null is ignored.
void JsonPoolFreeVariant(JsonVariant* hJsonVariant);

// Raw memory of nBytes for the children of an object or an array: a block
// of the smallest pool class that holds it (kJsonSmallChildrenBytes, then
// the medium classes), else a heap block. Null when the pool is not alive or
// no memory can be had.
constexpr std::size_t kJsonSmallChildrenBytes = 64;
constexpr int kJsonMediumClasses = 2;
constexpr std::size_t kJsonMediumChildrenBytes[kJsonMediumClasses] = {128, 256};
void* JsonPoolTakeChildren(bool bObject, std::size_t nBytes);
// Gives back memory taken with the same kind and size; skipped when the pool
// is not alive. Null is ignored.
void JsonPoolGiveChildren(bool bObject, void* p, std::size_t nBytes);

// The kinds of pool blocks: nodes without a link, the small blocks of
// children of objects and of arrays, and their medium classes in order.
enum class EJsonBlocks {
    Variants,
    ObjectLists,
    Arrays,
    MediumObjectLists,
    LargerObjectLists = MediumObjectLists + kJsonMediumClasses - 1,
    MediumArrays,
    LargerArrays = MediumArrays + kJsonMediumClasses - 1,
};
constexpr int kJsonBlockKinds = static_cast<int>(EJsonBlocks::LargerArrays) + 1;
// The kind of pool block that holds children of nBytes; false for larger
// ones, which come from the heap.
inline bool JsonChildrenBlocks(bool bObject, std::size_t nBytes, EJsonBlocks* peKind) {
    if (nBytes <= kJsonSmallChildrenBytes) {
        *peKind = bObject ? EJsonBlocks::ObjectLists : EJsonBlocks::Arrays;
        return true;
    }
    const int nFirst =
        static_cast<int>(bObject ? EJsonBlocks::MediumObjectLists : EJsonBlocks::MediumArrays);
    for (int i = 0; i < kJsonMediumClasses; ++i) {
        if (nBytes <= kJsonMediumChildrenBytes[i]) {
            *peKind = static_cast<EJsonBlocks>(nFirst + i);
            return true;
        }
    }
    return false;
}

// Blocks taken from the pool a chain at a time, for a reader that makes a
// whole tree: one call to the thread's front per chain of blocks instead of
// one per node. The blocks not used go back when the supply is destroyed;
// until then they count as taken. Belongs to one thread.
class CJsonPoolSupply {
public:
    CJsonPoolSupply() = default;
    ~CJsonPoolSupply();
    CJsonPoolSupply(const CJsonPoolSupply&) = delete;
    CJsonPoolSupply& operator=(const CJsonPoolSupply&) = delete;

    // Raw memory of one block of the kind; null when the pool is not alive
    // or has no memory.
    void* Take(EJsonBlocks eKind) {
        Chain& chain = m_chains[static_cast<int>(eKind)];
        if (!chain.nCount && !Refill(eKind)) return nullptr;
        void* p = chain.pHead;
        chain.pHead = *static_cast<void**>(p);
        --chain.nCount;
        // The next block is read for its link when it is taken and then
        // written: asked for now, it comes while this one is filled.
        __builtin_prefetch(chain.pHead, 1);
        return p;
    }
    // Takes back a block of the kind, already destroyed, to hand it out
    // again first; one the chain has no room for goes back to the pool.
    void Give(EJsonBlocks eKind, void* p) {
        Chain& chain = m_chains[static_cast<int>(eKind)];
        if (chain.nCount >= kMost) {
            GiveToPool(eKind, p);
            return;
        }
        *static_cast<void**>(p) = chain.pHead;
        if (!chain.nCount) chain.pTail = p;
        chain.pHead = p;
        ++chain.nCount;
    }

private:
    // The most blocks a chain goes back to the pool with.
    static constexpr int kMost = 256;
    struct Chain {
        void* pHead = nullptr;
        void* pTail = nullptr;
        int nCount = 0;
    };
    bool Refill(EJsonBlocks eKind);
    static void GiveToPool(EJsonBlocks eKind, void* p);
    Chain m_chains[kJsonBlockKinds];
};

// Blocks given back a chain at a time, for releasing a tree; every full
// chain, and what is left when the object is destroyed, goes back with one
// call. Blocks given while the pool is not alive are dropped, as
// JsonPoolFreeVariant does. Belongs to one thread.
class CJsonPoolReturns {
public:
    CJsonPoolReturns();
    ~CJsonPoolReturns();
    CJsonPoolReturns(const CJsonPoolReturns&) = delete;
    CJsonPoolReturns& operator=(const CJsonPoolReturns&) = delete;

    // False when the pool is gone: blocks must then be left as they are.
    bool Alive() const { return m_bAlive; }
    // A block of the kind, already destroyed.
    void Give(EJsonBlocks eKind, void* p) {
        Chain& chain = m_chains[static_cast<int>(eKind)];
        *static_cast<void**>(p) = chain.pHead;
        if (!chain.nCount) chain.pTail = p;
        chain.pHead = p;
        if (++chain.nCount == kChain) Flush(eKind);
    }
    // The texts of the nodes released.
    TClibStrReturns& Texts() { return m_texts; }

private:
    static constexpr int kChain = 256;
    struct Chain {
        void* pHead = nullptr;
        void* pTail = nullptr;
        int nCount = 0;
    };
    void Flush(EJsonBlocks eKind);
    bool m_bAlive;
    Chain m_chains[kJsonBlockKinds];
    TClibStrReturns m_texts;
};

// Elements currently taken from the pool, for leak checks: nodes with and
// without a link together.
struct JsonPoolCounts {
    int nVariants;
    int nObjectLists;
    int nArrays;
    // Of the nodes, those with a link.
    int nLinkedVariants;
};
JsonPoolCounts JsonPoolGetCounts();
