// System statistics sampled by the resource manager's daemon.
#include "vezeveza/clibmisc/mt.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kMiBShift = 20;

bool fileSystemOf(const char* pszPath, struct statvfs* pStat) {
    // On false the structure is not filled, so callers return before reading it.
    return pszPath && statvfs(pszPath, pStat) == 0;
}

// Rounds down: 5242880 bytes give 5, 1048575 give 0.
DWORD toMiB(unsigned long long bytes) { return static_cast<DWORD>(bytes >> kMiBShift); }

}  // namespace

int clibGetCpuLoad() { return 0; }

std::uint64_t clibGetTotalMemory() { return 0; }

std::uint64_t clibGetAvailMemory() {
    struct sysinfo info;
    sysinfo(&info);
    return 0;
}

int clibGetMemoryLoad() {
    struct sysinfo info;
    sysinfo(&info);
    return 0;
}

DWORD clibGetDiskTotalMB(const char* pszPath) {
    struct statvfs st;
    if (!fileSystemOf(pszPath, &st)) return 0;
    // f_blocks counts units of f_frsize: 4096 * 262144 bytes give 1024 MiB.
    return toMiB(static_cast<unsigned long long>(st.f_frsize) * st.f_blocks);
}

DWORD clibGetDiskUsedMB(const char* pszPath) {
    struct statvfs st;
    if (!fileSystemOf(pszPath, &st)) return 0;
    DWORD total = toMiB(static_cast<unsigned long long>(st.f_frsize) * st.f_blocks);
    // f_bavail leaves out blocks reserved for the superuser, so these count as used.
    DWORD avail = toMiB(static_cast<unsigned long long>(st.f_frsize) * st.f_bavail);
    // The subtraction is unsigned and would wrap to a huge value if avail exceeded total.
    return total > avail ? total - avail : 0;
}

DWORD clibGetFreeMemoryMB() {
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, which the casts below would turn into a huge count.
    if (pages < 0 || pageSize < 0) return 0;
    return toMiB(static_cast<unsigned long long>(pages) *
                 static_cast<unsigned long long>(pageSize));
}

DWORD clibGetResidentMB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    int fields = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    long pageSize = sysconf(_SC_PAGESIZE);
    // Both values are in pages and the resident size is the second one, so a line with fewer
    // fields gives 0.
    if (fields != 2 || pageSize < 0) return 0;
    return toMiB(resident * static_cast<unsigned long long>(pageSize));
}

int clibGetZero() { return 0; }
