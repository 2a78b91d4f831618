// The TC client model: set-up and end, clients and connections, serials,
// notifications to the host. Reconnection is in TcCliModel_reconnect.cpp.
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"

#include <pthread.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "mlang/mlang.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"
#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/sysutil.h"

namespace {

constexpr char kCacheFolder[] = "TcApi_Cache/";
// The key of the user root of the ini-file registry that holds the model's
// local key pairs.
constexpr char kRegistryKey[] = "TcApi";
constexpr int kLogBufferSize = 10240;
constexpr int kDaemonStopSeconds = 5;

void CopyFolder(char* pszDest, std::size_t nSize, const char* pszPath) {
    clibSnprintf(pszDest, static_cast<int>(nSize), "%s", pszPath ? pszPath : "");
    const std::size_t n = std::strlen(pszDest);
    if (n > 0 && pszDest[n - 1] != '/' && n + 1 < nSize) {
        pszDest[n] = '/';
        pszDest[n + 1] = '\0';
    }
}

void CopyError(char* pszError, int nSize, const char* pszText) {
    if (pszError && nSize > 0) clibSnprintf(pszError, nSize, "%s", pszText);
}

}  // namespace

CTcCliModel::CTcCliModel(const char* pszHomePath, const char* pszWorkPath, const char* pszUorg,
                         const char* pszUID, int nProtocol, WORD wDefaultClientType,
                         BYTE bModelFlag)
    : CSysRSManager(pszWorkPath),
      CSkepCliModel(static_cast<ISysRSManager5*>(this)),
      m_bModelFlag(bModelFlag),
      m_wDefaultClientType(wDefaultClientType),
      m_hCreatingThread(pthread_self()),
      m_nProtocol(nProtocol) {
    InitCriticalSection(TRUE, &m_csClients);
    CopyFolder(m_szHomePath, sizeof m_szHomePath, pszHomePath);
    CopyFolder(m_szWorkPath, sizeof m_szWorkPath, pszWorkPath);
    if (m_szWorkPath[0] != '\0') {
        clibSnprintf(m_szCachePath, sizeof m_szCachePath, "%s%s", m_szWorkPath, kCacheFolder);
        mkdir(m_szCachePath, 0755);
        m_bCacheEnabled = 1;
    }
    m_siteCache.SetFolder(m_szCachePath, m_bCacheEnabled);
    TcGatherTerminalFacts(&m_facts, pszUorg, pszUID);
    m_registry.Open(HKEY_CURRENT_USER, kRegistryKey);
    m_pDefaultConnect = static_cast<CSSLConnect*>(CreateSSLConnect());
}

CTcCliModel::~CTcCliModel() {
    Cleanup();
    DestroySSLConnect(m_pDefaultConnect);
    DeleteCriticalSection(&m_csClients);
}

void CTcCliModel::Cleanup() {
    m_bStarted = 0;
    StopDaemon(kDaemonStopSeconds);
    Shutdown();
    std::list<CBrokenEntry> broken;
    std::list<CTcJob*> running;
    std::list<CTcJob*> ended;
    {
        CAutoLock lock(&m_csClients);
        broken.swap(m_lstBroken);
        running.swap(m_lstReconnRunJobs);
        ended.swap(m_lstReconnEndJobs);
    }
    for (CBrokenEntry& entry : broken) entry.m_pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
    for (CTcJob* pJob : running) pJob->DelRef(CLIB_SOURCE_NAME, __LINE__);
    for (CTcJob* pJob : ended) pJob->DelRef(CLIB_SOURCE_NAME, __LINE__);
    {
        std::lock_guard<std::recursive_mutex> groups(m_groupLock);
        m_groups.clear();
        m_siteCache.DeleteAll();
    }
    CloseAll(SKEP_ERR_CLOSED, 6, "");
    CAutoLock lock(&m_csClients);
    if (!m_lstReconnRunJobs.empty()) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "m_lstReconnRunJobs.GetCount()==0");
    }
    if (!m_lstReconnEndJobs.empty()) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "m_lstReconnEndJobs.GetCount()==0");
    }
}

void CTcCliModel::LoadLocalCfg(const char*, UINT) {}

BOOL CTcCliModel::Initialize(char* pszError, int nSize) {
    SetUnitSize(65536);
    SetAllPoolParams(0, 10000);
    SetHeapBudget1(375);
    SetHeapBudget2(1500);
    if (!CreateSpreadPools()) {
        CopyError(pszError, nSize, "初始化中控模块失败。");
        CloseAll(SKEP_ERR_CLOSED, 6, "");
        return FALSE;
    }
    SetHeartBeat(TRUE, 1);
    const std::string home = m_szHomePath;
    LoadPfxFiles((home + "Certificate/").c_str());
    SetRegistryKey(m_registry.GetKey());
    SetResourceFolder((home + "resx/").c_str());
    SetTimeoutCheck(TRUE);
    if (!Startup(pszError, nSize)) return FALSE;
    if (!StartDaemon()) {
        CopyError(pszError, nSize, "启动中控进程失败");
        CloseAll(SKEP_ERR_CLOSED, 6, "");
        return FALSE;
    }
    m_bStarted = 1;
    return TRUE;
}

