// CKIVSession: one named connection of the application to a cluster of
// servers. It owns one TA-engine client, drives it through its state machine
// (CSStateMachine over the shared 53-row table of SessionTable.cpp) and runs
// the callers' jobs on it.
//
// The road of a job: Execute -> send-before hooks (first added first; one
// that answers 1 takes the job) -> by state: sent (E_Execute, InExecute),
// kept until the login (option "UseJobCache"), refused, or a connect started
// -> engine -> the manager's job pump -> E_JobComplete -> RevcJob ->
// OnRecvAfter -> after-receive hooks (last added first; one that answers 1
// stops the record) -> time-out count -> the session's event list (option
// "PushQueueTag" set) or the manager's -> one OnMsgNotify per record -> the
// host's PopEvent.
//
// Events the host receives: 8 exit start and 9 exit complete (on a
// "CTAJob_Null" job of type 7), 16 a finished job, 17 a kick-out, 18 the
// first connect and 19 a connect after a login, 20 a failed connect or a
// dropped link, 23 a push.
//
// Who reopens a link. The engine never reopens a link by itself; after its
// "CTAJob_Closed" (E_DisCon) the session does, on this schedule:
// - In SS_LoginOK and SS_Connect, ConnectIn opens at once, with at most
//   MaxReConTimes (2) attempts in a series; the caller hears only of the
//   final failure (event 20). A balanced session (UseBGBalance, host not
//   fixed) keeps trying during its first login until RetryWindow (30 s)
//   after the first open of the series.
// - In SS_Idle, SS_Logining, SS_ReConWait and SS_Exit the drop reaches the
//   caller as event 20 and the next open waits for a trigger.
// - Triggers in SS_ReConWait: a job through Execute (kept with UseJobCache,
//   else failed 100/20000); ReConnect, Connect or the option "ChangeNet";
//   the timer's timed reconnect: more than TimingTime (30 s) after
//   LastFailTime, checked every TickSeconds (3 s) from the first login on.
// - CO_LAZYCON sessions never reconnect by timer; they drop a link idle for
//   more than LazyTimeOut (600 s).
// - Jobs that fail 7/10004 are delivered as failed answers and reset the
//   time-out count; they start nothing themselves: the "CTAJob_Closed" the
//   engine posts with them does. MaxTimeOutTimes (8) engine time-outs
//   (7/10001) in a row drop the link (E_TODisCon) to SS_ReConWait.
// - An open job the engine will not create counts as a failed attempt; when
//   the attempts are spent the caller receives event 20 and the session
//   rests in SS_ReConWait.
//
// Jobs of CreateSyncJob finish into the manager's "Sync" queue, which
// nothing pumps: their creator takes them through GetSyncJobQueue().
//
// Time: every time read comes from AppClockNowSeconds, so tests move a fake
// clock.
//
// Locks: the event lock (marks, options, hooks, event list) is taken before
// the state machine's lock; neither is held while an action's engine call,
// a hook or the notifier runs. The session may take the manager's lock
// while holding its event lock (best hosts, the manager's event list),
// never the reverse.
//
// Thread-safety: operations are called from the host's thread and from the
// engine threads of the job pump; the reference count is atomic.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SessionManager/SessionManager/SStateMachine.h"
#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/appcore/ISession.h"

class CKIVSSManager;

// The action routines of the session's table.
enum SessionAction : int {
    SA_None = 0,
    SA_OnInit,
    SA_Pass,
    SA_GeneralCL,
    SA_DisConnect,
    SA_ConnectIn,
    SA_ConnCpl,
    SA_DisConnCpl,
    SA_Dormancy,
    SA_InNotify,
    SA_InExecute,
    SA_RevcJob,
    SA_InExitStart,
    SA_InExit,
    SA_OnSessionLoginSuccess,
};

// A job that cannot run while the session reconnects comes back with this
// error type, code and text ("系统重连中,请稍后!", GBK).
inline constexpr int kReconnectingErrType = 100;
inline constexpr int kReconnectingErrCode = 20000;
inline constexpr const char* kReconnectingText = "\xCF\xB5\xCD\xB3\xD6\xD8\xC1\xAC\xD6\xD0,\xC7\xEB\xC9\xD4\xBA\xF3!";

