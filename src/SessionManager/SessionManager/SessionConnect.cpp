// CKIVSession: opening, closing and reopening the link, and the session
// timer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/SessionManager/KIVSession.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;
using kiv::taapi::IJob;

namespace {

// "连接服务器失败" (GBK), the text of an open the engine would not start.
constexpr const char* kConnectFailedText = "\xC1\xAC\xBD\xD3\xB7\xFE\xCE\xF1\xC6\xF7\xCA\xA7\xB0\xDC";

// A paced retry's one-second timer not back after this long is taken as lost.
constexpr std::int64_t kRetryTimerLostSeconds = 5;

}  // namespace

// Starts the opens and lets its result choose the transition. 0 covers an open on its way, a wait
// for the retry timer and a failure already reported here; 1 means that this call leaves no new
// open running. An open the engine refuses to create brings no completion, so the loop counts it
// and tries again at once.
int CKIVSession::ConnectIn(int, int nState, IJob* pJob) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        m_bIsConnected = false;
        m_bIsLogin = false;
        m_bClosePending = false;
    }
    const RetryPace pace = PaceFirstLoginRetry(nState);
    if (pace == RetryPace::Wait) return 0;
    // Opens the engine refused in this call; each counts as a failed attempt.
    int nRefused = 0;
    for (;;) {
        bool bPlain = true;
        {
            std::lock_guard<std::recursive_mutex> lock(m_eventLock);
            // A plain session just counts its attempts. The others ask DecideBalancedOpen for a
            // host, which needs the manager and the background session.
            bPlain = !m_bUseBGBalance || m_bHostFixed || m_bIsBackground;
        }
        bool bGiveUp = false;
        if (bPlain) {
            std::unique_lock<std::recursive_mutex> lock(m_eventLock);
            // The failure behind a spent count was reported by ConnCpl, so giving up here stays
            // silent. With a limit of 3, three calls raise the count to 3 and the fourth puts it
            // back to 0 and returns 1. A short link gets a single attempt.
            if (m_wReConCount >= m_wMaxReConTimes || (m_wReConCount == 1 && m_bShortLink)) {
                m_wReConCount = 0;
                bGiveUp = true;
            } else if (m_bShortLink && m_bHasLogined) {
                lock.unlock();
                ReportConnectFailure(pJob);
                return 1;
            } else {
                ++m_wReConCount;
            }
        } else {
            CKIVSession* pBackground = nullptr;
            {
                char szName[64];
                std::lock_guard<std::recursive_mutex> lock(m_eventLock);
                clibSnprintf(szName, sizeof szName, "%s_BG", m_szSessionName);
                FWLOG(XLOG_INFO, "BestHost 进入后台链接查找主站路径");
                // Comes with a reference, given back after the decision. A null result is logged
                // and tolerated: DecideBalancedOpen then merely skips the search.
                pBackground = FindSessionRef(szName);
            }
            if (!pBackground) FWLOG_CODE(XLOG_ERR, -1, "%s %s", "pSession != NULL", "Must be True");
            bGiveUp = !DecideBalancedOpen(pBackground);
            if (pBackground) pBackground->Release();
        }
        if (bGiveUp) {
            // A retry that waited past the end of the connect window is the
            // failure the caller hears of, as the open before it would have
            // been.
            if (nRefused == 0 && pace != RetryPace::Waited) return 1;
            ReportRefusedOpen();
            return 0;
        }

        {
            std::lock_guard<std::recursive_mutex> lock(m_eventLock);
            // An open already on its way stands; claiming the flag under the lock keeps two
            // threads from starting one each.
            if (m_bOpenPending) return 0;
            m_bOpenPending = true;
            m_tLastExecTime = AppClockNowSeconds();
        }
        if (StartOpen()) return 0;
        CountRefusedOpen();
        WORD wMax = 1;
        {
            std::lock_guard<std::recursive_mutex> lock(m_eventLock);
            // A limit of 0 counts as 1, so the first refusal ends the loop.
            wMax = std::max<WORD>(m_wMaxReConTimes, 1);
            // nRefused bounds the loop, because m_wReConCount cannot during a balanced first
            // login: DecideBalancedOpen puts it back to 0 on each pass. With a limit of 3 the
            // third refusal in this call clears the count and the window and is reported.
            if (++nRefused >= wMax) {
                m_wReConCount = 0;
                m_tRetryStart = 0;
            }
        }
        if (nRefused >= wMax) {
            ReportRefusedOpen();
            return 0;
        }
    }
}

