// CKIVSession: construction, Init, the operations that fire events, hooks,
// the event list and the dispatch of the table's actions.
#include "SessionManager/SessionManager/KIVSession.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>

#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;
using kiv::taapi::IJob;

namespace {

// Events being fired on this thread, and what their actions left to do
// once the outermost one has made its state changes.
thread_local int t_nEventDepth = 0;
thread_local std::vector<std::function<void()>> t_afterEvent;
thread_local bool t_bRunningAfterEvent = false;

// Runs what the events of this thread left, including what that work leaves
// in turn; an exception of one item is passed on once the rest has run.
void RunLeftWork() {
    t_bRunningAfterEvent = true;
    std::exception_ptr pFirst;
    while (!t_afterEvent.empty()) {
        std::vector<std::function<void()>> work;
        work.swap(t_afterEvent);
        for (std::function<void()>& f : work) {
            try {
                f();
            } catch (...) {
                if (!pFirst) pFirst = std::current_exception();
            }
        }
    }
    t_bRunningAfterEvent = false;
    if (pFirst) std::rethrow_exception(pFirst);
}

}  // namespace

#define SESSION_LOG(pszWhat) FWLOG(XLOG_INFO, "CKIVSession " pszWhat " Session=%p,Client=%p", this, GetClient())

CKIVSession::CKIVSession(CKIVSSManager* pManager, const char* pszName, IAppCore* pAppCore)
    : m_pManager(pManager),
      m_pAppCore(pAppCore),
      m_pEngine(pManager ? pManager->GetEngine() : nullptr),
      m_tLastExecTime(AppClockNowSeconds()),
      m_tLastFailTime(m_tLastExecTime) {
    clibSnprintf(m_szSessionName, sizeof m_szSessionName, "%s", Safe(pszName));
}

CKIVSession::~CKIVSession() {
    for (SessionEvent& event : m_events) {
        if (event.pJob) event.pJob->Release();
    }
    for (const QueuedEvent& entry : TakeAllQueued()) {
        if (entry.nEvent == E_PreRunExecute && entry.pParam) static_cast<IJob*>(entry.pParam)->Release();
    }
    SESSION_LOG("~CKIVSession");
    if (kiv::taapi::IClient* pClient = m_pClient.exchange(nullptr)) pClient->Release();
}

LONG CKIVSession::AddRef() { return ++m_nRefs; }

LONG CKIVSession::Release() {
    if (--m_nRefs != 0) return 0;
    delete this;
    return 1;
}

ISessionManager* CKIVSession::GetSessionManager() { return m_pManager; }

void CKIVSession::DetachFromManager() {
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    m_pManager = nullptr;
}

int CKIVSession::GetLocalAnsJobType(JsonVariant*, const char*, const char*, int, const char*, bool) { return 5; }

// ---- Init and the operations that fire events -----------------------------------

BOOL CKIVSession::Init(IMsgNotify* pNotify, DWORD dwConnOption, const char* pszClusterID) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        clibSnprintf(m_identity.szValue11, sizeof m_identity.szValue11, "%s", m_szSessionName);
        clibSnprintf(m_szClusterID, sizeof m_szClusterID, "%s", Safe(pszClusterID));
        m_properties["ClusterID"] = m_szClusterID;
    }
    ILocalCfg* pSystemCfg = m_pAppCore ? m_pAppCore->GetSystemCfg() : nullptr;
    m_bSetHostFailStopBalance =
        pSystemCfg && pSystemCfg->GetIntDef("Public", "SetHostFailStopBalance", -1, -1, false) == 1;

    // The cluster's configured host; the table is not installed yet, so the
    // E_ChangeNet these options fire changes nothing.
    char szHost[32] = {};
    bool bBalance = true;
    if (m_pAppCore && m_pAppCore->GetClusterHost(m_szClusterID, szHost, sizeof szHost, &bBalance)) {
        if (bBalance) SetOpt("UseBalance", 1);
        else SetOpt("HostID", szHost);
    }

    char szClassName[32];
    int nClusterID = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        m_pNotify = pNotify;
        m_dwConnOption = dwConnOption;
        m_bIsBackground = (dwConnOption & CO_BACKGROUND) != 0;
        clibSnprintf(szClassName, sizeof szClassName, "%s", m_szClassName);
        nClusterID = std::atoi(m_szClusterID);
    }
    WORD wRows = 0;
    const StateRow* pRows = GetSessionTable(&wRows);
    CSStateMachine::Init(pRows, wRows, SS_Idle);

    if (!m_pClient) {
        kiv::taapi::IClient* pClient = m_pEngine ? m_pEngine->CreateClient(szClassName, nClusterID) : nullptr;
        if (!pClient) {
            FWLOG(XLOG_ERR, "CKIVSession Init Session=%p,ClassName=%s 创建Client失败", this, szClassName);
            return FALSE;
        }
        m_pClient = pClient;
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        if (m_cSeparator) pClient->Set("Separator", static_cast<int>(m_cSeparator));
        SendIdentity();
    }
    FireEvent(E_Init, nullptr);
    m_bClosed = false;
    SESSION_LOG("Init");
    return TRUE;
}

