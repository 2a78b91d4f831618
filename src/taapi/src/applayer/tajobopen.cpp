/*
 * Races connections to one or more hosts and hands the first one that can no longer be beaten to
 * the client. Run picks the hosts, publishes one Attempt per host under m_lock, arms the window
 * timer and then starts the peers. Their callbacks and two timers enter through OnAttempt,
 * OnWindowEnd and OnDecideTimer, which ask Judge for a decision under the lock and call Resolve
 * once it is dropped. m_bResolved is set with the decision, so one caller alone gets to Resolve.
 * Opened is the last step, which the derived job overrides to ask for the server's time before it
 * finishes.
 */
#include "taapi/src/applayer/tajobopen.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

#include "taapi/src/taclient.h"
#include "taapi/src/taconfig.h"
#include "taapi/src/taoptkey.h"
#include "taapi/src/tapeer.h"
#include "taapi/src/taprotocol.h"
#include "taapi/src/taref.h"
#include "taapi/src/tatext.h"
#include "taapi/taengine.h"
#include "vezeveza/check.h"

using namespace kiv::taapi;

namespace {

// "BalanceTimeout" up to 600 counts seconds, above that milliseconds.
int WindowMs(int nValue) { return nValue <= 600 ? nValue * 1000 : nValue; }

// Lower is better: 50 ms at weight 200 gives 25 and beats 30 ms at weight 100, which gives 30. A
// weight of 0 or less counts as 1, which keeps the division defined.
double Score(std::int64_t nElapsedMs, int nWeight) {
    return static_cast<double>(nElapsedMs) * 100.0 / (nWeight > 0 ? nWeight : 1);
}

}  // namespace

// After Resolve the attempts stay in m_attempts, winner and losers alike, so their references are
// given back here unless a later Run has already done so.
CTAJob_Open::~CTAJob_Open() {
    for (Attempt& attempt : m_attempts) {
        if (attempt.m_pPeer) attempt.m_pPeer->Release();
    }
}

// This list must match the branches of SetV and GetV: a key listed here without a branch there
// would return TRUE with nothing read or written.
static bool IsOpenKey(const char* pszKey) {
    for (const char* pszName :
         {"UseBalance", "HostID", "BalanceTimeout", "UseIPV6", "IPV4ToIPV6", "YYS"}) {
        if (std::strcmp(pszKey, pszName) == 0) return true;
    }
    return false;
}

BOOL CTAJob_Open::SetV(const char* pszKey, va_list args) {
    // Other keys go to the base class before m_lock is taken, since a std::mutex must not be
    // locked twice by one thread.
    if (!pszKey || !IsOpenKey(pszKey)) return CTAJob::SetV(pszKey, args);
    std::lock_guard<std::mutex> lock(m_lock);
    if (Is(pszKey, "UseBalance")) {
        m_nUseBalance = va_arg(args, int);
    } else if (Is(pszKey, "HostID")) {
        m_nHostID = va_arg(args, int);
    } else if (Is(pszKey, "BalanceTimeout")) {
        m_nBalanceTimeout = va_arg(args, int);
    } else if (Is(pszKey, "UseIPV6")) {
        m_nUseIPV6 = va_arg(args, int);
    } else if (Is(pszKey, "IPV4ToIPV6")) {
        const char* psz = va_arg(args, const char*);
        // A null string is stored as empty, which switches the prefix off in AddressOf.
        m_strIPV4ToIPV6 = psz ? psz : "";
    } else if (Is(pszKey, "YYS")) {
        const char* psz = va_arg(args, const char*);
        m_strYYS = psz ? psz : "";
    }
    return TRUE;
}

