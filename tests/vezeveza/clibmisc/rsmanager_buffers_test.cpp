/*
 * Drives the pooled buffer calls of CSysRSManager through records that carry a block's address,
 * size and pool. A record is filled by an allocation, changed in place when the buffer grows,
 * shrinks or moves to another pool, and emptied when freed; a refused call must leave an existing
 * block as it was. Byte patterns written before a move and checked after it show that the contents
 * went along. Later tests cover blocks that threads keep for reuse, and after each test the
 * fixture checks that its manager has no block still in use.
 */
#include "vezeveza/clibmisc/rsmanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// Gives each test a manager with freshly made pools and wraps its calls so that they take a whole
// record. Tests must free what they take from m_manager, or TearDown reports the pool that still
// has blocks in use.
class Buffers : public ::testing::Test {
protected:
    void SetUp() override {
        m_manager.SetUnitSize(65536);
        m_manager.SetAllPoolParams(0, 10000);
        ASSERT_TRUE(m_manager.CreateSpreadPools());
    }
    void TearDown() override {
        for (int i = 0; i < RSPOOL_COUNT; ++i) {
            // Starts at -1, so a statistics call that writes nothing shows up as a failure instead
            // of passing as 0.
            int used = -1;
            m_manager.GetPoolStats(i, &used, nullptr, nullptr);
            EXPECT_EQ(used, 0) << "blocks of pool " << i << " not given back";
        }
    }

    bool Alloc(CBufferRecord& r, DWORD nSize) {
        r.m_pBuf = m_manager.AllocBuffer(nSize, &r.m_nPool, &r.m_nSize);
        return r.m_pBuf != nullptr;
    }
    void Free(CBufferRecord& r) { m_manager.FreeBuffer(&r.m_nPool, &r.m_pBuf, &r.m_nSize); }
    BOOL Grow(CBufferRecord& r, DWORD nNeeded, DWORD nKeep) {
        return m_manager.GrowBuffer(&r.m_nPool, &r.m_pBuf, &r.m_nSize, nNeeded, nKeep);
    }
    BOOL Fit(CBufferRecord& r, DWORD nUsed) {
        return m_manager.FitBuffer(&r.m_nPool, &r.m_pBuf, &r.m_nSize, nUsed);
    }
    BOOL InPool(CBufferRecord& r, int nTarget, DWORD nKeep) {
        return m_manager.ReallocBufferInPool(&r.m_nPool, &r.m_pBuf, &r.m_nSize, nTarget, nKeep);
    }
    int Used(int nPool) {
        int used = -1;
        m_manager.GetPoolStats(nPool, &used, nullptr, nullptr);
        return used;
    }

    CSysRSManager m_manager;
};

