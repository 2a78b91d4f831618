#include "SessionManager/DataService_Util/ShortLink.h"

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "taapi/taapi.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/textsplit.h"

using namespace kiv::mobile;

namespace {

constexpr int kBalanceLazyTimeOut = 3;
constexpr int kJobTypeRequest = 5;
constexpr int kMachineInfoField = 14;

}  // namespace

CShortLink::CShortLink(IShortLinkOwner* pOwner, IAppCore* pCore)
    : m_tLastExecTime(AppClockNowSeconds()), m_pOwner(pOwner), m_pCore(pCore), m_tCreated(AppClockNowSeconds()) {
    FWLOG(XLOG_INFO, "CMoreLinkSvc  CShortLink");
}

CShortLink::~CShortLink() {
    FWLOG(XLOG_INFO, "CMoreLinkSvc  CShortLink~");
    if (kiv::taapi::IJob* pJob = TakePending()) pJob->Release();
    m_bSendPending = false;
    if (m_pSession) {
        ISessionManager* pManager = m_pCore ? m_pCore->GetSessionManager() : nullptr;
        if (pManager) pManager->DestroySession(m_strName.c_str());
        m_pSession->Release();
    }
}

long CShortLink::Release() {
    const long n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

void CShortLink::SetInfo(const char* pszHostID, const char* pszOID, const char* pszClusterID) {
    m_strHostID = Safe(pszHostID);
    m_strOID = Safe(pszOID);
    m_strClusterID = Safe(pszClusterID);
}

bool CShortLink::Create(unsigned nIndex, int nLazyTimeOut, bool bBalance) {
    if (m_bCreated) return true;
    m_nIndex = nIndex;
    m_bBalance = bBalance;
    if (bBalance) {
        m_strName = kBalanceName;
    } else {
        char szName[64];
        clibSnprintf(szName, sizeof szName, "XXXXXX_ShortLink_%u", nIndex);
        m_strName = szName;
    }
    ISessionManager* pManager = m_pCore ? m_pCore->GetSessionManager() : nullptr;
    ISession* pSession = pManager ? pManager->CreateSession(m_strName.c_str()) : nullptr;
    if (pSession != m_pSession) {
        if (pSession) pSession->AddRef();
        if (m_pSession) m_pSession->Release();
        m_pSession = pSession;
    }
    if (m_pSession) {
        char szField[32] = {};
        IAppInfo* pInfo = m_pCore->GetAppInfo();
        clibGetFieldByChar(pInfo ? Safe(pInfo->GetMachineInfo()) : "", szField, sizeof szField, kMachineInfoField, ';');
        m_pSession->SetOpt("OpenJobName", bBalance ? "CTAJob_OpenEx" : "CTAJob_Open");
        m_pSession->SetOpt("LazyTimeOut", bBalance ? kBalanceLazyTimeOut : nLazyTimeOut);
        m_pSession->SetOpt("UseJobCache", 0);
        m_pSession->SetOpt("PushQueueTag", 1);
        m_pSession->SetOpt("ClientInfo", "ShortLink", Safe(m_pCore->GetDeviceName()), 44, szField, 0, "", "", "", 0);
        m_pSession->Init(this, CO_LAZYCON, m_strClusterID.c_str());
        if (bBalance) {
            m_pSession->SetOpt("UseBalance", 1);
            FWLOG(XLOG_INFO,
                  "CMoreLinkSvc 创建短链接均衡链接(Name=%s,ClusterID=%s,HostID=%s,ShortPoint=%p,SessionPoint=%p)",
                  m_strName.c_str(), m_strClusterID.c_str(), m_strHostID.c_str(), this, m_pSession);
        } else {
            m_pSession->SetOpt("ShortLink", 1);
            if (kiv::taapi::IClient* pClient = m_pSession->GetClient()) pClient->Set("HaveBalance", 0);
            m_pSession->SetOpt("HostID", m_strHostID.c_str());
            FWLOG(XLOG_INFO, "CMoreLinkSvc 创建短链接(Name=%s,ClusterID=%s,HostID=%s,ShortPoint=%p,SessionPoint=%p)",
                  m_strName.c_str(), m_strClusterID.c_str(), m_strHostID.c_str(), this, m_pSession);
        }
    }
    m_bCreated = true;
    return true;
}

void CShortLink::Connect() {
    m_bConnectPending = true;
    if (m_pSession) m_pSession->Connect();
}

void CShortLink::Close() {
    if (kiv::taapi::IJob* pJob = TakePending()) pJob->Release();
    m_bSendPending = false;
    if (m_pSession) m_pSession->Exit(FALSE);
}

kiv::taapi::IJob* CShortLink::CreateJob() {
    if (!m_pSession) return nullptr;
    kiv::taapi::IJob* pJob =
        m_pSession->CreateJob("CTAJob_Redirect", reinterpret_cast<std::intptr_t>(this), kJobTypeRequest);
    if (!pJob) return nullptr;
    FWLOG(XLOG_INFO, "CMoreLinkSvc 创建短链接任务: Job=%p,ShortPoint=%p,SessionPoint=%p", pJob, this, m_pSession);
    pJob->Set("NoTouch", 1);
    m_bSendPending = false;
    if (kiv::taapi::IJob* pOld = TakePending()) pOld->Release();
    m_tLastExecTime = AppClockNowSeconds();
    ++m_nJobsMade;
    return pJob;
}

void CShortLink::SetPending(kiv::taapi::IJob* pJob) {
    FWLOG(XLOG_INFO, "缓存请求 m_pIJobPending =%p", pJob);
    if (pJob) pJob->Set("AddRef");
    kiv::taapi::IJob* pOld;
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        pOld = m_pJobPending;
        m_pJobPending = pJob;
    }
    if (pOld) pOld->Release();
}

kiv::taapi::IJob* CShortLink::TakePending() {
    std::lock_guard<std::mutex> guard(m_pendingLock);
    kiv::taapi::IJob* pJob = m_pJobPending;
    m_pJobPending = nullptr;
    return pJob;
}

bool CShortLink::HasPending() {
    std::lock_guard<std::mutex> guard(m_pendingLock);
    return m_pJobPending != nullptr;
}

bool CShortLink::IsReady() { return m_pSession && m_pSession->IsConnected() && m_pSession->GetState() == SS_LoginOK; }

bool CShortLink::IsConnected() { return m_pSession && m_pSession->IsConnected(); }

void CShortLink::OnMsgNotify() {
    if (!m_pSession) return;
    SessionEvent event{};
    if (!m_pSession->PopEvent(&event)) return;
    if (!event.pJob) return;
    AddRef();
    if (m_pOwner) m_pOwner->OnLinkEvent(this, &event);
    event.pJob->Release();
    Release();
}