BOOL CTAJob_Open::GetV(const char* pszKey, va_list args) {
    // The two text keys hand out a pointer into the member itself, so the caller must copy the
    // text before the key is set again or the job goes away.
    if (!pszKey || !IsOpenKey(pszKey)) return CTAJob::GetV(pszKey, args);
    std::lock_guard<std::mutex> lock(m_lock);
    if (Is(pszKey, "UseBalance")) {
        *va_arg(args, int*) = m_nUseBalance;
    } else if (Is(pszKey, "HostID")) {
        *va_arg(args, int*) = m_nHostID;
    } else if (Is(pszKey, "BalanceTimeout")) {
        *va_arg(args, int*) = m_nBalanceTimeout;
    } else if (Is(pszKey, "UseIPV6")) {
        *va_arg(args, int*) = m_nUseIPV6;
    } else if (Is(pszKey, "IPV4ToIPV6")) {
        *va_arg(args, const char**) = m_strIPV4ToIPV6.c_str();
    } else if (Is(pszKey, "YYS")) {
        *va_arg(args, const char**) = m_strYYS.c_str();
    }
    return TRUE;
}

// Run calls this with m_lock held, which guards the two settings read here. inet_pton gives 1 only
// for a dotted IPv4 address, so host names and IPv6 addresses come back unchanged. The prefix is
// joined as plain text and must already end where the IPv4 part begins.
std::string CTAJob_Open::AddressOf(const std::string& strAddress) const {
    in_addr v4{};
    if (m_nUseIPV6 && !m_strIPV4ToIPV6.empty() &&
        inet_pton(AF_INET, strAddress.c_str(), &v4) == 1) {
        return m_strIPV4ToIPV6 + strAddress;
    }
    return strAddress;
}

