// The short-link pool after a request has left: answers and the window,
// the weak-network judgement, the links' events, cancellations, the end of a
// single-security page, the two timers and destruction.
#include <cstring>
#include <vector>

#include "SessionManager/DataService_Util/MoreLinkSvc.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

constexpr int kLinkErrTypeLocal = 101;
constexpr int kErrCodeCancelled = 20001;
constexpr int kErrCodeLinkFailed = 20004;
constexpr std::int64_t kCountedUseTime = 30;  // ms: faster answers are not measured
constexpr DWORD kForceOffDrops = 4;
constexpr DWORD kWatchMaxErrors = 2;

bool IsRedirectJob(kiv::taapi::IJob* pJob) {
    const char* pszClass = nullptr;
    if (pJob) pJob->Get("ObjClsName", &pszClass);
    return std::strcmp(Safe(pszClass), "CTAJob_Redirect") == 0;
}

void SetEmptyBody(kiv::taapi::IJob* pJob) { pJob->Set("Body", static_cast<const void*>(""), 0); }

// Closes each link (its session exits, its parked job goes) and gives back
// the caller's reference of it.
void CloseLinks(const std::vector<CShortLink*>& links) {
    for (CShortLink* pLink : links) {
        FWLOG(XLOG_INFO, "CMoreLinkSvc 断开当前界面未完成的连接 StortLinkName=%s, ShortLinkPoint=%p,SissionPoint=%p",
              pLink->GetName().c_str(), pLink, pLink->GetSession());
        pLink->Close();
        pLink->Release();
    }
}

}  // namespace

CMoreLinkSvc::~CMoreLinkSvc() {
    if (m_pIAppCore) {
        m_pIAppCore->RemoveSessionHook(this);
        if (m_dwHouseTimer) m_pIAppCore->KillTimer(m_dwHouseTimer);
        if (m_dwWatchTimer) m_pIAppCore->KillTimer(m_dwWatchTimer);
    }
    m_dwHouseTimer = m_dwWatchTimer = 0;
    // Nothing a caller waits for goes without an answer.
    ClearQueues();
    std::list<CShortLink*> links;
    std::unordered_map<kiv::taapi::IJob*, CShortLink*> linkOfJob;
    {
        CAutoLock lock(&m_lock);
        FWLOG(XLOG_INFO, "CMoreLinkSvc ClearLastPageReq");
        links.swap(m_links);
        linkOfJob.swap(m_mapLinkOfJob);
        m_mapMainJob.clear();
        m_mapWindow.clear();
    }
    for (CShortLink* pLink : links) pLink->Release();
    for (auto& [pJob, pLink] : linkOfJob) pLink->Release();
    if (m_pBalance) m_pBalance->Release();
    if (m_pMainSession) m_pMainSession->Release();
}

// ---- Answers ------------------------------------------------------------------------

int CMoreLinkSvc::OnRecvAfter(ISession* pSession, SessionEvent* pEvent) {
    if (!pEvent) return 0;
    RecordUseTime(pEvent);
    TrySend(pSession);
    CShortLink* pLink = nullptr;
    {
        CAutoLock lock(&m_lock);
        auto itMain = m_mapMainJob.find(pEvent->pJob);
        if (itMain != m_mapMainJob.end()) {
            --m_nMainSendCount;
            FWLOG(XLOG_DEBUG, "CMoreLinkSvc 主连接接收请求个数:Count=%d,pJob=%p,pISession=%p", m_nMainSendCount,
                  pEvent->pJob, pSession);
            m_mapMainJob.erase(itMain);
        }
        auto itLink = m_mapLinkOfJob.find(pEvent->pJob);
        if (itLink != m_mapLinkOfJob.end()) {
            pLink = itLink->second;
            ++pLink->m_nAnswers;
            pLink->m_bSendPending = false;
            m_mapLinkOfJob.erase(itLink);
            FWLOG(XLOG_DEBUG, "CMoreLinkSvc 短链接接受请求个数 Count=%d,pJob=%p",
                  static_cast<int>(m_mapLinkOfJob.size()), pEvent->pJob);
        }
    }
    if (pLink) pLink->Release();
    return 0;
}

