// The TC site finders: the load probe over the TC protocol, the HTTP probe,
// their metric, and the one-request HTTP access to a site of a group.
#include "taapi/src/applayer-5x/tcapi/TcSiteFinder.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "clibmiscadv/sockerr.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "taapi/src/applayer-5x/tcapi/TcSiteMetric.h"
#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"

namespace {

constexpr char kFinderError[] = "InitializeFinder Error";
constexpr char kAccessError[] = "InitializeAccess Error";
constexpr WORD kServerLoad = 3000;
constexpr WORD kBranchLoad = 3010;

// The group's option block and the client's secure-connection records.
BOOL TakeGroupSettings(CTcCliModel* pModel, int nGroupID, CTcClient* pClient, CDirectIo* pIo) {
    OptBlock options;
    OptString text;
    OptIntPair pair;
    clibInitOptBlock(&options);
    clibInitOptIntPair(&pair);
    if (pModel == nullptr || !pModel->GetGroupOptions(nGroupID, &options) ||
        !pModel->FillSSLOptions(pClient, &text, &pair)) {
        return FALSE;
    }
    return pIo->SetSiteLists(&options, &text, &pair);
}

BOOL TakeGroupOptions(CTcCliModel* pModel, int nGroupID, const OptString* pOptText,
                      const OptIntPair* pOptPair, CDirectIo* pIo) {
    OptBlock options;
    clibInitOptBlock(&options);
    if (pModel == nullptr || !pModel->GetGroupOptions(nGroupID, &options)) return FALSE;
    return pIo->SetSiteLists(&options, pOptText, pOptPair);
}

WORD BranchOf(CTcClient* pClient) {
    const DWORD dwBranch = pClient->GetBranch();
    return static_cast<WORD>(dwBranch != 0 ? dwBranch : pClient->GetEntryPoint());
}

// Adds the group's sites to a finder: weights are the site's first value,
// the site number its second, else the group's, the model's default or 2.
BOOL AddSitesOf(CTcCliModel* pModel, int nGroupID, CSiteFinder* pFinder) {
    TCSERVERGROUP group;
    if (pModel == nullptr || !pModel->GetServerGroup(nGroupID, &group)) return FALSE;
    for (const TCGROUPSITE& site : group.m_sites) {
        DWORD dwSiteNo = static_cast<DWORD>(site.m_nValue2);
        if (dwSiteNo == 0) dwSiteNo = group.m_dwSiteNo;
        if (dwSiteNo == 0) dwSiteNo = pModel->m_dwDefaultSiteNo;
        if (dwSiteNo == 0) dwSiteNo = 2;
        pFinder->AddSite(site.m_szHost, site.m_wPort, static_cast<DWORD>(site.m_nValue1), dwSiteNo);
    }
    return TRUE;
}

}  // namespace

int TcWantAckNum(int nSites) {
    int nWant;
    if (nSites < 3) {
        nWant = 2;
    } else if (nSites < 8) {
        nWant = 2 * nSites / 3;
    } else if (nSites < 18) {
        nWant = nSites / 2;
    } else if (nSites <= 56) {
        nWant = nSites / 3;
    } else {
        nWant = 18;
    }
    return nSites < nWant ? nSites : nWant;
}

void TcBuildLoadRequest(BYTE* pRequest, BOOL bBranchLoad, WORD wBranch, DWORD dwSiteNo) {
    std::memset(pRequest, 0, TC_LOAD_REQUEST_SIZE);
    pRequest[0] = TC_HEADER_VERSION;
    TcPutWord(pRequest + 6, 48);
    TcPutWord(pRequest + 8, 48);
    TcPutWord(pRequest + 10, bBranchLoad ? kBranchLoad : kServerLoad);
    if (bBranchLoad) TcPutWord(pRequest + 12, wBranch);
    TcPutDword(pRequest + 52, dwSiteNo);
    TcPutDword(pRequest + 56, 1);
}

