#include "SessionManager/appcore/AppClock.h"

#include <atomic>

#include "vezeveza/datetime.h"

namespace kiv::mobile {
namespace {
std::atomic<PFN_APPCLOCKMS> g_pfnSource{nullptr};
}  // namespace

std::int64_t AppClockNowMs() {
    PFN_APPCLOCKMS pfn = g_pfnSource.load(std::memory_order_acquire);
    return pfn ? pfn() : clibGetTimeMs();
}

std::int64_t AppClockNowSeconds() {
    std::int64_t ms = AppClockNowMs();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

PFN_APPCLOCKMS AppClockSetSource(PFN_APPCLOCKMS pfnSource) {
    return g_pfnSource.exchange(pfnSource, std::memory_order_acq_rel);
}

}  // namespace kiv::mobile
