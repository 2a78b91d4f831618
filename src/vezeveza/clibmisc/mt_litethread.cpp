// Lite threads. Every thread a lite thread starts runs inside a small
// trampoline that marks, in a state shared with the lite thread, when the
// thread function has returned (also through clibThreadExit, which unwinds).
// A joined thread needs no such mark; a thread given up by a stop that timed
// out is detached by the manager and can only be waited for through it.
#include "vezeveza/clibmisc/mt_litethread.h"

#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "vezeveza/check.h"
#include "vezeveza/clibmisc/rsmanager.h"

// Starts worker threads through the resource manager and stops them in two stages. Start wraps the
// routine in a trampoline that shares one state with the CLiteThreadRun, where the end of the run
// is recorded. Stop signals the stop event, may wait for the exit event, then joins the thread or
// gives it up and resets both events. A thread given up can be followed only through the shared
// state, so WaitForEnd signals it again and waits there; until it has returned, a new Start is
// refused.
void CThreadRecord::SetName(const char* pszName) {
    std::size_t length = pszName ? std::strlen(pszName) : 0;
    if (length > sizeof m_szName - 1) length = sizeof m_szName - 1;
    if (length > 0) std::memcpy(m_szName, pszName, length);
    m_szName[length] = '\0';
}

// ---- CLiteThreadRun ----

struct CLiteThreadRun::CState {
    std::mutex mutex;
    std::condition_variable ended;
    // Guarded by the mutex. It turns true once and is never set back, since each Start makes a new
    // state.
    bool bEnded = false;
};

struct CLiteThreadRun::CStart {
    CLIB_THREAD_ROUTINE lpRoutine;
    void* lpArg;
    std::shared_ptr<CState> state;
};

void* CLiteThreadRun::Trampoline(void* lpStart) {
    std::unique_ptr<CStart> start(static_cast<CStart*>(lpStart));
    struct EndMark {
        std::shared_ptr<CState> state;
        ~EndMark() {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->bEnded = true;
            }
            // Notified after the lock is released, so a woken waiter does not block on it. The
            // mark's own reference keeps the state alive even if the waiter has dropped its
            // reference by then.
            state->ended.notify_all();
        }
    } mark{start->state};
    return start->lpRoutine(start->lpArg);
}

BOOL CLiteThreadRun::Start(ISysRSManager5* pISysRSManager, CThreadRecord* pRecord,
                           CLIB_THREAD_ROUTINE lpRoutine, void* lpArg) {
    if (IsRunning()) return FALSE;
    auto state = std::make_shared<CState>();
    // Belongs to the trampoline once the thread is created; only when creation fails is it deleted
    // here.
    auto* start = new CStart{lpRoutine, lpArg, state};
    if (!pISysRSManager->CreateThread(pRecord, &Trampoline, start)) {
        delete start;
        return FALSE;
    }
    m_pManager = pISysRSManager;
    // The thread may already have returned by now; its end is not lost, because bEnded lives in
    // the shared state.
    m_state = std::move(state);
    return TRUE;
}

bool CLiteThreadRun::IsRunning() const {
    if (!m_state) return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return !m_state->bEnded;
}

void CLiteThreadRun::WaitEnded() const {
    if (!m_state) return;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // The condition covers an end before the wait as well as spurious wake-ups.
    m_state->ended.wait(lock, [this] { return m_state->bEnded; });
}

// ---- Stopping, common to both kinds ----

namespace {

// Counter 0 of a multi-event is what stands for a single event.
void drainCounterZero(CMultiEvent& event) {
    while (event.Wait(0, 0)) {
    }
}

template <class SetStop, class WaitExit, class ResetEvents>
BOOL stopThread(ISysRSManager5* pISysRSManager, CThreadRecord& record, int nSeconds,
                SetStop setStop, WaitExit waitExit, ResetEvents resetEvents) {
    CLIBVERIFY(pISysRSManager != NULL);
    // Checked before the manager, so with no thread running even a null manager gives TRUE.
    if (!record.m_hThread) return TRUE;
    if (!pISysRSManager) return FALSE;
    setStop();
    BOOL bEnded = TRUE;
    if (nSeconds > 0) {
        // Clamps instead of overflowing: 2147483 seconds give 2147483000 ms, 2147484 give INT_MAX.
        int nTimeoutMs = nSeconds > INT_MAX / 1000 ? INT_MAX : nSeconds * 1000;
        bEnded = waitExit(nTimeoutMs) ? TRUE : FALSE;
    }
    if (bEnded) {
        // The exit event is set before the routine returns, so the join waits for the rest. With
        // nSeconds 0 or less no timed wait was made and the join alone waits, without limit.
        pISysRSManager->JoinThread(&record);
    } else {
        pISysRSManager->TerminateThread(&record, static_cast<DWORD>(-1));
    }
    // Done only now, since an earlier reset could take back the stop request before the thread saw
    // it. A thread given up can still miss it, which is why WaitForEnd signals again.
    resetEvents();
    record.m_hThread = record.m_hThreadId = pthread_t{};
    return bEnded;
}

}  // namespace