char* TcFormatSiteRow(const CSiteEntry& site, const CSiteProbe& probe, char* pszBuffer, int nSize) {
    clibSnprintf(pszBuffer, nSize, "%6d %7d %6d %3s %6d %6s %6s %8d %6d %6d %-40s\r\n",
                 probe.m_nDelay, static_cast<int>((site.m_dwWeights >> 8) & 0xFF), probe.m_nMetric,
                 probe.m_bFinished ? "Y" : "-", probe.m_nErrno, probe.m_bFrontExcp ? "Y" : "-",
                 probe.m_bBackExcp ? "Y" : "-", probe.m_nBackDelay, probe.m_nCurLoad,
                 probe.m_nMaxLoad, probe.m_szStatus);
    return pszBuffer;
}

char* TcFormatSiteHeader(char* pszBuffer, int nSize) {
    clibSnprintf(pszBuffer, nSize, "%3s %6s %7s %6s %2s %6s %6s %6s %8s %6s %6s %-40s\r\n", "ID",
                 "DELAY", "IDELAY", "METRIC", "FIN", "ERRNO", "F-EXCP", "B-EXCP", "BE-DELAY", "CUR",
                 "MAX", "STATUS");
    return pszBuffer;
}

CIPAddr GetChainClientAddress(CTcClient* pClient) {
    return pClient ? pClient->GetLastClient()->GetAddress() : CIPAddr{};
}

// ---- CTcSiteFinder ---------------------------------------------------------------------------

CTcSiteFinder::CTcSiteFinder() = default;
// Probes still running call this class's probe: they end before its part
// of the object does.
CTcSiteFinder::~CTcSiteFinder() { SafeClose(); }

BOOL CTcSiteFinder::Init(CTcCliModel* pCliModel, CTcClient* pClient) {
    m_szError[0] = '\0';
    InitFromCliModel(pCliModel);
    m_bWithClient = 1;
    if (pClient == nullptr) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "pTcClient != NULL");
        clibSnprintf(m_szError, sizeof m_szError, "%s", kFinderError);
        return FALSE;
    }
    if (!TakeGroupSettings(pCliModel, pClient->GetServerGroup(), pClient, this)) {
        clibSnprintf(m_szError, sizeof m_szError, "%s", kFinderError);
        return FALSE;
    }
    return AddGroupSites(pCliModel, pClient->GetServerGroup(), BranchOf(pClient));
}

BOOL CTcSiteFinder::Init(CTcCliModel* pCliModel, int nGroupID, const OptString* pOptText,
                         const OptIntPair* pOptPair, WORD wBranch) {
    m_szError[0] = '\0';
    InitFromCliModel(pCliModel);
    m_bWithClient = 0;
    if (!TakeGroupOptions(pCliModel, nGroupID, pOptText, pOptPair, this)) {
        clibSnprintf(m_szError, sizeof m_szError, "%s", kFinderError);
        return FALSE;
    }
    return AddGroupSites(pCliModel, nGroupID, wBranch);
}

BOOL CTcSiteFinder::AddGroupSites(CTcCliModel* pCliModel, int nGroupID, WORD wBranch) {
    m_nGroupID = nGroupID;
    m_bBranchLoad = pCliModel ? pCliModel->m_bBranchLoad : 0;
    m_wBranch = wBranch;
    return AddSitesOf(pCliModel, nGroupID, this);
}

char* CTcSiteFinder::FormatSiteRow(int nIndex, char* pszBuffer, int nSize) const {
    const CSiteEntry* pSite = GetSite(nIndex);
    if (pSite == nullptr) {
        if (pszBuffer && nSize > 0) pszBuffer[0] = '\0';
        return pszBuffer;
    }
    return TcFormatSiteRow(*pSite, GetProbe(nIndex), pszBuffer, nSize);
}

int CTcSiteFinder::GetWantAckNum() { return TcWantAckNum(GetSiteCount()); }