void CMoreLinkSvc::RecordUseTime(SessionEvent* pEvent) {
    CAutoLock lock(&m_lock);
    auto it = m_mapWindow.find(pEvent->pJob);
    if (it == m_mapWindow.end()) return;
    const std::int64_t tSent = it->second;
    m_mapWindow.erase(it);
    if (m_dwSendPendingNum > 0) --m_dwSendPendingNum;
    const std::int64_t nUseTime = AppClockNowMs() - tSent;
    const char* pszClass = nullptr;
    pEvent->pJob->Get("ObjClsName", &pszClass);
    FWLOG(XLOG_DEBUG,
          "CMoreLinkSvc 连接窗口控制个数 m_dwSendPendingNum=%d,pIJob=%p,ObjClsName=%s,WeakNetwork=%d,UseTime=%d",
          m_dwSendPendingNum, pEvent->pJob, Safe(pszClass), m_bWeakNetwork, static_cast<int>(nUseTime));
    if (nUseTime <= kCountedUseTime || !IsRedirectJob(pEvent->pJob)) return;
    m_useTimes[m_nRing % kUseTimeSlots] = nUseTime;
    ++m_nRing;
    std::int64_t nSum = 0;
    for (std::int64_t n : m_useTimes) nSum += n;
    const std::int64_t nAverage = nSum / kUseTimeSlots;
    FWLOG(XLOG_INFO,
          "CMoreLinkSvc 业务耗时(%d),平均耗时(%d),m_dwAverageUseTime=%d,m_dwOneReqMaxUseTime=%d,bWeakNetwork=%d",
          static_cast<int>(nUseTime), static_cast<int>(nAverage), m_dwAverageUseTime, m_dwOneReqMaxUseTime,
          m_bWeakNetwork);
    SetWeakNetwork(nAverage > static_cast<std::int64_t>(m_dwAverageUseTime) ||
                       nUseTime > static_cast<std::int64_t>(m_dwOneReqMaxUseTime),
                   nAverage);
}

void CMoreLinkSvc::SetWeakNetwork(bool bWeak, std::int64_t nAverage) {
    if (bWeak != m_bWeakNetwork) {
        if (bWeak) FWLOG(XLOG_WARN, "CMoreLinkSvc 切换到弱网络模式(%d)", static_cast<int>(nAverage));
        else FWLOG(XLOG_WARN, "CMoreLinkSvc 恢复网络连接模式(%d)", static_cast<int>(nAverage));
        if (ILocalCfg* pMem = m_pIAppCore ? m_pIAppCore->GetMemCacheCfg() : nullptr)
            pMem->SetInt("Network", "WeakNetwork", bWeak ? 1 : 0, -1, true);
    }
    m_bWeakNetwork = bWeak;
}

