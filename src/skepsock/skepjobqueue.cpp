#include "skepsock/skepjobqueue.h"

#include "clibmiscadv/sockerr.h"
#include "skepsock/skepjob.h"

CSkepJobQueue::CSkepJobQueue() = default;

CSkepJobQueue::~CSkepJobQueue() {
    for (CSkepJob* job : m_jobs) job->DelRef();
}

void CSkepJobQueue::SetNotify(NOTIFYPROC lpProc, void* pUserData) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lpNotify = lpProc;
    m_pNotifyData = pUserData;
}

void CSkepJobQueue::Post(CSkepJob* pJob) {
    if (!pJob) return;
    pJob->AddRef();
    NOTIFYPROC notify;
    void* data;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_jobs.push_back(pJob);
        notify = m_lpNotify;
        data = m_pNotifyData;
    }
    m_event.Set(FALSE, 1);
    if (notify) notify(data);
}

CSkepJob* CSkepJobQueue::GetQueuedCompletionJob(int nWaitMs, int* pnError) {
    // Each post adds one signal, so a signal taken means a job is there.
    if (!m_event.Wait(nWaitMs)) {
        if (pnError) *pnError = SOCKERR_WAIT_TIMEOUT;
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    CSkepJob* job = m_jobs.front();
    m_jobs.pop_front();
    if (pnError) *pnError = 0;
    return job;
}

int CSkepJobQueue::GetCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_jobs.size());
}
