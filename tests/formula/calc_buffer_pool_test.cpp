// The buffer pool keeps a constant's filled buffer from one run to the next
// even when rows taken after the constant's last reader need buffers, and
// holds the number of nodes it keeps for such constants to a few.
#include "formula/calc_buffer_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kFloats = 6 * 1000 + 2;
constexpr size_t kBars = 1000;

// A constant row's buffer as the interpreter takes it: filled and marked
// the first time, handed back filled afterwards.
float* TakeConstant(CalcBufferPool& pool, float value, bool* filled) {
    float* buffer = pool.TakeFilled(kFloats, kBars, value, filled);
    if (buffer && !*filled) {
        std::fill(buffer, buffer + kBars, value);
        pool.Mark(buffer, kBars, value);
    }
    return buffer;
}

TEST(CalcBufferPoolTest, AConstantGivenBackMidRunIsStillFilledInTheNextRun) {
    CalcBufferPool pool;
    for (int run = 0; run < 3; ++run) {
        bool filled = false;
        float* window = TakeConstant(pool, 20.0f, &filled);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(filled, run > 0) << "run " << run;
        float* average = pool.Take(kFloats);
        ASSERT_NE(average, nullptr);
        pool.Release(window);  // its last reader has run
        // The rows after it write their buffers whole.
        for (int row = 0; row < 2; ++row) {
            float* later = pool.Take(kFloats);
            ASSERT_NE(later, nullptr);
            EXPECT_NE(later, window) << "run " << run << " row " << row;
            std::fill(later, later + kFloats, -1.0f);
        }
        EXPECT_TRUE(std::all_of(window, window + kBars, [](float v) { return v == 20.0f; })) << "run " << run;
        pool.ReleaseAll();
    }
    EXPECT_EQ(pool.Nodes(), 4u);
}

TEST(CalcBufferPoolTest, BeyondAFewKeptConstantsAPlainTakeReusesTheOldestAndClearsItsMark) {
    CalcBufferPool pool;
    std::vector<float*> constants;
    for (size_t k = 0; k < CalcBufferPool::kKeptMarkedNodes; ++k) {
        bool filled = true;
        constants.push_back(TakeConstant(pool, static_cast<float>(k + 1), &filled));
        ASSERT_NE(constants.back(), nullptr);
        EXPECT_FALSE(filled);
    }
    for (float* c : constants) pool.Release(c);
    const size_t nodes = pool.Nodes();
    float* plain = pool.Take(kFloats);
    EXPECT_EQ(plain, constants.front());
    EXPECT_EQ(pool.Nodes(), nodes);
    pool.ReleaseAll();
    // The constant whose buffer was taken is written afresh; the others
    // are still there.
    bool filled = true;
    ASSERT_NE(TakeConstant(pool, 1.0f, &filled), nullptr);
    EXPECT_FALSE(filled);
    EXPECT_EQ(TakeConstant(pool, 2.0f, &filled), constants[1]);
    EXPECT_TRUE(filled);
}

TEST(CalcBufferPoolTest, AnUnmarkedFreeBufferIsTakenBeforeAnyNodeIsAdded) {
    CalcBufferPool pool;
    bool filled = false;
    float* constant = TakeConstant(pool, 5.0f, &filled);
    float* plain = pool.Take(kFloats);
    ASSERT_NE(constant, nullptr);
    ASSERT_NE(plain, nullptr);
    pool.Release(plain);
    pool.Release(constant);
    EXPECT_EQ(pool.Take(kFloats), plain);
    EXPECT_EQ(pool.Nodes(), 2u);
}

}  // namespace
