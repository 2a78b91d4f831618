#include "plexsock/plexsock.h"

#include <cerrno>
#include <chrono>

#include "clibmiscadv/sockerr.h"
#include "clibmiscadv/sockutil.h"
#include "plexsock/plexsockmodel.h"

namespace {

constexpr int kDefaultTimeoutMs = 5000;

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The negative code of a completion or immediate-transfer error.
int codeOf(int nError, int nDefault) {
    if (nError == IOCP_ERR_ABORTED) return -SOCKERR_CLOSED;
    if (nError == IOCP_ERR_EOF) return -SOCKERR_PEER_CLOSED;
    return -clibSockErrorFromErrno(nError, nDefault);
}

}  // namespace

void CPlexSock::COp::OnIocpComplete(CIocpOverlapped*, DWORD, int nError) {
    m_nError = nError;
    m_done.Set(FALSE, 1);
}

CPlexSock::CPlexSock(CPlexSockModel* pModel, int nConnectTimeoutMs, int nIoTimeoutMs)
    : m_pModel(pModel),
      m_nConnectTimeoutMs(nConnectTimeoutMs > 0 ? nConnectTimeoutMs : kDefaultTimeoutMs),
      m_nSendTimeoutMs(nIoTimeoutMs > 0 ? nIoTimeoutMs : kDefaultTimeoutMs),
      m_nRecvTimeoutMs(m_nSendTimeoutMs) {
    m_read.m_ov.m_pHandler = &m_read;
    m_write.m_ov.m_pHandler = &m_write;
    if (m_pModel) m_pModel->AddSocket(this);
}

CPlexSock::~CPlexSock() {
    if (m_pModel) m_pModel->RemoveSocket(this);
    Close();
}

BOOL CPlexSock::IsConnected() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hSock != nullptr;
}

void CPlexSock::SetTimeouts(int nConnectMs, int nSendMs, int nRecvMs) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (nConnectMs > 0) m_nConnectTimeoutMs = nConnectMs;
    if (nSendMs > 0) m_nSendTimeoutMs = nSendMs;
    if (nRecvMs > 0) m_nRecvTimeoutMs = nRecvMs;
}

void CPlexSock::Close() {
    HIOCPSOCK hSock;
    CIocpInst* iocp;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        hSock = m_hSock;
        iocp = m_pIocp;
        m_hSock = nullptr;
    }
    if (hSock) iocp->Close(hSock);
}

HIOCPSOCK CPlexSock::Acquire(CIocpInst** ppIocp) {
    std::lock_guard<std::mutex> guard(m_lock);
    *ppIocp = m_pIocp;
    return CIocpInst::AddRef(m_hSock);
}

BOOL CPlexSock::GetEnds(CIPAddr* pLocal, WORD* pwLocalPort, CIPAddr* pPeer, WORD* pwPeerPort) {
    CIocpInst* iocp;
    HIOCPSOCK hSock = Acquire(&iocp);
    if (!hSock) return FALSE;
    BOOL ok = clibSockGetEnds(iocp->GetSocket(hSock), pLocal, pwLocalPort, pPeer, pwPeerPort);
    CIocpInst::Release(hSock);
    return ok;
}

int CPlexSock::Wait(CIocpInst* pIocp, HIOCPSOCK hSock, COp& op, int nDirection, int nTimeoutMs,
                    bool* pbTimedOut) {
    *pbTimedOut = false;
    if (!op.m_done.Wait(nTimeoutMs > 0 ? nTimeoutMs : -1)) {
        pIocp->CancelIo(hSock, nDirection);
        // The completion comes now: from the cancel, or from an I/O thread
        // that took the operation just before.
        op.m_done.Wait(-1);
        *pbTimedOut = op.m_nError == IOCP_ERR_ABORTED;
    }
    return op.m_nError;
}

int CPlexSock::Connect(const char* lpszHost, WORD wPort) {
    if (!lpszHost || !*lpszHost || wPort == 0) return -1;
    Close();
    CIocpInst* iocp = m_pModel ? m_pModel->GetIocpInst() : nullptr;
    if (!iocp) return -SOCKERR_NO_MODEL;
    int timeout;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pIocp = iocp;
        timeout = m_nConnectTimeoutMs;
    }
    int error = 0;
    CSockAddress addrs[8];
    int count = clibSockResolve(lpszHost, wPort, addrs, 8, &error);
    if (count < 0) return -error;
    std::int64_t deadline = steadyMs() + timeout;
    int result = -SOCKERR_CONNECT;
    for (int i = 0; i < count; ++i) {
        std::int64_t left = deadline - steadyMs();
        if (left <= 0) return -SOCKERR_CONNECT_TIMEOUT;
        result = ConnectOne(iocp, addrs[i], static_cast<int>(left));
        if (result == 0 || result == -SOCKERR_CLOSED) return result;
    }
    return result;
}

