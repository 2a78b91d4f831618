// CSkepPeer: one connection of a client model to a server, the base of the
// protocol connections (the TC peer, the TA engine's peers).
//
// The connection runs on the model's completion port. Connect starts the
// connection (through the model's proxy when one is set) and reports its
// end to the caller job as a transaction of the caller's kind. Once
// connected the connection receives packets without pause: CheckPacket
// tells from the first bytes how long a packet is (a length above the
// model's packet limit, or a header CheckPacket refuses, closes the
// connection with SKEP_ERR_TRANSPORT / SOCKERR_OVERFLOW or SOCKERR_PROTOCOL
// and nothing else happens); MatchAnswer finds the pending transaction a
// packet answers, which then goes, with the packet as its answer message,
// to its caller job's OnEvent on the I/O thread. A packet no transaction
// waits for reaches the connection's own OnEvent hook as SKEP_EVENT_PACKET.
// SendTransaction registers a transaction, encodes it (Encode) and queues
// it; transactions whose time-out passes fail with SKEP_ERR_TRANSPORT /
// SOCKERR_WAIT_TIMEOUT. CloseWithError ends the connection once: pending
// transactions fail with the close's type and code, and OnEvent receives
// SKEP_EVENT_CLOSED.
//
// The default codec (Encode, Decode, CheckPacket, MatchAnswer) is the
// transport's own frame, described in docs/protocol.md: a 20-byte header
// with magic, version, flags (cipher mode 0-3, compression), transaction
// id, function number and both body lengths. Derived connections replace
// the four operations with their protocol's.
//
// Cipher modes: 1 the session cipher (TSessionRender, keyed by the key
// exchange), 2 Blowfish and 3 triple DES, both keyed by SetBlowfishKey
// (every new connection gets the model's default peer key).
//
// Life: reference counted (AddRef/DelRef, the first reference is the
// creator's); a connection being connected or connected holds itself
// until it is closed, so callers close it (CloseWithError) before they
// drop their last reference.
//
// Thread-safety: every public operation may be called from any thread.
// The codec and cipher operations run under the connection's lock
// (m_lock); the event hooks run without any lock of the connection.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <deque>

#include "clibmiscadv/iocpinst.h"
#include "clibmiscadv/proxytunnel.h"
#include "security/blowfish.h"
#include "security/des.h"
#include "security/sessionrender.h"
#include "skepsock/skepdefs.h"
#include "vezeveza/netaddr.h"

class CSkepCliModel;
class CSkepClient;
class CSkepJob;

// What a standard secure channel reports about itself.
struct CSkepStdSSL {
    char m_szCipher[64] = {};
    char m_szSubject[256] = {};
    char m_szIssuer[256] = {};
    char m_szValidFrom[32] = {};
    char m_szValidTo[32] = {};
    BYTE m_bTrusted = 0;
    char m_szWarning[256] = {};
    int m_nCount = 0;
};

// Connection states.
enum {
    SKEP_PEER_IDLE = 0,
    SKEP_PEER_CONNECTING = 1,
    SKEP_PEER_CONNECTED = 2,
    SKEP_PEER_CLOSED = 3,
};

class CSkepPeer {
public:
    // The transport's frame.
    static constexpr DWORD kFrameHeader = 20;
    static constexpr BYTE kFrameVersion = 1;

    // Registers with the model (which may be null: such a connection never
    // connects and only keeps keys and settings).
    explicit CSkepPeer(CSkepCliModel* pCliModel);
    virtual ~CSkepPeer();
    CSkepPeer(const CSkepPeer&) = delete;
    CSkepPeer& operator=(const CSkepPeer&) = delete;

    // ---- Hooks ---------------------------------------------------------
    // The connection's events (SKEP_EVENT_*); nothing here.
    virtual void OnEvent(const CSkepEvent* pEvent);
    // Life events: SKEP_PEER_CONNECTED when the connection stands; nothing
    // here.
    virtual void OnLifeEvent(int nEvent);
    virtual LONG AddRef();
    virtual LONG DelRef();
    LONG AddRef(const char* lpszFile, int nLine);
    LONG DelRef(const char* lpszFile, int nLine);

    // ---- Codec ---------------------------------------------------------
    // Completes the request in the transaction's request message (its body
    // written behind the header, m_dwBodyLength set): compression, cipher,
    // lengths. False on any failure.
    virtual BOOL Encode(CSkepTransaction* pTrans, CSkepMsg* pReqMsg);
    // Turns a received packet into its plain body (behind the header),
    // checking every length against the packet and the buffer; sets
    // m_dwBodyLength. False on any failure.
    virtual BOOL Decode(CSkepMsg* pAnsMsg);
    // The bytes a whole packet needs, from the bytes received so far (at
    // least the header before the header is there); 0xFFFFFFFF for a
    // header that cannot be a packet.
    virtual DWORD CheckPacket(const BYTE* pData, DWORD dwReceived);
    // Finds (and detaches) the pending transaction the packet answers: true,
    // with the transaction (null for none), the function number, the status
    // (2 when none waits for it) and a weight.
    virtual BOOL MatchAnswer(CSkepMsg* pAnsMsg, CSkepTransaction** ppTrans, WORD* pwFuncID,
                             int* pnStatus, int* pnWeight);
    // The heartbeat, every fourth heartbeat cycle: runs the bound client's
    // heartbeat hook.
    virtual void OnHeartBeat();
    // Closes once: the socket, the pending transactions (failed with the
    // type and code when bCancelPending, else left to their time-outs), and
    // SKEP_EVENT_CLOSED with the type, code and text.
    virtual void CloseWithError(int nErrCode, int nErrType, const char* lpszText,
                                BOOL bCancelPending);
    virtual BOOL BlowfishDecrypt(BYTE* pBuffer, DWORD dwLength);

