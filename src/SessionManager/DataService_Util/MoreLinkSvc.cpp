// The short-link pool: settings, options, the diversion of the main quote
// session's jobs, the queues, the window and the sending.
#include "SessionManager/DataService_Util/MoreLinkSvc.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "litexml/xml.h"
#include "taapi/taapi.h"
#include "vezeveza/collection/clibstr.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kMoreLinkSvcInfo = {"CMoreLinkSvc", "MoreLinkSvc", sizeof(CMoreLinkSvc), 1,
                                           &CreateDataService<CMoreLinkSvc>};

constexpr const char* kMainSessionName = "HQSession";

int DrawHost(unsigned nSeed, int nHosts) {
    std::minstd_rand generator(nSeed);
    return static_cast<int>(generator() % static_cast<unsigned>(nHosts));
}

std::atomic<CMoreLinkSvc::PFN_HOSTDRAW> g_pfnDraw{&DrawHost};

const char* ClassOf(kiv::taapi::IJob* pJob) {
    const char* pszClass = nullptr;
    if (pJob) pJob->Get("ObjClsName", &pszClass);
    return Safe(pszClass);
}

int IntOf(kiv::taapi::IJob* pJob, const char* pszKey) {
    int n = 0;
    if (pJob) pJob->Get(pszKey, &n);
    return n;
}

bool IsRedirect(kiv::taapi::IJob* pJob) { return std::strcmp(ClassOf(pJob), "CTAJob_Redirect") == 0; }

bool IsPriorityReqNo(int nReqNo) {
    switch (nReqNo) {
        case 4650:
        case 4651:
        case 4653:
        case 4654:
        case 4655:
        case 4670:
        case 4679:
        case 4680: return true;
        default: return false;
    }
}

// The body the quote key reads: 4651 reads to offset 48, the others a code
// from offset 4 (GetHQReqCodeKey reads up to 23 bytes there).
bool BodyHoldsKey(int nReqNo, int nLength) { return nReqNo == 4651 ? nLength >= 48 : nLength >= 4 + 23; }

// The attribute "ID" of an element, "" when missing.
const char* IdOf(CXML& xml, HXMLNODE hNode) {
    for (HXMLATTRIB a = xml.GetFirstAttr(hNode); a; a = xml.GetNextAttr(a)) {
        if (strcasecmp(Safe(xml.GetAttrName(a)), "ID") == 0) return Safe(xml.GetAttrValue(a));
    }
    return "";
}

bool IsNamed(CXML& xml, HXMLNODE hNode, const char* pszName) {
    return strcasecmp(Safe(xml.GetNodeName(hNode)), pszName) == 0;
}

}  // namespace

const ServiceClassInfo* CMoreLinkSvc::ClassInfo() { return &kMoreLinkSvcInfo; }

const ServiceClassInfo* CMoreLinkSvc::GetClassInfo() { return &kMoreLinkSvcInfo; }

CMoreLinkSvc::PFN_HOSTDRAW CMoreLinkSvc::SetHostDraw(PFN_HOSTDRAW pfnDraw) {
    PFN_HOSTDRAW pfnOld = g_pfnDraw.exchange(pfnDraw ? pfnDraw : &DrawHost);
    return pfnOld == &DrawHost ? nullptr : pfnOld;
}

CMoreLinkSvc::CMoreLinkSvc(IMBClient* pClient, IAppCore* pCore) : CDataServiceBase(pClient, pCore, "MoreLinkSvc") {
    ILocalCfg* pCfg = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    if (pCfg) {
        m_bUseHQShortLink = pCfg->GetInt("HQ", "UseHQShortLink", -1, false) == 1;
        m_bUseReqLimit = pCfg->GetInt("HQ", "UseReqLimit", -1, false) == 1;
    }
    if (m_bUseHQShortLink || m_bUseReqLimit) {
        m_pIAppCore->AddSessionHook(this);
        char szCluster[128] = {};
        pCfg->GetString("HQ/ShortLink", "DefClusterID", szCluster, sizeof szCluster, -1, false);
        m_strClusterID = szCluster[0] ? szCluster : "1000";
        if (m_bUseHQShortLink) {
            m_bUseReqLimit = true;
            m_pBalance = new CShortLink(this, m_pIAppCore);
            m_pBalance->AddRef();
            m_pBalance->SetInfo("", "", m_strClusterID.c_str());
            m_pBalance->Create(0, static_cast<int>(m_dwShortLinkFreeDisCon), true);
            m_strHostID = std::to_string(ChooseHost());
            m_dwHouseTimer = m_pIAppCore->AddTimer(5, this, true);
        }
        m_dwWatchTimer = m_pIAppCore->AddTimer(1, this, true);
        ReadSettings();
    }
    for (std::int64_t& nTime : m_useTimes) nTime = static_cast<DWORD>(m_dwAverageUseTime - 10u);
}

