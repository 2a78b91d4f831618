// Timers and main-thread hand-over of the user interface, over Clock:
// Timer for a timer an object owns (stopped when the object goes),
// runAfter() for a one-off delayed call, postToMain() to hand work from any
// thread to the main thread.
#pragma once

#include <functional>

#include <QPointer>

#include "ui/platform/Clock.h"

class QObject;

namespace kiv::platform {

// A timer owned by its holder: it stops when stopped, restarted or
// destroyed, so its callback never runs for a holder that is gone.
// Main thread only.
class Timer {
public:
    Timer() = default;
    ~Timer() { stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Calls callback every interval until stopped (a running timer is
    // stopped first).
    void start(Clock::Duration interval, std::function<void()> callback);
    // Calls callback once after delay (a running timer is stopped first).
    void startOnce(Clock::Duration delay, std::function<void()> callback);
    void stop();
    // True from start until stop, or until a one-shot timer has fired.
    bool isActive() const { return m_id != 0; }

private:
    void startOn(Clock::Duration interval, bool repeat, std::function<void()> callback);

    Clock* m_clock = nullptr;
    Clock::TimerId m_id = 0;
};

// Calls callback on the main thread after delay unless target (when not
// null) has been destroyed by then. Main thread only.
void runAfter(const QObject* target, Clock::Duration delay, std::function<void()> callback);

// True on the thread of the application object (or, before there is one,
// on the thread that first asked).
bool isMainThread();

// Queues callback to the main thread's event loop; callable from any
// thread. The callback runs later even when posted from the main thread.
// False (and nothing queued) when there is no application object.
bool postToMain(std::function<void()> callback);
// The same, but the callback is dropped when guard's object is gone by the
// time it would run. Make the guard on the main thread.
bool postToMain(QPointer<QObject> guard, std::function<void()> callback);

}  // namespace kiv::platform
