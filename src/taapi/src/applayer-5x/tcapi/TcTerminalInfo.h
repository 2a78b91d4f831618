// The terminal record: what a trading server is told about the machine a
// user trades from (addresses, names, memory, adapters, the route through a
// proxy or relay), as one text of 23 fields separated by ";". The client
// model gathers the machine's facts once; a client fills in the fields of
// its connection and formats the record (CTcClient::GetTerminalInfo).
//
// Also here: the two texts that describe how a connection is secured, which
// the "ClientConfig" profile shows.
#pragma once

#include "vezeveza/gnu2win.h"

// Facts of the machine, gathered by TcGatherTerminalFacts. The nine texts
// m_aszSpare stand for fields the record carries but this system leaves
// empty.
struct TCTERMINALFACTS {
    char m_szComputerName[64];
    char m_szUserName[64];
    char m_szOSName[64];
    char m_szMemoryMB[64];      // total memory in MiB, decimal
    char m_szMacList[260];      // 12 upper-case hex digits per adapter, ","-separated
    char m_szAdapterList[260];  // IPv4 addresses of the adapters, ","-separated
    char m_szMachineId[64];
    char m_szUorg[40];
    char m_szUID[40];
    char m_aszSpare[9][64];
};

// Fills the facts of this machine; Uorg and UID from the arguments (cut to
// 39 characters, null as empty). Adapters without an address, loopback
// adapters and the texts that do not fit are left out.
void TcGatherTerminalFacts(TCTERMINALFACTS* pFacts, const char* pszUorg, const char* pszUID);

// The per-connection fields of the record; every text may be empty.
struct TCTERMINALLINK {
    const char* pszLocalAddress;  // field 1
    const char* pszInetAddress;   // field 13: as the server saw it, else as a relay did
    const char* pszRoute;         // field 22: relay text, else proxy host
    const char* pszAddressPair;   // field 23: "%s,%d-%s,%d"
};

// Writes the 23 fields, ";"-separated, cut to the buffer:
//   1 local address; 2 computer name; 3 user name; 4 memory; 5, 6 spare 0-1;
//   7 operating system; 8 adapter list; 9 MAC list; 10, 11 spare 2-3;
//   12 machine id; 13 internet address; 14-18 spare 4-8; 19-21 empty;
//   22 route; 23 address pair.
// Returns pszBuffer.
char* TcFormatTerminalInfo(const TCTERMINALFACTS& facts, const TCTERMINALLINK& link,
                           char* pszBuffer, int nSize);

// Connect modes of a connection; mode 3 is a standard SSL channel.
enum : int {
    TC_CONNECT_STDSSL = 3,
};

// The tunnel text and the security text of a connection (each cut to its
// buffer): bTunnel when it goes through a named gateway, nConnectMode its
// connect mode, bStdSslPlus and bPrivateCipher its security flags.
void TcGetSecurityTexts(BOOL bTunnel, int nConnectMode, BOOL bStdSslPlus, BOOL bPrivateCipher,
                        char* pszTunnelInfo, int nTunnelSize, char* pszSecurityInfo,
                        int nSecuritySize);
