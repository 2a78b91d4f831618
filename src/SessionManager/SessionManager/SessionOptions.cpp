// CKIVSession: options, the identity block and job creation.
#include <cstdlib>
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

bool IsOption(const char* pszKey, const char* pszName) { return std::strcmp(pszKey, pszName) == 0; }

bool IsOpenClass(const char* pszClassName) {
    return IsOption(pszClassName, "CTAJob_OpenEx") || IsOption(pszClassName, "CTAJob_Open");
}

// The text cut to the field.
template <std::size_t N>
void CopyText(char (&szField)[N], const char* pszValue) {
    clibSnprintf(szField, static_cast<int>(N), "%s", Safe(pszValue));
}

// The literal resolved to see whether the network synthesises IPv6
// addresses (RFC 7050's well-known IPv4 address).
constexpr const char* kDefaultProbeAddress = "192.0.0.170";

}  // namespace

int CKIVSession::SetOpt(const char* pszKey, ...) {
    va_list args;
    va_start(args, pszKey);
    int nResult = SetOptV(Safe(pszKey), args);
    va_end(args);
    return nResult;
}

int CKIVSession::SetOptV(const char* pszKey, va_list args) {
    FWLOG(XLOG_INFO, "CKIVSession SetOpt Session=%p,Client=%p,Key=%s", this, GetClient(), pszKey);
    int nFire = 0;  // the event fired once the lock is released
    bool bRecordBestHost = false;
    int nClusterID = 0;
    int nHostID = 0;
    {
        std::unique_lock<std::recursive_mutex> lock(m_eventLock);
        if (IsOption(pszKey, "ConnOption")) {
            m_dwConnOption = va_arg(args, DWORD);
        } else if (IsOption(pszKey, "HostID")) {
            char szHostID[8];
            CopyText(szHostID, va_arg(args, const char*));
            if (std::strcmp(szHostID, m_szHostID) != 0) nFire = E_ChangeNet;
            CopyText(m_szHostID, szHostID);
            m_nHostID = std::atoi(m_szHostID);
            m_bUseBalance = false;
            m_bHostFixed = true;
        } else if (IsOption(pszKey, "TODisCon")) {
            nFire = E_TODisCon;
        } else if (IsOption(pszKey, "DisConnect")) {
            nFire = E_ChangeNet;
        } else if (IsOption(pszKey, "ChangeNet")) {
            if (va_arg(args, int) != 0 && !m_bIsConnected) nFire = E_ChangeNet;
        } else if (IsOption(pszKey, "LazyTimeOut")) {
            int nSeconds = va_arg(args, int);
            m_nLazyTimeOut = nSeconds != 0 ? nSeconds : 60;
        } else if (IsOption(pszKey, "MaxReConTimes")) {
            m_wMaxReConTimes = static_cast<WORD>(va_arg(args, int));
        } else if (IsOption(pszKey, "ClientInfo")) {
            CopyText(m_identity.szValue1, va_arg(args, const char*));
            CopyText(m_identity.szValue2, va_arg(args, const char*));
            m_identity.nValue3 = va_arg(args, int);
            CopyText(m_identity.szVersion, va_arg(args, const char*));
            m_identity.nValue9 = va_arg(args, int);
            CopyText(m_identity.szValue10, va_arg(args, const char*));
            CopyText(m_identity.szValue11, va_arg(args, const char*));
            CopyText(m_identity.szValue12, va_arg(args, const char*));
            m_identity.nValue7 = va_arg(args, int);
            if (m_pClient) SendIdentity();
        } else if (IsOption(pszKey, "SessionName")) {
            CopyText(m_szSessionName, va_arg(args, const char*));
        } else if (IsOption(pszKey, "OpenJobName")) {
            CopyText(m_szOpenJobName, va_arg(args, const char*));
        } else if (IsOption(pszKey, "YYS")) {
            CopyText(m_szYYS, va_arg(args, const char*));
        } else if (IsOption(pszKey, "ClassName")) {
            CopyText(m_szClassName, va_arg(args, const char*));
        } else if (IsOption(pszKey, "ClusterID")) {
            std::string strCluster = Safe(va_arg(args, const char*));
            lock.unlock();
            SwitchCluster(strCluster.c_str());
            return 0;
        } else if (IsOption(pszKey, "Separator")) {
            m_cSeparator = static_cast<BYTE>(va_arg(args, int));
        } else if (IsOption(pszKey, "TimingReConn")) {
            m_bTimingReConn = va_arg(args, int) != 0;
        } else if (IsOption(pszKey, "TimingTime")) {
            m_nTimingTime = va_arg(args, int);
        } else if (IsOption(pszKey, "UseBalance")) {
            m_bUseBalance = va_arg(args, int) == 1;
            m_bHostFixed = false;
            m_nHostID = 0;
            m_szHostID[0] = '\0';
            nFire = E_ChangeNet;
        } else if (IsOption(pszKey, "PushQueueTag")) {
            m_wPushQueueTag = static_cast<WORD>(va_arg(args, int));
        } else if (IsOption(pszKey, "UseJobCache")) {
            m_bUseJobCache = va_arg(args, int) == 1;
        } else if (IsOption(pszKey, "JobTimeOut")) {
            m_nJobTimeOut = va_arg(args, int);
        } else if (IsOption(pszKey, "MaxTimeOutTimes")) {
            m_wMaxTimeOutTimes = static_cast<WORD>(va_arg(args, int));
        } else if (IsOption(pszKey, "UseIPV6")) {
            m_bUseIPV6 = (va_arg(args, int) & 1) != 0;
        } else if (IsOption(pszKey, "UseBGBalance")) {
            m_bUseBGBalance = (va_arg(args, int) & 1) != 0;
            m_bIsBackground = false;
            if (m_bUseBGBalance) {
                m_wMaxReConTimes = 2;
                lock.unlock();
                SetUpBackground();
                return 0;
            }
        } else if (IsOption(pszKey, "SetBestHost")) {
            bRecordBestHost = true;
            nClusterID = std::atoi(m_szClusterID);
            nHostID = m_nHostID;
        } else if (IsOption(pszKey, "ShortLink")) {
            m_bShortLink = true;
        } else if (IsOption(pszKey, "LastExecTime")) {
            m_tLastExecTime = AppClockNowSeconds();
        } else {
            m_properties[pszKey] = Safe(va_arg(args, const char*));
        }
    }
    // The best-host table reads the core's network status: no session lock
    // is held while the core is asked.
    if (bRecordBestHost) {
        if (CKIVSSManager* pManager = m_pManager) pManager->RecordBestHost(nClusterID, nHostID);
    }
    if (nFire) FireEvent(nFire, nullptr);
    return 0;
}