int CPlexSock::ConnectOne(CIocpInst* pIocp, const CSockAddress& address, int nTimeoutMs) {
    int error = 0;
    SOCKET hSocket = clibSockCreate(address.m_addr.ss_family, &error);
    if (hSocket == INVALID_SOCKET) return -error;
    clibSockSetNoDelay(hSocket);
    HIOCPSOCK hSock = pIocp->Attach(hSocket);
    if (!hSock) return -SOCKERR_CREATE;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hSock = hSock;  // Close can reach it from here on
    }
    HIOCPSOCK hold = CIocpInst::AddRef(hSock);
    auto dropSocket = [&]() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_hSock != hSock) return;
            m_hSock = nullptr;
        }
        pIocp->Close(hSock);
    };
    bool timedOut = false;
    if (!pIocp->Connect(hold, &m_write.m_ov, reinterpret_cast<const sockaddr*>(&address.m_addr),
                        address.m_nLength, &error)) {
        CIocpInst::Release(hold);
        dropSocket();
        return codeOf(error, SOCKERR_CONNECT);
    }
    error = Wait(pIocp, hold, m_write, IOCP_CANCEL_SEND, nTimeoutMs, &timedOut);
    CIocpInst::Release(hold);
    if (error == 0) return 0;
    bool closedMeanwhile = error == IOCP_ERR_ABORTED && !timedOut;
    dropSocket();
    if (timedOut) return -SOCKERR_CONNECT_TIMEOUT;
    if (closedMeanwhile) return -SOCKERR_CLOSED;
    return codeOf(error, SOCKERR_CONNECT);
}

int CPlexSock::Send(const void* pData, int nLength) {
    if (!pData || nLength < 0) return -SOCKERR_BAD_ARG;
    CIocpInst* iocp;
    HIOCPSOCK hSock = Acquire(&iocp);
    if (!hSock) return -SOCKERR_NOT_CONNECTED;
    if (nLength == 0) {
        CIocpInst::Release(hSock);
        return 0;
    }
    int timeout;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        timeout = m_nSendTimeoutMs;
    }
    int error = 0;
    int sent = iocp->SendNow(hSock, pData, static_cast<DWORD>(nLength), &error);
    int result = nLength;
    if (sent < nLength) {
        if (error != EAGAIN) {
            result = codeOf(error, SOCKERR_SEND);
        } else {
            m_write.m_ov.m_pBuf = const_cast<char*>(static_cast<const char*>(pData)) + sent;
            m_write.m_ov.m_dwLength = static_cast<DWORD>(nLength - sent);
            bool timedOut = false;
            if (!iocp->Send(hSock, &m_write.m_ov, &error)) {
                result = codeOf(error, SOCKERR_SEND);
            } else {
                error = Wait(iocp, hSock, m_write, IOCP_CANCEL_SEND, timeout, &timedOut);
                if (timedOut) {
                    result = -SOCKERR_WAIT_TIMEOUT;
                } else if (error != 0) {
                    result = codeOf(error, SOCKERR_SEND);
                }
            }
        }
    }
    CIocpInst::Release(hSock);
    return result;
}

int CPlexSock::Recv(void* pBuffer, int nWanted, int nCapacity) {
    if (!pBuffer || nCapacity <= 0) return -SOCKERR_BAD_ARG;
    if (nWanted < 1) nWanted = 1;
    if (nWanted > nCapacity) nWanted = nCapacity;
    CIocpInst* iocp;
    HIOCPSOCK hSock = Acquire(&iocp);
    if (!hSock) return -SOCKERR_NOT_CONNECTED;
    int timeout;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        timeout = m_nRecvTimeoutMs;
    }
    char* buffer = static_cast<char*>(pBuffer);
    int got = 0;
    int result = 0;
    while (result == 0) {
        int error = 0;
        int n = iocp->RecvNow(hSock, buffer + got, static_cast<DWORD>(nCapacity - got), &error);
        got += n;
        if (got >= nWanted) {
            result = got;
        } else if (n > 0) {
            continue;
        } else if (error != EAGAIN) {
            result = codeOf(error, SOCKERR_RECV);
        } else {
            m_read.m_ov.m_pBuf = buffer + got;
            m_read.m_ov.m_dwLength = static_cast<DWORD>(nCapacity - got);
            m_read.m_ov.m_dwWanted = static_cast<DWORD>(nWanted - got);
            bool timedOut = false;
            if (!iocp->Recv(hSock, &m_read.m_ov, &error)) {
                result = codeOf(error, SOCKERR_RECV);
                break;
            }
            error = Wait(iocp, hSock, m_read, IOCP_CANCEL_RECV, timeout, &timedOut);
            got += static_cast<int>(m_read.m_ov.m_dwDone);
            if (timedOut) {
                result = -SOCKERR_WAIT_TIMEOUT;
            } else if (error != 0) {
                result = codeOf(error, SOCKERR_RECV);
            } else {
                result = got;
            }
        }
    }
    CIocpInst::Release(hSock);
    return result;
}
