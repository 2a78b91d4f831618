// CSkepCliModel: the client model of the peer protocol, the base of the
// request engines (the TA engine, the TC client model). It owns:
// - a completion port with its I/O threads, on which its connections
//   (CSkepPeer) send and receive and on which finished jobs are handed back;
// - the transactions and packet buffers of those connections, taken from
//   the resource manager given to it;
// - the table of running jobs (CSkepJob) and the default completion queue;
// - the heartbeat thread: every cycle it calls OnIdle, every fourth cycle
//   each connection's heartbeat, and once a second (with time-out checks
//   on) the time-outs of connects and transactions;
// - the connection settings (time-outs, proxy, relay, compression, packet
//   limit, cipher defaults, the default peer key) and the PKI key store.
//
// Life: construct, set the settings, Startup; Shutdown stops the threads,
// closes every connection and hands every job still running back as
// cancelled. The model can be started again. Connections, clients and jobs
// must be gone before the model is destroyed.
//
// Thread-safety: settings are written before Startup; afterwards every
// operation may be called from any thread. Locks, in the order they may be
// taken: the job table, a connection's transaction table, a connection's
// send queue; no callback (job events, connection events, Submit) runs
// under any of them.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "clibmiscadv/connparams.h"
#include "clibmiscadv/iocpinst.h"
#include "clibmiscadv/registry.h"
#include "skepsock/skepdefs.h"
#include "skepsock/sslprovider.h"
#include "vezeveza/clibmisc/mt_litethread.h"

class CSkepJob;
class CSkepJobQueue;
class CSkepPeer;
class ISysRSManager5;

class CSkepCliModel : public ISSLProviderSPI, public ISSLProviderCore, public IConnectParamSource {
public:
    // The 13-character default key text of cipher mode 2 that every new
    // connection receives, and of the key store, until set otherwise.
    static constexpr char kDefaultPeerKey[] = "kiv-skep-peer";
    // Where the key store lives unless set otherwise: this key of the user
    // root of the ini-file registry.
    static constexpr char kDefaultRegistryKey[] = "Skep";

    explicit CSkepCliModel(ISysRSManager5* pISysRSManager);
    virtual ~CSkepCliModel();
    CSkepCliModel(const CSkepCliModel&) = delete;
    CSkepCliModel& operator=(const CSkepCliModel&) = delete;

    // Starts the completion port, its I/O threads and (when the heartbeat
    // flag is set) the heartbeat thread. True when all run; false with the
    // reason in the buffer (and nothing left running).
    virtual BOOL Startup(char* lpszMessage, int nSize);
    // Stops the heartbeat thread, closes every connection (error type 2,
    // code 0, "shutdown"), hands every running job back as cancelled
    // (SKEP_CODE_CANCELLED) and stops the I/O threads.
    virtual void Shutdown();
    BOOL IsStarted() const { return m_bStarted; }
    // Closes every connection with the error given.
    void CloseAll(int nErrType, int nErrCode, const char* lpszText);

    // Hooks. OnIdle runs on the heartbeat thread every cycle.
    virtual void OnIdle();
    // Asynchronous submission: the job, once finished, goes to the queue
    // (null: the default queue). 0, or -1 for a null job.
    virtual int SubmitJob(CSkepJob* pJob, CSkepJobQueue* pQueue);
    // Synchronous submission of a waitable job: waits up to nWaitMs (below
    // 0: no limit) for it to finish. 0 when it finished, SOCKERR_WAIT_TIMEOUT
    // when not, -1 for a null job or one that cannot be waited for.
    virtual int SubmitJob(CSkepJob* pJob, int nWaitMs);

