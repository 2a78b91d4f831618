// ManualClock: a Clock whose time moves only when a test calls advance().
// Timers fall due in order of their due time (timers due at the same
// moment in the order they were started); each callback sees now() at its
// own due time.
//
// Thread-safety: main thread only, like the timers it runs.
#pragma once

#include <map>
#include <utility>

#include "ui/platform/Clock.h"

namespace kiv::platform {

class ManualClock final : public Clock {
public:
    // Starts at start (a weekday morning during trading hours by default).
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(9, 30)));

    QDateTime now() const override;
    Duration elapsed() const override { return m_elapsed; }
    TimerId startTimer(Duration interval, bool repeat, std::function<void()> callback) override;
    void cancelTimer(TimerId id) override;

    // Moves time forward by step, running every timer that falls due on
    // the way, including timers that callbacks start within the step.
    void advance(Duration step);
    // Sets the wall clock; elapsed time and timers are not affected.
    void setNow(const QDateTime& now);
    // Timers started and neither finished nor cancelled.
    int pendingTimers() const { return static_cast<int>(m_timers.size()); }

private:
    struct Entry {
        Duration interval;
        bool repeat;
        std::function<void()> callback;
    };
    using Key = std::pair<Duration, TimerId>;  // due time, then start order

    QDateTime m_start;
    Duration m_elapsed{0};
    Duration m_wallOffset{0};
    TimerId m_lastId = 0;
    std::map<Key, Entry> m_timers;
};

}  // namespace kiv::platform
