// CKIVSession: sending jobs, and delivering events to the hooks and the
// host.
#include <cstring>
#include <string>

#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/SessionManager/KIVSession.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;
using kiv::taapi::IJob;

namespace {

// Job type of login and open jobs.
constexpr int kLoginJobType = 2;
// Results of the core's result table.
constexpr int kExecuteBadPointer = 8;
// Returned for a job other than a login or open while the session has neither logged in nor begun
// to.
constexpr int kLogining = 19;
// Returned by a closed session, and by an idle one that has just been told to connect; in both
// cases the job is not kept.
constexpr int kNotInitialized = 20;

}  // namespace

// Uses the caller's pJob, nJobType, pszClassName and nState, so it fits only where these names
// exist. The text must be a string literal, as it is joined to the format.
#define EXECUTE_LOG(pszWhat)                                                                                \
    FWLOG(XLOG_INFO, pszWhat " Client=%p,Job=%p; Type=%d,ClsName=%s,State=%d", GetClient(), pJob, nJobType, \
          pszClassName, nState)

// Sends a job, parks it until the login or answers it with an error, depending on the state. 0
// does not prove that it was sent: a hook may have taken it, it may be parked, or its error may
// come as an E_JobComplete event.
int CKIVSession::Execute(IJob* pJob) {
    if (!pJob) return kExecuteBadPointer;
    const char* pszClassName = nullptr;
    int nJobType = 0;
    pJob->Get("ObjClsName", &pszClassName);
    pJob->Get("JobType", &nJobType);
    pszClassName = Safe(pszClassName);
    std::string strLogName;
    if (std::strcmp(pszClassName, "CTAJob_InetTQL") == 0) {
        const char* pszName = nullptr;
        pJob->Get("Name", &pszName);
        strLogName = Safe(pszName);
    } else if (std::strcmp(pszClassName, "CTAJob_Redirect") == 0) {
        int nReqNo = 0;
        pJob->Get("ReqNo", &nReqNo);
        strLogName = std::to_string(nReqNo);
    }
    int nState = GetState();
    FWLOG(XLOG_INFO, "Execute Client=%p,Job=%p; Type=%d,ClsName=%s,State=%d,TQLName=%s", GetClient(), pJob, nJobType,
          pszClassName, nState, strLogName.c_str());
    // A closed session runs no action: the job would be taken and never
    // answered.
    if (m_bClosed) {
        EXECUTE_LOG("Execute Closed");
        return kNotInitialized;
    }

    SessionEvent sendEvent{E_Execute, this, pJob};
    // Walks a copy of the list, so the hooks run without the lock. The first one to return 1 takes
    // the job and ends the sending.
    for (IEventHook* pHook : CopyHooks()) {
        if (pHook->OnSendBefore(this, &sendEvent) != 1) continue;
        FWLOG(XLOG_NOTICE, "OnSendBefore Ret Stop Point=%p,HookName=%s,pIJob=%p", pHook, Safe(pHook->GetHookName()),
              pJob);
        nState = GetState();
        if (nState != SS_ReConWait) return 0;
        // A request is pending: the link is reopened.
        EXECUTE_LOG("Execute Active");
        return FireEvent(E_ReConnect, nullptr);
    }

    bool bWait = false;
    bool bUseJobCache = false;
    {
        std::unique_lock<std::recursive_mutex> lock(m_eventLock);
        // Read again under the lock, since the hooks may have changed it, and together with the
        // flags it is judged with.
        nState = GetState();
        if (!m_bIsLogin && !m_bHasLogined && nJobType != kLoginJobType) {
            lock.unlock();
            EXECUTE_LOG("Execute SetReturn(State_Logining)");
            return kLogining;
        }
        if (nState == SS_Idle) {
            lock.unlock();
            EXECUTE_LOG("Execute Connect");
            Connect();
            return kNotInitialized;
        }
        // Waits while the link rests, while it is reopened after an earlier login, or while a
        // login is running. Login jobs pass during the login, as it would otherwise wait for
        // itself.
        bWait = nState == SS_ReConWait || (nState == SS_Connect && !m_bIsConnected && m_bHasLogined) ||
                (nState == SS_Logining && nJobType != kLoginJobType);
        bUseJobCache = m_bUseJobCache;
    }
    if (!bWait) {
        EXECUTE_LOG("Execute Send");
        return FireEvent(E_Execute, pJob);
    }

    if (bUseJobCache) {
        // Kept until the login with a reference of its own.
        pJob->Set("AddRef");
        int nResult = PostEvent(E_PreRunExecute, SS_LoginOK, pJob);
        EXECUTE_LOG("Execute AddPreRunES");
        if (nResult != 0) {
            // The job was not parked, so no replay will give this reference back.
            pJob->Release();
            return nResult;
        }
    } else {
        pJob->Set("ErrType", kReconnectingErrType);
        pJob->Set("ErrCode", kReconnectingErrCode);
        pJob->Set("ErrInfo", kReconnectingText);
        Deliver(E_JobComplete, pJob);
        EXECUTE_LOG("Execute PushEven");
    }
    // An open or a login is already under way here; from SS_ReConWait the link has to be started
    // by this call.
    if (nState == SS_Connect || nState == SS_Logining) {
        EXECUTE_LOG("Execute SS_Connect");
        return 0;
    }
    FWLOG(XLOG_INFO, "[Connect]业务触发重连 Client=%p", GetClient());
    Connect();
    return 0;
}

