// kiv::mobile::IEventHook: what a session tells the objects hooked into it
// (services, clients, the answer cache), and CEventHookBase, the hook that
// answers every event with 0.
//
// A session calls its hooks on engine threads:
// - OnSessionLoginSuccess when it commits a login, OnSessionLoginAbort when
//   the login is aborted, OnSessionExit when a logged-in session exits: every
//   hook in registration order; results ignored.
// - OnSendBefore before it hands a job to the engine (event 6), hooks in
//   registration order: 1 means the hook has taken the job (it is not sent,
//   later hooks are not asked).
// - OnRecvAfter for a finished job (16), a failed connection (20) and a push
//   (23), hooks from the last registered to the first: 1 stops the walk and
//   the event goes no further.
#pragma once

#include "vezeveza/gnu2win.h"

namespace kiv::taapi {
class IJob;
}

namespace kiv::mobile {

class ISession;
class IAppCore;

// Event numbers the hooks see.
enum : int {
    SESSION_EVENT_SEND_BEFORE = 6,
    SESSION_EVENT_JOB_COMPLETE = 16,
    SESSION_EVENT_CONNECT_FAILED = 20,
    SESSION_EVENT_PUSH = 23,
};

// One event of a session, handed to the hooks by pointer.
struct SessionEvent {
    int nEvent;
    ISession* pSession;
    kiv::taapi::IJob* pJob;
};

class IEventHook {
public:
    virtual const char* GetHookName() = 0;
    virtual int OnSessionLoginSuccess(ISession* pSession) = 0;
    virtual int OnSessionLoginAbort(ISession* pSession) = 0;
    virtual int OnSessionExit(ISession* pSession) = 0;
    virtual int OnSendBefore(ISession* pSession, SessionEvent* pEvent) = 0;
    virtual int OnRecvAfter(ISession* pSession, SessionEvent* pEvent) = 0;
    virtual ~IEventHook() = default;
};

class CEventHookBase : public IEventHook {
public:
    // The name is cut to 47 characters.
    CEventHookBase(const char* pszHookName, IAppCore* pOwner);

    const char* GetHookName() override { return m_szHookName; }
    int OnSessionLoginSuccess(ISession*) override { return 0; }
    int OnSessionLoginAbort(ISession*) override { return 0; }
    int OnSessionExit(ISession*) override { return 0; }
    int OnSendBefore(ISession*, SessionEvent*) override { return 0; }
    int OnRecvAfter(ISession*, SessionEvent*) override { return 0; }

protected:
    void SetHookName(const char* pszHookName);

    char m_szHookName[48] = {};
    IAppCore* m_pOwner;
};

}  // namespace kiv::mobile
