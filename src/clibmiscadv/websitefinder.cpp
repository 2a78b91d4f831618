#include "clibmiscadv/websitefinder.h"

#include "clibmiscadv/httpheaders.h"
#include "clibmiscadv/sockerr.h"
#include "vezeveza/check.h"

CWebSiteFinder::CWebSiteFinder() = default;

// Probes still running call this class's probe: they end before its part
// of the object does.
CWebSiteFinder::~CWebSiteFinder() { SafeClose(); }

BOOL CWebSiteFinder::Init(const IConnectParamSource* pCliModel, const char* lpszPath,
                          const char* lpszHostHeader, const char* lpszExtraHeader) {
    InitFromCliModel(pCliModel);
    m_strPath = lpszPath && *lpszPath ? lpszPath : "/";
    m_strHostHeader = lpszHostHeader ? lpszHostHeader : "";
    m_strExtraHeader = lpszExtraHeader ? lpszExtraHeader : "";
    return TRUE;
}

void CWebSiteFinder::SetMethod(const char* lpszMethod) {
    m_strMethod = lpszMethod && *lpszMethod ? lpszMethod : "GET";
}

void CWebSiteFinder::OnReply(int nIndex, const CHTTPHeaders&) {
    SetProbeResult(nIndex, 0, "OK", 0, 0, 0, 100, 0);
}

BOOL CWebSiteFinder::ProbeSite(int nIndex, SOCKET hSocket) {
    const CSiteEntry* site = GetSite(nIndex);
    std::string host = !m_strHostHeader.empty()
                           ? m_strHostHeader
                           : std::string(site->m_szHost) + ":" + std::to_string(site->m_wPort);
    std::string request = m_strMethod + " " + m_strPath + " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (!m_strExtraHeader.empty()) {
        request += m_strExtraHeader;
        if (request.compare(request.size() - 2, 2, "\r\n") != 0) request += "\r\n";
    } else {
        request += "Accept: */*\r\nUser-Agent: Mozilla/5.0 (compatible)\r\n";
    }
    request += "Connection: close\r\n\r\n";
    int error = 0;
    if (SendProbe(hSocket, request.data(), static_cast<int>(request.size()), &error) < 0) {
        SetProbeResult(nIndex, error, "send probe failed", 0, 0, -1, -1, -1);
        return FALSE;
    }
    std::string head;
    char buffer[1024];
    while (clibHttpHeadLength(head.data(), static_cast<int>(head.size())) == 0) {
        if (static_cast<int>(head.size()) >= CHTTPHeaders::kMaxHeadLength) {
            SetProbeResult(nIndex, SOCKERR_OVERFLOW, "answer head too long", 0, 0, -1, -1, -1);
            return FALSE;
        }
        int n = RecvProbe(hSocket, buffer, sizeof(buffer), &error);
        if (n <= 0) {
            SetProbeResult(nIndex, n == 0 ? SOCKERR_PEER_CLOSED : error, "no answer", 0, 0, -1, -1,
                           -1);
            return FALSE;
        }
        head.append(buffer, static_cast<size_t>(n));
    }
    CHTTPHeaders headers;
    if (!headers.Parse(head.data(), static_cast<int>(head.size()))) {
        SetProbeResult(nIndex, SOCKERR_PROTOCOL, "bad answer head", 0, 0, -1, -1, -1);
        return FALSE;
    }
    if (headers.GetStatusCode() < 200 || headers.GetStatusCode() > 299) {
        char status[64];
        clibSnprintf(status, sizeof(status), "HTTP %d", headers.GetStatusCode());
        SetProbeResult(nIndex, SOCKERR_PROTOCOL, status, 0, 0, -1, -1, -1);
        return FALSE;
    }
    OnReply(nIndex, headers);
    return TRUE;
}
