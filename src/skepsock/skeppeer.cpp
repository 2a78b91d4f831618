// The connection's I/O: connecting (directly or through a proxy tunnel),
// the receive loop that cuts packets by CheckPacket, the send queue, time-
// outs and the close. Every completion holds a reference to the connection
// from the start of its operation to the end of its handler.
#include "skepsock/skeppeer.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "clibmiscadv/sockerr.h"
#include "security/wipe.h"
#include "skepsock/skepclient.h"
#include "skepsock/skepclimodel.h"
#include "skepsock/skepjob.h"
#include "vezeveza/check.h"
#include "vezeveza/datetime.h"

namespace {

std::atomic<DWORD> g_routingSerial{0};
// The largest size a receive buffer starts with.
constexpr DWORD kRecvHintMax = 256 * 1024;

int codeOf(int nError, int nDefault) {
    if (nError == IOCP_ERR_ABORTED) return SOCKERR_CLOSED;
    if (nError == IOCP_ERR_EOF) return SOCKERR_PEER_CLOSED;
    return clibSockErrorFromErrno(nError, nDefault);
}

}  // namespace

// The completions of the connection's operations, and of deliveries that
// must not run on the caller's thread.
class CSkepPeer::CHandler final : public IIocpHandler {
public:
    explicit CHandler(CSkepPeer* pPeer) : m_pPeer(pPeer) {
        for (CIocpOverlapped* ov : {&m_connect, &m_connectFail, &m_recv, &m_send}) {
            ov->m_pHandler = this;
        }
    }
    void OnIocpComplete(CIocpOverlapped* pOverlapped, DWORD dwBytes, int nError) override {
        CSkepPeer* peer = m_pPeer;
        if (pOverlapped == &m_connect) {
            peer->OnConnectDone(nError);
        } else if (pOverlapped == &m_connectFail) {
            peer->FinishConnect(SKEP_ERR_TRANSPORT, m_nFailCode);
        } else if (pOverlapped == &m_recv) {
            if (peer->m_nState.load() == SKEP_PEER_CONNECTING) {
                peer->OnTunnelReceived(nError, dwBytes);
            } else {
                peer->OnReceive(nError, dwBytes);
            }
        } else if (pOverlapped == &m_send) {
            if (peer->m_nState.load() == SKEP_PEER_CONNECTING) {
                peer->OnTunnelSent(nError);
            } else {
                peer->OnSendDone(nError);
                if (nError == 0) peer->PumpSend();
            }
        }
        peer->DelRef();  // the operation's reference
    }

    CSkepPeer* m_pPeer;
    CIocpOverlapped m_connect, m_connectFail, m_recv, m_send;
    int m_nFailCode = 0;
};

// A transaction handed to its caller from an I/O thread.
struct CDeliverPacket final : IIocpHandler {
    void OnIocpComplete(CIocpOverlapped*, DWORD, int) override {
        m_pPeer->Deliver(m_pTrans);
        m_pPeer->DelRef();
        delete this;
    }
    CIocpOverlapped m_ov;
    CSkepPeer* m_pPeer;
    CSkepTransaction* m_pTrans;
};

CSkepPeer::CSkepPeer(CSkepCliModel* pCliModel)
    : m_pCliModel(pCliModel), m_pHandler(std::make_unique<CHandler>(this)) {
    InitCriticalSection(TRUE, &m_lock);
    DWORD routing = ++g_routingSerial;
    if (routing == 0) routing = ++g_routingSerial;
    m_dwRoutingID = routing;
    BlowfishReset(&m_blowfish);
    DESInit(&m_des, "", 3);
    if (m_pCliModel) {
        m_pIocp = m_pCliModel->GetPort();
        m_nCompressMode = m_pCliModel->GetCompressionMode();
        m_dwCompressMin = m_pCliModel->GetCompressionMin();
        m_session.SetCipherType(m_pCliModel->GetSessionCipherType());
        SetBlowfishKey(m_pCliModel->GetDefaultPeerKey());
        m_pCliModel->RegisterPeer(this);
    } else {
        SetBlowfishKey(CSkepCliModel::kDefaultPeerKey);
    }
}