// Spaces the retries of a balanced first login, which are bound by time and not by number and
// would otherwise follow each other without pause. Now lets the open go ahead, Wait leaves it to a
// one-second timer, and Waited marks the pass that comes after that timer. Plain sessions,
// sessions that have logged in and first attempts are not held back.
CKIVSession::RetryPace CKIVSession::PaceFirstLoginRetry(int nState) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        const bool bBalanced = m_bUseBGBalance && !m_bHostFixed && !m_bIsBackground;
        if (!bBalanced || m_bHasLogined || m_wReConCount == 0) return RetryPace::Now;
        if (m_bRetryPaced) {
            // The flag OnTime sets is good for one pass; the next failure has to wait again.
            m_bRetryPaced = false;
            return RetryPace::Waited;
        }
        const std::int64_t tNow = AppClockNowSeconds();
        // A timer that never came back (the engine dropped it) holds no
        // retry for long.
        if (m_pRetryTimer && tNow - m_tRetryTimerStart <= kRetryTimerLostSeconds) return RetryPace::Wait;
        m_pRetryTimer = nullptr;
        // The failure that ended the window was reported: nothing waits.
        const bool bWindowOver = m_tRetryStart && tNow - m_tRetryStart > m_nRetryWindow;
        // After a failure at 100, a retry still at 100 has to wait, while one at 101 goes ahead.
        if (bWindowOver || tNow - m_tLastFailTime >= 1) return RetryPace::Now;
    }
    IJob* pTimer = CreateJob("CTAJob_Time", 0, nState);
    // Without a timer nothing would bring the retry back, so it runs unpaced.
    if (!pTimer) return RetryPace::Now;
    pTimer->Set("Time", 1);
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        // OnTime recognises the retry timer by this pointer, so it is set before the job is run.
        m_pRetryTimer = pTimer;
        m_tRetryTimerStart = AppClockNowSeconds();
    }
    RunJobAfterEvent(pTimer);
    return RetryPace::Wait;
}

// Chooses between a given host and the engine's balancing for the next open and counts the
// attempt. False means no open: the attempts after a login are used up, or the connect window is
// over. Both cases clear the count and the window start, so a later connect begins a new series.
bool CKIVSession::DecideBalancedOpen(CKIVSession* pBackground) {
    const int nNetStatus = m_pAppCore ? m_pAppCore->GetNetStatus() : 0;
    const std::int64_t tNow = AppClockNowSeconds();
    int nClusterID = 0;
    int nHostID = 0;
    bool bAlternative = false;
    bool bGiveUp = false;
    bool bSearch = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        // The number of attempts is a limit only once the session has logged in; before that the
        // window is.
        if (m_wReConCount >= m_wMaxReConTimes && m_bHasLogined) {
            m_wReConCount = 0;
            m_tRetryStart = 0;
            return false;
        }
        if (m_wReConCount != 0 && !m_bHasLogined) {
            // During the first login the session keeps trying until the
            // connect window ends.
            m_wReConCount = 0;
            FWLOG(XLOG_INFO, "Session=%p 登陆过程,一直重试,直到重试超时", this);
        }
        // A start time of 0 means that no window is running. With a window of 30 begun at 100, an
        // attempt at 130 still goes ahead and one at 131 gives up.
        if (m_tRetryStart && tNow - m_tRetryStart > m_nRetryWindow) {
            m_tRetryStart = 0;
            m_wReConCount = 0;
            FWLOG(XLOG_INFO, "[BestHost] 超过网络链接重试时间,停止重试");
            bGiveUp = true;
            // With a network present the background session is still sent to look for a host,
            // which a later connect can use.
            bSearch = nNetStatus != 0;
        }
        nClusterID = std::atoi(m_szClusterID);
        nHostID = m_nHostID;
        bAlternative = m_wReConCount == m_wMaxReConTimes;
    }
    if (bGiveUp) {
        if (bSearch && pBackground) pBackground->Connect();
        return false;
    }

    // The manager reads the core's network status: asked without the lock.
    CKIVSSManager* pManager = m_pManager;
    // Works on local copies, since the manager is called without the lock; a nonzero choice stores
    // the host back below.
    int nChoice = pManager ? pManager->FindBestHost(nClusterID, &nHostID, bAlternative) : 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        // The manager's choice comes first, and the two tests after it can only turn it into
        // balancing. Host 0 stands for no particular host, so it goes with balancing throughout.
        m_bUseBalance = false;
        bSearch = nChoice >= 2 && nChoice <= 4 && nNetStatus != 0;
        if (nChoice == 0) {
            m_bUseBalance = true;
            m_nHostID = 0;
        } else {
            m_nHostID = nHostID;
        }
        // Reached with a nonzero count only after a login, as the first login has put it back to 0
        // above. The first reconnect thus tries the manager's host, and from the second on the
        // engine balances.
        if (nNetStatus != 0 && m_wReConCount != 0) {
            FWLOG(XLOG_INFO, "[BestHost] 有网络且重连超过%d次,启动均衡", m_wMaxReConTimes);
            m_bUseBalance = true;
            m_nHostID = 0;
        }
        if (!m_bLastConnOK && !m_bHasLogined) {
            FWLOG(XLOG_INFO, "[BestHost] 登陆过程,如果上次触发链接失败,后续则恒均衡");
            m_bUseBalance = true;
            m_nHostID = 0;
        }
        // A balanced open that succeeds records its own host in ConnCpl, so a background search
        // beside it is not needed.
        bSearch = bSearch && !m_bUseBalance;
        // Counted after the tests above, which need the number of earlier attempts. The plain path
        // counts in ConnectIn instead.
        ++m_wReConCount;
    }
    if (bSearch && pBackground) pBackground->Connect();
    return true;
}

