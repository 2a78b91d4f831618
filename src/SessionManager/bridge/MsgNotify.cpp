#include "SessionManager/bridge/MsgNotify.h"

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "ui/platform/Timer.h"

CMsgNotify::CMsgNotify(SessionMgrBridge* pBridge, NotifySelector pfnSelector, int nSessionType)
    : m_target(pBridge),
      m_pfnSelector(pfnSelector),
      m_nSessionType(nSessionType),
      m_pLive(std::make_shared<std::atomic<bool>>(true)) {}

void CMsgNotify::OnMsgNotify() {
    // The guard is copied here and read on the main thread, where the bridge
    // lives and dies, so a bridge that has gone by then is never called.
    // A notifier detached by then (its session is being quit) wakes nobody.
    kiv::platform::postToMain([target = m_target, live = m_pLive, pfnSelector = m_pfnSelector, nType = m_nSessionType] {
        if (!live->load()) return;
        if (auto* pBridge = static_cast<SessionMgrBridge*>(target.data())) (pBridge->*pfnSelector)(nType);
    });
}

SessionMgrBridge* CMsgNotify::Bridge() const { return static_cast<SessionMgrBridge*>(m_target.data()); }

void CMsgNotify::Detach() { m_pLive->store(false); }