void CTAJob_Open::Run() {
    CTAClient* pClient = GetClient();
    // GetLink hands over a reference, which is released on both ways out of this block. A link
    // that exists but is no longer open falls through to a fresh connection.
    if (CTAPeer* pLink = pClient->GetLink()) {
        const BOOL bOpen = pLink->IsOpen();
        if (bOpen) Opened(pLink);
        pLink->Release();
        if (bOpen) return;
    }
    // The shared pointer keeps this configuration alive until Run returns, so the cluster and host
    // pointers taken from it below stay valid.
    const std::shared_ptr<const CTAConfig> pConfig = GetEngine()->GetConfig();
    const CTAClusterConfig* pCluster = pConfig->FindCluster(pClient->GetClusterID());
    if (!pCluster || pCluster->m_hosts.empty()) {
        FinishLocal(TAERR_NO_CLUSTER, TAText("服务器分组未配置。"));
        return;
    }
    std::vector<const CTAHostConfig*> hosts;
    int nWindowMs = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_nHostID != 0) {
            // An unknown HostID leaves the list empty and ends in the "not configured" failure
            // below; there is no fallback to another host.
            if (const CTAHostConfig* pHost = pCluster->FindHost(m_nHostID)) hosts.push_back(pHost);
        } else if (m_nUseBalance && pClient->GetHaveBalance()) {
            // atoi gives 0 for an empty or non-numeric text, and the nYYS > 0 test then keeps
            // hosts whose own value is 0 from matching it.
            const int nYYS = std::atoi(m_strYYS.c_str());
            for (const CTAHostConfig& host : pCluster->m_hosts) {
                if (host.m_nWeight > 0 && nYYS > 0 && host.m_nYYS == nYYS) hosts.push_back(&host);
            }
            // No weighted host has the wanted value, so all weighted hosts take part. If every
            // weight is 0 the list stays empty and the job fails below.
            if (hosts.empty()) {
                for (const CTAHostConfig& host : pCluster->m_hosts) {
                    if (host.m_nWeight > 0) hosts.push_back(&host);
                }
            }
        } else {
            hosts.push_back(&pCluster->m_hosts.front());
        }
        // The job's own setting comes first. Without it a race of several hosts gets the engine's
        // balance time, while a single host gets the connect time, as there is nothing to compare
        // it with.
        nWindowMs = m_nBalanceTimeout > 0 ? WindowMs(m_nBalanceTimeout)
                    : hosts.size() > 1    ? pConfig->m_engine.m_nBalanceTimeOutMs
                                          : pConfig->m_engine.m_nConnectTimeOutMs;
    }
    if (hosts.empty()) {
        char szError[128];
        clibSnprintf(szError, sizeof(szError), TAText("服务器(HostID=%d)未配置"), m_nHostID);
        FinishLocal(TAERR_CONNECT_FAILED, szError);
        return;
    }

    const CTAEngineSettings& engine = pConfig->m_engine;
    std::vector<CTAPeer*> peers;
    std::vector<CTAPeer*> previous;
    std::uint64_t nGeneration = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The old pointers are only collected here and released after the lock is dropped, so that
        // a last Release runs no peer code under m_lock.
        for (Attempt& a : m_attempts) previous.push_back(a.m_pPeer);
        m_attempts.clear();
        // Callbacks carry the number of the run that started them. Raising it makes OnAttempt
        // ignore results of an earlier run, whose indexes would otherwise hit the new attempts.
        nGeneration = ++m_nGeneration;
        for (const CTAHostConfig* pHost : hosts) {
            CTALinkSettings settings;
            settings.m_nFamily = pCluster->m_nFamily ? pCluster->m_nFamily : pClient->GetFamily();
            // A negative cipher mode of the cluster means "use the engine's", so 0 is a mode of
            // its own here. For the family above it is 0 that means "not set".
            settings.m_nCipherMode =
                pCluster->m_nCipherMode >= 0 ? pCluster->m_nCipherMode : engine.m_nCipherMode;
            settings.m_nSessionCipherType = engine.m_nSessionCipherType;
            settings.m_nCompressMode = engine.m_nCompressMode;
            settings.m_dwCompressMin = engine.m_dwCompressMin;
            settings.m_dwMaxBody = engine.m_dwMaxBody;
            // Each peer's connect time is the whole window, so no host gives up by this limit
            // before the job itself would.
            settings.m_nConnectTimeOutMs = nWindowMs;
            settings.m_nHeartbeatMs = engine.m_nHeartbeatMs;
            settings.m_nDeadTimeMs = engine.m_nDeadTimeMs;
            settings.m_strAddress = AddressOf(pHost->m_strAddress);
            settings.m_wPort = pHost->m_wPort;
            settings.m_nClusterID = pCluster->m_nID;
            settings.m_nHostID = pHost->m_nID;
            settings.m_strKeyMD5 = pHost->m_strKeyMD5;
            settings.m_strUid = GetEngine()->GetMachineUid();
            settings.m_identity = pClient->GetIdentity();
            Attempt attempt;
            // The reference a new peer starts with belongs to m_attempts; the peers vector only
            // borrows the pointer.
            attempt.m_pPeer = new CTAPeer(GetEngine(), pClient, settings);
            attempt.m_nHostID = pHost->m_nID;
            // Judge multiplies by this weight when it works out how long to wait, so it is kept at
            // 1 or more. A host named by HostID, or the first host, may have weight 0.
            attempt.m_nWeight = pHost->m_nWeight > 0 ? pHost->m_nWeight : 1;
            m_attempts.push_back(attempt);
            peers.push_back(attempt.m_pPeer);
        }
        // One start time serves all attempts, which makes their elapsed times comparable.
        m_nStartMs = CTATimerChain::NowMs();
        m_bResolved = FALSE;
        m_strLastError.clear();
    }
    for (CTAPeer* pPeer : previous) pPeer->Release();
    // The timer and the peer callbacks each carry a copy of this reference, so the job outlives
    // them even if its owner lets go.
    CTAJobRef ref(this);
    // The timer is added outside m_lock because OnWindowEnd takes that lock, and before the peers
    // start so that the window covers all of them.
    const std::uint64_t nWindow = GetEngine()->GetTimers().Add(
        nWindowMs, [ref] { static_cast<CTAJob_Open*>(ref.get())->OnWindowEnd(); });
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_nWindowTimer = nWindow;
    }
    // Start is called without m_lock, since its callback ends in OnAttempt, which locks it. All
    // attempts are in m_attempts by now, so even the first result is judged against the full set
    // of hosts.
    for (size_t i = 0; i < peers.size(); ++i) {
        peers[i]->Start(
            [ref, i, nGeneration](CTAPeer* pPeer, BOOL bOpened, const std::string& strError) {
                static_cast<CTAJob_Open*>(ref.get())->OnAttempt(nGeneration, i, pPeer, bOpened,
                                                                strError);
            });
    }
}

