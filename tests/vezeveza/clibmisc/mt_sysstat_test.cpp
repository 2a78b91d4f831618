/*
 * Checks the system figures that mt.h offers: fixed zeros for CPU and memory load, disk sizes
 * compared with statvfs, and resident memory measured around a large allocation.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <vector>

#include "vezeveza/clibmisc/mt.h"

namespace {

TEST(ClibSystemStats, SamplesThisPlatformDoesNotHaveAreZero) {
    EXPECT_EQ(clibGetCpuLoad(), 0);
    EXPECT_EQ(clibGetTotalMemory(), 0u);
    EXPECT_EQ(clibGetAvailMemory(), 0u);
    EXPECT_EQ(clibGetMemoryLoad(), 0);
    EXPECT_EQ(clibGetZero(), 0);
}

TEST(ClibSystemStats, DiskSizesOfTheFileSystemHoldingAPath) {
    struct statvfs st;
    ASSERT_EQ(statvfs("/", &st), 0);
    unsigned long long totalBytes = static_cast<unsigned long long>(st.f_frsize) * st.f_blocks;
    unsigned long long availBytes = static_cast<unsigned long long>(st.f_frsize) * st.f_bavail;
    EXPECT_EQ(clibGetDiskTotalMB("/"), static_cast<DWORD>(totalBytes >> 20));
    DWORD used = clibGetDiskUsedMB("/");
    // Both sizes are cut to whole MiB before subtracting. With 3.2 total and 1.5 available this
    // gives 3 - 1 = 2, where cutting the difference of 1.7 would give 1.
    EXPECT_EQ(used, static_cast<DWORD>(totalBytes >> 20) - static_cast<DWORD>(availBytes >> 20));
    EXPECT_LE(used, clibGetDiskTotalMB("/"));
    EXPECT_EQ(clibGetDiskTotalMB("/no/such/folder/at/all"), 0u);
    EXPECT_EQ(clibGetDiskUsedMB(nullptr), 0u);
}

TEST(ClibSystemStats, ResidentSizeGrowsWithTouchedMemory) {
    DWORD before = clibGetResidentMB();
    EXPECT_GT(before, 0u);
    std::vector<char> block(64u << 20, 1);  // 64 MiB, every page touched
    DWORD after = clibGetResidentMB();
    // Asks for half of the 64 MiB, leaving slack for pages released meanwhile.
    EXPECT_GE(after, before + 32);
    EXPECT_EQ(block[block.size() - 1], 1);
    EXPECT_GT(clibGetFreeMemoryMB(), 0u);
}

}  // namespace
