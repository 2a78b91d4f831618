// The TC client: identity, secrets, state, reconnection, jobs, terminal
// record and heartbeat. Login information and dictionaries are in
// TcClientLogin.cpp.
#include "taapi/src/applayer-5x/tcapi/TcClient.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "security/wipe.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcDict.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"
#include "taapi/src/applayer-5x/tcapi/TcTerminalInfo.h"
#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/datetime.h"
#include "vezeveza/netaddr.h"
#include "vezeveza/number.h"

namespace {

// "标准版" in GBK.
const char kStandardEdition[] = "\xB1\xEA\xD7\xBC\xB0\xE6";

// Secret sizes read when the store is resealed.
constexpr int kSecretSizes[4] = {4096, 4096, 4096, 1024};

constexpr time_t kResealSeconds = 900;

bool IsClosedState(int nState) {
    return nState == TC_STATE_BROKEN || nState == TC_STATE_CLOSED ||
           nState == TC_STATE_RELOGINFAILED;
}

void CopyText(char* pszDest, std::size_t nSize, const char* pszText) {
    clibSnprintf(pszDest, static_cast<int>(nSize), "%s", pszText ? pszText : "");
}

}  // namespace

TcVersionFields TcSplitVersion(const char* pszVersion) {
    char fields[3][256] = {};
    const char* p = pszVersion ? pszVersion : "";
    for (auto& field : fields) {
        const char* dot = std::strchr(p, '.');
        const std::size_t n = dot ? static_cast<std::size_t>(dot - p) : std::strlen(p);
        std::memcpy(field, p, n < 255 ? n : 255);
        if (dot == nullptr) break;
        p = dot + 1;
    }
    TcVersionFields version{};
    version.fVersion = static_cast<float>(std::atof(fields[0]) + std::atof(fields[1]) / 100.0);
    std::memcpy(version.szBuild, fields[2], sizeof version.szBuild);
    return version;
}

DWORD TcAdjustSSLFlags(DWORD dwMask, DWORD dwValue) {
    DWORD v = dwValue;
    if (dwMask & 0x0A) {
        v &= ~0x0Cu;
        if ((v & 0x03) == 0) v |= 0x01;
    }
    if (dwMask & 0x04) {
        v &= ~0x02u;
        if ((v & 0x0D) == 0) v |= 0x01;
    }
    return v;
}

CTcClient::CTcClient(CTcCliModel* pCliModel, DWORD dwClientValue)
    : CSkepClient(pCliModel),
      m_tCreated(time(nullptr)),
      m_dwClientValue(dwClientValue),
      m_tResealed(m_tCreated),
      m_nServerCodePage(pCliModel ? pCliModel->m_nLocalCodePage : 936),
      m_nDictCodePage(pCliModel ? pCliModel->m_nLocalCodePage : 936),
      m_profile("ClientConfig", pCliModel ? pCliModel->m_nLanguageCodePage : 936, FALSE, 0) {
    if (pCliModel == nullptr) clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "m_pCliModel!=NULL");
    InitCriticalSection(TRUE, &m_csLock);
    m_sandbox.Reset();
    CopyText(m_szEdition, sizeof m_szEdition, kStandardEdition);
    clibInitOptIntPair(&m_sslFlags);
}

CTcClient::~CTcClient() {
    {
        CAutoLock lock(&m_csLock);
        FreeServerTexts();
        ReleaseDicts();
        if (GetTcPeer() != nullptr)
            clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "GetTcPeer()==NULL");
        if (m_pParent) m_pParent->DelRef(CLIB_SOURCE_NAME, __LINE__);
        m_pParent = nullptr;
    }
    DeleteCriticalSection(&m_csLock);
}

CTcCliModel* CTcClient::GetCliModel() const { return static_cast<CTcCliModel*>(m_pCliModel); }

CTcPeer* CTcClient::GetTcPeer() const {
    std::lock_guard<std::mutex> guard(const_cast<std::mutex&>(m_peerLock));
    return dynamic_cast<CTcPeer*>(m_pPeer);
}

void CTcClient::SetParentClient(CTcClient* pParent) {
    if (pParent) pParent->AddRef(CLIB_SOURCE_NAME, __LINE__);
    CTcClient* pOld = m_pParent;
    m_pParent = pParent;
    if (pOld) pOld->DelRef(CLIB_SOURCE_NAME, __LINE__);
}

