#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/check_reports.h"
#include "vezeveza/collection/clibtempl.h"
#include "vezeveza/collection/clibtempl_support.h"

namespace {

using clibtempl_test::Tracked;

TEST(CClibArray, FirstBlockHoldsExactlyTheSizeWithStepZero) {
    CClibArray<int> array;
    array.SetSize(5, 0);
    EXPECT_EQ(array.m_nSize, 5);
    EXPECT_EQ(array.m_nMaxSize, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(array.m_pData[i], 0) << i;
    CClibArray<int> stepped;
    stepped.SetSize(3, 10);
    EXPECT_EQ(stepped.m_nMaxSize, 10);
    EXPECT_EQ(stepped.m_nGrowBy, 10);
}

struct GrowthCase {
    int nSize;
    int nExpectedCapacity;
};

TEST(CClibArray, GrowingByOneBeyondCapacityFollowsTheStepRule) {
    const GrowthCase cases[] = {{31, 35}, {32, 36}, {8192, 9216}, {20000, 21024}};
    for (const GrowthCase& c : cases) {
        CClibArray<void*> array;
        array.SetSize(c.nSize, 0);
        ASSERT_EQ(array.m_nMaxSize, c.nSize);
        array.SetSize(c.nSize + 1);
        EXPECT_EQ(array.m_nMaxSize, c.nExpectedCapacity) << "from " << c.nSize;
        EXPECT_EQ(array.m_nSize, c.nSize + 1);
    }
}

TEST(CClibArray, GrowthConstructsEveryNewSlot) {
    CClibArray<TClibStr> array;
    array.SetSize(4, 0);
    for (int i = 0; i < 4; ++i) array.m_pData[i] = TClibStr(STRPLH, i);
    array.SetSize(5);
    EXPECT_EQ(array.m_nMaxSize, 8);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(array.m_pData[i].Str()), std::to_string(i));
    for (int i = 4; i < 8; ++i) {
        EXPECT_TRUE(array.m_pData[i].IsEmpty()) << "slot " << i;
        EXPECT_STREQ(array.m_pData[i].Str(), "") << "slot " << i;
    }
}

TEST(CClibArray, SetAtGrowFillsTheGapWithNulls) {
    CClibArray<void*> array;
    int marker = 0;
    array.SetAtGrow(10, &marker);
    EXPECT_EQ(array.m_nSize, 11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(array.m_pData[i], nullptr) << i;
    EXPECT_EQ(array.m_pData[10], &marker);

    kivtest::CheckReports reports;
    array.SetAtGrow(-1, &marker);
    EXPECT_EQ(reports.count("nIndex>=0", 1003), 1) << reports.text();
    EXPECT_EQ(array.m_nSize, 11);
}

TEST(CClibArray, SetAtGrowWithAnElementOfTheSameArray) {
    CClibArray<TClibStr> array;
    array.SetSize(4, 0);
    array.m_pData[0] = "first";
    array.SetAtGrow(array.m_nSize, array.m_pData[0]);
    ASSERT_EQ(array.m_nSize, 5);
    EXPECT_STREQ(array.m_pData[4].Str(), "first");
}

TEST(CClibArray, RemoveAtMovesTheRestDown) {
    int p[4] = {};
    CClibArray<int*> array;
    for (int i = 0; i < 4; ++i) array.SetAtGrow(array.m_nSize, &p[i]);
    array.RemoveAt(1, 2);
    ASSERT_EQ(array.m_nSize, 2);
    EXPECT_EQ(array.m_pData[0], &p[0]);
    EXPECT_EQ(array.m_pData[1], &p[3]);

    CClibArray<int*> four;
    for (int i = 0; i < 4; ++i) four.SetAtGrow(i, &p[i]);
    kivtest::CheckReports reports;
    four.RemoveAt(3, 2);
    EXPECT_EQ(reports.count("nIndex+nCount<=m_nSize", 1082), 1) << reports.text();
    EXPECT_EQ(four.m_nSize, 4);
    four.RemoveAt(-1, 1);
    EXPECT_EQ(reports.count("nIndex>=0", 1080), 1) << reports.text();
    four.RemoveAt(0, -1);
    EXPECT_EQ(reports.count("nCount>=0", 1081), 1) << reports.text();
    EXPECT_EQ(four.m_nSize, 4);
}

TEST(CClibArray, RemoveAtOfRecordsDestroysWhatItRemoves) {
    Tracked::s_nLive = 0;
    {
        CClibArray<Tracked> array;
        array.SetSize(5, 0);
        for (int i = 0; i < 5; ++i) array.m_pData[i] = Tracked(i);
        EXPECT_EQ(Tracked::s_nLive, 5);
        array.RemoveAt(1, 3);
        EXPECT_EQ(Tracked::s_nLive, 2);
        ASSERT_EQ(array.m_nSize, 2);
        EXPECT_EQ(array.m_pData[0].m_nValue, 0);
        EXPECT_EQ(array.m_pData[1].m_nValue, 4);
        array.SetSize(1);
        EXPECT_EQ(Tracked::s_nLive, 1);
    }
    EXPECT_EQ(Tracked::s_nLive, 0);
}

TEST(CClibArray, ElementAtAndCopyReportMisuse) {
    CClibArray<int> array;
    array.SetSize(3);
    array.ElementAt(1) = 11;
    EXPECT_EQ(array.m_pData[1], 11);
    kivtest::CheckReports reports;
    int& standIn = array.ElementAt(array.m_nSize);
    EXPECT_EQ(standIn, 0);
    EXPECT_EQ(reports.count("nIndex>=0 && nIndex<m_nSize", 1133), 1) << reports.text();
    array.Copy(&array);
    EXPECT_EQ(reports.count("this!=psrc&&psrc!=NULL", 901), 1) << reports.text();
    array.SetSize(-1);
    EXPECT_EQ(reports.count("nNewSize>=0", 816), 1) << reports.text();
    EXPECT_EQ(array.m_nSize, 3);
    EXPECT_EQ(array.m_pData[1], 11);
}

TEST(CClibArray, CopyAssignsEveryElement) {
    CClibArray<TClibStr> source;
    source.SetAtGrow(0, "a");
    source.SetAtGrow(1, "b");
    CClibArray<TClibStr> target;
    target.SetAtGrow(5, "old");
    target.Copy(&source);
    ASSERT_EQ(target.m_nSize, 2);
    EXPECT_STREQ(target.m_pData[0].Str(), "a");
    EXPECT_STREQ(target.m_pData[1].Str(), "b");
    EXPECT_STREQ(source.m_pData[1].Str(), "b");
}

TEST(CClibArray, ABlockThatIsNotTheArraysOwnIsKept) {
    int storage[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    {
        CClibArray<int> array;
        array.m_bDynamic = false;
        array.m_pData = storage;
        array.m_nMaxSize = 8;
        array.SetSize(5);
        EXPECT_EQ(array.m_nSize, 5);
        array.SetSize(0);
        EXPECT_EQ(array.m_pData, storage);
        EXPECT_EQ(array.m_nMaxSize, 8);
        kivtest::CheckReports reports;
        array.SetSize(9);
        EXPECT_EQ(reports.count("m_bDynamic", 857), 1) << reports.text();
        EXPECT_EQ(array.m_nSize, 0);
        EXPECT_EQ(array.m_pData, storage);
    }
    CClibArray<int> empty;
    empty.m_bDynamic = false;
    kivtest::CheckReports reports;
    empty.SetSize(2);
    EXPECT_EQ(reports.count("m_bDynamic", 835), 1) << reports.text();
    EXPECT_EQ(empty.m_pData, nullptr);
}

// A growth beyond the capacity builds default elements in the new slots;
// they are destroyed with the rest, so none is lost.
TEST(CClibArray, DefaultElementsBehindTheSizeAreDestroyedToo) {
    Tracked::s_nLive = 0;
    {
        CClibArray<Tracked> array;
        for (int i = 0; i < 6; ++i) array.SetAtGrow(i, Tracked(i));
        EXPECT_EQ(array.m_nMaxSize, 9);  // 1, then 5, then 9
        EXPECT_EQ(Tracked::s_nLive, 9);
        EXPECT_EQ(array.m_pData[8].m_nValue, 7);
        array.RemoveAt(0, 2);
        EXPECT_EQ(Tracked::s_nLive, 4);
        EXPECT_EQ(array.m_pData[0].m_nValue, 2);
        array.SetSize(7);
        EXPECT_EQ(Tracked::s_nLive, 7);
        EXPECT_EQ(array.m_pData[6].m_nValue, 7);
        array.SetSize(3);
        EXPECT_EQ(Tracked::s_nLive, 3);
    }
    EXPECT_EQ(Tracked::s_nLive, 0);
}

TEST(CClibArray, ShrinkingDestroysAndEmptyingFreesTheBlock) {
    Tracked::s_nLive = 0;
    CClibArray<Tracked> array;
    array.SetSize(6);
    EXPECT_EQ(Tracked::s_nLive, 6);
    EXPECT_EQ(array.m_pData[5].m_nUntouched, 0);
    array.SetSize(2);
    EXPECT_EQ(Tracked::s_nLive, 2);
    EXPECT_EQ(array.m_nMaxSize, 6);
    array.SetSize(0);
    EXPECT_EQ(Tracked::s_nLive, 0);
    EXPECT_EQ(array.m_pData, nullptr);
    EXPECT_EQ(array.m_nMaxSize, 0);
}

// Appending one by one must not copy the whole array at every capped step.
TEST(CClibArray, AppendingManyElementsMovesTheBlockRarely) {
    CClibArray<int> array;
    int nMoves = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        int* before = array.m_pData;
        array.SetAtGrow(array.m_nSize, i);
        if (array.m_pData != before) ++nMoves;
    }
    ASSERT_EQ(array.m_nSize, n);
    for (int i = 0; i < n; i += 9973) EXPECT_EQ(array.m_pData[i], i);
    EXPECT_LT(nMoves, 40);
    // The capacity the rule gives is what the array reports.
    EXPECT_GE(array.m_nMaxSize, n);
    EXPECT_LE(array.m_nMaxSize, n + 1024);
}

}  // namespace