// First finds the best opened host, then decides whether a pending one could still beat it. Each
// return other than -1 sets m_bResolved, and the caller must then call Resolve after dropping
// m_lock. With bWindowOver the answer is never -1.
int CTAJob_Open::Judge(std::int64_t nElapsedMs, BOOL bWindowOver) {
    int nBest = -1;
    double dBest = 0;
    BOOL bPending = FALSE;
    for (size_t i = 0; i < m_attempts.size(); ++i) {
        const Attempt& a = m_attempts[i];
        if (!a.m_bDone) {
            bPending = TRUE;
        } else if (a.m_bOpened) {
            const double dScore = Score(a.m_nElapsedMs, a.m_nWeight);
            // The strict comparison lets the earlier host in the list win a tie.
            if (nBest < 0 || dScore < dBest) {
                nBest = static_cast<int>(i);
                dBest = dScore;
            }
        }
    }
    if (nBest < 0) {
        // With no open host the job waits while one is pending, and fails once all have failed or
        // the window is over.
        if (!bPending || bWindowOver) {
            m_bResolved = TRUE;
            return -2;
        }
        return -1;
    }
    if (!bWindowOver) {
        // A host still opening can win while its best possible score (its
        // open ending now) is below the best; it has until then.
        std::int64_t nWaitUntil = -1;
        for (const Attempt& a : m_attempts) {
            // A pending host's score only grows with time, so one that would already score no
            // better than the best can be left out.
            if (a.m_bDone || Score(nElapsedMs, a.m_nWeight) >= dBest) continue;
            // The score formula solved for time. Host A of weight 100 opened at 40 ms scores 40;
            // host B of weight 200 scores less than 40 only before 40 * 200 / 100 = 80 ms.
            const auto nLast = static_cast<std::int64_t>(dBest * a.m_nWeight / 100.0);
            if (nLast > nWaitUntil) nWaitUntil = nLast;
        }
        if (nWaitUntil >= 0) {
            // There is at most one decision timer. A new result may change the best score, so the
            // old deadline is dropped and a new one set.
            if (m_nDecideTimer) GetEngine()->GetTimers().Cancel(m_nDecideTimer);
            CTAJobRef ref(this);
            m_nDecideTimer = GetEngine()->GetTimers().Add(
                static_cast<int>(nWaitUntil - nElapsedMs) + 1,
                [ref] { static_cast<CTAJob_Open*>(ref.get())->OnDecideTimer(); });
            return -1;
        }
    }
    m_bResolved = TRUE;
    return nBest;
}