void CMoreLinkSvc::OnLinkEvent(CShortLink* pLink, SessionEvent* pEvent) {
    ISession* pLinkSession = pLink->GetSession();
    switch (pEvent->nEvent) {
        case E_Connected:
        case E_ReConnected: {
            if (pLinkSession) pLinkSession->CommitLoginSuccess();
            pLink->m_bConnectPending = false;
            if (kiv::taapi::IJob* pParked = pLink->TakePending()) {
                FWLOG(XLOG_INFO, "CMoreLinkSvc 发送Pending请求 %p", pParked);
                if (pLinkSession) pLinkSession->SetOpt("LastExecTime");
                pLink->m_bSendPending = true;
                pParked->Execute();
                pParked->Release();
            }
            CAutoLock lock(&m_lock);
            if (pLink->IsBalance() && pLinkSession) {
                char szHostID[32] = {};
                char szClusterID[32] = {};
                pLinkSession->GetOpt("HostID", szHostID, static_cast<int>(sizeof szHostID));
                pLinkSession->GetOpt("ClusterID", szClusterID, static_cast<int>(sizeof szClusterID));
                FWLOG(XLOG_INFO, "CMoreLinkSvc 获取均衡链接的均衡信息(szHostID=%s,ClusterID=%s)", szHostID,
                      szClusterID);
                m_strHostID = szHostID;
            }
            m_dwShortLinkErrorCount = 0;
            break;
        }
        case E_ExitComplete: {
            CAutoLock lock(&m_lock);
            FWLOG(XLOG_INFO, "CMoreLinkSvc 链接断开完成(ClusterID=%s,HostID=%s,ShortPoint=%p,SessionPoint=%p)",
                  m_strClusterID.c_str(), m_strHostID.c_str(), pLink, pLinkSession);
            pLink->m_bConnectPending = false;
            pLink->m_bSendPending = false;
            break;
        }
        case E_JobComplete: OnShortLinkAnswer(pEvent, pLink); break;
        case E_DisCon: {
            ISession* pMain = MainSession();
            const bool bMainUp = pMain && pMain->IsConnected();
            if (pMain) pMain->Release();
            CAutoLock lock(&m_lock);
            if (bMainUp && ++m_dwShortLinkErrorCount >= kForceOffDrops) {
                FWLOG(XLOG_WARN, "CMoreLinkSvc 强制切换网络模式(m_dwShortLinkErrorCount =%d,SessionPoint=%p)",
                      m_dwShortLinkErrorCount, pLinkSession);
                m_bWeakNetwork = false;
                for (std::int64_t& n : m_useTimes) n = 0;
            }
            if (kiv::taapi::IJob* pParked = pLink->TakePending()) {
                pParked->Set("ErrInfo", "短链接链接失败");
                pParked->Set("ErrType", kLinkErrTypeLocal);
                pParked->Set("ErrCode", kErrCodeLinkFailed);
                SetEmptyBody(pParked);
                SessionEvent failed{E_JobComplete, pLinkSession, pParked};
                OnShortLinkAnswer(&failed, pLink);
                // No answer event will come for it: forget it before it goes, so
                // that a job made later at its address is not taken for it.
                auto itLink = m_mapLinkOfJob.find(pParked);
                if (itLink != m_mapLinkOfJob.end()) {
                    itLink->second->Release();
                    m_mapLinkOfJob.erase(itLink);
                }
                pParked->Release();
            }
            pLink->m_bFailed = true;
            break;
        }
        default: break;
    }
}

void CMoreLinkSvc::OnShortLinkAnswer(SessionEvent* pEvent, CShortLink* pLink) {
    kiv::taapi::IJob* pMainJob = nullptr;
    {
        CAutoLock lock(&m_lock);
        auto it = m_mapForward.find(pEvent->pJob);
        if (it != m_mapForward.end()) {
            pMainJob = it->second;
            FWLOG(XLOG_DEBUG, "CMoreLinkSvc 短链接请求应答: Count=%d,pJob=%p,OrgJob=%p",
                  static_cast<int>(m_mapForward.size()), pEvent->pJob, pMainJob);
            m_mapForward.erase(it);
        }
        pLink->m_bSendPending = false;
    }
    if (!pMainJob) return;
    CopyAnswer(pEvent->pJob, pMainJob);
    Deliver(pMainJob);
    pMainJob->Release();
}

void CMoreLinkSvc::CopyAnswer(kiv::taapi::IJob* pLinkJob, kiv::taapi::IJob* pMainJob) {
    int nLinkReqNo = 0;
    int nMainReqNo = 0;
    pLinkJob->Get("ReqNo", &nLinkReqNo);
    pMainJob->Get("ReqNo", &nMainReqNo);
    if (nLinkReqNo != nMainReqNo) {
        FWLOG(XLOG_WARN, "CMoreLinkSvc 功能号映射错误 pIJob=%p,funcid=%d,OrgJob=%p,funcid=%d", pLinkJob, nLinkReqNo,
              pMainJob, nMainReqNo);
        pMainJob->Set("ReqNo", nLinkReqNo);
    }
    const char* pszErrInfo = nullptr;
    int nErrCode = 0;
    int nErrType = 0;
    pLinkJob->Get("ErrInfo", &pszErrInfo);
    pLinkJob->Get("ErrCode", &nErrCode);
    pLinkJob->Get("ErrType", &nErrType);
    if (nErrCode != 0 || nErrType != 0) {
        pMainJob->Set("ErrInfo", Safe(pszErrInfo));
        pMainJob->Set("ErrCode", nErrCode);
        pMainJob->Set("ErrType", nErrType);
        SetEmptyBody(pMainJob);
        return;
    }
    const char* pBody = nullptr;
    int nLength = 0;
    pLinkJob->Get("Body", &pBody, &nLength);
    pMainJob->Set("Body", static_cast<const void*>(Safe(pBody)), pBody ? nLength : 0);
}

