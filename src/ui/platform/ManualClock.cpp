/*
 * Keeps pending timers in a map sorted by due time and then id, so that advance() takes them from
 * the front and carries the elapsed time along. now() is the start plus the elapsed time plus an
 * offset that setNow() alone changes.
 */
#include "ui/platform/ManualClock.h"

#include <algorithm>

namespace kiv::platform {

ManualClock::ManualClock(QDateTime start) : m_start(std::move(start)) {}

QDateTime ManualClock::now() const { return m_start.addMSecs((m_elapsed + m_wallOffset).count()); }

Clock::TimerId ManualClock::startTimer(Duration interval, bool repeat, std::function<void()> callback) {
    interval = std::max(interval, Duration(0));
    TimerId id = ++m_lastId;
    m_timers.emplace(Key{m_elapsed + interval, id}, Entry{interval, repeat, std::move(callback)});
    return id;
}

void ManualClock::cancelTimer(TimerId id) {
    auto it =
        std::find_if(m_timers.begin(), m_timers.end(), [id](const auto& timer) { return timer.first.second == id; });
    if (it != m_timers.end()) m_timers.erase(it);
}

void ManualClock::advance(Duration step) {
    const Duration end = m_elapsed + std::max(step, Duration(0));
    while (!m_timers.empty() && m_timers.begin()->first.first <= end) {
        auto node = m_timers.extract(m_timers.begin());
        m_elapsed = node.key().first;
        Entry& entry = node.mapped();
        // Copied because the callback may cancel its own timer, which erases the map entry that
        // holds the original.
        std::function<void()> callback = entry.callback;
        if (entry.repeat) {
            // A repeating timer of interval 0 would fire forever within one
            // step; it moves on by at least one millisecond.
            node.key().first += std::max(entry.interval, Duration(1));
            m_timers.insert(std::move(node));
        }
        if (callback) callback();
    }
    m_elapsed = end;
}

// With 10 s elapsed, setting the start plus 60 s stores an offset of 50 s, and now() adds 10 + 50.
void ManualClock::setNow(const QDateTime& now) { m_wallOffset = Duration(m_start.msecsTo(now)) - m_elapsed; }

}  // namespace kiv::platform