// Runs once per result of a peer. A result that no longer counts is not recorded, but if it brings
// an open link, that link has to be closed here. Closing and resolving both wait until m_lock is
// dropped.
void CTAJob_Open::OnAttempt(std::uint64_t nGeneration, size_t nIndex, CTAPeer* pPeer, BOOL bOpened,
                            const std::string& strError) {
    int nDecision = -1;
    BOOL bLate = FALSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (nGeneration != m_nGeneration || m_bResolved || !IsRunningLocked() ||
            nIndex >= m_attempts.size()) {
            bLate = bOpened;
        } else {
            Attempt& a = m_attempts[nIndex];
            a.m_bDone = TRUE;
            a.m_bOpened = bOpened;
            a.m_nElapsedMs = CTATimerChain::NowMs() - m_nStartMs;
            GetEngine()->LogPrint(3, TAText("连接主站(Host=%d)%s,耗时%lldms %s"), a.m_nHostID,
                                  bOpened ? TAText("成功") : TAText("失败"),
                                  static_cast<long long>(a.m_nElapsedMs), strError.c_str());
            // Later failures overwrite earlier ones, so the job reports the reason of the host
            // that failed last.
            if (!bOpened) m_strLastError = strError;
            nDecision = Judge(a.m_nElapsedMs, FALSE);
        }
    }
    if (bLate) pPeer->Close(TRUE, TAERR_CANCELLED, TAText("均衡落选"), FALSE);
    if (nDecision != -1) Resolve(nDecision);
}

void CTAJob_Open::OnWindowEnd() {
    int nDecision = -1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_nWindowTimer = 0;
        if (m_bResolved || !IsRunningLocked()) return;
        // The window is over, so this gives a winner or -2 and Resolve can follow without a test
        // for -1.
        nDecision = Judge(CTATimerChain::NowMs() - m_nStartMs, TRUE);
        // A host that failed by itself has left a more precise reason, which is kept; the timeout
        // text is used only when no host reported anything.
        if (nDecision == -2 && m_strLastError.empty()) m_strLastError = TAText("连接服务器超时");
    }
    Resolve(nDecision);
}

void CTAJob_Open::OnDecideTimer() {
    int nDecision = -1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // This timer has fired, so its number is forgotten before Judge, which may set a new one.
        m_nDecideTimer = 0;
        if (m_bResolved || !IsRunningLocked()) return;
        nDecision = Judge(CTATimerChain::NowMs() - m_nStartMs, FALSE);
    }
    if (nDecision != -1) Resolve(nDecision);
}

// nWinner is an index into m_attempts or -2, which matches no index and so makes every attempt a
// loser. The caller must not hold m_lock.
void CTAJob_Open::Resolve(int nWinner) {
    std::vector<CTAPeer*> losers;
    CTAPeer* pWinner = nullptr;
    int nHostID = 0;
    std::string strError;
    std::uint64_t nTimers[2] = {};
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (size_t i = 0; i < m_attempts.size(); ++i) {
            if (static_cast<int>(i) == nWinner) {
                pWinner = m_attempts[i].m_pPeer;
                nHostID = m_attempts[i].m_nHostID;
                // Extra references keep the peers valid after the lock is dropped, independent of
                // what happens to m_attempts. Each is released further down.
                pWinner->AddRef();
            } else {
                m_attempts[i].m_pPeer->AddRef();
                losers.push_back(m_attempts[i].m_pPeer);
            }
        }
        strError = m_strLastError;
        nTimers[0] = m_nWindowTimer;
        nTimers[1] = m_nDecideTimer;
        // Taking the numbers and zeroing them in one locked step means that only one of Resolve
        // and OnFinished cancels a given timer.
        m_nWindowTimer = m_nDecideTimer = 0;
    }
    for (std::uint64_t nTimer : nTimers) {
        if (nTimer) GetEngine()->GetTimers().Cancel(nTimer);
    }
    // Losers include hosts that are still connecting and hosts that have failed, not only links
    // that opened too late.
    for (CTAPeer* pLoser : losers) {
        pLoser->Close(TRUE, TAERR_CANCELLED, TAText("均衡落选"), FALSE);
        pLoser->Release();
    }
    if (!pWinner) {
        FinishLocal(TAERR_CONNECT_FAILED, (TAText("连接服务器失败: ") + strError).c_str());
        return;
    }
    CTAClient* pClient = GetClient();
    pClient->AttachLink(pWinner, nHostID, pWinner->GetLocalAddress(),
                        pWinner->GetServerSeenAddress());
    // The link may have dropped between its opening and AttachLink. Checking after the attach
    // catches that case, and the client is not left holding a dead link.
    if (!pWinner->IsOpen()) {
        pClient->DetachLink(pWinner);
        FinishLocal(TAERR_CONNECT_FAILED, TAText("连接服务器失败: 连接已断开"));
    } else {
        GetEngine()->LogPrint(2, TAText("连接服务器成功(Cluster=%d,Host=%d)"),
                              pClient->GetClusterID(), nHostID);
        Opened(pWinner);
    }
    pWinner->Release();
}

