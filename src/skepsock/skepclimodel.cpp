/*
 * Runs the threads behind a set of connections, tracks their peers and jobs, and supplies
 * transactions and packet buffers. A registered job sits in m_running with a reference, which
 * moves with it to m_completed when it finishes; SubmitCompleted then hands it back, on an I/O
 * thread or, once the model is stopped, on the calling thread. Peers are listed without a
 * reference, so code that walks them goes through SnapshotPeers.
 */
#include "skepsock/skepclimodel.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "clibmiscadv/sockerr.h"
#include "skepsock/skepjob.h"
#include "skepsock/skepjobqueue.h"
#include "skepsock/skeppeer.h"
#include "vezeveza/check.h"
#include "vezeveza/datetime.h"

namespace {

// GetClassSize tests its index against a literal 5, so another size here needs that bound raised
// too.
constexpr DWORD kClassSizes[] = {256, 1024, 2048, 4096, 65536};
constexpr int kCycleUnitMs = 250;
constexpr int kHeartBeatEveryCycles = 4;
constexpr int kHeartBeatThreadKind = 1;

}  // namespace

// The packet that wakes an I/O thread to hand finished jobs back.
struct CSkepCliModel::CSubmitPacket final : IIocpHandler {
    // The overlapped record points back to its packet, which is how a completion finds
    // OnIocpComplete. One packet serves the whole life of the model.
    explicit CSubmitPacket(CSkepCliModel* pModel) : m_pModel(pModel) { m_ov.m_pHandler = this; }
    void OnIocpComplete(CIocpOverlapped*, DWORD, int) override { m_pModel->SubmitCompleted(); }
    CSkepCliModel* m_pModel;
    CIocpOverlapped m_ov;
};

CSkepCliModel::CSkepCliModel(ISysRSManager5* pISysRSManager)
    : m_pISysRSManager(pISysRSManager),
      m_pSubmitPacket(std::make_unique<CSubmitPacket>(this)),
      m_pDefaultQueue(std::make_unique<CSkepJobQueue>()),
      m_heartBeat(kHeartBeatThreadKind, "HeartBeat") {}

CSkepCliModel::~CSkepCliModel() {
    // Inside a destructor the virtual call reaches this class's Shutdown, not an override. A
    // derived class that needs its own has to call it from its own destructor.
    Shutdown();
    m_iocp.Destroy();
}

BOOL CSkepCliModel::Startup(char* lpszMessage, int nSize) {
    if (m_bStarted) return TRUE;
    if (!m_pISysRSManager) {
        clibCopyErrorText(lpszMessage, nSize, "no resource manager");
        return FALSE;
    }
    if (!m_iocp.Create() || !m_iocp.StartThreads(m_pISysRSManager, m_nIoThreads, "SkepIO")) {
        clibCopyErrorText(lpszMessage, nSize, "the completion port cannot start");
        return FALSE;
    }
    // Set before the heartbeat thread starts, because its OnIdle may already ask for GetIocpInst,
    // which returns null while the flag is false.
    m_bStarted = true;
    if (m_bHeartBeat && !m_heartBeat.Start(m_pISysRSManager, &HeartBeatProc, this)) {
        m_bStarted = false;
        m_iocp.StopThreads();
        clibCopyErrorText(lpszMessage, nSize, "the heartbeat thread cannot start");
        return FALSE;
    }
    clibCopyErrorText(lpszMessage, nSize, "");
    return TRUE;
}

void CSkepCliModel::Shutdown() {
    // The heartbeat goes first, so that no cycle is still visiting peers while they are being
    // closed.
    m_heartBeat.Stop(m_pISysRSManager, 0);
    CloseAll(SKEP_ERR_CLOSED, 0, "shutdown");
    std::vector<CSkepJob*> running;
    {
        std::lock_guard<std::mutex> guard(m_jobLock);
        for (auto& [job, mark] : m_running) {
            // The extra reference keeps the job alive after the lock is released. Completing it
            // inside this loop would not work: OnJobCompleted takes m_jobLock itself and erases
            // from the map being walked.
            job->AddRef();
            running.push_back(job);
        }
    }
    for (CSkepJob* job : running) {
        job->SetLocalErrorAndComplete(SKEP_CODE_CANCELLED, "job cancelled: client model shut down");
        job->DelRef();
    }
    // Cleared before the threads stop, so a job that finishes from here on is not posted to a port
    // that nobody serves.
    m_bStarted = false;
    m_iocp.StopThreads();
    // What the stopped threads did not hand back goes now, on this thread.
    SubmitCompleted();
}

void CSkepCliModel::CloseAll(int nErrType, int nErrCode, const char* lpszText) {
    for (CSkepPeer* peer : SnapshotPeers()) {
        // CloseWithError takes the code before the type, the reverse of this method's parameters.
        peer->CloseWithError(nErrCode, nErrType, lpszText, TRUE);
        peer->DelRef();
    }
}

