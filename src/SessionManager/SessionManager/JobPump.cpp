// The job pump: every job the engine finishes into its default queue
// becomes an event of the session whose client ran it.
#include <cstring>
#include <exception>
#include <mutex>

#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/SessionManager/KIVSession.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;
using kiv::taapi::IJob;

namespace {

struct JobEventEntry {
    const char* pszClassName;
    int nEvent;
};

constexpr JobEventEntry kJobEvents[] = {
    {"CTAJob_Time", E_Time},     {"CTAJob_OpenEx", E_OpenComplete}, {"CTAJob_Open", E_OpenComplete},
    {"CTAJob_Closed", E_DisCon}, {"CTAJob_CloseEx", E_None},        {"CTAJob_Close", E_None},
};

constexpr const char* kPushClasses[] = {
    "CTAJob_PushingX7ByRoute",
    "CTAJob_PushingX7ByRoam",
    "CTAJob_PushingX7ByChain",
};

// The push type of a kick-out.
constexpr int kKickOutPush = 102;
// The job type of requests, which pushes take.
constexpr int kPumpJobType = 5;

// Gives back one reference when it goes, whatever ends the handling.
template <class T>
struct ReleaseAtEnd {
    T* p;
    ~ReleaseAtEnd() {
        if (p) p->Release();
    }
};

}  // namespace

void CKIVSSManager::OnJobNotify(void* pUserData) {
    if (pUserData) static_cast<CKIVSSManager*>(pUserData)->OnJobNotify();
}

void CKIVSSManager::OnJobNotify() {
    kiv::taapi::IJobQueue* pQueue = m_pJobQueue;
    if (!pQueue) return;
    const std::lock_guard<std::mutex> pump(m_pumpLock);
    DWORD dwLastError = 0;
    IJob* pIJob = pQueue->GetQueuedCompletionJob(1, &dwLastError);
    FWLOG(XLOG_INFO, "MSG pIJob =%p,dwLastError=%d", pIJob, static_cast<int>(dwLastError));
    if (!pIJob) return;
    ReleaseAtEnd<IJob> jobHold{pIJob};
    try {
        kiv::taapi::IClient* pClient = nullptr;
        const char* pszClassName = nullptr;
        pIJob->Get("Client", &pClient);
        pIJob->Get("ObjClsName", &pszClassName);
        pszClassName = Safe(pszClassName);
        // The reference is taken under the manager's lock: a session being
        // destroyed is either still whole or not found.
        CKIVSession* pSession = FindSessionByClientRef(pClient);
        ReleaseAtEnd<CKIVSession> sessionHold{pSession};
        if (std::strcmp(pszClassName, "CTAJob_Time") != 0)
            FWLOG(XLOG_INFO, "MSG KIVSession=%p;Client=%p;ObjClsName=%s", pSession, pClient, pszClassName);
        if (pSession) pSession->OnJobEvent(pIJob);
    } catch (const std::exception& e) {
        FWLOG(XLOG_ERR, "CKIVSSManager OnJobNotify pIJob=%p 处理异常: %s", pIJob, e.what());
    } catch (...) {
        FWLOG(XLOG_ERR, "CKIVSSManager OnJobNotify pIJob=%p 处理异常", pIJob);
    }
}

int CKIVSession::JobToEvent(const char* pszClassName, IJob* pJob) {
    pszClassName = Safe(pszClassName);
    for (const JobEventEntry& entry : kJobEvents) {
        if (std::strcmp(pszClassName, entry.pszClassName) == 0) return entry.nEvent;
    }
    for (const char* pszPush : kPushClasses) {
        if (std::strcmp(pszClassName, pszPush) != 0) continue;
        int nPushType = 0;
        if (pJob) pJob->Get("PushType", &nPushType);
        return nPushType == kKickOutPush ? E_PKickout : E_Push;
    }
    return E_JobComplete;
}

void CKIVSession::OnJobEvent(IJob* pJob) {
    if (!pJob) return;
    const char* pszClassName = nullptr;
    pJob->Get("ObjClsName", &pszClassName);
    pszClassName = Safe(pszClassName);
    const int nEvent = JobToEvent(pszClassName, pJob);
    if (nEvent == E_PKickout || nEvent == E_Push) pJob->Set("JobType", kPumpJobType);
    if (nEvent == E_Time) {
        OnTime(pJob);
        return;
    }
    FWLOG(XLOG_INFO, "Event Client=%p;Event=%d;Satte=%d,ObjClsName=%s", GetClient(), nEvent, GetState(), pszClassName);
    if (nEvent == E_DisCon) {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        FWLOG(XLOG_INFO, "[Connect]网络断开(SessionName=%s,Cluster=%s,HostID=%d);", m_szSessionName, m_szClusterID,
              m_nHostID);
    }
    FireEvent(nEvent, pJob);
}
