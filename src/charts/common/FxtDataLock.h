// The lock a chart's model holds its series under while it calculates and
// draws them: a plain mutual-exclusion lock that refuses, in debug builds,
// to be taken twice by the thread that holds it.
//
// Thread-safety: any thread; not recursive.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace kiv::charts {

class FxtDataLock {
public:
    void lock();
    void unlock();
    bool try_lock();

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
};

}  // namespace kiv::charts
