// The TC model's side of the secure-connection provider: connect objects
// with their HTTP access, the fastest-site search of a server group over
// "/siteinfo" (remembered for 600 seconds), and one HTTP request to the
// chosen site. This system's provider is the stub, so only the model and
// its tests reach these operations.
#include <cstring>
#include <ctime>
#include <string>

#include "clibmiscadv/httpheaders.h"
#include "skepsock/sslprovider.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcSiteFinder.h"
#include "vezeveza/clibmisc/mt.h"

namespace {

const char kInvalidConnect[] = "invalid ssl connect";
const char kSslConnectFailed[] = "连接失败!\r\n错误原因:通讯故障或服务已关闭。";
const char kBadResponse[] = "Bad response pointer or size";
const char kBadHeaders[] = "Parser response headers failed";
constexpr time_t kFastestValidSeconds = 600;
constexpr int kReportSize = 10240;

}  // namespace

// One HTTP conversation of a provider with a server group.
class CTcCliModel::CSSLConnect {
public:
    CSSLConnect() {
        clibInitOptString(&m_optText);
        clibInitOptIntPair(&m_optFlags);
    }
    virtual ~CSSLConnect() = default;

    int m_nGroupSet = 0;
    int m_nGroupID = -1;
    OptString m_optText;
    OptIntPair m_optFlags;
    TCGROUPSITE m_site;
    CTWebSiteAccess m_access;
    int m_nValue1 = 0;
    int m_nValue2 = -1;
};

HSSLCONNECT CTcCliModel::CreateSSLConnect() { return new CSSLConnect; }

void CTcCliModel::DestroySSLConnect(HSSLCONNECT hConnect) {
    delete static_cast<CSSLConnect*>(hConnect);
}

void CTcCliModel::SetSSLKeepAlive(HSSLCONNECT hConnect, BOOL bKeepAlive) {
    auto* pConnect = hConnect ? static_cast<CSSLConnect*>(hConnect) : m_pDefaultConnect;
    if (pConnect == nullptr || (pConnect->m_access.GetKeepAlive() != 0) == (bKeepAlive != 0))
        return;
    pConnect->m_access.SetKeepAlive(bKeepAlive);
    pConnect->m_access.CloseSocket();
}

void CTcCliModel::ResetSSLConnect(HSSLCONNECT hConnect) {
    auto* pConnect = hConnect ? static_cast<CSSLConnect*>(hConnect) : m_pDefaultConnect;
    if (pConnect == nullptr) return;
    pConnect->m_nGroupSet = 0;
    pConnect->m_nGroupID = -1;
    clibInitOptString(&pConnect->m_optText);
    clibInitOptIntPair(&pConnect->m_optFlags);
    pConnect->m_access.CloseSocket();
}

BOOL CTcCliModel::SetSSLConnectGroup(HSSLCONNECT hConnect, int nGroupID, const OptString* pOptText,
                                     const OptIntPair* pOptPair, int) {
    ResetSSLConnect(hConnect);
    auto* pConnect = hConnect ? static_cast<CSSLConnect*>(hConnect) : m_pDefaultConnect;
    if (pConnect == nullptr) return FALSE;
    pConnect->m_nGroupSet = 1;
    pConnect->m_nGroupID = nGroupID;
    if (pOptText) clibCopyOptString(&pConnect->m_optText, pOptText);
    if (pOptPair) pConnect->m_optFlags = *pOptPair;
    pConnect->m_access.CloseSocket();
    return TRUE;
}

BOOL CTcCliModel::SetSSLConnectClient(HSSLCONNECT hConnect, int nGroupID,
                                      CSkepClient* pSkepClient) {
    ResetSSLConnect(hConnect);
    auto* pConnect = hConnect ? static_cast<CSSLConnect*>(hConnect) : m_pDefaultConnect;
    auto* pClient = dynamic_cast<CTcClient*>(pSkepClient);
    if (pConnect == nullptr || pClient == nullptr) return FALSE;
    FillSSLOptions(pClient, &pConnect->m_optText, &pConnect->m_optFlags);
    pConnect->m_nGroupSet = 1;
    pConnect->m_nGroupID = nGroupID;
    pConnect->m_access.CloseSocket();
    return TRUE;
}

void CTcCliModel::CloseSSLConnect(HSSLCONNECT hConnect) {
    auto* pConnect = hConnect ? static_cast<CSSLConnect*>(hConnect) : m_pDefaultConnect;
    if (pConnect) pConnect->m_access.CloseSocket();
}

