// CMsgNotify: the wake-up of one session type. The session layer calls
// OnMsgNotify on an engine thread whenever it has appended events for the
// bridge; the notifier posts one call of the type's handler to the main
// thread, carrying nothing but the session type, and never waits. Wake-ups
// are not merged: two wake-ups give two handler runs, and a run may find
// the events already drained.
//
// Thread-safety: OnMsgNotify from any thread; the rest on the main thread.
#pragma once

#include <atomic>
#include <memory>

#include <QObject>
#include <QPointer>

#include "SessionManager/appcore/ISession.h"

class SessionMgrBridge;

// A notify handler of the bridge; it receives the session type.
using NotifySelector = void (SessionMgrBridge::*)(int nSessionType);

class CMsgNotify : public kiv::mobile::IMsgNotify {
public:
    CMsgNotify(SessionMgrBridge* pBridge, NotifySelector pfnSelector, int nSessionType);

    void OnMsgNotify() override;

    // The bridge the wake-ups go to; null once it is gone.
    SessionMgrBridge* Bridge() const;
    int SessionType() const { return m_nSessionType; }
    // From now on no wake-up reaches the bridge, also those already posted
    // (main thread).
    void Detach();

private:
    const QPointer<QObject> m_target;
    const NotifySelector m_pfnSelector;
    const int m_nSessionType;
    const std::shared_ptr<std::atomic<bool>> m_pLive;
};