CTcClient* CTcClient::GetLastClient() {
    CTcClient* p = this;
    while (p->m_pParent) p = p->m_pParent;
    return p;
}

template <class Fn>
void CTcClient::ForChain(Fn fn) {
    for (CTcClient* p = this; p != nullptr; p = p->m_pParent) {
        CAutoLock lock(&p->m_csLock);
        fn(p);
    }
}

// ---- Identity ---------------------------------------------------------------------------

BOOL CTcClient::SetClientInfo(int nItem, std::uintptr_t value) {
    const char* text = reinterpret_cast<const char*>(value);
    switch (nItem) {
        case TC_INFO_VALUE: m_dwClientValue = value; return TRUE;
        case TC_INFO_TEXT: CopyText(m_szInfoText, sizeof m_szInfoText, text); return TRUE;
        case TC_INFO_PRODUCT: CopyText(m_szProduct, sizeof m_szProduct, text); return TRUE;
        case TC_INFO_USER: CopyText(m_szUser, sizeof m_szUser, text); return TRUE;
        case TC_INFO_TOKEN: CopyText(m_szToken, sizeof m_szToken, text); return TRUE;
        default: return FALSE;
    }
}

std::uintptr_t CTcClient::GetClientInfo(int nItem) const {
    switch (nItem) {
        case TC_INFO_VALUE: return m_dwClientValue;
        case TC_INFO_TEXT: return reinterpret_cast<std::uintptr_t>(m_szInfoText);
        case TC_INFO_PRODUCT: return reinterpret_cast<std::uintptr_t>(m_szProduct);
        case TC_INFO_USER: return reinterpret_cast<std::uintptr_t>(m_szUser);
        case TC_INFO_TOKEN: return reinterpret_cast<std::uintptr_t>(m_szToken);
        default: return 0;
    }
}

void CTcClient::SetQSID(int nQSID, const char* pszTag) {
    m_nQSID = nQSID;
    CopyText(m_szQSTag, sizeof m_szQSTag, pszTag);
}

int CTcClient::GetQSID() { return GetLastClient()->m_nQSID; }

void CTcClient::SetClientType(WORD wClientType, const char* pszVersion) {
    m_wClientType = wClientType;
    const TcVersionFields version = TcSplitVersion(pszVersion);
    m_fClientVersion = version.fVersion;
    m_wClientBuild = static_cast<WORD>(clibStrToUInt(version.szBuild));
}

WORD CTcClient::GetClientType() {
    CTcClient* pLast = GetLastClient();
    return pLast->m_wClientType ? pLast->m_wClientType : GetCliModel()->m_wDefaultClientType;
}

WORD CTcClient::GetClientVersion() {
    CTcClient* pLast = GetLastClient();
    const float version =
        pLast->m_wClientType ? pLast->m_fClientVersion : GetCliModel()->m_fDefaultClientVersion;
    return clibFloatToVersion(version);
}

WORD CTcClient::GetClientBuild() {
    CTcClient* pLast = GetLastClient();
    return pLast->m_wClientType ? pLast->m_wClientBuild : GetCliModel()->m_wDefaultClientBuild;
}

BYTE CTcClient::GetCliType() {
    const BYTE b = GetLastClient()->m_bCliType;
    return b ? b : GetCliModel()->m_bDefaultCliType;
}

BYTE CTcClient::GetExtFlag() {
    const BYTE b = GetLastClient()->m_bExtFlag;
    return b != 255 ? b : GetCliModel()->m_bDefaultExtFlag;
}

void CTcClient::SetEditionName(const char* pszName) {
    CopyText(m_szEdition, sizeof m_szEdition, pszName);
}

void CTcClient::SetExtValues(std::int64_t nValue1, std::int64_t nValue2, std::int64_t nValue3) {
    m_anExtValues[0] = nValue1;
    m_anExtValues[1] = nValue2;
    m_adwExtValues[0] = static_cast<DWORD>(nValue3);
    m_adwExtValues[1] = static_cast<DWORD>(static_cast<std::uint64_t>(nValue3) >> 32);
}

void CTcClient::SetCodePages(UINT nServerCodePage, UINT nDictCodePage) {
    m_nServerCodePage = nServerCodePage;
    m_nDictCodePage = nDictCodePage;
}

