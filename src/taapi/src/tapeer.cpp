#include "taapi/src/tapeer.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "clibmiscadv/sockerr.h"
#include "clibmiscadv/sockutil.h"
#include "security/md5.h"
#include "taapi/src/taclient.h"
#include "taapi/src/tajobrequest.h"
#include "taapi/src/taref.h"
#include "taapi/src/tatext.h"
#include "taapi/taengine.h"
#include "vezeveza/netaddr.h"

using namespace kiv::taapi;

namespace {

constexpr DWORD kRecvBufferSize = 64 * 1024;

// The reason a link failed as the user reads it, in the engine's text
// encoding (the socket layer's own texts are for logs).
std::string PeerReasonText(int nCode) {
    const char* pszText = "网络错误";
    switch (std::abs(nCode)) {
        case SOCKERR_REFUSED: pszText = "服务器拒绝连接"; break;
        case SOCKERR_HOST_NOT_FOUND: pszText = "找不到服务器地址"; break;
        case SOCKERR_SYS_TIMEDOUT:
        case SOCKERR_CONNECT_TIMEOUT: pszText = "连接超时"; break;
        case SOCKERR_PEER_CLOSED: pszText = "服务器关闭了连接"; break;
        case SOCKERR_NOT_CONNECTED: pszText = "连接已断开"; break;
        case SOCKERR_SEND: pszText = "发送数据失败"; break;
        case SOCKERR_RECV: pszText = "接收数据失败"; break;
        case SOCKERR_CREATE: pszText = "无法创建网络连接"; break;
        default: break;
    }
    return TAText(pszText);
}

std::string AddressText(const CIPAddr& addr) {
    char sz[64] = {};
    clibIPAddrToStr(addr, sz, sizeof(sz));
    return sz;
}

}  // namespace

CTAPeer::CTAPeer(CTAEngine* pEngine, CTAClient* pClient, const CTALinkSettings& settings)
    : m_pEngine(pEngine),
      m_pClient(pClient),
      m_settings(settings),
      m_codec(settings.m_nFamily, TA_ROLE_CLIENT),
      m_reader(&m_codec),
      m_recvBuffer(kRecvBufferSize) {
    m_pEngine->AddRef();
    m_pClient->AddRef();
    m_codec.SetCompression(settings.m_nCompressMode, settings.m_dwCompressMin);
    m_codec.SetMaxBody(settings.m_dwMaxBody);
    m_codec.SetHttpHost((settings.m_strAddress + ":" + std::to_string(settings.m_wPort)).c_str());
    m_codec.RequireCipher(TA_CIPHER_NONE, TRUE);
    for (CIocpOverlapped* pOv : {&m_ovConnect, &m_ovSend, &m_ovRecv}) pOv->m_pHandler = this;
}

CTAPeer::~CTAPeer() {
    m_pClient->ReleaseRef();
    m_pEngine->Release();
}

void CTAPeer::AddRef() { m_nRefs.fetch_add(1, std::memory_order_relaxed); }

void CTAPeer::Release() {
    if (m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

BOOL CTAPeer::IsOpen() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state == kOpen;
}

std::string CTAPeer::GetLocalAddress() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strLocalAddress;
}

std::string CTAPeer::GetServerSeenAddress() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strServerSeenAddress;
}

void CTAPeer::MarkAttached() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bAttached = TRUE;
}

