/*
 * Pairs a mutex with its holder's thread id, so a repeated take is noticed.
 */
#include "charts/common/FxtDataLock.h"

#include <cassert>

namespace kiv::charts {

void FxtDataLock::lock() {
    assert(owner_.load() != std::this_thread::get_id() && "the data lock is not recursive");
    mutex_.lock();
    owner_.store(std::this_thread::get_id());
}

void FxtDataLock::unlock() {
    // Cleared while the mutex is still held; later it could erase the next holder's id.
    owner_.store(std::thread::id{});
    mutex_.unlock();
}

bool FxtDataLock::try_lock() {
    // Trying a std::mutex its own thread already holds is undefined behaviour.
    if (owner_.load() == std::this_thread::get_id()) return false;
    if (!mutex_.try_lock()) return false;
    owner_.store(std::this_thread::get_id());
    return true;
}

}  // namespace kiv::charts