    // ---- Settings (before Startup) -------------------------------------
    void SetIoThreads(int nThreads) { m_nIoThreads = nThreads > 0 ? nThreads : 1; }
    // The heartbeat thread runs when the flag is set; its cycle is nPeriod
    // x 250 ms (at least one unit).
    void SetHeartBeat(BOOL bOn, int nPeriod);
    void SetTimeoutCheck(BOOL bOn) { m_bTimeoutCheck = bOn; }
    void SetResourceFolder(const char* lpszFolder);
    const char* GetResourceFolder() const { return m_strResourceFolder.c_str(); }
    void SetConnectParams(const CConnectParams& params) { m_params = params; }
    void GetConnectParams(CConnectParams* pParams) const override { *pParams = m_params; }
    // The proxy of the connections (PROXY_*; host, user and password cut
    // to 63 characters, null taken as empty), and the further values and
    // texts a proxy record carries (kept for the callers that read them:
    // the first text cut to 127, the second to 259 characters).
    void SetProxy(int nKind, const char* lpszHost, WORD wPort, DWORD dwValue1, const char* lpszUser,
                  const char* lpszPassword, const char* lpszText1, DWORD dwValue2,
                  const char* lpszText2);
    DWORD GetProxyValue1() const { return m_dwProxyValue1; }
    DWORD GetProxyValue2() const { return m_dwProxyValue2; }
    const char* GetProxyText1() const { return m_strProxyText1.c_str(); }
    const char* GetProxyText2() const { return m_strProxyText2.c_str(); }
    // The relay settings: kept and reported, a relay does not change how a
    // connection is opened (text cut to 31 characters).
    void SetRelay(int nKind, const char* lpszText, WORD wValue);
    // Default security kind of connections (0: none given).
    void SetDefaultSecurityKind(int nKind) { m_nDefaultSecurityKind = nKind; }
    int GetDefaultSecurityKind() const { return m_nDefaultSecurityKind; }
    // Default compression of new connections: mode 0 never, 1 from nMinSize
    // bytes, other values always.
    void SetCompression(int nMode, DWORD dwMinSize);
    // The largest packet a connection accepts (header included); a peer
    // announcing more is closed. 4 MiB by default, at least 64 KiB.
    void SetMaxPacketSize(DWORD dwBytes);
    DWORD GetMaxPacketSize() const { return m_dwMaxPacketSize; }
    // Time-out of transactions that carry none, milliseconds (30,000).
    void SetTransactionTimeout(DWORD dwMs) { m_dwTransTimeoutMs = dwMs; }
    DWORD GetTransactionTimeout() const { return m_dwTransTimeoutMs; }
    // Cipher type (TSessionRender) of the session cipher of new connections
    // (9, Blowfish, by default).
    void SetSessionCipherType(int nType) { m_nSessionCipherType = nType; }
    int GetSessionCipherType() const { return m_nSessionCipherType; }
    // The default key text (cipher mode 2 and 3 of new connections, and the
    // key store's cipher); null or empty restores kDefaultPeerKey.
    void SetDefaultPeerKey(const char* lpszKey);
    const char* GetDefaultPeerKey() const { return m_strDefaultPeerKey.c_str(); }
    // The registry key of the key store (user root); null or empty restores
    // kDefaultRegistryKey.
    void SetRegistryKey(const char* lpszKey);
    const char* GetRegistryKey() const { return m_strRegistryKey.c_str(); }

    // ---- Counters ------------------------------------------------------
    std::uint64_t GetBytesSent() const { return m_nBytesSent.load(); }
    std::uint64_t GetBytesReceived() const { return m_nBytesReceived.load(); }

    // ---- Transactions and buffers --------------------------------------
    // A new transaction of the kind with a request buffer of the class's
    // size and an empty answer message; null when no buffer can be had.
    CSkepTransaction* AllocTransaction(DWORD dwRoutingID, int nKind, int nClass,
                                       const char* lpszFile, int nLine);
    // Drops a reference; at zero frees the messages and the transaction.
    void ReleaseTransaction(CSkepTransaction* pTrans, const char* lpszFile);
    // The message's buffer holds at least dwSize bytes afterwards (its
    // content is not kept; zeroed when bZero). False when none can be had.
    BOOL HoldMsgBuffer(CSkepMsg* pMsg, DWORD dwSize, BOOL bZero);
    // Re-holds a larger buffer keeping the first dwUsed bytes.
    BOOL GrowMsgBuffer(CSkepMsg* pMsg, DWORD dwSize, DWORD dwUsed);
    // A message without buffer, and its release (with its chain and
    // buffers).
    CSkepMsg* AllocMsg();
    void FreeMsgChain(CSkepMsg* pMsg);
    // The size of a buffer class; 0 outside 0..4.
    static DWORD GetClassSize(int nClass);
    // The next transaction id, never 0.
    DWORD NextTransID();

    // ---- Jobs ----------------------------------------------------------
    CSkepJobQueue* GetDefaultJobQueue() { return m_pDefaultQueue.get(); }
    int GetRunningJobCount() const;

    // ---- Key store and certificates ------------------------------------
    // The stored local key pair of a key type and size (a size index or bit
    // count, TPKI's lists), generating, checking and storing one when none
    // is stored or the stored one does not match. The records go to the
    // buffers (1,024 and 3,072 bytes) with their lengths. False when no
    // pair can be made.
    BOOL LoadOrCreatePKIKey(int nKeyType, int nKeyBits, BYTE* pPublic, int* pnPublic,
                            BYTE* pPrivate, int* pnPrivate);
    // Loads every "*.pfx" certificate file of the folder (a path ending in
    // '/'), keyed by file title; the number loaded.
    int LoadPfxFiles(const char* lpszFolder);
    // The signature over the data verified with the certificate of that
    // name (without regard to case); with no such certificate, true only
    // for an empty signature.
    BOOL VerifyByCertName(const char* lpszName, const BYTE* pData, int nLength,
                          const BYTE* pSignature, int nSignatureLength);