void CTAPeer::Start(OpenProc onOpen) {
    CIocpInst* pIocp = m_pEngine->GetIocp();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_onOpen = std::move(onOpen);
        m_state = kConnecting;
        m_pIocp = pIocp;
    }
    if (!pIocp) {
        Fail(TAText("引擎未启动"));
        return;
    }
    int nError = 0;
    CSockAddress addr{};
    if (clibSockResolve(m_settings.m_strAddress.c_str(), m_settings.m_wPort, &addr, 1, &nError) <
        1) {
        Fail(std::string(TAText("地址无法解析: ")) + m_settings.m_strAddress);
        return;
    }
    SOCKET hSocket = clibSockCreate(addr.m_addr.ss_family, &nError);
    if (hSocket == INVALID_SOCKET) {
        Fail(PeerReasonText(nError));
        return;
    }
    clibSockSetNoDelay(hSocket);
    HIOCPSOCK hSock = pIocp->Attach(hSocket);
    if (!hSock) {
        Fail(TAText("无法加入完成端口"));
        return;
    }
    // Once the handle is the peer's, another thread may close the peer (an
    // open that another attempt won closes the rest) while this one still
    // starts the connect: a reference of this call keeps the handle valid,
    // and the connect on a closed socket fails as aborted.
    const std::unique_ptr<CIocpSocket, void (*)(HIOCPSOCK)> held(CIocpInst::AddRef(hSock),
                                                                 &CIocpInst::Release);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_hSock = hSock;
    }
    TTARef<CTAPeer> self(this);
    const std::uint64_t nTimer = m_pEngine->GetTimers().Add(
        m_settings.m_nConnectTimeOutMs, [self] { self->Fail(TAText("连接服务器超时")); });
    if (!nTimer) {
        Fail(TAText("引擎未启动"));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_nOpenTimer = nTimer;
    }
    AddRef();  // the connect's
    m_ovConnect.m_pBuf = nullptr;
    m_ovConnect.m_dwLength = 0;
    if (!pIocp->Connect(hSock, &m_ovConnect, reinterpret_cast<sockaddr*>(&addr.m_addr),
                        addr.m_nLength, &nError)) {
        Release();
        Fail(PeerReasonText(clibSockErrorFromErrno(nError, SOCKERR_CONNECT)));
    }
}

void CTAPeer::Fail(const std::string& strReason) {
    Close(FALSE, TAERR_CONNECT_FAILED, strReason, TRUE);
}

void CTAPeer::OnIocpComplete(CIocpOverlapped* pOverlapped, DWORD dwBytes, int nError) {
    if (nError != 0) {
        std::string strReason;
        if (nError == IOCP_ERR_EOF) {
            strReason = TAText("服务器关闭了连接");
        } else if (nError == IOCP_ERR_ABORTED) {
            strReason = TAText("连接已关闭");
        } else {
            const int nCode = clibSockErrorFromErrno(
                nError, pOverlapped == &m_ovConnect ? SOCKERR_CONNECT : SOCKERR_RECV);
            strReason = PeerReasonText(nCode);
        }
        Close(FALSE, pOverlapped == &m_ovConnect ? TAERR_CONNECT_FAILED : TAERR_NOT_CONNECTED,
              strReason, TRUE);
    } else if (pOverlapped == &m_ovConnect) {
        OnConnected();
    } else if (pOverlapped == &m_ovRecv) {
        OnReceived(dwBytes);
    } else if (pOverlapped == &m_ovSend) {
        OnSent();
    }
    Release();  // the operation's
}

void CTAPeer::OnConnected() {
    SOCKET hSocket = INVALID_SOCKET;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kConnecting) return;
        m_state = kOpening;
        hSocket = m_pIocp->GetSocket(m_hSock);
    }
    CIPAddr local{};
    if (clibSockGetEnds(hSocket, &local, nullptr, nullptr, nullptr)) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strLocalAddress = AddressText(local);
    }
    StartRecv();
    CTAOpenRequest request;
    request.m_nCipher = static_cast<BYTE>(m_settings.m_nCipherMode);
    request.m_strUid = m_settings.m_strUid;
    request.m_nClusterID = m_settings.m_nClusterID;
    request.m_nHostID = m_settings.m_nHostID;
    request.m_identity = m_settings.m_identity;
    CTAFrame frame;
    frame.m_wFuncNo = TA_FUNC_OPEN;
    frame.m_body = TABuildOpenRequest(request);
    CPending pending;
    TTARef<CTAPeer> self(this);
    pending.m_onAnswer = [self](const CTAFrame* pAnswer, const std::string& strError) {
        self->OnOpenAnswer(pAnswer, strError);
    };
    std::string strError;
    if (!Queue(frame, std::move(pending), TRUE, &strError)) Fail(strError);
    PumpSend();
}

