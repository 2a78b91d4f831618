// IPlexSock and CPlexSock: a TCP connection of a socket model whose calls
// block their caller up to a time-out, while the waiting itself runs on the
// model's completion port.
//
// Results: Connect gives 0, Send the bytes sent and Recv the bytes
// received; failures are negative codes of the 17000 range (sockerr.h):
// -SOCKERR_CONNECT_TIMEOUT or -SOCKERR_SYS_TIMEDOUT when a connect runs out
// of time, -SOCKERR_WAIT_TIMEOUT for a send or receive, -SOCKERR_REFUSED,
// -SOCKERR_HOST_NOT_FOUND, -SOCKERR_PEER_CLOSED when the peer closes before
// the wanted bytes arrived, -SOCKERR_CLOSED when Close (or the model's
// Stop) ended the call, -SOCKERR_NO_MODEL when the model is not running,
// -SOCKERR_NOT_CONNECTED without connection. Connect gives -1 for a null
// or empty host or port 0.
//
// Thread-safety: one thread connects, sends and receives (a send and a
// receive may also run on two threads at once); Close may come from any
// thread and wakes the calls in progress. The object must not be destroyed
// while a call runs.
#pragma once

#include <mutex>

#include "clibmiscadv/iocpinst.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/gnu2win.h"

class CPlexSockModel;

class IPlexSock {
public:
    virtual ~IPlexSock() = default;
    virtual BOOL IsConnected() = 0;
    virtual int Connect(const char* lpszHost, WORD wPort) = 0;
    virtual int Send(const void* pData, int nLength) = 0;
    virtual int Recv(void* pBuffer, int nWanted, int nCapacity) = 0;
    virtual void Close() = 0;
};

class CPlexSock : public IPlexSock {
public:
    // Time-outs in milliseconds; 0 gives 5 seconds: the connect time-out and
    // one time-out for sends and receives. Registers with the model.
    CPlexSock(CPlexSockModel* pModel, int nConnectTimeoutMs = 0, int nIoTimeoutMs = 0);
    // Closes and leaves the model.
    ~CPlexSock() override;
    CPlexSock(const CPlexSock&) = delete;
    CPlexSock& operator=(const CPlexSock&) = delete;

    // True while it holds a socket (connected and not closed).
    BOOL IsConnected() override;
    // Resolves the host and connects to its addresses in turn within the
    // connect time-out; a connection held already is closed first.
    int Connect(const char* lpszHost, WORD wPort) override;
    // Sends every byte within the send time-out.
    int Send(const void* pData, int nLength) override;
    // Receives into the buffer until at least nWanted bytes (1 when below
    // 1, never more than nCapacity) arrived within the receive time-out.
    int Recv(void* pBuffer, int nWanted, int nCapacity) override;
    void Close() override;

    // Milliseconds; 0 or below keeps a value.
    void SetTimeouts(int nConnectMs, int nSendMs, int nRecvMs);
    // The local and remote ends of the connection; false without one.
    BOOL GetEnds(CIPAddr* pLocal, WORD* pwLocalPort, CIPAddr* pPeer, WORD* pwPeerPort);

private:
    // One direction's operation and the event its completion sets.
    struct COp : IIocpHandler {
        void OnIocpComplete(CIocpOverlapped* pOverlapped, DWORD dwBytes, int nError) override;
        CIocpOverlapped m_ov;
        CSingleEvent m_done;
        int m_nError = 0;
    };

    // The held socket with a reference taken, or null.
    HIOCPSOCK Acquire(CIocpInst** ppIocp);
    // Waits for the operation: its error, or IOCP_ERR_ABORTED after a
    // time-out (*pbTimedOut set).
    int Wait(CIocpInst* pIocp, HIOCPSOCK hSock, COp& op, int nDirection, int nTimeoutMs,
             bool* pbTimedOut);
    int ConnectOne(CIocpInst* pIocp, const struct CSockAddress& address, int nTimeoutMs);

    CPlexSockModel* m_pModel;
    std::mutex m_lock;  // guards the handle and the time-outs
    CIocpInst* m_pIocp = nullptr;
    HIOCPSOCK m_hSock = nullptr;
    int m_nConnectTimeoutMs;
    int m_nSendTimeoutMs;
    int m_nRecvTimeoutMs;
    COp m_read;
    COp m_write;  // sends and connects
};
