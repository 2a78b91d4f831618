// CTAPeer: one link of the engine to one host: a TCP connection on the
// engine's completion port that speaks a packet family, opens itself (open
// handshake, then the key exchange when a cipher mode is wanted), carries
// requests and matches their answers by transaction id, sends heartbeats on
// an idle link, gives a silent link up, and closes once.
//
// Opening: Start connects; the open callback is called exactly once, with
// success when the handshake is done, or with the reason it failed (refused,
// time-out, a broken or refused handshake). Then the open job makes the link
// its client's (the client's link) or closes it.
//
// Closing: Close ends the link once, whoever calls it first (the client, an
// error of the stream, the peer's own close, silence): the socket is closed,
// every pending request ends (jobs with the code given), and when the link
// was its client's link the client is told and the loss reported as a
// finished "CTAJob_Closed".
//
// Thread-safety: every operation may be called from any thread; the state
// is guarded by the link's lock, which is never held while a job, a
// callback or the completion port is called. Reference counted: each
// pending operation of the completion port, each timer and each holder
// (client, open job, the engine's check list) holds one reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "clibmiscadv/iocpinst.h"
#include "taapi/src/taprotocol.h"
#include "taapi/src/tapacket.h"

class CTAEngine;
class CTAClient;
class CTAJobRequest;

// What a link needs to know, from the engine configuration, the cluster, the
// host and the open job.
struct CTALinkSettings {
    int m_nFamily = TA_FAMILY_11;
    int m_nCipherMode = TA_CIPHER_NONE;
    int m_nSessionCipherType = 10;
    int m_nCompressMode = TA_COMPRESS_FROM_SIZE;
    DWORD m_dwCompressMin = 1024;
    DWORD m_dwMaxBody = 8u << 20;
    int m_nConnectTimeOutMs = 5000;  // connect and handshake together
    int m_nHeartbeatMs = 10000;
    int m_nDeadTimeMs = 30000;
    std::string m_strAddress;  // as connected to (after IPv6 synthesis)
    WORD m_wPort = 0;
    int m_nClusterID = 0;
    int m_nHostID = 0;
    std::string m_strKeyMD5;  // pinned server key, or empty
    std::string m_strUid;
    CTAIdentity m_identity;
};

class CTAPeer final : public IIocpHandler {
public:
    // Called once when the open ends: bOpened, or the reason in strError.
    using OpenProc = std::function<void(CTAPeer* pPeer, BOOL bOpened, const std::string& strError)>;
    // The answer of an internal request, or null and the reason it has none.
    using AnswerProc = std::function<void(const CTAFrame* pAnswer, const std::string& strError)>;

    CTAPeer(CTAEngine* pEngine, CTAClient* pClient, const CTALinkSettings& settings);
    CTAPeer(const CTAPeer&) = delete;
    CTAPeer& operator=(const CTAPeer&) = delete;

    void AddRef();
    void Release();

    // Starts connecting and opening; the callback follows exactly once (also
    // when Start fails at once, on the calling thread). A host name is
    // resolved on the calling thread; configured hosts are usually addresses.
    void Start(OpenProc onOpen);
    // Makes the open link its client's: from now on its loss is reported.
    void MarkAttached();

    // Sends the job's request and keeps the job until its answer; the job is
    // given the answer (or the end of the link) through its OnAnswer and
    // OnLinkLost. False, sending nothing, when the link is not open or the
    // frame cannot be encoded (*pError).
    BOOL SendRequest(CTAJobRequest* pJob, CTAFrame& frame, std::string* pError);
    // An internal request (heartbeat, time query, orderly close).
    BOOL SendControl(CTAFrame& frame, AnswerProc onAnswer);
    // Forgets a pending request of a job that ended otherwise (time-out,
    // cancellation); a late answer is then dropped.
    void Forget(DWORD dwTransId);
    // Reads what the link receives on the calling thread, which waits in
    // the set for a job the answer may finish, until one receive completed
    // (its frames dispatched here), the set's bell rang or nWaitMs passed
    // (CIocpInst::ServeRecv). False at once when the link is not open or
    // its receive is not free.
    BOOL ServeAnswers(CIocpWaitSet& set, int nWaitMs);

    // Ends the link; see above. bOnPurpose: pending jobs end as cancelled
    // (10000), else with error type 7 and nErrCode. bReport: the loss of an
    // attached link is reported (errors 7/nErrCode/text, or 0 on purpose).
    void Close(BOOL bOnPurpose, int nErrCode, const std::string& strReason, BOOL bReport);
    // The link is about to be closed on purpose (an orderly close was asked
    // for): the server's own close then counts as on purpose too.
    void BeginClose();
    // Heartbeat and silence check; nNowMs from CTATimerChain::NowMs.
    void Check(std::int64_t nNowMs);

    BOOL IsOpen() const;
    int GetHostID() const { return m_settings.m_nHostID; }
    std::string GetLocalAddress() const;
    std::string GetServerSeenAddress() const;

    // IIocpHandler.
    void OnIocpComplete(CIocpOverlapped* pOverlapped, DWORD dwBytes, int nError) override;

private:
    enum State { kIdle, kConnecting, kOpening, kKeying, kOpen, kClosed };
    struct CPending {
        CTAJobRequest* m_pJob = nullptr;  // referenced
        AnswerProc m_onAnswer;
    };

    ~CTAPeer();

    void Fail(const std::string& strReason);
    void OnConnected();
    void OnReceived(DWORD dwBytes);
    void OnSent();
    void StartRecv();
    BOOL Queue(CTAFrame& frame, CPending pending, BOOL bTouch, std::string* pError);
    void PumpSend();
    void Dispatch(CTAFrame& frame);
    void OnOpenAnswer(const CTAFrame* pAnswer, const std::string& strError);
    void OnKeyAnswer(const CTAFrame* pAnswer, const std::string& strError,
                     const std::vector<BYTE>& nonce);
    void Opened();

    std::atomic<int> m_nRefs{1};
    CTAEngine* m_pEngine;
    CTAClient* m_pClient;  // referenced
    const CTALinkSettings m_settings;
    CTAPacketCodec m_codec;
    CTAPacketReader m_reader;  // used by one receive completion at a time

    mutable std::mutex m_lock;
    State m_state = kIdle;
    BOOL m_bAttached = FALSE;
    BOOL m_bClosing = FALSE;
    OpenProc m_onOpen;
    std::uint64_t m_nOpenTimer = 0;
    CIocpInst* m_pIocp = nullptr;
    HIOCPSOCK m_hSock = nullptr;
    CIocpOverlapped m_ovConnect;
    CIocpOverlapped m_ovSend;
    CIocpOverlapped m_ovRecv;
    std::vector<BYTE> m_recvBuffer;
    std::deque<std::vector<BYTE>> m_sendQueue;
    BOOL m_bSending = FALSE;
    DWORD m_dwNextTransId = 1;
    std::unordered_map<DWORD, CPending> m_pending;
    std::int64_t m_nLastSendMs = 0;
    std::int64_t m_nLastRecvMs = 0;
    BOOL m_bHeartbeatPending = FALSE;
    std::string m_strLocalAddress;
    std::string m_strServerSeenAddress;
};
