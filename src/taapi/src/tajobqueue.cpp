#include "taapi/src/tajobqueue.h"

#include <chrono>
#include <cstring>

#include "taapi/src/tajob.h"

using kiv::taapi::IJob;

CTAJobQueue::CTAJobQueue(const char* pszName, kiv::taapi::TAJOBNOTIFYPROC lpNotify, void* pUserData)
    : m_strName(pszName ? pszName : ""), m_lpNotify(lpNotify), m_pUserData(pUserData) {}

CTAJobQueue::~CTAJobQueue() { Drain(); }

BOOL CTAJobQueue::SetV(const char* /*pszKey*/, va_list /*args*/) { return FALSE; }

BOOL CTAJobQueue::GetV(const char* pszKey, va_list args) {
    if (std::strcmp(pszKey, "Name") == 0) {
        *va_arg(args, const char**) = m_strName.c_str();
        return TRUE;
    }
    if (std::strcmp(pszKey, "Count") == 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        *va_arg(args, int*) = static_cast<int>(m_jobs.size());
        return TRUE;
    }
    return FALSE;
}

void CTAJobQueue::AddRef() { m_nRefs.fetch_add(1, std::memory_order_relaxed); }

int CTAJobQueue::Release() {
    const int nLeft = m_nRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (nLeft == 0) delete this;
    return nLeft;
}

IJob* CTAJobQueue::GetQueuedCompletionJob(DWORD dwWaitMs, DWORD* pdwLastError) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_jobs.empty() && dwWaitMs > 0) {
        m_cvPosted.wait_for(lock, std::chrono::milliseconds(dwWaitMs),
                            [this] { return !m_jobs.empty(); });
    }
    if (m_jobs.empty()) {
        if (pdwLastError) *pdwLastError = kiv::taapi::TA_WAIT_TIMEOUT;
        return nullptr;
    }
    IJob* pJob = m_jobs.front();
    m_jobs.pop_front();
    if (pdwLastError) *pdwLastError = 0;
    return pJob;
}

BOOL CTAJobQueue::Post(CTAJob* pJob) {
    pJob->AddRef();
    // The waiter is woken after the lock is given up, so that it does not
    // block on it at once; the queue's own reference keeps it alive until
    // then, whatever the waiter does with the job.
    AddRef();
    BOOL bNotify = FALSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_jobs.push_back(pJob);
        bNotify = m_lpNotify != nullptr;
    }
    m_cvPosted.notify_one();
    Release();
    return bNotify;
}

void CTAJobQueue::GetNotify(kiv::taapi::TAJOBNOTIFYPROC* plpNotify, void** ppUserData) const {
    std::lock_guard<std::mutex> lock(m_lock);
    *plpNotify = m_lpNotify;
    *ppUserData = m_pUserData;
}

void CTAJobQueue::SetNotify(kiv::taapi::TAJOBNOTIFYPROC lpNotify, void* pUserData) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_lpNotify = lpNotify;
    m_pUserData = pUserData;
}

void CTAJobQueue::Drain() {
    std::deque<IJob*> jobs;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        jobs.swap(m_jobs);
    }
    for (IJob* pJob : jobs) pJob->Release();
}
