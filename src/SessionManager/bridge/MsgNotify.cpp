#include "SessionManager/bridge/MsgNotify.h"

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "ui/platform/Timer.h"

CMsgNotify::CMsgNotify(SessionMgrBridge* pBridge, NotifySelector pfnSelector, int nSessionType)
    : m_target(pBridge), m_pfnSelector(pfnSelector), m_nSessionType(nSessionType) {}

void CMsgNotify::OnMsgNotify() {
    // The guard is copied here and read on the main thread, where the bridge
    // lives and dies, so a bridge that has gone by then is never called.
    kiv::platform::postToMain([target = m_target, pfnSelector = m_pfnSelector, nType = m_nSessionType] {
        if (auto* pBridge = static_cast<SessionMgrBridge*>(target.data())) (pBridge->*pfnSelector)(nType);
    });
}

SessionMgrBridge* CMsgNotify::Bridge() const { return static_cast<SessionMgrBridge*>(m_target.data()); }
