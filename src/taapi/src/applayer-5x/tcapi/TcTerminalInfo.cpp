#include "taapi/src/applayer-5x/tcapi/TcTerminalInfo.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "vezeveza/check.h"
#include "vezeveza/netaddr.h"

#if defined(__linux__)
#include <linux/if_packet.h>
#endif

namespace {

// Appends an entry to a ","-separated list when it fits whole.
void AppendEntry(char* pszList, std::size_t nSize, const char* pszEntry) {
    const std::size_t used = std::strlen(pszList);
    const std::size_t need = std::strlen(pszEntry) + (used ? 1 : 0);
    if (used + need + 1 > nSize) return;
    if (std::strstr(pszList, pszEntry) != nullptr) return;
    if (used) std::strcat(pszList, ",");
    std::strcat(pszList, pszEntry);
}

void GatherAdapters(TCTERMINALFACTS* pFacts) {
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0) return;
    for (ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
        if (p->ifa_addr == nullptr || (p->ifa_flags & IFF_LOOPBACK)) continue;
        char text[64] = {};
        if (p->ifa_addr->sa_family == AF_INET) {
            clibIPv4ToStr(clibSockAddrIPv4(p->ifa_addr), text, sizeof text);
            AppendEntry(pFacts->m_szAdapterList, sizeof pFacts->m_szAdapterList, text);
        }
#if defined(__linux__)
        if (p->ifa_addr->sa_family == AF_PACKET) {
            const auto* pLink = reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
            if (pLink->sll_halen != 6) continue;
            std::uint64_t mac = 0;
            std::memcpy(&mac, pLink->sll_addr, 6);
            if (mac == 0) continue;
            clibMacToStr(mac, text, sizeof text);
            AppendEntry(pFacts->m_szMacList, sizeof pFacts->m_szMacList, text);
        }
#endif
    }
    freeifaddrs(pList);
}

void ReadMachineId(char* pszBuffer, int nSize) {
    FILE* pFile = std::fopen("/etc/machine-id", "r");
    if (pFile == nullptr) return;
    if (std::fgets(pszBuffer, nSize, pFile) == nullptr) pszBuffer[0] = '\0';
    std::fclose(pFile);
    pszBuffer[std::strcspn(pszBuffer, "\r\n")] = '\0';
}

// The base library reports no memory statistics on this platform; the
// terminal record needs only the installed size.
unsigned long long TotalMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) >> 20;
}

}  // namespace

void TcGatherTerminalFacts(TCTERMINALFACTS* pFacts, const char* pszUorg, const char* pszUID) {
    std::memset(pFacts, 0, sizeof *pFacts);
    DWORD size = sizeof pFacts->m_szComputerName;
    GetComputerName(pFacts->m_szComputerName, &size);
    size = sizeof pFacts->m_szUserName;
    GetUserName(pFacts->m_szUserName, &size);
    utsname name{};
    if (uname(&name) == 0) {
        clibSnprintf(pFacts->m_szOSName, sizeof pFacts->m_szOSName, "%s %s", name.sysname,
                     name.release);
    }
    clibSnprintf(pFacts->m_szMemoryMB, sizeof pFacts->m_szMemoryMB, "%llu",
                 static_cast<unsigned long long>(TotalMemoryMB()));
    GatherAdapters(pFacts);
    ReadMachineId(pFacts->m_szMachineId, sizeof pFacts->m_szMachineId);
    clibSnprintf(pFacts->m_szUorg, sizeof pFacts->m_szUorg, "%s", pszUorg ? pszUorg : "");
    clibSnprintf(pFacts->m_szUID, sizeof pFacts->m_szUID, "%s", pszUID ? pszUID : "");
}

char* TcFormatTerminalInfo(const TCTERMINALFACTS& facts, const TCTERMINALLINK& link,
                           char* pszBuffer, int nSize) {
    auto text = [](const char* p) { return p ? p : ""; };
    clibSnprintf(pszBuffer, nSize,
                 "%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s",
                 text(link.pszLocalAddress), facts.m_szComputerName, facts.m_szUserName,
                 facts.m_szMemoryMB, facts.m_aszSpare[0], facts.m_aszSpare[1], facts.m_szOSName,
                 facts.m_szAdapterList, facts.m_szMacList, facts.m_aszSpare[2], facts.m_aszSpare[3],
                 facts.m_szMachineId, text(link.pszInetAddress), facts.m_aszSpare[4],
                 facts.m_aszSpare[5], facts.m_aszSpare[6], facts.m_aszSpare[7], facts.m_aszSpare[8],
                 "", "", "", text(link.pszRoute), text(link.pszAddressPair));
    return pszBuffer;
}

void TcGetSecurityTexts(BOOL bTunnel, int nConnectMode, BOOL bStdSslPlus, BOOL bPrivateCipher,
                        char* pszTunnelInfo, int nTunnelSize, char* pszSecurityInfo,
                        int nSecuritySize) {
    const bool stdSsl = nConnectMode == TC_CONNECT_STDSSL;
    const char* tunnel = nullptr;
    std::string security;
    if (bTunnel) {
        if (stdSsl && bStdSslPlus) {
            tunnel = "(KIVGW,T-STDSSL+)";
            security = std::string("TRANS|") + (bPrivateCipher ? "STDSSL+,KIVSSL" : "STDSSL+");
        } else if (stdSsl) {
            tunnel = "(KIVGW,STDSSL+)";
            security = std::string("STDSSL+|") + (bPrivateCipher ? "KIVSSL" : "CLEAR");
        } else {
            tunnel = "(KIVGW,T-KIVSSL)";
            security = std::string("TRANS|") + (bPrivateCipher ? "KIVSSL" : "CLEAR");
        }
    } else if (stdSsl && bStdSslPlus) {
        tunnel = "DIRECT(STDSSL+)";
        security = bPrivateCipher ? "STDSSL+,KIVSSL" : "STDSSL+";
    } else if (stdSsl) {
        tunnel = "REDIRECT(STDGW,STDSSL)";
        security = std::string("STDSSL|") + (bPrivateCipher ? "KIVSSL" : "CLEAR");
    } else {
        tunnel = "DIRECT(KIVSSL)";
        security = bPrivateCipher ? "KIVSSL" : "CLEAR";
    }
    if (pszTunnelInfo) clibSnprintf(pszTunnelInfo, nTunnelSize, "%s", tunnel);
    if (pszSecurityInfo) clibSnprintf(pszSecurityInfo, nSecuritySize, "%s", security.c_str());
}
