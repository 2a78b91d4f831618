#include "clibmiscadv/sockutil.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "clibmiscadv/sockerr.h"

namespace {

void setError(int* pnError, int nCode) {
    if (pnError) *pnError = nCode;
}

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds left before the deadline for poll(): -1 without a deadline,
// 0 once it passed.
int remainingMs(std::int64_t deadline) {
    if (deadline < 0) return -1;
    std::int64_t left = deadline - steadyMs();
    return left <= 0 ? 0 : static_cast<int>(left);
}

std::int64_t deadlineOf(int nTimeoutMs) { return nTimeoutMs > 0 ? steadyMs() + nTimeoutMs : -1; }

// Waits for the events; 1 when they came, 0 at the deadline, -1 on failure,
// -2 when the cancel descriptor turned readable.
int waitFor(SOCKET hSocket, short events, std::int64_t deadline, int hCancel) {
    for (;;) {
        pollfd fds[2] = {{hSocket, events, 0}, {hCancel, POLLIN, 0}};
        int left = remainingMs(deadline);
        int n = poll(fds, hCancel >= 0 ? 2 : 1, left);
        if (n > 0) return hCancel >= 0 && fds[1].revents != 0 ? -2 : 1;
        if (n == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

// The code of a failed wait: at the deadline, cancelled, or nDefault.
int waitError(int nWaited, int nTimeoutCode, int nDefault) {
    if (nWaited == 0) return nTimeoutCode;
    return nWaited == -2 ? SOCKERR_CLOSED : nDefault;
}

// One connect attempt to one address before the deadline; the socket or
// INVALID_SOCKET with the code.
SOCKET connectOne(const CSockAddress& address, std::int64_t deadline, int* pnError, int hCancel) {
    SOCKET hSocket = clibSockCreate(address.m_addr.ss_family, pnError);
    if (hSocket == INVALID_SOCKET) return INVALID_SOCKET;
    if (connect(hSocket, reinterpret_cast<const sockaddr*>(&address.m_addr), address.m_nLength) ==
        0) {
        return hSocket;
    }
    if (errno != EINPROGRESS) {
        setError(pnError, clibSockErrorFromErrno(errno, SOCKERR_CONNECT));
        clibSockClose(hSocket);
        return INVALID_SOCKET;
    }
    int waited = waitFor(hSocket, POLLOUT, deadline, hCancel);
    if (waited <= 0) {
        setError(pnError, waitError(waited, SOCKERR_CONNECT_TIMEOUT, SOCKERR_CONNECT));
        clibSockClose(hSocket);
        return INVALID_SOCKET;
    }
    int soError = 0;
    socklen_t len = sizeof(soError);
    if (getsockopt(hSocket, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
    if (soError != 0) {
        setError(pnError, clibSockErrorFromErrno(soError, SOCKERR_CONNECT));
        clibSockClose(hSocket);
        return INVALID_SOCKET;
    }
    return hSocket;
}

}  // namespace

int clibSockResolve(const char* lpszHost, WORD wPort, CSockAddress* pAddrs, int nMax,
                    int* pnError) {
    if (!lpszHost || !*lpszHost || !pAddrs || nMax < 1) {
        setError(pnError, SOCKERR_BAD_ARG);
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    char port[8];
    std::snprintf(port, sizeof(port), "%u", static_cast<unsigned>(wPort));
    addrinfo* list = nullptr;
    if (getaddrinfo(lpszHost, port, &hints, &list) != 0 || !list) {
        setError(pnError, SOCKERR_HOST_NOT_FOUND);
        return -1;
    }
    int count = 0;
    for (addrinfo* ai = list; ai && count < nMax; ai = ai->ai_next) {
        if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
        std::memset(&pAddrs[count].m_addr, 0, sizeof(sockaddr_storage));
        std::memcpy(&pAddrs[count].m_addr, ai->ai_addr, ai->ai_addrlen);
        pAddrs[count].m_nLength = ai->ai_addrlen;
        ++count;
    }
    freeaddrinfo(list);
    if (count == 0) {
        setError(pnError, SOCKERR_HOST_NOT_FOUND);
        return -1;
    }
    return count;
}

SOCKET clibSockCreate(int nFamily, int* pnError) {
    SOCKET hSocket = socket(nFamily, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (hSocket < 0) {
        setError(pnError, SOCKERR_CREATE);
        return INVALID_SOCKET;
    }
    return hSocket;
}

void clibSockClose(SOCKET& hSocket) {
    if (hSocket == INVALID_SOCKET) return;
    close(hSocket);
    hSocket = INVALID_SOCKET;
}

void clibSockSetNoDelay(SOCKET hSocket) {
    int on = 1;
    setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

BOOL clibSockGetEnds(SOCKET hSocket, CIPAddr* pLocal, WORD* pwLocalPort, CIPAddr* pPeer,
                     WORD* pwPeerPort) {
    sockaddr_storage local{}, peer{};
    socklen_t localLen = sizeof(local), peerLen = sizeof(peer);
    if (getsockname(hSocket, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 ||
        getpeername(hSocket, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) {
        return FALSE;
    }
    if (pLocal) *pLocal = clibSockAddrToIPAddr(reinterpret_cast<sockaddr*>(&local));
    if (pwLocalPort) *pwLocalPort = clibSockAddrPort(reinterpret_cast<sockaddr*>(&local));
    if (pPeer) *pPeer = clibSockAddrToIPAddr(reinterpret_cast<sockaddr*>(&peer));
    if (pwPeerPort) *pwPeerPort = clibSockAddrPort(reinterpret_cast<sockaddr*>(&peer));
    return TRUE;
}

SOCKET clibSockConnect(const char* lpszHost, WORD wPort, int nTimeoutMs, int* pnError,
                       int hCancel) {
    std::int64_t deadline = deadlineOf(nTimeoutMs);
    CSockAddress addrs[8];
    int count = clibSockResolve(lpszHost, wPort, addrs, 8, pnError);
    if (count < 0) return INVALID_SOCKET;
    for (int i = 0; i < count; ++i) {
        if (deadline >= 0 && remainingMs(deadline) == 0) {
            setError(pnError, SOCKERR_CONNECT_TIMEOUT);
            return INVALID_SOCKET;
        }
        SOCKET hSocket = connectOne(addrs[i], deadline, pnError, hCancel);
        if (hSocket != INVALID_SOCKET) {
            clibSockSetNoDelay(hSocket);
            return hSocket;
        }
        if (pnError && *pnError == SOCKERR_CLOSED) break;
    }
    return INVALID_SOCKET;
}

int clibSockSendAll(SOCKET hSocket, const void* pData, int nLength, int nTimeoutMs, int* pnError,
                    int hCancel) {
    if (hSocket == INVALID_SOCKET || nLength < 0 || (!pData && nLength > 0)) {
        setError(pnError, SOCKERR_BAD_ARG);
        return -1;
    }
    std::int64_t deadline = deadlineOf(nTimeoutMs);
    const char* p = static_cast<const char*>(pData);
    int sent = 0;
    while (sent < nLength) {
        ssize_t n = send(hSocket, p + sent, static_cast<size_t>(nLength - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int waited = waitFor(hSocket, POLLOUT, deadline, hCancel);
            if (waited > 0) continue;
            setError(pnError, waitError(waited, SOCKERR_WAIT_TIMEOUT, SOCKERR_SEND));
            return -1;
        }
        setError(pnError, clibSockErrorFromErrno(errno, SOCKERR_SEND));
        return -1;
    }
    return sent;
}

int clibSockRecvSome(SOCKET hSocket, void* pBuffer, int nSize, int nTimeoutMs, int* pnError,
                     int hCancel) {
    if (hSocket == INVALID_SOCKET || !pBuffer || nSize <= 0) {
        setError(pnError, SOCKERR_BAD_ARG);
        return -1;
    }
    std::int64_t deadline = deadlineOf(nTimeoutMs);
    for (;;) {
        ssize_t n = recv(hSocket, pBuffer, static_cast<size_t>(nSize), 0);
        if (n > 0) return static_cast<int>(n);
        if (n == 0) {
            setError(pnError, SOCKERR_PEER_CLOSED);
            return 0;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            setError(pnError, clibSockErrorFromErrno(errno, SOCKERR_RECV));
            return -1;
        }
        int waited = waitFor(hSocket, POLLIN, deadline, hCancel);
        if (waited <= 0) {
            setError(pnError, waitError(waited, SOCKERR_WAIT_TIMEOUT, SOCKERR_RECV));
            return -1;
        }
    }
}

int clibSockRecvAtLeast(SOCKET hSocket, void* pBuffer, int nSize, int nWanted, int nTimeoutMs,
                        int* pnError, int hCancel) {
    if (nWanted < 1 || nWanted > nSize) {
        setError(pnError, SOCKERR_BAD_ARG);
        return -1;
    }
    std::int64_t deadline = deadlineOf(nTimeoutMs);
    char* p = static_cast<char*>(pBuffer);
    int got = 0;
    while (got < nWanted) {
        int left = deadline < 0 ? 0 : remainingMs(deadline);
        if (deadline >= 0 && left == 0) {
            setError(pnError, SOCKERR_WAIT_TIMEOUT);
            return -1;
        }
        int n = clibSockRecvSome(hSocket, p + got, nSize - got, left, pnError, hCancel);
        if (n <= 0) return n;
        got += n;
    }
    return got;
}

std::uint64_t clibGetMacOfAddress(const CIPAddr& addr) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    const char* name = nullptr;
    for (ifaddrs* ifa = list; ifa && !name; ifa = ifa->ifa_next) {
        if (!ifa->ifa_addr) continue;
        int family = ifa->ifa_addr->sa_family;
        if ((family == AF_INET || family == AF_INET6) &&
            clibSockAddrToIPAddr(ifa->ifa_addr) == addr) {
            name = ifa->ifa_name;
        }
    }
    std::uint64_t mac = 0;
    for (ifaddrs* ifa = list; ifa && name; ifa = ifa->ifa_next) {
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_PACKET ||
            std::strcmp(ifa->ifa_name, name) != 0) {
            continue;
        }
        const auto* link = reinterpret_cast<const sockaddr_ll*>(ifa->ifa_addr);
        for (int i = 0; i < 6 && i < link->sll_halen; ++i) {
            mac |= static_cast<std::uint64_t>(link->sll_addr[i]) << (8 * i);
        }
        break;
    }
    freeifaddrs(list);
    return mac;
}