void CKIVSession::RunAfterEvent(std::function<void()> work) {
    if (t_nEventDepth > 0) {
        t_afterEvent.push_back(std::move(work));
        return;
    }
    work();
}

void CKIVSession::RunJobAfterEvent(IJob* pJob) {
    RunAfterEvent([pJob] {
        pJob->Execute();
        pJob->Release();
    });
}

int CKIVSession::FireEvent(int nEvent, void* pParam) {
    int nResult = 0;
    ++t_nEventDepth;
    try {
        nResult = CSStateMachine::FireEvent(nEvent, pParam);
    } catch (...) {
        --t_nEventDepth;
        throw;
    }
    bool bRest = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        if (m_bCloseAfterEvent) m_bClosed = true;
        bRest = m_bRestInReConWait;
        m_bRestInReConWait = false;
    }
    if (bRest) SetState(SS_ReConWait);
    // The state changes are made: the jobs the actions started may finish now
    // and find the new state, and the host hears of the event's records once
    // the session rests where it waits for what comes next.
    if (--t_nEventDepth == 0 && !t_bRunningAfterEvent) RunLeftWork();
    return nResult;
}

int CKIVSession::Exit(BOOL bDetach) {
    SESSION_LOG("Exit");
    if (!bDetach) return FireEvent(E_Exit, nullptr);
    // The manager's reference may be the last: keep the session until the
    // end of this call.
    TReferHold<CKIVSession> self(this);
    bool bUseJobCache = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        m_bClosed = true;
        m_bIsLogin = false;
        bUseJobCache = m_bUseJobCache;
    }
    // With the session closed the kept jobs' action no longer runs: this
    // only takes them out of the queue (OnAction gives their references
    // back).
    if (bUseJobCache) ReplayQueuedAs(SS_LoginOK);
    FireEvent(E_Exit, nullptr);
    if (CKIVSSManager* pManager = m_pManager) pManager->DetachSession(this);
    return 0;
}

int CKIVSession::Connect() {
    SESSION_LOG("Connect");
    return FireEvent(E_Connect, nullptr);
}

int CKIVSession::ReConnect() {
    SESSION_LOG("ReConnect");
    return FireEvent(E_ReConnect, nullptr);
}

int CKIVSession::CommitLoginSuccess() {
    SESSION_LOG("CommitLoginSuccess");
    bool bUseJobCache = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        m_bIsLogin = true;
        m_bHasLogined = true;
        bUseJobCache = m_bUseJobCache;
    }
    int nResult = FireEvent(E_LoginSuccess, nullptr);
    if (bUseJobCache) ReplayQueuedAs(SS_LoginOK);
    return nResult;
}

int CKIVSession::AbortLoginOperator() {
    SESSION_LOG("AbortLoginOperator Exit");
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        m_bIsLogin = false;
    }
    int nResult = FireEvent(E_AbortLogin, nullptr);
    for (IEventHook* pHook : CopyHooks()) pHook->OnSessionLoginAbort(this);
    return nResult;
}

int CKIVSession::ExitStart() {
    SESSION_LOG("ExitStart Exit");
    return FireEvent(E_ExitStart, nullptr);
}

int CKIVSession::ExitComplete() {
    SESSION_LOG("ExitComplete Exit");
    return FireEvent(E_ExitComplete, nullptr);
}

