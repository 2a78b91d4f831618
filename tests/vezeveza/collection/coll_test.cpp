/*
 * Exercises the building blocks of the collections and the TList built on them: TMemBlock, the
 * TCollBucket block chain with its free nodes, and the TCollChain walk and unlink helpers. A list
 * takes nodes from blocks of a fixed count, puts removed nodes back on a free chain, and by
 * default releases its blocks once it becomes empty. The tests compare addresses and block counts
 * as well as contents, because the order in which nodes are handed out is part of what they pin
 * down.
 */
#include "vezeveza/collection/coll.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The elements of a list from head to tail, walked through the positions.
template <class T>
std::vector<T> CollItems(const TList<T>& list) {
    std::vector<T> items;
    // GetNext returns the current element and moves pos to the next one, which is null after the
    // tail.
    for (POSITION pos = list.GetHeadPosition(); pos;) items.push_back(list.GetNext(pos));
    return items;
}

// The same walked backwards from the tail, reversed: must agree with CollItems.
template <class T>
std::vector<T> ItemsBackwards(const TList<T>& list) {
    std::vector<T> items;
    for (POSITION pos = list.GetTailPosition(); pos;)
        items.insert(items.begin(), list.GetPrev(pos));
    return items;
}

using Words = std::vector<DWORD>;

// Walks the list in both directions, so a wrong pPrev link is caught even when the pNext links are
// right. The count is kept separately from the links and is therefore checked on its own.
void ExpectList(const TList<DWORD>& list, const Words& expected) {
    EXPECT_EQ(CollItems(list), expected);
    EXPECT_EQ(ItemsBackwards(list), expected);
    EXPECT_EQ(list.m_nCount, static_cast<int>(expected.size()));
}

int BlockCount(const TCollBucket* block) {
    int n = 0;
    for (; block; block = block->pNext) ++n;
    return n;
}

TEST(TMemBlock, AllocGrowFree) {
    TMemBlock block;
    // A request for zero bytes succeeds without memory, so a null m_pMem does not by itself mean
    // failure. Free must cope with that state too.
    EXPECT_TRUE(block.Alloc(0));
    EXPECT_EQ(block.m_pMem, nullptr);
    EXPECT_EQ(block.m_nMemSize, 0u);
    block.Free();
    EXPECT_EQ(block.m_pMem, nullptr);

    ASSERT_TRUE(block.Alloc(4));
    EXPECT_EQ(block.m_nMemSize, 4u);
    // Four bytes include the terminating zero, which lets the text be compared as a string after
    // growing. Grow has to carry the old contents over; the pointer is read again since the block
    // may have moved.
    std::memcpy(block.m_pMem, "abc", 4);
    ASSERT_TRUE(block.Grow(4096));
    EXPECT_EQ(block.m_nMemSize, 4096u);
    EXPECT_STREQ(reinterpret_cast<char*>(block.m_pMem), "abc");
    block.Free();
    EXPECT_EQ(block.m_pMem, nullptr);
    EXPECT_EQ(block.m_nMemSize, 0u);
}

TEST(TCollBucket, CreatePushesNewestFirstAndFreesWholeChain) {
    TCollBucket* head = nullptr;
    // Create links the new block in front and updates head, so head is the handle for the whole
    // chain.
    TCollBucket* first = TCollBucket::Create(head, 4, 16);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(head, first);
    EXPECT_EQ(first->pNext, nullptr);
    TCollBucket* second = TCollBucket::Create(head, 4, 16);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(head, second);
    EXPECT_EQ(second->pNext, first);
    // The element storage starts right after the link and holds count * size.
    EXPECT_EQ(static_cast<char*>(second->data()), reinterpret_cast<char*>(second) + sizeof(void*));
    // Writes the full 64 bytes of element storage, so a block allocated too small would be overrun
    // here.
    std::memset(second->data(), 0xAB, 4 * 16);
    // One call on the newest block frees the older one as well; a null chain is accepted.
    TCollBucket::FreeDataChain(head);
    TCollBucket::FreeDataChain(nullptr);
}

// A minimal node for the chain helpers, which need a pNext link. nBucket stands in for what a real
// collection would compute from the key.
struct ChainNode {
    ChainNode* pNext;
    int nBucket;
};