CSkepPeer::~CSkepPeer() {
    if (m_pCliModel) m_pCliModel->UnregisterPeer(this);
    if (HIOCPSOCK sock = m_hSock.load()) {
        m_pIocp->Close(sock);
        CIocpInst::Release(sock);  // the connection's own reference
    }
    if (m_pCliModel) {
        m_pCliModel->FreeMsgChain(m_pRecvMsg);
        for (CSkepTransaction* trans : m_sendQueue) m_pCliModel->ReleaseTransaction(trans, nullptr);
    }
    CLIBVERIFY(m_pending.empty());
    // The peer's private key leaves no copy in the freed memory.
    security::Wipe(m_abLocalPrivate, sizeof(m_abLocalPrivate));
    DeleteCriticalSection(&m_lock);
}

void CSkepPeer::OnEvent(const CSkepEvent*) {}

void CSkepPeer::OnLifeEvent(int) {}

LONG CSkepPeer::AddRef() { return ++m_nRefs; }

LONG CSkepPeer::DelRef() {
    LONG refs = --m_nRefs;
    if (refs == 0) delete this;
    return refs;
}

LONG CSkepPeer::AddRef(const char*, int) { return AddRef(); }

LONG CSkepPeer::DelRef(const char*, int) { return DelRef(); }

BOOL CSkepPeer::TryAddRef() {
    LONG refs = m_nRefs.load();
    while (refs > 0) {
        if (m_nRefs.compare_exchange_weak(refs, refs + 1)) return TRUE;
    }
    return FALSE;
}

CSkepClient* CSkepPeer::GetClient() {
    std::lock_guard<std::mutex> guard(m_clientLock);
    return m_pClient && m_pClient->TryAddRef() ? m_pClient : nullptr;
}

void CSkepPeer::SetClient(CSkepClient* pClient) {
    std::lock_guard<std::mutex> guard(m_clientLock);
    m_pClient = pClient;
}

void CSkepPeer::ReleaseClient(CSkepClient* pClient) {
    std::lock_guard<std::mutex> guard(m_clientLock);
    if (m_pClient == pClient) m_pClient = nullptr;
}

void CSkepPeer::OnHeartBeat() {
    CSkepClient* client = GetClient();
    if (!client) return;
    client->OnHeartBeat();
    client->DelRef();
}

// ---- Connecting -------------------------------------------------------------