void CTcClient::SetQosInfo(int nBestSite, int nNetworkDelay, int nBackEndDelay, int nConnectNum,
                           int nMaxConnectNum, int nQosWeight) {
    m_nBestSite = nBestSite;
    m_nNetworkDelay = nNetworkDelay;
    m_nBackEndDelay = nBackEndDelay;
    m_nConnectNum = nConnectNum;
    m_nMaxConnectNum = nMaxConnectNum;
    m_nQosWeight = nQosWeight;
    m_nSessionStartMs = clibGetTimeMs();
}

void CTcClient::SetServerCodes(const DWORD adwCodes[5]) {
    std::memcpy(m_adwServerCodes, adwCodes, sizeof m_adwServerCodes);
}

void CTcClient::GetServerCodes(DWORD adwCodes[5]) const {
    std::memcpy(adwCodes, m_adwServerCodes, sizeof m_adwServerCodes);
}

void CTcClient::SetLoginParams(const CTcParameterSet* pParams) {
    m_bHasLoginParams = pParams ? 1 : 0;
    m_loginParams.CopyFrom(pParams);
}

CTcParameterSet* CTcClient::GetLoginParams() {
    CTcClient* pLast = GetLastClient();
    return pLast->m_bHasLoginParams ? &pLast->m_loginParams : nullptr;
}

BOOL CTcClient::FindSection(const char* pszCode, BYTE* pbMarket, WORD* pwType, BYTE* pbOption1,
                            BYTE* pbOption2) {
    CTcPeer* pPeer = GetTcPeer();
    return pPeer ? pPeer->FindSection(pszCode, pbMarket, pwType, pbOption1, pbOption2) : FALSE;
}

// ---- Account and secrets ------------------------------------------------------------------

void CTcClient::StoreSecret(int nSlot, const char* pszText) {
    m_sandbox.PutData(nSlot, pszText ? pszText : "");
}

char* CTcClient::ReadSecret(int nSlot, char* pszBuffer, int nSize) {
    if (pszBuffer == nullptr || nSize <= 0) return pszBuffer;
    pszBuffer[0] = '\0';
    CTcClient* pLast = GetLastClient();
    CAutoLock lock(&pLast->m_csLock);
    if (!pLast->m_sandbox.GetData(nSlot, pszBuffer, nSize)) pszBuffer[0] = '\0';
    return pszBuffer;
}

void CTcClient::SetAccount(BYTE bAccountType, const char* pszAccount, const char* pszTradePassword,
                           const char* pszCommPassword) {
    ForChain([&](CTcClient* p) {
        p->m_bAccountType = bAccountType;
        CopyText(p->m_szAccount, sizeof p->m_szAccount, pszAccount);
        p->StoreSecret(TC_SECRET_TRADE, pszTradePassword);
        p->StoreSecret(TC_SECRET_COMM, pszCommPassword);
    });
}

void CTcClient::SetTradePassword(const char* pszText) {
    CAutoLock lock(&m_csLock);
    StoreSecret(TC_SECRET_TRADE, pszText);
}

void CTcClient::SetCommPassword(const char* pszText) {
    CAutoLock lock(&m_csLock);
    StoreSecret(TC_SECRET_COMM, pszText);
}

void CTcClient::SetExtraSecret(BYTE bKind, const char* pszText) {
    ForChain([&](CTcClient* p) {
        p->m_bExtraSecretKind = bKind;
        p->StoreSecret(TC_SECRET_EXTRA, pszText);
    });
}

void CTcClient::SetSSLSecret(const char* pszText) {
    ForChain([&](CTcClient* p) { p->StoreSecret(TC_SECRET_SSL, pszText); });
}

void CTcClient::SetSSLFlags(DWORD dwMask, DWORD dwValue) {
    const DWORD dwAdjusted = TcAdjustSSLFlags(dwMask, dwValue);
    ForChain([&](CTcClient* p) {
        clibSetOptIntPair(&p->m_sslFlags, static_cast<std::int32_t>(dwMask),
                          static_cast<std::int32_t>(dwAdjusted));
    });
}