void CTAPeer::OnOpenAnswer(const CTAFrame* pAnswer, const std::string& strError) {
    if (!pAnswer) {
        Fail(strError);
        return;
    }
    CTAErrorAnswer error;
    if (pAnswer->m_wFuncNo == TA_FUNC_ERROR && TAParseErrorAnswer(pAnswer->m_body, error)) {
        Fail(TAText("服务器拒绝连接: ") + error.m_strText);
        return;
    }
    CTAOpenAnswer answer;
    if (pAnswer->m_wFuncNo != TA_FUNC_OPEN || !TAParseOpenAnswer(pAnswer->m_body, answer)) {
        Fail(TAText("连接应答错误"));
        return;
    }
    if (answer.m_wVersion < 1) {
        Fail(TAText("服务器协议版本不符"));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strServerSeenAddress = answer.m_strClientAddress;
    }
    const int nWanted = m_settings.m_nCipherMode;
    if (answer.m_nCipher != nWanted) {
        Fail(TAText("服务器加密方式不符"));
        return;
    }
    if (nWanted == TA_CIPHER_NONE) {
        Opened();
        return;
    }
    if (answer.m_keyModulus.empty()) {
        Fail(TAText("服务器未给出公钥"));
        return;
    }
    if (!m_settings.m_strKeyMD5.empty()) {
        char szDigest[33];
        MD5HexOfBuffer(answer.m_keyModulus.data(), static_cast<int>(answer.m_keyModulus.size()),
                       szDigest);
        if (m_settings.m_strKeyMD5 != szDigest) {
            Fail(TAText("服务器公钥与配置不符"));
            return;
        }
    }
    BYTE key[TA_SESSION_KEY_SIZE];
    std::vector<BYTE> nonce(TA_NONCE_SIZE);
    if (!m_pEngine->RandomBytes(key, sizeof(key)) ||
        !m_pEngine->RandomBytes(nonce.data(), TA_NONCE_SIZE)) {
        Fail(TAText("无法产生会话密钥"));
        return;
    }
    // Session cipher types that read their key as text stop at a zero byte.
    for (BYTE& b : key) b = b ? b : 0x5A;
    CTAKeyRequest request;
    request.m_nonce = nonce;
    if (!TARsaEncrypt(answer.m_keyModulus, answer.m_keyExponent, key, sizeof(key),
                      request.m_encryptedKey)) {
        Fail(TAText("服务器公钥不可用"));
        return;
    }
    BOOL bKeyed = FALSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kOpening) return;
        bKeyed = m_codec.SetCipher(nWanted, key, sizeof(key), m_settings.m_nSessionCipherType);
        if (bKeyed) {
            m_state = kKeying;
            m_codec.RequireCipher(nWanted, TRUE);
        }
    }
    std::memset(key, 0, sizeof(key));
    if (!bKeyed) {
        Fail(TAText("加密方式不可用"));
        return;
    }
    CTAFrame frame;
    frame.m_wFuncNo = TA_FUNC_KEY;
    frame.m_dwFlags = TA_FRAMEF_NO_CIPHER;
    frame.m_body = TABuildKeyRequest(request);
    CPending pending;
    TTARef<CTAPeer> self(this);
    pending.m_onAnswer = [self, nonce](const CTAFrame* pKeyAnswer, const std::string& strKeyError) {
        self->OnKeyAnswer(pKeyAnswer, strKeyError, nonce);
    };
    std::string strQueueError;
    if (!Queue(frame, std::move(pending), TRUE, &strQueueError)) Fail(strQueueError);
    PumpSend();
}