int CKIVSession::GetState() { return GetCurrentState(); }

// ---- Hooks, the event list and the addresses -------------------------------------

int CKIVSession::AddEventHook(IEventHook* pHook) {
    if (!pHook) return 0;
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    if (std::find(m_hooks.begin(), m_hooks.end(), pHook) == m_hooks.end()) m_hooks.push_back(pHook);
    return 0;
}

int CKIVSession::RemoveEventHook(IEventHook* pHook) {
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    auto it = std::find(m_hooks.begin(), m_hooks.end(), pHook);
    if (it != m_hooks.end()) m_hooks.erase(it);
    return 0;
}

int CKIVSession::RemoveAllEventHooks() {
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    m_hooks.clear();
    return 0;
}

CKIVSession::HookList CKIVSession::CopyHooks() {
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    return m_hooks;
}

BOOL CKIVSession::PopEvent(SessionEvent* pEvent) {
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    if (m_events.empty() || !pEvent) return FALSE;
    *pEvent = m_events.front();
    m_events.pop_front();
    return TRUE;
}

void CKIVSession::GetEthernetIp(char* pszBuffer, int nSize) {
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    if (pszBuffer && nSize > 0) clibSnprintf(pszBuffer, nSize, "%s", m_szEthernetIp);
}

void CKIVSession::GetInternetIp(char* pszBuffer, int nSize) {
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    if (pszBuffer && nSize > 0) clibSnprintf(pszBuffer, nSize, "%s", m_szInternetIp);
}

CKIVSession* CKIVSession::FindSessionRef(const char* pszName) {
    CKIVSSManager* pManager = m_pManager;
    return pManager ? pManager->FindSessionRef(pszName) : nullptr;
}

void CKIVSession::LogJob(const char* pszWhat, int nEvent, int nState, IJob* pJob) {
    FWLOG(XLOG_INFO, "CKIVSession %s Session=%p,Client=%p,Event=%d,State=%d,Job=%p", pszWhat, this, GetClient(), nEvent,
          nState, pJob);
}

// ---- Actions ---------------------------------------------------------------------

int CKIVSession::OnAction(int nAction, int nEvent, int nState, void* pParam) {
    auto* pJob = static_cast<IJob*>(pParam);
    if (m_bClosed) {
        // A kept job taken out of the queue of a closed session gives back the
        // reference it was kept with.
        if (nAction == SA_InExecute && nEvent == E_PreRunExecute && pJob) pJob->Release();
        return 1;
    }
    switch (nAction) {
        case SA_OnInit: LogJob("CreateJob", nEvent, nState, pJob); return 0;
        case SA_Pass: return 0;
        case SA_GeneralCL: return GeneralCL(nEvent, nState, pJob);
        case SA_DisConnect: return DisConnect(nEvent, nState, pJob);
        case SA_ConnectIn: return ConnectIn(nEvent, nState, pJob);
        case SA_ConnCpl: return ConnCpl(nEvent, nState, pJob);
        case SA_DisConnCpl: return DisConnCpl(nEvent, nState, pJob);
        case SA_Dormancy: return Dormancy(nEvent, nState, pJob);
        case SA_InNotify: return InNotify(nEvent, nState, pJob);
        case SA_InExecute: return InExecute(nEvent, nState, pJob);
        case SA_RevcJob: return RevcJob(nEvent, nState, pJob);
        case SA_InExitStart: return InExitStart(nEvent, nState, pJob);
        case SA_InExit: return InExit(nEvent, nState, pJob);
        case SA_OnSessionLoginSuccess: return OnSessionLoginSuccess();
        default: return 1;
    }
}

void CKIVSession::OnQueuedDropped(const QueuedEvent& entry) {
    if (entry.nEvent != E_PreRunExecute || !entry.pParam) return;
    // A kept job whose replay was cut short comes back failed, as a job sent
    // while reconnecting without the cache would.
    auto* pJob = static_cast<IJob*>(entry.pParam);
    if (!m_bClosed) {
        pJob->Set("ErrType", kReconnectingErrType);
        pJob->Set("ErrCode", kReconnectingErrCode);
        pJob->Set("ErrInfo", kReconnectingText);
        Deliver(E_JobComplete, pJob);
    }
    pJob->Release();
}
