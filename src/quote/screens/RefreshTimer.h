// The refresh timer of the single-security views: YES starts a repeating
// timer of the user's refresh period (nGGReflushTime seconds, at least one:
// a period of 0 would refresh without pause) unless one runs; NO stops it.
//
// Thread-safety: main thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

#include "ui/config/CustomSetting.h"
#include "ui/platform/Timer.h"

namespace kiv::screens {

inline void ProcessRefreshTimer(kiv::platform::Timer& timer, bool start, const CustomSetting* custom,
                                std::function<void()> refresh) {
    if (!start) {
        timer.stop();
        return;
    }
    if (timer.isActive()) return;
    const auto seconds = std::max<std::uint64_t>(1, custom ? custom->nGGReflushTime() : 5);
    timer.start(std::chrono::seconds(seconds), std::move(refresh));
}

}  // namespace kiv::screens