TEST(TCollBucket, TakeFreeHandsOutABlockInAddressOrderThenReusesGivenBack) {
    TCollBucket* blocks = nullptr;
    ChainNode* pFree = nullptr;
    ChainNode* a = TCollBucket::TakeFree(blocks, 2, pFree);
    ChainNode* b = TCollBucket::TakeFree(blocks, 2, pFree);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b, a + 1);
    // Both nodes of the first block are in use, so the free chain is empty and the next request
    // needs a second block.
    EXPECT_EQ(pFree, nullptr);
    TCollBucket* first = blocks;
    ChainNode* c = TCollBucket::TakeFree(blocks, 2, pFree);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(blocks, first) << "an empty chain takes a new block";
    // The new block's other node is left on the free chain.
    EXPECT_EQ(pFree, c + 1);
    // Gives a node back the way a collection does, by pushing it on the front of the free chain,
    // ahead of c + 1.
    a->pNext = pFree;
    pFree = a;
    EXPECT_EQ(TCollBucket::TakeFree(blocks, 2, pFree), a) << "a node given back comes first";
    TCollBucket::FreeDataChain(blocks);
}

TEST(TCollBucket, TakeFreeWithoutNodesPerBlockGivesNull) {
    TCollBucket* blocks = nullptr;
    ChainNode* pFree = nullptr;
    // A block without nodes has nothing to hand out, so the result is null and the free chain
    // stays empty.
    EXPECT_EQ(TCollBucket::TakeFree(blocks, 0, pFree), nullptr);
    EXPECT_EQ(pFree, nullptr);
    TCollBucket::FreeDataChain(blocks);
}

TEST(TCollChain, StepWalksBucketsUpwardAndEachChainFromItsHead) {
    // Buckets: 0 empty, 1 holds x -> y, 2 empty, 3 holds z, 4 empty.
    ChainNode z{nullptr, 3};
    ChainNode y{nullptr, 1};
    ChainNode x{&y, 1};
    ChainNode* table[5] = {nullptr, &x, nullptr, &z, nullptr};
    // Step asks for a node's bucket when its chain ends, to know where to resume. After y in
    // bucket 1 it searches from bucket 2 and finds z in 3; after z nothing follows and pos becomes
    // null.
    auto bucketOf = [](const ChainNode* n) { return static_cast<UINT>(n->nBucket); };
    std::vector<ChainNode*> seen;
    for (POSITION pos = BEFORE_START_POSITION; pos;) {
        ChainNode* node = TCollChain::Step(table, 5, pos, bucketOf);
        ASSERT_NE(node, nullptr);
        seen.push_back(node);
    }
    EXPECT_EQ(seen, (std::vector<ChainNode*>{&x, &y, &z}));

    ChainNode* empty[3] = {};
    POSITION pos = BEFORE_START_POSITION;
    // When nothing is found pos must become null as well, or a loop running on pos would never
    // end.
    EXPECT_EQ(TCollChain::Step(empty, 3, pos, bucketOf), nullptr);
    EXPECT_EQ(pos, nullptr);
    pos = BEFORE_START_POSITION;
    EXPECT_EQ(TCollChain::Step(static_cast<ChainNode**>(nullptr), 3, pos, bucketOf), nullptr);
    EXPECT_EQ(pos, nullptr) << "no table";
}

TEST(TCollChain, UnlinkTakesTheFirstMatchOutOfItsChain) {
    ChainNode c{nullptr, 7};
    ChainNode b{&c, 7};
    ChainNode a{&b, 5};
    ChainNode* head = &a;
    auto isSeven = [](const ChainNode* n) { return n->nBucket == 7; };
    // The chain is a(5), b(7), c(7). The first 7 is b, so a is joined to c, and c stays linked
    // although it matches too.
    EXPECT_EQ(TCollChain::Unlink(&head, isSeven), &b);
    EXPECT_EQ(head, &a);
    EXPECT_EQ(a.pNext, &c);
    auto isFive = [](const ChainNode* n) { return n->nBucket == 5; };
    // Unlink takes the address of the head pointer, so removing the first node can move head
    // itself on to c.
    EXPECT_EQ(TCollChain::Unlink(&head, isFive), &a) << "the head itself";
    EXPECT_EQ(head, &c);
    EXPECT_EQ(TCollChain::Unlink(&head, isFive), nullptr);
    EXPECT_EQ(head, &c);
}