    // ---- Connecting and sending ----------------------------------------
    // Starts connecting to the address; the caller job's OnEvent receives a
    // transaction of kind nTransKind when it ends, with the failure flag,
    // type and code set on failure. False (nothing reported) when the
    // connection is not idle or has no running model.
    BOOL Connect(const char* lpszSiteName, const char* lpszAddress, WORD wPort, int nChannelMode,
                 const void* pSecure, int nTransKind, CSkepJob* pCaller);
    void SetConnectTimeout(DWORD dwMs) { m_dwConnectTimeoutMs = dwMs; }
    // Registers, encodes and queues the request. An encoding failure
    // completes the caller with local error SKEP_CODE_ENCODE_FAILED; a
    // connection that is not connected fails the transaction with
    // SKEP_ERR_TRANSPORT / SOCKERR_NOT_CONNECTED. True when queued.
    BOOL SendTransaction(CSkepTransaction* pTrans, CSkepJob* pCaller);
    // A transaction with the transport's frame header written for the
    // function and room for nBodyLength bytes of body (at GetBody).
    CSkepTransaction* CreateTalking(DWORD dwIdentifier, WORD wFuncID, DWORD dwBodyLength,
                                    const char* lpszFile, int nLine);
    static BYTE* GetBody(CSkepMsg* pMsg) {
        return reinterpret_cast<BYTE*>(pMsg->m_pBuf) + kFrameHeader;
    }
    // The pending transaction of that id (removed when bRemove), or null.
    CSkepTransaction* FindTransaction(DWORD dwTransID, BOOL bRemove);

    // ---- Ciphers -------------------------------------------------------
    void SetBlowfishKey(const char* lpszKey);
    BOOL BlowfishEncrypt(BYTE* pBuffer, DWORD dwLength);
    BOOL Des3Encrypt(BYTE* pBuffer, DWORD dwLength);
    BOOL Des3Decrypt(BYTE* pBuffer, DWORD dwLength);
    // In place within nRoom bytes: the new length, or -1 (also without a
    // session key).
    int SessionEncrypt(BYTE* pBuffer, int nLength, int nRoom);
    int SessionDecrypt(BYTE* pBuffer, int nLength, int nRoom);

    // ---- PKI -----------------------------------------------------------
    // Records the key type and size code and five further settings; with a
    // key file, loads the local key pair from it or creates and stores one.
    BOOL SetPKIParams(int nKeyType, BYTE bKeyBits, BYTE bParam3, BYTE bParam4, BYTE bParam5,
                      BYTE bParam6, BYTE bParam7, const char* lpszKeyFile);
    // Keeps at most 1,024 bytes and their MD5 digest; null or empty clears
    // both. True.
    BOOL SetServerPublicKey(const BYTE* pKey, int nLength);
    // Installs the local key pair; nulls clear it. False for records longer
    // than their slots.
    BOOL SetLocalKeyPair(const BYTE* pPublic, int nPublic, const BYTE* pPrivate, int nPrivate);
    // Writes the 516-byte key-exchange block (key type, size code, public
    // record length, public record) and, when pEnvelope is given, the local
    // public record signed with the server's public key (at most *pnEnvelope
    // bytes; the length written back). False without a local key pair, for
    // a record that does not fit, or when the envelope cannot be made.
    BOOL BuildKeyExchange(BYTE* pBlock, BYTE* pEnvelope, int* pnEnvelope);
    // Deciphers the server's session-key envelope with the local private
    // key and keys the session cipher (1 to 255 bytes of key); null clears
    // the session key. False when it cannot.
    BOOL ExchangeSessionKey(const BYTE* pEnvelope, int nLength);
    const BYTE* GetServerKeyDigest() const { return m_abServerKeyDigest; }
    int GetServerKeyLength() const { return m_nServerKey; }

    // ---- Binding and state ---------------------------------------------
    // The bound client with a reference taken (released with DelRef(file,
    // line)), or null. The client sets and clears the binding.
    CSkepClient* GetClient();
    void SetClient(CSkepClient* pClient);
    // Clears the binding when it names that client.
    void ReleaseClient(CSkepClient* pClient);
    // A reference unless the connection is already being destroyed.
    BOOL TryAddRef();
    CSkepCliModel* GetCliModel() const { return m_pCliModel; }
    int GetState() const { return m_nState.load(); }
    // Time-outs of the connect in progress and of pending transactions, at
    // the time given (milliseconds since 1970).
    void CheckTimeouts(std::int64_t nNowMs);
    int GetPendingCount() const { return m_nPending.load(); }

