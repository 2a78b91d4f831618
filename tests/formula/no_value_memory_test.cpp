// Output memory that reads as the no-value marker: whatever was written into
// a block, a reset range reads as the marker afterwards, and what lies
// outside it keeps its contents, for ranges that start and end inside pages
// as for ranges over many whole pages; the whole pages a short reset had to
// rewrite are the file's shared pages again afterwards.
#include "formula/calc_series.h"
#include "formula/no_value_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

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

// Whether the page holding p maps a file (the kernel's page map, bit 61)
// rather than memory of the process's own; false when it cannot be told.
bool MapsFilePage(const void* p, bool* told) {
    const long page = sysconf(_SC_PAGESIZE);
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    uint64_t entry = 0;
    const off_t at = static_cast<off_t>(reinterpret_cast<uintptr_t>(p) / static_cast<uintptr_t>(page) * sizeof entry);
    *told = fd >= 0 && pread(fd, &entry, sizeof entry, at) == static_cast<ssize_t>(sizeof entry) && (entry >> 63) != 0;
    if (fd >= 0) close(fd);
    return (entry >> 61 & 1) != 0;
}

TEST(NoValueMemoryTest, ShortResetsGiveTheWholePagesTheyRewriteBackToTheFile) {
    // An output line of 1,000 bars handed out zero-filled, series 0 written
    // by a run, series 1-5 (20 KB, under the length that is dropped
    // outright) reset.
    constexpr size_t kBars = 1000;
    NoValueMemory block = NoValueMemory::Allocate(6 * kBars + 2);
    ASSERT_NE(block.data(), nullptr);
    if (!block.Mapped()) GTEST_SKIP() << "no marker file here";
    float* p = block.data();
    std::fill(p, p + block.size(), 0.0f);
    std::fill(p, p + kBars, 3.5f);
    block.Reset(kBars, 5 * kBars);
    EXPECT_TRUE(HoldsNoValue(p + kBars, 5 * kBars));
    EXPECT_TRUE(std::all_of(p, p + kBars, [](float v) { return v == 3.5f; }));
    EXPECT_EQ(p[6 * kBars], 0.0f);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE)) / sizeof(float);
    const size_t first = (kBars + page - 1) / page * page;
    const size_t last = 6 * kBars / page * page;
    ASSERT_LT(first, last);
    for (size_t at = first; at < last; at += page) {
        bool told = false;
        const bool file = MapsFilePage(p + at, &told);
        if (!told) GTEST_SKIP() << "the page map cannot be read";
        EXPECT_TRUE(file) << "float " << at;
    }
    // The page holding series 0 is the block's own.
    bool told = false;
    EXPECT_FALSE(MapsFilePage(p, &told));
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