std::vector<CSkepPeer*> CSkepCliModel::SnapshotPeers() {
    std::vector<CSkepPeer*> peers;
    std::lock_guard<std::mutex> guard(m_peerLock);
    for (CSkepPeer* peer : m_peers) {
        // A listed peer may already have lost its last reference and not yet be unregistered;
        // TryAddRef leaves such a peer out. The caller owes a DelRef for each peer returned, and
        // works on them after m_peerLock is released, since UnregisterPeer needs that lock.
        if (peer->TryAddRef()) peers.push_back(peer);
    }
    return peers;
}

void CSkepCliModel::OnIdle() {}

int CSkepCliModel::SubmitJob(CSkepJob* pJob, CSkepJobQueue* pQueue) {
    if (!pJob) return -1;
    pJob->SetJobQueue(pQueue ? pQueue : m_pDefaultQueue.get());
    return 0;
}

int CSkepCliModel::SubmitJob(CSkepJob* pJob, int nWaitMs) {
    // A literal 0 as second argument selects this overload, not the one with a null queue.
    if (!pJob || !(pJob->m_dwGenericFlags & SKEP_JOB_WAITABLE)) return -1;
    return pJob->Wait(nWaitMs) ? 0 : SOCKERR_WAIT_TIMEOUT;
}

void CSkepCliModel::SetHeartBeat(BOOL bOn, int nPeriod) {
    m_bHeartBeat = bOn;
    m_nHeartBeatPeriod = nPeriod > 0 ? nPeriod : 1;
}

void CSkepCliModel::SetResourceFolder(const char* lpszFolder) {
    m_strResourceFolder = lpszFolder ? lpszFolder : "";
}

void CSkepCliModel::SetProxy(int nKind, const char* lpszHost, WORD wPort, DWORD dwValue1,
                             const char* lpszUser, const char* lpszPassword, const char* lpszText1,
                             DWORD dwValue2, const char* lpszText2) {
    clibProxySet(&m_params.m_proxy, nKind, lpszHost, wPort, lpszUser, lpszPassword);
    m_dwProxyValue1 = dwValue1;
    m_dwProxyValue2 = dwValue2;
    m_strProxyText1 = std::string(lpszText1 ? lpszText1 : "").substr(0, 127);
    m_strProxyText2 = std::string(lpszText2 ? lpszText2 : "").substr(0, 259);
}

void CSkepCliModel::SetRelay(int nKind, const char* lpszText, WORD wValue) {
    m_params.m_nRelayKind = nKind;
    clibSnprintf(m_params.m_szRelay, sizeof(m_params.m_szRelay), "%s", lpszText ? lpszText : "");
    m_params.m_wRelayValue = wValue;
}

void CSkepCliModel::SetCompression(int nMode, DWORD dwMinSize) {
    m_nCompressMode = nMode;
    m_dwCompressMin = dwMinSize;
}

void CSkepCliModel::SetMaxPacketSize(DWORD dwBytes) {
    m_dwMaxPacketSize = std::max<DWORD>(dwBytes, 65536);
}

void CSkepCliModel::SetDefaultPeerKey(const char* lpszKey) {
    m_strDefaultPeerKey = lpszKey && *lpszKey ? lpszKey : kDefaultPeerKey;
}

void CSkepCliModel::SetRegistryKey(const char* lpszKey) {
    m_strRegistryKey = lpszKey && *lpszKey ? lpszKey : kDefaultRegistryKey;
}

// ---- Transactions and buffers ---------------------------------------------

DWORD CSkepCliModel::GetClassSize(int nClass) {
    return nClass >= 0 && nClass < 5 ? kClassSizes[nClass] : 0;
}

DWORD CSkepCliModel::NextTransID() {
    // The atomic increment gives each caller its own number. After 0xFFFFFFFF the serial wraps to
    // 0, which the loop skips, so the next id is 1.
    DWORD id = ++m_nTransSerial;
    while (id == 0) id = ++m_nTransSerial;
    return id;
}

CSkepMsg* CSkepCliModel::AllocMsg() { return new CSkepMsg; }

void CSkepCliModel::FreeMsgChain(CSkepMsg* pMsg) {
    while (pMsg) {
        CSkepMsg* next = pMsg->m_pNext;
        void* buffer = pMsg->m_pBuf;
        // Without a manager there is no buffer to give back, since HoldMsgBuffer and GrowMsgBuffer
        // both refuse to work then.
        if (m_pISysRSManager)
            m_pISysRSManager->FreeBuffer(&pMsg->m_nPool, &buffer, &pMsg->m_dwCapacity);
        delete pMsg;
        pMsg = next;
    }
}