// Writes seed, seed + 7, seed + 14 and so on, modulo 256. As 7 is odd the pattern repeats only
// after 256 bytes, so contents shifted by a smaller distance are noticed.
void fill(const CBufferRecord& r, DWORD n, unsigned char seed) {
    auto* bytes = static_cast<unsigned char*>(r.m_pBuf);
    for (DWORD i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

bool holds(const CBufferRecord& r, DWORD n, unsigned char seed) {
    const auto* bytes = static_cast<const unsigned char*>(r.m_pBuf);
    for (DWORD i = 0; i < n; ++i) {
        if (bytes[i] != static_cast<unsigned char>(seed + i * 7)) return false;
    }
    return true;
}

// One request and the pool and block size it must lead to.
struct AllocCase {
    DWORD nSize;
    int nPool;
    DWORD nBlockSize;
};

TEST_F(Buffers, AllocBufferTakesTheSelectedPool) {
    // 4000 bytes pass over the 4096-byte medium pool: with the margin of a tenth they come to
    // 4400. 65536 still takes a huge block it fills exactly, and beyond that the heap gives just
    // the size asked for. 5242879 is one byte below 5 MiB, the first size refused further down.
    const AllocCase cases[] = {
        {100, RSPOOL_SMALL, 1024},   {4000, RSPOOL_LARGE, 16384},     {65536, RSPOOL_HUGE, 65536},
        {70000, RSPOOL_HEAP, 70000}, {5242879, RSPOOL_HEAP, 5242879},
    };
    for (const AllocCase& c : cases) {
        CBufferRecord r;
        ASSERT_TRUE(Alloc(r, c.nSize)) << c.nSize;
        EXPECT_EQ(r.m_nPool, c.nPool) << c.nSize;
        EXPECT_EQ(r.m_nSize, c.nBlockSize) << c.nSize;
        fill(r, c.nSize, 3);
        Free(r);
        EXPECT_EQ(r.m_pBuf, nullptr);
        EXPECT_EQ(r.m_nSize, 0u);
        EXPECT_EQ(r.m_nPool, RSPOOL_NONE);
    }
    CBufferRecord r;
    // Set to leftovers on purpose: a failed allocation has to clear the pool and size as well, so
    // that the record cannot be taken for one that owns a block.
    r.m_nPool = 3;
    r.m_nSize = 9;
    EXPECT_FALSE(Alloc(r, 5242880));
    EXPECT_EQ(r.m_nPool, RSPOOL_NONE);
    EXPECT_EQ(r.m_nSize, 0u);
}

TEST_F(Buffers, FreeingAnEmptyRecordDoesNothing) {
    CBufferRecord empty;
    Free(empty);
    EXPECT_EQ(empty.m_pBuf, nullptr);
    EXPECT_EQ(empty.m_nSize, 0u);
    EXPECT_EQ(empty.m_nPool, RSPOOL_NONE);
    m_manager.FreeBuffer(nullptr, nullptr, nullptr);
    // A block whose record names no pool is left alone.
    char outside[8];
    CBufferRecord foreign{outside, 8, RSPOOL_NONE};
    Free(foreign);
    EXPECT_EQ(foreign.m_pBuf, outside);
}

TEST_F(Buffers, FitMovesDownToTheSmallPoolKeepingTheBytesUsed) {
    CBufferRecord r;
    ASSERT_TRUE(Alloc(r, 10000));
    ASSERT_EQ(r.m_nPool, RSPOOL_LARGE);
    fill(r, 100, 40);
    EXPECT_TRUE(Fit(r, 100));
    EXPECT_EQ(r.m_nPool, RSPOOL_SMALL);
    EXPECT_EQ(r.m_nSize, 1024u);
    EXPECT_TRUE(holds(r, 100, 40));
    EXPECT_EQ(Used(RSPOOL_LARGE), 0);
    void* before = r.m_pBuf;
    EXPECT_TRUE(Fit(r, 10));  // already in the small pool
    EXPECT_EQ(r.m_pBuf, before);
    // The largest DWORD has to be refused, since adding a margin to it in 32 bits would wrap round
    // to a small size. The record keeps its block, which is still freed below.
    EXPECT_FALSE(Fit(r, 0xFFFFFFFFu));
    EXPECT_FALSE(m_manager.FitBuffer(&r.m_nPool, nullptr, &r.m_nSize, 10));
    Free(r);
}

TEST_F(Buffers, GrowUsesTheLargerOfNeededAndKept) {
    CBufferRecord r;
    ASSERT_TRUE(Alloc(r, 900));
    ASSERT_EQ(r.m_nPool, RSPOOL_SMALL);
    // Writes beyond the 900 bytes requested but stays inside the 1024-byte block that the small
    // pool handed out.
    fill(r, 1000, 9);
    EXPECT_TRUE(Grow(r, 10, 1000));  // 1000 kept: 1100 with margin, the medium pool
    EXPECT_EQ(r.m_nPool, RSPOOL_MEDIUM);
    EXPECT_TRUE(holds(r, 1000, 9));
    void* before = r.m_pBuf;
    // 3724 plus a tenth, rounded down to 372, is exactly 4096, the size of a medium block, so this
    // is the largest need that leaves the block in place.
    EXPECT_TRUE(Grow(r, 3724, 1000));  // still fits its pool: nothing moves
    EXPECT_EQ(r.m_pBuf, before);
    EXPECT_FALSE(Grow(r, 0xFFFFFFFFu, 0));
    EXPECT_FALSE(m_manager.GrowBuffer(nullptr, &r.m_pBuf, &r.m_nSize, 10, 0));
    EXPECT_EQ(r.m_pBuf, before);
    Free(r);
}

TEST_F(Buffers, GrowBeyondTheHugePoolGoesToTheHeapAndBack) {
    CBufferRecord r;
    ASSERT_TRUE(Alloc(r, 65536));
    fill(r, 65536, 1);
    EXPECT_TRUE(Grow(r, 100000, 65536));
    EXPECT_EQ(r.m_nPool, RSPOOL_HEAP);
    EXPECT_EQ(r.m_nSize, 100000u);
    EXPECT_TRUE(holds(r, 65536, 1));
    // The old block must have gone back to its pool after the copy, or the move would leak it.
    EXPECT_EQ(Used(RSPOOL_HUGE), 0);
    void* before = r.m_pBuf;
    EXPECT_TRUE(Grow(r, 90000, 65536));  // a heap block large enough stays
    EXPECT_EQ(r.m_pBuf, before);
    EXPECT_TRUE(Grow(r, 200000, 65536));
    EXPECT_EQ(r.m_nSize, 200000u);
    EXPECT_TRUE(holds(r, 65536, 1));
    EXPECT_TRUE(Fit(r, 500));
    EXPECT_EQ(r.m_nPool, RSPOOL_SMALL);
    EXPECT_TRUE(holds(r, 500, 1));
    Free(r);
}

TEST_F(Buffers, ReallocInPoolReachesTheSwapPoolTheHeapAndNothing) {
    CBufferRecord r;
    ASSERT_TRUE(Alloc(r, 60000));
    ASSERT_EQ(r.m_nPool, RSPOOL_HUGE);
    fill(r, 65536, 77);
    // Names the target pool directly instead of having it selected by size. All 65536 bytes of the
    // huge block are kept, and the swap block is twice as large.
    EXPECT_TRUE(InPool(r, RSPOOL_SWAP, 65536));
    EXPECT_EQ(r.m_nPool, RSPOOL_SWAP);
    EXPECT_EQ(r.m_nSize, 131072u);
    EXPECT_TRUE(holds(r, 65536, 77));
    EXPECT_FALSE(InPool(r, RSPOOL_SMALL, 5000));  // 5000 bytes do not fit 1 KiB
    EXPECT_EQ(r.m_nPool, RSPOOL_SWAP);
    EXPECT_TRUE(InPool(r, RSPOOL_HEAP, 1000));
    EXPECT_EQ(r.m_nPool, RSPOOL_HEAP);
    EXPECT_EQ(r.m_nSize, 131072u);  // a move to the heap keeps the size
    EXPECT_TRUE(holds(r, 1000, 77));
    // Moving to no pool is a release: the block is given back and the record becomes empty.
    EXPECT_TRUE(InPool(r, RSPOOL_NONE, 0));
    EXPECT_EQ(r.m_pBuf, nullptr);
    EXPECT_EQ(r.m_nSize, 0u);
    EXPECT_EQ(r.m_nPool, RSPOOL_NONE);
    EXPECT_TRUE(InPool(r, RSPOOL_NONE, 0));    // nothing to drop
    EXPECT_TRUE(InPool(r, RSPOOL_MEDIUM, 0));  // an empty record takes a block
    EXPECT_EQ(r.m_nSize, 4096u);
    EXPECT_FALSE(m_manager.ReallocBufferInPool(&r.m_nPool, &r.m_pBuf, nullptr, 1, 0));
    // 7 is not accepted as a target, and the record must keep the medium block it has.
    EXPECT_FALSE(InPool(r, 7, 0));
    EXPECT_EQ(r.m_nPool, RSPOOL_MEDIUM);
    Free(r);
}

TEST_F(Buffers, AnExhaustedTargetLeavesTheRecordAlone) {
    CSysRSManager small;
    small.SetUnitSize(65536);
    small.SetAllPoolParams(0, 10000);
    // Caps the large pool of this separate manager at a single chunk so that it can be used up
    // quickly. The fixture's TearDown looks at m_manager only, so the large blocks taken here need
    // not be given back one by one.
    small.SetPoolParams(RSPOOL_LARGE, 0, 1);
    ASSERT_TRUE(small.CreateSpreadPools());
    int pool = 0;
    DWORD size = 0;
    void* taken = small.AllocBuffer(10000, &pool, &size);  // the one large block per chunk
    ASSERT_NE(taken, nullptr);
    int filled = 0;
    while (small.AllocFromPool(RSPOOL_LARGE, &size)) ++filled;  // the rest of the chunk
    // A chunk holds 64 large blocks: the one taken first and these 63, together 64 * 16384 bytes,
    // or 1 MiB.
    EXPECT_EQ(filled, 63);
    CBufferRecord r;
    r.m_pBuf = small.AllocBuffer(100, &r.m_nPool, &r.m_nSize);
    ASSERT_NE(r.m_pBuf, nullptr);
    void* before = r.m_pBuf;
    // 10000 bytes call for the large pool, which has nothing left. The call fails without turning
    // to another pool, and the old block stays valid with its record unchanged.
    EXPECT_FALSE(small.GrowBuffer(&r.m_nPool, &r.m_pBuf, &r.m_nSize, 10000, 100));
    EXPECT_EQ(r.m_pBuf, before);
    EXPECT_EQ(r.m_nPool, RSPOOL_SMALL);
    small.FreeBuffer(&r.m_nPool, &r.m_pBuf, &r.m_nSize);
}

// Eight threads take, grow, fit and give back buffers of 1 byte to 64 KiB
// at once; every buffer keeps its own bytes until it is given back.
TEST_F(Buffers, EightThreadsTakeAndGiveBackAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kSteps = 3000;
    // One counter per thread, each written by its own thread only and read after the joins, so no
    // lock is needed.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &failures] {
            // A fixed seed for each thread repeats the same series of choices in every run; only
            // the interleaving of the threads differs.
            std::mt19937 random(1000 + t);
            struct Held {
                CBufferRecord r;
                DWORD nUsed;
                unsigned char seed;
            };
            std::vector<Held> held;
            for (int step = 0; step < kSteps; ++step) {
                // Takes a new buffer two times out of three while fewer than 16 are held, and
                // always when none is. The code below can therefore count on at least one held
                // buffer for its modulo and index.
                if (held.size() < 16 && (held.empty() || random() % 3 != 0)) {
                    Held h{{},
                           static_cast<DWORD>(1 + random() % 65536),
                           static_cast<unsigned char>(t * 31 + step)};
                    if (!Alloc(h.r, h.nUsed) || h.r.m_nSize < h.nUsed) {
                        ++failures[t];
                        continue;
                    }
                    fill(h.r, h.nUsed, h.seed);
                    held.push_back(h);
                    continue;
                }
                std::size_t i = random() % held.size();
                Held& h = held[i];
                if (!holds(h.r, h.nUsed, h.seed)) ++failures[t];
                switch (random() % 3) {
                    case 0: {
                        // Up to 65536 + 19999 = 85535 bytes, so some buffers outgrow the huge pool
                        // and move to the heap. nUsed stays as it was, because the added bytes
                        // carry no pattern.
                        DWORD more = h.nUsed + static_cast<DWORD>(random() % 20000);
                        if (!Grow(h.r, more, h.nUsed) || !holds(h.r, h.nUsed, h.seed)) {
                            ++failures[t];
                        }
                        break;
                    }
                    case 1: {
                        // Never 0 and never more than was filled: 1 stays 1, 5 becomes 3. Only
                        // these bytes are promised to survive the fit, so nUsed is lowered to
                        // match.
                        DWORD used = 1 + h.nUsed / 2;
                        if (!Fit(h.r, used) || !holds(h.r, used, h.seed)) ++failures[t];
                        h.nUsed = used;
                        break;
                    }
                    // The block is freed before its record is erased, as the record holds the only
                    // address of it. After the erase h no longer refers to this buffer and must
                    // not be used.
                    default: Free(h.r); held.erase(held.begin() + static_cast<long>(i));
                }
            }
            for (Held& h : held) {
                if (!holds(h.r, h.nUsed, h.seed)) ++failures[t];
                Free(h.r);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

// Blocks given back are kept by the thread for its next ones, yet count as
// free; a thread that ends hands what it keeps back to the heap list.
TEST_F(Buffers, ThreadsKeepGivenBackBlocksAndReturnThemWhenTheyEnd) {
    std::thread worker([this] {
        CBufferRecord records[6];
        for (CBufferRecord& r : records) ASSERT_TRUE(Alloc(r, 3000));
        EXPECT_EQ(Used(RSPOOL_MEDIUM), 6);
        for (CBufferRecord& r : records) Free(r);
        EXPECT_EQ(Used(RSPOOL_MEDIUM), 0);
        // The heap list itself still counts them: the thread keeps them.
        EXPECT_EQ(m_manager.GetPool(RSPOOL_MEDIUM)->GetUsedCount(), 6);
        CBufferRecord again;
        ASSERT_TRUE(Alloc(again, 3000));
        EXPECT_EQ(Used(RSPOOL_MEDIUM), 1);
        // Still 6, because the new block is one of those the thread had kept; a fresh one from the
        // heap list would make it 7.
        EXPECT_EQ(m_manager.GetPool(RSPOOL_MEDIUM)->GetUsedCount(), 6);
        Free(again);
    });
    worker.join();
    EXPECT_EQ(m_manager.GetPool(RSPOOL_MEDIUM)->GetUsedCount(), 0);
    int used = -1, freeCount = -1;
    ASSERT_TRUE(m_manager.GetPoolStats(RSPOOL_MEDIUM, &used, &freeCount, nullptr));
    EXPECT_EQ(used, 0);
    // One chunk of the medium pool, 256 * 4096 bytes = 1 MiB, with all its blocks free again.
    EXPECT_EQ(freeCount, 256);
}

// Pools made anew: the blocks a thread kept of the old ones are dropped,
// and every block taken afterwards comes from the new heap lists.
TEST_F(Buffers, RecreatedPoolsHandOutOnlyTheirOwnBlocks) {
    CBufferRecord r;
    ASSERT_TRUE(Alloc(r, 100));
    Free(r);
    ASSERT_TRUE(m_manager.CreateSpreadPools());
    EXPECT_EQ(Used(RSPOOL_SMALL), 0);
    ASSERT_TRUE(Alloc(r, 100));
    // Shows where the block came from: one left over from the old pools would be missing from the
    // new list's count, which would then be 0.
    EXPECT_EQ(m_manager.GetPool(RSPOOL_SMALL)->GetUsedCount(), 1);
    EXPECT_EQ(Used(RSPOOL_SMALL), 1);
    Free(r);
}

}  // namespace