BOOL CSkepPeer::Connect(const char* lpszSiteName, const char* lpszAddress, WORD wPort,
                        int nChannelMode, const void*, int nTransKind, CSkepJob* pCaller) {
    CIocpInst* iocp = m_pCliModel ? m_pCliModel->GetIocpInst() : nullptr;
    if (!iocp || !pCaller) return FALSE;
    int idle = SKEP_PEER_IDLE;
    if (!m_nState.compare_exchange_strong(idle, SKEP_PEER_CONNECTING)) return FALSE;
    clibSnprintf(m_szSiteName, sizeof(m_szSiteName), "%s", lpszSiteName ? lpszSiteName : "");
    clibSnprintf(m_szHost, sizeof(m_szHost), "%s", lpszAddress ? lpszAddress : "");
    m_wPort = wPort;
    m_nConnectMode = nChannelMode;
    CConnectParams params;
    m_pCliModel->GetConnectParams(&params);
    const CProxyInfo& proxy = params.m_proxy;
    m_nProxyKind = proxy.m_nKind;
    clibSnprintf(m_szProxyHost, sizeof(m_szProxyHost), "%s", proxy.m_szHost);
    m_wProxyPort = proxy.m_wPort;
    m_bProxyAuth = proxy.m_szUser[0] != '\0';
    DWORD timeout = m_dwConnectTimeoutMs ? m_dwConnectTimeoutMs
                                         : static_cast<DWORD>(params.m_nConnectTimeoutMs);
    m_nConnectDeadline = clibGetTimeMs() + timeout;

    m_pConnectTrans =
        m_pCliModel->AllocTransaction(m_dwRoutingID, nTransKind, -1, CLIB_SOURCE_NAME, __LINE__);
    m_pConnectTrans->m_dwIdentifier = static_cast<DWORD>(nTransKind);
    pCaller->AddRef();
    m_pConnectTrans->m_pCaller = pCaller;
    if (proxy.m_nKind != PROXY_NONE) {
        m_pTunnel = std::make_unique<CProxyTunnel>();
        if (!m_pTunnel->Start(proxy, m_szHost, m_wPort)) {
            m_pHandler->m_nFailCode = m_pTunnel->GetError();
            AddRef();
            if (!iocp->Post(&m_pHandler->m_connectFail, 0, 0)) DelRef();
            return TRUE;
        }
    }

    const char* host = proxy.m_nKind != PROXY_NONE ? proxy.m_szHost : m_szHost;
    WORD port = proxy.m_nKind != PROXY_NONE ? proxy.m_wPort : m_wPort;
    CSockAddress address;
    int error = 0;
    SOCKET hSocket = INVALID_SOCKET;
    if (clibSockResolve(host, port, &address, 1, &error) == 1) {
        hSocket = clibSockCreate(address.m_addr.ss_family, &error);
    }
    HIOCPSOCK sock = nullptr;
    if (hSocket != INVALID_SOCKET) {
        clibSockSetNoDelay(hSocket);
        sock = iocp->Attach(hSocket);
        if (sock) {
            CIocpInst::AddRef(sock);  // the connection's own, released by the destructor
            m_hSock = sock;
        } else {
            error = SOCKERR_CREATE;
        }
    }
    if (sock) {
        AddRef();
        if (iocp->Connect(sock, &m_pHandler->m_connect,
                          reinterpret_cast<const sockaddr*>(&address.m_addr), address.m_nLength,
                          &error)) {
            return TRUE;
        }
        DelRef();
        error = codeOf(error, SOCKERR_CONNECT);
    }
    m_pHandler->m_nFailCode = error ? error : SOCKERR_CONNECT;
    AddRef();
    if (!iocp->Post(&m_pHandler->m_connectFail, 0, 0)) DelRef();
    return TRUE;
}

void CSkepPeer::OnConnectDone(int nError) {
    if (nError != 0) {
        int code = m_bConnectTimedOut ? SOCKERR_CONNECT_TIMEOUT : codeOf(nError, SOCKERR_CONNECT);
        FinishConnect(SKEP_ERR_TRANSPORT, code);
        return;
    }
    if (m_pTunnel) {
        OnTunnelNext();
        return;
    }
    FinishConnect(SKEP_ERR_NONE, 0);
}

// The proxy handshake: the tunnel's output goes out, then exactly what it
// wants to read comes in, until the tunnel stands or fails.
void CSkepPeer::OnTunnelNext() {
    CProxyTunnel* tunnel = m_pTunnel.get();
    int error = 0;
    if (!tunnel->GetOutput().empty()) {
        m_strTunnelOut = tunnel->GetOutput();
        tunnel->OutputSent();
        CIocpOverlapped* ov = &m_pHandler->m_send;
        ov->m_pBuf = m_strTunnelOut.data();
        ov->m_dwLength = static_cast<DWORD>(m_strTunnelOut.size());
        AddRef();
        if (m_pIocp->Send(m_hSock, ov, &error)) return;
    } else {
        m_strTunnelIn.assign(static_cast<size_t>(tunnel->GetWanted()), '\0');
        CIocpOverlapped* ov = &m_pHandler->m_recv;
        ov->m_pBuf = m_strTunnelIn.data();
        ov->m_dwLength = ov->m_dwWanted = static_cast<DWORD>(m_strTunnelIn.size());
        AddRef();
        if (m_pIocp->Recv(m_hSock, ov, &error)) return;
    }
    DelRef();
    FinishConnect(SKEP_ERR_TRANSPORT, codeOf(error, SOCKERR_PROXY));
}

void CSkepPeer::OnTunnelSent(int nError) {
    if (nError != 0) {
        FinishConnect(SKEP_ERR_TRANSPORT,
                      m_bConnectTimedOut ? SOCKERR_CONNECT_TIMEOUT : codeOf(nError, SOCKERR_PROXY));
        return;
    }
    OnTunnelNext();
}