BOOL CSkepCliModel::HoldMsgBuffer(CSkepMsg* pMsg, DWORD dwSize, BOOL bZero) {
    if (!pMsg || !m_pISysRSManager) return FALSE;
    if (pMsg->m_dwCapacity < dwSize || !pMsg->m_pBuf) {
        void* buffer = pMsg->m_pBuf;
        // The old buffer goes back before the new one is requested, so its content is lost even
        // when the allocation fails.
        m_pISysRSManager->FreeBuffer(&pMsg->m_nPool, &buffer, &pMsg->m_dwCapacity);
        // A size of 0 still asks for one byte, so success always means a buffer that is not null.
        pMsg->m_pBuf = static_cast<char*>(m_pISysRSManager->AllocBuffer(
            dwSize ? dwSize : 1, &pMsg->m_nPool, &pMsg->m_dwCapacity));
        if (!pMsg->m_pBuf) return FALSE;
    }
    // Clears the whole capacity, which may be more than the dwSize asked for.
    if (bZero) std::memset(pMsg->m_pBuf, 0, pMsg->m_dwCapacity);
    return TRUE;
}

BOOL CSkepCliModel::GrowMsgBuffer(CSkepMsg* pMsg, DWORD dwSize, DWORD dwUsed) {
    // More used bytes than the buffer holds would make the copy read past its end.
    if (!pMsg || !m_pISysRSManager || dwUsed > pMsg->m_dwCapacity) return FALSE;
    if (pMsg->m_dwCapacity >= dwSize && pMsg->m_pBuf) return TRUE;
    void* buffer = pMsg->m_pBuf;
    if (!m_pISysRSManager->GrowBuffer(&pMsg->m_nPool, &buffer, &pMsg->m_dwCapacity, dwSize,
                                      dwUsed)) {
        return FALSE;
    }
    pMsg->m_pBuf = static_cast<char*>(buffer);
    return pMsg->m_dwCapacity >= dwSize;
}

CSkepTransaction* CSkepCliModel::AllocTransaction(DWORD dwRoutingID, int nKind, int nClass,
                                                  const char* lpszFile, int nLine) {
    DWORD size = GetClassSize(nClass);
    auto* trans = new CSkepTransaction;
    trans->m_dwRoutingID = dwRoutingID;
    trans->m_nKind = nKind;
    trans->m_nClass = nClass;
    trans->m_dwTransID = NextTransID();
    trans->m_pszFile = lpszFile;
    trans->m_nLine = nLine;
    trans->m_pReqMsg = AllocMsg();
    trans->m_pAnsMsg = AllocMsg();
    // A class outside 0 to 4 has size 0: the transaction is still made, but its request message
    // has no buffer.
    if (size > 0 && !HoldMsgBuffer(trans->m_pReqMsg, size, TRUE)) {
        ReleaseTransaction(trans, lpszFile);
        return nullptr;
    }
    return trans;
}

void CSkepCliModel::ReleaseTransaction(CSkepTransaction* pTrans, const char*) {
    if (!pTrans || --pTrans->m_nRefs > 0) return;
    // By the time the last reference goes, the caller link must have been cleared.
    CLIBVERIFY(pTrans->m_pCaller == nullptr);
    FreeMsgChain(pTrans->m_pReqMsg);
    FreeMsgChain(pTrans->m_pAnsMsg);
    delete pTrans;
}

// ---- Jobs -------------------------------------------------------------------

void CSkepCliModel::RegisterJob(CSkepJob* pJob) {
    // This reference belongs to the table. OnJobCompleted passes it on to m_completed, and
    // SubmitCompleted drops it after Submit.
    pJob->AddRef();
    std::lock_guard<std::mutex> guard(m_jobLock);
    m_running[pJob] = 1;
}

int CSkepCliModel::GetRunningJobCount() const {
    std::lock_guard<std::mutex> guard(m_jobLock);
    return static_cast<int>(m_running.size());
}

void CSkepCliModel::OnJobCompleted(CSkepJob* pJob) {
    bool post = false;
    {
        std::lock_guard<std::mutex> guard(m_jobLock);
        auto found = m_running.find(pJob);
        if (found == m_running.end()) {
            // Never registered: it keeps the caller's reference only.
            pJob->AddRef();
        } else {
            m_running.erase(found);
        }
        m_completed.push_back(pJob);
        // One packet is enough for many jobs: a job that finishes while the flag is set only joins
        // m_completed, and the loop in SubmitCompleted picks it up.
        if (!m_bSubmitPosted && m_bStarted) post = m_bSubmitPosted = true;
    }
    if (post && !m_iocp.Post(&m_pSubmitPacket->m_ov, 0, 0)) {
        std::lock_guard<std::mutex> guard(m_jobLock);
        // Lets the next job that finishes try to post again.
        m_bSubmitPosted = false;
        post = false;
    }
    if (!post && !m_bStarted) SubmitCompleted();
}