// Copies the settings under the lock, then builds the open job without it. False means the engine
// made no job; the connect window is then not started, and the caller has to undo the pending
// flag.
bool CKIVSession::StartOpen() {
    char szOpenJobName[32];
    int nUseBalance = 0;
    int nHostID = 0;
    bool bUseBGBalance = false;
    bool bShortLink = false;
    int nReConCount = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        clibSnprintf(szOpenJobName, sizeof szOpenJobName, "%s", m_szOpenJobName);
        nUseBalance = m_bUseBalance ? 1 : 0;
        nHostID = m_nHostID;
        bUseBGBalance = m_bUseBGBalance;
        bShortLink = m_bShortLink;
        nReConCount = m_wReConCount;
    }
    FWLOG(XLOG_INFO, "[Connect]ConnectIn OpenJobName=%s", szOpenJobName);
    FWLOG(XLOG_INFO, "[Connect]开始连接服务器(均衡参数=%d,hostID=%d)", nUseBalance, nHostID);
    IJob* pJob = CreateJob(szOpenJobName, 0, 2);
    if (!pJob) return false;
    pJob->Set("UseBalance", nUseBalance);
    // A given host excludes balancing, so the flag set just above is overwritten, and the local
    // copy follows it for the timeout test below.
    if (nHostID != 0) {
        pJob->Set("HostID", nHostID);
        pJob->Set("UseBalance", 0);
        nUseBalance = 0;
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        clibSnprintf(m_szHostID, sizeof m_szHostID, "%d", nHostID);
    }
    if (bUseBGBalance && !nUseBalance) {
        // Up to 600 the engine reads seconds: one more than the attempts.
        FWLOG(XLOG_INFO, "[BestHost]设置网络超时为%d", nReConCount + 1);
        // The count already includes this attempt: the first open gets 2 seconds, the third 4.
        pJob->Set("BalanceTimeout", nReConCount + 1);
    }
    // Comes last so that a short link's own limits replace the balancing timeout. 4000 lies above
    // the range the engine reads as seconds.
    if (bShortLink) {
        pJob->Set("BalanceTimeout", 4000);
        pJob->Set("JobTimeOut", 4000);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        // Set by the first open of a series and kept by its retries, so the window measures the
        // whole series and not a single attempt.
        if (!m_tRetryStart) m_tRetryStart = AppClockNowSeconds();
    }
    RunJobAfterEvent(pJob);
    return true;
}