TEST(TList, FirstAdditionAllocatesOneBlockForBlockSizeNodes) {
    TList<DWORD> list(10);
    EXPECT_EQ(list.m_pBlocks, nullptr);
    list.AddTail(1);
    TCollBucket* block = list.m_pBlocks;
    ASSERT_NE(block, nullptr);
    for (DWORD v = 2; v <= 10; ++v) list.AddTail(v);
    EXPECT_EQ(list.m_pBlocks, block);
    EXPECT_EQ(BlockCount(list.m_pBlocks), 1);
    // Ten nodes fill the first block, so the eleventh value needs another one.
    list.AddTail(11);
    EXPECT_EQ(BlockCount(list.m_pBlocks), 2);
    ExpectList(list, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

TEST(TList, NodesOfABlockAreHandedOutInAddressOrder) {
    TList<DWORD> list(4);
    POSITION p0 = list.AddTail(7);
    char* nodes = static_cast<char*>(list.m_pBlocks->data());
    EXPECT_EQ(reinterpret_cast<char*>(p0), nodes);
    // Where a value goes in the list has no influence on which node it gets: the head insertion
    // takes the second node in memory.
    POSITION p1 = list.AddHead(8);
    POSITION p2 = list.AddTail(9);
    EXPECT_EQ(reinterpret_cast<char*>(p1), nodes + sizeof(TList<DWORD>::CNode));
    EXPECT_EQ(reinterpret_cast<char*>(p2), nodes + 2 * sizeof(TList<DWORD>::CNode));
    ExpectList(list, {8, 7, 9});
}

TEST(TList, AutoFreeReleasesBlocksWhenEmptied) {
    TList<DWORD> list(10);
    list.AddTail(5);
    EXPECT_EQ(list.RemoveHead(), 5u);
    // Emptying the list released its blocks, so the free chain and both ends must be null too; a
    // leftover pointer would refer to freed memory. The list can then start again with a new
    // block.
    EXPECT_EQ(list.m_pBlocks, nullptr);
    EXPECT_EQ(list.m_pNodeFree, nullptr);
    EXPECT_EQ(list.m_pNodeHead, nullptr);
    EXPECT_EQ(list.m_pNodeTail, nullptr);
    list.AddTail(6);
    EXPECT_EQ(BlockCount(list.m_pBlocks), 1);
    ExpectList(list, {6});
}

TEST(TList, WithoutAutoFreeBlocksStayUntilRemoveAll) {
    TList<DWORD> list(2);
    list.m_bAutoFree = false;
    for (DWORD v = 1; v <= 5; ++v) list.AddTail(v);
    // Five values at two nodes per block need three blocks and leave one node unused.
    EXPECT_EQ(BlockCount(list.m_pBlocks), 3);
    while (list.m_nCount > 0) list.RemoveTail();
    EXPECT_EQ(BlockCount(list.m_pBlocks), 3);
    // Refilling reuses the free nodes: no new block, most recently freed first.
    POSITION reused = list.AddTail(9);
    EXPECT_EQ(BlockCount(list.m_pBlocks), 3);
    // Values were removed from the tail, so the node of 1 was freed last and comes back first. It
    // is the first node of the oldest block, which is third in the newest-first chain.
    EXPECT_EQ(reinterpret_cast<char*>(reused),
              static_cast<char*>(list.m_pBlocks->pNext->pNext->data()));
    list.RemoveAll();
    EXPECT_EQ(list.m_pBlocks, nullptr);
    EXPECT_EQ(list.m_pNodeFree, nullptr);
    EXPECT_EQ(list.m_nCount, 0);
}

TEST(TList, FindIndexBounds) {
    TList<DWORD> list(10);
    for (DWORD v : {10u, 20u, 30u}) list.AddTail(v);
    // A negative index and an index equal to the count both give null.
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.FindIndex(0), list.GetHeadPosition());
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), 30u);
}

TEST(TList, FindStartsAfterThePosition) {
    TList<DWORD> list(10);
    for (DWORD v : {4u, 5u, 4u}) list.AddTail(v);
    POSITION first = list.Find(4);
    EXPECT_EQ(first, list.GetHeadPosition());
    // The search starts behind the given position, so passing the previous hit finds the next
    // match and passing the tail finds nothing.
    EXPECT_EQ(list.Find(4, first), list.GetTailPosition());
    EXPECT_EQ(list.Find(4, list.GetTailPosition()), nullptr);
    EXPECT_EQ(list.Find(6), nullptr);
}

