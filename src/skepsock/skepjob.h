// CSkepJob: one unit of work of a client model, the base of the protocol
// jobs (the TC job). A job sends transactions through connections,
// receives them back in OnEvent, and ends by completing exactly once; it is
// then handed back (Submit): an asynchronous job to its completion queue,
// a waitable one by setting its wait event.
//
// Generic flags: bit 0 (SKEP_JOB_ASYNC) the job holds a reference to itself
// until it is handed back; bit 1 (SKEP_JOB_WAITABLE) it has a wait event.
// A job made on a model is in the model's running table from construction
// to its completion; the model hands it back on an I/O thread. A job
// without model is handed back at once on the completing thread.
//
// Thread-safety: the completion operations may race; only the first
// completes. Error fields are written under the job's lock.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>

#include "skepsock/skepdefs.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/gnu2win.h"

class CSkepCliModel;
class CSkepClient;
class CSkepJobQueue;
class CSkepPeer;

enum {
    SKEP_JOB_ASYNC = 0x01,
    SKEP_JOB_WAITABLE = 0x02,
};

class CSkepJob {
public:
    CSkepJob(CSkepCliModel* pCliModel, int nJobType, DWORD dwGenericFlags,
             std::uintptr_t dwUserValue);
    virtual ~CSkepJob();
    CSkepJob(const CSkepJob&) = delete;
    CSkepJob& operator=(const CSkepJob&) = delete;

    // A transaction of the job finished (answered, failed, timed out, or a
    // connect ended); runs on an I/O thread. The transaction is the
    // caller's to release (CSkepCliModel::ReleaseTransaction) once done;
    // the base releases it.
    virtual void OnEvent(CSkepPeer* pPeer, CSkepTransaction* pTrans);
    // A connection the job uses changed its life state; nothing here.
    virtual void OnLifeEvent(CSkepPeer* pPeer, int nEvent);
    virtual LONG AddRef();
    virtual LONG DelRef();
    // Deletes the job.
    virtual void Destroy();
    virtual LONG AddRef(const char* lpszFile, int nLine);
    virtual LONG DelRef(const char* lpszFile, int nLine);
    // Hands the finished job back: to its completion queue (asynchronous
    // jobs, dropping their self-reference) or by setting the wait event.
    virtual void Submit();

    // References the new client and connection, releases the old ones and
    // takes the connection's routing number.
    void SetClientAndPeer(CSkepClient* pClient, CSkepPeer* pPeer);
    void SetJobQueue(CSkepJobQueue* pQueue) { m_pJobQueue = pQueue; }
    // Error fields without completing.
    void SetError(int nErrType, int nErrCode, const char* lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    // The first call sets type 7, the code and the text and completes; later
    // calls change nothing. True when this call completed the job.
    BOOL SetLocalErrorAndComplete(int nErrCode, const char* lpszFormat, ...)
        __attribute__((format(printf, 3, 4)));
    BOOL SetErrorAndComplete(int nErrType, int nErrCode, const char* lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    BOOL SetCodeAndComplete(int nErrCode, const char* lpszFormat, ...)
        __attribute__((format(printf, 3, 4)));
    BOOL SetInfoAndComplete(const char* lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    // Completes as the fields stand; true only for the first completion.
    BOOL Complete();
    BOOL IsCompleted() const { return m_nCompleted.load() > 0; }
    // Waits for a waitable job to be handed back: true when it was within
    // nWaitMs (below 0: no limit); false at the time-out or for a job that
    // is not waitable.
    BOOL Wait(int nWaitMs);

    // Fields of the job (read by derived jobs; written under m_lock after
    // construction).
    DWORD m_dwRoutingID = 0;
    std::atomic<LONG> m_nRefs{1};
    CSkepCliModel* m_pCliModel;
    CSkepClient* m_pClient = nullptr;
    CSkepPeer* m_pPeer = nullptr;
    int m_nJobType;
    int m_nStep = 0;
    DWORD m_dwGenericFlags;
    std::uintptr_t m_dwUserValue;
    int m_nErrType = SKEP_ERR_NONE;
    int m_nErrCode = 0;
    char m_szErrText[1024] = {};
    std::atomic<LONG> m_nCompleted{0};
    std::unique_ptr<CSingleEvent> m_pWaitEvent;
    std::atomic<BYTE> m_bSubmitted{0};
    CSkepJobQueue* m_pJobQueue = nullptr;
    std::recursive_mutex m_lock;

private:
    BOOL CompleteWith(int nErrType, int nErrCode, bool bSetFields, const char* lpszFormat,
                      va_list args);
};
