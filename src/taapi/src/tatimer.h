// CTATimerChain: the engine's timer chain. One thread ("TA定时线程") fires
// each timer's procedure once at its due time, in due order (timers due at
// the same time in the order they were added). Job time-outs, the timer
// job "CTAJob_Time", balancing windows and the link checks all run here.
//
// Procedures run on the chain's thread without any lock of the chain held;
// they may add and cancel timers. A procedure is destroyed after it ran, when
// its timer is cancelled, or when the chain stops with it pending; whatever
// it captured is released then (see CTAJobRef).
//
// Times come from NowMs, the steady clock in milliseconds.
// Thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

#include "vezeveza/clibmisc/mt_litethread.h"
#include "vezeveza/gnu2win.h"

class ISysRSManager5;

class CTATimerChain {
public:
    using TimerProc = std::function<void()>;

    explicit CTATimerChain(ISysRSManager5* pManager);
    // Stop without limit.
    ~CTATimerChain();
    CTATimerChain(const CTATimerChain&) = delete;
    CTATimerChain& operator=(const CTATimerChain&) = delete;

    // Starts the thread; false when it cannot start (or runs already).
    BOOL Start();
    // Stops the thread, waiting up to nSeconds (0: without limit), and
    // destroys the pending procedures without running them. True when the
    // thread ended in time.
    BOOL Stop(int nSeconds);
    BOOL IsRunning() const;

    // Runs the procedure nDelayMs from now (0 or less: at once, on the
    // chain's thread). The timer's id, or 0 (the procedure destroyed at once)
    // when the chain does not run.
    std::uint64_t Add(int nDelayMs, TimerProc proc);
    // True when the timer was pending and is now removed: its procedure will
    // not run. False when it ran, runs now, or never existed.
    BOOL Cancel(std::uint64_t nTimerID);

    static std::int64_t NowMs();

private:
    static void* ThreadProc(void* lpArg);
    void Run();

    ISysRSManager5* m_pManager;
    CLiteThread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_cvChanged;
    BOOL m_bRunning = FALSE;
    BOOL m_bStop = FALSE;
    std::uint64_t m_nNextID = 1;
    // When the thread wakes by itself: the due time it sleeps until, the
    // largest value while it sleeps without a timer, the smallest while it
    // runs (it looks at the chain again before it sleeps). A timer due
    // before that wakes it; any other waits its turn without a wake-up.
    std::int64_t m_nWakeAt = INT64_MIN;
    std::map<std::pair<std::int64_t, std::uint64_t>, TimerProc> m_timers;
    std::unordered_map<std::uint64_t, std::int64_t> m_dueByID;
};
