// Per-thread fronts of the process-wide block pools.
//
// A pool of fixed-size blocks shared by every thread costs a lock for each
// block taken and given back; for the small nodes and texts that a parser
// makes by the hundred thousand those locks cost more than the work.
// TClibThreadBlocks keeps on each thread two chains of free blocks of its
// pool, each of at most kBatch: a thread takes and gives back blocks of its
// own chains without a lock. When both chains are full it hands a whole
// chain to the front's depot, and when both run dry it takes a chain from
// the depot, or a batch from the pool; either under a lock, once per kBatch
// blocks. A block given back on another thread than the one that took it
// joins that other thread's chains. When a thread ends, its chains go to the
// depot.
//
// A front and its pool live until the process ends (fronts are made once
// and never destroyed). After the pool's FreeAll, Forget empties the depot
// and makes every thread drop the chains it keeps, without reading them.
// While a thread is ending, and after it has ended, the front passes its
// calls straight to the pool.
//
// Thread-safety: every operation may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>

class TClibFixedAlloc;

class TClibThreadBlocks {
public:
    // A front of pAlloc, which must outlive it. At most 16 fronts exist in
    // a process; constructing a seventeenth is a programming error
    // (reported, and the front then passes every call to the pool).
    explicit TClibThreadBlocks(TClibFixedAlloc* pAlloc);
    TClibThreadBlocks(const TClibThreadBlocks&) = delete;
    TClibThreadBlocks& operator=(const TClibThreadBlocks&) = delete;

    // A block of the pool; null when the heap refuses a new chunk.
    void* Alloc();
    // Gives a block of this pool back; null is ignored.
    void Free(void* p);
    // The blocks the thread keeps ready, at least one and at most kBatch, as
    // one chain linked through their first words and ended by null; *pnCount
    // gets their number and *ppTail the chain's last block. A caller that
    // makes many blocks at once takes them with one call instead of one call
    // each. Null (0 blocks) when the heap refuses a new chunk.
    void* AllocChain(int* pnCount, void** ppTail);
    // Gives back nCount blocks of this pool (at most kBatch) linked through
    // their first words from pHead to pTail; the link in pTail is ignored.
    void FreeChain(void* pHead, void* pTail, int nCount);
    // Blocks handed out and not given back, over all threads.
    std::int64_t Outstanding() const;
    // Called right after the pool's FreeAll: the blocks the threads keep are
    // gone with their chunks and are dropped unread.
    void Forget();

    TClibFixedAlloc* Pool() const { return m_pAlloc; }

    // How many blocks a thread takes from the pool or hands back at once; it
    // keeps at most twice as many.
    static constexpr int kBatch = 256;
    static constexpr int kMaxFronts = 16;

private:
    struct CDepot;

    TClibFixedAlloc* m_pAlloc;
    CDepot* m_pDepot;
    int m_nSlot;
    std::atomic<std::uint32_t> m_nGeneration{0};

    friend struct TClibThreadChains;
};