// Runs a job that was sent directly or replayed from the queue, and marks the link as used, which
// puts off the idle close in OnTime. The two differ in the reference: only a replayed job gives
// one back.
int CKIVSession::InExecute(int nEvent, int nState, IJob* pJob) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        m_tLastExecTime = AppClockNowSeconds();
    }
    LogJob("InExecute", nEvent, nState, pJob);
    if (!pJob) return 0;
    pJob->Execute();
    // The reference a kept job was kept with.
    if (nEvent == E_PreRunExecute) pJob->Release();
    return 0;
}

int CKIVSession::RevcJob(int nEvent, int nState, IJob* pJob) {
    LogJob("RevcJob", nEvent, nState, pJob);
    Deliver(nEvent, pJob);
    return 0;
}

int CKIVSession::InNotify(int nEvent, int nState, IJob* pJob) {
    LogJob("InNotify", nEvent, nState, pJob);
    // A link that comes up after an earlier login is announced as a reconnect.
    const bool bReconnected = nEvent == E_Connected && m_bHasLogined;
    Deliver(bReconnected ? E_ReConnected : nEvent, pJob);
    return 0;
}

int CKIVSession::OnSessionLoginSuccess() {
    for (IEventHook* pHook : CopyHooks()) {
        FWLOG(XLOG_INFO, "CKIVSession OnSessionLoginSuccess Point=%p,Name=%s", pHook, Safe(pHook->GetHookName()));
        pHook->OnSessionLoginSuccess(this);
    }
    return 0;
}

int CKIVSession::InExitStart(int nEvent, int nState, IJob* pJob) {
    LogJob("InExitStart", nEvent, nState, pJob);
    DeliverExitRecord(E_ExitStart, "exit start");
    return 0;
}

// Ends the session once: it returns early if the session is closed or a close is pending. The
// hooks and the exit record are for sessions that have logged in.
int CKIVSession::InExit(int nEvent, int nState, IJob* pJob) {
    LogJob("InExit", nEvent, nState, pJob);
    bool bLogined = false;
    HookList hooks;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        if (m_bClosed || m_bClosePending) return 0;
        m_bHasConnected = false;
        m_bCloseAfterEvent = true;
        bLogined = m_bHasLogined;
        if (bLogined) hooks = m_hooks;
    }
    if (bLogined) {
        for (IEventHook* pHook : hooks) pHook->OnSessionExit(this);
        DeliverExitRecord(E_ExitComplete, "exit complete");
    }
    // Set after the hooks have run, because from here on Execute turns jobs away.
    m_bClosed = true;
    return 0;
}