// Does for an open without a job what ConnCpl does for a failed one. If the pending flag stayed
// set, the next pass in ConnectIn would take the open as running and return. The cleared
// m_bLastConnOK steers a first login to balancing.
void CKIVSession::CountRefusedOpen() {
    FWLOG(XLOG_WARN, "[Connect]连接作业创建失败 (Client=%p;ClusterID=%s)", GetClient(), m_szClusterID);
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    m_bOpenPending = false;
    m_tLastFailTime = AppClockNowSeconds();
    m_bLastConnOK = false;
}

// No engine job carries this failure, so an empty job is filled with a local connect error and
// reported in its place. If even that job cannot be made, the parked jobs are still replayed but
// no event is delivered.
void CKIVSession::ReportRefusedOpen() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        m_bRestInReConWait = true;
    }
    IJob* pJob = CreateJob("CTAJob_Null", 0, 2);
    if (pJob) {
        pJob->Set("ErrType", static_cast<int>(kiv::taapi::TAERR_TYPE_LOCAL));
        pJob->Set("ErrCode", static_cast<int>(kiv::taapi::TAERR_CONNECT_FAILED));
        pJob->Set("ErrInfo", kConnectFailedText);
    }
    ReportConnectFailure(pJob);
    // Deliver takes a reference of its own for the wait, so this one can go back at once.
    if (pJob) pJob->Release();
}