    // ---- SSL provider --------------------------------------------------
    void SetSSLProvider(ISSLProviderAPI* pProvider) override;
    ISSLProviderAPI* GetSSLProvider() override { return m_pSSLProvider; }
    // The core's defaults: no server groups, no connect objects.
    int GetCoreLevel() override { return 1; }
    int GetGroupSiteCount(int nGroupID) override;
    BOOL GetGroupSite(int nGroupID, int nIndex, char* lpszHost, int nSize, WORD* pwPort) override;
    HSSLCONNECT CreateSSLConnect() override { return nullptr; }
    void SetSSLKeepAlive(HSSLCONNECT, BOOL) override {}
    void ResetSSLConnect(HSSLCONNECT) override {}
    BOOL SetSSLConnectGroup(HSSLCONNECT hConnect, int nGroupID, const OptString* pOptText,
                            const OptIntPair* pOptPair, int nValue) override;
    BOOL SetSSLConnectClient(HSSLCONNECT hConnect, int nGroupID, CSkepClient* pClient) override;
    BOOL SSLRequest(HSSLCONNECT hConnect, const CSSLRequestRecord* pRequest,
                    CSSLAnswerRecord* pAnswer, char* lpszError, int nSize) override;
    void CloseSSLConnect(HSSLCONNECT) override {}
    void DestroySSLConnect(HSSLCONNECT) override {}

    // ---- For connections and jobs --------------------------------------
    ISysRSManager5* GetRSManager() const { return m_pISysRSManager; }
    // The port while the model runs, else null; the pointer stays valid for
    // the model's life.
    CIocpInst* GetIocpInst() { return m_bStarted ? &m_iocp : nullptr; }
    // The port whether the model runs or not.
    CIocpInst* GetPort() { return &m_iocp; }
    void RegisterPeer(CSkepPeer* pPeer);
    void UnregisterPeer(CSkepPeer* pPeer);
    void RegisterJob(CSkepJob* pJob);
    // A job finished: it leaves the running table and is handed back
    // (Submit) on an I/O thread, or at once when the model does not run.
    void OnJobCompleted(CSkepJob* pJob);
    void CountSent(DWORD dwBytes) { m_nBytesSent += dwBytes; }
    void CountReceived(DWORD dwBytes) { m_nBytesReceived += dwBytes; }
    int GetCompressionMode() const { return m_nCompressMode; }
    DWORD GetCompressionMin() const { return m_dwCompressMin; }

protected:
    // Runs the heartbeat thread's cycles.
    void HeartBeatLoop();

private:
    struct CSubmitPacket;
    struct CCertificate {
        int m_nType;
        int m_nHashType;
        std::vector<BYTE> m_public;
    };
    static void* HeartBeatProc(void* lpArg);
    std::vector<CSkepPeer*> SnapshotPeers();
    void SubmitCompleted();

    ISysRSManager5* m_pISysRSManager;
    CIocpInst m_iocp;
    std::atomic<bool> m_bStarted{false};
    int m_nIoThreads = 2;

    // Settings.
    BOOL m_bHeartBeat = TRUE;
    int m_nHeartBeatPeriod = 1;
    BOOL m_bTimeoutCheck = TRUE;
    std::string m_strResourceFolder;
    CConnectParams m_params;
    DWORD m_dwProxyValue1 = 0;
    DWORD m_dwProxyValue2 = 0;
    std::string m_strProxyText1;
    std::string m_strProxyText2;
    int m_nDefaultSecurityKind = 0;
    int m_nCompressMode = 1;
    DWORD m_dwCompressMin = 1024;
    DWORD m_dwMaxPacketSize = 4 * 1024 * 1024;
    DWORD m_dwTransTimeoutMs = 30000;
    int m_nSessionCipherType = 9;
    std::string m_strDefaultPeerKey = kDefaultPeerKey;
    std::string m_strRegistryKey = kDefaultRegistryKey;

    std::atomic<std::uint64_t> m_nBytesSent{0};
    std::atomic<std::uint64_t> m_nBytesReceived{0};
    std::atomic<DWORD> m_nTransSerial{0};

    mutable std::mutex m_peerLock;
    std::vector<CSkepPeer*> m_peers;

    mutable std::mutex m_jobLock;
    std::unordered_map<CSkepJob*, DWORD> m_running;  // job -> 1, each holding a reference
    std::vector<CSkepJob*> m_completed;              // each holding a reference
    std::unique_ptr<CSubmitPacket> m_pSubmitPacket;
    bool m_bSubmitPosted = false;
    std::unique_ptr<CSkepJobQueue> m_pDefaultQueue;

    CLiteThread m_heartBeat;

    std::mutex m_certLock;
    std::map<std::string, CCertificate> m_certs;  // lower-case name

    CSSLProviderAPI m_stubProvider;
    ISSLProviderAPI* m_pSSLProvider = &m_stubProvider;
};
