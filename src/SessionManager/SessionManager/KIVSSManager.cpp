// CKIVSSManager: the engine, the registry of sessions, the hooks every
// session receives and the manager's event list.
#include "SessionManager/SessionManager/KIVSSManager.h"

#include <algorithm>
#include <cstring>

#include "SessionManager/SessionManager/KIVSession.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "taapi/taapi.h"
#include "taapi/taengine.h"

using namespace kiv::mobile;

namespace {

// Results of Init.
constexpr int kNoEngine = 10;
constexpr int kEngineNotStarted = 11;

// The language manager the engine's texts are read through.
constexpr int kLanguageArena = 10240;

}  // namespace

CKIVSSManager::CKIVSSManager(IAppCore* pAppCore, PFN_CREATEENGINE pfnCreateEngine)
    : m_pAppCore(pAppCore), m_pfnCreateEngine(pfnCreateEngine ? pfnCreateEngine : &CTAEngine::CreateInstance) {}

CKIVSSManager::~CKIVSSManager() {
    if (!m_bExited) Exit();
}

ISessionManager* CreateKIVSessionManager(IAppCore* pAppCore) { return new CKIVSSManager(pAppCore); }

// ---- Options ---------------------------------------------------------------------

int CKIVSSManager::SetOpt(const char* pszKey, ...) {
    va_list args;
    va_start(args, pszKey);
    if (std::strcmp(Safe(pszKey), "SetLogLevel") == 0) {
        int nLevel = va_arg(args, int);
        if (m_pEngine) m_pEngine->Set("LogLv", nLevel);
    }
    va_end(args);
    return 0;
}

int CKIVSSManager::GetOpt(const char* pszKey, ...) {
    va_list args;
    va_start(args, pszKey);
    pszKey = Safe(pszKey);
    if (std::strcmp(pszKey, "RSManager") == 0) {
        auto** ppManager = va_arg(args, CSysRSManager**);
        if (ppManager) {
            *ppManager = nullptr;
            if (m_pEngine) m_pEngine->Get("RSManager", ppManager);
        }
    } else if (std::strcmp(pszKey, "GetBestHost") == 0) {
        int nClusterID = va_arg(args, int);
        int* pnHostID = va_arg(args, int*);
        if (pnHostID) {
            *pnHostID = 0;
            FindBestHost(nClusterID, pnHostID, true);
        }
    }
    va_end(args);
    return 0;
}

// ---- Init and Exit ---------------------------------------------------------------

int CKIVSSManager::Init(const char* pszConfigXml) {
    if (m_pEngine) return 0;
    MLangSetDefault(&m_langManager, nullptr, "tcapi", kLanguageArena);
    m_bLangDefault = true;
    m_bExited = false;
    const char* pszConfig = Safe(pszConfigXml);
    m_pEngine = m_pfnCreateEngine(pszConfig, static_cast<int>(std::strlen(pszConfig)),
                                  m_pAppCore ? m_pAppCore->GetHomePath() : "", "");
    if (!m_pEngine) return m_nInitError = kNoEngine;
    char szError[128] = {};
    if (!m_pEngine->StartupEx(szError, sizeof szError)) {
        StopEngine();
        return m_nInitError = kEngineNotStarted;
    }
    m_pEngine->Set("JobNotify", static_cast<kiv::taapi::TAJOBNOTIFYPROC>(&CKIVSSManager::OnJobNotify),
                   static_cast<void*>(this));
    m_pJobQueue = m_pEngine->QueryJobQueue(nullptr);
    if (!m_pJobQueue) {
        StopEngine();
        return m_nInitError = kEngineNotStarted;
    }
    m_pSyncJobQueue = m_pEngine->CreateJobQueue("Sync", nullptr, nullptr, 0, 1);
    if (!m_pSyncJobQueue) {
        StopEngine();
        return m_nInitError = kEngineNotStarted;
    }
    LoadBestHosts();
    return 0;
}