void CKIVSession::SwitchCluster(const char* pszClusterID) {
    char szBackground[64] = {};
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        CopyText(m_szPendingClusterID, pszClusterID);
        FWLOG(XLOG_INFO, "切换主站到(%s)[OpenPending=%d]", m_szPendingClusterID, m_bOpenPending);
        if (m_bUseBGBalance && !m_bIsBackground)
            clibSnprintf(szBackground, sizeof szBackground, "%s_BG", m_szSessionName);
    }
    if (szBackground[0]) {
        if (CKIVSession* pBackground = FindSessionRef(szBackground)) {
            pBackground->SetOpt("ClusterID", pszClusterID);
            pBackground->Release();
        }
    }
    int nClusterID = 0;
    bool bFire = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        // The open in flight performs the switch when it completes.
        if (m_bOpenPending) return;
        FWLOG(XLOG_INFO, "切换主站到2(%s)[OpenPending=%d]", m_szPendingClusterID, m_bOpenPending);
        CopyText(m_szClusterID, m_szPendingClusterID);
        m_properties["ClusterID"] = m_szClusterID;
        nClusterID = std::atoi(m_szClusterID);
        bFire = !m_bIsBackground;
    }
    if (kiv::taapi::IClient* pClient = m_pClient) pClient->Set("ClusterID", nClusterID);
    if (bFire) FireEvent(E_ChangeNet, nullptr);
}

