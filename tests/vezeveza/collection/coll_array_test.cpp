/*
 * Checks TArray from coll_array.h, a growable array whose block, size, capacity and growth step
 * the tests read directly as m_pData, m_nSize, m_nMaxSize and m_nGrowBy. SetSize is at the centre:
 * it allocates, grows, zero-fills or frees the block, and the inserting, appending and copying
 * calls are checked for the sizes and zero gaps that follow from it. Fill and Contents carry bytes
 * between a vector and the array, so that tables of cases can compare whole contents. The last
 * test repeats the growth rule in its own code and compares capacities over a long run of appends.
 */
#include "vezeveza/collection/coll_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Copies the m_nSize elements in use, not the spare capacity. An array without a block has size 0,
// so its null pointer gives an empty vector.
Bytes Contents(const TArray<BYTE>& array) {
    return Bytes(array.m_pData, array.m_pData + array.m_nSize);
}

void Fill(TArray<BYTE>& array, const Bytes& bytes) {
    array.Copy(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(TArray, NewArrayHoldsNoBlockAndSetSizeZeroAllocatesNothing) {
    TArray<BYTE> array(0);
    EXPECT_EQ(array.m_pData, nullptr);
    array.SetSize(0);
    EXPECT_EQ(array.m_pData, nullptr);
    EXPECT_EQ(array.m_nSize, 0);
    EXPECT_EQ(array.m_nMaxSize, 0);
}

TEST(TArray, FirstBlockTakesTheStepOrTheSize) {
    struct Case {
        int growBy;
        int newSize;
        int capacity;
    };
    // The first block holds the larger of step and size: step 16 with size 5 gives 16, step 4 with
    // size 9 gives 9. A step of -1 means "keep the current step", which is 0 here.
    const Case cases[] = {{0, 5, 5}, {16, 5, 16}, {4, 9, 9}, {-1, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.growBy << " size " << c.newSize);
        TArray<DWORD> array(0);
        array.SetSize(c.newSize, c.growBy);
        EXPECT_EQ(array.m_nSize, c.newSize);
        EXPECT_EQ(array.m_nMaxSize, c.capacity);
        EXPECT_EQ(array.m_nGrowBy, c.growBy == -1 ? 0 : c.growBy);
        for (int i = 0; i < c.newSize; ++i) EXPECT_EQ(array.m_pData[i], 0u) << i;
    }
}

// Growing by one element past a full block: the step is 4 below 32
// elements, an eighth of the size above, at most 1024 elements.
TEST(TArray, GrowthTable) {
    struct Case {
        int size;
        int growBy;
        int newSize;
        int capacity;
    };
    // Worked cases: 100 / 8 = 12 gives 112, and 20000 / 8 = 2500 is cut to 1024 and gives 21024.
    // From 10 to 200 the step would reach only 14, so the capacity becomes the requested 200. A
    // step other than 0 replaces the rule: 40 + 3 = 43.
    const Case cases[] = {
        {1, 0, 2, 5},          {31, 0, 32, 35},          {32, 0, 33, 36},   {100, 0, 101, 112},
        {8192, 0, 8193, 9216}, {20000, 0, 20001, 21024}, {10, 0, 200, 200}, {40, 3, 41, 43},
        {40, 100, 41, 140},    {40, 3, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size << "/" << c.size << " step " << c.growBy << " -> " << c.newSize);
        TArray<BYTE> array(0);
        // With step 0 a first block has exactly the requested size, so the array starts full and
        // the next SetSize has to reallocate.
        array.SetSize(c.size);
        ASSERT_EQ(array.m_nMaxSize, c.size);
        // A mark in the last old element shows that the old contents are carried over in full when
        // the block grows.
        array.m_pData[c.size - 1] = 0x5A;
        array.SetSize(c.newSize, c.growBy);
        EXPECT_EQ(array.m_nSize, c.newSize);
        EXPECT_EQ(array.m_nMaxSize, c.capacity);
        EXPECT_EQ(array.m_pData[c.size - 1], 0x5A);
        for (int i = c.size; i < c.newSize; ++i) ASSERT_EQ(array.m_pData[i], 0) << i;
    }
}

TEST(TArray, StepComesFromTheSizeNotTheCapacity) {
    TArray<WORD> array(100);
    array.SetSize(10);
    ASSERT_EQ(array.m_nMaxSize, 100);
    // Step 0 switches from the fixed step of 100 to the computed one. Size 10 is below 32, so the
    // step is 4; 100 + 4 falls short of 200 and the requested size decides.
    array.m_nGrowBy = 0;
    array.SetSize(200);
    EXPECT_EQ(array.m_nMaxSize, 200);
}

TEST(TArray, RegrowingWithinTheCapacityGivesZeroElements) {
    TArray<BYTE> array(16);
    Fill(array, {1, 2, 3, 4, 5, 6});
    BYTE* block = array.m_pData;
    // Shrinking keeps the block and its capacity of 16. The old values 3 to 6 must not reappear
    // when the size goes back to 6, so SetSize has to clear the regained elements even though it
    // allocates nothing.
    array.SetSize(2);
    array.SetSize(6);
    EXPECT_EQ(array.m_pData, block);
    EXPECT_EQ(Contents(array), (Bytes{1, 2, 0, 0, 0, 0}));
}

TEST(TArray, SetAtGrowPastTheEnd) {
    TArray<BYTE> array(0);
    // Writing at index 10 of an empty array raises the size to 11 and leaves zeros in elements 0
    // to 9. An index inside the array, as in the next call, only overwrites.
    array.SetAtGrow(10, 7);
    Bytes expected(11, 0);
    expected[10] = 7;
    EXPECT_EQ(Contents(array), expected);
    array.SetAtGrow(3, 9);
    expected[3] = 9;
    EXPECT_EQ(Contents(array), expected);
}

TEST(TArray, InsertAtTable) {
    struct Case {
        const char* note;
        Bytes start;
        int index;
        int count;
        Bytes expected;
    };
    // Past the end, the gap is filled with zeros: five elements, index 8 and count 2 give size 10
    // with zeros at 5 to 7. A count of 0 past the end still extends the size up to the index.
    const Case cases[] = {
        {"inside", {1, 2, 3}, 1, 2, {1, 9, 9, 2, 3}},
        {"at the front", {1, 2, 3}, 0, 1, {9, 1, 2, 3}},
        {"at the end", {1, 2, 3}, 3, 2, {1, 2, 3, 9, 9}},
        {"past the end", {1, 2, 3, 4, 5}, 8, 2, {1, 2, 3, 4, 5, 0, 0, 0, 9, 9}},
        {"count 0 past the end still grows", {1}, 3, 0, {1, 0, 0}},
        {"count 0 inside changes nothing", {1, 2}, 1, 0, {1, 2}},
        {"into an empty array", {}, 0, 3, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TArray<BYTE> array(0);
        Fill(array, c.start);
        array.InsertAt(c.index, 9, c.count);
        EXPECT_EQ(Contents(array), c.expected);
    }
}

TEST(TArray, InsertAnotherArray) {
    TArray<BYTE> array(0);
    Fill(array, {1, 2, 3});
    TArray<BYTE> other(0);
    Fill(other, {7, 8});
    array.InsertAt(1, &other);
    EXPECT_EQ(Contents(array), (Bytes{1, 7, 8, 2, 3}));
    TArray<BYTE> empty(0);
    // An empty source changes nothing even at index 9, unlike inserting a value with count 0 past
    // the end, which grows the array.
    array.InsertAt(9, &empty);
    EXPECT_EQ(Contents(array), (Bytes{1, 7, 8, 2, 3}));
    // The size is 5, so index 7 leaves two zero elements before the inserted 7 and 8.
    array.InsertAt(7, &other);
    EXPECT_EQ(Contents(array), (Bytes{1, 7, 8, 2, 3, 0, 0, 7, 8}));
}

TEST(TArray, FindTable) {
    TArray<BYTE> array(0);
    Fill(array, {5, 6, 5, 7});
    struct Case {
        BYTE value;
        int startAfter;
        int expected;
    };
    // The search begins one past startAfter, and a negative value begins at element 0. Passing the
    // last result back in thus finds the next match: 5 is found at 0, then at 2, then not at all
    // (-1).
    const Case cases[] = {
        {5, -1, 0}, {5, -7, 0}, {5, 0, 2}, {5, 2, -1}, {7, 2, 3}, {7, 3, -1}, {8, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.value) << " after " << c.startAfter);
        EXPECT_EQ(array.Find(c.value, c.startAfter), c.expected);
    }
}

TEST(TArray, RemoveAtTable) {
    struct Case {
        const char* note;
        int index;
        int count;
        Bytes expected;
    };
    const Case cases[] = {
        {"middle", 1, 2, {1, 4}}, {"front", 0, 1, {2, 3, 4}},   {"tail", 2, 2, {1, 2}},
        {"all", 0, 4, {}},        {"none", 2, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TArray<BYTE> array(0);
        Fill(array, {1, 2, 3, 4});
        array.RemoveAt(c.index, c.count);
        EXPECT_EQ(Contents(array), c.expected);
        // Removing elements, even all four, leaves the block in place; only the size changes.
        EXPECT_EQ(array.m_nMaxSize, 4);
    }
}

TEST(TArray, AppendReturnsTheFormerSize) {
    TArray<DWORD> array(0);
    const DWORD words[] = {10, 20, 30};
    EXPECT_EQ(array.Append(words, 2), 0);
    TArray<DWORD> other(0);
    other.Copy(words, 3);
    // The result is the index of the first appended element: two elements were present, so the new
    // ones start at 2.
    EXPECT_EQ(array.Append(other), 2);
    ASSERT_EQ(array.m_nSize, 5);
    const DWORD expected[] = {10, 20, 10, 20, 30};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(array.m_pData[i], expected[i]) << i;
    TArray<DWORD> empty(0);
    DWORD* block = array.m_pData;
    EXPECT_EQ(array.Append(empty), 5);
    EXPECT_EQ(array.m_nSize, 5);
    EXPECT_EQ(array.m_pData, block);
}

TEST(TArray, AppendingAnArrayToItselfDoublesIt) {
    TArray<BYTE> array(0);
    Fill(array, {1, 2, 3});
    // Growing from 3 to 6 may move the block, so Append must read the source from the block as it
    // is after growing; a pointer taken earlier would point to freed memory.
    EXPECT_EQ(array.Append(array), 3);
    EXPECT_EQ(Contents(array), (Bytes{1, 2, 3, 1, 2, 3}));
}

TEST(TArray, EmptySourcesGoThroughSetSizeZero) {
    TArray<BYTE> empty(0);
    TArray<BYTE> copied(0);
    Fill(copied, {1, 2});
    // Copying an empty array sets the size to 0, which frees the block instead of keeping it for
    // reuse.
    copied.Copy(empty);
    EXPECT_EQ(copied.m_pData, nullptr);
    EXPECT_EQ(copied.m_nMaxSize, 0);

    // An array emptied by RemoveAt still holds its block until an empty
    // append sets its size to 0.
    TArray<BYTE> appended(0);
    Fill(appended, {1, 2});
    appended.RemoveAt(0, 2);
    ASSERT_NE(appended.m_pData, nullptr);
    EXPECT_EQ(appended.Append(empty), 0);
    EXPECT_EQ(appended.m_pData, nullptr);
    EXPECT_EQ(appended.m_nMaxSize, 0);
}

TEST(TArray, CopyReplacesTheContents) {
    TArray<void*> array(0);
    int a = 0;
    int b = 0;
    array.SetAtGrow(4, &a);
    TArray<void*> other(0);
    other.SetAtGrow(0, &b);
    other.SetAtGrow(1, &a);
    array.Copy(other);
    ASSERT_EQ(array.m_nSize, 2);
    EXPECT_EQ(array.m_pData[0], &b);
    EXPECT_EQ(array.m_pData[1], &a);
    // Copying an array onto itself must leave its contents as they are.
    array.Copy(array);
    EXPECT_EQ(array.m_pData[0], &b);
}

TEST(TArray, FreeExtra) {
    TArray<BYTE> array(16);
    Fill(array, {1, 2, 3});
    ASSERT_EQ(array.m_nMaxSize, 16);
    array.FreeExtra();
    EXPECT_EQ(array.m_nMaxSize, 3);
    EXPECT_EQ(Contents(array), (Bytes{1, 2, 3}));
    BYTE* block = array.m_pData;
    // With size and capacity equal there is nothing to give back, so the block must stay at the
    // same address.
    array.FreeExtra();
    EXPECT_EQ(array.m_pData, block);
    EXPECT_EQ(array.m_nMaxSize, 3);
    array.RemoveAt(0, 3);
    // At size 0 the spare part is the whole block, so it is freed and the pointer becomes null.
    array.FreeExtra();
    EXPECT_EQ(array.m_pData, nullptr);
    EXPECT_EQ(array.m_nMaxSize, 0);
}

// A long run of appends (one by one and in pieces) keeps every byte and
// reports after each step the capacity the growth rule gives, however the
// block grows behind it.
TEST(TArray, LongAppendsKeepContentsAndTheRuleCapacity) {
    TArray<BYTE> array(0);
    Bytes reference;
    int capacity = 0;
    // Follows the capacity for step 0. Round 0 appends 100 bytes and gives 100; one more byte
    // needs 100 + 100 / 8 = 112; the next 100 bytes take the size from 102 to 202, beyond 112 +
    // 12, so the capacity is 202.
    auto expectCapacity = [&](int oldSize, int newSize) {
        if (capacity == 0) {
            capacity = newSize;
        } else if (newSize > capacity) {
            int step = oldSize < 32 ? 4 : std::min(oldSize / 8, 1024);
            capacity = std::max(capacity + step, newSize);
        }
    };
    BYTE piece[100];
    // The products wrap at 256: element 37 is 259 - 256 = 3.
    for (int i = 0; i < 100; ++i) piece[i] = static_cast<BYTE>(i * 7);
    // Three rounds add 102 bytes, so reaching 300000 takes nearly 9000 rounds, most of them above
    // 8192 elements, where the step stays at 1024.
    for (int round = 0; reference.size() < 300000; ++round) {
        int oldSize = array.m_nSize;
        if (round % 3 == 0) {
            array.Append(piece, 100);
            reference.insert(reference.end(), piece, piece + 100);
            expectCapacity(oldSize, oldSize + 100);
        } else {
            array.SetAtGrow(oldSize, static_cast<BYTE>(round));
            reference.push_back(static_cast<BYTE>(round));
            expectCapacity(oldSize, oldSize + 1);
        }
        ASSERT_EQ(array.m_nMaxSize, capacity) << "round " << round;
    }
    EXPECT_EQ(Contents(array), reference);
    array.FreeExtra();
    EXPECT_EQ(array.m_nMaxSize, array.m_nSize);
    EXPECT_EQ(Contents(array), reference);
}

}  // namespace
