// The port keeps each attached socket registered with epoll edge-triggered
// for reading, so that starting a receive costs no system call: an edge
// that finds no receive pending leaves the socket marked readable, and so
// does a receive that ended without draining it; the next receive re-arms
// the registration then, which reports the readiness again. Writing is
// added to the registration by each send or connect (the owners write on
// their own threads first, and wait for room only when the socket is full),
// so that a socket with room raises no edges nobody waits for.
// A socket whose receives a waiting thread serves (ServeRecv) is read
// through sets once it joined one: its reads are registered exclusively, in
// each set it joined and, behind them all, with the port through a second
// descriptor of the socket. An arrival wakes the first of them that has a
// thread waiting, and only that one; with nobody waiting in a set it is
// queued in the sets and reaches an I/O thread. So a serving changes no
// registration, and the port's threads sleep through the answers a serving
// takes. The socket's own registration then tells of room to write and of
// the peer's end only.
// An epoll event names its socket by slot and generation, never by
// pointer: an I/O thread looks the slot up under the table lock and takes
// a reference, so a socket closed by another thread in the meantime is
// either found alive (and held) or recognised as gone. The operations
// themselves run under the socket's own lock; handlers are called with no
// lock held.
#include "clibmiscadv/iocpinst.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "clibmiscadv/iocpwaitset.h"
#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt_litethread.h"
#include "vezeveza/clibmisc/rsmanager.h"

struct CIocpSocket {
    std::atomic<int> m_nRefs{1};
    std::mutex m_lock;
    SOCKET m_hSocket = INVALID_SOCKET;
    std::uint64_t m_nKey = 0;
    CIocpOverlapped* m_pRead = nullptr;
    CIocpOverlapped* m_pWrite = nullptr;  // a send or a connect
    // The socket may be readable with no edge left to tell it.
    bool m_bReadReady = false;
    // The peer closed its side, or the socket failed: a read that drained
    // the bytes has not seen the end yet, and no further edge will tell it.
    bool m_bPeerEnded = false;
    // The set of the thread that waits to serve the receive (ServeRecv).
    CIocpWaitSet* m_pServer = nullptr;
    std::uint64_t m_nJoinedSet = 0;  // id of the wait set the socket last joined, 0 for none
    // The port's exclusive read registration, behind the sets; invalid
    // until the socket first joins a set.
    SOCKET m_hReadFd = INVALID_SOCKET;
    // An I/O thread saw the socket readable while a server had it.
    bool m_bServerMissed = false;
    bool m_bClosed = false;
};

