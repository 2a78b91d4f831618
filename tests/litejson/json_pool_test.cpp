#include "litejson/json_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "json_support.h"
#include "litejson/json.h"

namespace {

// A static object constructed before the pool and so destroyed after it, as
// objects of the layers above may be at exit: its priority puts it ahead of
// every static object of default priority, the pool among them, whatever
// the order of the units.
struct LateHolder {
    LateHolder() {
        JsonVariant* probe = JsonPoolNewVariant();
        bBeforePool = probe == nullptr;
        JsonVariantRelease(probe);
    }
    // Runs after the pool is gone: the release must pass by it, and nothing
    // new can be had any more.
    ~LateHolder() {
        if (!hTree) return;
        const JsonPoolCounts before = JsonPoolGetCounts();
        JsonVariantReleaseAndClear(&hTree);
        if (!jsontest::SameCounts(JsonPoolGetCounts(), before)) _exit(5);
        if (JsonVariantCreateInt(1)) _exit(3);
    }
    bool bBeforePool = false;
    JsonVariant* hTree = nullptr;
};

__attribute__((init_priority(101))) LateHolder g_late;

TEST(JsonPool, NothingIsHandedOutBeforeThePoolExists) { EXPECT_TRUE(g_late.bBeforePool); }

TEST(JsonPool, ReleasesAfterThePoolIsGonePassByIt) {
    EXPECT_EXIT(
        {
            g_late.hTree = JsonParseText("{'a': [1, 2, {'b': 'c'}], 'd': null}", 936, 936);
            std::exit(g_late.hTree ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(JsonPool, CountsStayRightAcrossThreads) {
    const JsonPoolCounts before = JsonPoolGetCounts();
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 300; ++i) {
                JsonVariant* root = JsonParseText("{'k': [1, {'x': 'y'}], 'm': {}}", 936, 936);
                JsonVariant* copy = JsonVariantClone(root);
                JsonVariantReleaseAndClear(&root);
                JsonVariantReleaseAndClear(&copy);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

TEST(JsonPool, SharedHandlesReleasedOnManyThreads) {
    const JsonPoolCounts before = JsonPoolGetCounts();
    JsonVariant* shared = JsonParseText("[1, 2, 3, {'a': 'b'}]", 936, 936);
    ASSERT_NE(shared, nullptr);
    constexpr int kThreads = 8;
    constexpr int kRefs = 500;
    for (int i = 0; i < kThreads * kRefs; ++i) JsonVariantAddRef(shared);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < kRefs; ++i) JsonVariantRelease(shared);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared->m_nRefs, 1);
    EXPECT_EQ(JsonVariantRelease(shared), 0);
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

}  // namespace
