/*
 * The sender asks the core for its bridge on each call, so a missing core or bridge just yields
 * false; it keeps the raw pointer, so the core must outlive the sender.
 */
#include "quote/panels/PanelRequest.h"

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/panels/PanelCore.h"

namespace kiv::panels {

PanelRequestSender BridgeSender(PanelCore* core) {
    return [core](const PanelRequest& r) {
        SessionMgrBridge* bridge = core ? core->GetSessionMgr() : nullptr;
        return bridge &&
               bridge->CallRedirectJob(r.nFuncID, r.nTarget, 0, r.data, HQCacheReqParam{}, false, 0, r.callBack) != 0;
    };
}

}  // namespace kiv::panels