    // ---- Fields read by derived connections and clients -----------------
    CRITICAL_SECTION m_lock;  // the codec's and ciphers' lock
    DWORD m_dwRoutingID = 0;
    int m_nCompressMode = 1;  // 0 never, 1 from m_dwCompressMin bytes, other always
    DWORD m_dwCompressMin = 1024;
    int m_nCipherMode = 0;  // of the transport's frame: 0 to 3
    std::atomic<BYTE> m_bSessionKey{0};
    char m_szSiteName[64] = {};
    char m_szHost[256] = {};
    WORD m_wPort = 0;
    int m_nConnectMode = 0;
    CIPAddr m_localAddr = {};
    std::uint64_t m_nLocalMac = 0;
    CIPAddr m_relayAddr = {};
    int m_nPKIKeyType = 0;
    BYTE m_bPKIKeyBits = 2;
    BYTE m_abPKIParams[5] = {};
    std::atomic<std::int64_t> m_nLastSentMs{0};
    std::atomic<std::int64_t> m_nLastRecvMs{0};
    std::atomic<std::int64_t> m_nLastHeartBeat{0};  // seconds
    std::atomic<int> m_nHeartBeats{0};
    char m_szAddrPair[128] = {};  // "%s,%d-%s,%d" of the local and remote ends
    int m_nProxyKind = 0;
    char m_szProxyHost[64] = {};
    WORD m_wProxyPort = 0;
    BYTE m_bProxyAuth = 0;
    CSkepStdSSL m_stdSSL;

private:
    class CHandler;
    friend class CHandler;

    void OnConnectDone(int nError);
    void OnTunnelNext();
    void OnTunnelSent(int nError);
    void OnTunnelReceived(int nError, DWORD dwBytes);
    void FinishConnect(int nErrType, int nErrCode);
    void StartReceive();
    void OnReceive(int nError, DWORD dwBytes);
    bool DispatchPackets();
    void QueueSend(CSkepTransaction* pTrans);
    void PumpSend();
    // Ends the current send: drops the sending mark and its reference.
    void FinishSending();
    void OnSendDone(int nError);
    void HandlePacket(CSkepMsg* pMsg);
    void FailTransaction(CSkepTransaction* pTrans, int nErrType, int nErrCode);
    void Deliver(CSkepTransaction* pTrans);
    // Deliver on an I/O thread (at once when the model does not run).
    void DeliverLater(CSkepTransaction* pTrans);
    friend struct CDeliverPacket;
    BOOL CipherBody(BYTE* pBody, DWORD* pdwLength, DWORD dwRoom, int nMode, bool bEncrypt);

    CSkepCliModel* m_pCliModel;
    std::atomic<LONG> m_nRefs{1};
    std::atomic<int> m_nState{SKEP_PEER_IDLE};
    std::atomic<bool> m_bClosing{false};
    std::unique_ptr<CHandler> m_pHandler;
    CIocpInst* m_pIocp = nullptr;             // the model's port, fixed for the model's life
    std::atomic<HIOCPSOCK> m_hSock{nullptr};  // set once by Connect

    // Connecting.
    CSkepTransaction* m_pConnectTrans = nullptr;
    DWORD m_dwConnectTimeoutMs = 0;
    std::atomic<std::int64_t> m_nConnectDeadline{0};
    std::atomic<bool> m_bConnectTimedOut{false};
    std::unique_ptr<CProxyTunnel> m_pTunnel;
    std::string m_strTunnelOut;
    std::string m_strTunnelIn;

    // Receiving: touched only by the receive completions, one at a time.
    CSkepMsg* m_pRecvMsg = nullptr;
    DWORD m_dwRecvHave = 0;
    DWORD m_dwRecvHint = 4096;  // the size a new receive buffer starts with

    // Sending.
    std::mutex m_sendLock;
    std::deque<CSkepTransaction*> m_sendQueue;  // each referenced
    bool m_bSending = false;
    // The transaction being sent, with a reference of its own: a close on
    // another thread may empty the queue while its bytes are still going out.
    CSkepTransaction* m_pSendingTrans = nullptr;

    // Pending transactions by id, each referenced.
    std::mutex m_transLock;
    std::unordered_map<DWORD, CSkepTransaction*> m_pending;
    std::atomic<int> m_nPending{0};

    std::mutex m_clientLock;
    CSkepClient* m_pClient = nullptr;

    // Ciphers and keys, under m_lock.
    BlowfishContext m_blowfish;
    DESContext m_des;
    TSessionRender m_session;
    BYTE m_abServerKey[1024] = {};
    int m_nServerKey = 0;
    BYTE m_abServerKeyDigest[16] = {};
    BYTE m_abLocalPublic[1024] = {};
    int m_nLocalPublic = 0;
    BYTE m_abLocalPrivate[3072] = {};
    int m_nLocalPrivate = 0;
};