void CTcCliModel::SetLanguage(WORD wLanguage) {
    if (wLanguage != 0) {
        char module[MAX_PATH] = {};
        char exe[MAX_PATH] = {};
        char title[MAX_PATH] = {};
        char code[33] = {};
        clibGetModuleDir(nullptr, module, sizeof module);
        GetModuleFileName(nullptr, exe, sizeof exe);
        clibGetFileTitle(exe, title, sizeof title);
        MLangGetLanguageCode(wLanguage, code, sizeof code);
        char path[MAX_PATH];
        clibSnprintf(path, sizeof path, "%sLangPack\\%s.%s", module, title, code);
        MLangSetResourceFile(nullptr, path);
    } else {
        MLangSetResourceFile(nullptr, nullptr);
    }
    m_nLanguageCodePage = MLangCodePageOfLanguage(wLanguage);
}

void CTcCliModel::SetClientVersion(WORD wClientType, const char* pszVersion) {
    m_wDefaultClientType = wClientType;
    const TcVersionFields version = TcSplitVersion(pszVersion);
    m_fDefaultClientVersion = version.fVersion;
    m_wDefaultClientBuild = static_cast<WORD>(std::atol(version.szBuild));
}

WORD CTcCliModel::GetProtocolLevel(DWORD dwKind) const { return dwKind == 1 ? 3 : 2; }

void CTcCliModel::GetTrafficTotals(DWORD* pdwSent, DWORD* pdwReceived) const {
    if (pdwSent) *pdwSent = static_cast<DWORD>(GetBytesSent());
    if (pdwReceived) *pdwReceived = static_cast<DWORD>(GetBytesReceived());
}

BOOL CTcCliModel::SetDataCallback(TCDATACALLBACK lpfn, std::uintptr_t dwUser) {
    m_lpfnData = lpfn;
    m_dwDataUser = dwUser;
    return TRUE;
}

BOOL CTcCliModel::SetEventCallback(TCEVENTCALLBACK lpfn, std::uintptr_t dwUser) {
    m_lpfnEvent = lpfn;
    m_dwEventUser = dwUser;
    return TRUE;
}

BOOL CTcCliModel::SetJobCallback(TCJOBCALLBACK lpfn, std::uintptr_t dwUser) {
    m_lpfnJob = lpfn;
    m_dwJobUser = dwUser;
    return TRUE;
}

BOOL CTcCliModel::SetLogCallback(TCLOGCALLBACK lpfn, std::uintptr_t dwUser) {
    m_lpfnLog = lpfn;
    m_dwLogUser = dwUser;
    return TRUE;
}

// ---- Clients and connections -------------------------------------------------------------

CTcClient* CTcCliModel::CreateClient(DWORD dwClientValue) {
    CTcClient* pClient = new CTcClient(this, dwClientValue);
    CAutoLock lock(&m_csClients);
    m_lstClients.push_back(pClient);
    return pClient;
}

CTcClient* CTcCliModel::CreateSubClient(DWORD dwClientValue, CTcClient* pParent) {
    CTcClient* pClient = CreateClient(dwClientValue);
    pClient->SetParentClient(pParent);
    return pClient;
}

void CTcCliModel::DestroyClient(CTcClient* pClient) {
    if (pClient == nullptr) return;
    {
        CAutoLock lock(&m_csClients);
        m_lstClients.remove(pClient);
    }
    pClient->BindPeer(nullptr, pClient->GetLock());
    pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
}

int CTcCliModel::GetClientCount() {
    CAutoLock lock(&m_csClients);
    return static_cast<int>(m_lstClients.size());
}

CTcPeer* CTcCliModel::CreatePeer(int nProtocolLevel) {
    CTcPeer* pPeer = new CTcPeer(this, nProtocolLevel);
    pPeer->SetBlowfishKey(GetDefaultPeerKey());
    return pPeer;
}

void CTcCliModel::ClosePeer(CTcPeer* pPeer) {
    if (pPeer == nullptr) return;
    pPeer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
    pPeer->DelRef(CLIB_SOURCE_NAME, __LINE__);
}

std::vector<CTcClient*> CTcCliModel::CopyClients() {
    CAutoLock lock(&m_csClients);
    std::vector<CTcClient*> clients;
    clients.reserve(m_lstClients.size());
    for (CTcClient* pClient : m_lstClients) {
        if (pClient->TryAddRef()) clients.push_back(pClient);
    }
    return clients;
}

