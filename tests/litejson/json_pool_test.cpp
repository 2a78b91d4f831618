#include "litejson/json_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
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

// Blocks of children of every size class (the small block, the medium ones,
// the heap) count as taken while their tree lives and all go back with it,
// grown while the tree was read or while it was built by calls.
TEST(JsonPool, ChildrenOfEverySizeAreCountedAndGoBack) {
    const int sizes[] = {1, 6, 7, 14, 15, 30, 31, 62, 63, 200};
    std::string text = "[";
    for (int n : sizes) {
        std::string array = "[";
        std::string object = "{";
        for (int i = 0; i < n; ++i) {
            array += std::string(i ? "," : "") + std::to_string(i);
            object +=
                std::string(i ? "," : "") + "'k" + std::to_string(i) + "':" + std::to_string(i);
        }
        text += array + "]," + object + "},";
    }
    text.back() = ']';
    const int nContainers = static_cast<int>(std::size(sizes));
    const JsonPoolCounts before = JsonPoolGetCounts();
    {
        JsonVariant* hRoot = JsonParseText(text.c_str(), 936, 936);
        ASSERT_NE(hRoot, nullptr);
        const JsonPoolCounts loaded = JsonPoolGetCounts();
        EXPECT_EQ(loaded.nArrays - before.nArrays, nContainers + 1);
        EXPECT_EQ(loaded.nObjectLists - before.nObjectLists, nContainers);
        // Grown by calls past every class, and cleared again.
        JsonVariant* hBuilt = JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY);
        for (int i = 0; i < 100; ++i) {
            JsonVariant* hValue = JsonVariantCreateInt(i);
            EXPECT_TRUE(JsonVariantAddChild(hBuilt, hValue));
            JsonVariantRelease(hValue);
        }
        EXPECT_EQ(JsonPoolGetCounts().nArrays - before.nArrays, nContainers + 2);
        JsonVariantRelease(hBuilt);
        JsonVariantRelease(hRoot);
    }
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

// A reader grows lists through its own supply: the block a list leaves
// behind is handed out next, and blocks go back to the pool they came from.
// Readings of many lists of each size around the class limits, held side by
// side, each write back exactly their text: a block handed out under a
// larger class than its own would overlap its neighbour, and one kept past
// the chain's limit would be lost to the counts.
TEST(JsonPool, ListsGrownWhileReadingKeepTheirChildrenAcrossReadings) {
    const JsonPoolCounts before = JsonPoolGetCounts();
    const int sizes[] = {7, 14, 15, 30, 31, 6, 62, 63};
    std::vector<std::string> texts;
    for (int nFirst = 0; nFirst < 3; ++nFirst) {
        std::string text = "[";
        for (int i = 0; i < 700; ++i) {
            const int n = sizes[(i * 5 + nFirst) % std::size(sizes)];
            const bool bObject = (i + nFirst) % 3 == 0;
            text += i ? "," : "";
            text += bObject ? "{" : "[";
            for (int k = 0; k < n; ++k) {
                text += k ? "," : "";
                // As the compact text writes them.
                if (bObject) text += "\"k" + std::to_string(k) + "\": ";
                text += std::to_string(i * 100 + k);
            }
            text += bObject ? "}" : "]";
        }
        texts.push_back(text + "]");
    }
    {
        std::vector<JsonVariant*> roots;
        for (const std::string& text : texts)
            roots.push_back(JsonParseBuffer(text.data(), static_cast<int>(text.size()), 936, 936));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ASSERT_NE(roots[i], nullptr);
            EXPECT_TRUE(jsontest::Compact(roots[i]) == texts[i]) << i;
        }
        // One list kept past its tree keeps its children: the second text's
        // 18th, an object of 62 members.
        jsontest::Handle kept(JsonVariantGetAt(roots[1], 17, FALSE));
        for (JsonVariant*& hRoot : roots) JsonVariantReleaseAndClear(&hRoot);
        jsontest::Handle again(
            JsonParseBuffer(texts[0].data(), static_cast<int>(texts[0].size()), 936, 936));
        EXPECT_TRUE(jsontest::Compact(again) == texts[0]);
        EXPECT_EQ(JsonVariantGetCount(kept), 62);
        jsontest::Handle last(JsonVariantGetByName(kept, "k61", FALSE));
        EXPECT_EQ(JsonVariantGetInt(last), 1761);
    }
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