void CTAJob_Open::Opened(CTAPeer* /*pPeer*/) { Finish(TAERR_TYPE_NONE, 0, ""); }

// Runs when the job ends in any way. Without a decision, as after a cancel, the attempts are taken
// out and closed here. With one they are left alone: Resolve has closed the losers, and the winner
// now serves the client.
void CTAJob_Open::OnFinished() {
    std::vector<CTAPeer*> unresolved;
    std::uint64_t nTimers[2] = {};
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bResolved) {
            for (Attempt& a : m_attempts) unresolved.push_back(a.m_pPeer);
            m_attempts.clear();
        }
        nTimers[0] = m_nWindowTimer;
        nTimers[1] = m_nDecideTimer;
        m_nWindowTimer = m_nDecideTimer = 0;
    }
    for (std::uint64_t nTimer : nTimers) {
        if (nTimer) GetEngine()->GetTimers().Cancel(nTimer);
    }
    for (CTAPeer* pPeer : unresolved) {
        pPeer->Close(TRUE, TAERR_CANCELLED, TAText("作业已结束"), FALSE);
        pPeer->Release();
    }
}

BOOL CTAJob_OpenEx::GetV(const char* pszKey, va_list args) {
    if (pszKey && std::strcmp(pszKey, "ServerNow") == 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        *va_arg(args, int*) = m_nServerNow;
        return TRUE;
    }
    return CTAJob_Open::GetV(pszKey, args);
}

// Reached with the link already attached to the client, or already open before the job ran. The
// job ends only when the time answer arrives or fails, and a failure here fails the whole job
// although the link opened.
void CTAJob_OpenEx::Opened(CTAPeer* pPeer) {
    CTAFrame frame;
    frame.m_wFuncNo = TA_FUNC_TIME;
    // The callback holds both the job and the link, since either could otherwise be gone before
    // the answer comes.
    CTAJobRef ref(this);
    TTARef<CTAPeer> link(pPeer);
    const BOOL bSent = pPeer->SendControl(
        frame, [ref, link](const CTAFrame* pAnswer, const std::string& strError) {
            auto* pJob = static_cast<CTAJob_OpenEx*>(ref.get());
            std::int64_t nSeconds = 0;
            WORD wMillis = 0;
            if (pAnswer && pAnswer->m_wFuncNo == TA_FUNC_TIME &&
                TAParseTimeAnswer(pAnswer->m_body, &nSeconds, &wMillis)) {
                {
                    std::lock_guard<std::mutex> lock(pJob->m_lock);
                    // Stored before Finish, so whoever reacts to the end of the job reads the new
                    // value. The lock is dropped first because Finish must not be entered with it.
                    pJob->m_nServerNow = static_cast<int>(nSeconds);
                }
                pJob->Finish(TAERR_TYPE_NONE, 0, "");
                return;
            }
            // An answer that cannot be read means the two sides disagree on the protocol, so the
            // link is closed. With no answer at all only the job fails here.
            if (pAnswer) link->Close(FALSE, TAERR_UNPACK, TAText("服务器时间应答错误"), TRUE);
            pJob->FinishLocal(TAERR_CONNECT_FAILED,
                              (TAText("获取服务器时间失败: ") +
                               (pAnswer ? std::string(TAText("应答错误")) : strError))
                                  .c_str());
        });
    if (!bSent) FinishLocal(TAERR_CONNECT_FAILED, TAText("获取服务器时间失败: 连接已断开"));
}
