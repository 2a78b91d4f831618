#include "taapi/src/tajobqueue.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>

#include "taapi/src/tajob.h"
#include "taapi/src/tapeer.h"

using kiv::taapi::IJob;

CTAJobQueue::CTAJobQueue(const char* pszName, kiv::taapi::TAJOBNOTIFYPROC lpNotify, void* pUserData)
    : m_strName(pszName ? pszName : ""), m_lpNotify(lpNotify), m_pUserData(pUserData) {}

CTAJobQueue::~CTAJobQueue() {
    Drain();
    SetAnswerLink(nullptr);
}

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
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwWaitMs);
    std::unique_lock<std::mutex> lock(m_lock);
    while (m_jobs.empty() && dwWaitMs > 0) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (!m_pAnswerLink || m_bServing || !m_waitSet.IsValid()) {
            m_cvPosted.wait_until(lock, until, [this] { return !m_jobs.empty(); });
            break;
        }
        CTAPeer* pLink = m_pAnswerLink;
        pLink->AddRef();
        m_bServing = TRUE;
        m_server = std::this_thread::get_id();
        lock.unlock();
        const BOOL bServed = pLink->ServeAnswers(
            m_waitSet, static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX)));
        lock.lock();
        m_bServing = FALSE;
        m_waitSet.Silence();
        CTAPeer* pDropped = nullptr;
        if (!bServed && m_pAnswerLink == pLink) std::swap(pDropped, m_pAnswerLink);
        lock.unlock();
        pLink->Release();
        if (pDropped) pDropped->Release();
        lock.lock();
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
        // Rung under the lock, so that the taker finds the ring in place
        // when it stops reading, and takes it away.
        if (m_bServing && m_server != std::this_thread::get_id()) m_waitSet.Ring();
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

void CTAJobQueue::SetAnswerLink(CTAPeer* pPeer) {
    CTAPeer* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_pAnswerLink == pPeer) return;
        if (pPeer) pPeer->AddRef();
        pOld = m_pAnswerLink;
        m_pAnswerLink = pPeer;
    }
    if (pOld) pOld->Release();
}

void CTAJobQueue::DropAnswerLink(CTAPeer* pPeer) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_pAnswerLink != pPeer) return;
        m_pAnswerLink = nullptr;
    }
    pPeer->Release();
}

void CTAJobQueue::Drain() {
    std::deque<IJob*> jobs;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        jobs.swap(m_jobs);
    }
    for (IJob* pJob : jobs) pJob->Release();
}
