#include "vezeveza/collection/threadblocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "vezeveza/collection/clibplex.h"

namespace {

// Fronts and their pools live as long as the process, as in the library.
TClibThreadBlocks& NewFront(int nSize, int nPerChunk) {
    return *new TClibThreadBlocks(new TClibFixedAlloc(nSize, nPerChunk));
}

TEST(TClibFixedAlloc, AllocChainTakesUpToTheCountInOrder) {
    TClibFixedAlloc alloc(32, 8);
    int n = 0;
    void* tail = nullptr;
    void* head = alloc.AllocChain(5, &n, &tail);
    ASSERT_EQ(n, 5);
    std::vector<void*> chain;
    for (void* p = head; p; p = *static_cast<void**>(p)) chain.push_back(p);
    ASSERT_EQ(chain.size(), 5u);
    EXPECT_EQ(chain.back(), tail);
    for (size_t i = 1; i < chain.size(); ++i)
        EXPECT_EQ(static_cast<char*>(chain[i]), static_cast<char*>(chain[0]) + 32 * i) << i;
    // Three are left in the chunk: a chain of ten takes those three.
    head = alloc.AllocChain(10, &n, &tail);
    EXPECT_EQ(n, 3);
    // The free list is empty: the next chain comes from a new chunk.
    head = alloc.AllocChain(2, &n, &tail);
    EXPECT_EQ(n, 2);
    EXPECT_NE(head, nullptr);
}

TEST(TClibThreadBlocks, BlocksGoBackOnAnyThreadAndAreCounted) {
    TClibThreadBlocks& front = NewFront(48, 64);
    const std::int64_t before = front.Outstanding();
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i) blocks.push_back(front.Alloc());
    EXPECT_EQ(front.Outstanding(), before + 1000);
    std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), 1000u);
    EXPECT_EQ(distinct.count(nullptr), 0u);
    // Given back on another thread, which ends: its chains go to the depot.
    std::thread([&front, &blocks] {
        for (void* p : blocks) front.Free(p);
    }).join();
    EXPECT_EQ(front.Outstanding(), before);
    // Taken again here, they are the same blocks, none twice.
    std::set<void*> again;
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(again.insert(front.Alloc()).second);
    for (void* p : again) front.Free(p);
    EXPECT_EQ(front.Outstanding(), before);
}

// A chain is what the thread keeps ready, taken and given back whole and
// counted block by block, whichever thread gives it back.
TEST(TClibThreadBlocks, ChainsAreTakenAndGivenBackWhole) {
    TClibThreadBlocks& front = NewFront(24, 64);
    const std::int64_t before = front.Outstanding();
    void* single = front.Alloc();
    int n = 0;
    void* tail = nullptr;
    void* head = front.AllocChain(&n, &tail);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, TClibThreadBlocks::kBatch);
    std::vector<void*> chain;
    for (void* p = head; p; p = *static_cast<void**>(p)) chain.push_back(p);
    ASSERT_EQ(chain.size(), static_cast<size_t>(n));
    EXPECT_EQ(chain.back(), tail);
    std::set<void*> distinct(chain.begin(), chain.end());
    distinct.insert(single);
    EXPECT_EQ(distinct.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ(front.Outstanding(), before + n + 1);

    // The first half goes back here, the rest on a thread that ends.
    const int half = n / 2;
    if (half > 0) front.FreeChain(chain[0], chain[static_cast<size_t>(half) - 1], half);
    EXPECT_EQ(front.Outstanding(), before + (n - half) + 1);
    std::thread([&] {
        front.FreeChain(chain[static_cast<size_t>(half)], tail, n - half);
        front.Free(single);
    }).join();
    EXPECT_EQ(front.Outstanding(), before);

    // Taken again, the blocks are handed out once each.
    std::set<void*> again;
    for (int i = 0; i < 3 * TClibThreadBlocks::kBatch; ++i)
        EXPECT_TRUE(again.insert(front.Alloc()).second);
    for (void* p : again) front.Free(p);
    EXPECT_EQ(front.Outstanding(), before);
}

TEST(TClibThreadBlocks, ThreadsNeverShareABlockInUse) {
    TClibThreadBlocks& front = NewFront(16, 32);
    const std::int64_t before = front.Outstanding();
    std::vector<std::thread> threads;
    std::vector<int> failures(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&front, &failures, t] {
            std::vector<unsigned char*> mine;
            for (int round = 0; round < 50; ++round) {
                for (int i = 0; i < 300; ++i) {
                    auto* p = static_cast<unsigned char*>(front.Alloc());
                    std::memset(p, t + 1, 16);
                    mine.push_back(p);
                }
                for (unsigned char* p : mine) {
                    for (int k = 0; k < 16; ++k) failures[t] += p[k] != t + 1;
                }
                for (size_t i = 0; i < mine.size(); i += 2) front.Free(mine[i]);
                std::vector<unsigned char*> kept;
                for (size_t i = 1; i < mine.size(); i += 2) kept.push_back(mine[i]);
                mine.swap(kept);
            }
            for (unsigned char* p : mine) front.Free(p);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 6; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_EQ(front.Outstanding(), before);
}

TEST(TClibThreadBlocks, AfterFreeAllNoKeptBlockIsHandedOut) {
    TClibThreadBlocks& front = NewFront(64, 16);
    std::vector<void*> blocks;
    for (int i = 0; i < 600; ++i) blocks.push_back(front.Alloc());
    for (void* p : blocks) front.Free(p);
    front.Pool()->FreeAll();
    front.Forget();
    // Under AddressSanitizer a kept chain would be read after its chunk was
    // freed; the blocks now come from new chunks and can be written.
    for (int i = 0; i < 600; ++i) {
        void* p = front.Alloc();
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5A, 64);
        front.Free(p);
    }
}

}  // namespace