void CKIVSSManager::StopEngine() {
    if (!m_pEngine) return;
    m_pEngine->ShutdownEx(5);
    // The workers have stopped: no pump reads the queues any more.
    if (kiv::taapi::IJobQueue* pQueue = m_pSyncJobQueue.exchange(nullptr)) pQueue->Release();
    if (kiv::taapi::IJobQueue* pQueue = m_pJobQueue.exchange(nullptr)) pQueue->Release();
    m_pEngine->ClearupEx();
    m_pEngine->Release();
    m_pEngine = nullptr;
}

int CKIVSSManager::Exit() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_bExited = true;
    }
    for (CKIVSession* pSession : CopySessions()) {
        if (pSession->GetState() != SS_Exit) pSession->Exit(FALSE);
        pSession->Release();
    }
    std::vector<Registered> sessions;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        sessions.swap(m_sessions);
    }
    DropPendingEvents();
    for (Registered& entry : sessions) {
        entry.pSession->RemoveAllEventHooks();
        entry.pSession->DetachFromManager();
        entry.pSession->Release();
    }
    StopEngine();
    // Records the engine's last completions left.
    DropPendingEvents();
    if (m_bLangDefault) {
        MLangSetDefault(nullptr, nullptr, nullptr, kLanguageArena);
        m_bLangDefault = false;
    }
    return 0;
}

// ---- Sessions --------------------------------------------------------------------

ISession* CKIVSSManager::CreateSession(const char* pszName) {
    pszName = Safe(pszName);
    CKIVSession* pSession = nullptr;
    std::vector<IEventHook*> hooks;
    {
        // Registered under the lock, offered the hooks after it.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto it = std::find_if(m_sessions.begin(), m_sessions.end(),
                               [&](const Registered& r) { return r.strName == pszName; });
        if (it != m_sessions.end()) {
            pSession = it->pSession;
        } else {
            pSession = new CKIVSession(this, pszName, m_pAppCore);
            pSession->AddRef();
            m_sessions.push_back({pszName, pSession});
        }
        pSession->AddRef();
        hooks = m_hooks;
    }
    for (IEventHook* pHook : hooks) pSession->AddEventHook(pHook);
    FWLOG(XLOG_INFO, "CreateSession Session=%p,SessionName=%s; Client=%p", pSession, pszName, pSession->GetClient());
    // The pointer returned is borrowed: the registry holds the session.
    pSession->Release();
    return pSession;
}

void CKIVSSManager::DestroySession(const char* pszName) {
    pszName = Safe(pszName);
    FWLOG(XLOG_INFO, "DestroySession SessionName=%s", pszName);
    CKIVSession* pSession = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto it = std::find_if(m_sessions.begin(), m_sessions.end(),
                               [&](const Registered& r) { return r.strName == pszName; });
        if (it == m_sessions.end()) return;
        pSession = it->pSession;  // the registry's reference passes here
        m_sessions.erase(it);
    }
    // The session is exited outside the manager's lock; its DetachSession
    // finds nothing left to remove.
    if (pSession->GetState() != SS_Exit) pSession->Exit(TRUE);
    SessionEvent event{};
    while (pSession->PopEvent(&event)) {
        if (event.pJob) event.pJob->Release();
    }
    FWLOG(XLOG_INFO, "DestroySession Session=%p,SessionName=%s; Client=%p", pSession, pszName, pSession->GetClient());
    pSession->Release();
}

void CKIVSSManager::DetachSession(ISession* pSession) {
    CKIVSession* pDetached = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto it = std::find_if(m_sessions.begin(), m_sessions.end(),
                               [&](const Registered& r) { return r.pSession == pSession; });
        if (it == m_sessions.end()) return;
        pDetached = it->pSession;
        m_sessions.erase(it);
    }
    pDetached->Release();
}

