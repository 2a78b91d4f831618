#include "clibmiscadv/siteaccess.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "clibmiscadv/httpheaders.h"
#include "clibmiscadv/sockerr.h"
#include "vezeveza/check.h"

namespace {

constexpr char kDefaultHeaders[] =
    "Accept: */*\r\n"
    "Accept-Language: zh-CN\r\n"
    "User-Agent: Mozilla/5.0 (compatible)\r\n";

}  // namespace

CSiteAccess::CSiteAccess() = default;

CSiteAccess::~CSiteAccess() { CloseSocket(); }

void CSiteAccess::SetSite(const char* lpszHost, WORD wPort) {
    if (std::strcmp(m_szHost, lpszHost ? lpszHost : "") != 0 || m_wPort != wPort) CloseSocket();
    clibSnprintf(m_szHost, sizeof(m_szHost), "%s", lpszHost ? lpszHost : "");
    m_wPort = wPort;
}

void CSiteAccess::SetError(const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    std::vsnprintf(m_szError, sizeof(m_szError), lpszFormat, args);
    va_end(args);
}

BOOL CSiteAccess::OpenSocket() {
    if (IsSocketOpen()) return TRUE;
    int error = 0;
    m_hSocket = OpenConnection(m_szHost, m_wPort, &error);
    if (m_hSocket == INVALID_SOCKET) {
        SetError("connect %s:%u: %s", m_szHost, static_cast<unsigned>(m_wPort),
                 clibSockErrorText(error));
        return FALSE;
    }
    return TRUE;
}

void CSiteAccess::CloseSocket() { clibSockClose(m_hSocket); }

CWebSiteAccess::CWebSiteAccess() = default;

CWebSiteAccess::~CWebSiteAccess() = default;

BOOL CWebSiteAccess::Init(const IConnectParamSource* pCliModel, const char* lpszHost, WORD wPort,
                          DWORD dwFlags, const char* lpszPath, const char* lpszMethod,
                          const char* lpszExtraHeader) {
    InitFromCliModel(pCliModel);
    SetSite(lpszHost, wPort);
    SetKeepAlive((dwFlags & SITEACCESS_KEEPALIVE) != 0);
    SetPath(lpszPath);
    SetMethod(lpszMethod);
    SetExtraHeader(lpszExtraHeader);
    m_szError[0] = '\0';
    return TRUE;
}

void CWebSiteAccess::SetKeepAlive(BOOL bKeepAlive) {
    bKeepAlive = bKeepAlive ? TRUE : FALSE;
    if (bKeepAlive == m_bKeepAlive) return;
    m_bKeepAlive = bKeepAlive;
    CloseSocket();
}

BOOL CWebSiteAccess::Exchange(const char* pBody, int nBodyLength, int nLimit, std::string* pstrHead,
                              std::string* pstrBody) {
    if (pstrHead) pstrHead->clear();
    if (pstrBody) pstrBody->clear();
    if (!pBody || nBodyLength < 0) nBodyLength = 0;
    if (!OpenSocket()) return FALSE;
    std::string request = m_strMethod + " " + m_strPath + " HTTP/1.1\r\n";
    if (!m_strHostHeader.empty()) request += "Host: " + m_strHostHeader + "\r\n";
    if (m_bKeepAlive) request += "Connection: keep-alive\r\n";
    if (!m_strExtraHeader.empty()) {
        request += m_strExtraHeader;
        if (request.size() < 2 || request.compare(request.size() - 2, 2, "\r\n") != 0) {
            request += "\r\n";
        }
    } else {
        request += kDefaultHeaders;
    }
    if (nBodyLength > 0) request += "Content-Length: " + std::to_string(nBodyLength) + "\r\n";
    request += "\r\n";
    if (nBodyLength > 0) request.append(pBody, static_cast<size_t>(nBodyLength));

    int error = 0;
    if (SendData(m_hSocket, request.data(), static_cast<int>(request.size()), &error) < 0) {
        SetError("send: %s", clibSockErrorText(error));
        CloseSocket();
        return FALSE;
    }

    // The head, read in small steps so that no byte of the body is taken
    // before the blank line is found.
    std::string head;
    char c;
    while (clibHttpHeadLength(head.data(), static_cast<int>(head.size())) == 0) {
        if (static_cast<int>(head.size()) >= CHTTPHeaders::kMaxHeadLength) {
            SetError("answer head too long");
            CloseSocket();
            return FALSE;
        }
        if (RecvData(m_hSocket, &c, 1, 0, 1, 0, &error) <= 0) {
            SetError("receive head: %s", clibSockErrorText(error));
            CloseSocket();
            return FALSE;
        }
        head.push_back(c);
    }
    CHTTPHeaders headers;
    headers.Parse(head.data(), static_cast<int>(head.size()));
    std::int64_t length = headers.GetContentLength();
    std::int64_t bound = static_cast<std::int64_t>(nLimit > 0 ? nLimit : 0) + kBodySlack;
    std::int64_t wanted = length >= 0 ? (length < bound ? length : bound) : bound;
    bool untilClose = length < 0;
    std::string body(static_cast<size_t>(wanted), '\0');
    std::int64_t got = 0;
    while (got < wanted) {
        int n =
            RecvData(m_hSocket, body.data() + got, static_cast<int>(wanted - got), 0, 1, 0, &error);
        if (n <= 0) break;
        got += n;
    }
    body.resize(static_cast<size_t>(got));
    if (!untilClose && got < wanted) {
        SetError("answer body cut short: %lld of %lld bytes", static_cast<long long>(got),
                 static_cast<long long>(length));
        CloseSocket();
        return FALSE;
    }
    bool complete = !untilClose && got == length;
    if (!complete || !m_bKeepAlive || headers.IsConnectionClose()) CloseSocket();
    if (pstrHead) *pstrHead = std::move(head);
    if (pstrBody) *pstrBody = std::move(body);
    return TRUE;
}
