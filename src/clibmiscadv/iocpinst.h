// CIocpInst: a completion port over epoll.
//
// Sockets are attached to the port; their owner starts asynchronous
// operations (receive, send, connect), each described by a CIocpOverlapped,
// and learns of their end through the operation's handler, called on one of
// the port's I/O threads with the bytes moved and an error. Any thread may
// also post a packet of its own (Post), which an I/O thread hands to the
// packet's handler in the same way. The I/O threads run through a resource
// manager (ISysRSManager5) and follow its worker protocol: idle before each
// wait, busy around each batch of completions.
//
// Rules an owner relies on:
// - Every operation that was started (its call returned TRUE) completes
//   exactly once. An operation's overlapped record and buffer stay the
//   owner's and must live until that completion.
// - A socket has at most one receive and one send or connect pending; the
//   completions of one direction are therefore reported one after another.
// - A receive completes once at least m_dwWanted bytes (1 when 0) arrived,
//   never taking more than m_dwLength; a send once all m_dwLength bytes
//   left; a connect once the connection is made or refused. The peer's
//   close completes a pending receive with IOCP_ERR_EOF and the bytes that
//   did arrive.
// - A thread waiting for what a receive brings may serve that receive
//   itself (ServeRecv): its completion is then reported on that thread.
// - CancelIo and Close complete the pending operations with
//   IOCP_ERR_ABORTED on the calling thread before they return, unless an
//   I/O thread had already taken them (that thread then reports them).
//   Callers must not hold locks there that their handlers take.
//
// Thread-safety: every operation may be called from any thread, handlers
// included. Create, StartThreads, StopThreads and Destroy are called by the
// owner, not by handlers.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "clibmiscadv/sockutil.h"
#include "vezeveza/gnu2win.h"

class ISysRSManager5;
class CLiteThread;
class CIocpWaitSet;
struct CIocpOverlapped;
struct CIocpSocket;

// Completion errors besides positive errno values.
enum {
    IOCP_ERR_ABORTED = -1,  // cancelled, closed, or the port went away
    IOCP_ERR_EOF = -2,      // the peer closed before the receive was satisfied
};

// Directions of CancelIo.
enum {
    IOCP_CANCEL_RECV = 1,
    IOCP_CANCEL_SEND = 2,  // a send or a connect
    IOCP_CANCEL_ALL = 3,
};

enum {
    IOCP_OP_NONE = 0,
    IOCP_OP_RECV = 1,
    IOCP_OP_SEND = 2,
    IOCP_OP_CONNECT = 3,
    IOCP_OP_POST = 4,
};

// The receiver of completions.
class IIocpHandler {
public:
    // nError is 0 on success, IOCP_ERR_* or an errno value; for a posted
    // packet the values given to Post (IOCP_ERR_ABORTED when the port was
    // destroyed before an I/O thread took it).
    virtual void OnIocpComplete(CIocpOverlapped* pOverlapped, DWORD dwBytes, int nError) = 0;

protected:
    ~IIocpHandler() = default;
};

// One operation. The owner fills the request fields; the port writes
// m_nOp and m_dwDone.
struct CIocpOverlapped {
    IIocpHandler* m_pHandler = nullptr;
    void* m_pUser = nullptr;  // the owner's
    char* m_pBuf = nullptr;
    DWORD m_dwLength = 0;  // room to receive into, or bytes to send
    DWORD m_dwWanted = 0;  // receive: complete once this many arrived (0 counts as 1)
    DWORD m_dwDone = 0;    // bytes moved so far
    int m_nOp = IOCP_OP_NONE;
};

// An attached socket; valid until the reference Attach gave is closed.
using HIOCPSOCK = CIocpSocket*;

class CIocpInst {
public:
    CIocpInst();
    // Destroy.
    ~CIocpInst();
    CIocpInst(const CIocpInst&) = delete;
    CIocpInst& operator=(const CIocpInst&) = delete;

    // Creates the epoll instance; false when the system refuses. True when
    // it exists already.
    BOOL Create();
    // Starts nThreads I/O threads (at least 1) named after pszName through
    // the manager; false, with none left running, when one cannot start or
    // threads run already.
    BOOL StartThreads(ISysRSManager5* pISysRSManager, int nThreads, const char* pszName);
    // Stops the I/O threads and waits for them. Pending operations stay
    // pending; posted packets wait for the next threads.
    void StopThreads();
    // StopThreads, closes every socket still attached (completing what is
    // pending and dropping Attach's reference: owners close their sockets
    // first, or hold references of their own), hands every waiting posted
    // packet to its handler with IOCP_ERR_ABORTED, and closes the epoll
    // instance.
    void Destroy();
    BOOL IsCreated() const { return m_hEpoll.load() >= 0; }
    int GetThreadCount() const { return static_cast<int>(m_threads.size()); }