void CTcClient::GetSSLFlags(OptIntPair* pFlags) {
    CTcClient* pLast = GetLastClient();
    CAutoLock lock(&pLast->m_csLock);
    clibCopyOptIntPair(pFlags, &pLast->m_sslFlags);
}

void CTcClient::SetSSLMode(BYTE bMode) {
    ForChain([&](CTcClient* p) { p->m_bSSLMode = bMode; });
}

char* CTcClient::GetCommPassword(char* pszBuffer, int nSize) {
    return ReadSecret(TC_SECRET_COMM, pszBuffer, nSize);
}

char* CTcClient::GetTradePassword(char* pszBuffer, int nSize) {
    return ReadSecret(TC_SECRET_TRADE, pszBuffer, nSize);
}

char* CTcClient::GetExtraSecret(char* pszBuffer, int nSize) {
    return ReadSecret(TC_SECRET_EXTRA, pszBuffer, nSize);
}

char* CTcClient::GetSSLSecret(char* pszBuffer, int nSize) {
    return ReadSecret(TC_SECRET_SSL, pszBuffer, nSize);
}

BYTE CTcClient::GetExtraSecretKind() { return GetLastClient()->m_bExtraSecretKind; }

BOOL CTcClient::CheckTradePassword(const char* pszText, BOOL bWait) {
    CTcClient* pLast = GetLastClient();
    if (pLast->m_dwClientValue & TC_CLIENT_NO_TRADE_CHECK) return FALSE;
    const bool bAlwaysWait = pLast != this;
    CAutoLock lock(&pLast->m_csLock);
    return pLast->m_sandbox.CheckData(TC_SECRET_TRADE, pszText, bWait || bAlwaysWait);
}

// ---- State and reconnection ------------------------------------------------------------------

void CTcClient::SetState(int nNewState) {
    CAutoLock lock(&m_csLock);
    if (nNewState == m_nState) return;
    if (nNewState == TC_STATE_RELOGINFAILED) ++m_nFailures;
    if (nNewState == TC_STATE_LOGGEDIN) m_nFailures = 0;
    const int nOld = m_nState;
    m_nState = nNewState;
    if (CTcCliModel* pModel = GetCliModel()) pModel->NotifyStateChanged(this, nOld, nNewState);
}

int CTcClient::GetState() {
    CAutoLock lock(&m_csLock);
    return m_nState;
}

BOOL CTcClient::CanReconnect(int nReason, time_t tNow) {
    CAutoLock lock(&m_csLock);
    CTcCliModel* pModel = GetCliModel();
    if (!m_bReconnectAllowed || nReason < 0 || nReason > 5 || pModel == nullptr) return FALSE;
    const int s = m_nState;
    switch (nReason) {
        case TCRC_REASON_CLOSED: return IsClosedState(s) && pModel->m_bReason0Allowed;
        case TCRC_REASON_SCAN:
            return (s == TC_STATE_BROKEN || s == TC_STATE_RELOGINFAILED) &&
                   tNow >= m_tRetry + pModel->m_nRetryInterval &&
                   (pModel->m_nFailureLimit == 0 || m_nFailures < pModel->m_nFailureLimit);
        case TCRC_REASON_CALL:
            return pModel->m_bReason2Allowed &&
                   (IsClosedState(s) || (s == TC_STATE_RECONNECTING && pModel->m_bReconnectMode));
        case TCRC_REASON_CLIENT: return IsClosedState(s);
        default: {
            const bool marked = m_nReconnectMark.exchange(0) != 0;
            return IsClosedState(s) && marked;
        }
    }
}

BOOL CTcClient::Reconnect(const CTcParameterSet* pParams) {
    {
        CAutoLock lock(&m_csLock);
        if (GetTcPeer() != nullptr || !m_bReconnectAllowed || !IsClosedState(m_nState)) {
            return FALSE;
        }
        if (pParams) {
            if (CTcParameterSet* pLogin = GetLoginParams()) pLogin->CopyFrom(pParams);
        }
    }
    GetCliModel()->QueueReconnect(this, TCRC_REASON_CLIENT, time(nullptr));
    return TRUE;
}

void CTcClient::CloseConnection() {
    CAutoLock lock(&m_csLock);
    if (CTcPeer* pPeer = GetTcPeer()) pPeer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
    m_nReconnectMark = 0;
    m_tRetry = time(nullptr);
}

