#include "vezeveza/clibmisc/rsmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/check_reports.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

constexpr DWORD kEngineUnit = 65536;

// A manager set up as the engines do it.
void engineSetUp(CSysRSManager& manager) {
    manager.SetUnitSize(kEngineUnit);
    manager.SetAllPoolParams(0, 10000);
    ASSERT_TRUE(manager.CreateSpreadPools());
}

struct UnitCase {
    DWORD nUnit;
    DWORD sizes[RSPOOL_COUNT];
};

TEST(CSysRSManagerPools, BlockSizesFromTheUnitSize) {
    const UnitCase cases[] = {
        {65536, {1024, 4096, 16384, 65536, 131072}},
        {1000, {16, 64, 252, 1000, 2000}},
        {1087, {16, 68, 272, 1088, 2174}},  // 1087/16 = 67 -> 68
        {1088, {20, 68, 272, 1088, 2176}},  // 1088/64 = 17 -> 20
        {271, {16, 16, 68, 272, 542}},
        {272, {16, 20, 68, 272, 544}},
        {67, {16, 16, 16, 68, 134}},
        {68, {16, 16, 20, 68, 136}},
        {16, {16, 16, 16, 16, 32}},
        {17, {16, 16, 16, 20, 34}},
        {0, {16, 16, 16, 16, 0}},
    };
    for (const UnitCase& c : cases) {
        CSysRSManager manager;
        manager.SetUnitSize(c.nUnit);
        EXPECT_EQ(manager.GetUnitSize(), c.nUnit);
        for (int i = 0; i < RSPOOL_COUNT; ++i) {
            EXPECT_EQ(manager.GetPoolBlockSize(i), c.sizes[i])
                << "unit " << c.nUnit << " pool " << i;
        }
    }
    CSysRSManager manager;
    EXPECT_EQ(manager.GetPoolBlockSize(5), 0u);
    EXPECT_EQ(manager.GetPoolBlockSize(-1), 0u);
}

struct SelectCase {
    DWORD nSize;
    bool bFound;
    int nIndex;
    const char* note;
};

TEST(CSysRSManagerPools, PoolSelectionAroundEveryBoundary) {
    CSysRSManager manager;
    manager.SetUnitSize(kEngineUnit);
    const SelectCase cases[] = {
        {0, true, 0, "nothing"},
        {1, true, 0, "one byte"},
        {931, true, 0, "931 * 11 / 10 = 1024"},
        {932, true, 1, "932 * 11 / 10 = 1025"},
        {1024, true, 1, "a small block without margin"},
        {3724, true, 1, "3724 * 11 / 10 = 4096"},
        {3725, true, 2, "3725 * 11 / 10 = 4097"},
        {14895, true, 2, "14895 * 11 / 10 = 16384"},
        {14896, true, 3, "14896 * 11 / 10 = 16385"},
        {59579, true, 3, "59579 * 11 / 10 = 65536"},
        {59580, true, 3, "no margin left, the huge pool still holds it"},
        {65536, true, 3, "the huge block exactly"},
        {65537, true, RSPOOL_HEAP, "past the huge pool: plain heap"},
        {131072, true, RSPOOL_HEAP, "never the swap pool"},
        {5242879, true, RSPOOL_HEAP, "just below the heap limit"},
        {5242880, false, -7, "the heap limit itself"},
        {390451573, false, -7, "a margin that would wrap in 32 bits"},
        {0xFFFFFFFFu, false, -7, "the largest size"},
    };
    for (const SelectCase& c : cases) {
        int index = -7;
        BOOL found = manager.SelectPoolForSize(c.nSize, &index);
        EXPECT_EQ(found != FALSE, c.bFound) << c.nSize << ": " << c.note;
        EXPECT_EQ(index, c.nIndex) << c.nSize << ": " << c.note;
    }
    int index = -7;
    EXPECT_FALSE(manager.FindPoolForSize(65537, &index));
    EXPECT_EQ(index, -7);
}

class NoHeapManager : public CSysRSManager {
public:
    NoHeapManager() { m_bHeapFallback = 0; }
};

