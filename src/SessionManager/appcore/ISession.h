// kiv::mobile::ISession and ISessionManager: the session layer as the
// application core and its services use it, and IMsgNotify, the wake-up a
// session gives its host. The session manager (CKIVSSManager) and its
// sessions (CKIVSession) implement these; their own further operations are
// declared with them.
//
// Threads: the host's main thread creates sessions and executes jobs;
// sessions call their hooks and notifiers on engine threads.
#pragma once

#include <cstdint>

#include "SessionManager/appcore/IEventHook.h"
#include "SessionManager/appcore/IObject.h"

struct JsonVariant;

namespace kiv::taapi {
class IEngine;
class IJob;
}  // namespace kiv::taapi

namespace kiv::mobile {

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
    virtual kiv::taapi::IJob* CreateJob(const char* pszClassName, std::int64_t nJobData,
                                        int nJobType) = 0;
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
    virtual int GetLocalAnsJobType(JsonVariant* hContent, const char* pszName,
                                   const char* pszContentType, int nErrorCode,
                                   const char* pszErrorText, bool bSetError) = 0;
};

// The one session manager of the process. Options: SetOpt "SetLogLevel"
// (int level, passed to the engine); GetOpt "RSManager" (CSysRSManager**).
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
};

}  // namespace kiv::mobile
