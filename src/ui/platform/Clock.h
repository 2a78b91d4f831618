// Clock: the one seam through which the user interface reads the time and
// runs its timers (the dispatch timers and run-loop timers of the screens).
// The program runs on the system clock; a test installs a ManualClock and
// moves time by hand, so timed behaviour is tested without waiting.
//
// Thread-safety: now() and elapsed() may be called from any thread; timers
// are started, cancelled and fired on the main thread only.
#pragma once

#include <chrono>
#include <functional>

#include <QDateTime>
#include <QtGlobal>

namespace kiv::platform {

class Clock {
public:
    using Duration = std::chrono::milliseconds;
    using TimerId = quint64;  // 0 is never a timer

    virtual ~Clock() = default;

    // The wall-clock time, in local time.
    virtual QDateTime now() const = 0;
    // Monotonic time since an arbitrary start; never goes back.
    virtual Duration elapsed() const = 0;

    // Calls callback on the main thread once interval has passed and, when
    // repeat is set, every interval after that until the timer is
    // cancelled. A negative interval counts as 0. Answers the timer's id.
    virtual TimerId startTimer(Duration interval, bool repeat, std::function<void()> callback) = 0;
    // Stops the timer; an id that is unknown or already finished is
    // ignored. Safe from inside any timer's callback, its own included.
    virtual void cancelTimer(TimerId id) = 0;

    // The clock in use: the system clock unless a test installed another.
    static Clock& current();
    // Makes clock (not owned) the current one; nullptr restores the system
    // clock. For tests, on the main thread, before the objects that start
    // timers are made; timers keep the clock they were started on.
    static void install(Clock* clock);
};

}  // namespace kiv::platform
