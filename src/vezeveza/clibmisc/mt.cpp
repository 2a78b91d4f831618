// Events and locks over POSIX mutexes and condition variables.
//
// The condition variables run on the steady clock: a deadline is "now plus
// the time-out" on that clock, taken once when the wait starts, and every
// wake-up re-checks the wanted condition under the mutex before it waits on
// for the rest of the time. CMultiEvent's waiters wait for different
// counters on one condition variable, so its Set always wakes them all: a
// single wake-up could go to a waiter of another counter and leave the right
// one asleep with its signal pending.
#include "vezeveza/clibmisc/mt.h"

#include <cerrno>
#include <climits>
#include <ctime>

#include <unistd.h>

#include "vezeveza/check.h"

namespace {

constexpr int kPollStepMs = 50;
constexpr int kRWLockWaitMs = 1000;

void initCondition(pthread_cond_t* pCond) {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(pCond, &attr);
    pthread_condattr_destroy(&attr);
}

timespec now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec deadlineAfter(int nTimeoutMs) {
    timespec t = now();
    t.tv_sec += nTimeoutMs / 1000;
    t.tv_nsec += static_cast<long>(nTimeoutMs % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

// Milliseconds left until the deadline, rounded up so that a wait for them
// does not end early; 0 once it has passed.
int msUntil(const timespec& deadline) {
    timespec t = now();
    long long ns = (deadline.tv_sec - t.tv_sec) * 1000000000LL + (deadline.tv_nsec - t.tv_nsec);
    if (ns <= 0) return 0;
    long long ms = (ns + 999999) / 1000000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

int saturatedAdd(int a, int b) { return b > INT_MAX - a ? INT_MAX : a + b; }

// The wait of every event: with the mutex held, take() looks at the counters
// and takes its signals when it can. True once it did; false when the
// deadline passes first (at once for a time-out of 0).
template <typename Take>
bool waitFor(pthread_mutex_t& mutex, pthread_cond_t& cond, int nTimeoutMs, Take take) {
    timespec deadline = nTimeoutMs > 0 ? deadlineAfter(nTimeoutMs) : timespec{};
    pthread_mutex_lock(&mutex);
    bool taken = take();
    while (!taken && nTimeoutMs != 0) {
        if (nTimeoutMs < 0) {
            pthread_cond_wait(&cond, &mutex);
        } else if (pthread_cond_timedwait(&cond, &mutex, &deadline) == ETIMEDOUT) {
            taken = take();
            break;
        }
        taken = take();
    }
    pthread_mutex_unlock(&mutex);
    return taken;
}

// Looks every 50 ms whether pending() holds, for up to nTimeoutMs.
template <typename Pending>
bool pollFor(pthread_mutex_t& mutex, int nTimeoutMs, Pending pending) {
    timespec deadline = nTimeoutMs > 0 ? deadlineAfter(nTimeoutMs) : timespec{};
    for (;;) {
        pthread_mutex_lock(&mutex);
        bool ready = pending();
        pthread_mutex_unlock(&mutex);
        if (ready) return true;
        int step = kPollStepMs;
        if (nTimeoutMs >= 0) {
            int left = nTimeoutMs > 0 ? msUntil(deadline) : 0;
            if (left == 0) return false;
            if (left < step) step = left;
        }
        usleep(static_cast<useconds_t>(step) * 1000);
    }
}

std::uintptr_t thisThread() { return reinterpret_cast<std::uintptr_t>(pthread_self()); }

// A counter as it stands under the lock that guards it.
int readLocked(CRITICAL_SECTION& lock, const int& counter) {
    EnterCriticalSection(&lock);
    int n = counter;
    LeaveCriticalSection(&lock);
    return n;
}

}  // namespace

// --- CAutoLock --------------------------------------------------------------

namespace {

// A critical section lives in memory; the lowest 64 KiB are never mapped.
bool plausibleSection(CRITICAL_SECTION* pLock) {
    auto address = reinterpret_cast<std::uintptr_t>(pLock);
    if ((address >> 16) != 0) return true;
    clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__,
                     "(HIDWORD((DWORD_PTR)m_pLock)|HIWORD((DWORD_PTR)m_pLock))!=0");
    return false;
}

}  // namespace

CAutoLock::CAutoLock(CRITICAL_SECTION* pLock) { Lock(pLock); }

CAutoLock::~CAutoLock() { Unlock(); }

void CAutoLock::Unlock() {
    if (!m_pLock) return;
    LeaveCriticalSection(m_pLock);
    m_pLock = nullptr;
}

void CAutoLock::Lock(CRITICAL_SECTION* pLock) {
    // A section still held would otherwise stay entered for good.
    Unlock();
    if (!pLock || !plausibleSection(pLock)) return;
    EnterCriticalSection(pLock);
    m_pLock = pLock;
}

// --- CSingleEvent -----------------------------------------------------------

CSingleEvent::CSingleEvent() {
    pthread_mutex_init(&m_mutex, nullptr);
    initCondition(&m_cond);
}

CSingleEvent::~CSingleEvent() {
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

BOOL CSingleEvent::Set(BOOL bBroadcast, int nCount) {
    if (nCount <= 0) nCount = 1;
    pthread_mutex_lock(&m_mutex);
    m_nSignals = saturatedAdd(m_nSignals, nCount);
    // Several signals are for several waiters: waking one would leave the
    // others asleep with their signals pending.
    if (bBroadcast || nCount > 1) pthread_cond_broadcast(&m_cond);
    else pthread_cond_signal(&m_cond);
    pthread_mutex_unlock(&m_mutex);
    return TRUE;
}

BOOL CSingleEvent::Wait(int nTimeoutMs) {
    return waitFor(m_mutex, m_cond, nTimeoutMs, [this] {
        if (m_nSignals <= 0) return false;
        --m_nSignals;
        return true;
    });
}

void CSingleEvent::Reset() {
    pthread_mutex_lock(&m_mutex);
    m_nSignals = 0;
    pthread_mutex_unlock(&m_mutex);
}

BOOL CSingleEvent::PollWait(int nTimeoutMs) {
    return pollFor(m_mutex, nTimeoutMs, [this] { return m_nSignals > 0; });
}

// --- CMultiEvent ------------------------------------------------------------

CMultiEvent::CMultiEvent(int nCounters, BOOL)
    : m_nCounters(nCounters < 0              ? 0
                  : nCounters > kMaxCounters ? kMaxCounters
                                             : nCounters) {
    pthread_mutex_init(&m_mutex, nullptr);
    initCondition(&m_cond);
}

CMultiEvent::~CMultiEvent() {
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

BOOL CMultiEvent::Set(int nIndex, BOOL, int nCount) {
    if (nIndex < 0 || nIndex >= m_nCounters) return FALSE;
    if (nCount <= 0) nCount = 1;
    pthread_mutex_lock(&m_mutex);
    m_nSignals[nIndex] = saturatedAdd(m_nSignals[nIndex], nCount);
    pthread_cond_broadcast(&m_cond);
    pthread_mutex_unlock(&m_mutex);
    return TRUE;
}

BOOL CMultiEvent::Wait(int nIndex, int nTimeoutMs) {
    if (nIndex < 0 || nIndex >= m_nCounters) return FALSE;
    return waitFor(m_mutex, m_cond, nTimeoutMs, [this, nIndex] {
        if (m_nSignals[nIndex] <= 0) return false;
        --m_nSignals[nIndex];
        return true;
    });
}

int CMultiEvent::WaitAny(int nTimeoutMs) {
    if (m_nCounters == 0) return -1;
    int nFound = -1;
    waitFor(m_mutex, m_cond, nTimeoutMs, [this, &nFound] {
        for (int i = 0; i < m_nCounters; ++i) {
            if (m_nSignals[i] > 0) {
                --m_nSignals[i];
                nFound = i;
                return true;
            }
        }
        return false;
    });
    return nFound;
}

int CMultiEvent::WaitList(const int* pIndexes, int nIndexes, int nTimeoutMs) {
    if (m_nCounters == 0) return -1;
    int nFound = -1;
    waitFor(m_mutex, m_cond, nTimeoutMs, [&] {
        for (int k = 0; pIndexes && k < nIndexes; ++k) {
            int i = pIndexes[k];
            if (i >= 0 && i < m_nCounters && m_nSignals[i] > 0) {
                --m_nSignals[i];
                nFound = i;
                return true;
            }
        }
        return false;
    });
    return nFound;
}

BOOL CMultiEvent::WaitAll(int nTimeoutMs) {
    if (m_nCounters == 0) return FALSE;
    return waitFor(m_mutex, m_cond, nTimeoutMs, [this] {
        for (int i = 0; i < m_nCounters; ++i)
            if (m_nSignals[i] <= 0) return false;
        for (int i = 0; i < m_nCounters; ++i) --m_nSignals[i];
        return true;
    });
}

void CMultiEvent::Consume(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nCounters) return;
    pthread_mutex_lock(&m_mutex);
    if (m_nSignals[nIndex] > 0) --m_nSignals[nIndex];
    pthread_mutex_unlock(&m_mutex);
}

BOOL CMultiEvent::PollWait(int nIndex, int nTimeoutMs) {
    if (nIndex < 0 || nIndex >= m_nCounters) return FALSE;
    return pollFor(m_mutex, nTimeoutMs, [this, nIndex] { return m_nSignals[nIndex] > 0; });
}

// --- CParallelLock ----------------------------------------------------------

namespace {
constexpr int kCancelCounter = 0;
constexpr int kSlotCounter = 1;
}  // namespace

CParallelLock::CParallelLock(int nMaxTotal, int nMaxHolders, int nWaitMs)
    : m_nMaxTotal(nMaxTotal), m_nMaxHolders(nMaxHolders), m_nWaitMs(nWaitMs) {
    InitializeCriticalSection(&m_lock);
}

CParallelLock::~CParallelLock() { DeleteCriticalSection(&m_lock); }

int CParallelLock::Enter() {
    EnterCriticalSection(&m_lock);
    if (m_nTotal >= m_nMaxTotal) {
        LeaveCriticalSection(&m_lock);
        return kTooMany;
    }
    ++m_nTotal;
    if (m_nHolders < m_nMaxHolders) {
        ++m_nHolders;
        LeaveCriticalSection(&m_lock);
        return kEntered;
    }
    // Counted as waiting in the same hold of the lock that found no slot, so
    // a Leave in between cannot miss this caller.
    ++m_nWaiting;
    LeaveCriticalSection(&m_lock);
    int nResult = waitForSlot();
    if (nResult != kEntered) {
        EnterCriticalSection(&m_lock);
        --m_nTotal;
        LeaveCriticalSection(&m_lock);
    }
    return nResult;
}

int CParallelLock::WaitEnter() {
    EnterCriticalSection(&m_lock);
    // A slot freed before this caller got here sent no wake-up: take it.
    if (m_nHolders < m_nMaxHolders) {
        ++m_nHolders;
        LeaveCriticalSection(&m_lock);
        return kEntered;
    }
    ++m_nWaiting;
    LeaveCriticalSection(&m_lock);
    return waitForSlot();
}

// Waits, counted in m_nWaiting, until a slot is taken, the wait time is up
// or the waiters are cancelled; leaves m_nWaiting lowered.
int CParallelLock::waitForSlot() {
    timespec deadline = m_nWaitMs > 0 ? deadlineAfter(m_nWaitMs) : timespec{};
    int nResult = kTimedOut;
    while (m_nWaitMs != 0) {
        int nLeft = m_nWaitMs < 0 ? -1 : msUntil(deadline);
        int nIndex = m_event.WaitAny(nLeft);
        if (nIndex == kSlotCounter) {
            EnterCriticalSection(&m_lock);
            bool bHeld = m_nHolders < m_nMaxHolders;
            if (bHeld) {
                ++m_nHolders;
                --m_nWaiting;
            }
            LeaveCriticalSection(&m_lock);
            if (bHeld) return kEntered;
            continue;
        }
        nResult = nIndex == kCancelCounter ? kCancelled : nIndex == -1 ? kTimedOut : kOtherWakeUp;
        break;
    }
    EnterCriticalSection(&m_lock);
    --m_nWaiting;
    LeaveCriticalSection(&m_lock);
    return nResult;
}

void CParallelLock::Leave() {
    EnterCriticalSection(&m_lock);
    --m_nHolders;
    --m_nTotal;
    bool bWake = m_nWaiting > 0;
    LeaveCriticalSection(&m_lock);
    if (bWake) m_event.Set(kSlotCounter);
}

void CParallelLock::CancelWaiters() {
    int nWaiters = readLocked(m_lock, m_nWaiting);
    if (nWaiters > 0) m_event.Set(kCancelCounter, TRUE, nWaiters);
}

int CParallelLock::GetHolders() const { return readLocked(m_lock, m_nHolders); }

int CParallelLock::GetHoldersAndWaiters() const { return readLocked(m_lock, m_nTotal); }

// --- CRWLock ----------------------------------------------------------------

CRWLock::CRWLock() { InitializeCriticalSection(&m_lock); }

CRWLock::~CRWLock() { DeleteCriticalSection(&m_lock); }

DWORD CRWLock::readCountOfThisThread() const {
    auto it = m_mapReadLockCount.find(thisThread());
    return it == m_mapReadLockCount.end() ? 0 : it->second;
}

void CRWLock::Lock(BOOL bExclusive) {
    EnterCriticalSection(&m_lock);
    if (bExclusive) {
        // Returns holding the inner section; Unlock(TRUE) leaves it.
        while (static_cast<DWORD>(m_nReadLockCount) != readCountOfThisThread()) {
            ++m_nWaitingWriters;
            LeaveCriticalSection(&m_lock);
            m_eventReadersGone.Wait(kRWLockWaitMs);
            EnterCriticalSection(&m_lock);
            --m_nWaitingWriters;
        }
        return;
    }
    // A thread that already reads goes on reading: a writer waits for its
    // locks to go, so backing off here would stall both for good.
    while (m_bPreferWriter && m_nWaitingWriters > 0 && readCountOfThisThread() == 0) {
        ++m_nWaitingReaders;
        LeaveCriticalSection(&m_lock);
        m_eventWriterDone.Wait(kRWLockWaitMs);
        EnterCriticalSection(&m_lock);
        --m_nWaitingReaders;
    }
    ++m_mapReadLockCount[thisThread()];
    ++m_nReadLockCount;
    LeaveCriticalSection(&m_lock);
}

void CRWLock::Unlock(BOOL bExclusive) {
    if (bExclusive) {
        if (m_nWaitingReaders > 0) m_eventWriterDone.Set(TRUE, m_nWaitingReaders);
        if (m_nWaitingWriters > 0) m_eventReadersGone.Set(TRUE, m_nWaitingWriters);
        LeaveCriticalSection(&m_lock);
        return;
    }
    EnterCriticalSection(&m_lock);
    auto it = m_mapReadLockCount.find(thisThread());
    if (it == m_mapReadLockCount.end()) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__,
                         "m_mapReadLockCount.Lookup((DWORD_PTR)nThreadId,dwReadLockCount)");
        LeaveCriticalSection(&m_lock);
        return;
    }
    if (--it->second == 0) m_mapReadLockCount.erase(it);
    --m_nReadLockCount;
    if (m_nWaitingWriters > 0) m_eventReadersGone.Set(TRUE, m_nWaitingWriters);
    LeaveCriticalSection(&m_lock);
}

int CRWLock::GetWaitingWriters() const { return readLocked(m_lock, m_nWaitingWriters); }

int CRWLock::GetWaitingReaders() const { return readLocked(m_lock, m_nWaitingReaders); }