// The reader sizes a list's block for as many children as the last list of
// its kind at its depth held. Lists longer and shorter than the one before
// them at each depth, objects whose repeated keys make them shorter than the
// members read, and lists deeper than the depths sized keep every child in
// order, and every block goes back.
TEST(JsonPool, ListsSizedLikeTheirNeighboursKeepEveryChild) {
    const int sizes[] = {8, 3, 20, 40, 7, 0, 31, 14, 30, 6, 1};
    std::string flat = "[";
    std::string nested = "[";
    std::string deep;
    std::string repeated = "[";
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        std::string array = "[";
        std::string object = "{";
        for (int k = 0; k < sizes[i]; ++k) {
            array += (k ? "," : "") + std::to_string(k);
            object +=
                std::string(k ? "," : "") + "\"k" + std::to_string(k) + "\": " + std::to_string(k);
        }
        array += "]";
        object += "}";
        flat += (i ? "," : "") + array + "," + object;
        nested += std::string(i ? "," : "") + "{\"a\": " + array + ",\"o\": [" + object + "]}";
        // Each object repeats its first key as often as it has members.
        std::string twice = "{";
        for (int k = 0; k < sizes[i]; ++k)
            twice += std::string(k ? "," : "") + "\"k\": " + std::to_string(k);
        repeated += (i ? "," : "") + twice + "}," + array;
        deep = "[" + array + "," + (deep.empty() ? object : deep) + "]";
    }
    flat += "]";
    nested += "]";
    repeated += "]";
    for (int nLevel = 0; nLevel < 70; ++nLevel) deep = "[" + deep + ",[1,2,3,4,5,6,7]]";
    const JsonPoolCounts before = JsonPoolGetCounts();
    for (const std::string& text : {flat, nested, deep}) {
        jsontest::Handle root(
            JsonParseBuffer(text.data(), static_cast<int>(text.size()), 936, 936));
        ASSERT_NE(root.get(), nullptr);
        EXPECT_TRUE(jsontest::Compact(root) == text) << text.substr(0, 80);
    }
    {
        // The repeated key keeps the first place and the last value.
        jsontest::Handle root(
            JsonParseBuffer(repeated.data(), static_cast<int>(repeated.size()), 936, 936));
        ASSERT_NE(root.get(), nullptr);
        ASSERT_EQ(JsonVariantGetCount(root), 2 * static_cast<int>(std::size(sizes)));
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            jsontest::Handle object(JsonVariantGetAt(root, static_cast<int>(2 * i), FALSE));
            jsontest::Handle array(JsonVariantGetAt(root, static_cast<int>(2 * i + 1), FALSE));
            EXPECT_EQ(JsonVariantGetCount(object), sizes[i] ? 1 : 0) << i;
            EXPECT_EQ(JsonVariantGetCount(array), sizes[i]) << i;
            if (sizes[i]) {
                jsontest::Handle last(JsonVariantGetByName(object, "k", FALSE));
                EXPECT_EQ(JsonVariantGetInt(last), sizes[i] - 1) << i;
            }
        }
    }
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

// The node of the handle and every node under it, in document order.
void InDocumentOrder(JsonVariant* h, std::vector<JsonVariant*>& out) {
    out.push_back(h);
    POSITION position = JsonVariantGetFirstPos(h);
    while (position) {
        JsonVariant* hChild = JsonVariantGetNext(h, &position);
        InDocumentOrder(hChild, out);
        JsonVariantRelease(hChild);
    }
}

// A thread takes back first the node it gave back last. A tree gives its
// nodes back in the reverse of document order, so a tree of the same shape
// read next on the thread gets the same nodes in the same order; given back
// first child first, the first object's node would go to the last one.
TEST(JsonPool, ATreeReadAfterOneOfItsShapeTakesItsNodesInOrder) {
    std::string text = "[";
    for (int i = 0; i < 400; ++i) {
        text += std::string(i ? "," : "") + "{\"code\":\"" + std::to_string(600000 + i) +
                "\",\"tags\":[\"a\",[1,2]],\"open\":true}";
    }
    text += "]";
    std::vector<JsonVariant*> first;
    std::vector<JsonVariant*> second;
    for (std::vector<JsonVariant*>* nodes : {&first, &second}) {
        JsonVariant* hRoot = JsonParseBuffer(text.data(), static_cast<int>(text.size()), 936, 936);
        ASSERT_NE(hRoot, nullptr);
        InDocumentOrder(hRoot, *nodes);
        JsonVariantRelease(hRoot);
    }
    ASSERT_EQ(first.size(), 1u + 400u * 8u);
    EXPECT_EQ(second, first);
}

}  // namespace
