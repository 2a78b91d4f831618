// CSiteAccess and CWebSiteAccess: one request and its answer over a socket
// of their own, opened through CDirectIo (directly or through the proxy of
// the client model's settings).
//
// The web access sends
//   <method> <path> HTTP/1.1
//   Host: <host text>               (when a host text is set)
//   Connection: keep-alive          (when the keep-alive flag is set)
//   <extra header text, or the default browser header set>
//   Content-Length: <n>             (with a body)
// and reads the answer head up to its blank line (at most 65,536 bytes)
// and a body of "Content-Length" bytes, or up to the server's close,
// keeping at most the caller's limit + 2,048 bytes. A body cut at that
// bound, and every answer without keep-alive, closes the socket; otherwise
// the socket stays open for the next exchange.
//
// One thread uses an object at a time.
#pragma once

#include <string>

#include "clibmiscadv/directio.h"

// Flags of CWebSiteAccess::Init.
enum {
    SITEACCESS_KEEPALIVE = 0x01,
};

class CSiteAccess : public CDirectIo {
public:
    CSiteAccess();
    // CloseSocket.
    ~CSiteAccess() override;

    void SetSite(const char* lpszHost, WORD wPort);
    const char* GetHost() const { return m_szHost; }
    WORD GetPort() const { return m_wPort; }
    // Connects to the site unless the socket is open; false with the error
    // text set.
    BOOL OpenSocket();
    void CloseSocket();
    BOOL IsSocketOpen() const { return m_hSocket != INVALID_SOCKET; }
    const char* GetErrorText() const { return m_szError; }

protected:
    void SetError(const char* lpszFormat, ...) __attribute__((format(printf, 2, 3)));

    char m_szHost[256] = {};
    WORD m_wPort = 0;
    SOCKET m_hSocket = INVALID_SOCKET;
    char m_szError[256] = {};
};

class CWebSiteAccess : public CSiteAccess {
public:
    static constexpr int kBodySlack = 2048;

    CWebSiteAccess();
    ~CWebSiteAccess() override;

    // Takes the model's connection settings (null keeps them) and the
    // request's parts; path "/" and method "GET" when null or empty. True.
    BOOL Init(const IConnectParamSource* pCliModel, const char* lpszHost, WORD wPort, DWORD dwFlags,
              const char* lpszPath = "/", const char* lpszMethod = "GET",
              const char* lpszExtraHeader = nullptr);
    void SetHostHeader(const char* lpszHostText) {
        m_strHostHeader = lpszHostText ? lpszHostText : "";
    }
    void SetPath(const char* lpszPath) { m_strPath = lpszPath && *lpszPath ? lpszPath : "/"; }
    void SetMethod(const char* lpszMethod) {
        m_strMethod = lpszMethod && *lpszMethod ? lpszMethod : "GET";
    }
    void SetExtraHeader(const char* lpszText) { m_strExtraHeader = lpszText ? lpszText : ""; }
    // Changing the flag closes the socket.
    void SetKeepAlive(BOOL bKeepAlive);
    BOOL GetKeepAlive() const { return m_bKeepAlive; }

    // One exchange: the body (null: none) goes out, the answer's head and
    // body (at most nLimit + 2,048 bytes) come back. False with the error
    // text set when the site cannot be reached, the request cannot be sent,
    // no complete head arrives or the body ends before its declared length
    // (or the bound).
    BOOL Exchange(const char* pBody, int nBodyLength, int nLimit, std::string* pstrHead,
                  std::string* pstrBody);

private:
    std::string m_strHostHeader;
    std::string m_strPath = "/";
    std::string m_strMethod = "GET";
    std::string m_strExtraHeader;
    BOOL m_bKeepAlive = FALSE;
};
