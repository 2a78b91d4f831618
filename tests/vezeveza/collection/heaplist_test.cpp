#include "vezeveza/collection/heaplist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

struct HeapDeleter {
    void operator()(IHeapList* heap) const { clibReleaseHeapList(heap); }
};
using Heap = std::unique_ptr<IHeapList, HeapDeleter>;

Heap MakeHeap(int initBlocks, int perBlock, int elementSize, int maxCount, bool prealloc = true,
              THeapManager* manager = nullptr, const char* name = "test") {
    return Heap(clibCreateHeapList(name, 7, initBlocks, perBlock, elementSize, maxCount, prealloc,
                                   manager));
}

TEST(THeapList, OneBlockServes128ThenASecondBlockIsAdded) {
    Heap heap = MakeHeap(1, 128, 16, 0);
    EXPECT_EQ(heap->GetBlockCount(), 1);
    EXPECT_EQ(heap->GetFreeCount(), 128);
    EXPECT_EQ(heap->GetType(), 7);
    EXPECT_EQ(heap->GetElementSize(), 16);
    std::vector<char*> elements;
    for (int i = 0; i < 128; ++i) elements.push_back(static_cast<char*>(heap->Alloc()));
    EXPECT_EQ(heap->GetBlockCount(), 1);
    // The first block's elements come out in address order.
    for (int i = 1; i < 128; ++i) ASSERT_EQ(elements[i], elements[0] + 16 * i) << i;
    EXPECT_EQ(heap->GetUsedCount(), 128);
    EXPECT_EQ(heap->GetFreeCount(), 0);
    void* next = heap->Alloc();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(heap->GetBlockCount(), 2);
    EXPECT_EQ(heap->GetFreeCount(), 127);
    EXPECT_EQ(heap->GetUsedCount(), 129);
    EXPECT_EQ(heap->GetCapacity(), 256);
}

TEST(THeapList, MaximumIsRaisedToAWholeBlock) {
    Heap heap = MakeHeap(0, 128, 8, 100);
    EXPECT_EQ(heap->GetMaxCount(), 128);
    std::vector<void*> elements;
    for (int i = 0; i < 128; ++i) {
        void* element = heap->Alloc();
        ASSERT_NE(element, nullptr) << i;
        elements.push_back(element);
    }
    EXPECT_EQ(heap->Alloc(), nullptr);
    EXPECT_EQ(heap->GetBlockCount(), 1);
    heap->Free(elements[5]);
    EXPECT_EQ(heap->Alloc(), elements[5]);
}

TEST(THeapList, MaximumRoundingTable) {
    struct Case {
        int perBlock;
        int maxCount;
        bool prealloc;
        int expected;
    };
    const Case cases[] = {
        {128, 100, true, 128}, {128, 128, true, 128}, {128, 129, true, 256}, {16, 1, true, 16},
        {16, 0, true, 0},      {16, -5, true, -5},    {16, 20, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perBlock << " per block, max " << c.maxCount
                                        << (c.prealloc ? " preallocated" : " one by one"));
        Heap heap = MakeHeap(0, c.perBlock, 8, c.maxCount, c.prealloc);
        EXPECT_EQ(heap->GetMaxCount(), c.expected);
    }
}

TEST(THeapList, GivenBackElementsAreReusedFirstInFirstOut) {
    Heap heap = MakeHeap(1, 4, 32, 0);
    void* e[4];
    for (void*& element : e) element = heap->Alloc();
    ASSERT_EQ(heap->GetFreeCount(), 0);
    heap->Free(e[2]);
    heap->Free(e[0]);
    heap->Free(e[3]);
    EXPECT_EQ(heap->Alloc(), e[2]);
    EXPECT_EQ(heap->Alloc(), e[0]);
    EXPECT_EQ(heap->Alloc(), e[3]);
    EXPECT_EQ(heap->GetBlockCount(), 1);
    // Given-back elements queue behind the unused ones of a block.
    void* fresh = heap->Alloc();
    EXPECT_EQ(heap->GetBlockCount(), 2);
    heap->Free(e[1]);
    EXPECT_EQ(heap->Alloc(), static_cast<char*>(fresh) + 32);
}