void CKIVSession::SetUpBackground() {
    CKIVSSManager* pManager = m_pManager;
    if (!pManager) return;
    char szName[64];
    IdentityBlock identity;
    char szOpenJobName[32], szClassName[32], szClusterID[32];
    IMsgNotify* pNotify = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        clibSnprintf(szName, sizeof szName, "%s_BG", m_szSessionName);
        identity = m_identity;
        CopyText(szOpenJobName, m_szOpenJobName);
        CopyText(szClassName, m_szClassName);
        CopyText(szClusterID, m_szClusterID);
        pNotify = m_pNotify;
    }
    pManager->CreateSession(szName);
    CKIVSession* pBackground = pManager->FindSessionRef(szName);
    if (!pBackground) return;
    pBackground->SetOpt("OpenJobName", szOpenJobName);
    pBackground->SetOpt("ClassName", szClassName);
    pBackground->SetOpt("ClientInfo", identity.szValue1, identity.szValue2, identity.nValue3, identity.szVersion,
                        identity.nValue9, identity.szValue10, identity.szValue11, identity.szValue12, identity.nValue7);
    pBackground->Init(pNotify, CO_BACKGROUND, szClusterID);
    pBackground->Release();
}

void CKIVSession::SendIdentity() {
    const IdentityBlock& id = m_identity;
    if (kiv::taapi::IClient* pClient = m_pClient) {
        pClient->Set("IdentityInfo", id.szValue1, id.szValue2, id.nValue3, id.szVersion, id.nValue5, id.nValue6,
                     id.nValue7, id.nValue8, id.nValue9, id.szValue10, id.szValue11, id.szValue12);
    }
}

int CKIVSession::GetOpt(const char* pszKey, ...) {
    va_list args;
    va_start(args, pszKey);
    char* pszBuffer = va_arg(args, char*);
    int nSize = va_arg(args, int) & 0xFFFF;
    va_end(args);
    pszKey = Safe(pszKey);
    if (!pszBuffer || nSize <= 0) return 0;
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    if (IsOption(pszKey, "ConnOption")) {
        clibSnprintf(pszBuffer, nSize, "%u", static_cast<unsigned>(m_dwConnOption));
    } else if (IsOption(pszKey, "LazyTimeOut")) {
        clibSnprintf(pszBuffer, nSize, "%d", m_nLazyTimeOut);
    } else if (IsOption(pszKey, "MaxReConTimes")) {
        clibSnprintf(pszBuffer, nSize, "%d", m_wMaxReConTimes);
    } else if (IsOption(pszKey, "HostID")) {
        clibSnprintf(pszBuffer, nSize, "%s", m_szHostID);
    } else if (IsOption(pszKey, "ServerNow")) {
        const std::int64_t tNow = AppClockNowSeconds();
        std::int64_t tServer = tNow + m_nServerTimeDiff;
        clibSnprintf(pszBuffer, nSize, "%lld", static_cast<long long>(tServer ? tServer : tNow));
    } else if (IsOption(pszKey, "ClusterID")) {
        clibSnprintf(pszBuffer, nSize, "%s", m_szClusterID);
    } else {
        auto it = m_properties.find(pszKey);
        if (it != m_properties.end()) clibSnprintf(pszBuffer, nSize, "%s", it->second.c_str());
    }
    return 0;
}

// ---- Jobs -------------------------------------------------------------------------