void CMoreLinkSvc::Deliver(kiv::taapi::IJob* pJob) {
    ISession* pMain = MainSession();
    if (!pMain) return;
    // A main session the manager no longer holds (the core is exiting) has
    // nobody left to answer.
    ISessionManager* pManager = m_pIAppCore ? m_pIAppCore->GetSessionManager() : nullptr;
    if (pManager && pManager->FindSession(pMain->GetSessionName()) == pMain) {
        SessionEvent event{E_JobComplete, pMain, pJob};
        pMain->OnRecvAfter(&event, FALSE);
    }
    pMain->Release();
}

void CMoreLinkSvc::CancelJob(kiv::taapi::IJob* pJob) {
    pJob->Set("ErrType", kLinkErrTypeLocal);
    pJob->Set("ErrCode", kErrCodeCancelled);
    pJob->Set("ErrInfo", "请求撤销!");
    Deliver(pJob);
}

// ---- Clean-up -----------------------------------------------------------------------

void CMoreLinkSvc::ClearQueues() {
    while (kiv::taapi::IJob* pJob = PopNext(true)) {
        FWLOG(XLOG_INFO, "CMoreLinkSvc 清理未发送缓存Job=%p", pJob);
        CancelJob(pJob);
        pJob->Release();
    }
    std::vector<kiv::taapi::IJob*> sent;
    {
        CAutoLock lock(&m_lock);
        for (auto& [pLinkJob, pMainJob] : m_mapForward) sent.push_back(pMainJob);
        m_mapForward.clear();
    }
    for (kiv::taapi::IJob* pJob : sent) {
        FWLOG(XLOG_INFO, "CMoreLinkSvc 清理已发送待接收缓存Job=%p", pJob);
        CancelJob(pJob);
        pJob->Release();
    }
}

void CMoreLinkSvc::EndOneStock() {
    ClearQueues();
    std::vector<CShortLink*> disconnect;  // counted
    std::vector<CShortLink*> dropped;     // the list's references
    std::vector<kiv::taapi::IJob*> released;
    {
        CAutoLock lock(&m_lock);
        for (auto it = m_links.begin(); it != m_links.end();) {
            CShortLink* pLink = *it;
            const bool bConnected = pLink->IsConnected();
            FWLOG(
                XLOG_INFO,
                "CMoreLinkSvc 清理链接状态 StortLinkName=%s, ShortLinkPoint=%p,SissionPoint=%p,Connect=%d,SendPengding=%d,ConnectPending=%d",
                pLink->GetName().c_str(), pLink, pLink->GetSession(), bConnected, pLink->m_bSendPending.load(),
                pLink->m_bConnectPending.load());
            if (bConnected && pLink->m_bSendPending) {
                pLink->AddRef();
                disconnect.push_back(pLink);
            } else if (pLink->m_bConnectPending && pLink->m_bSendPending) {
                if (kiv::taapi::IJob* pParked = pLink->TakePending()) {
                    FWLOG(
                        XLOG_INFO,
                        "CMoreLinkSvc  应答待链接,待发送的请求 StortLinkName=%s, ShortLinkPoint=%p,SissionPoint=%p,pIJob=%p",
                        pLink->GetName().c_str(), pLink, pLink->GetSession(), pParked);
                    released.push_back(pParked);
                }
                pLink->m_bSendPending = false;
            } else if (!((bConnected || pLink->m_bConnectPending) && !pLink->m_bFailed)) {
                FWLOG(XLOG_INFO, "CMoreLinkSvc  直接析构链接连接 StortLinkName=%s, ShortLinkPoint=%p,SissionPoint=%p",
                      pLink->GetName().c_str(), pLink, pLink->GetSession());
                dropped.push_back(pLink);
                it = m_links.erase(it);
                continue;
            }
            ++it;
        }
        for (auto& [pLinkJob, pLink] : m_mapLinkOfJob) dropped.push_back(pLink);
        m_mapLinkOfJob.clear();
        m_mapForward.clear();
        m_mapMainJob.clear();
        m_nMainSendCount = 0;
        m_dwSendPendingNum = 0;
    }
    for (kiv::taapi::IJob* pJob : released) pJob->Release();
    CloseLinks(disconnect);
    for (CShortLink* pLink : dropped) pLink->Release();
    CAutoLock lock(&m_lock);
    std::lock_guard<std::recursive_mutex> pool(m_poolLock);
    m_bOneStock = false;
    m_tOneStockStart = 0;
    m_strOneStockCode.clear();
    m_nOneStockMarket = 0;
}