TEST(THeapList, BudgetTable) {
    struct Case {
        int budgetMB;
        int perBlock;
        int elementSize;
        int blocksGranted;
    };
    const Case cases[] = {
        {0, 256, 1024, 3},    // 4 * 256 KiB reaches 1 MiB
        {1, 256, 1024, 7},    // 8 * 256 KiB reaches 2 MiB
        {0, 1, 1048575, 1},   // one byte short of 1 MiB fits, twice does not
        {0, 1, 1048576, 0},   // exactly 1 MiB is refused at once
        {2, 1, 1048576, 2},   // 3 MiB > 2
        {-1, 256, 1024, 12},  // no cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "budget " << c.budgetMB << " MiB, blocks of "
                                        << c.perBlock * c.elementSize);
        THeapManager manager(c.budgetMB);
        {
            Heap heap = MakeHeap(0, c.perBlock, c.elementSize, 0, true, &manager);
            auto grantedBlocks = [&] {
                for (int granted = 0; granted < 12; ++granted) {
                    for (int i = 0; i < c.perBlock; ++i) {
                        if (!heap->Alloc()) return granted;
                    }
                }
                return 12;
            };
            int granted = grantedBlocks();
            EXPECT_EQ(granted, c.blocksGranted);
            EXPECT_EQ(heap->GetBlockCount(), c.blocksGranted);
            EXPECT_EQ(manager.GetUsedBytes(),
                      std::uint64_t(c.blocksGranted) * c.perBlock * c.elementSize);
        }
        EXPECT_EQ(manager.GetUsedBytes(), 0u);
    }
}

TEST(THeapList, RefusedInitialBlocksAreSkipped) {
    THeapManager manager(0);
    Heap heap = MakeHeap(5, 512, 1024, 0, true, &manager);
    EXPECT_EQ(heap->GetBlockCount(), 1);
    EXPECT_EQ(heap->GetFreeCount(), 512);
    EXPECT_EQ(manager.GetUsedBytes(), 512u * 1024);
}

TEST(THeapList, HeapsShareTheirManagersBudget) {
    // Budget 1 MiB: blocks are refused once the total would reach 2 MiB.
    THeapManager manager(1);
    Heap first = MakeHeap(2, 1, 512 * 1024, 0, true, &manager);
    EXPECT_EQ(first->GetBlockCount(), 2);
    Heap second = MakeHeap(0, 1, 512 * 1024, 0, true, &manager);
    EXPECT_NE(second->Alloc(), nullptr);
    EXPECT_EQ(second->Alloc(), nullptr);
    first.reset();
    EXPECT_EQ(manager.GetUsedBytes(), 512u * 1024);
    EXPECT_NE(second->Alloc(), nullptr);
    manager.SetBudgetMB(-1);
    EXPECT_EQ(manager.GetBudgetMB(), -1);
    EXPECT_NE(second->Alloc(), nullptr);
}

TEST(THeapList, NamesAreCutTo63Characters) {
    std::string longName(70, 'n');
    longName[62] = 'x';
    Heap heap = MakeHeap(0, 4, 4, 0, true, nullptr, longName.c_str());
    EXPECT_EQ(std::string(heap->GetName()), longName.substr(0, 63));
    Heap unnamed = MakeHeap(0, 4, 4, 0, true, nullptr, nullptr);
    EXPECT_STREQ(unnamed->GetName(), "");
    Heap shortName = MakeHeap(0, 4, 4, 0, true, nullptr, "spread-small");
    EXPECT_STREQ(shortName->GetName(), "spread-small");
}

TEST(THeapList, IterationVisitsTheElementsInUse) {
    Heap heap = MakeHeap(1, 16, 8, 0);
    EXPECT_EQ(heap->GetStartPosition(), nullptr);
    void* only = heap->Alloc();
    POSITION pos = heap->GetStartPosition();
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(heap->GetNext(pos), only);
    EXPECT_EQ(pos, nullptr);

    std::set<void*> inUse{only};
    for (int i = 0; i < 20; ++i) inUse.insert(heap->Alloc());
    heap->Free(only);
    inUse.erase(only);
    std::set<void*> walked;
    for (pos = heap->GetStartPosition(); pos;)
        EXPECT_TRUE(walked.insert(heap->GetNext(pos)).second);
    EXPECT_EQ(walked, inUse);
}