void CTAPeer::OnKeyAnswer(const CTAFrame* pAnswer, const std::string& strError,
                          const std::vector<BYTE>& nonce) {
    if (!pAnswer) {
        Fail(strError);
        return;
    }
    std::vector<BYTE> echoed;
    if (pAnswer->m_wFuncNo != TA_FUNC_KEY || pAnswer->m_nCipher != m_settings.m_nCipherMode ||
        !TAParseKeyAnswer(pAnswer->m_body, echoed) || echoed != nonce) {
        Fail(TAText("密钥交换失败"));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_codec.RequireCipher(m_settings.m_nCipherMode, FALSE);
    }
    Opened();
}

void CTAPeer::Opened() {
    OpenProc onOpen;
    std::uint64_t nTimer = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kOpening && m_state != kKeying) return;
        m_state = kOpen;
        m_nLastRecvMs = m_nLastSendMs = CTATimerChain::NowMs();
        onOpen.swap(m_onOpen);
        nTimer = m_nOpenTimer;
        m_nOpenTimer = 0;
    }
    if (nTimer) m_pEngine->GetTimers().Cancel(nTimer);
    m_pEngine->RegisterPeer(this);
    if (onOpen) onOpen(this, TRUE, std::string());
}

void CTAPeer::StartRecv() {
    CIocpInst* pIocp = nullptr;
    HIOCPSOCK hSock = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state == kClosed) return;
        pIocp = m_pIocp;
        hSock = m_hSock;
    }
    m_ovRecv.m_pBuf = reinterpret_cast<char*>(m_recvBuffer.data());
    m_ovRecv.m_dwLength = kRecvBufferSize;
    m_ovRecv.m_dwWanted = 1;
    m_ovRecv.m_dwDone = 0;
    AddRef();
    int nError = 0;
    if (!pIocp->Recv(hSock, &m_ovRecv, &nError)) {
        Release();
        Close(FALSE, TAERR_NOT_CONNECTED, TAText("接收失败"), TRUE);
    }
}

void CTAPeer::OnReceived(DWORD dwBytes) {
    m_reader.Feed(m_recvBuffer.data(), dwBytes);
    for (;;) {
        CTAFrame frame;
        const int nResult = m_reader.Next(frame);
        if (nResult == TAPKT_NEED_MORE) break;
        if (nResult == TAPKT_ERROR) {
            m_pEngine->LogPrint(0, TAText("数据包错误(Host=%d): %s"), m_settings.m_nHostID,
                                m_reader.GetError().c_str());
            Close(FALSE, TAERR_UNPACK, TAText("数据解包失败: ") + m_reader.GetError(), TRUE);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_nLastRecvMs = CTATimerChain::NowMs();
        }
        Dispatch(frame);
    }
    StartRecv();
}

void CTAPeer::Dispatch(CTAFrame& frame) {
    if (frame.m_nKind == TA_FRAME_PUSH) {
        CTAClient* pClient = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_state != kOpen || !m_bAttached) return;
            pClient = m_pClient;
        }
        pClient->OnPush(this, frame);
        return;
    }
    CPending pending;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_pending.find(frame.m_dwTransId);
        if (it == m_pending.end()) {
            m_pEngine->LogPrint(2, TAText("丢弃过期应答(TransId=%u,Func=%u)"), frame.m_dwTransId,
                                frame.m_wFuncNo);
            return;
        }
        pending = std::move(it->second);
        m_pending.erase(it);
    }
    if (pending.m_pJob) {
        pending.m_pJob->OnAnswer(frame);
        pending.m_pJob->Release();
    } else if (pending.m_onAnswer) {
        pending.m_onAnswer(&frame, std::string());
    }
}

BOOL CTAPeer::Queue(CTAFrame& frame, CPending pending, BOOL bTouch, std::string* pError) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state == kClosed || m_state == kIdle || m_state == kConnecting) {
        if (pError) *pError = TAText("连接已断开");
        return FALSE;
    }
    frame.m_nKind = TA_FRAME_REQUEST;
    frame.m_dwTransId = m_dwNextTransId++;
    if (m_dwNextTransId == 0) m_dwNextTransId = 1;
    std::vector<BYTE> bytes;
    if (!m_codec.Encode(frame, bytes, pError)) return FALSE;
    m_pending.emplace(frame.m_dwTransId, std::move(pending));
    m_sendQueue.push_back(std::move(bytes));
    if (bTouch) m_nLastSendMs = CTATimerChain::NowMs();
    return TRUE;
}