IJob* CKIVSession::CreateJob(const char* pszClassName, std::int64_t nJobData, int nJobType) {
    pszClassName = Safe(pszClassName);
    kiv::taapi::IClient* pClient = m_pClient;
    IJob* pJob = m_pEngine ? m_pEngine->CreateJob(pClient, pszClassName, nJobType, 0, nJobData, nullptr) : nullptr;
    FWLOG(XLOG_INFO, "CKIVSession CreateJob pIJob=%p, Session=%p,Client=%p,ClassName=%s,JobData=%lld,Type=%d", pJob,
          this, pClient, pszClassName, static_cast<long long>(nJobData), nJobType);
    if (!pJob) return nullptr;
    pJob->Set("JobType", nJobType);
    if (!IsOpenClass(pszClassName)) {
        int nJobTimeOut = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(m_eventLock);
            nJobTimeOut = m_nJobTimeOut;
        }
        if (nJobTimeOut != -1) pJob->Set("JobTimeOut", nJobTimeOut);
        return pJob;
    }
    PrepareOpenJob(pJob);
    return pJob;
}

IJob* CKIVSession::CreateSyncJob(const char* pszClassName, std::int64_t nJobData, int nJobType) {
    pszClassName = Safe(pszClassName);
    CKIVSSManager* pManager = m_pManager;
    kiv::taapi::IJobQueue* pQueue = pManager ? pManager->GetSyncJobQueue() : nullptr;
    IJob* pJob =
        m_pEngine && pQueue ? m_pEngine->CreateJob(m_pClient, pszClassName, nJobType, 0, nJobData, pQueue) : nullptr;
    FWLOG(XLOG_INFO,
          "CKIVSession CreateSyncJob pIJob=%p, Session=%p,Client=%p,ClassName=%s,JobData=%lld,"
          "Type=%d",
          pJob, this, GetClient(), pszClassName, static_cast<long long>(nJobData), nJobType);
    if (pJob) pJob->Set("JobType", nJobType);
    return pJob;
}

void CKIVSession::PrepareOpenJob(IJob* pJob) {
    ILocalCfg* pSystemCfg = m_pAppCore ? m_pAppCore->GetSystemCfg() : nullptr;
    CKIVSSManager* pManager = m_pManager;
    const bool bForceIPV4 = pSystemCfg && pSystemCfg->GetIntDef("Public", "ForceIPV4", -1, -1, false) == 1;
    if (!bForceIPV4 && pManager && pManager->GetNetProbe().IsIPv6OnlyNetwork()) {
        char szLiteral[64] = {};
        if (pSystemCfg)
            pSystemCfg->GetStringDef("Public", "IPv6ProbeAddr", kDefaultProbeAddress, szLiteral, sizeof szLiteral, -1,
                                     false);
        if (!szLiteral[0]) CopyText(szLiteral, kDefaultProbeAddress);
        std::string strAnswer = pManager->GetNetProbe().ResolveHostAddress(szLiteral);
        if (!strAnswer.empty() && strAnswer != szLiteral) {
            pJob->Set("UseIPV6", 1);
            FWLOG(XLOG_INFO, "设置IPV6标记");
            // What is left after the second-to-last colon is the synthesised
            // IPv4 part; the prefix keeps its closing colon.
            std::size_t nLast = strAnswer.rfind(':');
            std::size_t nCut =
                nLast == std::string::npos || nLast == 0 ? std::string::npos : strAnswer.rfind(':', nLast - 1);
            if (nCut != std::string::npos) pJob->Set("IPV4ToIPV6", strAnswer.substr(0, nCut + 1).c_str());
        }
    }
    bool bBalance = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        bBalance = m_bUseBalance && m_nHostID == 0;
    }
    const int nNetStatus = m_pAppCore ? m_pAppCore->GetNetStatus() : 0;
    if (bBalance && nNetStatus >= 3 && nNetStatus <= 5) {
        FWLOG(XLOG_INFO, "设置运营商为(%d)", nNetStatus);
        pJob->Set("YYS", std::to_string(nNetStatus).c_str());
    }
}