void CSkepPeer::OnTunnelReceived(int nError, DWORD dwBytes) {
    if (nError != 0) {
        int code = m_bConnectTimedOut ? SOCKERR_CONNECT_TIMEOUT : codeOf(nError, SOCKERR_PROXY);
        FinishConnect(SKEP_ERR_TRANSPORT, code == SOCKERR_PEER_CLOSED ? SOCKERR_PROXY : code);
        return;
    }
    int step = m_pTunnel->Feed(m_strTunnelIn.data(), static_cast<int>(dwBytes));
    if (step == TUNNEL_DONE) {
        FinishConnect(SKEP_ERR_NONE, 0);
    } else if (step == TUNNEL_FAILED) {
        FinishConnect(SKEP_ERR_TRANSPORT, m_pTunnel->GetError());
    } else {
        OnTunnelNext();
    }
}

void CSkepPeer::FinishConnect(int nErrType, int nErrCode) {
    CSkepTransaction* trans = m_pConnectTrans;
    m_pConnectTrans = nullptr;
    if (!trans) return;
    m_pTunnel.reset();
    if (nErrType == SKEP_ERR_NONE && m_bClosing) {
        nErrType = SKEP_ERR_TRANSPORT;
        nErrCode = SOCKERR_CLOSED;
    }
    if (nErrType == SKEP_ERR_NONE) {
        CIPAddr local{}, remote{};
        WORD localPort = 0, remotePort = 0;
        if (clibSockGetEnds(m_pIocp->GetSocket(m_hSock), &local, &localPort, &remote,
                            &remotePort)) {
            char localText[64], remoteText[64];
            clibIPAddrToStr(local, localText, sizeof(localText));
            clibIPAddrToStr(remote, remoteText, sizeof(remoteText));
            clibSnprintf(m_szAddrPair, sizeof(m_szAddrPair), "%s,%d-%s,%d", localText, localPort,
                         remoteText, remotePort);
            m_localAddr = local;
            m_nLocalMac = clibGetMacOfAddress(local);
        }
        std::int64_t now = clibGetTimeMs();
        m_nLastRecvMs = now;
        m_nLastSentMs = now;
        m_nState = SKEP_PEER_CONNECTED;
        StartReceive();
    } else {
        trans->m_bFailed = 1;
        trans->m_nErrType = nErrType;
        trans->m_nErrCode = nErrCode;
        m_nState = SKEP_PEER_CLOSED;
        if (m_hSock) m_pIocp->Close(m_hSock);
    }
    Deliver(trans);
    if (nErrType == SKEP_ERR_NONE) OnLifeEvent(SKEP_PEER_CONNECTED);
}

// ---- Receiving --------------------------------------------------------------

void CSkepPeer::StartReceive() {
    if (m_bClosing) return;
    if (!m_pRecvMsg) {
        m_pRecvMsg = m_pCliModel->AllocMsg();
        m_dwRecvHave = 0;
        if (!m_pCliModel->HoldMsgBuffer(m_pRecvMsg, m_dwRecvHint, FALSE)) {
            CloseWithError(SOCKERR_OVERFLOW, SKEP_ERR_TRANSPORT, "no receive buffer", TRUE);
            return;
        }
    }
    DWORD needed = CheckPacket(reinterpret_cast<BYTE*>(m_pRecvMsg->m_pBuf), m_dwRecvHave);
    CIocpOverlapped* ov = &m_pHandler->m_recv;
    ov->m_pBuf = m_pRecvMsg->m_pBuf + m_dwRecvHave;
    ov->m_dwLength = m_pRecvMsg->m_dwCapacity - m_dwRecvHave;
    ov->m_dwWanted = needed > m_dwRecvHave ? needed - m_dwRecvHave : 1;
    if (ov->m_dwWanted > ov->m_dwLength) ov->m_dwWanted = ov->m_dwLength;
    AddRef();
    int error = 0;
    if (!m_pIocp->Recv(m_hSock, ov, &error)) {
        DelRef();
        if (error != IOCP_ERR_ABORTED) {
            CloseWithError(codeOf(error, SOCKERR_RECV), SKEP_ERR_TRANSPORT, "receive failed", TRUE);
        }
    }
}

