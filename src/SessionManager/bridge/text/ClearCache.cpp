#include "SessionManager/bridge/text/ClearCache.h"

#include <atomic>

namespace {
std::atomic<void (*)()> g_pfnClearCache{nullptr};
}  // namespace

void ClearCache() {
    if (void (*pfn)() = g_pfnClearCache.load()) pfn();
}

void SetClearCacheHandler(void (*pfnHandler)()) { g_pfnClearCache.store(pfnHandler); }
