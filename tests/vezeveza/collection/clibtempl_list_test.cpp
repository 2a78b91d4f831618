#include <gtest/gtest.h>

#include <list>
#include <random>
#include <vector>

#include "support/check_reports.h"
#include "vezeveza/collection/clibtempl.h"
#include "vezeveza/collection/clibtempl_support.h"

namespace {

using clibtempl_test::Forward;
using clibtempl_test::Texts;
using clibtempl_test::Tracked;

using IntList = CClibList<int>;

POSITION NodeAt(TCollBucket* block, int i) {
    auto* nodes = static_cast<IntList::CNode*>(block->data());
    return reinterpret_cast<POSITION>(&nodes[i]);
}

TEST(CClibList, FirstAddTakesOneBlockAndItsFirstNode) {
    IntList list(4);
    EXPECT_EQ(list.m_pBlocks, nullptr);
    POSITION first = list.AddTail(1);
    TCollBucket* block = list.m_pBlocks;
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(first, NodeAt(block, 0));
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(list.AddTail(i), NodeAt(block, i - 1)) << "element " << i;
    }
    EXPECT_EQ(list.m_pBlocks, block);
    EXPECT_EQ(block->pNext, nullptr);
    list.AddTail(5);
    EXPECT_NE(list.m_pBlocks, block);
    EXPECT_EQ(list.m_pBlocks->pNext, block);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(CClibList, RemovingTheLastElementFreesBlocksOnlyWithAutoFree) {
    IntList autoFree(8);
    POSITION pos = autoFree.AddTail(1);
    autoFree.RemoveAt(pos);
    EXPECT_EQ(autoFree.m_pBlocks, nullptr);
    EXPECT_EQ(autoFree.m_pNodeFree, nullptr);
    EXPECT_EQ(autoFree.m_nCount, 0);

    IntList kept(8);
    kept.m_bAutoFree = false;
    kept.AddTail(1);
    POSITION second = kept.AddTail(2);
    kept.RemoveAt(second);
    kept.RemoveHead();
    EXPECT_NE(kept.m_pBlocks, nullptr);
    EXPECT_EQ(kept.m_nCount, 0);
    EXPECT_EQ(kept.m_pNodeHead, nullptr);
    // The node freed last is reused first.
    POSITION again = kept.AddTail(3);
    EXPECT_EQ(again, NodeAt(kept.m_pBlocks, 0));
    EXPECT_EQ(kept.AddTail(4), second);

    kept.RemoveAll();
    EXPECT_EQ(kept.m_pBlocks, nullptr);
    EXPECT_EQ(kept.m_nCount, 0);
}

TEST(CClibList, RemoveHeadOfOneElement) {
    IntList list(2);
    list.AddTail(42);
    EXPECT_EQ(list.RemoveHead(), 42);
    EXPECT_EQ(list.m_pNodeHead, nullptr);
    EXPECT_EQ(list.m_pNodeTail, nullptr);
    EXPECT_EQ(list.m_nCount, 0);
}

TEST(CClibList, RemoveTailReturnsLastAndRelinks) {
    IntList list(2);
    for (int i = 1; i <= 3; ++i) list.AddTail(i);
    EXPECT_EQ(list.RemoveTail(), 3);
    EXPECT_EQ(list.m_pNodeTail->pNext, nullptr);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2}));
}

TEST(CClibList, InsertBeforeNullAddsAtTheHead) {
    IntList list(4);
    list.AddTail(2);
    POSITION three = list.AddTail(3);
    list.InsertBefore(nullptr, 1);
    list.InsertBefore(three, 25);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 25, 3}));
    list.InsertBefore(reinterpret_cast<POSITION>(list.m_pNodeHead), 0);
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 25, 3}));
}

TEST(CClibList, AddTailOfAnotherListCopiesItInOrder) {
    CClibList<TClibStr> source(4);
    source.AddTail("a");
    source.AddTail("b");
    source.AddTail("c");
    CClibList<TClibStr> target(4);
    target.AddTail("x");
    kivtest::CheckReports reports;
    target.AddTail(&source);
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"x", "a", "b", "c"}));
    EXPECT_EQ(Texts(source), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(reports.empty()) << reports.text();

    target.AddTail(static_cast<const CClibList<TClibStr>*>(nullptr));
    EXPECT_EQ(reports.count("pNewList!=NULL", 1331), 1) << reports.text();
    EXPECT_EQ(target.m_nCount, 4);
}

TEST(CClibList, FindIndexOutOfRangeIsNullWithoutReport) {
    IntList list(4);
    for (int i = 0; i < 3; ++i) list.AddTail(10 * i);
    kivtest::CheckReports reports;
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.FindIndex(list.m_nCount), nullptr);
    EXPECT_TRUE(reports.empty()) << reports.text();
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), 20);
    EXPECT_EQ(list.GetAt(list.FindIndex(0)), 0);

    int& standIn = list.GetAt(list.FindIndex(-1));
    EXPECT_EQ(standIn, 0);
    EXPECT_EQ(reports.count("position!=NULL", 1580), 1) << reports.text();
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 10, 20}));
}