// ---- CLiteThread ----

CLiteThread::CLiteThread(int nKind, const char* pszName, CMultiEvent* pExternalEvent)
    : m_pExternalEvent(pExternalEvent) {
    m_record.m_nKind = nKind;
    m_record.SetName(pszName);
}

CLiteThread::~CLiteThread() { WaitForEnd(); }

BOOL CLiteThread::Start(ISysRSManager5* pISysRSManager, CLIB_THREAD_ROUTINE lpRoutine,
                        void* lpArg) {
    CLIBVERIFY(pISysRSManager != NULL);
    if (!pISysRSManager || m_record.m_hThread) return FALSE;
    return m_run.Start(pISysRSManager, &m_record, lpRoutine, lpArg);
}

void CLiteThread::SignalStop() {
    if (m_pExternalEvent) {
        m_pExternalEvent->Set(0, TRUE, 1);
    } else {
        m_eventStop.Set(TRUE, 1);
    }
}

BOOL CLiteThread::Stop(ISysRSManager5* pISysRSManager, int nSeconds) {
    return stopThread(
        pISysRSManager, m_record, nSeconds, [this] { m_eventStop.Set(FALSE, 1); },
        [this](int nTimeoutMs) { return m_eventExit.Wait(nTimeoutMs) != FALSE; },
        [this] {
            m_eventStop.Reset();
            m_eventExit.Reset();
        });
}

void CLiteThread::WaitForEnd() {
    if (m_record.m_hThread && m_run.GetManager()) {
        // Stop sets only the internal stop event; this also wakes a routine that waits on the
        // external one.
        SignalStop();
        Stop(m_run.GetManager(), 0);
    }
    if (m_run.IsRunning()) {
        SignalStop();
        m_run.WaitEnded();
        m_eventStop.Reset();
        m_eventExit.Reset();
    }
}

// ---- CLiteThreadEx ----

CLiteThreadEx::CLiteThreadEx(int nExitCounters, int nStopCounters, BOOL bMode, int nKind,
                             const char* pszName)
    : m_eventExit(nExitCounters, bMode), m_eventStop(nStopCounters, bMode) {
    m_record.m_nKind = nKind;
    m_record.SetName(pszName);
}

CLiteThreadEx::~CLiteThreadEx() { WaitForEnd(); }

BOOL CLiteThreadEx::Start(ISysRSManager5* pISysRSManager, CLIB_THREAD_ROUTINE lpRoutine,
                          void* lpArg) {
    CLIBVERIFY(pISysRSManager != NULL);
    if (!pISysRSManager || m_record.m_hThread) return FALSE;
    return m_run.Start(pISysRSManager, &m_record, lpRoutine, lpArg);
}

BOOL CLiteThreadEx::Stop(ISysRSManager5* pISysRSManager, int nSeconds) {
    return stopThread(
        pISysRSManager, m_record, nSeconds, [this] { m_eventStop.Set(0, FALSE, 1); },
        [this](int nTimeoutMs) { return m_eventExit.Wait(0, nTimeoutMs) != FALSE; },
        [this] {
            drainCounterZero(m_eventStop);
            drainCounterZero(m_eventExit);
        });
}

void CLiteThreadEx::WaitForEnd() {
    if (m_record.m_hThread && m_run.GetManager()) Stop(m_run.GetManager(), 0);
    if (m_run.IsRunning()) {
        // Set again because the Stop that gave the thread up has drained the counter.
        m_eventStop.Set(0, TRUE, 1);
        m_run.WaitEnded();
        drainCounterZero(m_eventStop);
        drainCounterZero(m_eventExit);
    }
}