TEST(THeapList, LargeHeapsKeepEveryElementInUseApart) {
    // Far more elements than the in-use set's first 1,024 buckets hold.
    Heap heap = MakeHeap(1, 128, 16, 0);
    std::set<void*> inUse;
    for (int i = 0; i < 20000; ++i) ASSERT_TRUE(inUse.insert(heap->Alloc()).second);
    EXPECT_EQ(heap->GetUsedCount(), 20000);
    std::set<void*> walked;
    for (POSITION pos = heap->GetStartPosition(); pos;) walked.insert(heap->GetNext(pos));
    EXPECT_EQ(walked, inUse);
    int n = 0;
    for (auto it = inUse.begin(); it != inUse.end(); ++n) {
        if (n % 2) {
            heap->Free(*it);
            it = inUse.erase(it);
        } else {
            ++it;
        }
    }
    heap->Free(*inUse.begin());
    heap->Free(*inUse.begin());  // given back twice: ignored
    EXPECT_EQ(heap->GetUsedCount(), static_cast<int>(inUse.size()) - 1);
}

TEST(THeapList, CapacityCountsBlocksWhateverIsInUse) {
    Heap heap = MakeHeap(3, 16, 8, 0);
    EXPECT_EQ(heap->GetCapacity(), 48);
    void* element = heap->Alloc();
    EXPECT_EQ(heap->GetCapacity(), 48);
    heap->Free(element);
    EXPECT_EQ(heap->GetCapacity(), 48);
    EXPECT_EQ(heap->GetFreeCount(), 48);
}

TEST(THeapList, GivingBackTwiceOrForeignElementsIsIgnored) {
    Heap heap = MakeHeap(1, 4, 8, 0);
    void* a = heap->Alloc();
    void* b = heap->Alloc();
    heap->Free(a);
    heap->Free(a);
    heap->Free(nullptr);
    int foreign = 0;
    heap->Free(&foreign);
    EXPECT_EQ(heap->GetUsedCount(), 1);
    EXPECT_EQ(heap->GetFreeCount(), 3);
    std::set<void*> handedOut{b};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(handedOut.insert(heap->Alloc()).second) << i;
}

// Addresses inside a block that no element starts at, and addresses next
// to a block, are no elements of the heap: giving them back changes nothing.
// Small and large blocks keep their elements in use apart differently.
TEST(THeapList, AddressesBesideTheElementsAreNotGivenBack) {
    for (int perBlock : {4, 64}) {
        SCOPED_TRACE(perBlock);
        Heap heap = MakeHeap(2, perBlock, 16, 0);
        std::vector<char*> elements;
        for (int i = 0; i < 2 * perBlock; ++i)
            elements.push_back(static_cast<char*>(heap->Alloc()));
        const auto at = [](const char* p, long long nOffset) {
            return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) + nOffset);
        };
        for (char* p : elements) {
            for (long long nOffset : {1LL, 8LL, 15LL}) heap->Free(at(p, nOffset));
        }
        char* const lowest = *std::min_element(elements.begin(), elements.end());
        char* const highest = *std::max_element(elements.begin(), elements.end());
        heap->Free(at(lowest, -16));
        heap->Free(at(highest, 16LL * perBlock));
        EXPECT_EQ(heap->GetUsedCount(), 2 * perBlock);
        std::set<void*> walked;
        for (POSITION pos = heap->GetStartPosition(); pos;) walked.insert(heap->GetNext(pos));
        EXPECT_EQ(walked, std::set<void*>(elements.begin(), elements.end()));
        for (std::size_t i = 0; i < elements.size(); i += 2) heap->Free(elements[i]);
        walked.clear();
        for (POSITION pos = heap->GetStartPosition(); pos;) walked.insert(heap->GetNext(pos));
        EXPECT_EQ(walked.size(), static_cast<std::size_t>(perBlock));
        for (std::size_t i = 1; i < elements.size(); i += 2)
            EXPECT_EQ(walked.count(elements[i]), 1u);
        for (std::size_t i = 1; i < elements.size(); i += 2) heap->Free(elements[i]);
        EXPECT_EQ(heap->GetUsedCount(), 0);
        EXPECT_EQ(heap->GetStartPosition(), nullptr);
    }
}

