// Events and scoped locks of the base library, and the system statistics
// the resource manager's daemon samples.
//
// Time-outs are in milliseconds; a negative time-out means no limit. A timed
// wait turns its time-out into an absolute deadline on the steady clock when
// it starts, so setting the wall clock neither stretches nor cuts a wait.
// A wait that reaches its deadline reports it (false or -1).
//
// Thread-safety: every operation of these classes may be called from any
// thread. Destroying an event or lock that a thread still waits on or holds
// is not allowed.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <unordered_map>

#include "vezeveza/gnu2win.h"

// Holds a critical section for a scope.
class CAutoLock {
public:
    // Enters the section; null holds nothing. A pointer below 64 KiB cannot
    // be a section: it is reported and not entered.
    explicit CAutoLock(CRITICAL_SECTION* pLock);
    // Leaves the section when it is still held.
    virtual ~CAutoLock();

    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    // Leaves the held section early; the destructor then does nothing.
    void Unlock();
    // Enters a section (null: nothing), after leaving one still held.
    void Lock(CRITICAL_SECTION* pLock);

private:
    CRITICAL_SECTION* m_pLock = nullptr;
};

// A counting event: each Set adds signals, each successful Wait takes one.
class CSingleEvent {
public:
    CSingleEvent();
    virtual ~CSingleEvent();

    CSingleEvent(const CSingleEvent&) = delete;
    CSingleEvent& operator=(const CSingleEvent&) = delete;

    // Adds nCount signals (1 when nCount <= 0) and wakes waiters: one for a
    // single signal, all with bBroadcast or for several signals. True.
    BOOL Set(BOOL bBroadcast = FALSE, int nCount = 1);
    // Takes one signal, waiting for it up to nTimeoutMs; false when the
    // deadline passes first. 0 only looks.
    BOOL Wait(int nTimeoutMs = -1);
    // Drops every pending signal.
    void Reset();
    // Looks every 50 ms, for up to nTimeoutMs, whether a signal is pending,
    // without taking it; true as soon as one is.
    BOOL PollWait(int nTimeoutMs);

private:
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    int m_nSignals = 0;
};

// Up to 63 counting events under one mutex that a thread can wait on
// together.
class CMultiEvent {
public:
    static constexpr int kMaxCounters = 63;

    // nCounters is clamped to 0..63. The mode flag has no effect; callers of
    // the transport layer pass it.
    CMultiEvent(int nCounters, BOOL bMode = FALSE);
    virtual ~CMultiEvent();

    CMultiEvent(const CMultiEvent&) = delete;
    CMultiEvent& operator=(const CMultiEvent&) = delete;

    int GetCount() const { return m_nCounters; }

    // Adds nCount signals (at least 1) to a counter and wakes the waiters;
    // false for an index outside 0..GetCount()-1.
    BOOL Set(int nIndex, BOOL bBroadcast = FALSE, int nCount = 1);
    // Takes one signal of a counter, waiting up to nTimeoutMs; false on
    // time-out or for a bad index.
    BOOL Wait(int nIndex, int nTimeoutMs = -1);
    // Takes one signal from the lowest counter that has one and returns its
    // index; -1 on time-out, and at once when there are no counters.
    int WaitAny(int nTimeoutMs = -1);
    // Takes one signal from the first listed counter that has one and
    // returns its index; indexes out of range are ignored, so an empty list
    // waits out the deadline. -1 on time-out, and at once when there are no
    // counters.
    int WaitList(const int* pIndexes, int nIndexes, int nTimeoutMs = -1);
    // Waits until every counter has a signal, then takes one from each;
    // false on time-out, and at once when there are no counters.
    BOOL WaitAll(int nTimeoutMs = -1);
    // Takes one signal of a counter when it has one, without waiting.
    void Consume(int nIndex);
    // As CSingleEvent::PollWait for one counter; false for a bad index.
    BOOL PollWait(int nIndex, int nTimeoutMs);

private:
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    int m_nCounters;
    int m_nSignals[kMaxCounters + 1] = {};
};

// Admission gate: at most a number of holders inside, and at most a number
// of holders plus waiters.
class CParallelLock {
public:
    // Enter results.
    enum {
        kEntered = 0,
        kTimedOut = 1,
        kCancelled = 2,
        kOtherWakeUp = 3,
        kTooMany = 4,
    };

    // nMaxTotal holders plus waiters, nMaxHolders holders, each waiter
    // waiting up to nWaitMs for a slot (0: not at all).
    CParallelLock(int nMaxTotal, int nMaxHolders, int nWaitMs);
    virtual ~CParallelLock();

    CParallelLock(const CParallelLock&) = delete;
    CParallelLock& operator=(const CParallelLock&) = delete;

    // kTooMany when holders plus waiters are at their limit (nothing
    // changes); kEntered when admitted, at once or within the wait time;
    // kTimedOut, kCancelled or kOtherWakeUp when not.
    int Enter();
    // The waiting part of Enter alone, without counting the caller among
    // holders plus waiters: takes a free slot or waits for one, with the
    // same results but kTooMany.
    int WaitEnter();
    // A holder leaves; one waiter is woken.
    void Leave();
    // Every waiter returns kCancelled.
    void CancelWaiters();

    int GetHolders() const;
    int GetHoldersAndWaiters() const;

private:
    int waitForSlot();

    mutable CRITICAL_SECTION m_lock;
    int m_nMaxTotal;
    int m_nMaxHolders;
    int m_nWaitMs;
    int m_nTotal = 0;
    int m_nHolders = 0;
    // Callers waiting for a slot: a Leave wakes one only when there is one,
    // so that no stale wake-ups pile up.
    int m_nWaiting = 0;
    CMultiEvent m_event{2};  // 0: cancel, 1: slot freed
};

// Reader/writer lock that prefers writers. A thread may take shared locks
// repeatedly, also while a writer waits, and may take the exclusive lock
// while it holds only its own shared locks.
class CRWLock {
public:
    CRWLock();
    virtual ~CRWLock();

    CRWLock(const CRWLock&) = delete;
    CRWLock& operator=(const CRWLock&) = delete;

    void Lock(BOOL bExclusive);
    // Releasing a shared lock the thread does not hold is reported and
    // changes nothing.
    void Unlock(BOOL bExclusive);

    // Threads waiting in Lock for the exclusive or a shared lock; the count
    // is taken under the inner section, so it waits while a writer holds it.
    int GetWaitingWriters() const;
    int GetWaitingReaders() const;

private:
    DWORD readCountOfThisThread() const;

    BOOL m_bPreferWriter = TRUE;
    std::unordered_map<std::uintptr_t, DWORD> m_mapReadLockCount;
    int m_nReadLockCount = 0;
    int m_nWaitingWriters = 0;
    int m_nWaitingReaders = 0;
    mutable CRITICAL_SECTION m_lock;
    CSingleEvent m_eventReadersGone;
    CSingleEvent m_eventWriterDone;
};

// System statistics. This platform has no processor or memory load samples:
// those report 0.
int clibGetCpuLoad();
std::uint64_t clibGetTotalMemory();
std::uint64_t clibGetAvailMemory();
int clibGetMemoryLoad();
// Size and used size of the file system holding the path, in MiB; 0 when it
// cannot be queried.
DWORD clibGetDiskTotalMB(const char* pszPath);
DWORD clibGetDiskUsedMB(const char* pszPath);
// Free physical memory and the process's resident size, in MiB; 0 on failure.
DWORD clibGetFreeMemoryMB();
DWORD clibGetResidentMB();
int clibGetZero();