// Takes the outcome of an open. 1 is a failure that may be retried; 2 is either a rest after an
// unknown cluster or a fresh link that must make way for a cluster switch; 0 is a link that stays,
// or a background session that has closed itself. A null job counts as success.
int CKIVSession::ConnCpl(int, int, IJob* pJob) {
    int nErrType = 0;
    if (pJob) pJob->Get("ErrType", &nErrType);
    CKIVSSManager* pManager = m_pManager;
    kiv::taapi::IClient* pClient = m_pClient;
    const std::int64_t tNow = AppClockNowSeconds();

    // A nonzero type can only have come from the job, so pJob is not null in this branch.
    if (nErrType != 0) {
        int nErrCode = 0;
        pJob->Get("ErrCode", &nErrCode);
        // A cluster the engine's table does not hold fails every open alike:
        // the failure is reported at once and the session rests until it is
        // asked to connect again.
        const bool bNoCluster = nErrType == kiv::taapi::TAERR_TYPE_LOCAL && nErrCode == kiv::taapi::TAERR_NO_CLUSTER;
        bool bRest = false;
        std::string strSwitch;
        bool bReport = false;
        {
            std::lock_guard<std::recursive_mutex> lock(m_eventLock);
            FWLOG(XLOG_INFO, "[Connect]连接服务器失败 (Client=%p;重连次数=%d,HostID=%d,ClusterID=%s)", pClient,
                  m_wReConCount, m_nHostID, m_szClusterID);
            m_bOpenPending = false;
            m_tLastFailTime = tNow;
            m_bLastConnOK = false;
            const bool bStopBalance = m_bHostFixed && m_bSetHostFailStopBalance;
            // The next open is balanced, whatever host failed, unless the host is fixed and set to
            // stop on failure.
            if (!bStopBalance) {
                m_bUseBalance = true;
                m_nHostID = 0;
            }
            if (!m_bIsBackground && m_szPendingClusterID[0] && std::strcmp(m_szPendingClusterID, m_szClusterID) != 0) {
                FWLOG(XLOG_INFO,
                      "[Connect]链接完成后切换主站Client=%p;ClusterID=%s,ChangeClusterID=%s,"
                      "SessionName=%s",
                      pClient, m_szClusterID, m_szPendingClusterID, m_szSessionName);
                // The new cluster starts with a full set of attempts and a new window, so the old
                // cluster's failures do not count against it.
                m_wReConCount = 0;
                m_tRetryStart = tNow;
                strSwitch = m_szPendingClusterID;
            }
            const bool bWindowOver = m_bUseBGBalance && tNow - m_tRetryStart > m_nRetryWindow;
            const bool bSpent = m_wReConCount >= m_wMaxReConTimes || bStopBalance;
            if (bSpent) {
                // Raises the count when a fixed host stops the retries early: with a limit of 3, a
                // first failure takes it from 1 to 3, and the next ConnectIn gives up instead of
                // opening again.
                m_wReConCount = m_wMaxReConTimes;
                if (!m_bHasLogined) m_tRetryStart = 0;
            }
            // A pending switch to another cluster is tried first.
            bRest = bNoCluster && strSwitch.empty();
            if (bRest) {
                FWLOG(XLOG_WARN, "[Connect]服务器分组未配置,停止重连 (Client=%p;ClusterID=%s)", pClient, m_szClusterID);
                m_wReConCount = 0;
                m_tRetryStart = 0;
                m_bRestInReConWait = true;
            }
            // Failures inside a series stay silent. With a limit of 3 and a plain session, the
            // first two go unreported and the third is delivered; a short link reports each one.
            bReport = m_bShortLink || bWindowOver || bSpent || bRest;
        }
        // The name was copied under the lock, so that SetOpt can run without it.
        if (!strSwitch.empty()) SetOpt("ClusterID", strSwitch.c_str());
        if (bReport) ReportConnectFailure(pJob);
        return bRest ? 2 : 1;
    }

    char szEthernetIp[128] = {};
    char szInternetIp[128] = {};
    int nHostID = 0;
    if (pClient) {
        pClient->Get("EthernetIp", szEthernetIp);
        pClient->Get("InternetIp", szInternetIp);
        pClient->Get("HostID", &nHostID);
    }
    int nServerNow = 0;
    bool bRecordBestHost = false;
    bool bBackground = false;
    int nClusterID = 0;
    std::string strSwitch;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        FWLOG(XLOG_INFO, "[Connect]连接服务器成功 Client=%p;ClusterID=%s,SessionName=%s", pClient, m_szClusterID,
              m_szSessionName);
        m_bOpenPending = false;
        clibSnprintf(m_szEthernetIp, sizeof m_szEthernetIp, "%s", szEthernetIp);
        clibSnprintf(m_szInternetIp, sizeof m_szInternetIp, "%s", szInternetIp);
        // This open job is the one asked for the server's time. With the server at 1000 and the
        // local clock at 990 the difference is 10, to be added to local time.
        if (std::strcmp(m_szOpenJobName, "CTAJob_OpenEx") == 0 && pJob) {
            pJob->Get("ServerNow", &nServerNow);
            m_nServerNow = nServerNow;
            m_nServerTimeDiff = m_nServerNow - tNow;
        }
        m_wReConCount = 0;
        m_tRetryStart = 0;
        // Forgets the pacing of the failed attempts, so that a later series does not begin as if
        // it had already waited.
        m_pRetryTimer = nullptr;
        m_bRetryPaced = false;
        m_bIsConnected = true;
        m_bHasConnected = true;
        m_tLastExecTime = tNow;
        m_nHostID = nHostID;
        clibSnprintf(m_szHostID, sizeof m_szHostID, "%d", nHostID);
        FWLOG(XLOG_INFO, "[Connect]连接服务器(Cluster=%s,SessionName=%s,HostID=%d)成功;", m_szClusterID,
              m_szSessionName, nHostID);
        nClusterID = std::atoi(m_szClusterID);
        // Read before m_bUseBalance is cleared in the next line. A host is worth recording when
        // balancing found it; one that was given is known already.
        bRecordBestHost = m_bUseBGBalance && m_bUseBalance;
        m_bUseBalance = false;
        m_bLastConnOK = true;
        bBackground = m_bIsBackground;
        if (!bBackground && m_szPendingClusterID[0] && std::strcmp(m_szPendingClusterID, m_szClusterID) != 0) {
            FWLOG(XLOG_INFO,
                  "[Connect]链接完成后切换主站Client=%p;ClusterID=%s,ChangeClusterID=%s,"
                  "SessionName=%s",
                  pClient, m_szClusterID, m_szPendingClusterID, m_szSessionName);
            strSwitch = m_szPendingClusterID;
        }
    }
    if ((bRecordBestHost || bBackground) && pManager) pManager->RecordBestHost(nClusterID, nHostID);

    // A background session exists to find a host: once that is recorded, it closes its link and
    // delivers nothing.
    if (bBackground) {
        // The main session picks the recorded host up at its next open.
        std::string strMain = m_szSessionName;
        // Cuts the "_BG" that ConnectIn appends: "main_BG" gives "main". A name of three
        // characters or fewer gives an empty one.
        strMain.resize(strMain.size() > 3 ? strMain.size() - 3 : 0);
        char szMainHost[16] = {};
        if (CKIVSession* pMain = FindSessionRef(strMain.c_str())) {
            pMain->GetOpt("HostID", szMainHost, static_cast<int>(sizeof szMainHost));
            pMain->Release();
        }
        {
            std::lock_guard<std::recursive_mutex> lock(m_eventLock);
            FWLOG(XLOG_INFO,
                  "[Connect] 后台连查找最优成功,切换前台链接(Cluster=%s,SessionName=%s,HostID=%d,"
                  "SessionName=%s,MainSessionHostID=%s);",
                  m_szClusterID, m_szSessionName, nHostID, strMain.c_str(), szMainHost);
            // The next search must balance again, not return to the host just found.
            m_bUseBalance = true;
            m_nHostID = 0;
        }
        FireEvent(E_Close, pJob);
        return 0;
    }
    if (!strSwitch.empty()) {
        // The new link closes through E_ChangeNet and reopens on the new
        // cluster.
        SetOpt("ClusterID", strSwitch.c_str());
        return 2;
    }
    return 0;
}

