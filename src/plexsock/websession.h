// CWebSession: the HTTP session a CWebSocket request runs in: the cookies
// the servers set, kept per server (host and port) and sent back on later
// requests to the same server.
//
// A cookie is its "name=value" pair; attributes (path, expiry, domain) are
// not kept, a cookie set again replaces the old value, and an empty value
// removes it. At most 64 cookies of 4,096 bytes each per server.
//
// Thread-safe: requests on several threads may share one session.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "vezeveza/collection/clibstr.h"

class CWebSession {
public:
    static constexpr int kMaxCookies = 64;
    static constexpr int kMaxCookieLength = 4096;

    CWebSession();
    virtual ~CWebSession();

    // Takes the value of one "Set-Cookie" header line for the server.
    void StoreCookie(const char* lpszServer, const char* lpszSetCookie);
    // "a=1; b=2" for the server, empty when it has none.
    TClibStr GetCookieHeader(const char* lpszServer) const;
    // Forgets every cookie.
    void ClearCookies();

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::map<std::string, std::string>> m_cookies;
};
