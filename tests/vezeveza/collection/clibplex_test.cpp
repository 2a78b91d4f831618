#include "vezeveza/collection/clibplex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

namespace {

char* at(void* p) { return static_cast<char*>(p); }

TEST(TClibFixedAlloc, FirstTwoBlocksAreConsecutiveInOneChunk) {
    TClibFixedAlloc alloc(80, 64);
    void* first = alloc.Alloc();
    void* second = alloc.Alloc();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(at(second), at(first) + 80);
    alloc.Free(second);
    alloc.Free(first);
}

TEST(TClibFixedAlloc, AFullChunkIsFollowedByANewOne) {
    TClibFixedAlloc alloc(16, 4);
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(alloc.Alloc());
    for (int i = 1; i < 4; ++i) EXPECT_EQ(at(blocks[i]), at(blocks[0]) + 16 * i) << i;
    for (int i = 5; i < 8; ++i) EXPECT_EQ(at(blocks[i]), at(blocks[4]) + 16 * (i - 4)) << i;
    // Four blocks of 16 bytes behind one link: the second chunk cannot start
    // inside the first.
    EXPECT_TRUE(at(blocks[4]) >= at(blocks[0]) + 64 || at(blocks[4]) + 64 <= at(blocks[0]));
    // Every block is usable for its whole size.
    for (void* p : blocks) std::memset(p, 0xAB, 16);
}

TEST(TClibFixedAlloc, FreedBlockIsTheNextOneHandedOut) {
    TClibFixedAlloc alloc(80, 64);
    void* a = alloc.Alloc();
    void* b = alloc.Alloc();
    alloc.Free(a);
    EXPECT_EQ(alloc.Alloc(), a);
    alloc.Free(b);
    alloc.Free(a);
    EXPECT_EQ(alloc.Alloc(), a);
    EXPECT_EQ(alloc.Alloc(), b);
    EXPECT_EQ(at(alloc.Alloc()), at(a) + 160);
}

TEST(TClibFixedAlloc, FreeOfNullChangesNothing) {
    TClibFixedAlloc alloc(32, 8);
    void* a = alloc.Alloc();
    alloc.Free(nullptr);
    EXPECT_EQ(at(alloc.Alloc()), at(a) + 32);
}

TEST(TClibFixedAlloc, FreeAllStartsAFreshChunk) {
    TClibFixedAlloc alloc(32, 8);
    void* a = alloc.Alloc();
    alloc.Alloc();
    void* c = alloc.Alloc();
    alloc.Free(a);
    alloc.Free(c);
    alloc.FreeAll();
    // The old free list (c, then a) is gone: the blocks come out in the order
    // of a new chunk. Under AddressSanitizer a stale free list would also be
    // a use after free here.
    void* x = alloc.Alloc();
    void* y = alloc.Alloc();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(at(y), at(x) + 32);
    std::memset(x, 0, 32);
}

TEST(TClibFixedAlloc, BlockSizeHoldsAtLeastTheFreeLink) {
    struct Row {
        int requested;
        int expected;
    };
    const Row rows[] = {{1, 8}, {8, 8}, {13, 16}, {80, 80}, {528, 528}};
    for (const Row& r : rows) {
        TClibFixedAlloc alloc(r.requested, 4);
        EXPECT_EQ(alloc.GetAllocSize(), r.expected) << "requested " << r.requested;
        void* p = alloc.Alloc();
        void* q = alloc.Alloc();
        EXPECT_EQ(at(q), at(p) + r.expected) << "requested " << r.requested;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(void*), 0u);
    }
}

TEST(TClibFixedAlloc, ZeroBlocksPerChunkStillHandsOutChunkBlocks) {
    TClibFixedAlloc alloc(24, 0);
    void* a = alloc.Alloc();
    void* b = alloc.Alloc();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    std::memset(a, 1, 24);
    std::memset(b, 2, 24);
}