BOOL CTcSiteFinder::ProbeSite(int nIndex, SOCKET hSocket) {
    const CSiteEntry* pSite = GetSite(nIndex);
    if (pSite == nullptr) return FALSE;
    BYTE request[TC_LOAD_REQUEST_SIZE];
    TcBuildLoadRequest(request, m_bBranchLoad, m_wBranch, pSite->m_dwSiteNo);
    int nError = 0;
    if (SendProbe(hSocket, request, sizeof request, &nError) != static_cast<int>(sizeof request)) {
        SetProbeResult(nIndex, nError, "发送负载请求数据失败!", 0, 0, -1, -1, -1);
        return FALSE;
    }
    std::vector<BYTE> answer(TC_PROBE_BUFFER);
    const int nLength = RecvProbe(hSocket, answer.data(), static_cast<int>(answer.size()), &nError);
    if (nLength < static_cast<int>(TC_ANS_HEADER_SIZE + 12)) {
        SetProbeResult(nIndex, nError ? nError : SOCKERR_PROTOCOL, "接收负载应答数据失败!", 0, 0,
                       -1, -1, -1);
        return FALSE;
    }
    const int nCur = static_cast<int>(TcGetDword(&answer[16]));
    const int nMax = static_cast<int>(TcGetDword(&answer[20]));
    const DWORD dwThird = TcGetDword(&answer[24]);
    if (m_bBranchLoad) {
        const int nBackDelay = static_cast<int>(dwThird);
        SetProbeResult(nIndex, 0, "处理成功!", nBackDelay == -1 ? 1 : 0, 0, nBackDelay, nMax, nCur);
    } else {
        SetProbeResult(nIndex, 0, "处理成功!", 0, static_cast<BYTE>(dwThird & 1), 0, nMax, nCur);
    }
    return TRUE;
}

int CTcSiteFinder::GetMetric(const CSiteEntry& site, const CSiteProbe& probe) {
    return static_cast<int>(TcSiteMetric(site.m_dwWeights, probe.m_nBackDelay, probe.m_nDelay,
                                         static_cast<DWORD>(probe.m_nCurLoad),
                                         static_cast<DWORD>(probe.m_nMaxLoad)));
}

int CTcSiteFinder::SendProbe(SOCKET hSocket, const void* pData, int nLength, int* pnError) {
    return SendData(hSocket, pData, nLength, pnError);
}

int CTcSiteFinder::RecvProbe(SOCKET hSocket, void* pBuffer, int nCapacity, int* pnError) {
    BYTE* p = static_cast<BYTE*>(pBuffer);
    if (nCapacity < static_cast<int>(TC_ANS_HEADER_SIZE)) {
        *pnError = TC_ERR_PROBE_TOO_LONG;
        return -1;
    }
    const int nHead = RecvData(hSocket, p, nCapacity, 0, TC_ANS_HEADER_SIZE, 0, pnError);
    if (nHead < static_cast<int>(TC_ANS_HEADER_SIZE)) return -1;
    const int nPacked = TcGetWord(p + 12);
    const int nUnpacked = TcGetWord(p + 14);
    if (nCapacity < static_cast<int>(TC_ANS_HEADER_SIZE) + nPacked ||
        nCapacity < static_cast<int>(TC_ANS_HEADER_SIZE) + nUnpacked) {
        *pnError = TC_ERR_PROBE_TOO_LONG;
        return -1;
    }
    const int nTotal = static_cast<int>(TC_ANS_HEADER_SIZE) + nPacked;
    // The first receive may have brought more than the header.
    if (nHead < nTotal &&
        RecvData(hSocket, p, nCapacity, nHead, nTotal - nHead, 0, pnError) < nTotal - nHead) {
        return -1;
    }
    if (!(p[4] & TC_FLAG_COMPRESSED)) return nTotal;
    std::vector<BYTE> inflated(static_cast<std::size_t>(nUnpacked) + 1);
    uLongf nOut = static_cast<uLongf>(nUnpacked);
    if (uncompress(inflated.data(), &nOut, p + TC_ANS_HEADER_SIZE, static_cast<uLong>(nPacked)) !=
        Z_OK) {
        *pnError = SOCKERR_PROTOCOL;
        return -1;
    }
    std::memcpy(p + TC_ANS_HEADER_SIZE, inflated.data(), nOut);
    return static_cast<int>(TC_ANS_HEADER_SIZE + nUnpacked);
}

// ---- CTWebSiteFinder -------------------------------------------------------------------------

CTWebSiteFinder::CTWebSiteFinder() = default;
CTWebSiteFinder::~CTWebSiteFinder() { SafeClose(); }

BOOL CTWebSiteFinder::Init(CTcCliModel* pCliModel, const char* pszPath, const char* pszHostHeader,
                           const char* pszExtraHeader, int nGroupID, CTcClient* pClient) {
    m_szError[0] = '\0';
    CWebSiteFinder::Init(pCliModel, pszPath, pszHostHeader, pszExtraHeader);
    m_bWithClient = 1;
    if (pClient == nullptr) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "pTcClient != NULL");
        clibSnprintf(m_szError, sizeof m_szError, "%s", kFinderError);
        return FALSE;
    }
    if (!TakeGroupSettings(pCliModel, nGroupID, pClient, this)) {
        clibSnprintf(m_szError, sizeof m_szError, "%s", kFinderError);
        return FALSE;
    }
    return AddGroupSites(pCliModel, nGroupID);
}