void CSkepCliModel::SubmitCompleted() {
    for (;;) {
        std::vector<CSkepJob*> batch;
        {
            std::lock_guard<std::mutex> guard(m_jobLock);
            // Swapping the list out lets Submit run without the lock, so a job finished from
            // inside Submit can enter OnJobCompleted without a deadlock.
            batch.swap(m_completed);
            if (batch.empty()) {
                // The flag falls under the same lock that found the list empty. A job added later
                // therefore sees it cleared and posts a new packet, so none is left behind between
                // the two steps.
                m_bSubmitPosted = false;
                return;
            }
        }
        for (CSkepJob* job : batch) {
            job->Submit();
            job->DelRef();
        }
    }
}

// ---- Peers and the heartbeat thread -------------------------------------------

void CSkepCliModel::RegisterPeer(CSkepPeer* pPeer) {
    std::lock_guard<std::mutex> guard(m_peerLock);
    m_peers.push_back(pPeer);
}

void CSkepCliModel::UnregisterPeer(CSkepPeer* pPeer) {
    std::lock_guard<std::mutex> guard(m_peerLock);
    std::erase(m_peers, pPeer);
}

void* CSkepCliModel::HeartBeatProc(void* lpArg) {
    static_cast<CSkepCliModel*>(lpArg)->HeartBeatLoop();
    return nullptr;
}

void CSkepCliModel::HeartBeatLoop() {
    CThreadRecord* record = &m_heartBeat.GetRecord();
    // Read once per thread start, so a changed period takes effect at the next Startup.
    int cycleMs = kCycleUnitMs * m_nHeartBeatPeriod;
    // A period of 1 gives 250 ms and 4 cycles a second. A period of 5 gives 1250 ms, where the
    // division yields 0; the lower bound of 1 keeps the modulo below from dividing by zero.
    int cyclesPerSecond = std::max(1, 1000 / cycleMs);
    int cycle = 0;
    m_pISysRSManager->OnThreadIdle(record);
    // The wait is both the cycle's timer and the stop signal. Time spent working comes on top, so
    // cycles are at least cycleMs apart.
    while (!m_heartBeat.GetStopEvent().Wait(cycleMs)) {
        m_pISysRSManager->OnThreadBusy(record, 0, "<HeartBeat>");
        ++cycle;
        OnIdle();
        // Beats count cycles, not seconds: with a period of 3 they come about every 3 seconds,
        // while time-outs are checked every 750 ms.
        bool beat = cycle % kHeartBeatEveryCycles == 0;
        bool check = m_bTimeoutCheck && cycle % cyclesPerSecond == 0;
        if (beat || check) {
            std::int64_t now = clibGetTimeMs();
            for (CSkepPeer* peer : SnapshotPeers()) {
                // The snapshot's reference keeps the peer valid for the beat even if the time-out
                // check closes it.
                if (check) peer->CheckTimeouts(now);
                if (beat) peer->OnHeartBeat();
                peer->DelRef();
            }
        }
        m_pISysRSManager->OnThreadDone(record);
        m_pISysRSManager->OnThreadIdle(record);
    }
    // The thread's last act: nothing of the model is touched after this.
    m_heartBeat.GetExitEvent().Set(FALSE, 1);
}

// ---- SSL provider core defaults ---------------------------------------------

void CSkepCliModel::SetSSLProvider(ISSLProviderAPI* pProvider) {
    // Falling back to the stub means GetSSLProvider never returns null. The model does not own the
    // provider, which has to outlive its use here.
    m_pSSLProvider = pProvider ? pProvider : &m_stubProvider;
}

int CSkepCliModel::GetGroupSiteCount(int) { return 0; }

BOOL CSkepCliModel::GetGroupSite(int, int, char* lpszHost, int nSize, WORD* pwPort) {
    // The outputs are set even though the call fails, so a caller that ignores the result reads an
    // empty host and port 0.
    clibCopyErrorText(lpszHost, nSize, "");
    if (pwPort) *pwPort = 0;
    return FALSE;
}

BOOL CSkepCliModel::SetSSLConnectGroup(HSSLCONNECT, int, const OptString*, const OptIntPair*, int) {
    return FALSE;
}

BOOL CSkepCliModel::SetSSLConnectClient(HSSLCONNECT, int, CSkepClient*) { return FALSE; }

BOOL CSkepCliModel::SSLRequest(HSSLCONNECT, const CSSLRequestRecord*, CSSLAnswerRecord*,
                               char* lpszError, int nSize) {
    clibCopyErrorText(lpszError, nSize, CSSLProviderAPI::kNotSupported);
    return FALSE;
}