// The shared table of every session: 53 rows.
const StateRow* GetSessionTable(WORD* pwCount);

// The twelve identity values, in the order the client receives them.
struct IdentityBlock {
    char szValue1[32] = "Client";
    char szValue2[32] = "Client.v1";
    int nValue3 = 37;
    char szVersion[32] = "1.0.0";
    int nValue5 = 1234;
    int nValue6 = 1;
    int nValue7 = 2;
    int nValue8 = 1;
    int nValue9 = 2;
    char szValue10[128] = "KIV";
    char szValue11[32] = {};  // the session name at Init
    char szValue12[32] = {};
};

class CKIVSession : public CSStateMachine, public kiv::mobile::ISession {
public:
    CKIVSession(CKIVSSManager* pManager, const char* pszName, kiv::mobile::IAppCore* pAppCore);
    // Gives back the jobs of the event list and of the login queue, then the
    // client.
    ~CKIVSession() override;

    // kiv::mobile::IObject. Options (SetOpt, values after the key):
    //   "ConnOption" DWORD; "HostID" const char* (fixes the host; E_ChangeNet
    //   when it changes); "TODisCon"; "DisConnect" (E_ChangeNet); "ChangeNet"
    //   int (E_ChangeNet when the link is down and the value is not 0);
    //   "LazyTimeOut" int seconds (0 gives 60); "MaxReConTimes" int;
    //   "ClientInfo" const char*, const char*, int, const char*, int,
    //   const char*, const char*, const char*, int (identity values 1, 2, 3,
    //   4, 9, 10, 11, 12, 7); "SessionName", "OpenJobName", "YYS",
    //   "ClassName", "ClusterID" const char*; "Separator" int (a byte);
    //   "TimingReConn", "TimingTime", "UseBalance", "UseJobCache",
    //   "JobTimeOut" int; "PushQueueTag", "MaxTimeOutTimes" int (16-bit);
    //   "UseIPV6", "UseBGBalance" int (lowest bit); "SetBestHost",
    //   "ShortLink", "LastExecTime" (no value); any other key const char*,
    //   kept in the property map.
    // GetOpt (key, char* buffer, int size): "ConnOption", "LazyTimeOut",
    //   "MaxReConTimes", "HostID", "ServerNow", "ClusterID", or a kept key.
    int SetOpt(const char* pszKey, ...) override;
    int GetOpt(const char* pszKey, ...) override;

    // kiv::mobile::IReferObject.
    LONG AddRef() override;
    LONG Release() override;

    // kiv::mobile::ISession.
    BOOL Init(kiv::mobile::IMsgNotify* pNotify, DWORD dwConnOption, const char* pszClusterID) override;
    int Exit(BOOL bDetach) override;
    int Connect() override;
    int ReConnect() override;
    int CommitLoginSuccess() override;
    int AbortLoginOperator() override;
    int ExitStart() override;
    int ExitComplete() override;
    // 0 on the way (sent, queued, taken by a hook, or delivered back as
    // failed); 19 before the first login for a job whose type is not 2; 20
    // when idle (a connect starts, the job is not kept) or closed (nothing
    // happens); else the result of firing or queueing its event.
    int Execute(kiv::taapi::IJob* pJob) override;
    int GetState() override;
    kiv::taapi::IJob* CreateJob(const char* pszClassName, std::int64_t nJobData, int nJobType) override;
    kiv::taapi::IJob* CreateSyncJob(const char* pszClassName, std::int64_t nJobData, int nJobType) override;
    kiv::mobile::ISessionManager* GetSessionManager() override;
    kiv::taapi::IEngine* GetEngine() override { return m_pEngine; }
    kiv::taapi::IClient* GetClient() override { return m_pClient; }
    int AddEventHook(kiv::mobile::IEventHook* pHook) override;
    int RemoveEventHook(kiv::mobile::IEventHook* pHook) override;
    int RemoveAllEventHooks() override;
    BOOL PopEvent(kiv::mobile::SessionEvent* pEvent) override;
    int OnRecvAfter(kiv::mobile::SessionEvent* pEvent, BOOL bFlag) override;
    void GetEthernetIp(char* pszBuffer, int nSize) override;
    void GetInternetIp(char* pszBuffer, int nSize) override;
    const char* GetSessionName() override { return m_szSessionName; }
    BOOL IsLogin() override { return m_bIsLogin; }
    BOOL HasLogined() override { return m_bHasLogined; }
    BOOL IsConnected() override { return m_bIsConnected; }
    BOOL HasConnected() override { return m_bHasConnected; }
    BOOL IsClosed() override { return m_bClosed; }
    // 5, the job type of requests, so local answers route like answers.
    int GetLocalAnsJobType(JsonVariant* hContent, const char* pszName, const char* pszContentType, int nErrorCode,
                           const char* pszErrorText, bool bSetError) override;