void CSkepPeer::OnReceive(int nError, DWORD dwBytes) {
    if (dwBytes > 0) {
        m_dwRecvHave += dwBytes;
        m_pCliModel->CountReceived(dwBytes);
        m_nLastRecvMs = clibGetTimeMs();
    }
    if (nError == IOCP_ERR_ABORTED) return;
    if (nError == 0 && !DispatchPackets()) return;
    if (nError != 0) {
        if (dwBytes > 0) DispatchPackets();
        CloseWithError(codeOf(nError, SOCKERR_RECV), SKEP_ERR_TRANSPORT,
                       nError == IOCP_ERR_EOF ? "closed by the peer" : "receive failed", TRUE);
        return;
    }
    StartReceive();
}

// Cuts whole packets off the receive buffer and hands them on; false when
// the connection closed meanwhile.
bool CSkepPeer::DispatchPackets() {
    DWORD limit = m_pCliModel->GetMaxPacketSize();
    while (m_pRecvMsg && !m_bClosing) {
        CSkepMsg* msg = m_pRecvMsg;
        DWORD needed = CheckPacket(reinterpret_cast<BYTE*>(msg->m_pBuf), m_dwRecvHave);
        if (needed == 0xFFFFFFFF || needed == 0) {
            CloseWithError(SOCKERR_PROTOCOL, SKEP_ERR_TRANSPORT, "bad packet header", TRUE);
            return false;
        }
        if (needed > limit) {
            CloseWithError(SOCKERR_OVERFLOW, SKEP_ERR_TRANSPORT, "packet above the limit", TRUE);
            return false;
        }
        if (m_dwRecvHave < needed) {
            if (msg->m_dwCapacity < needed &&
                !m_pCliModel->GrowMsgBuffer(msg, needed, m_dwRecvHave)) {
                CloseWithError(SOCKERR_OVERFLOW, SKEP_ERR_TRANSPORT, "no receive buffer", TRUE);
                return false;
            }
            return true;
        }
        DWORD leftover = m_dwRecvHave - needed;
        CSkepMsg* next = nullptr;
        if (leftover > 0) {
            next = m_pCliModel->AllocMsg();
            DWORD size = std::max(leftover, m_dwRecvHint);
            if (!m_pCliModel->HoldMsgBuffer(next, size, FALSE)) {
                m_pCliModel->FreeMsgChain(next);
                CloseWithError(SOCKERR_OVERFLOW, SKEP_ERR_TRANSPORT, "no receive buffer", TRUE);
                return false;
            }
            std::memcpy(next->m_pBuf, msg->m_pBuf + needed, leftover);
        }
        msg->m_dwTotalLength = needed;
        // The next buffer starts at the size of this packet (within bounds),
        // so that a run of large packets needs no growing.
        m_dwRecvHint =
            std::clamp<DWORD>(needed, CSkepCliModel::GetClassSize(SKEP_CLASS_LARGE), kRecvHintMax);
        m_pRecvMsg = next;
        m_dwRecvHave = leftover;
        HandlePacket(msg);
    }
    return !m_bClosing;
}

void CSkepPeer::HandlePacket(CSkepMsg* pMsg) {
    CSkepTransaction* trans = nullptr;
    WORD funcID = 0;
    int status = 2, weight = 0;
    if (!MatchAnswer(pMsg, &trans, &funcID, &status, &weight)) trans = nullptr;
    pMsg->m_wFuncID = funcID;
    if (trans) {
        m_pCliModel->FreeMsgChain(trans->m_pAnsMsg);
        trans->m_pAnsMsg = pMsg;
        Deliver(trans);
        return;
    }
    CSkepEvent event{SKEP_EVENT_PACKET, 0, 0, nullptr, pMsg};
    OnEvent(&event);
    m_pCliModel->FreeMsgChain(pMsg);
}

// ---- Sending ----------------------------------------------------------------

CSkepTransaction* CSkepPeer::FindTransaction(DWORD dwTransID, BOOL bRemove) {
    std::lock_guard<std::mutex> guard(m_transLock);
    auto found = m_pending.find(dwTransID);
    if (found == m_pending.end()) return nullptr;
    CSkepTransaction* trans = found->second;
    if (bRemove) {
        m_pending.erase(found);
        --m_nPending;
    }
    return trans;
}