TEST(THeapList, WithoutPreallocationElementsComeOneByOne) {
    THeapManager manager(-1);
    {
        Heap heap = MakeHeap(4, 16, 100, 3, false, &manager);
        EXPECT_EQ(heap->GetBlockCount(), 0);
        EXPECT_EQ(heap->GetMaxCount(), 3);
        void* a = heap->Alloc();
        void* b = heap->Alloc();
        void* c = heap->Alloc();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(heap->Alloc(), nullptr);
        EXPECT_EQ(manager.GetUsedBytes(), 300u);
        heap->Free(b);
        EXPECT_EQ(manager.GetUsedBytes(), 200u);
        EXPECT_EQ(heap->GetFreeCount(), 0);
        EXPECT_EQ(heap->GetUsedCount(), 2);
        EXPECT_NE(heap->Alloc(), nullptr);
        EXPECT_NE(a, c);
    }
    // Elements still in use go with the heap and leave the budget.
    EXPECT_EQ(manager.GetUsedBytes(), 0u);
}

TEST(THeapList, DumpWritesEveryBlockInOrder) {
    kivtest::TempDir dir;
    Heap heap = MakeHeap(1, 4, 2, 0);
    std::vector<unsigned char*> elements;
    for (int i = 0; i < 6; ++i) elements.push_back(static_cast<unsigned char*>(heap->Alloc()));
    std::string expected;
    for (int i = 0; i < 8; ++i) {
        // Elements 6 and 7 lie unused in the second block; give them bytes too.
        unsigned char* element = i < 6 ? elements[i] : elements[4] + 2 * (i - 4);
        element[0] = static_cast<unsigned char>('a' + i);
        element[1] = static_cast<unsigned char>('A' + i);
        expected += static_cast<char>('a' + i);
        expected += static_cast<char>('A' + i);
    }
    std::string path = dir.file("pool-dump");
    EXPECT_EQ(heap->DumpToFile(path.c_str()), TRUE);
    EXPECT_EQ(kivtest::readFile(path), expected);

    EXPECT_EQ(heap->DumpToFile(dir.file("missing/pool-dump").c_str()), FALSE);

    Heap oneByOne = MakeHeap(0, 4, 2, 0, false);
    oneByOne->Alloc();
    std::string emptyPath = dir.file("empty-dump");
    EXPECT_EQ(oneByOne->DumpToFile(emptyPath.c_str()), TRUE);
    EXPECT_EQ(kivtest::readFile(emptyPath), "");
    oneByOne.reset();
}

TEST(THeapList, HeapsWithoutSizesHandOutNothing) {
    struct Case {
        int perBlock;
        int elementSize;
        bool prealloc;
    };
    const Case cases[] = {
        {0, 16, true}, {-3, 16, true}, {16, 0, true}, {4, 0, false}, {4, -8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perBlock << " x " << c.elementSize);
        Heap heap = MakeHeap(2, c.perBlock, c.elementSize, 10, c.prealloc);
        EXPECT_EQ(heap->Alloc(), nullptr);
        EXPECT_EQ(heap->GetUsedCount(), 0);
        EXPECT_EQ(heap->GetBlockCount(), 0);
    }
}

// Threads taking and giving back elements of one shared heap never get an
// element another thread holds.
TEST(THeapList, ThreadsNeverShareAnElement) {
    THeapManager manager(-1);
    Heap heap = MakeHeap(0, 32, sizeof(int), 0, true, &manager);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::vector<int> clashes(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<int*> held;
            for (int round = 0; round < kRounds; ++round) {
                auto* element = static_cast<int*>(heap->Alloc());
                *element = t;
                held.push_back(element);
                if (held.size() == 8) {
                    for (int* h : held) {
                        if (*h != t) ++clashes[t];
                        heap->Free(h);
                    }
                    held.clear();
                }
            }
            for (int* h : held) heap->Free(h);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(clashes[t], 0) << t;
    EXPECT_EQ(heap->GetUsedCount(), 0);
    EXPECT_EQ(heap->GetFreeCount(), heap->GetCapacity());
    EXPECT_EQ(manager.GetUsedBytes(), std::uint64_t(heap->GetBlockCount()) * 32 * sizeof(int));
}

}  // namespace
