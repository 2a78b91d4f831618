#include "skepsock/skepjob.h"

#include <cstdio>

#include "skepsock/skepclient.h"
#include "skepsock/skepclimodel.h"
#include "skepsock/skepjobqueue.h"
#include "skepsock/skeppeer.h"
#include "vezeveza/check.h"

CSkepJob::CSkepJob(CSkepCliModel* pCliModel, int nJobType, DWORD dwGenericFlags,
                   std::uintptr_t dwUserValue)
    : m_pCliModel(pCliModel),
      m_nJobType(nJobType),
      m_dwGenericFlags(dwGenericFlags),
      m_dwUserValue(dwUserValue) {
    if (m_dwGenericFlags & SKEP_JOB_WAITABLE) m_pWaitEvent = std::make_unique<CSingleEvent>();
    // The self-reference of an asynchronous job lasts until it is handed
    // back.
    if (m_dwGenericFlags & SKEP_JOB_ASYNC) ++m_nRefs;
    if (m_pCliModel) m_pCliModel->RegisterJob(this);
}

CSkepJob::~CSkepJob() { SetClientAndPeer(nullptr, nullptr); }

void CSkepJob::OnEvent(CSkepPeer* pPeer, CSkepTransaction* pTrans) {
    CSkepCliModel* model = pPeer ? pPeer->GetCliModel() : m_pCliModel;
    if (model) model->ReleaseTransaction(pTrans, CLIB_SOURCE_NAME);
}

void CSkepJob::OnLifeEvent(CSkepPeer*, int) {}

LONG CSkepJob::AddRef() { return ++m_nRefs; }

LONG CSkepJob::DelRef() {
    LONG refs = --m_nRefs;
    if (refs == 0) Destroy();
    return refs;
}

void CSkepJob::Destroy() { delete this; }

LONG CSkepJob::AddRef(const char*, int) { return AddRef(); }

LONG CSkepJob::DelRef(const char*, int) { return DelRef(); }

void CSkepJob::Submit() {
    m_bSubmitted = 1;
    if (m_dwGenericFlags & SKEP_JOB_ASYNC) {
        CSkepJobQueue* queue = m_pJobQueue;
        if (!queue && m_pCliModel) queue = m_pCliModel->GetDefaultJobQueue();
        if (queue) queue->Post(this);
        DelRef();  // the self-reference; the queue holds its own
        return;
    }
    if (m_pWaitEvent) m_pWaitEvent->Set(TRUE, 1);
}

void CSkepJob::SetClientAndPeer(CSkepClient* pClient, CSkepPeer* pPeer) {
    if (pClient) pClient->AddRef();
    if (pPeer) pPeer->AddRef();
    CSkepClient* oldClient;
    CSkepPeer* oldPeer;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        oldClient = m_pClient;
        oldPeer = m_pPeer;
        m_pClient = pClient;
        m_pPeer = pPeer;
        if (pPeer) m_dwRoutingID = pPeer->m_dwRoutingID;
    }
    if (oldClient) oldClient->DelRef();
    if (oldPeer) oldPeer->DelRef();
}

void CSkepJob::SetError(int nErrType, int nErrCode, const char* lpszFormat, ...) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_nErrType = nErrType;
    m_nErrCode = nErrCode;
    m_szErrText[0] = '\0';
    if (!lpszFormat) return;
    va_list args;
    va_start(args, lpszFormat);
    std::vsnprintf(m_szErrText, sizeof(m_szErrText), lpszFormat, args);
    va_end(args);
}

BOOL CSkepJob::CompleteWith(int nErrType, int nErrCode, bool bSetFields, const char* lpszFormat,
                            va_list args) {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_nCompleted.load() > 0) return FALSE;
        if (bSetFields) {
            m_nErrType = nErrType;
            m_nErrCode = nErrCode;
            std::vsnprintf(m_szErrText, sizeof(m_szErrText), lpszFormat ? lpszFormat : "", args);
        }
    }
    return Complete();
}

BOOL CSkepJob::SetLocalErrorAndComplete(int nErrCode, const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    BOOL done = CompleteWith(SKEP_ERR_LOCAL, nErrCode, true, lpszFormat, args);
    va_end(args);
    return done;
}

BOOL CSkepJob::SetErrorAndComplete(int nErrType, int nErrCode, const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    BOOL done = CompleteWith(nErrType, nErrCode, true, lpszFormat, args);
    va_end(args);
    return done;
}

BOOL CSkepJob::SetCodeAndComplete(int nErrCode, const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    BOOL done = CompleteWith(SKEP_ERR_NONE, nErrCode, true, lpszFormat, args);
    va_end(args);
    return done;
}

BOOL CSkepJob::SetInfoAndComplete(const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    BOOL done = CompleteWith(SKEP_ERR_NONE, 0, true, lpszFormat, args);
    va_end(args);
    return done;
}

BOOL CSkepJob::Complete() {
    if (m_nCompleted.fetch_add(1) != 0) return FALSE;
    if (m_pCliModel) {
        m_pCliModel->OnJobCompleted(this);
    } else {
        AddRef();
        Submit();
        DelRef();
    }
    return TRUE;
}

BOOL CSkepJob::Wait(int nWaitMs) {
    if (!m_pWaitEvent) return FALSE;
    if (!m_pWaitEvent->Wait(nWaitMs)) return FALSE;
    m_pWaitEvent->Set(TRUE, 1);  // later waiters see it too
    return TRUE;
}