void CMoreLinkSvc::ReadSettings() {
    ILocalCfg* pCfg = m_pIAppCore->GetSystemCfg();
    auto read = [pCfg](const char* pszKey, DWORD dwDefault) {
        const int n = pCfg ? pCfg->GetInt("HQ/ShortLink", pszKey, -1, false) : 0;
        return n != 0 ? static_cast<DWORD>(n) : dwDefault;
    };
    m_dwAverageUseTime = read("AverageUseTime", 250);
    m_dwOneReqMaxUseTime = read("OneReqMaxUseTime", 350);
    m_dwShortLinkMaxConnect = read("ShortLinkMaxConnect", 15);
    m_dwShortLinkFreeDisCon = read("ShortLinkFreeDisCon", 5);
    m_dwDelayJobTime = read("DelayJobTime", 3000);
    m_dwSendPendingNumMax = read("SendPendingNumMax", 5);
}

int CMoreLinkSvc::ChooseHost() {
    const int nCluster = std::atoi(m_strClusterID.c_str());
    int nHost = 0;
    if (ISessionManager* pManager = m_pIAppCore->GetSessionManager()) pManager->GetOpt("GetBestHost", nCluster, &nHost);
    if (nHost != 0) return nHost;
    ILocalCfg* pTaapi = m_pIAppCore->GetTaapiCfg();
    if (!pTaapi) return 0;
    const TClibStr strXml = pTaapi->GetCfgText();
    CXMLPro xml("XMLPro");
    if (!xml.LoadFromBuffer(strXml.Str(), strXml.GetLength(), 936)) return 0;
    HXMLNODE hGroup = xml.FindPath(xml.GetRootElement(), "TAEngine/ClusterGroup");
    for (HXMLNODE hCluster = hGroup ? xml.GetFirstChild(hGroup) : nullptr; hCluster;
         hCluster = xml.GetNextSibling(hCluster)) {
        if (!IsNamed(xml, hCluster, "Cluster") || m_strClusterID != IdOf(xml, hCluster)) continue;
        std::vector<int> hosts;
        for (HXMLNODE h = xml.GetFirstChild(hCluster); h; h = xml.GetNextSibling(h)) {
            if (IsNamed(xml, h, "Host")) hosts.push_back(std::atoi(IdOf(xml, h)));
        }
        if (hosts.empty()) return 0;
        const int nAt = g_pfnDraw.load()(static_cast<unsigned>(AppClockNowSeconds()), static_cast<int>(hosts.size()));
        return hosts[static_cast<std::size_t>(nAt) % hosts.size()];
    }
    return 0;
}

// ---- Options ------------------------------------------------------------------------

int CMoreLinkSvc::GetOptV(const char* pszKey, va_list args) {
    if (pszKey && std::strcmp(pszKey, "WeakNetworkFlag") == 0) {
        BYTE* pbFlag = va_arg(args, BYTE*);
        CAutoLock lock(&m_lock);
        if (pbFlag) *pbFlag = m_bWeakNetwork ? 1 : 0;
        return 0;
    }
    return CDataServiceBase::GetOptV(pszKey, args);
}

