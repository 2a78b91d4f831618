// kiv::mobile::ISession and ISessionManager: the session layer as the
// application core, its services and the session bridge use it, IMsgNotify,
// the wake-up a session gives its host, and the numbers of the session's
// events and states. The session manager (CKIVSSManager) and its sessions
// (CKIVSession, SessionManager/SessionManager/) implement these.
//
// Threads: the host's main thread creates sessions and executes jobs;
// sessions call their hooks and notifiers on engine threads.
//
// Locks: a session has an event lock and its state machine's lock, taken in
// that order; a session may take the manager's lock while it holds its event
// lock, never the reverse: the manager calls no session while it holds its
// own lock.
#pragma once

#include <cstdint>

#include "SessionManager/appcore/IEventHook.h"
#include "SessionManager/appcore/IObject.h"

struct JsonVariant;

namespace kiv::taapi {
class IClient;
class IEngine;
class IJob;
class IJobQueue;
}  // namespace kiv::taapi

namespace kiv::mobile {

class ISessionManager;

// The events of a session's state machine; the ones delivered to hooks and
// the host are 8, 9, 16, 17, 18, 19, 20 and 23. Numbers 15, 22, 24 and 26
// are not used.
enum SessionEventNo : int {
    E_Init = 1,
    E_Connect = 2,
    E_Close = 3,
    E_LoginSuccess = 4,
    E_AbortLogin = 5,
    E_Execute = 6,
    E_Exit = 7,
    E_ExitStart = 8,
    E_ExitComplete = 9,
    E_TODisCon = 10,
    E_ReConnect = 11,
    E_PreRunExecute = 12,
    E_ConnectRetry = 13,
    E_OpenComplete = 14,
    E_JobComplete = 16,
    E_PKickout = 17,
    E_Connected = 18,
    E_ReConnected = 19,
    E_DisCon = 20,
    E_Time = 21,
    E_Push = 23,
    E_ChangeNet = 25,
    E_SessionLoginSuccess = 27,
    E_None = 28,
};

// The states of a session (4 is not used).
enum SessionState : int {
    SS_Idle = 1,       // no link, nothing in progress
    SS_Logining = 2,   // the link is up, the caller's login is in progress
    SS_Connect = 3,    // an open is being decided or is in flight
    SS_LoginOK = 5,    // logged in, jobs are sent
    SS_ReConWait = 6,  // the link is lost; waiting for a reconnect trigger
    SS_Exit = 7,       // exiting or exited
};

// Connection options of ISession::Init.
enum : DWORD {
    CO_LAZYCON = 0x40,     // drop an idle link; never reconnect by timer
    CO_BACKGROUND = 0x80,  // a background session that only searches hosts
};

class IMsgNotify {
public:
    // Wakes the host without waiting; it then takes the session's events.
    virtual void OnMsgNotify() = 0;
    virtual ~IMsgNotify() = default;
};

// A named connection to a cluster of servers. Options the core and the
// services use: SetOpt "ChangeNet" (int network type), "UseBalance" (int
// flag), "HostID" (const char* host); GetOpt "ClusterID" (char* buffer, int
// size 32), "ServerNow" (char* buffer, int size: "%d" of the server clock).
class ISession : public IReferObject {
public:
    // Sends the job (its hooks first, then the session's state machine) ->
    // 0 when the job is on its way, else the core's result code.
    virtual int Execute(kiv::taapi::IJob* pJob) = 0;
    // A new job of the class with one reference for the caller, its
    // "JobType" set (and "JobTimeOut" but for the open jobs); null for an
    // unknown class.
    virtual kiv::taapi::IJob* CreateJob(const char* pszClassName, std::int64_t nJobData, int nJobType) = 0;
    // Hooks of this session; a hook already present is not added twice.
    virtual int AddEventHook(IEventHook* pHook) = 0;
    virtual int RemoveEventHook(IEventHook* pHook) = 0;
    // Delivers an event as if it had been received: events 16, 20 and 23 pass
    // the after-receive hooks (last added first; 1 stops them), then reach
    // the host as the answer of the event's job.
    virtual int OnRecvAfter(SessionEvent* pEvent, BOOL bFlag) = 0;
    // The name the session was created with.
    virtual const char* GetSessionName() = 0;
    // The login-committed flag: set by a committed login, cleared by an
    // aborted one, at exit and on a connection failure.
    virtual BOOL IsLogin() = 0;
    // True while the session's connection is established.
    virtual BOOL IsConnected() = 0;
    // The job type a service's local answer is created with; receives the
    // arguments of CDataServiceBase::PostLocalAnswer.
    virtual int GetLocalAnsJobType(JsonVariant* hContent, const char* pszName, const char* pszContentType,
                                   int nErrorCode, const char* pszErrorText, bool bSetError) = 0;