BOOL CSkepPeer::SendTransaction(CSkepTransaction* pTrans, CSkepJob* pCaller) {
    if (!pTrans) return FALSE;
    if (pCaller) pCaller->AddRef();
    pTrans->m_pCaller = pCaller;
    if (m_nState.load() != SKEP_PEER_CONNECTED || m_bClosing) {
        pTrans->m_bFailed = 1;
        pTrans->m_nErrType = SKEP_ERR_TRANSPORT;
        pTrans->m_nErrCode = SOCKERR_NOT_CONNECTED;
        DeliverLater(pTrans);
        return FALSE;
    }
    DWORD timeout =
        pTrans->m_dwTimeoutMs ? pTrans->m_dwTimeoutMs : m_pCliModel->GetTransactionTimeout();
    pTrans->m_nDeadlineMs = clibGetTimeMs() + timeout;
    {
        std::lock_guard<std::mutex> guard(m_transLock);
        m_pending[pTrans->m_dwTransID] = pTrans;
        ++m_nPending;
    }
    if (m_bClosing && FindTransaction(pTrans->m_dwTransID, TRUE)) {
        // The close swept the table before this transaction entered it.
        pTrans->m_bFailed = 1;
        pTrans->m_nErrType = SKEP_ERR_TRANSPORT;
        pTrans->m_nErrCode = SOCKERR_CLOSED;
        DeliverLater(pTrans);
        return FALSE;
    }
    if (!Encode(pTrans, pTrans->m_pReqMsg)) {
        FindTransaction(pTrans->m_dwTransID, TRUE);
        pTrans->m_pCaller = nullptr;
        if (pCaller) {
            pCaller->SetLocalErrorAndComplete(SKEP_CODE_ENCODE_FAILED,
                                              "request %u cannot be encoded",
                                              static_cast<unsigned>(pTrans->m_wFuncID));
            pCaller->DelRef();
        }
        m_pCliModel->ReleaseTransaction(pTrans, CLIB_SOURCE_NAME);
        return FALSE;
    }
    ++pTrans->m_nRefs;  // the send queue's
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        m_sendQueue.push_back(pTrans);
    }
    PumpSend();
    return TRUE;
}

void CSkepPeer::PumpSend() {
    for (;;) {
        CSkepTransaction* trans;
        {
            std::lock_guard<std::mutex> guard(m_sendLock);
            if (m_bSending || m_sendQueue.empty() || m_bClosing) return;
            m_bSending = true;
            trans = m_sendQueue.front();
            ++trans->m_nRefs;
            m_pSendingTrans = trans;
        }
        CSkepMsg* msg = trans->m_pReqMsg;
        int error = 0;
        int sent = m_pIocp->SendNow(m_hSock, msg->m_pBuf, msg->m_dwTotalLength, &error);
        if (sent > 0) {
            m_pCliModel->CountSent(static_cast<DWORD>(sent));
            m_nLastSentMs = clibGetTimeMs();
        }
        if (static_cast<DWORD>(sent) == msg->m_dwTotalLength) {
            OnSendDone(0);
            continue;
        }
        if (error == EAGAIN) {
            CIocpOverlapped* ov = &m_pHandler->m_send;
            ov->m_pBuf = msg->m_pBuf + sent;
            ov->m_dwLength = msg->m_dwTotalLength - static_cast<DWORD>(sent);
            AddRef();
            if (m_pIocp->Send(m_hSock, ov, &error)) return;
            DelRef();
        }
        FinishSending();
        if (error != IOCP_ERR_ABORTED) {
            CloseWithError(codeOf(error, SOCKERR_SEND), SKEP_ERR_TRANSPORT, "send failed", TRUE);
        }
        return;
    }
}

void CSkepPeer::FinishSending() {
    CSkepTransaction* sending;
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        sending = m_pSendingTrans;
        m_pSendingTrans = nullptr;
        m_bSending = false;
    }
    if (sending) m_pCliModel->ReleaseTransaction(sending, CLIB_SOURCE_NAME);
}