int CMoreLinkSvc::SetOptV(const char* pszKey, va_list args) {
    pszKey = Safe(pszKey);
    const bool bOff = !m_bUseHQShortLink && !m_bUseReqLimit;
    if (std::strcmp(pszKey, "OneStockStart") == 0) {
        if (bOff) return 1;
        const char* pszCode = Safe(va_arg(args, const char*));
        const int nMarket = va_arg(args, int);
        {
            CAutoLock lock(&m_lock);
            std::lock_guard<std::recursive_mutex> pool(m_poolLock);
            m_strOneStockCode = pszCode;
            m_nOneStockMarket = nMarket;
            m_tOneStockStart = AppClockNowMs();
            m_bOneStock = true;
            m_dwSendPendingNum = 0;
        }
        FWLOG(XLOG_INFO, "CMoreLinkSvc OneStockStart Code=%s,SetCode=%d", pszCode, nMarket);
        return 0;
    }
    if (std::strcmp(pszKey, "OneStockEnd") == 0) {
        if (bOff) return 1;
        FWLOG(XLOG_INFO, "CMoreLinkSvc OneStockEnd Code=%s,SetCode=%d", m_strOneStockCode.c_str(), m_nOneStockMarket);
        EndOneStock();
        return 0;
    }
    if (std::strcmp(pszKey, "OID") == 0) {
        CAutoLock lock(&m_lock);
        m_strOID = Safe(va_arg(args, const char*));
        return 0;
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

// ---- Diversion ----------------------------------------------------------------------

ISession* CMoreLinkSvc::MainSession() {
    CAutoLock lock(&m_lock);
    if (m_pMainSession) m_pMainSession->AddRef();
    return m_pMainSession;
}

int CMoreLinkSvc::OnSendBefore(ISession* pSession, SessionEvent* pEvent) {
    if (!m_bUseReqLimit || !pEvent) return 0;
    kiv::taapi::IJob* pJob = pEvent->pJob;
    {
        CAutoLock lock(&m_lock);
        if (!m_pMainSession) {
            ISessionManager* pManager = m_pIAppCore ? m_pIAppCore->GetSessionManager() : nullptr;
            if (ISession* pFound = pManager ? pManager->FindSession(kMainSessionName) : nullptr) {
                pFound->AddRef();
                m_pMainSession = pFound;
            }
        }
        if (m_mapLinkOfJob.count(pJob)) return 0;
        if (!pJob) return 0;
        const char* pszClass = ClassOf(pJob);
        if (std::strcmp(pszClass, "CTAJob_RAW") == 0) return 0;
        if (!pSession || pSession != m_pMainSession) return 0;
        if (std::strcmp(pszClass, "CTAJob_InetTQL") == 0) {
            const char* pszName = nullptr;
            pJob->Get("Name", &pszName);
            if (strcasecmp(Safe(pszName), "ACL:checkuser") == 0 || strcasecmp(Safe(pszName), "ACL.checkuser") == 0)
                return 0;
        }
    }
    Enqueue(pJob);
    TrySend(pSession);
    return 1;
}

bool CMoreLinkSvc::InDelay() {
    return m_bWeakNetwork && m_bOneStock &&
           AppClockNowMs() - m_tOneStockStart < static_cast<std::int64_t>(m_dwDelayJobTime);
}

void CMoreLinkSvc::Enqueue(kiv::taapi::IJob* pJob) {
    bool bPriority = false;
    {
        CAutoLock lock(&m_lock);
        std::lock_guard<std::recursive_mutex> pool(m_poolLock);
        const int nReqNo = IntOf(pJob, "ReqNo");
        if (InDelay() && IsRedirect(pJob) && IsPriorityReqNo(nReqNo)) {
            const char* pBody = nullptr;
            int nLength = 0;
            pJob->Get("Body", &pBody, &nLength);
            char szCode[23] = {};
            WORD wMarket = 0;
            if (pBody && BodyHoldsKey(nReqNo, nLength)) GetHQReqCodeKey(nReqNo, pBody, szCode, sizeof szCode, &wMarket);
            bPriority = m_strOneStockCode == szCode && m_nOneStockMarket == static_cast<int>(wMarket);
        }
    }
    QueueJob(pJob, bPriority);
}

void CMoreLinkSvc::QueueJob(kiv::taapi::IJob* pJob, bool bPriority) {
    std::size_t nTotal;
    {
        std::lock_guard<std::recursive_mutex> pool(m_poolLock);
        pJob->Set("AddRef");
        if (bPriority) m_priority.push_front(pJob);
        else m_normal.push_back(pJob);
        nTotal = m_priority.size() + m_normal.size();
    }
    if (nTotal > 3u * m_dwSendPendingNumMax) {
        FWLOG(XLOG_WARN, "CMoreLinkSvc 积累为发送请求太多,清空一次窗口(%d)", static_cast<int>(nTotal));
        ClearQueues();
    }
}

kiv::taapi::IJob* CMoreLinkSvc::PopNext(bool bIgnoreDelay) {
    std::lock_guard<std::recursive_mutex> pool(m_poolLock);
    std::deque<kiv::taapi::IJob*>* pQueue = nullptr;
    if (!m_priority.empty()) pQueue = &m_priority;
    else if (bIgnoreDelay || !InDelay()) pQueue = m_normal.empty() ? nullptr : &m_normal;
    if (!pQueue) return nullptr;
    kiv::taapi::IJob* pJob = pQueue->front();
    pQueue->pop_front();
    return pJob;
}

// ---- Sending ------------------------------------------------------------------------

void CMoreLinkSvc::TrySend(ISession* pSession) {
    for (;;) {
        kiv::taapi::IJob* pJob;
        bool bShortLink;
        {
            CAutoLock lock(&m_lock);
            if (m_dwSendPendingNum >= m_dwSendPendingNumMax) return;
            pJob = PopNext(false);
            if (!pJob) return;
            const bool bRedirect = IsRedirect(pJob);
            const int nTarget = IntOf(pJob, "Target");
            const bool bMainUp = m_pMainSession && m_pMainSession->IsConnected();
            ++m_dwSendPendingNum;
            m_mapWindow[pJob] = AppClockNowMs();
            ++m_nAllReqNum;
            FWLOG(XLOG_DEBUG, "CMoreLinkSvc TrySend:pszClsName=%s,WeakNetwork =%d,IfConnected=%d,Target=%d",
                  ClassOf(pJob), m_bWeakNetwork, bMainUp, nTarget);
            if (!bRedirect || (!m_bWeakNetwork && bMainUp)) {
                ++m_nMainSendCount;
                m_mapMainJob[pJob] = pSession;
                FWLOG(
                    XLOG_DEBUG,
                    "CMoreLinkSvc 主连接发送请求个数:Count=%d,pJob=%p,pISession=%p,SendPending=%d,AllReqNum=%d,Target=%d",
                    m_nMainSendCount, pJob, pSession, m_dwSendPendingNum, m_nAllReqNum, nTarget);
            }
            bShortLink = bRedirect && (nTarget == 0 || nTarget == 1) && (m_bWeakNetwork || !bMainUp);
        }
        if (!bShortLink || !ShortLinkSend(pJob)) pJob->Execute();
        pJob->Release();
    }
}

bool CMoreLinkSvc::ShortLinkSend(kiv::taapi::IJob* pJob) {
    if (!m_bUseHQShortLink) return false;
    CShortLink* pLink = AcquireLink();
    if (!pLink) return false;
    kiv::taapi::IJob* pLinkJob = pLink->CreateJob();
    if (!pLinkJob) {
        pLink->Release();
        return false;
    }
    const char* pBody = nullptr;
    int nLength = 0;
    pJob->Get("Body", &pBody, &nLength);
    pLinkJob->Set("Target", IntOf(pJob, "Target"));
    pLinkJob->Set("ReqNo", IntOf(pJob, "ReqNo"));
    pLinkJob->Set("Body", static_cast<const void*>(Safe(pBody)), pBody ? nLength : 0);
    pJob->Set("AddRef");
    {
        CAutoLock lock(&m_lock);
        m_mapForward[pLinkJob] = pJob;
        pLink->AddRef();
        auto [it, bNew] = m_mapLinkOfJob.try_emplace(pLinkJob, pLink);
        if (!bNew) {
            it->second->Release();
            it->second = pLink;
        }
        FWLOG(XLOG_DEBUG, "CMoreLinkSvc 短链接发送转发请求个数: Count=%d,pJob=%p,OrgJob=%p",
              static_cast<int>(m_mapForward.size()), pLinkJob, pJob);
        FWLOG(XLOG_DEBUG, "CMoreLinkSvc 所有短链接发送请求个数 Count=%d,pJob=%p",
              static_cast<int>(m_mapLinkOfJob.size()), pLinkJob);
    }
    // The link is busy before its request leaves: its answer may come on
    // another thread before Execute returns, and a ready link whose login
    // committed ahead of its parked request must not be handed another.
    ISession* pLinkSession = pLink->GetSession();
    pLink->m_bSendPending = true;
    if (pLink->IsReady()) {
        pLinkSession->SetOpt("LastExecTime");
        pLinkJob->Execute();
    } else {
        pLink->SetPending(pLinkJob);
        pLink->m_bConnectPending = true;
        pLinkSession->Connect();
    }
    pLinkJob->Release();
    pLink->Release();
    return true;
}

CShortLink* CMoreLinkSvc::AcquireLink() {
    CAutoLock lock(&m_lock);
    CShortLink* pChosen = nullptr;
    DWORD dwBusy = 0;
    for (CShortLink* pLink : m_links) {
        if (!pLink->GetSession()) {
            FWLOG(XLOG_ERR, "CMoreLinkSvc 数据指针错误(ShortLinkPoint=%p)", pLink);
            return nullptr;
        }
        const bool bReady = pLink->IsReady();
        if (!pChosen && bReady && !pLink->m_bSendPending) {
            pChosen = pLink;
            pLink->m_tLastExecTime = AppClockNowSeconds();
            pLink->m_bSendPending = true;
            FWLOG(XLOG_DEBUG, "CMoreLinkSvc 直接使用已经连接好的连接(Name=%s,ShortLinkPoint=%p)",
                  pLink->GetName().c_str(), pLink);
        }
        if (bReady) ++dwBusy;
    }
    if (pChosen) {
        pChosen->AddRef();
        return pChosen;
    }
    if (dwBusy > m_dwShortLinkMaxConnect) {
        FWLOG(XLOG_WARN, "CMoreLinkSvc 并发链接太多,使用主连接(%d)", static_cast<int>(dwBusy));
        return nullptr;
    }
    auto* pLink = new CShortLink(this, m_pIAppCore);
    pLink->AddRef();  // the list's
    pLink->SetInfo(m_strHostID.c_str(), m_strOID.c_str(), m_strClusterID.c_str());
    pLink->Create(m_nLinkCounter++, static_cast<int>(m_dwShortLinkFreeDisCon), false);
    pLink->m_bConnectPending = false;
    m_links.push_back(pLink);
    pLink->AddRef();  // the caller's
    return pLink;
}

int CMoreLinkSvc::OnSessionLoginSuccess(ISession* pSession) {
    if (!pSession || strcasecmp(Safe(pSession->GetSessionName()), kMainSessionName) != 0) return 0;
    CShortLink* pBalance;
    {
        CAutoLock lock(&m_lock);
        if (pSession != m_pMainSession) {
            pSession->AddRef();
            if (m_pMainSession) m_pMainSession->Release();
            m_pMainSession = pSession;
        }
        pBalance = m_pBalance;
        if (pBalance) pBalance->AddRef();
    }
    if (pBalance) {
        pBalance->Connect();
        pBalance->Release();
    }
    return 0;
}

CMoreLinkSvc::Snapshot CMoreLinkSvc::GetSnapshot() {
    CAutoLock lock(&m_lock);
    std::lock_guard<std::recursive_mutex> pool(m_poolLock);
    Snapshot s{m_dwSendPendingNum,
               m_dwSendPendingNumMax,
               m_dwAverageUseTime,
               m_dwOneReqMaxUseTime,
               m_dwShortLinkMaxConnect,
               m_dwShortLinkFreeDisCon,
               m_dwDelayJobTime,
               m_dwShortLinkErrorCount,
               m_nAllReqNum,
               0,
               m_bWeakNetwork,
               m_bUseHQShortLink,
               m_bUseReqLimit,
               m_priority.size(),
               m_normal.size(),
               m_links.size(),
               m_mapForward.size(),
               m_mapWindow.size(),
               {},
               m_strClusterID,
               m_strHostID};
    for (int i = 0; i < kUseTimeSlots; ++i) s.useTimes[i] = m_useTimes[i];
    for (CShortLink* pLink : m_links) s.nLinkJobs += pLink->m_nJobsMade;
    return s;
}