// Frames leave in order, one at a time. Each is written on the calling
// thread first; only what the socket does not take at once waits for the
// completion port, whose completion (OnSent) goes on with the queue. The
// link and its socket handle are held while a frame is written here: the
// answer may come, and an I/O thread close the link, before the write returns.
void CTAPeer::PumpSend() {
    TTARef<CTAPeer> self(this);
    for (;;) {
        CIocpInst* pIocp = nullptr;
        HIOCPSOCK hSock = nullptr;
        const BYTE* pData = nullptr;
        DWORD dwLength = 0;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_bSending || m_sendQueue.empty() || m_state == kClosed) return;
            m_bSending = TRUE;
            pIocp = m_pIocp;
            hSock = pIocp->AddRef(m_hSock);
            // The front stays in place until it is sent: only this path pops
            // it, and appending to the queue moves no element.
            const std::vector<BYTE>& bytes = m_sendQueue.front();
            pData = bytes.data();
            dwLength = static_cast<DWORD>(bytes.size());
        }
        int nError = 0;
        const int nSent = pIocp->SendNow(hSock, pData, dwLength, &nError);
        BOOL bQueued = FALSE;
        if (static_cast<DWORD>(nSent) != dwLength && (nSent > 0 || nError == EAGAIN)) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_ovSend.m_pBuf = reinterpret_cast<char*>(const_cast<BYTE*>(pData)) + nSent;
                m_ovSend.m_dwLength = dwLength - static_cast<DWORD>(nSent);
                m_ovSend.m_dwDone = 0;
            }
            AddRef();
            bQueued = pIocp->Send(hSock, &m_ovSend, &nError);
            if (!bQueued) Release();
        }
        pIocp->Release(hSock);
        if (static_cast<DWORD>(nSent) == dwLength) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_sendQueue.pop_front();
            m_bSending = FALSE;
            continue;
        }
        if (bQueued) return;
        Close(FALSE, TAERR_NOT_CONNECTED, TAText("发送失败"), TRUE);
        return;
    }
}

void CTAPeer::OnSent() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_sendQueue.empty()) m_sendQueue.pop_front();
        m_bSending = FALSE;
    }
    PumpSend();
}

BOOL CTAPeer::SendRequest(CTAJobRequest* pJob, CTAFrame& frame, std::string* pError) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kOpen) {
            if (pError) *pError = TAText("连接已断开");
            return FALSE;
        }
    }
    pJob->AddRef();
    CPending pending;
    pending.m_pJob = pJob;
    if (!Queue(frame, pending, !pJob->GetNoTouch(), pError)) {
        pJob->Release();
        return FALSE;
    }
    if (!pJob->AttachLink(this, frame.m_dwTransId)) Forget(frame.m_dwTransId);
    PumpSend();
    m_pEngine->NoteAnswerLink(pJob, this);
    // A close that came meanwhile may have looked at the queues before.
    if (!IsOpen()) m_pEngine->DropAnswerLink(this);
    return TRUE;
}

BOOL CTAPeer::SendControl(CTAFrame& frame, AnswerProc onAnswer) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kOpen) return FALSE;
    }
    CPending pending;
    pending.m_onAnswer = std::move(onAnswer);
    if (!Queue(frame, std::move(pending), TRUE, nullptr)) return FALSE;
    PumpSend();
    return TRUE;
}

BOOL CTAPeer::ServeAnswers(CIocpWaitSet& set, int nWaitMs) {
    CIocpInst* pIocp = nullptr;
    HIOCPSOCK hSock = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kOpen) return FALSE;
        pIocp = m_pIocp;
        hSock = pIocp->AddRef(m_hSock);
    }
    TTARef<CTAPeer> self(this);
    const BOOL bServed = pIocp->ServeRecv(hSock, set, nWaitMs);
    pIocp->Release(hSock);
    return bServed;
}