void CTcClient::ResetReconnect(time_t tNow) {
    m_nReconnectMark = 0;
    m_tRetry = tNow;
}

BOOL CTcClient::StartReconnect(int nReason, time_t tNow) {
    if (!CanReconnect(nReason, tNow)) return FALSE;
    GetCliModel()->NotifyReconnectStart(this, nReason);
    CTcJob* pJob = NewReloginJob();
    pJob->DelRef(CLIB_SOURCE_NAME, __LINE__);
    return TRUE;
}

int CTcClient::NextGeneration() {
    CAutoLock lock(&m_csLock);
    if (++m_nGeneration == 0) ++m_nGeneration;
    return m_nGeneration;
}

// ---- Jobs --------------------------------------------------------------------------------------

CTcJob* CTcClient::NewClientJob(int nKind, DWORD dwGenericFlags, const CTcParameterSet* pParams,
                                std::uintptr_t dwUserValue, BYTE bJobFlags) {
    CAutoLock lock(&m_csLock);
    return new CTcJob(this, 0, nKind, dwGenericFlags, pParams, dwUserValue,
                      static_cast<BYTE>(bJobFlags | TCJF_BY_CLIENT));
}

CTcJob* CTcClient::CreateConnectJob(std::uintptr_t dwUserValue, BYTE bJobFlags) {
    return NewClientJob(TCJK_CONNECT, SKEP_JOB_WAITABLE, nullptr, dwUserValue, bJobFlags);
}

CTcJob* CTcClient::CreateLoginJob(const CTcParameterSet* pParams, std::uintptr_t dwUserValue,
                                  BYTE bJobFlags) {
    return NewClientJob(TCJK_LOGIN, SKEP_JOB_WAITABLE, pParams, dwUserValue, bJobFlags);
}

CTcJob* CTcClient::CreateLogoutJob(const CTcParameterSet* pParams, std::uintptr_t dwUserValue,
                                   BYTE bJobFlags) {
    return NewClientJob(TCJK_LOGOUT, SKEP_JOB_WAITABLE, pParams, dwUserValue, bJobFlags);
}

CTcJob* CTcClient::CreateReloginJob(const CTcParameterSet* pParams, std::uintptr_t dwUserValue,
                                    BYTE bJobFlags) {
    CAutoLock lock(&m_csLock);
    if (GetTcPeer() != nullptr || !m_bReconnectAllowed || !IsClosedState(m_nState)) return nullptr;
    return NewClientJob(TCJK_RELOGIN, SKEP_JOB_WAITABLE, pParams, dwUserValue, bJobFlags);
}

CTcJob* CTcClient::CreateFuncJob(DWORD dwJobValue, BYTE bFuncType, WORD wFuncID,
                                 DWORD dwGenericFlags, const CTcParameterSet* pParams,
                                 std::uintptr_t dwUserValue, BYTE bJobFlags) {
    CAutoLock lock(&m_csLock);
    return new CTcJob(this, dwJobValue, bFuncType, wFuncID, dwGenericFlags, pParams, dwUserValue,
                      static_cast<BYTE>(bJobFlags | TCJF_BY_CLIENT));
}

CTcJob* CTcClient::NewReloginJob() {
    return NewClientJob(TCJK_RELOGIN, SKEP_JOB_ASYNC, nullptr, 0, 0);
}

void CTcClient::InitJob(CTcJob* pJob, CTcPeer* pPeer, BYTE bFuncType, WORD wFuncID,
                        const CTcParameterSet* pParams, BYTE bJobFlags) {
    if (pJob == nullptr) return;
    pJob->InitFunction(bFuncType, wFuncID, pParams, bJobFlags);
    BindJob(pJob, pPeer);
}

void CTcClient::BindJob(CTcJob* pJob, CTcPeer* pPeer) {
    if (pJob == nullptr) return;
    pJob->SetClientAndPeer(this, pPeer ? pPeer : GetTcPeer());
}

// ---- Terminal record and heartbeat ----------------------------------------------------------