    // The job pump's half: turns a finished job of this session's client
    // into an event of its state machine (E_Time goes to OnTime).
    void OnJobEvent(kiv::taapi::IJob* pJob);
    // The event of a finished job's class: the class table, then the push
    // classes (17 for push type 102, else 23), else 16.
    static int JobToEvent(const char* pszClassName, kiv::taapi::IJob* pJob);

    // The session's own firing: the state machine's; then, when an action
    // asked for it, the close after the event or the rest in SS_ReConWait;
    // then, at the outermost event of the thread, what the actions left for
    // after it (RunAfterEvent).
    int FireEvent(int nEvent, void* pParam);
    // The manager is going: the session stops reaching it.
    void DetachFromManager();

protected:
    int OnAction(int nAction, int nEvent, int nState, void* pParam) override;
    void OnQueuedDropped(const QueuedEvent& entry) override;

private:
    using HookList = std::vector<kiv::mobile::IEventHook*>;

    // Actions (SessionConnect.cpp).
    int ConnectIn(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int ConnCpl(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int DisConnect(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int GeneralCL(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int DisConnCpl(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int Dormancy(int nEvent, int nState, kiv::taapi::IJob* pJob);
    void ReportConnectFailure(kiv::taapi::IJob* pJob);
    void OnTime(kiv::taapi::IJob* pJob);
    // ConnectIn's choice between balancing and a best host for a main
    // session that balances in the background -> false to give up (1).
    bool DecideBalancedOpen(CKIVSession* pBackground);
    // A balanced main session keeps retrying during its first login; a
    // retry that would start in the second its last open failed waits for
    // a one-second "CTAJob_Time" job first, so that a host refusing at once
    // is asked about once a second instead of hundreds of times. Wait: this
    // ConnectIn waits (the timer's OnTime retries); Waited: it is the retry
    // that waited; Now: it opens without waiting.
    enum class RetryPace { Now, Wait, Waited };
    RetryPace PaceFirstLoginRetry(int nState);
    // Starts the open job; false when the engine would not create it.
    bool StartOpen();
    // An open that could not start counts as a failed attempt.
    void CountRefusedOpen();
    // The event-20 record of an open the engine refused.
    void ReportRefusedOpen();

    // Actions (SessionExecute.cpp).
    int InExecute(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int RevcJob(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int InNotify(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int InExitStart(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int InExit(int nEvent, int nState, kiv::taapi::IJob* pJob);
    int OnSessionLoginSuccess();
    // Delivers a record {event, this, job} through OnRecvAfter, after the
    // event being fired (RunAfterEvent), so records reach the hooks and the
    // host in the order they were made.
    void Deliver(int nEvent, kiv::taapi::IJob* pJob);
    // A "CTAJob_Null" of type 7 carrying the text, delivered as the event.
    void DeliverExitRecord(int nEvent, const char* pszText);

    // Options (SessionOptions.cpp).
    int SetOptV(const char* pszKey, va_list args);
    // "ClusterID": the switch now, or when the open in flight completes.
    void SwitchCluster(const char* pszClusterID);
    // "UseBGBalance": the background session "%s_BG" set up.
    void SetUpBackground();
    void SendIdentity();
    // Open jobs on an IPv6-only network with address synthesis get
    // "UseIPV6" and "IPV4ToIPV6"; balanced opens on a carrier network "YYS".
    void PrepareOpenJob(kiv::taapi::IJob* pJob);

    // Runs the work once the outermost event being fired on this thread has
    // made its state changes (at once when no event is being fired), so an
    // open or a close that finishes at once on an engine thread never meets
    // the state the session is leaving, and the host hears of a failed
    // connect when the session already rests.
    static void RunAfterEvent(std::function<void()> work);
    // The same for running a job (the caller's reference is taken over).
    static void RunJobAfterEvent(kiv::taapi::IJob* pJob);
    HookList CopyHooks();
    // The session of that name in the manager, with a reference; null when
    // none.
    CKIVSession* FindSessionRef(const char* pszName);
    void LogJob(const char* pszWhat, int nEvent, int nState, kiv::taapi::IJob* pJob);

    std::atomic<LONG> m_nRefs{0};
    std::atomic<CKIVSSManager*> m_pManager;
    kiv::mobile::IAppCore* m_pAppCore;
    kiv::taapi::IEngine* m_pEngine;
    std::atomic<kiv::taapi::IClient*> m_pClient{nullptr};  // one reference held
    kiv::mobile::IMsgNotify* m_pNotify = nullptr;

    std::recursive_mutex m_eventLock;  // everything below
    char m_szEthernetIp[128] = {};
    char m_szInternetIp[128] = {};
    IdentityBlock m_identity;
    char m_szSessionName[48] = {};
    std::atomic<bool> m_bIsConnected{false};
    std::atomic<bool> m_bHasConnected{false};
    std::atomic<bool> m_bIsLogin{false};
    std::atomic<bool> m_bHasLogined{false};
    DWORD m_dwConnOption = 0;
    char m_szHostID[8] = {};
    int m_nHostID = 0;
    int m_nLazyTimeOut = 600;
    std::map<std::string, std::string> m_properties;
    WORD m_wReConCount = 0;
    WORD m_wMaxReConTimes = 2;
    bool m_bHostFixed = false;
    char m_szYYS[8] = {};
    std::int64_t m_tLastExecTime;
    char m_szClusterID[32] = {};
    char m_szOpenJobName[32] = "CTAJob_OpenEx";
    char m_szClassName[32] = "CT_INET";
    BYTE m_cSeparator = 0;
    bool m_bTimingReConn = true;
    int m_nTimingTime = 30;
    std::int64_t m_tLastFailTime;
    int m_nTickSeconds = 3;
    bool m_bUseBalance = true;
    std::atomic<bool> m_bClosed{true};
    bool m_bCloseAfterEvent = false;
    WORD m_wPushQueueTag = 0;
    bool m_bTimerStarted = false;
    // The timer job a paced retry waits on (compared only, never used) and
    // when it started, and the mark that the retry it fired has waited.
    const kiv::taapi::IJob* m_pRetryTimer = nullptr;
    std::int64_t m_tRetryTimerStart = 0;
    bool m_bRetryPaced = false;
    bool m_bUseJobCache = false;
    WORD m_wTimeOutCount = 0;
    WORD m_wMaxTimeOutTimes = 8;
    int m_nJobTimeOut = -1;
    bool m_bUseIPV6 = false;
    bool m_bUseBGBalance = false;
    bool m_bIsBackground = false;
    bool m_bSetHostFailStopBalance = false;
    bool m_bLastConnOK = true;
    HookList m_hooks;
    std::int64_t m_nServerNow = 0;
    std::int64_t m_nServerTimeDiff = 0;
    int m_nRetryWindow = 30;
    std::int64_t m_tRetryStart = 0;
    char m_szPendingClusterID[32] = {};
    bool m_bOpenPending = false;
    bool m_bShortLink = false;
    bool m_bClosePending = false;
    // Set when opens were refused until the attempts were spent, or the
    // cluster is not configured: the session then rests in SS_ReConWait once
    // the event ends.
    bool m_bRestInReConWait = false;
    std::deque<kiv::mobile::SessionEvent> m_events;  // one job reference each
};