void CTAPeer::Forget(DWORD dwTransId) {
    CPending pending;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_pending.find(dwTransId);
        if (it == m_pending.end()) return;
        pending = std::move(it->second);
        m_pending.erase(it);
    }
    if (pending.m_pJob) pending.m_pJob->Release();
}

void CTAPeer::Close(BOOL bOnPurpose, int nErrCode, const std::string& strReasonIn, BOOL bReport) {
    std::string strReason = strReasonIn;
    std::unordered_map<DWORD, CPending> pending;
    OpenProc onOpen;
    HIOCPSOCK hSock = nullptr;
    CIocpInst* pIocp = nullptr;
    BOOL bWasOpen = FALSE;
    BOOL bAttached = FALSE;
    std::uint64_t nTimer = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state == kClosed) return;
        if (m_bClosing && !bOnPurpose) {
            bOnPurpose = TRUE;
            strReason = TAText("连接已关闭");
        }
        bWasOpen = m_state == kOpen;
        m_state = kClosed;
        pending.swap(m_pending);
        onOpen.swap(m_onOpen);
        hSock = m_hSock;
        pIocp = m_pIocp;
        bAttached = m_bAttached;
        nTimer = m_nOpenTimer;
        m_nOpenTimer = 0;
    }
    AddRef();  // keeps the link while the close runs
    if (nTimer) m_pEngine->GetTimers().Cancel(nTimer);
    if (hSock) pIocp->Close(hSock);
    if (bWasOpen) m_pEngine->UnregisterPeer(this);
    m_pEngine->DropAnswerLink(this);
    m_pEngine->LogPrint(bOnPurpose ? 3 : 1, TAText("连接关闭(Host=%d,%s): %s"),
                        m_settings.m_nHostID, m_settings.m_strAddress.c_str(), strReason.c_str());
    for (auto& entry : pending) {
        if (entry.second.m_pJob) {
            entry.second.m_pJob->OnLinkLost(bOnPurpose, nErrCode, strReason);
            entry.second.m_pJob->Release();
        } else if (entry.second.m_onAnswer) {
            entry.second.m_onAnswer(nullptr, strReason);
        }
    }
    if (onOpen) onOpen(this, FALSE, strReason);
    if (bAttached && m_pClient->DetachLink(this) && bReport) {
        if (bOnPurpose) {
            m_pEngine->PostClosed(m_pClient, TAERR_TYPE_NONE, 0, strReason.c_str());
        } else {
            m_pEngine->PostClosed(m_pClient, TAERR_TYPE_LOCAL, nErrCode, strReason.c_str());
        }
    }
    Release();
}

void CTAPeer::BeginClose() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bClosing = TRUE;
}

void CTAPeer::Check(std::int64_t nNowMs) {
    BOOL bDead = FALSE;
    BOOL bHeartbeat = FALSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kOpen) return;
        if (nNowMs - m_nLastRecvMs >= m_settings.m_nDeadTimeMs) {
            bDead = TRUE;
        } else if (nNowMs - m_nLastSendMs >= m_settings.m_nHeartbeatMs && !m_bHeartbeatPending) {
            bHeartbeat = TRUE;
            m_bHeartbeatPending = TRUE;
        }
    }
    if (bDead) {
        Close(FALSE, TAERR_NOT_CONNECTED, TAText("服务器无响应,连接已断开"), TRUE);
        return;
    }
    if (!bHeartbeat) return;
    CTAFrame frame;
    m_pClient->BuildHeartbeat(frame);
    TTARef<CTAPeer> self(this);
    const BOOL bSent = SendControl(frame, [self](const CTAFrame*, const std::string&) {
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_bHeartbeatPending = FALSE;
    });
    if (!bSent) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bHeartbeatPending = FALSE;
    }
}
