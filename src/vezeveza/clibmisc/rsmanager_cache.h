// Per-thread caches of the resource manager's spread-pool blocks.
//
// Message buffers are taken and given back by every worker thread, often
// thousands of times a second; through the pool's heap list alone each of
// those costs its lock, and with several threads the lock is passed from
// core to core on every block. So each thread keeps, for each pool it uses,
// a short stack of the blocks given back on it (at most a few hundred KiB
// per pool), and takes its next block of that pool from there: no lock and
// no shared cache line on that road. Only when its stack is empty (taking)
// or full (giving back) does a thread go to the heap list.
//
// Blocks on a stack are still in use as far as the heap list knows; the
// pool's CPoolCache counts them (Cached, from every thread's stacks), so
// that the manager's counts of blocks in use and free are those of its
// callers. A block given back twice
// while it is still on the stack is reported as the heap list reports a
// block that is not in use, and ignored.
//
// A CPoolCache is registered while its pool lives and unregistered before
// the heap list goes. Each one carries a number never used again, so a
// thread that still keeps blocks of a pool that has gone drops them unread
// (their memory went with the heap list). When a thread ends, its blocks of
// pools still registered go back to their heap lists.
//
// Thread-safety: every operation may be called from any thread; Register
// and Unregister are called by the owner of the pool.
#pragma once

#include <cstdint>

class IHeapList;

class CPoolCache {
public:
    // The cache of one pool, registered at once. nBlockBytes sets how many
    // blocks a thread may keep.
    CPoolCache(IHeapList* pPool, int nBlockBytes);
    // Unregisters the cache; the heap list is destroyed afterwards by its
    // owner.
    ~CPoolCache();
    CPoolCache(const CPoolCache&) = delete;
    CPoolCache& operator=(const CPoolCache&) = delete;

    // A block of the pool: from this thread's stack, else from the heap
    // list; null when the heap list has none.
    void* Take();
    // Gives a block of the pool back: onto this thread's stack, else to the
    // heap list. Null is ignored.
    void Give(void* pBlock);
    // Blocks on the threads' stacks, counted under the registry's lock.
    int Cached() const;

    IHeapList* Pool() const { return m_pPool; }
    std::uint64_t Id() const { return m_nId; }
    int Limit() const { return m_nLimit; }

    // Most blocks a thread keeps of one pool, and the bytes it aims at.
    static constexpr int kMaxBlocks = 16;
    static constexpr int kBytesPerThread = 256 * 1024;

private:
    IHeapList* m_pPool;
    std::uint64_t m_nId;
    int m_nLimit;
};