void CMoreLinkSvc::OnTimer(DWORD dwTimerID) {
    if (dwTimerID != 0 && dwTimerID == m_dwHouseTimer) HouseKeep();
    else if (dwTimerID != 0 && dwTimerID == m_dwWatchTimer) Watch();
}

void CMoreLinkSvc::HouseKeep() {
    std::vector<CShortLink*> disconnect;  // counted
    std::vector<CShortLink*> dropped;     // the list's references
    {
        CAutoLock lock(&m_lock);
        const std::int64_t tNow = AppClockNowSeconds();
        for (auto it = m_links.begin(); it != m_links.end();) {
            CShortLink* pLink = *it;
            const bool bConnected = pLink->IsConnected();
            FWLOG(
                XLOG_DEBUG,
                "CMoreLinkSvc 定时清理是链接状态 StortLinkName=%s, ShortLinkPoint=%p,SissionPoint=%p,Connect=%d,SendPengding=%d,ConnectPending=%d",
                pLink->GetName().c_str(), pLink, pLink->GetSession(), bConnected, pLink->m_bSendPending.load(),
                pLink->m_bConnectPending.load());
            if (bConnected && !pLink->m_bSendPending &&
                tNow - pLink->m_tLastExecTime > 5 * static_cast<std::int64_t>(m_dwShortLinkFreeDisCon)) {
                pLink->AddRef();
                disconnect.push_back(pLink);
            }
            ISession* pSession = pLink->GetSession();
            const bool bDrop =
                bConnected ? pLink->m_bFailed.load() : ((pSession && pSession->HasLogined()) || pLink->m_bFailed);
            if (bDrop) {
                FWLOG(XLOG_INFO, "CMoreLinkSvc 删除连接 ShortLinkPoint=%p,SissionPoint=%p", pLink, pSession);
                dropped.push_back(pLink);
                it = m_links.erase(it);
                continue;
            }
            ++it;
        }
    }
    // A dropped link's last reference destroys its session by name.
    for (CShortLink* pLink : dropped) pLink->Release();
    CloseLinks(disconnect);
}

void CMoreLinkSvc::Watch() {
    ISession* pMain;
    {
        CAutoLock lock(&m_lock);
        const std::int64_t tNow = AppClockNowMs();
        for (auto& [pJob, tSent] : m_mapWindow) {
            if (!IsRedirectJob(pJob) || tNow - tSent <= 2 * static_cast<std::int64_t>(m_dwOneReqMaxUseTime)) continue;
            if (m_dwShortLinkErrorCount <= kWatchMaxErrors) {
                FWLOG(XLOG_WARN, "CMoreLinkSvc 定时器监控弱网络情况 pIJob=%p,UseTime=%d", pJob,
                      static_cast<int>(tNow - tSent));
                SetWeakNetwork(true, 0);
            }
            break;
        }
        pMain = m_pMainSession;
        if (pMain) pMain->AddRef();
    }
    // Jobs are executed and links connected outside the lock.
    if (pMain) {
        TrySend(pMain);
        pMain->Release();
    }
}