char* CTcClient::GetTerminalInfo(CTcPeer* pPeer, char* pszBuffer, int nSize) {
    if (pszBuffer == nullptr || nSize <= 0) return pszBuffer;
    if (m_szInfoText[0] != '\0') {
        CopyText(pszBuffer, static_cast<std::size_t>(nSize), m_szInfoText);
        return pszBuffer;
    }
    CTcCliModel* pModel = GetCliModel();
    CSkepPeer* pHeld = nullptr;
    if (pPeer == nullptr) {
        pHeld = GetPeer();
        pPeer = dynamic_cast<CTcPeer*>(pHeld);
    }
    char local[32] = {};
    char inet[32] = {};
    char route[64] = {};
    char pair[128] = {};
    if (pPeer) {
        clibIPAddrToStr(pPeer->GetLocalAddress(), local, sizeof local);
        CIPAddr address = pPeer->GetInetAddress();
        if (address == CIPAddr{}) address = pPeer->GetRelayAddress();
        if (address != CIPAddr{}) clibIPAddrToStr(address, inet, sizeof inet);
        CopyText(pair, sizeof pair, pPeer->m_szAddrPair);
    }
    CConnectParams params;
    pModel->GetConnectParams(&params);
    if (params.m_nRelayKind != 0) {
        CopyText(route, sizeof route, params.m_szRelay);
    } else if (params.m_proxy.m_nKind != 0) {
        CopyText(route, sizeof route, params.m_proxy.m_szHost);
    }
    const TCTERMINALLINK link = {local, inet, route, pair};
    TcFormatTerminalInfo(pModel->GetTerminalFacts(), link, pszBuffer, nSize);
    if (pHeld) pHeld->DelRef();
    return pszBuffer;
}

void CTcClient::ResealSecrets() {
    // A fresh block moves the secrets and their key to new places.
    CAutoLock lock(&m_csLock);
    std::string secrets[4];
    for (int i = 0; i < 4; ++i) {
        secrets[i].assign(kSecretSizes[i], '\0');
        if (!m_sandbox.GetData(i, secrets[i].data(), kSecretSizes[i])) secrets[i][0] = '\0';
    }
    m_sandbox.Reset();
    for (int i = 0; i < 4; ++i) {
        m_sandbox.PutData(i, secrets[i].c_str());
        security::Wipe(secrets[i].data(), secrets[i].size());
    }
}

void CTcClient::OnHeartBeat() {
    CTcCliModel* pModel = GetCliModel();
    if (pModel == nullptr) return;
    const time_t tNow = time(nullptr);
    if (tNow - m_tResealed > kResealSeconds) {
        m_tResealed = tNow;
        ResealSecrets();
    }
    CAutoLock lock(&m_csLock);
    const int s = m_nState;
    if (s != TC_STATE_LOGGEDIN && s != TC_STATE_CONNECTING && s != TC_STATE_RECONNECTING &&
        s != TC_STATE_LOGGINGOUT) {
        return;
    }
    CTcPeer* pPeer = GetTcPeer();
    if (pPeer == nullptr) return;
    const std::int64_t nNowMs = clibGetTimeMs();
    const int nInterval = pModel->m_nHeartBeatInterval;
    bool bDue = pModel->m_bMsClock ? nNowMs - pPeer->m_nLastSentMs.load() >= nInterval * 1000LL
                                   : tNow - pPeer->m_nLastHeartBeat.load() >= nInterval;
    if (pModel->m_bOnlyWhenIdle && pPeer->GetPendingCount() != 0) bDue = false;
    if (bDue) {
        pPeer->m_nLastHeartBeat = tNow;
        if (pPeer->m_nHeartBeats.fetch_add(1) != 0) {
            --pPeer->m_nHeartBeats;
        } else {
            lock.Unlock();
            CTcJob* pJob =
                new CTcJob(this, 0, TCJK_HEARTBEAT, SKEP_JOB_ASYNC, nullptr, 0, TCJF_BY_CLIENT);
            pJob->DelRef(CLIB_SOURCE_NAME, __LINE__);
            lock.Lock(&m_csLock);
        }
    }
    CSkepPeer* pHeld = GetPeer();
    lock.Unlock();
    if (pHeld == nullptr) return;
    if (!pModel->m_bSilenceCheckOff &&
        clibGetTimeMs() - pHeld->m_nLastRecvMs.load() >= nInterval * 2000LL + 1000) {
        pHeld->CloseWithError(21, SKEP_ERR_CLOSED, "", TRUE);
    }
    pHeld->DelRef();
}