// The head of the queue went out (or failed).
void CSkepPeer::OnSendDone(int nError) {
    if (nError != 0) {
        FinishSending();
        if (nError != IOCP_ERR_ABORTED) {
            CloseWithError(codeOf(nError, SOCKERR_SEND), SKEP_ERR_TRANSPORT, "send failed", TRUE);
        }
        return;
    }
    CSkepTransaction* sent = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        if (!m_sendQueue.empty() && m_sendQueue.front() == m_pSendingTrans) {
            sent = m_sendQueue.front();
            m_sendQueue.pop_front();
        }
    }
    if (sent) m_pCliModel->ReleaseTransaction(sent, CLIB_SOURCE_NAME);
    FinishSending();
}

// ---- Delivery, time-outs and the close ------------------------------------

void CSkepPeer::Deliver(CSkepTransaction* pTrans) {
    CSkepJob* caller = pTrans->m_pCaller;
    pTrans->m_pCaller = nullptr;
    if (!caller) {
        m_pCliModel->ReleaseTransaction(pTrans, CLIB_SOURCE_NAME);
        return;
    }
    caller->OnEvent(this, pTrans);
    caller->DelRef();
}

void CSkepPeer::DeliverLater(CSkepTransaction* pTrans) {
    CIocpInst* iocp = m_pCliModel ? m_pCliModel->GetIocpInst() : nullptr;
    if (iocp) {
        auto* packet = new CDeliverPacket;
        packet->m_ov.m_pHandler = packet;
        packet->m_pPeer = this;
        packet->m_pTrans = pTrans;
        AddRef();
        if (iocp->Post(&packet->m_ov, 0, 0)) return;
        DelRef();
        delete packet;
    }
    Deliver(pTrans);
}

void CSkepPeer::FailTransaction(CSkepTransaction* pTrans, int nErrType, int nErrCode) {
    pTrans->m_bFailed = 1;
    pTrans->m_nErrType = nErrType;
    pTrans->m_nErrCode = nErrCode;
    Deliver(pTrans);
}

void CSkepPeer::CheckTimeouts(std::int64_t nNowMs) {
    if (m_nState.load() == SKEP_PEER_CONNECTING) {
        HIOCPSOCK sock = m_hSock.load();
        std::int64_t deadline = m_nConnectDeadline.load();
        if (sock && deadline > 0 && nNowMs >= deadline && !m_bConnectTimedOut.exchange(true)) {
            m_pIocp->CancelIo(sock, IOCP_CANCEL_ALL);
        }
    }
    std::vector<CSkepTransaction*> expired;
    {
        std::lock_guard<std::mutex> guard(m_transLock);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->second->m_nDeadlineMs <= nNowMs) {
                expired.push_back(it->second);
                it = m_pending.erase(it);
                --m_nPending;
            } else {
                ++it;
            }
        }
    }
    for (CSkepTransaction* trans : expired) {
        FailTransaction(trans, SKEP_ERR_TRANSPORT, SOCKERR_WAIT_TIMEOUT);
    }
}

void CSkepPeer::CloseWithError(int nErrCode, int nErrType, const char* lpszText,
                               BOOL bCancelPending) {
    if (m_bClosing.exchange(true)) return;
    AddRef();
    int state = m_nState.exchange(SKEP_PEER_CLOSED);
    if (state == SKEP_PEER_CONNECTING) m_nState = SKEP_PEER_CONNECTING;  // its end reports
    if (m_hSock) m_pIocp->Close(m_hSock);
    std::deque<CSkepTransaction*> queued;
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        queued.swap(m_sendQueue);
    }
    for (CSkepTransaction* trans : queued) m_pCliModel->ReleaseTransaction(trans, CLIB_SOURCE_NAME);
    if (bCancelPending) {
        std::vector<CSkepTransaction*> pending;
        {
            std::lock_guard<std::mutex> guard(m_transLock);
            for (auto& [id, trans] : m_pending) pending.push_back(trans);
            m_pending.clear();
            m_nPending = 0;
        }
        for (CSkepTransaction* trans : pending) FailTransaction(trans, nErrType, nErrCode);
    }
    if (state == SKEP_PEER_CONNECTED) {
        CSkepEvent event{SKEP_EVENT_CLOSED, nErrType, nErrCode, lpszText ? lpszText : "", nullptr};
        OnEvent(&event);
    }
    DelRef();
}