void CTcCliModel::ReleaseClients(std::vector<CTcClient*>& clients) {
    for (CTcClient* pClient : clients) pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
    clients.clear();
}

// ---- Serials and utilities ------------------------------------------------------------------

DWORD CTcCliModel::NextJobSerial() {
    DWORD n = ++m_nJobSerial;
    while (n == 0) n = ++m_nJobSerial;
    return n;
}

DWORD CTcCliModel::NextRequestSerial() {
    DWORD n = ++m_nRequestSerial;
    while (n == 0) n = ++m_nRequestSerial;
    return n;
}

int CTcCliModel::ResolveSecurityKind(int nKind1, int nKind2) const {
    if (nKind1 != 0) return nKind1;
    if (nKind2 != 0) return nKind2;
    const int nDefault = GetDefaultSecurityKind();
    return nDefault != 0 ? nDefault : 2;
}

BOOL CTcCliModel::VerifyCertificate(int nSiteNo, const char* pszCertName, const BYTE* pData,
                                    int nLength, const BYTE* pSignature, int nSignatureLength) {
    // Without a certificate the generic check accepts an empty signature;
    // a server key is trusted only with a signature that verifies.
    if (pSignature == nullptr || nSignatureLength <= 0) return FALSE;
    char name[16];
    clibSnprintf(name, sizeof name, "%d", nSiteNo);
    if (VerifyByCertName(name, pData, nLength, pSignature, nSignatureLength)) return TRUE;
    return VerifyByCertName(pszCertName ? pszCertName : "", pData, nLength, pSignature,
                            nSignatureLength);
}

void CTcCliModel::LogText(int nCode, void* pObject, const char* pszFormat, ...) {
    if (m_lpfnLog == nullptr) return;
    std::vector<char> text(kLogBufferSize, '\0');
    if (pszFormat) {
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(text.data(), text.size(), pszFormat, args);
        va_end(args);
    }
    text.back() = '\0';
    m_lpfnLog(this, nCode, pObject, m_dwLogUser, text.data());
}

// ---- Notifications --------------------------------------------------------------------------

std::intptr_t CTcCliModel::NotifyEvent(void* pSender, int nEvent, std::intptr_t nArg1,
                                       std::intptr_t nArg2, std::intptr_t nArg3) {
    if (m_lpfnEvent == nullptr) return 0;
    return m_lpfnEvent(this, pSender, nEvent, m_dwEventUser, nArg1, nArg2, nArg3);
}

std::intptr_t CTcCliModel::NotifyJob(void* pJob, int nCode, std::intptr_t nArg1,
                                     std::intptr_t nArg2, std::intptr_t nArg3) {
    if (m_lpfnJob == nullptr) return 0;
    if (nCode == TCJOB_RESTARTING && !m_bGateCode4) return 0;
    if ((nCode == TCJOB_LOGIN_STEP3 || nCode == TCJOB_LOGIN_STEP12) && !m_bGateCode56) return 0;
    return m_lpfnJob(this, pJob, nCode, m_dwJobUser, nArg1, nArg2, nArg3);
}

void CTcCliModel::NotifyData(CTcClient* pClient, CTcJob* pJob, CIXCommon* pDataSet, BYTE bFlag,
                             const DWORD adwFigures[8]) {
    if (m_lpfnData == nullptr) return;
    TCDATARECORD record{};
    record.m_pClient = pClient;
    record.m_pJob = pJob;
    record.m_pDataSet = pDataSet;
    record.m_bFlag = bFlag;
    record.m_dwSize = 72;
    if (adwFigures) std::memcpy(record.m_adwFigures, adwFigures, sizeof record.m_adwFigures);
    m_lpfnData(this, pClient, pJob, &record, bFlag, m_dwDataUser);
}

void CTcCliModel::NotifyStateChanged(CTcClient* pClient, int nOldState, int nNewState) {
    NotifyEvent(pClient, TCEV_STATE_CHANGED, nOldState, nNewState);
}

void CTcCliModel::NotifyBroken(CTcClient* pClient, int nOldState, BOOL bClosedOnRequest,
                               int nCloseType, int nCloseCode) {
    const std::intptr_t nAnswer = NotifyEvent(pClient, TCEV_BROKEN, nCloseType, nCloseCode);
    NotifyEvent(pClient, TCEV_BROKEN_STATE, nOldState, bClosedOnRequest ? 1 : 0, nAnswer);
    if (!m_bReconnectMode || !m_bStarted || nOldState == TC_STATE_CONNECTING) return;
    if (!pClient->TryAddRef()) return;
    CAutoLock lock(&m_csClients);
    m_lstBroken.push_back(CBrokenEntry{pClient, 13, nOldState,
                                       static_cast<BYTE>(bClosedOnRequest ? 1 : 0), nCloseType,
                                       nCloseCode});
}