TEST(CClibList, EmptyListReportsHeadAndRemoval) {
    IntList list(4);
    kivtest::CheckReports reports;
    EXPECT_EQ(list.GetHead(), 0);
    EXPECT_EQ(reports.count("m_pNodeHead!=NULL", 1526), 1) << reports.text();
    EXPECT_EQ(list.RemoveHead(), 0);
    EXPECT_EQ(reports.count("m_pNodeHead!=NULL", 1340), 1) << reports.text();
    EXPECT_EQ(list.RemoveTail(), 0);
    EXPECT_EQ(reports.count("m_pNodeTail!=NULL", 1355), 1) << reports.text();
    POSITION none = nullptr;
    list.GetNext(none);
    EXPECT_EQ(reports.count("clibIsValidAddress(pNode,size_of(CNode))", 1553), 1);
    const IntList& reading = list;
    reading.GetNext(none);
    EXPECT_EQ(reports.count("clibIsValidAddress(pNode,size_of(CNode))", 1560), 1);
    list.RemoveAt(nullptr);
    EXPECT_EQ(reports.count("clibIsValidAddress(pOldNode,size_of(CNode))", 1412), 1);
    EXPECT_EQ(list.m_nCount, 0);
    for (const auto& r : reports.all()) {
        EXPECT_EQ(r.file, "vezeveza/collection/clibtempl");
    }
}

TEST(CClibList, BlockSizeBelowOneGivesNoNode) {
    IntList list(0);
    kivtest::CheckReports reports;
    EXPECT_EQ(list.AddTail(1), nullptr);
    EXPECT_EQ(reports.count("m_pNodeFree!=NULL", 1218), 1) << reports.text();
    EXPECT_EQ(list.m_nCount, 0);
    EXPECT_EQ(list.m_pNodeHead, nullptr);
}

TEST(CClibList, ElementsAreZeroedThenConstructedAndDestroyedInPlace) {
    Tracked::s_nLive = 0;
    {
        CClibList<Tracked> list(2);
        list.m_bAutoFree = false;
        POSITION pos = list.AddTail();
        EXPECT_EQ(Tracked::s_nLive, 1);
        EXPECT_EQ(list.GetAt(pos).m_nUntouched, 0);
        EXPECT_EQ(list.GetAt(pos).m_nValue, 7);
        list.GetAt(pos).m_nUntouched = 99;
        list.RemoveAt(pos);
        EXPECT_EQ(Tracked::s_nLive, 0);
        // The same node again: zeroed before its constructor runs.
        POSITION reused = list.AddTail();
        ASSERT_EQ(reused, pos);
        EXPECT_EQ(list.GetAt(reused).m_nUntouched, 0);
        list.AddTail(Tracked(5));
        list.AddHead(Tracked(4));
        EXPECT_EQ(Tracked::s_nLive, 3);
        Tracked head = list.RemoveHead();
        EXPECT_EQ(head.m_nValue, 4);
        EXPECT_EQ(Tracked::s_nLive, 3);
    }
    EXPECT_EQ(Tracked::s_nLive, 0);
}

TEST(CClibList, StringElementsAreCopiesAndReleased) {
    CClibList<TClibStr> list(3);
    TClibStr text("shared");
    list.AddTail(text);
    list.AddTail("two");
    POSITION pos = list.AddTail("three");
    list.GetAt(pos) += "!";
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"shared", "two", "three!"}));
    EXPECT_STREQ(list.RemoveHead().Str(), "shared");
    EXPECT_STREQ(text.Str(), "shared");
    POSITION walk = reinterpret_cast<POSITION>(list.m_pNodeHead);
    EXPECT_STREQ(list.GetNext(walk).Str(), "two");
    EXPECT_STREQ(list.GetNext(walk).Str(), "three!");
    EXPECT_EQ(walk, nullptr);
}

// Random operations against std::list, comparing both directions of links.
TEST(CClibList, AgreesWithAReferenceList) {
    std::mt19937 random(12345);
    IntList list(3);
    std::list<int> reference;
    std::vector<POSITION> positions;
    for (int step = 0; step < 4000; ++step) {
        int value = static_cast<int>(random() % 1000);
        int op = static_cast<int>(random() % 6);
        if (op == 0) {
            list.AddHead(value);
            reference.push_front(value);
        } else if (op == 1) {
            list.AddTail(value);
            reference.push_back(value);
        } else if (reference.empty()) {
            continue;
        } else {
            int index = static_cast<int>(random() % reference.size());
            auto it = std::next(reference.begin(), index);
            POSITION pos = list.FindIndex(index);
            if (op == 2) {
                list.InsertBefore(pos, value);
                reference.insert(it, value);
            } else if (op == 3) {
                list.RemoveAt(pos);
                reference.erase(it);
            } else if (op == 4) {
                EXPECT_EQ(list.RemoveHead(), reference.front());
                reference.pop_front();
            } else {
                EXPECT_EQ(list.RemoveTail(), reference.back());
                reference.pop_back();
            }
        }
        ASSERT_EQ(list.m_nCount, static_cast<int>(reference.size())) << "step " << step;
        if (step % 97 == 0) {
            ASSERT_EQ(Forward(list), std::vector<int>(reference.begin(), reference.end()))
                << "step " << step;
        }
    }
    EXPECT_EQ(Forward(list), std::vector<int>(reference.begin(), reference.end()));
}

}  // namespace