TEST(CSysRSManagerPools, WithoutHeapFallbackLargeSizesFail) {
    NoHeapManager manager;
    manager.SetUnitSize(kEngineUnit);
    int index = -7;
    EXPECT_TRUE(manager.SelectPoolForSize(65536, &index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(manager.SelectPoolForSize(65537, &index));
    int pool = 0;
    DWORD size = 9;
    EXPECT_EQ(manager.AllocBuffer(65537, &pool, &size), nullptr);
    EXPECT_EQ(pool, RSPOOL_NONE);
    EXPECT_EQ(size, 0u);
}

struct PoolShape {
    const char* name;
    int nElementSize;
    int nPerChunk;
    int nMax;
};

TEST(CSysRSManagerPools, SpreadPoolsWithTheEngineSettings) {
    CSysRSManager manager;
    int used = 1, freeCount = 1, limit = 1;
    EXPECT_FALSE(manager.GetPoolStats(0, &used, &freeCount, &limit));
    EXPECT_EQ(used + freeCount + limit, 0);
    EXPECT_EQ(manager.GetPool(0), nullptr);
    engineSetUp(manager);
    const PoolShape shapes[] = {
        {"spread-small", 1024, 512, 10240}, {"spread-medium", 4096, 256, 10240},
        {"spread-large", 16384, 64, 10048}, {"spread-huge", 65536, 16, 10000},
        {"spread-swap", 131072, 8, 10000},
    };
    for (int i = 0; i < RSPOOL_COUNT; ++i) {
        IHeapList* pool = manager.GetPool(i);
        ASSERT_NE(pool, nullptr) << i;
        EXPECT_STREQ(pool->GetName(), shapes[i].name);
        EXPECT_EQ(pool->GetType(), RSHEAP_SPREAD | RSHEAP_POOLED) << i;
        EXPECT_EQ(manager.GetPoolElementSize(i), static_cast<DWORD>(shapes[i].nElementSize)) << i;
        EXPECT_EQ(pool->GetBlockCount(), 0) << i;
        DWORD size = 0;
        void* block = manager.AllocFromPool(i, &size);
        ASSERT_NE(block, nullptr) << i;
        EXPECT_EQ(size, static_cast<DWORD>(shapes[i].nElementSize)) << i;
        EXPECT_EQ(pool->GetCapacity(), shapes[i].nPerChunk) << i;
        ASSERT_TRUE(manager.GetPoolStats(i, &used, &freeCount, &limit));
        EXPECT_EQ(used, 1) << i;
        EXPECT_EQ(freeCount, shapes[i].nPerChunk - 1) << i;
        EXPECT_EQ(limit, shapes[i].nMax) << i;
        pool->Free(block);
    }
    EXPECT_EQ(manager.GetPool(5), nullptr);
    EXPECT_EQ(manager.GetPoolElementSize(-1), 0u);
    DWORD size = 5;
    EXPECT_EQ(manager.AllocFromPool(RSPOOL_HEAP, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(manager.AllocFromPool(RSPOOL_NONE, &size), nullptr);
}

TEST(CSysRSManagerPools, PreallocationMakesWholeChunks) {
    CSysRSManager manager;
    manager.SetUnitSize(kEngineUnit);
    manager.SetAllPoolParams(0, 10000);
    manager.SetPoolParams(0, 600, 2000);
    manager.SetPoolParams(7, 600, 1);  // ignored
    ASSERT_TRUE(manager.CreateSpreadPools());
    EXPECT_EQ(manager.GetPool(0)->GetBlockCount(), 2);  // ceil(600 / 512)
    EXPECT_EQ(manager.GetPool(0)->GetMaxCount(), 2048);
    EXPECT_EQ(manager.GetPool(1)->GetBlockCount(), 0);
    // Creating again replaces the pools: still five heap lists.
    ASSERT_TRUE(manager.CreateSpreadPools());
    EXPECT_EQ(manager.EnumHeapLists(nullptr, 0), 5);
    EXPECT_EQ(manager.GetPool(0)->GetBlockCount(), 2);
}

TEST(CSysRSManagerPools, BlockLimitExhaustsAPool) {
    CSysRSManager manager;
    manager.SetUnitSize(kEngineUnit);
    manager.SetAllPoolParams(0, 8);
    ASSERT_TRUE(manager.CreateSpreadPools());
    std::vector<void*> blocks;
    DWORD size = 0;
    for (int i = 0; i < 8; ++i) {
        void* block = manager.AllocFromPool(RSPOOL_SWAP, &size);
        ASSERT_NE(block, nullptr) << i;
        blocks.push_back(block);
    }
    EXPECT_EQ(manager.AllocFromPool(RSPOOL_SWAP, &size), nullptr);
    EXPECT_EQ(size, 0u);
    for (void* block : blocks) manager.GetPool(RSPOOL_SWAP)->Free(block);
}

TEST(CSysRSManagerPools, HeapBudgetsChargeThePools) {
    CSysRSManager manager;
    EXPECT_EQ(manager.GetHeapBudget1(), 512);
    EXPECT_EQ(manager.GetHeapBudget2(), 1024);
    engineSetUp(manager);
    EXPECT_EQ(manager.GetHeapUsedMB2(), 0u);
    DWORD size = 0;
    void* huge = manager.AllocFromPool(RSPOOL_HUGE, &size);  // a chunk of 16 x 64 KiB
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(manager.GetHeapUsedMB2(), 1u);
    EXPECT_EQ(manager.GetHeapUsedMB1(), 0u);
    manager.GetPool(RSPOOL_HUGE)->Free(huge);

    // Budget 0: half a MiB still fits, a second half does not.
    CSysRSManager tight;
    tight.SetHeapBudget2(0);
    EXPECT_EQ(tight.GetHeapBudget2(), 0);
    engineSetUp(tight);
    std::vector<void*> blocks;
    for (int i = 0; i < 512; ++i) {
        void* block = tight.AllocFromPool(RSPOOL_SMALL, &size);
        ASSERT_NE(block, nullptr) << i;
        blocks.push_back(block);
    }
    int pool = 0;
    EXPECT_EQ(tight.AllocBuffer(100, &pool, &size), nullptr);
    EXPECT_EQ(pool, RSPOOL_NONE);
    for (void* block : blocks) tight.GetPool(RSPOOL_SMALL)->Free(block);
}

TEST(CSysRSManagerPools, HeapListsAreRegisteredAndChargedByTheirFlags) {
    CSysRSManager manager;
    manager.SetHeapBudget1(64);
    IHeapList* msg = manager.CreateHeapList("skep-msg", RSHEAP_BUDGET1, 1, 16, 65536, 0);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->GetType(), RSHEAP_BUDGET1);
    EXPECT_EQ(manager.GetHeapUsedMB1(), 1u);
    EXPECT_EQ(manager.GetHeapUsedMB2(), 0u);
    IHeapList* spread = manager.CreateHeapList("", RSHEAP_SPREAD, 0, 4, 32, 0);
    EXPECT_EQ(spread->GetType(), RSHEAP_SPREAD | RSHEAP_POOLED);
    std::string longName(70, 'h');
    IHeapList* named = manager.CreateHeapList(longName.c_str(), 0, 0, 4, 8, 12);

    EXPECT_EQ(manager.EnumHeapLists(nullptr, 0), 3);
    CHeapListRecord records[3] = {};
    EXPECT_EQ(manager.EnumHeapLists(records, 0), -1);
    EXPECT_EQ(manager.EnumHeapLists(records, 2), -1);
    ASSERT_EQ(manager.EnumHeapLists(records, 3), 3);
    EXPECT_STREQ(records[0].m_szName, "skep-msg");
    EXPECT_EQ(records[0].m_nFlags, RSHEAP_BUDGET1);
    EXPECT_EQ(records[0].m_nElementSize, 65536);
    EXPECT_EQ(records[0].m_nUsed, 0);
    EXPECT_EQ(records[0].m_nFree, 16);
    EXPECT_STREQ(records[1].m_szName, "");
    EXPECT_EQ(std::string(records[2].m_szName), std::string(63, 'h'));
    EXPECT_EQ(records[2].m_nMax, 12);

    manager.DestroyHeapList(msg);
    EXPECT_EQ(manager.GetHeapUsedMB1(), 0u);
    EXPECT_EQ(manager.EnumHeapLists(nullptr, 0), 2);
    kivtest::CheckReports reports;
    manager.DestroyHeapList(nullptr);
    EXPECT_TRUE(reports.empty()) << reports.text();
    manager.DestroyHeapList(msg);  // given back twice: reported, not deleted again
    EXPECT_EQ(reports.count("bRegistered"), 1) << reports.text();
    manager.DestroyHeapList(spread);
    manager.DestroyHeapList(named);
    EXPECT_EQ(manager.EnumHeapLists(nullptr, 0), 0);
}

class LevelManager : public CSysRSManager {
public:
    void OnMemoryLevelChanged(int nOldLevel, int nNewLevel) override {
        m_changes.emplace_back(nOldLevel, nNewLevel);
    }
    void SetMemoryCheck(bool bOn) { m_bMemoryCheck = bOn ? 1 : 0; }
    std::vector<std::pair<int, int>> m_changes;
};

TEST(CSysRSManagerPools, MemoryLevelFromHeapsWithBothFlags) {
    LevelManager manager;
    engineSetUp(manager);  // spread pools lack the first flag
    // Left registered: the manager destroys it with itself.
    manager.CreateHeapList("skep-msg", RSHEAP_BUDGET1, 0, 10, 16, 100);
    EXPECT_TRUE(manager.CheckMemoryLevel());
    EXPECT_FALSE(manager.CheckMemoryLevel());
    using Changes = std::vector<std::pair<int, int>>;
    EXPECT_EQ(manager.m_changes, (Changes{{-1, 0}}));

    IHeapList* watched =
        manager.CreateHeapList("watched", RSHEAP_BUDGET1 | RSHEAP_SPREAD, 0, 10, 16, 100);
    std::vector<void*> elements;
    auto fillTo = [&](int n) {
        while (static_cast<int>(elements.size()) < n) elements.push_back(watched->Alloc());
    };
    fillTo(39);  // 39 % : level 1
    EXPECT_TRUE(manager.CheckMemoryLevel());
    fillTo(40);  // level 2
    EXPECT_TRUE(manager.CheckMemoryLevel());
    fillTo(59);
    EXPECT_FALSE(manager.CheckMemoryLevel());
    fillTo(100);  // level 5
    EXPECT_TRUE(manager.CheckMemoryLevel());
    EXPECT_EQ(manager.m_changes, (Changes{{-1, 0}, {0, 1}, {1, 2}, {2, 5}}));
    manager.SetMemoryCheck(false);
    for (void* e : elements) watched->Free(e);
    EXPECT_FALSE(manager.CheckMemoryLevel());
    manager.DestroyHeapList(watched);
}

TEST(CSysRSManagerPools, DumpWritesEveryPoolToItsFile) {
    kivtest::TempDir dir;
    std::string prefix = dir.file("pools");
    CSysRSManager manager;
    EXPECT_FALSE(manager.DumpSpreadPools(prefix.c_str()));
    engineSetUp(manager);
    DWORD size = 0;
    void* block = manager.AllocFromPool(RSPOOL_SMALL, &size);
    static_cast<char*>(block)[0] = 'Z';
    EXPECT_TRUE(manager.DumpSpreadPools(prefix.c_str()));
    std::string small = kivtest::readFile(prefix + "-r-small");
    ASSERT_EQ(small.size(), 512u * 1024u);
    EXPECT_NE(small.find('Z'), std::string::npos);
    for (const char* suffix : {"-r-medium", "-r-large", "-r-huge", "-r-swap"}) {
        EXPECT_TRUE(kivtest::readFile(prefix + suffix).empty()) << suffix;
        EXPECT_TRUE(clibFileExists((prefix + suffix).c_str())) << suffix;
    }
    manager.GetPool(RSPOOL_SMALL)->Free(block);
}

TEST(CSysRSManagerPools, HoldSizeAddsAndSubtracts) {
    CSysRSManager manager;
    EXPECT_EQ(manager.GetHoldSize(), 0);
    manager.AddHoldSize(100);
    manager.SubHoldSize(30);
    manager.AddHoldSize(-5);
    EXPECT_EQ(manager.GetHoldSize(), 65);
    manager.SubHoldSize(100);
    EXPECT_EQ(manager.GetHoldSize(), -35);
}

}  // namespace