TEST(ClibPlex, CreateLinksInFrontAndFreeChainReleasesAll) {
    TClibPlex* head = nullptr;
    TClibPlex* first = clibPlexCreate(head, 4, 16);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(head, first);
    EXPECT_EQ(first->pNext, nullptr);
    EXPECT_EQ(at(first->data()), at(first) + 8);
    TClibPlex* second = clibPlexCreate(head, 2, 8);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(head, second);
    EXPECT_EQ(second->pNext, first);
    std::memset(first->data(), 0, 64);
    std::memset(second->data(), 0, 16);
    clibPlexFreeChain(head);  // AddressSanitizer reports a leak if a chunk stays
    clibPlexFreeChain(nullptr);
}

TEST(ClibPlex, RefusesSizesThatDoNotFitIn32Bits) {
    struct Row {
        int count;
        int size;
    };
    const Row rows[] = {{0, 16}, {16, 0}, {-1, 16}, {65536, 65536}, {INT_MAX, 2}};
    for (const Row& r : rows) {
        TClibPlex* head = nullptr;
        EXPECT_EQ(clibPlexCreate(head, r.count, r.size), nullptr) << r.count << " x " << r.size;
        EXPECT_EQ(head, nullptr);
    }
}

TEST(TClibFixedAlloc, ServesManyThreadsWithoutHandingOutABlockTwice) {
    TClibFixedAlloc alloc(32, 16);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<unsigned char*> held;
            for (int i = 0; i < kRounds; ++i) {
                auto* p = static_cast<unsigned char*>(alloc.Alloc());
                std::memset(p, t + 1, 32);
                held.push_back(p);
                if (held.size() == 8) {
                    for (unsigned char* q : held) {
                        for (int k = 0; k < 32; ++k)
                            if (q[k] != t + 1) ++failures[t];
                        alloc.Free(q);
                    }
                    held.clear();
                }
            }
            for (unsigned char* q : held) alloc.Free(q);
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace

namespace {

TEST(ClibWideToGbk, ConvertsTheWholeTextAndTerminates) {
    const WCHAR text[] = {0x554A, 0xFF0C, u'x', 0};
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(clibWideToGbk(buf, text, sizeof buf), 5);
    EXPECT_STREQ(buf,
                 "\xB0\xA1\xA3\xAC"
                 "x");
    EXPECT_EQ(clibWideToGbk(nullptr, text, 0), 5);  // count only
}

TEST(ClibWideToGbk, KeepsRoomForTheTerminator) {
    const WCHAR text[] = {0x554A, 0x00E9, u'y', 0};
    char buf[4];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(clibWideToGbk(buf, text, 4), 3);
    EXPECT_STREQ(buf, "\xB0\xA1 ") << "a code that does not fit leaves a blank";
    char one[1] = {'#'};
    EXPECT_EQ(clibWideToGbk(one, text, 1), 0);
    EXPECT_EQ(one[0], '\0');
    char untouched[2] = {'#', '#'};
    EXPECT_EQ(clibWideToGbk(untouched, text, 0), 0);
    EXPECT_EQ(untouched[0], '#');
    EXPECT_EQ(clibWideToGbk(buf, nullptr, 4), 0);
}

TEST(ClibGbkToWide, ConvertsTheWholeTextAndTerminates) {
    WCHAR buf[8];
    std::fill(std::begin(buf), std::end(buf), WCHAR(0x2A));
    EXPECT_EQ(clibGbkToWide(buf,
                            "\xB0\xA1"
                            "ab",
                            8),
              3);
    EXPECT_EQ(buf[0], 0x554A);
    EXPECT_EQ(buf[1], u'a');
    EXPECT_EQ(buf[2], u'b');
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(clibGbkToWide(nullptr,
                            "\xB0\xA1"
                            "ab",
                            0),
              3);
}

TEST(ClibGbkToWide, KeepsRoomForTheTerminator) {
    WCHAR buf[2] = {0x2A, 0x2A};
    EXPECT_EQ(clibGbkToWide(buf, "abc", 2), 1);
    EXPECT_EQ(buf[0], u'a');
    EXPECT_EQ(buf[1], 0);
    WCHAR untouched[1] = {0x2A};
    EXPECT_EQ(clibGbkToWide(untouched, "abc", 0), 0);
    EXPECT_EQ(untouched[0], 0x2A);
    EXPECT_EQ(clibGbkToWide(buf, nullptr, 2), 0);
    EXPECT_EQ(clibGbkToWide(buf, "", 2), 0);
    EXPECT_EQ(buf[0], 0);
}

}  // namespace
