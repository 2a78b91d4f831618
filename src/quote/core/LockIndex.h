// LockIndex: the numbers that name live views in the protocol centre and in
// their requests. The first is 0, then 1, 2, ... 999999, then 1 again, so a
// number is never 0 after the first turn.
//
// Thread-safety: Next may be called from any thread; the counter is guarded
// by its own lock.
#pragma once

#include <cstdint>
#include <mutex>

namespace kiv::quote {

class LockIndex {
public:
    static constexpr std::int64_t kLast = 999999;

    std::int64_t Next() {
        const std::lock_guard<std::mutex> lock(m_lock);
        const std::int64_t n = m_next;
        m_next = n < kLast ? n + 1 : 1;
        return n;
    }
    // Test hook: the number the next call returns.
    void SetNext(std::int64_t n) {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_next = n;
    }

private:
    std::mutex m_lock;
    std::int64_t m_next = 0;
};

}  // namespace kiv::quote