ISession* CKIVSSManager::FindSession(const char* pszName) {
    pszName = Safe(pszName);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const Registered& entry : m_sessions) {
        if (entry.strName == pszName) return entry.pSession;
    }
    return nullptr;
}

CKIVSession* CKIVSSManager::FindSessionRef(const char* pszName) {
    pszName = Safe(pszName);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const Registered& entry : m_sessions) {
        if (entry.strName != pszName) continue;
        entry.pSession->AddRef();
        return entry.pSession;
    }
    return nullptr;
}

ISession* CKIVSSManager::FindSessionByClient(kiv::taapi::IClient* pClient) {
    if (!pClient) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const Registered& entry : m_sessions) {
        if (entry.pSession->GetClient() == pClient) return entry.pSession;
    }
    return nullptr;
}

CKIVSession* CKIVSSManager::FindSessionByClientRef(kiv::taapi::IClient* pClient) {
    if (!pClient) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const Registered& entry : m_sessions) {
        if (entry.pSession->GetClient() != pClient) continue;
        entry.pSession->AddRef();
        return entry.pSession;
    }
    return nullptr;
}

std::vector<CKIVSession*> CKIVSSManager::CopySessions() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::vector<CKIVSession*> sessions;
    sessions.reserve(m_sessions.size());
    for (const Registered& entry : m_sessions) {
        entry.pSession->AddRef();
        sessions.push_back(entry.pSession);
    }
    return sessions;
}

// ---- Hooks -----------------------------------------------------------------------

int CKIVSSManager::AddEventHook(IEventHook* pHook) {
    if (!pHook) return 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (std::find(m_hooks.begin(), m_hooks.end(), pHook) != m_hooks.end()) return 0;
        m_hooks.push_back(pHook);
    }
    for (CKIVSession* pSession : CopySessions()) {
        pSession->AddEventHook(pHook);
        pSession->Release();
    }
    return 0;
}

int CKIVSSManager::RemoveEventHook(IEventHook* pHook) {
    for (CKIVSession* pSession : CopySessions()) {
        pSession->RemoveEventHook(pHook);
        pSession->Release();
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = std::find(m_hooks.begin(), m_hooks.end(), pHook);
    if (it != m_hooks.end()) m_hooks.erase(it);
    return 0;
}

// ---- The manager's event list -------------------------------------------------------

void CKIVSSManager::PushEvent(SessionEvent* pEvent) {
    if (!pEvent) return;
    kiv::taapi::IJob* pDropped = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Threads of their own (a service's downloader) may still answer
        // while the sessions go: nothing would take those events any more.
        if (m_bExited) return;
        if (pEvent->pJob) pEvent->pJob->Set("AddRef");
        m_pendingEvents.push_back(*pEvent);
        if (m_pendingEvents.size() > kMaxPendingEvents) {
            pDropped = m_pendingEvents.front().pJob;
            m_pendingEvents.pop_front();
            if (!m_bOverflowWarned) {
                m_bOverflowWarned = true;
                FWLOG(XLOG_WARN, "CKIVSSManager PushEvent 事件列表已满(%zu),丢弃最早的事件", kMaxPendingEvents);
            }
        }
    }
    if (pDropped) pDropped->Release();
}

BOOL CKIVSSManager::PopEvent(SessionEvent* pEvent) {
    if (!pEvent) return FALSE;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_pendingEvents.empty()) return FALSE;
    *pEvent = m_pendingEvents.front();
    m_pendingEvents.pop_front();
    m_bOverflowWarned = false;
    for (const Registered& entry : m_sessions) {
        if (entry.pSession == pEvent->pSession) return TRUE;
    }
    return FALSE;
}

void CKIVSSManager::DropPendingEvents() {
    std::deque<SessionEvent> events;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        events.swap(m_pendingEvents);
        m_bOverflowWarned = false;
    }
    for (SessionEvent& event : events) {
        if (event.pJob) event.pJob->Release();
    }
}