BOOL CTcCliModel::FindFastestSite(int nGroupID, const OptString* pOptText,
                                  const OptIntPair* pOptFlags, TCGROUPSITE* pSite, char* pszError,
                                  int nSize) {
    *pSite = TCGROUPSITE();
    TCSERVERGROUP group;
    if (!GetServerGroup(nGroupID, &group)) {
        clibCopyErrorText(pszError, nSize, kSslConnectFailed);
        return FALSE;
    }
    if (group.m_nFastestSite == -1 || time(nullptr) - group.m_tSearched > kFastestValidSeconds) {
        CTWebSiteFinder finder;
        finder.Init(this, "/siteinfo", nullptr, nullptr, nGroupID, pOptText, pOptFlags);
        const int nIndex = finder.FindNearSite(nullptr);
        std::string report;
        char line[512];
        clibSnprintf(line, sizeof line, "最快主站查找完成,站点序号为(%d)...\r\n", nIndex);
        report += line;
        report += TcFormatSiteHeader(line, sizeof line);
        for (int i = 0; i < finder.GetSiteCount(); ++i) {
            char row[400];
            clibSnprintf(line, sizeof line, "%3d %s", i, finder.FormatSiteRow(i, row, sizeof row));
            report += line;
            if (report.empty() || report.back() != '\n') report += "\r\n";
        }
        report += "\r\n";
        if (report.size() >= static_cast<std::size_t>(kReportSize)) report.resize(kReportSize - 1);
        LogText(0, this, "%s", report.c_str());
        finder.SafeClose();
        if (nIndex >= 0 && nIndex < static_cast<int>(group.m_sites.size())) {
            SetGroupFastest(nGroupID, group.m_sites[static_cast<std::size_t>(nIndex)].m_nSiteID);
        }
        if (!GetServerGroup(nGroupID, &group) || group.m_nFastestSite == -1) {
            clibCopyErrorText(pszError, nSize, kSslConnectFailed);
            return FALSE;
        }
    }
    for (const TCGROUPSITE& site : group.m_sites) {
        if (&site == &group.m_sites.front()) *pSite = site;
        if (site.m_nSiteID == group.m_nFastestSite) {
            *pSite = site;
            break;
        }
    }
    if (pSite->m_szHost[0] == '\0') {
        clibCopyErrorText(pszError, nSize, kSslConnectFailed);
        return FALSE;
    }
    pSite->m_nSecurityKind = ResolveSecurityKind(pSite->m_nSecurityKind, group.m_nSecurityKind);
    return TRUE;
}

BOOL CTcCliModel::SSLRequest(HSSLCONNECT hConnect, const CSSLRequestRecord* pRequest,
                             CSSLAnswerRecord* pAnswer, char* lpszError, int nSize) {
    auto* pConnect = hConnect ? static_cast<CSSLConnect*>(hConnect) : m_pDefaultConnect;
    if (pConnect == nullptr) {
        clibCopyErrorText(lpszError, nSize, kInvalidConnect);
        return FALSE;
    }
    CTWebSiteAccess& access = pConnect->m_access;
    if (!access.IsSocketOpen()) {
        if (!FindFastestSite(pConnect->m_nGroupID, &pConnect->m_optText, &pConnect->m_optFlags,
                             &pConnect->m_site, lpszError, nSize)) {
            return FALSE;
        }
        access.Init(this, pConnect->m_site.m_szHost, pConnect->m_site.m_wPort,
                    access.GetKeepAlive() ? SITEACCESS_KEEPALIVE : 0, nullptr, nullptr, nullptr,
                    pConnect->m_nGroupID, &pConnect->m_optText, &pConnect->m_optFlags);
    }
    char host[300];
    clibSnprintf(host, sizeof host, "%s:%d", pConnect->m_site.m_szHost, pConnect->m_site.m_wPort);
    access.SetHostHeader(host);
    const char* pszBody = nullptr;
    if (pRequest) {
        if (pRequest->m_pszMethod) access.SetMethod(pRequest->m_pszMethod);
        if (pRequest->m_pszPath) access.SetPath(pRequest->m_pszPath);
        if (pRequest->m_pszExtraHeader) access.SetExtraHeader(pRequest->m_pszExtraHeader);
        pszBody = pRequest->m_pszBody;
    }
    std::string head;
    std::string body;
    const int nLimit = pAnswer ? static_cast<int>(pAnswer->m_dwCapacity) : 0;
    if (!access.Exchange(pszBody, pszBody ? static_cast<int>(std::strlen(pszBody)) : 0, nLimit,
                         &head, &body)) {
        clibCopyErrorText(lpszError, nSize, access.GetErrorText());
        return FALSE;
    }
    if (pAnswer == nullptr || pAnswer->m_pBody == nullptr ||
        body.size() >= static_cast<std::size_t>(pAnswer->m_dwCapacity)) {
        clibCopyErrorText(lpszError, nSize, kBadResponse);
        access.CloseSocket();
        return FALSE;
    }
    CHTTPHeaders headers;
    if (!headers.Parse(head.data(), static_cast<int>(head.size()))) {
        clibCopyErrorText(lpszError, nSize, kBadHeaders);
        access.CloseSocket();
        return FALSE;
    }
    pAnswer->m_nStatus = headers.GetStatusCode();
    clibSnprintf(pAnswer->m_szStatusText, sizeof pAnswer->m_szStatusText, "%s",
                 headers.GetStatusText());
    std::memcpy(pAnswer->m_pBody, body.data(), body.size());
    pAnswer->m_dwBodyLength = static_cast<std::uint32_t>(body.size());
    return TRUE;
}
