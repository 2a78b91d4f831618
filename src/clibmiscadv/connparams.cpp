/*
 * Fills proxy records and turns them into one line of text for logs. Both directions go through
 * clibSnprintf with the size of the target buffer, and the describing side reads kind, host, port
 * and user but not the password.
 */
#include "clibmiscadv/connparams.h"

#include "vezeveza/check.h"
#include "vezeveza/sysutil.h"

namespace {

// The text goes in as an argument, not as the format, so a percent sign in a password is copied as
// it stands.
void copyText(char* pDest, int nSize, const char* lpszText) {
    clibSnprintf(pDest, nSize, "%s", lpszText ? lpszText : "");
}

const char* kindName(int nKind) {
    switch (nKind) {
        case PROXY_SOCKS4: return "socks4";
        case PROXY_SOCKS5: return "socks5";
        case PROXY_HTTP: return "http";
        default: return "unknown";
    }
}

}  // namespace

void clibProxySet(CProxyInfo* pProxy, int nKind, const char* lpszHost, WORD wPort,
                  const char* lpszUser, const char* lpszPassword) {
    if (!pProxy) return;
    pProxy->m_nKind = nKind;
    copyText(pProxy->m_szHost, sizeof(pProxy->m_szHost), lpszHost);
    pProxy->m_wPort = wPort;
    copyText(pProxy->m_szUser, sizeof(pProxy->m_szUser), lpszUser);
    copyText(pProxy->m_szPassword, sizeof(pProxy->m_szPassword), lpszPassword);
}

char* clibProxyDescribe(const CProxyInfo& proxy, char* lpszBuffer, int nSize) {
    if (proxy.m_nKind == PROXY_NONE) {
        clibSnprintf(lpszBuffer, nSize, "direct");
    } else {
        clibSnprintf(lpszBuffer, nSize, "%s %s:%u user=%s", kindName(proxy.m_nKind), proxy.m_szHost,
                     static_cast<unsigned>(proxy.m_wPort), proxy.m_szUser);
    }
    return lpszBuffer;
}