BOOL CTWebSiteFinder::Init(CTcCliModel* pCliModel, const char* pszPath, const char* pszHostHeader,
                           const char* pszExtraHeader, int nGroupID, const OptString* pOptText,
                           const OptIntPair* pOptPair) {
    m_szError[0] = '\0';
    CWebSiteFinder::Init(pCliModel, pszPath, pszHostHeader, pszExtraHeader);
    m_bWithClient = 0;
    if (!TakeGroupOptions(pCliModel, nGroupID, pOptText, pOptPair, this)) {
        clibSnprintf(m_szError, sizeof m_szError, "%s", kFinderError);
        return FALSE;
    }
    return AddGroupSites(pCliModel, nGroupID);
}

BOOL CTWebSiteFinder::AddGroupSites(CTcCliModel* pCliModel, int nGroupID) {
    m_nGroupID = nGroupID;
    return AddSitesOf(pCliModel, nGroupID, this);
}

char* CTWebSiteFinder::FormatSiteRow(int nIndex, char* pszBuffer, int nSize) const {
    const CSiteEntry* pSite = GetSite(nIndex);
    if (pSite == nullptr) {
        if (pszBuffer && nSize > 0) pszBuffer[0] = '\0';
        return pszBuffer;
    }
    return TcFormatSiteRow(*pSite, GetProbe(nIndex), pszBuffer, nSize);
}

int CTWebSiteFinder::GetWantAckNum() { return TcWantAckNum(GetSiteCount()); }

int CTWebSiteFinder::GetMetric(const CSiteEntry& site, const CSiteProbe& probe) {
    return static_cast<int>(TcSiteMetric(site.m_dwWeights, probe.m_nBackDelay, probe.m_nDelay,
                                         static_cast<DWORD>(probe.m_nCurLoad),
                                         static_cast<DWORD>(probe.m_nMaxLoad)));
}

void CTWebSiteFinder::OnReply(int nIndex, const CHTTPHeaders&) {
    SetProbeResult(nIndex, 0, "处理成功!", 0, 0, 0, 100, 0);
}

// ---- CTWebSiteAccess -------------------------------------------------------------------------

CTWebSiteAccess::CTWebSiteAccess() = default;
CTWebSiteAccess::~CTWebSiteAccess() = default;

BOOL CTWebSiteAccess::Init(CTcCliModel* pCliModel, const char* pszHost, WORD wPort, DWORD dwFlags,
                           const char* pszPath, const char* pszMethod, const char* pszExtraHeader,
                           int nGroupID, CTcClient* pClient) {
    m_szInitError[0] = '\0';
    CWebSiteAccess::Init(pCliModel, pszHost, wPort, dwFlags, pszPath, pszMethod, pszExtraHeader);
    m_bWithClient = 1;
    if (pClient == nullptr || !TakeGroupSettings(pCliModel, nGroupID, pClient, this)) {
        clibSnprintf(m_szInitError, sizeof m_szInitError, "%s", kAccessError);
        return FALSE;
    }
    m_nGroupID = nGroupID;
    return TRUE;
}

BOOL CTWebSiteAccess::Init(CTcCliModel* pCliModel, const char* pszHost, WORD wPort, DWORD dwFlags,
                           const char* pszPath, const char* pszMethod, const char* pszExtraHeader,
                           int nGroupID, const OptString* pOptText, const OptIntPair* pOptPair) {
    m_szInitError[0] = '\0';
    CWebSiteAccess::Init(pCliModel, pszHost, wPort, dwFlags, pszPath, pszMethod, pszExtraHeader);
    m_bWithClient = 0;
    if (!TakeGroupOptions(pCliModel, nGroupID, pOptText, pOptPair, this)) {
        clibSnprintf(m_szInitError, sizeof m_szInitError, "%s", kAccessError);
        return FALSE;
    }
    m_nGroupID = nGroupID;
    return TRUE;
}