    // Keeps the notifier and connection options (CO_*), creates the engine
    // client of the cluster -> TRUE; FALSE (the session refuses every
    // action) when the engine refuses the client.
    virtual BOOL Init(IMsgNotify* pNotify, DWORD dwConnOption, const char* pszClusterID) = 0;
    // Closes the session; with bDetach at once and unregistered from the
    // manager.
    virtual int Exit(BOOL bDetach) = 0;
    // Fire E_Connect, E_ReConnect, E_ExitStart, E_ExitComplete -> the state
    // machine's result.
    virtual int Connect() = 0;
    virtual int ReConnect() = 0;
    // Marks the login done (E_LoginSuccess), then runs the jobs kept until
    // the login.
    virtual int CommitLoginSuccess() = 0;
    // Clears the login (E_AbortLogin), then tells every hook
    // (OnSessionLoginAbort).
    virtual int AbortLoginOperator() = 0;
    virtual int ExitStart() = 0;
    virtual int ExitComplete() = 0;
    // The current state (SS_*).
    virtual int GetState() = 0;
    // A job that finishes into the manager's "Sync" queue instead of coming
    // back as an event: its creator takes it from GetSyncJobQueue().
    virtual kiv::taapi::IJob* CreateSyncJob(const char* pszClassName, std::int64_t nJobData, int nJobType) = 0;
    virtual ISessionManager* GetSessionManager() = 0;
    virtual kiv::taapi::IEngine* GetEngine() = 0;
    // The session's engine client; null before Init.
    virtual kiv::taapi::IClient* GetClient() = 0;
    virtual int RemoveAllEventHooks() = 0;
    // Takes the oldest record of the session's own event list (kept when
    // its option "PushQueueTag" is set) -> TRUE; the job's reference passes
    // to the caller. FALSE, the record untouched, when the list is empty.
    virtual BOOL PopEvent(SessionEvent* pEvent) = 0;
    // The link's local address and the address the server saw, as of the
    // last successful open ("" before), cut to the buffer.
    virtual void GetEthernetIp(char* pszBuffer, int nSize) = 0;
    virtual void GetInternetIp(char* pszBuffer, int nSize) = 0;
    // Has logged in at least once; the link came up since the last exit;
    // the session refuses every action.
    virtual BOOL HasLogined() = 0;
    virtual BOOL HasConnected() = 0;
    virtual BOOL IsClosed() = 0;
};

// The one session manager of the process. Options: SetOpt "SetLogLevel"
// (int level, passed to the engine); GetOpt "RSManager" (CSysRSManager**),
// "GetBestHost" (int cluster, int* host: 0 when none is known).
class ISessionManager : public IObject {
public:
    // Creates and starts the engine with the configuration text -> 0; 10 when
    // the engine cannot be created, 11 when it cannot be started.
    virtual int Init(const char* pszConfigXml) = 0;
    // Shuts the engine down; the core deletes the manager afterwards.
    virtual int Exit() = 0;
    // The session of that name, created when absent; the manager keeps it
    // registered (and referenced) until DestroySession. The pointer is
    // borrowed: a holder takes its own reference.
    virtual ISession* CreateSession(const char* pszName) = 0;
    // Unregisters and releases the session of that name; nothing for an
    // unknown name.
    virtual void DestroySession(const char* pszName) = 0;
    // The registered session of that name (borrowed), or null.
    virtual ISession* FindSession(const char* pszName) = 0;
    virtual kiv::taapi::IEngine* GetEngine() = 0;
    // Hooks of every session of the manager.
    virtual int AddEventHook(IEventHook* pHook) = 0;
    virtual int RemoveEventHook(IEventHook* pHook) = 0;

    // Unregisters the session (its detaching Exit calls this).
    virtual void DetachSession(ISession* pSession) = 0;
    // The registered session whose engine client is the client (borrowed),
    // or null.
    virtual ISession* FindSessionByClient(kiv::taapi::IClient* pClient) = 0;
    // Takes the oldest record of the manager's event list (sessions whose
    // "PushQueueTag" is 0 fill it); the job's reference passes to the
    // caller. FALSE, the record untouched, when the list is empty; otherwise
    // whether the record's session is still registered.
    virtual BOOL PopEvent(SessionEvent* pEvent) = 0;
    // Appends a copy of the record, taking a reference to its job.
    virtual void PushEvent(SessionEvent* pEvent) = 0;
    // The engine's default completion queue and the "Sync" queue (no
    // reference for the caller).
    virtual kiv::taapi::IJobQueue* GetJobQueue() = 0;
    virtual kiv::taapi::IJobQueue* GetSyncJobQueue() = 0;
};

}  // namespace kiv::mobile
