// Socket wrappers: name resolution, non-blocking TCP sockets, and blocking
// calls with a deadline for threads that own their socket (probes, proxy
// tunnels, site access).
//
// Sockets made here are non-blocking, close-on-exec and never raise
// SIGPIPE; the blocking helpers wait with poll() until their deadline. A
// time-out of 0 or below means no limit. A blocking helper given a cancel
// descriptor (an eventfd or pipe end, -1 for none) also returns, with
// SOCKERR_CLOSED, as soon as that descriptor turns readable, so that
// another thread can end it. Failures come back as -1 (or
// INVALID_SOCKET) with a SOCKERR_* code (positive) in *pnError when that is
// not null. Every routine may run on any thread; a socket is used by one
// thread at a time unless the caller arranges otherwise.
#pragma once

#include <sys/socket.h>

#include <cstdint>

#include "vezeveza/gnu2win.h"
#include "vezeveza/netaddr.h"

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;

// One resolved address.
struct CSockAddress {
    sockaddr_storage m_addr;
    socklen_t m_nLength;
};

// Resolves a host name or address text for TCP. Fills at most nMax records
// in the resolver's order and returns their count; -1 with
// SOCKERR_HOST_NOT_FOUND (or SOCKERR_BAD_ARG for an empty host).
int clibSockResolve(const char* lpszHost, WORD wPort, CSockAddress* pAddrs, int nMax, int* pnError);
// A new non-blocking TCP socket of the family; INVALID_SOCKET with
// SOCKERR_CREATE.
SOCKET clibSockCreate(int nFamily, int* pnError);
// Closes a socket that is not INVALID_SOCKET and sets it to INVALID_SOCKET.
void clibSockClose(SOCKET& hSocket);
// Turns Nagle's delay off (small requests leave at once).
void clibSockSetNoDelay(SOCKET hSocket);
// Local and peer address and port of a connected socket; false when the
// system does not tell. Null outputs are skipped.
BOOL clibSockGetEnds(SOCKET hSocket, CIPAddr* pLocal, WORD* pwLocalPort, CIPAddr* pPeer,
                     WORD* pwPeerPort);

// The hardware address of the interface that holds the address (in the
// low six bytes, the first byte lowest); 0 when none is found.
std::uint64_t clibGetMacOfAddress(const CIPAddr& addr);

// Connects to each resolved address in turn until one answers, all within
// nTimeoutMs. The connected socket, or INVALID_SOCKET with the code of the
// last failure (SOCKERR_CONNECT_TIMEOUT when the deadline passed).
SOCKET clibSockConnect(const char* lpszHost, WORD wPort, int nTimeoutMs, int* pnError,
                       int hCancel = -1);
// Sends all nLength bytes before the deadline: nLength, or -1.
int clibSockSendAll(SOCKET hSocket, const void* pData, int nLength, int nTimeoutMs, int* pnError,
                    int hCancel = -1);
// Waits for data and takes what is there, at most nSize bytes: the count;
// 0 when the peer closed the connection; -1 on a failure or at the deadline.
int clibSockRecvSome(SOCKET hSocket, void* pBuffer, int nSize, int nTimeoutMs, int* pnError,
                     int hCancel = -1);
// Receives until at least nWanted bytes (never more than nSize) arrived:
// the count (nWanted or more); 0 when the peer closed the connection first
// (SOCKERR_PEER_CLOSED in *pnError); -1 on a failure or at the deadline.
int clibSockRecvAtLeast(SOCKET hSocket, void* pBuffer, int nSize, int nWanted, int nTimeoutMs,
                        int* pnError, int hCancel = -1);
