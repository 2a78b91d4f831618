// Connection settings shared by the transport's socket users: time-outs,
// the proxy a connection goes through, and the relay settings a client
// model keeps for its connections.
//
// Plain records, copied by value; a copy belongs to one thread at a time.
// The proxy password is kept here in clear for the handshake and must never
// be written to a log (clibProxyDescribe leaves it out).
#pragma once

#include "vezeveza/gnu2win.h"

// Proxy kinds.
enum {
    PROXY_NONE = 0,
    PROXY_SOCKS4 = 1,
    PROXY_SOCKS5 = 2,  // with user and password when a user is set
    PROXY_HTTP = 3,    // HTTP CONNECT, basic authentication when a user is set
};

struct CProxyInfo {
    int m_nKind = PROXY_NONE;
    char m_szHost[64] = {};
    WORD m_wPort = 0;
    char m_szUser[64] = {};
    char m_szPassword[64] = {};
};

struct CConnectParams {
    int m_nConnectTimeoutMs = 5000;
    int m_nSendTimeoutMs = 5000;
    int m_nRecvTimeoutMs = 5000;
    CProxyInfo m_proxy;
    // Relay settings: kept and reported, a relay does not change how a
    // connection is opened.
    int m_nRelayKind = 0;
    char m_szRelay[32] = {};
    WORD m_wRelayValue = 0;
};

// Anything that can hand out connection settings (the client models).
class IConnectParamSource {
public:
    virtual void GetConnectParams(CConnectParams* pParams) const = 0;

protected:
    ~IConnectParamSource() = default;
};

// Fills a proxy record; texts are cut to 63 characters, null taken as
// empty.
void clibProxySet(CProxyInfo* pProxy, int nKind, const char* lpszHost, WORD wPort,
                  const char* lpszUser, const char* lpszPassword);
// "kind host:port user=..." for logs, without the password; "direct" for
// no proxy. Returns the buffer.
char* clibProxyDescribe(const CProxyInfo& proxy, char* lpszBuffer, int nSize);