// Asks the engine to close the link. 0 means the close job is on its way, 1 that there is no link,
// a close is already pending or no job could be made. A kickout is delivered first, so the host
// hears of it in all these cases.
int CKIVSession::DisConnect(int nEvent, int nState, IJob* pJob) {
    LogJob("DisConnect", nEvent, nState, pJob);
    if (nEvent == E_PKickout) Deliver(E_PKickout, pJob);
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        if (!m_bIsConnected || m_bClosePending) return 1;
        // Claimed under the lock, so of two callers one creates the job and the other gets 1.
        m_bClosePending = true;
    }
    IJob* pClose = CreateJob("CTAJob_CloseEx", 0, nState);
    if (!pClose) {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        // Taken back, as otherwise later calls would wait for a close that was never started.
        m_bClosePending = false;
        return 1;
    }
    RunJobAfterEvent(pClose);
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    m_wReConCount = 0;
    return 0;
}

// Handles what several events have in common: it keeps the login flag, starts the session timer at
// the first login success and reports a lost link. It returns 0 in all cases, so its transitions
// depend on the event alone.
int CKIVSession::GeneralCL(int nEvent, int nState, IJob* pJob) {
    if (m_bClosed) return 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        if (nEvent == E_AbortLogin || nEvent == E_Exit || nEvent == E_DisCon) m_bIsLogin = false;
    }
    if (nEvent == E_LoginSuccess) {
        int nTick = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(m_eventLock);
            // A relogin finds the timer running and must not start a second one. The flag is set
            // before the job exists and taken back if none can be made, so the next login tries
            // again.
            if (m_bTimerStarted) return 0;
            m_bTimerStarted = true;
            nTick = m_nTickSeconds;
        }
        LogJob("GeneralCL RunTimeJob", nEvent, nState, pJob);
        IJob* pTimer = CreateJob("CTAJob_Time", 0, nState);
        if (!pTimer) {
            std::lock_guard<std::recursive_mutex> lock(m_eventLock);
            m_bTimerStarted = false;
            return 0;
        }
        pTimer->Set("Time", nTick);
        pTimer->Execute();
        pTimer->Release();
    } else if (nEvent == E_DisCon) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_eventLock);
            if (nState == SS_Idle && pJob) {
                FWLOG(XLOG_INFO, "[Connect]连接服务器失败 E_DisCon Client=%p ClusterID=%s;初始过程断开", GetClient(),
                      m_szClusterID);
            }
            // Cleared before the report, so that an Execute called from a hook finds the link down
            // and a later link can be closed again.
            m_bIsConnected = false;
            m_bIsLogin = false;
            m_bClosePending = false;
        }
        if (nState == SS_Idle && pJob) pJob->Set("JobType", 1);
        ReportConnectFailure(pJob);
    }
    return 0;
}

