// Output memory that reads as the no-value marker: whatever was written into
// a block, a reset range reads as the marker afterwards, and what lies
// outside it keeps its contents, for ranges that start and end inside pages
// as for ranges over many whole pages.
#include "formula/calc_series.h"
#include "formula/no_value_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace {

bool HoldsNoValue(const float* p, size_t count) {
    return std::all_of(p, p + count, [](float v) { return std::bit_cast<uint32_t>(v) == kNoValueBits; });
}

TEST(NoValueMemoryTest, AFreshBlockReadsAsNoValue) {
    NoValueMemory block = NoValueMemory::Allocate(50001);
    ASSERT_NE(block.data(), nullptr);
    EXPECT_EQ(block.size(), 50001u);
    EXPECT_TRUE(HoldsNoValue(block.data(), block.size()));
}

TEST(NoValueMemoryTest, ResetRangesReadAsNoValueWhateverWasWrittenThere) {
    constexpr size_t kFloats = 6 * 20000 + 2;
    // {offset, count}: inside one page, across a page edge, over many whole
    // pages from an unaligned start, up to the end and past it.
    const size_t ranges[][2] = {{10, 100}, {1000, 100}, {20000, 100000}, {1024, 4096}, {kFloats - 5000, 9000}};
    NoValueMemory block = NoValueMemory::Allocate(kFloats);
    ASSERT_NE(block.data(), nullptr);
    float* p = block.data();
    for (const auto& range : ranges) {
        const size_t offset = range[0];
        const size_t end = std::min(kFloats, offset + range[1]);
        for (int round = 0; round < 2; ++round) {
            // Written whole (as a zero-filled hand-out does), then partly.
            std::fill(p, p + kFloats, 0.0f);
            if (round == 1) std::fill(p + offset, p + end, kNoValue);
            if (round == 1) std::fill(p + offset + (end - offset) / 2, p + end, 2.0f);
            block.Reset(offset, range[1]);
            EXPECT_TRUE(HoldsNoValue(p + offset, end - offset)) << offset << " round " << round;
            EXPECT_TRUE(std::all_of(p, p + offset, [](float v) { return v == 0.0f; })) << offset;
            EXPECT_TRUE(std::all_of(p + end, p + kFloats, [](float v) { return v == 0.0f; })) << offset;
        }
    }
    // A range starting past the end changes nothing.
    std::fill(p, p + kFloats, 0.0f);
    block.Reset(kFloats, 10);
    EXPECT_EQ(p[kFloats - 1], 0.0f);
}

TEST(NoValueMemoryTest, BlocksAreApartAndAMovedBlockKeepsItsMemory) {
    NoValueMemory a = NoValueMemory::Allocate(30000);
    NoValueMemory b = NoValueMemory::Allocate(70000);
    ASSERT_NE(a.data(), nullptr);
    ASSERT_NE(b.data(), nullptr);
    std::fill(a.data(), a.data() + a.size(), 1.0f);
    EXPECT_TRUE(HoldsNoValue(b.data(), b.size()));
    float* const kept = a.data();
    NoValueMemory moved = std::move(a);
    EXPECT_EQ(moved.data(), kept);
    EXPECT_EQ(moved.data()[29999], 1.0f);
    b = std::move(moved);
    EXPECT_EQ(b.data(), kept);
    b.Reset(0, 30000);
    EXPECT_TRUE(HoldsNoValue(b.data(), 30000));
}

}  // namespace
