#include "clibmiscadv/proxytunnel.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

#include "clibmiscadv/sockerr.h"
#include "clibmiscadv/sockutil.h"
#include "vezeveza/check.h"
#include "vezeveza/encoding.h"

namespace {

constexpr char kHeaderEnd[] = "\r\n\r\n";

void appendPort(std::string& out, WORD wPort) {
    out.push_back(static_cast<char>(wPort >> 8));
    out.push_back(static_cast<char>(wPort & 0xFF));
}

}  // namespace

BOOL CProxyTunnel::Start(const CProxyInfo& proxy, const char* lpszHost, WORD wPort) {
    m_proxy = proxy;
    m_strHost = lpszHost ? lpszHost : "";
    m_wPort = wPort;
    m_output.clear();
    m_input.clear();
    m_nError = 0;
    if (m_strHost.empty() || m_strHost.size() > 255) {
        Fail(SOCKERR_BAD_ARG);
        return FALSE;
    }
    switch (proxy.m_nKind) {
        case PROXY_SOCKS4: {
            // SOCKS4 carries an IPv4 address only: names are resolved here.
            CSockAddress address;
            int error = 0;
            bool found = false;
            CSockAddress all[8];
            int count = clibSockResolve(lpszHost, wPort, all, 8, &error);
            for (int i = 0; i < count && !found; ++i) {
                if (all[i].m_addr.ss_family == AF_INET) {
                    address = all[i];
                    found = true;
                }
            }
            if (!found) {
                Fail(SOCKERR_BAD_ARG);
                return FALSE;
            }
            const auto* in = reinterpret_cast<const sockaddr_in*>(&address.m_addr);
            m_output.push_back(4);
            m_output.push_back(1);
            appendPort(m_output, wPort);
            m_output.append(reinterpret_cast<const char*>(&in->sin_addr.s_addr), 4);
            m_output.append(proxy.m_szUser);
            m_output.push_back('\0');
            m_state = kSocks4Reply;
            m_nNeed = 8;
            return TRUE;
        }
        case PROXY_SOCKS5:
            m_output.push_back(5);
            if (m_proxy.m_szUser[0]) {
                m_output.push_back(2);
                m_output.push_back(0);  // no authentication
                m_output.push_back(2);  // user and password
            } else {
                m_output.push_back(1);
                m_output.push_back(0);
            }
            m_state = kSocks5Method;
            m_nNeed = 2;
            return TRUE;
        case PROXY_HTTP: {
            std::string target = m_strHost.find(':') != std::string::npos
                                     ? "[" + m_strHost + "]:" + std::to_string(wPort)
                                     : m_strHost + ":" + std::to_string(wPort);
            m_output = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
            if (m_proxy.m_szUser[0]) {
                std::string credentials =
                    std::string(m_proxy.m_szUser) + ":" + m_proxy.m_szPassword;
                std::string encoded(credentials.size() * 4 / 3 + 8, '\0');
                int length =
                    clibBase64Encode(credentials.data(), static_cast<int>(credentials.size()),
                                     encoded.data(), static_cast<int>(encoded.size()));
                CLIBVERIFY(length > 0);
                encoded.resize(length > 0 ? length : 0);
                m_output += "Proxy-Authorization: Basic " + encoded + "\r\n";
            }
            m_output += "\r\n";
            m_state = kHttpReply;
            return TRUE;
        }
        default: {
            Fail(SOCKERR_BAD_ARG);
            return FALSE;
        }
    }
}

int CProxyTunnel::GetWanted() const {
    if (m_state == kHttpReply) {
        // Read no further than the blank line can end: the longest tail of
        // what arrived that begins "\r\n\r\n" shortens the next read.
        for (int kept = 3; kept > 0; --kept) {
            if (m_input.size() >= static_cast<size_t>(kept) &&
                m_input.compare(m_input.size() - kept, kept, kHeaderEnd, kept) == 0) {
                return 4 - kept;
            }
        }
        return 4;
    }
    if (m_state == kDone || m_state == kFailed || m_state == kIdle) return 0;
    return m_nNeed - static_cast<int>(m_input.size());
}

int CProxyTunnel::Fail(int nError) {
    m_nError = nError;
    m_state = kFailed;
    m_output.clear();
    return TUNNEL_FAILED;
}

