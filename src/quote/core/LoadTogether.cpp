#include "quote/core/LoadTogether.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace kiv::quote {

void LoadTogether(const std::vector<std::function<void()>>& loads, std::size_t nLanes) {
    if (loads.empty()) return;
    std::vector<std::exception_ptr> faults(loads.size());
    std::atomic<std::size_t> next{1};
    const auto run = [&loads, &faults](std::size_t i) noexcept {
        try {
            loads[i]();
        } catch (...) {
            faults[i] = std::current_exception();
        }
    };
    const auto drain = [&next, &loads, &run]() noexcept {
        for (std::size_t i = next++; i < loads.size(); i = next++) run(i);
    };
    {
        // More threads than loads left to share would wait for nothing.
        const std::size_t nThreads = std::min(std::max<std::size_t>(nLanes, 1), loads.size()) - 1;
        std::vector<std::jthread> threads;
        threads.reserve(nThreads);
        for (std::size_t n = 0; n < nThreads; ++n) {
            try {
                threads.emplace_back(drain);
            } catch (const std::system_error&) {
                break;
            }
        }
        run(0);
        drain();
    }
    for (const std::exception_ptr& fault : faults) {
        if (fault) std::rethrow_exception(fault);
    }
}

std::size_t UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
}

}  // namespace kiv::quote
