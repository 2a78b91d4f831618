// Thread records and lite threads: the named worker threads of the
// platform-neutral layers, started, watched and stopped through a resource
// manager (ISysRSManager5, clibmisc/rsmanager.h).
//
// A thread record is what the manager works on: it starts the thread for
// the record, keeps the record in its thread list, and the thread reports its
// idle, busy and done periods on it. A lite thread (CLiteThread) is a record
// plus a stop event, through which its owner asks the thread to end, and an
// exit event, which the thread function sets when it ends.
//
// Thread function protocol: the function receives the argument given to
// Start; it loops waiting on the stop event (or on counter 0 of the external
// event) with a time-out, reporting idle, busy and done to the manager
// around each round of work; when the stop event fires it leaves the loop,
// sets the exit event once and returns.
//
// A stop that times out gives the thread up (the manager's TerminateThread);
// such a thread still runs until it returns by itself. The lite thread then
// keeps track of it, and destroying the lite thread (or WaitForEnd) asks it to
// stop again and waits until it has returned, so that no thread goes on
// running over an owner that is gone.
//
// Thread-safety: Start, SignalStop, Stop and WaitForEnd are called by the
// owning thread; the thread function touches the record only through the
// manager's idle, busy and done operations. The manager must outlive its
// lite threads, and an external event the lite thread that uses it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/gnu2win.h"
#include "vezeveza/sysutil.h"

class ISysRSManager5;

// Busy counters shared by a group of threads.
struct CThreadGroup {
    std::atomic<DWORD> m_nBusy{0};     // threads busy now
    std::atomic<DWORD> m_nMaxBusy{0};  // most seen busy at once
};

// The record of one worker thread, 232 bytes. Times are milliseconds since
// 1970. The thread itself writes the busy fields; other threads write the
// pause and mark flags under the manager's lock.
struct CThreadRecord {
    // The manager counts busy threads of kinds 4, 5 and 6 separately. Kinds
    // in use: 1 control and heartbeat threads, 2 timer, 5 downloader.
    int m_nKind = 0;
    // The running thread; 0 while none runs.
    pthread_t m_hThread{};
    // Set at creation, at the start of each busy period and after each idle
    // wait that timed out.
    std::int64_t m_nLastActive = 0;
    // The copy by which pausing, marking and resuming find the record.
    pthread_t m_hThreadId{};
    std::atomic<BYTE> m_bBusy{0};
    std::int64_t m_nBusySince = 0;
    // Work values the thread may use while busy; cleared when it turns busy.
    std::int64_t m_nWork64[2] = {};
    WORD m_wActivity = 0;
    char m_szActivity[64] = {};
    int m_nWork32[3] = {};
    char m_szName[60] = {};
    // Records with 0 are passed over by pausing, marking and resuming.
    int m_nInUse = 1;
    // Set by an owner that asks its thread to finish; cleared by joining.
    std::atomic<BYTE> m_bStopRequest{0};
    CThreadGroup* m_pGroup = nullptr;
    int m_nRecordSize = 232;
    std::atomic<BYTE> m_bPaused{0};
    std::atomic<BYTE> m_bMarked{0};

    // Copies the name, cut to 59 characters; null gives "".
    void SetName(const char* pszName);
};
static_assert(sizeof(CThreadRecord) == 232, "thread records are 232 bytes");

// What a lite thread knows of its run: the manager it was started through
// and whether the thread function has returned. Shared with the thread, so
// that it can be waited for after a stop gave it up.
class CLiteThreadRun {
public:
    CLiteThreadRun() = default;
    CLiteThreadRun(const CLiteThreadRun&) = delete;
    CLiteThreadRun& operator=(const CLiteThreadRun&) = delete;

    // Starts the function through the manager's CreateThread. False when
    // the thread cannot be created, and while an earlier run of this object
    // has not returned yet.
    BOOL Start(ISysRSManager5* pISysRSManager, CThreadRecord* pRecord,
               CLIB_THREAD_ROUTINE lpRoutine, void* lpArg);
    ISysRSManager5* GetManager() const { return m_pManager; }
    // True from Start until the thread function has returned.
    bool IsRunning() const;
    // Waits without limit until the thread function has returned.
    void WaitEnded() const;

private:
    struct CState;
    struct CStart;
    static void* Trampoline(void* lpStart);

    ISysRSManager5* m_pManager = nullptr;
    std::shared_ptr<CState> m_state;
};

class CLiteThread {
public:
    // Kind and name (cut to 59 characters) of the record; the record is in
    // use. With an external event the thread function waits on its counter
    // 0 instead of the stop event; it is not owned.
    CLiteThread(int nKind, const char* pszName, CMultiEvent* pExternalEvent = nullptr);
    // WaitForEnd.
    virtual ~CLiteThread();
    CLiteThread(const CLiteThread&) = delete;
    CLiteThread& operator=(const CLiteThread&) = delete;

    // Starts the thread through the manager (its CreateThread). False when it
    // cannot be created, when it already runs, when a thread given up by an
    // earlier stop has not returned yet, and for a null manager (reported).
    BOOL Start(ISysRSManager5* pISysRSManager, CLIB_THREAD_ROUTINE lpRoutine, void* lpArg);
    // Wakes the thread without waiting: counter 0 of the external event when
    // there is one, else the stop event, both with broadcast.
    void SignalStop();
    // Sets the stop event and, for nSeconds above 0, waits that long for the
    // exit event. True when the thread ended in time (it is joined) or was
    // not running. False when it did not end in time: it is given up to the
    // manager (TerminateThread) and keeps running until it returns. nSeconds
    // 0 or negative: joins without limit. Both events are reset afterwards.
    // A null manager is reported; the result is then true only when nothing
    // runs.
    BOOL Stop(ISysRSManager5* pISysRSManager, int nSeconds);
    // Stops a thread still running, without limit, then asks a thread given
    // up by an earlier stop to stop again and waits until it has returned.
    // An owner whose thread function uses its other members calls this
    // before destroying them.
    void WaitForEnd();

    CThreadRecord& GetRecord() { return m_record; }
    CSingleEvent& GetStopEvent() { return m_eventStop; }
    CSingleEvent& GetExitEvent() { return m_eventExit; }
    CMultiEvent* GetExternalEvent() const { return m_pExternalEvent; }

private:
    CThreadRecord m_record;
    CSingleEvent m_eventExit;
    CSingleEvent m_eventStop;
    CMultiEvent* m_pExternalEvent;
    CLiteThreadRun m_run;
};

// The lite thread with counting multi-events: counter 0 of each plays the
// part of the single events of CLiteThread.
class CLiteThreadEx {
public:
    CLiteThreadEx(int nExitCounters, int nStopCounters, BOOL bMode, int nKind, const char* pszName);
    // WaitForEnd.
    virtual ~CLiteThreadEx();
    CLiteThreadEx(const CLiteThreadEx&) = delete;
    CLiteThreadEx& operator=(const CLiteThreadEx&) = delete;

    // As CLiteThread.
    BOOL Start(ISysRSManager5* pISysRSManager, CLIB_THREAD_ROUTINE lpRoutine, void* lpArg);
    BOOL Stop(ISysRSManager5* pISysRSManager, int nSeconds);
    void WaitForEnd();

    CThreadRecord& GetRecord() { return m_record; }
    CMultiEvent& GetStopEvent() { return m_eventStop; }
    CMultiEvent& GetExitEvent() { return m_eventExit; }

private:
    CThreadRecord m_record;
    CMultiEvent m_eventExit;
    CMultiEvent m_eventStop;
    CLiteThreadRun m_run;
};