namespace {

constexpr std::uint32_t kReadEvents = EPOLLIN | EPOLLRDHUP | EPOLLET;
// Exclusive registrations cannot ask for the peer's close, which wakes
// every waiter anyway; a set learns of it from a second, plain one, and the
// port from the socket's own registration.
constexpr std::uint32_t kExclusiveReadEvents = EPOLLIN | EPOLLET | EPOLLEXCLUSIVE;
constexpr std::uint32_t kCloseEvents = EPOLLRDHUP | EPOLLET;
// A hang-up alone is no end: an attached stream socket reports one until it
// is connected. A peer's close and a failure bring EPOLLRDHUP or EPOLLERR.
constexpr std::uint32_t kEndEvents = EPOLLRDHUP | EPOLLERR;
constexpr std::uint64_t kPostKey = ~std::uint64_t{0} - 1;
constexpr std::uint64_t kStopKey = ~std::uint64_t{0};
constexpr int kEventsPerWait = 64;
constexpr int kIdleWaitMs = 1000;
// Kind of the I/O threads in the manager's accounting.
constexpr int kIoThreadKind = 6;

struct CDone {
    CIocpOverlapped* m_pOverlapped;
    int m_nError;
};

void complete(const CDone& done) {
    done.m_pOverlapped->m_pHandler->OnIocpComplete(done.m_pOverlapped, done.m_pOverlapped->m_dwDone,
                                                   done.m_nError);
}

// Receives what is there; true when the operation ended (error set).
// *pbDrained tells that the socket had nothing more: a would-block, or a
// read that took less than the room it had.
bool doRecv(SOCKET hSocket, CIocpOverlapped* ov, int* pnError, bool* pbDrained) {
    DWORD wanted = ov->m_dwWanted ? ov->m_dwWanted : 1;
    if (wanted > ov->m_dwLength) wanted = ov->m_dwLength;
    *pbDrained = false;
    while (ov->m_dwDone < wanted) {
        const DWORD room = ov->m_dwLength - ov->m_dwDone;
        ssize_t n = recv(hSocket, ov->m_pBuf + ov->m_dwDone, room, 0);
        if (n > 0) {
            ov->m_dwDone += static_cast<DWORD>(n);
            *pbDrained = static_cast<DWORD>(n) < room;
            continue;
        }
        *pbDrained = false;
        if (n == 0) {
            *pnError = IOCP_ERR_EOF;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            *pbDrained = true;
            return false;
        }
        *pnError = errno;
        return true;
    }
    *pnError = 0;
    return true;
}

// Whether a receive would find bytes, the end or an error now.
bool holdsBytes(SOCKET hSocket) {
    char c;
    ssize_t n;
    do {
        n = recv(hSocket, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// Sends what the socket takes; true when the operation ended (error set).
// A false return means the socket is full.
bool doSend(SOCKET hSocket, CIocpOverlapped* ov, int* pnError) {
    while (ov->m_dwDone < ov->m_dwLength) {
        ssize_t n =
            send(hSocket, ov->m_pBuf + ov->m_dwDone, ov->m_dwLength - ov->m_dwDone, MSG_NOSIGNAL);
        if (n > 0) {
            ov->m_dwDone += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
        *pnError = n < 0 ? errno : EPIPE;
        return true;
    }
    *pnError = 0;
    return true;
}

// True when the connect ended (error set). The edge that led here may be
// older than the connect (the registration reports the socket's state before
// it), so the socket itself is asked whether the connect is still going on.
bool doConnect(SOCKET hSocket, int* pnError) {
    pollfd state{hSocket, POLLOUT, 0};
    int n = 0;
    do {
        n = poll(&state, 1, 0);
    } while (n < 0 && errno == EINTR);
    if (n == 0) return false;
    int soError = 0;
    socklen_t len = sizeof(soError);
    if (getsockopt(hSocket, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
    if (soError == EINPROGRESS || soError == EALREADY) return false;
    *pnError = soError;
    return true;
}

void wake(int hEvent) {
    std::uint64_t one = 1;
    ssize_t n = write(hEvent, &one, sizeof(one));
    (void)n;
}

void drain(int hEvent) {
    std::uint64_t value = 0;
    ssize_t n = read(hEvent, &value, sizeof(value));
    (void)n;
}

}  // namespace

struct CIocpInst::CThreadArg {
    CIocpInst* m_pInst;
    CLiteThread* m_pThread;
    ISysRSManager5* m_pManager;
};

CIocpInst::CIocpInst() = default;

CIocpInst::~CIocpInst() { Destroy(); }

BOOL CIocpInst::Create() {
    if (m_hEpoll.load() >= 0) return TRUE;
    int epoll = epoll_create1(EPOLL_CLOEXEC);
    m_hPostEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_hStopEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    bool ok = epoll >= 0 && m_hPostEvent >= 0 && m_hStopEvent >= 0;
    if (ok) {
        epoll_event post{};
        post.events = EPOLLIN | EPOLLONESHOT;
        post.data.u64 = kPostKey;
        epoll_event stop{};
        stop.events = EPOLLIN;
        stop.data.u64 = kStopKey;
        ok = epoll_ctl(epoll, EPOLL_CTL_ADD, m_hPostEvent, &post) == 0 &&
             epoll_ctl(epoll, EPOLL_CTL_ADD, m_hStopEvent, &stop) == 0;
    }
    if (!ok) {
        for (int* fd : {&epoll, &m_hPostEvent, &m_hStopEvent}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        m_bDestroyed = false;
    }
    m_hEpoll = epoll;
    return TRUE;
}

BOOL CIocpInst::StartThreads(ISysRSManager5* pISysRSManager, int nThreads, const char* pszName) {
    if (m_hEpoll.load() < 0 || !pISysRSManager || !m_threads.empty()) return FALSE;
    if (nThreads < 1) nThreads = 1;
    m_bStop = false;
    drain(m_hStopEvent);
    m_pManager = pISysRSManager;
    for (int i = 0; i < nThreads; ++i) {
        auto thread = std::make_unique<CLiteThread>(kIoThreadKind, pszName ? pszName : "IOCP");
        auto arg = std::make_unique<CThreadArg>(CThreadArg{this, thread.get(), pISysRSManager});
        if (!thread->Start(pISysRSManager, &ThreadProc, arg.get())) {
            StopThreads();
            return FALSE;
        }
        m_threads.push_back(std::move(thread));
        m_threadArgs.push_back(std::move(arg));
    }
    return TRUE;
}

void CIocpInst::StopThreads() {
    if (m_threads.empty()) return;
    m_bStop = true;
    wake(m_hStopEvent);
    for (auto& thread : m_threads) thread->Stop(m_pManager, 0);
    m_threads.clear();
    m_threadArgs.clear();
    drain(m_hStopEvent);
    m_bStop = false;
}

void CIocpInst::Destroy() {
    StopThreads();
    if (m_hEpoll.load() < 0) return;
    std::vector<CIocpSocket*> open;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        m_bDestroyed = true;
        for (CIocpSocket* sock : m_slots) {
            if (sock) open.push_back(AddRef(sock));
        }
    }
    for (CIocpSocket* sock : open) {
        if (Abort(sock, true, IOCP_CANCEL_ALL)) Release(sock);
        Release(sock);
    }
    std::deque<CPacket> posted;
    {
        std::lock_guard<std::mutex> guard(m_postLock);
        posted.swap(m_posted);
        m_looks.clear();
    }
    for (const CPacket& packet : posted) {
        packet.m_pOverlapped->m_pHandler->OnIocpComplete(packet.m_pOverlapped, packet.m_dwBytes,
                                                         IOCP_ERR_ABORTED);
    }
    close(m_hEpoll.exchange(-1));
    close(m_hPostEvent);
    close(m_hStopEvent);
    m_hPostEvent = m_hStopEvent = -1;
}

HIOCPSOCK CIocpInst::Attach(SOCKET hSocket) {
    if (hSocket == INVALID_SOCKET) return nullptr;
    auto* sock = new CIocpSocket;
    sock->m_hSocket = hSocket;
    sock->m_nRefs = 2;  // the caller's and the table's
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        if (m_bDestroyed || m_hEpoll.load() < 0) {
            delete sock;
            clibSockClose(hSocket);
            return nullptr;
        }
        std::uint32_t slot;
        if (!m_freeSlots.empty()) {
            slot = m_freeSlots.back();
            m_freeSlots.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(m_slots.size());
            m_slots.push_back(nullptr);
            m_generations.push_back(0);
        }
        m_slots[slot] = sock;
        sock->m_nKey = (std::uint64_t{++m_generations[slot]} << 32) | slot;
    }
    epoll_event event{};
    event.events = kReadEvents;
    event.data.u64 = sock->m_nKey;
    if (epoll_ctl(m_hEpoll, EPOLL_CTL_ADD, hSocket, &event) != 0) {
        Close(sock);
        return nullptr;
    }
    return sock;
}

HIOCPSOCK CIocpInst::AddRef(HIOCPSOCK hSock) {
    if (hSock) ++hSock->m_nRefs;
    return hSock;
}

void CIocpInst::Release(HIOCPSOCK hSock) {
    if (hSock && --hSock->m_nRefs == 0) delete hSock;
}

void CIocpInst::Close(HIOCPSOCK hSock) {
    if (hSock && Abort(hSock, true, IOCP_CANCEL_ALL)) Release(hSock);
}

void CIocpInst::CancelIo(HIOCPSOCK hSock, int nDirections) {
    if (hSock) Abort(hSock, false, nDirections);
}

int CIocpInst::SendNow(HIOCPSOCK hSock, const void* pData, DWORD dwLength, int* pnError) {
    int error = EINVAL;
    DWORD sent = 0;
    if (hSock && (pData || dwLength == 0)) {
        std::lock_guard<std::mutex> guard(hSock->m_lock);
        error = hSock->m_bClosed ? IOCP_ERR_ABORTED : 0;
        while (error == 0 && sent < dwLength) {
            ssize_t n = send(hSock->m_hSocket, static_cast<const char*>(pData) + sent,
                             dwLength - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<DWORD>(n);
            } else if (n < 0 && errno != EINTR) {
                error = errno == EWOULDBLOCK ? EAGAIN : errno;
            }
        }
    }
    if (pnError) *pnError = error;
    return static_cast<int>(sent);
}

int CIocpInst::RecvNow(HIOCPSOCK hSock, void* pBuffer, DWORD dwSize, int* pnError) {
    int error = EINVAL;
    ssize_t n = 0;
    if (hSock && pBuffer && dwSize > 0) {
        std::lock_guard<std::mutex> guard(hSock->m_lock);
        error = hSock->m_bClosed ? IOCP_ERR_ABORTED : 0;
        while (error == 0) {
            n = recv(hSock->m_hSocket, pBuffer, dwSize, 0);
            if (n > 0) break;
            if (n == 0) {
                error = IOCP_ERR_EOF;
            } else if (errno != EINTR) {
                error = errno == EWOULDBLOCK ? EAGAIN : errno;
                n = 0;
            }
        }
        if (error == EAGAIN) hSock->m_bReadReady = false;
    }
    if (pnError) *pnError = error;
    return static_cast<int>(n);
}

SOCKET CIocpInst::GetSocket(HIOCPSOCK hSock) const {
    if (!hSock) return INVALID_SOCKET;
    std::lock_guard<std::mutex> guard(hSock->m_lock);
    return hSock->m_hSocket;
}

bool CIocpInst::Abort(CIocpSocket* pSock, bool bClose, int nDirections) {
    CIocpOverlapped* read = nullptr;
    CIocpOverlapped* write = nullptr;
    bool closedNow = false;
    bool dropTableRef = false;
    {
        std::lock_guard<std::mutex> guard(pSock->m_lock);
        if (nDirections & IOCP_CANCEL_RECV) std::swap(read, pSock->m_pRead);
        if (read && pSock->m_pServer) pSock->m_pServer->Ring();
        if (nDirections & IOCP_CANCEL_SEND) std::swap(write, pSock->m_pWrite);
        if (bClose && !pSock->m_bClosed) {
            pSock->m_bClosed = true;
            closedNow = true;
            int epoll = m_hEpoll.load();
            if (epoll >= 0) epoll_ctl(epoll, EPOLL_CTL_DEL, pSock->m_hSocket, nullptr);
            if (pSock->m_hReadFd != INVALID_SOCKET) {
                // (Once both descriptors are closed the socket leaves every set.)
                if (epoll >= 0) epoll_ctl(epoll, EPOLL_CTL_DEL, pSock->m_hReadFd, nullptr);
                close(pSock->m_hReadFd);
                pSock->m_hReadFd = INVALID_SOCKET;
            }
            // Closing leaves no edge in the server's set (the socket just
            // leaves it): the server is rung.
            if (pSock->m_pServer) pSock->m_pServer->Ring();
            clibSockClose(pSock->m_hSocket);
            std::lock_guard<std::mutex> table(m_tableLock);
            std::uint32_t slot = static_cast<std::uint32_t>(pSock->m_nKey & 0xFFFFFFFFu);
            if (slot < m_slots.size() && m_slots[slot] == pSock) {
                m_slots[slot] = nullptr;
                m_freeSlots.push_back(slot);
                dropTableRef = true;
            }
        }
    }
    if (read) complete({read, IOCP_ERR_ABORTED});
    if (write) complete({write, IOCP_ERR_ABORTED});
    if (dropTableRef) Release(pSock);
    return closedNow;
}

BOOL CIocpInst::StartOp(HIOCPSOCK hSock, CIocpOverlapped* pOverlapped, int nOp, int* pnError) {
    int error = 0;
    if (!hSock || !pOverlapped || !pOverlapped->m_pHandler ||
        (nOp != IOCP_OP_CONNECT && (!pOverlapped->m_pBuf || pOverlapped->m_dwLength == 0))) {
        error = EINVAL;
    } else {
        std::lock_guard<std::mutex> guard(hSock->m_lock);
        CIocpOverlapped*& slot = nOp == IOCP_OP_RECV ? hSock->m_pRead : hSock->m_pWrite;
        if (hSock->m_bClosed) {
            error = IOCP_ERR_ABORTED;
        } else if (slot) {
            error = EBUSY;
        } else {
            pOverlapped->m_nOp = nOp;
            pOverlapped->m_dwDone = 0;
            slot = pOverlapped;
            if (nOp != IOCP_OP_RECV) {
                Rearm(hSock);
            } else if (hSock->m_bReadReady && !hSock->m_pServer) {
                // (A served receive is looked for by its server, in its set.)
                if (hSock->m_hReadFd == INVALID_SOCKET) {
                    hSock->m_bReadReady = false;
                    Rearm(hSock);
                } else {
                    // The exclusive registration cannot be re-armed: an I/O
                    // thread is asked to look, and a serving that comes
                    // first looks itself.
                    PostLook(hSock->m_nKey);
                }
            }
        }
    }
    if (error != 0 && pnError) *pnError = error;
    return error == 0;
}

BOOL CIocpInst::Recv(HIOCPSOCK hSock, CIocpOverlapped* pOverlapped, int* pnError) {
    return StartOp(hSock, pOverlapped, IOCP_OP_RECV, pnError);
}

BOOL CIocpInst::Send(HIOCPSOCK hSock, CIocpOverlapped* pOverlapped, int* pnError) {
    return StartOp(hSock, pOverlapped, IOCP_OP_SEND, pnError);
}

BOOL CIocpInst::Connect(HIOCPSOCK hSock, CIocpOverlapped* pOverlapped, const sockaddr* pAddr,
                        socklen_t nLength, int* pnError) {
    if (!hSock || !pAddr) {
        if (pnError) *pnError = EINVAL;
        return FALSE;
    }
    SOCKET hSocket = GetSocket(hSock);
    if (hSocket == INVALID_SOCKET) {
        if (pnError) *pnError = IOCP_ERR_ABORTED;
        return FALSE;
    }
    if (connect(hSocket, pAddr, nLength) != 0 && errno != EINPROGRESS) {
        if (pnError) *pnError = errno;
        return FALSE;
    }
    // Even a connect that succeeded at once is reported through the port,
    // so that the owner has one road for every outcome.
    return StartOp(hSock, pOverlapped, IOCP_OP_CONNECT, pnError);
}

BOOL CIocpInst::Post(CIocpOverlapped* pOverlapped, DWORD dwBytes, int nError) {
    if (m_hEpoll.load() < 0 || !pOverlapped || !pOverlapped->m_pHandler) return FALSE;
    pOverlapped->m_nOp = IOCP_OP_POST;
    {
        std::lock_guard<std::mutex> guard(m_postLock);
        m_posted.push_back({pOverlapped, dwBytes, nError});
    }
    wake(m_hPostEvent);
    return TRUE;
}

void CIocpInst::PostLook(std::uint64_t nKey) {
    {
        std::lock_guard<std::mutex> guard(m_postLock);
        m_looks.push_back(nKey);
    }
    wake(m_hPostEvent);
}

// Under the socket's lock: modifying the registration makes epoll look at
// the socket again and report what is ready now with a new edge.
void CIocpInst::Rearm(CIocpSocket* pSock) {
    epoll_event event{};
    event.events = pSock->m_hReadFd != INVALID_SOCKET ? kCloseEvents : kReadEvents;
    if (pSock->m_pWrite) event.events |= EPOLLOUT;
    event.data.u64 = pSock->m_nKey;
    CLIBVERIFY(epoll_ctl(m_hEpoll, EPOLL_CTL_MOD, pSock->m_hSocket, &event) == 0);
}

bool CIocpInst::ReadBehindSets(CIocpSocket* pSock) {
    epoll_event event{};
    event.events = kExclusiveReadEvents;
    event.data.u64 = pSock->m_nKey;
    if (pSock->m_hReadFd == INVALID_SOCKET) {
        const int hRead = fcntl(pSock->m_hSocket, F_DUPFD_CLOEXEC, 0);
        if (hRead < 0) return false;
        if (epoll_ctl(m_hEpoll, EPOLL_CTL_ADD, hRead, &event) != 0) {
            close(hRead);
            return false;
        }
        pSock->m_hReadFd = hRead;
        Rearm(pSock);
        return true;
    }
    // Exclusive waiters are woken in the order they were added.
    epoll_ctl(m_hEpoll, EPOLL_CTL_DEL, pSock->m_hReadFd, nullptr);
    if (epoll_ctl(m_hEpoll, EPOLL_CTL_ADD, pSock->m_hReadFd, &event) == 0) return true;
    // Without it nothing would read the socket: back to the plain registration.
    close(pSock->m_hReadFd);
    pSock->m_hReadFd = INVALID_SOCKET;
    Rearm(pSock);
    return false;
}

bool CIocpInst::JoinSet(CIocpSocket* pSock, CIocpWaitSet& set) {
    if (pSock->m_nJoinedSet == set.GetId()) return true;
    // A set the socket is in already stands before the port's registration.
    epoll_event event{};
    event.events = kExclusiveReadEvents;
    event.data.u64 = pSock->m_nKey;
    if (epoll_ctl(set.GetEpoll(), EPOLL_CTL_ADD, pSock->m_hSocket, &event) == 0) {
        if (!ReadBehindSets(pSock)) {
            epoll_ctl(set.GetEpoll(), EPOLL_CTL_DEL, pSock->m_hSocket, nullptr);
            return false;
        }
        event.events = kCloseEvents;
        if (epoll_ctl(set.GetEpoll(), EPOLL_CTL_ADD, pSock->m_hReadFd, &event) != 0 &&
            errno != EEXIST) {
            epoll_ctl(set.GetEpoll(), EPOLL_CTL_DEL, pSock->m_hSocket, nullptr);
            return false;
        }
    } else if (errno != EEXIST) {
        return false;
    }
    pSock->m_nJoinedSet = set.GetId();
    return true;
}

// An arrival for a socket the set's thread does not serve (the socket was
// served there before) woke this thread instead of the port: the socket
// leaves the set, and an I/O thread looks at it.
void CIocpInst::LeaveSet(std::uint64_t nKey, CIocpWaitSet& set) {
    CIocpSocket* sock = Lookup(nKey);
    if (!sock) return;
    {
        std::lock_guard<std::mutex> guard(sock->m_lock);
        if (!sock->m_bClosed) {
            epoll_ctl(set.GetEpoll(), EPOLL_CTL_DEL, sock->m_hSocket, nullptr);
            if (sock->m_hReadFd != INVALID_SOCKET) {
                epoll_ctl(set.GetEpoll(), EPOLL_CTL_DEL, sock->m_hReadFd, nullptr);
            }
            if (sock->m_nJoinedSet == set.GetId()) sock->m_nJoinedSet = 0;
            PostLook(nKey);
        }
    }
    Release(sock);
}

BOOL CIocpInst::ServeRecv(HIOCPSOCK hSock, CIocpWaitSet& set, int nWaitMs) {
    SOCKET hSocket = INVALID_SOCKET;
    bool look = false;
    {
        std::lock_guard<std::mutex> guard(hSock->m_lock);
        if (hSock->m_bClosed || !hSock->m_pRead || hSock->m_pServer || !set.IsValid() ||
            !JoinSet(hSock, set)) {
            return FALSE;
        }
        hSock->m_pServer = &set;
        hSocket = hSock->m_hSocket;
        // Bytes no edge will tell of are looked for before the wait.
        look = hSock->m_bReadReady;
        hSock->m_bReadReady = false;
    }
    // The set is waited on without the lock: a close or a cancel meanwhile
    // (which completes the receive itself) rings the bell.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWaitMs);
    CDone done{nullptr, 0};
    bool left = false;  // the receive ended with bytes or an end behind it
    bool rung = false;
    std::uint32_t mine = 0;
    for (;;) {
        if (look) {
            std::lock_guard<std::mutex> guard(hSock->m_lock);
            if (hSock->m_bClosed || !hSock->m_pRead) {
                left = true;  // (the edge is taken: the next receive must look)
                break;
            }
            int error = 0;
            bool drained = false;
            // What an I/O thread saw before this read is read now.
            hSock->m_bServerMissed = false;
            if (mine & kEndEvents) hSock->m_bPeerEnded = true;
            if (doRecv(hSocket, hSock->m_pRead, &error, &drained)) {
                done = {hSock->m_pRead, error};
                hSock->m_pRead = nullptr;
                left = !drained || error != 0 || hSock->m_bPeerEnded;
                break;
            }
            look = false;
        }
        if (rung) break;
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (wait.count() <= 0) break;
        epoll_event events[4];
        const int n = epoll_wait(set.GetEpoll(), events, 4, static_cast<int>(wait.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        mine = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t key = events[i].data.u64;
            if (key == CIocpWaitSet::kBellKey) {
                rung = true;
            } else if (key == hSock->m_nKey) {
                mine |= events[i].events;
            } else {
                LeaveSet(key, set);
            }
        }
        look = mine != 0;
    }
    {
        // Given back to the I/O threads. What arrived while the thread
        // stopped waiting was queued in the set, and (the set having no
        // waiter then) reached an I/O thread, which left it to the server.
        std::lock_guard<std::mutex> guard(hSock->m_lock);
        hSock->m_pServer = nullptr;
        const bool maybe = left || hSock->m_bServerMissed || hSock->m_bReadReady;
        hSock->m_bServerMissed = false;
        hSock->m_bReadReady = false;
        if (maybe && !hSock->m_bClosed) {
            int error = 0;
            bool drained = false;
            if (done.m_pOverlapped || !hSock->m_pRead) {
                // A look of the socket's own is cheaper than an I/O thread's.
                hSock->m_bReadReady = left || holdsBytes(hSocket);
            } else if (doRecv(hSocket, hSock->m_pRead, &error, &drained)) {
                done = {hSock->m_pRead, error};
                hSock->m_pRead = nullptr;
                hSock->m_bReadReady = !drained || error != 0 || hSock->m_bPeerEnded;
            }
        }
    }
    if (done.m_pOverlapped) complete(done);
    return TRUE;
}

CIocpSocket* CIocpInst::Lookup(std::uint64_t nKey) {
    std::uint32_t slot = static_cast<std::uint32_t>(nKey & 0xFFFFFFFFu);
    std::lock_guard<std::mutex> guard(m_tableLock);
    if (slot >= m_slots.size() || !m_slots[slot] || m_slots[slot]->m_nKey != nKey) return nullptr;
    return AddRef(m_slots[slot]);
}

void CIocpInst::HandleSocketEvent(std::uint64_t nKey, std::uint32_t nEvents, bool bLook) {
    CIocpSocket* sock = Lookup(nKey);
    if (!sock) return;
    CDone done[2];
    int count = 0;
    {
        std::lock_guard<std::mutex> guard(sock->m_lock);
        if (!sock->m_bClosed) {
            int error = 0;
            if (nEvents & (EPOLLIN | kEndEvents)) {
                bool drained = false;
                if (nEvents & kEndEvents) sock->m_bPeerEnded = true;
                if (sock->m_pServer) {
                    // An edge its server's set had too (it stands before the
                    // port's registration): the server reads, or looks when
                    // it stops. A look stands for an edge that set lacked.
                    sock->m_bServerMissed = true;
                    if (bLook) sock->m_pServer->Ring();
                } else if (!sock->m_pRead) {
                    sock->m_bReadReady = true;
                } else if (doRecv(sock->m_hSocket, sock->m_pRead, &error, &drained)) {
                    done[count++] = {sock->m_pRead, error};
                    sock->m_pRead = nullptr;
                    // An end or an error stays, and raises no edge again.
                    sock->m_bReadReady = !drained || sock->m_bPeerEnded;
                } else {
                    sock->m_bReadReady = false;
                }
            }
            CIocpOverlapped* write = sock->m_pWrite;
            if (write && (nEvents & (EPOLLOUT | EPOLLERR | EPOLLHUP)) &&
                (write->m_nOp == IOCP_OP_CONNECT ? doConnect(sock->m_hSocket, &error)
                                                 : doSend(sock->m_hSocket, write, &error))) {
                done[count++] = {write, error};
                sock->m_pWrite = nullptr;
            }
        }
    }
    for (int i = 0; i < count; ++i) complete(done[i]);
    Release(sock);
}

void CIocpInst::HandlePosted() {
    drain(m_hPostEvent);
    std::deque<CPacket> batch;
    std::vector<std::uint64_t> looks;
    {
        std::lock_guard<std::mutex> guard(m_postLock);
        batch.swap(m_posted);
        looks.swap(m_looks);
    }
    // Re-armed before the batch runs, so that other threads take what is
    // posted meanwhile.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.u64 = kPostKey;
    epoll_ctl(m_hEpoll, EPOLL_CTL_MOD, m_hPostEvent, &event);
    for (const std::uint64_t key : looks) HandleSocketEvent(key, EPOLLIN, true);
    for (const CPacket& packet : batch) {
        packet.m_pOverlapped->m_pHandler->OnIocpComplete(packet.m_pOverlapped, packet.m_dwBytes,
                                                         packet.m_nError);
    }
}

void* CIocpInst::ThreadProc(void* lpArg) {
    auto* arg = static_cast<CThreadArg*>(lpArg);
    arg->m_pInst->RunThread(arg->m_pThread, arg->m_pManager);
    return nullptr;
}

void CIocpInst::RunThread(CLiteThread* pThread, ISysRSManager5* pManager) {
    CoInitializeEx(nullptr, 0);
    CThreadRecord* record = &pThread->GetRecord();
    epoll_event events[kEventsPerWait];
    while (!m_bStop) {
        pManager->OnThreadIdle(record);
        int n = epoll_wait(m_hEpoll, events, kEventsPerWait, kIdleWaitMs);
        if (n == 0) {
            pManager->OnThreadTimeout(record);
            continue;
        }
        if (n < 0) {
            if (errno != EINTR) pManager->OnThreadError(static_cast<DWORD>(errno));
            continue;
        }
        pManager->OnThreadBusy(record, 0, "<IOCP>");
        for (int i = 0; i < n; ++i) {
            std::uint64_t key = events[i].data.u64;
            if (key == kPostKey) {
                HandlePosted();
            } else if (key != kStopKey) {
                HandleSocketEvent(key, events[i].events);
            }
        }
        pManager->OnThreadDone(record);
    }
    pThread->GetExitEvent().Set(FALSE, 1);
}