TEST(TList, InsertWithNullPositionAddsAtTheEnds) {
    TList<DWORD> list(10);
    list.AddTail(2);
    // A null position means the front for InsertBefore and the back for InsertAfter.
    list.InsertBefore(nullptr, 1);
    list.InsertAfter(nullptr, 3);
    ExpectList(list, {1, 2, 3});
    POSITION mid = list.FindIndex(1);
    list.InsertBefore(mid, 15);
    // mid still denotes the node of 2 after 15 was inserted before it, as insertion does not move
    // nodes.
    list.InsertAfter(mid, 25);
    ExpectList(list, {1, 15, 2, 25, 3});
    list.InsertBefore(list.GetHeadPosition(), 0);
    list.InsertAfter(list.GetTailPosition(), 4);
    ExpectList(list, {0, 1, 15, 2, 25, 3, 4});
}

TEST(TList, AddingAnotherListKeepsItsOrder) {
    TList<DWORD> abc(10);
    for (DWORD v : {'a', 'b', 'c'}) abc.AddTail(v);
    TList<DWORD> head(10);
    head.AddTail('x');
    // Pushing the items to the front one by one from abc's head would give c, b, a, x; the order
    // of abc has to survive.
    head.AddHead(&abc);
    ExpectList(head, {'a', 'b', 'c', 'x'});
    TList<DWORD> tail(10);
    tail.AddTail('x');
    tail.AddTail(&abc);
    ExpectList(tail, {'x', 'a', 'b', 'c'});
    ExpectList(abc, {'a', 'b', 'c'});
}

TEST(TList, RemoveTakesOnlyTheFirstMatch) {
    TList<DWORD> list(10);
    for (DWORD v : {1u, 2u, 1u}) list.AddTail(v);
    EXPECT_TRUE(list.Remove(1));
    ExpectList(list, {2, 1});
    EXPECT_FALSE(list.Remove(7));
    ExpectList(list, {2, 1});
}

TEST(TList, RemoveAtAndRemoveElementRelinkNeighbours) {
    // Each case removes one of 1 to 4 by index from two fresh lists, once through its position and
    // once through the address of its element.
    struct Case {
        const char* note;
        int index;
        Words expected;
    };
    const Case cases[] = {
        {"head", 0, {2, 3, 4}},
        {"middle", 2, {1, 2, 4}},
        {"tail", 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TList<DWORD> byPos(10);
        TList<DWORD> byElement(10);
        for (DWORD v = 1; v <= 4; ++v) {
            byPos.AddTail(v);
            byElement.AddTail(v);
        }
        byPos.RemoveAt(byPos.FindIndex(c.index));
        ExpectList(byPos, c.expected);
        // RemoveElement needs the address of the element inside its node, which works because
        // GetAt on this list returns a reference and not a copy.
        byElement.RemoveElement(&byElement.GetAt(byElement.FindIndex(c.index)));
        ExpectList(byElement, c.expected);
    }
}

TEST(TList, RemoveElementOfNullDoesNothing) {
    TList<void*> list(10);
    int a = 0;
    list.AddTail(&a);
    // The argument is a pointer to an element, not a value to look for, so null means no element
    // and the list stays as it is.
    list.RemoveElement(nullptr);
    EXPECT_EQ(list.m_nCount, 1);
    EXPECT_EQ(list.GetAt(list.GetHeadPosition()), &a);
}

TEST(TList, RemoveHeadAndTailEmptyTheList) {
    TList<WORD> list(3);
    for (WORD v : {1, 2, 3}) list.AddTail(v);
    EXPECT_EQ(list.RemoveTail(), 3);
    EXPECT_EQ(list.RemoveHead(), 1);
    EXPECT_EQ(list.GetAt(list.GetHeadPosition()), 2);
    // A single remaining node is both head and tail, and neither of its links may still point to a
    // removed neighbour.
    EXPECT_EQ(list.m_pNodeHead, list.m_pNodeTail);
    EXPECT_EQ(list.m_pNodeHead->pPrev, nullptr);
    EXPECT_EQ(list.m_pNodeHead->pNext, nullptr);
    EXPECT_EQ(list.RemoveHead(), 2);
    EXPECT_EQ(list.m_nCount, 0);
    EXPECT_EQ(list.m_pNodeHead, nullptr);
    EXPECT_EQ(list.m_pNodeTail, nullptr);
}

}  // namespace