    // Attaches a non-blocking socket and takes it over: Close closes it. The
    // handle, or null (the socket is then closed) when the port is not
    // created or the system refuses.
    HIOCPSOCK Attach(SOCKET hSocket);
    // Another reference to a handle, so that it stays valid while another
    // thread closes the socket; given back with Release.
    static HIOCPSOCK AddRef(HIOCPSOCK hSock);
    static void Release(HIOCPSOCK hSock);
    // Completes the pending operations with IOCP_ERR_ABORTED, closes the
    // socket and drops the reference Attach gave. Later operations on
    // remaining references fail with IOCP_ERR_ABORTED; a later Close (on a
    // reference of its own) does nothing.
    void Close(HIOCPSOCK hSock);
    // Completes the pending operations of the directions named
    // (IOCP_CANCEL_*) with IOCP_ERR_ABORTED; the socket stays open.
    void CancelIo(HIOCPSOCK hSock, int nDirections = IOCP_CANCEL_ALL);
    // The socket; INVALID_SOCKET once closed.
    SOCKET GetSocket(HIOCPSOCK hSock) const;

    // Start an operation. TRUE: it is pending. FALSE: not started, with
    // *pnError (when not null) IOCP_ERR_ABORTED for a closed socket, EBUSY
    // when one of that direction is pending, EINVAL for a bad record, or
    // the errno of a connect the system refused at once.
    BOOL Recv(HIOCPSOCK hSock, CIocpOverlapped* pOverlapped, int* pnError = nullptr);
    BOOL Send(HIOCPSOCK hSock, CIocpOverlapped* pOverlapped, int* pnError = nullptr);
    BOOL Connect(HIOCPSOCK hSock, CIocpOverlapped* pOverlapped, const sockaddr* pAddr,
                 socklen_t nLength, int* pnError = nullptr);
    // Immediate, non-blocking transfers on the caller's thread, for owners
    // that try before they wait; not to be mixed with a pending operation
    // of the same direction. The bytes moved (0 or more); with 0 *pnError
    // tells EAGAIN (nothing possible now), IOCP_ERR_EOF (the peer closed;
    // receive only), IOCP_ERR_ABORTED (closed) or another errno. Never -1.
    int SendNow(HIOCPSOCK hSock, const void* pData, DWORD dwLength, int* pnError);
    int RecvNow(HIOCPSOCK hSock, void* pBuffer, DWORD dwSize, int* pnError);
    // Queues a packet for the I/O threads; false when the port is not
    // created or has no handler.
    BOOL Post(CIocpOverlapped* pOverlapped, DWORD dwBytes, int nError);
    // Serves the socket's pending receive on the calling thread, which waits
    // for it anyway, so that no I/O thread has to be woken for it and wake
    // the caller in turn: for up to nWaitMs, or until the set's bell rings
    // (the caller's other wakers ring it), the I/O threads leave the receive
    // alone, and the caller waits in the set, which the socket joins for
    // good on its first serving there (from then on the socket's arrivals
    // wake a thread waiting in one of its sets before the port's, so that
    // a serving changes no registration). When the receive ends, its handler
    // is called here with no lock held. FALSE at once when no receive is
    // pending, another thread serves it, the socket is closed or cannot
    // join the set; else TRUE once the receive completed, the bell rang or
    // the time passed. A close or a cancel of the receive meanwhile rings
    // the bell. Operations of the other direction go on as usual. The
    // caller holds a reference of its own (AddRef) while it serves: another
    // thread may close the socket.
    BOOL ServeRecv(HIOCPSOCK hSock, CIocpWaitSet& set, int nWaitMs);

private:
    struct CPacket {
        CIocpOverlapped* m_pOverlapped;
        DWORD m_dwBytes;
        int m_nError;
    };
    struct CThreadArg;

    static void* ThreadProc(void* lpArg);
    void RunThread(CLiteThread* pThread, ISysRSManager5* pManager);
    // bLook: asked for by a look (PostLook), not an edge of the port.
    void HandleSocketEvent(std::uint64_t nKey, std::uint32_t nEvents, bool bLook = false);
    void HandlePosted();
    // Has an I/O thread handle the socket as if it were readable.
    void PostLook(std::uint64_t nKey);
    CIocpSocket* Lookup(std::uint64_t nKey);
    void Rearm(CIocpSocket* pSock);
    // Under the socket's lock: the socket is in the set, ahead of the port's
    // read registration; false when the system refuses.
    bool JoinSet(CIocpSocket* pSock, CIocpWaitSet& set);
    // Under the socket's lock: (re)registers the socket's reads with the
    // port exclusively, behind every set it is in.
    bool ReadBehindSets(CIocpSocket* pSock);
    void LeaveSet(std::uint64_t nKey, CIocpWaitSet& set);
    // True when this call closed the socket.
    bool Abort(CIocpSocket* pSock, bool bClose, int nDirections);
    BOOL StartOp(HIOCPSOCK hSock, CIocpOverlapped* pOverlapped, int nOp, int* pnError);

    std::atomic<int> m_hEpoll{-1};
    bool m_bDestroyed = false;  // under the table lock: Attach refuses
    int m_hPostEvent = -1;      // eventfd of posted packets, one-shot
    int m_hStopEvent = -1;      // eventfd that wakes every thread to stop
    std::atomic<bool> m_bStop{false};

    std::mutex m_tableLock;
    std::vector<CIocpSocket*> m_slots;
    std::vector<std::uint32_t> m_generations;
    std::vector<std::uint32_t> m_freeSlots;

    std::mutex m_postLock;
    std::deque<CPacket> m_posted;
    std::vector<std::uint64_t> m_looks;  // keys of sockets to look at

    ISysRSManager5* m_pManager = nullptr;
    std::vector<std::unique_ptr<CLiteThread>> m_threads;
    std::vector<std::unique_ptr<CThreadArg>> m_threadArgs;
};