void CKIVSession::DeliverExitRecord(int nEvent, const char* pszText) {
    IJob* pJob = CreateJob("CTAJob_Null", 0, 7);
    if (!pJob) return;
    pJob->Set("ErrType", 0);
    pJob->Set("ErrCode", 0);
    pJob->Set("ErrInfo", pszText);
    Deliver(nEvent, pJob);
    pJob->Release();
}

// Puts the delivery off until the running event is done, so hooks do not run in the middle of an
// action. The session and the job are each held by a reference until then.
void CKIVSession::Deliver(int nEvent, IJob* pJob) {
    if (pJob) pJob->Set("AddRef");
    AddRef();
    RunAfterEvent([this, nEvent, pJob] {
        // The references taken for the wait go back however the hooks end.
        struct Hold {
            CKIVSession* pSession;
            IJob* pJob;
            ~Hold() {
                if (pJob) pJob->Release();
                pSession->Release();
            }
        } hold{this, pJob};
        SessionEvent event{nEvent, this, pJob};
        OnRecvAfter(&event, FALSE);
    });
}

// Passes an event through the hooks, the time-out count, a queue and the host's notification, in
// that order. A hook that returns 1 ends it there, so the event is neither counted nor queued.
// Background sessions deliver nothing.
int CKIVSession::OnRecvAfter(SessionEvent* pEvent, BOOL) {
    if (!pEvent) return 0;
    IMsgNotify* pNotify = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        if (m_bIsBackground) return 0;
        pNotify = m_pNotify;
    }
    IJob* pJob = pEvent->pJob;
    const int nEvent = pEvent->nEvent;
    if (nEvent == E_JobComplete || nEvent == E_DisCon || nEvent == E_Push) {
        HookList hooks = CopyHooks();
        // The reverse of the order in Execute: the hook that saw a job last on its way out sees
        // the answer first.
        for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
            if ((*it)->OnRecvAfter(this, pEvent) != 1) continue;
            FWLOG(XLOG_NOTICE, "OnRecvAfter Ret Stop Point=%p,HookName=%s,pIJob=%p", *it, Safe((*it)->GetHookName()),
                  pJob);
            return 0;
        }
    }

    int nErrType = 0;
    int nErrCode = 0;
    if (pJob) {
        pJob->Get("ErrType", &nErrType);
        pJob->Get("ErrCode", &nErrCode);
    }
    bool bDrop = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        if (nErrType == kiv::taapi::TAERR_TYPE_LOCAL && nErrCode == kiv::taapi::TAERR_TIMEOUT) {
            // Counts time-outs in a row. With a limit of 3, two time-outs and another event start
            // again at 0, while a third time-out drops the link.
            if (++m_wTimeOutCount >= m_wMaxTimeOutTimes) {
                m_wTimeOutCount = 0;
                bDrop = true;
            }
        } else {
            m_wTimeOutCount = 0;
        }
    }
    // That many engine time-outs in a row: the link is dropped.
    if (bDrop) FireEvent(E_TODisCon, pJob);

    bool bOwnList = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        bOwnList = m_wPushQueueTag != 0;
        if (bOwnList) {
            // The queued event outlives the caller's hold on the job, so the list keeps a
            // reference of its own.
            if (pJob) pJob->Set("AddRef");
            m_events.push_back(*pEvent);
        }
    }
    if (!bOwnList) {
        if (CKIVSSManager* pManager = m_pManager) pManager->PushEvent(pEvent);
    }
    // Comes after the queueing, so a host that reacts at once finds the event there.
    if (pNotify) pNotify->OnMsgNotify();
    return 0;
}
