/*
 * Answers two questions about the machine's network, whether it looks IPv6-only and what address a
 * host name gives, from raw facts an exchangeable source supplies. The system source copies
 * interface addresses, resolver lines and lookup results into plain strings, so no system list
 * outlives a call. The probes then judge that text: the IPv6-only test filters the DNS servers
 * first and goes on to the interfaces if one is IPv6. Source failures end as false or an empty
 * string.
 */
#include "SessionManager/SessionManager/NetProbe.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "SessionManager/XLog.h"

namespace {

// Never destroyed: a session's thread may still probe while the process
// runs its exit handlers.
CSystemNetProbeSource& SystemSource() {
    static auto* s_pSource = new CSystemNetProbeSource;
    return *s_pSource;
}

// The text of an address of either family; empty when it does not convert.
std::string AddressText(const sockaddr* pAddress) {
    char szText[INET6_ADDRSTRLEN] = {};
    const void* pRaw = nullptr;
    if (pAddress->sa_family == AF_INET) pRaw = &reinterpret_cast<const sockaddr_in*>(pAddress)->sin_addr;
    else if (pAddress->sa_family == AF_INET6) pRaw = &reinterpret_cast<const sockaddr_in6*>(pAddress)->sin6_addr;
    // A family other than the two leaves pRaw null, so inet_ntop is never given an address it
    // cannot read.
    if (!pRaw || !inet_ntop(pAddress->sa_family, pRaw, szText, sizeof szText)) return {};
    return szText;
}

bool IsAddressOf(int nFamily, const std::string& strText) {
    unsigned char raw[sizeof(in6_addr)];
    // inet_pton answers 1 for valid text, 0 for malformed text and -1 for an unknown family, hence
    // the exact comparison. The buffer has IPv6 size, which also holds the four bytes of an IPv4
    // address.
    return inet_pton(nFamily, strText.c_str(), raw) == 1;
}

}  // namespace

CSystemNetProbeSource::CSystemNetProbeSource(const char* pszResolvConf)
    : m_strResolvConf(pszResolvConf ? pszResolvConf : "") {}

bool CSystemNetProbeSource::ListAddresses(std::vector<NetAddress>* pAddresses) {
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0) return false;
    for (ifaddrs* p = pList; p; p = p->ifa_next) {
        // getifaddrs may list an interface without an address; the family must not be read through
        // that null pointer.
        if (!p->ifa_addr) continue;
        const int nFamily = p->ifa_addr->sa_family;
        if (nFamily != AF_INET && nFamily != AF_INET6) continue;
        NetAddress address;
        address.strInterface = p->ifa_name ? p->ifa_name : "";
        address.bUp = (p->ifa_flags & IFF_UP) != 0;
        address.bLoopback = (p->ifa_flags & IFF_LOOPBACK) != 0;
        address.nFamily = nFamily;
        address.strAddress = AddressText(p->ifa_addr);
        pAddresses->push_back(std::move(address));
    }
    freeifaddrs(pList);
    return true;
}

bool CSystemNetProbeSource::ListDnsServers(std::vector<std::string>* pServers) {
    std::ifstream file(m_strResolvConf);
    if (!file) return false;
    std::string strLine;
    while (std::getline(file, strLine)) {
        std::istringstream words(strLine);
        std::string strKeyword, strServer;
        // Both words must be present, so blank lines and a bare keyword are skipped. "nameserver
        // fe80::1%eth0" adds "fe80::1"; without a '%', find gives npos and substr keeps the whole
        // text.
        if (words >> strKeyword >> strServer && strKeyword == "nameserver") {
            // A link-local server may carry its interface as "%scope".
            pServers->push_back(strServer.substr(0, strServer.find('%')));
        }
    }
    return true;
}

int CSystemNetProbeSource::ResolveFirst(const char* pszHost, std::string* pText) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_V4MAPPED | AI_ADDRCONFIG;
    addrinfo* pResult = nullptr;
    int nError = getaddrinfo(pszHost, "http", &hints, &pResult);
    // On failure there is no result list to free, and *pText stays as the caller left it.
    if (nError != 0) return nError;
    *pText = pResult ? AddressText(pResult->ai_addr) : std::string();
    freeaddrinfo(pResult);
    return 0;
}

CNetProbe::CNetProbe(INetProbeSource* pSource) : m_pSource(pSource) {}

void CNetProbe::SetSource(INetProbeSource* pSource) { m_pSource = pSource; }

INetProbeSource* CNetProbe::Source() {
    // One read into a local keeps the null test and the returned pointer the same, even if
    // SetSource runs in between.
    INetProbeSource* pSource = m_pSource;
    return pSource ? pSource : &SystemSource();
}

bool CNetProbe::HasGlobalIPv6Address() {
    std::vector<NetAddress> addresses;
    if (!Source()->ListAddresses(&addresses)) return false;
    bool bGlobal = false;
    for (const NetAddress& address : addresses) {
        if (!address.bUp || address.strAddress.empty()) continue;
        const char* pszName = address.strInterface.c_str();
        const char* pszText = address.strAddress.c_str();
        if (address.nFamily == AF_INET) {
            FWLOG(XLOG_INFO, "interface:%s ipv4:%s", pszName, pszText);
        } else if (address.nFamily == AF_INET6) {
            FWLOG(XLOG_INFO, "interface:%s ipv6:%s", pszName, pszText);
            // The loop goes on after a hit so that each usable address still reaches the log.
            if (!address.bLoopback && std::strncmp(pszText, "fe80", 4) != 0) bGlobal = true;
        }
    }
    return bGlobal;
}

bool CNetProbe::IsIPv6OnlyNetwork() {
    std::vector<std::string> servers;
    // The result can be ignored: a failed read that adds no servers leaves the list empty, and the
    // answer is then false.
    Source()->ListDnsServers(&servers);
    std::string strList;
    for (const std::string& strServer : servers) {
        // Dropping text that is no address makes the later search for ':' reliable, since IPv4
        // text has no colon.
        if (!IsAddressOf(AF_INET6, strServer) && !IsAddressOf(AF_INET, strServer)) continue;
        // Keeps the list below 1024 characters: with 1000 held, a 23-character server plus its
        // newline makes 1024 and ends the loop. Servers after that point do not count towards the
        // answer.
        if (strList.size() + strServer.size() + 1 >= 1024) break;
        strList += strServer + "\n";
    }
    FWLOG(XLOG_INFO, "Local DNS Setting is %s", strList.c_str());
    return strList.find(':') != std::string::npos && HasGlobalIPv6Address();
}

std::string CNetProbe::ResolveHostAddress(const char* pszHost) {
    if (!pszHost) return {};
    std::string strText;
    int nError = Source()->ResolveFirst(pszHost, &strText);
    if (nError != 0) {
        FWLOG(XLOG_INFO, "getaddrinfo failed %d", nError);
        return {};
    }
    FWLOG(XLOG_INFO, "getaddrinfo ok %s", strText.c_str());
    return strText;
}