void CTcCliModel::QueueEndedJob(CTcJob* pJob) {
    if (!m_bReconnectMode || !m_bStarted || pJob == nullptr) return;
    pJob->AddRef(CLIB_SOURCE_NAME, __LINE__);
    CAutoLock lock(&m_csClients);
    m_lstReconnEndJobs.push_back(pJob);
}

void CTcCliModel::NotifyReloginDone(CTcClient* pClient, CTcJob* pJob, int nFailures) {
    NotifyEvent(pClient, TCEV_RELOGIN_DONE, nFailures, 0);
    QueueEndedJob(pJob);
}

void CTcCliModel::NotifyReloginFailed(CTcClient* pClient, CTcJob* pJob, int nFailures,
                                      BOOL bLimitReached) {
    NotifyEvent(pClient, TCEV_RELOGIN_FAILED, nFailures, bLimitReached ? 1 : 0);
    QueueEndedJob(pJob);
}

void CTcCliModel::NotifyReconnectStart(CTcClient* pClient, int nReason) {
    NotifyEvent(pClient, TCEV_RECONNECT_START, nReason, 0);
}

void CTcCliModel::NotifyLoginResult(void* pSender, void* pRecord) {
    NotifyEvent(pSender, TCEV_LOGIN_RESULT, reinterpret_cast<std::intptr_t>(pRecord), 0);
}

void CTcCliModel::NotifyUnsolicited(void* pSender, TCUNSOLICITED* pRecord) {
    NotifyEvent(pSender, TCEV_UNSOLICITED, reinterpret_cast<std::intptr_t>(pRecord), 0);
}

void CTcCliModel::NotifySiteCacheRestored(void* pSender, TCSITERESTORED* pRecord) {
    NotifyEvent(pSender, TCEV_SITE_RESTORED, reinterpret_cast<std::intptr_t>(pRecord), 0);
}

void CTcCliModel::NotifyServerMessage(void* pSender, TCSERVERMESSAGE* pRecord) {
    NotifyEvent(pSender, TCEV_SERVER_MESSAGE, reinterpret_cast<std::intptr_t>(pRecord), 0);
}

void CTcCliModel::NotifyServerTexts(void* pSender, TCSERVERMESSAGE* pRecord) {
    NotifyEvent(pSender, TCEV_SERVER_TEXTS, reinterpret_cast<std::intptr_t>(pRecord), 0);
}

void CTcCliModel::NotifyDictStatus(void* pSender, void* pRecord) {
    NotifyEvent(pSender, TCEV_DICT_STATUS, reinterpret_cast<std::intptr_t>(pRecord), 0);
}

void CTcCliModel::NotifyTickData(void* pSender, const TCTICKDATA* pTick) {
    if (pTick == nullptr) return;
    TCTICKDATA record = *pTick;
    NotifyEvent(pSender, TCEV_TICK_DATA, reinterpret_cast<std::intptr_t>(&record), 0);
}

// ---- Generic model hooks ---------------------------------------------------------------------

void CTcCliModel::OnIdle() {
    const time_t tNow = time(nullptr);
    CheckReconnect(tNow);
    if (tNow >= m_tIdle + 1) m_tIdle = tNow;
}

int CTcCliModel::SubmitJob(CSkepJob* pJob, CSkepJobQueue* pQueue) {
    return static_cast<int>(
        NotifyJob(pJob, TCJOB_SUBMITTED, reinterpret_cast<std::intptr_t>(pQueue)));
}

int CTcCliModel::SubmitJob(CSkepJob* pJob, int nWaitMs) {
    return static_cast<int>(NotifyJob(pJob, TCJOB_SUBMITTED, nWaitMs));
}

// ---- Site cache
// ----------------------------------------------------------------------------------

CTcCacheStorage* CTcCliModel::OpenHostCache(const char* pszHost, int nPort) {
    return m_siteCache.OpenHostCache(pszHost, nPort);
}

CTcCacheStorage* CTcCliModel::OpenEntryCache(int nQSID, int nEntryPoint) {
    return m_siteCache.OpenEntryCache(nQSID, nEntryPoint);
}

CTcCacheStorage* CTcCliModel::OpenBranchCache(int nQSID, int nBranch) {
    return m_siteCache.OpenBranchCache(nQSID, nBranch);
}

CTcCacheStorage* CTcCliModel::OpenUserCache(int nQSID, int nBranch, const char* pszUserId) {
    return m_siteCache.OpenUserCache(nQSID, nBranch, pszUserId);
}

CTcCacheStorage* CTcCliModel::OpenCacheStorage(const char* pszName, BOOL bReleased) {
    return m_siteCache.OpenCacheStorage(pszName, bReleased);
}

void CTcCliModel::CloseCacheStorage(CTcCacheStorage* pStorage) {
    m_siteCache.CloseCacheStorage(pStorage);
}
