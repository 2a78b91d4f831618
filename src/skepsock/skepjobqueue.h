// CSkepJobQueue: a completion queue of finished jobs. Posting takes a
// reference to the job; the consumer receives it with that reference and
// releases it (DelRef) when done.
//
// Thread-safe; any number of threads post and take.
#pragma once

#include <deque>
#include <mutex>

#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/gnu2win.h"

class CSkepJob;

class CSkepJobQueue {
public:
    // Called (when set) after each post, on the posting thread, without the
    // queue's lock.
    using NOTIFYPROC = void (*)(void* pUserData);

    CSkepJobQueue();
    // Releases the jobs still queued.
    virtual ~CSkepJobQueue();
    CSkepJobQueue(const CSkepJobQueue&) = delete;
    CSkepJobQueue& operator=(const CSkepJobQueue&) = delete;

    void SetNotify(NOTIFYPROC lpProc, void* pUserData);
    void Post(CSkepJob* pJob);
    // The oldest job with its reference, waiting up to nWaitMs (below 0: no
    // limit); null after the wait, with SOCKERR_WAIT_TIMEOUT in *pnError
    // (when given).
    CSkepJob* GetQueuedCompletionJob(int nWaitMs, int* pnError = nullptr);
    int GetCount() const;

private:
    mutable std::mutex m_lock;
    std::deque<CSkepJob*> m_jobs;
    CSingleEvent m_event;
    NOTIFYPROC m_lpNotify = nullptr;
    void* m_pNotifyData = nullptr;
};