int CKIVSession::DisConnCpl(int nEvent, int nState, IJob* pJob) {
    LogJob("DisConnCpl", nEvent, nState, pJob);
    std::lock_guard<std::recursive_mutex> lock(m_eventLock);
    m_bIsConnected = false;
    m_bIsLogin = false;
    // The timed reconnect in OnTime counts from here: with m_nTimingTime at 10 and a close at 100,
    // it fires at the first tick from 111 on.
    m_tLastFailTime = AppClockNowSeconds();
    m_wReConCount = 0;
    return 0;
}

// Closes the link without the checks and the pending flag of DisConnect, and leaves the connection
// flags as they are. 1 means that no close job could be made.
int CKIVSession::Dormancy(int nEvent, int nState, IJob* pJob) {
    LogJob("Dormancy", nEvent, nState, pJob);
    IJob* pClose = CreateJob("CTAJob_Close", 0, nState);
    if (!pClose) return 1;
    RunJobAfterEvent(pClose);
    return 0;
}

void CKIVSession::ReportConnectFailure(IJob* pJob) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        if (m_bIsBackground) return;
    }
    // The jobs kept until the login run now and fail in the engine instead
    // of waiting.
    ReplayQueuedAs(SS_LoginOK);
    if (!pJob) return;
    const int nState = GetState();
    // The job type is reused to tell the receiver in which state the failure came.
    pJob->Set("JobType", nState);
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        FWLOG(XLOG_INFO,
              "[Connect]连接服务器失败 E_DisCon Client=%p;ClusterID=%s,SessionName=%s 重连次数=%d,"
              "dwJobType=%d",
              GetClient(), m_szClusterID, m_szSessionName, m_wReConCount, 0);
    }
    Deliver(E_DisCon, pJob);
}

// Serves two timers: the one-second timer of a paced retry, known by its pointer, and the
// repeating session timer, which closes idle links and reconnects lost ones.
void CKIVSession::OnTime(IJob* pJob) {
    if (!pJob) return;
    {
        // A paced retry goes on whether or not its timer joined the chain.
        std::unique_lock<std::recursive_mutex> lock(m_eventLock);
        if (pJob == m_pRetryTimer) {
            m_pRetryTimer = nullptr;
            m_bRetryPaced = true;
            // FireEvent runs actions that open links and call the manager, so the lock is given up
            // first.
            lock.unlock();
            FireEvent(E_ConnectRetry, nullptr);
            return;
        }
    }
    int nErrType = 0;
    pJob->Get("ErrType", &nErrType);
    if (nErrType != 0) {
        // A timer that could not join the engine's chain (10005) is not run
        // again; the next login starts it anew.
        int nErrCode = 0;
        pJob->Get("ErrCode", &nErrCode);
        FWLOG(XLOG_WARN, "CKIVSession OnTime Session=%p,Client=%p 定时作业失败(%d:%d)", this, GetClient(), nErrType,
              nErrCode);
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        m_bTimerStarted = false;
        return;
    }
    int nFire = E_None;
    int nTick = 0;
    bool bRunAgain = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_eventLock);
        const std::int64_t tNow = AppClockNowSeconds();
        if (m_dwConnOption & CO_LAZYCON) {
            FWLOG(XLOG_INFO, "CKIVSession OnTime CO_LAZYCON Session=%p,Client=%p,Job=%p", this, GetClient(), pJob);
            // A lazy link is reopened on demand, so the timed reconnect is switched off; the test
            // below can then not replace the idle close. With a timeout of 60 and the last use at
            // 100, the link is kept at 160 and closed at 161.
            m_bTimingReConn = false;
            if (tNow - m_tLastExecTime > m_nLazyTimeOut && m_bIsConnected) nFire = E_TODisCon;
        }
        if (m_bTimingReConn && tNow - m_tLastFailTime > m_nTimingTime && !m_bIsConnected) nFire = E_Connect;
        nTick = m_nTickSeconds;
        bRunAgain = m_bHasLogined;
    }
    // The event is chosen under the lock and fired after it.
    if (nFire != E_None) FireEvent(nFire, pJob);
    if (bRunAgain) {
        // The same job runs again with the tick just read, so a changed tick takes effect from the
        // next round.
        pJob->Set("Time", nTick);
        pJob->Execute();
    }
}
