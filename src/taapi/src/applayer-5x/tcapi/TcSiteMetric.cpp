#include "taapi/src/applayer-5x/tcapi/TcSiteMetric.h"

#include <algorithm>

DWORD TcSiteMetric(DWORD dwWeights, std::int64_t nBackEndDelay, std::int64_t nDelay, DWORD dwCur,
                   DWORD dwMax) {
    const std::int64_t p1 = std::min<DWORD>(dwWeights & 0xFF, 100);
    const std::int64_t p2 = std::min<DWORD>((dwWeights >> 16) & 0xFF, 100);
    const std::int64_t allowance = (dwWeights >> 8) & 0xFF;
    std::int64_t delay = nBackEndDelay + nDelay;
    if (allowance != 0) delay = std::max(delay, allowance) - allowance;
    // A server that reports no maximum must not stop the search.
    const std::uint64_t load = std::uint64_t(dwCur) * 100 / (dwMax == 0 ? 1 : dwMax);
    const double x = static_cast<double>(delay) / 10.0;
    double raw;
    if (load >= 91) {
        raw = 3.0 * static_cast<double>(load) + 7.0 * x;
    } else if (delay >= 81) {
        raw = 2.0 * static_cast<double>(load) + 8.0 * x;
    } else {
        raw = static_cast<double>(load) + 9.0 * x;
    }
    const std::int64_t nRaw = static_cast<std::int64_t>(raw);
    const std::int64_t metric = (100 - p2) * ((100 - p1) * nRaw / 100) / 100;
    return static_cast<DWORD>(std::clamp<std::int64_t>(metric, 0, 0xFFFFFFFF));
}