int CProxyTunnel::Feed(const char* pData, int nLength) {
    if (m_state == kDone) return TUNNEL_DONE;
    if (m_state == kFailed || m_state == kIdle) return TUNNEL_FAILED;
    if (nLength < 0 || nLength > GetWanted() || (!pData && nLength > 0)) {
        return Fail(SOCKERR_PROTOCOL);
    }
    m_input.append(pData, static_cast<size_t>(nLength));
    if (m_state == kHttpReply) return OnHttpReply();
    if (static_cast<int>(m_input.size()) < m_nNeed) return TUNNEL_MORE;
    const auto* in = reinterpret_cast<const BYTE*>(m_input.data());
    switch (m_state) {
        case kSocks4Reply:
            if (in[1] == 90) {
                m_state = kDone;
                return TUNNEL_DONE;
            }
            // 92 and 93: the proxy could not confirm the user id.
            return Fail(in[1] == 92 || in[1] == 93 ? SOCKERR_PROXY_AUTH : SOCKERR_PROXY);
        case kSocks5Method: return OnSocks5Method();
        case kSocks5Auth:
            if (in[1] != 0) return Fail(SOCKERR_PROXY_AUTH);
            return SendSocks5Connect();
        case kSocks5ReplyHead: {
            if (in[0] != 5) return Fail(SOCKERR_PROXY);
            if (in[1] != 0) return Fail(in[1] == 5 ? SOCKERR_REFUSED : SOCKERR_PROXY);
            int tail;
            switch (in[3]) {
                case 1: tail = 4 - 1 + 2; break;
                case 4: tail = 16 - 1 + 2; break;
                case 3: tail = in[4] + 2; break;
                default: return Fail(SOCKERR_PROXY);
            }
            m_state = kSocks5ReplyTail;
            m_input.clear();
            m_nNeed = tail;
            return TUNNEL_MORE;
        }
        case kSocks5ReplyTail: m_state = kDone; return TUNNEL_DONE;
        default: return Fail(SOCKERR_PROXY);
    }
}

int CProxyTunnel::OnSocks5Method() {
    const auto* in = reinterpret_cast<const BYTE*>(m_input.data());
    if (in[0] != 5) return Fail(SOCKERR_PROXY);
    m_input.clear();
    if (in[1] == 0) return SendSocks5Connect();
    if (in[1] != 2 || !m_proxy.m_szUser[0]) return Fail(SOCKERR_PROXY_AUTH);
    size_t userLength = std::strlen(m_proxy.m_szUser);
    size_t passwordLength = std::strlen(m_proxy.m_szPassword);
    m_output.push_back(1);
    m_output.push_back(static_cast<char>(userLength));
    m_output.append(m_proxy.m_szUser, userLength);
    m_output.push_back(static_cast<char>(passwordLength));
    m_output.append(m_proxy.m_szPassword, passwordLength);
    m_state = kSocks5Auth;
    m_nNeed = 2;
    return TUNNEL_MORE;
}

int CProxyTunnel::SendSocks5Connect() {
    m_input.clear();
    m_output.push_back(5);
    m_output.push_back(1);
    m_output.push_back(0);
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, m_strHost.c_str(), &v4) == 1) {
        m_output.push_back(1);
        m_output.append(reinterpret_cast<const char*>(&v4), 4);
    } else if (inet_pton(AF_INET6, m_strHost.c_str(), &v6) == 1) {
        m_output.push_back(4);
        m_output.append(reinterpret_cast<const char*>(&v6), 16);
    } else {
        m_output.push_back(3);
        m_output.push_back(static_cast<char>(m_strHost.size()));
        m_output.append(m_strHost);
    }
    appendPort(m_output, m_wPort);
    m_state = kSocks5ReplyHead;
    m_nNeed = 5;
    return TUNNEL_MORE;
}

int CProxyTunnel::OnHttpReply() {
    if (m_input.size() > 8192) return Fail(SOCKERR_PROXY);
    if (m_input.size() < 4 || m_input.compare(m_input.size() - 4, 4, kHeaderEnd) != 0) {
        return TUNNEL_MORE;
    }
    // "HTTP/1.x ddd reason"
    int status = 0;
    if (m_input.compare(0, 5, "HTTP/") == 0) {
        size_t space = m_input.find(' ');
        if (space != std::string::npos && space + 4 <= m_input.size()) {
            status = std::atoi(m_input.c_str() + space + 1);
        }
    }
    if (status >= 200 && status < 300) {
        m_state = kDone;
        return TUNNEL_DONE;
    }
    return Fail(status == 407 ? SOCKERR_PROXY_AUTH : SOCKERR_PROXY);
}
