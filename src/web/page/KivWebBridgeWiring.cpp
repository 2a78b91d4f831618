/*
 * Implements the web bridge's session, trade and application interfaces as thin adapters. Session
 * calls go to the session bridge when there is one, trade calls to the shared trading core, and
 * application calls to the installed hooks, the layout, the utility functions or the shared
 * settings. Apart from the hook set, nothing is stored here, so answers are read anew at each
 * call.
 */
#include "web/page/KivWebBridgeWiring.h"

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "feature/ixwrapper.h"
#include "trade/core/JYQSInfo.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ControllerCustomSetting.h"
#include "ui/config/FrameConfigInfo.h"

namespace {

// One hook set serves the whole process. As a function-local static it is built on first use, so
// it can be reached at any point of start-up; its functions are empty until SetHooks fills them.
KivWebAppHooks& Hooks() {
    static KivWebAppHooks hooks;
    return hooks;
}

}  // namespace

bool KivWebSessionWiring::TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                         const SessionCallParam& callBack) {
    // The test comes first, so a missing bridge answers false without a call.
    return m_bridge && m_bridge->TCJYCall5xHJob(nFuncID, data, nSessionID, callBack);
}

qint64 KivWebSessionWiring::CallTQL(const QString& name, const QString& option, int nType,
                                    const SessionCallParam& callBack) {
    // Without a bridge the request ends here with 0 and callBack is passed to nobody, so a caller
    // must not wait for it. The other calls in this class that return a number behave alike.
    return m_bridge ? m_bridge->CallTQL(name, option, nType, callBack) : 0;
}

qint64 KivWebSessionWiring::CallTQLGBK(const QString& name, const QString& option, int nType,
                                       const SessionCallParam& callBack) {
    return m_bridge ? m_bridge->CallTQLGBK(name, option, nType, callBack) : 0;
}

qint64 KivWebSessionWiring::CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                            int nType, const SessionCallParam& callBack) {
    return m_bridge ? m_bridge->CallRedirectJob(nReqNo, nTarget, nUseBridge, data, nType, callBack) : 0;
}

qint64 KivWebSessionWiring::GetXGNum(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack) {
    return m_bridge ? m_bridge->GetXGNum(request, nTarget, nUseBridge, nType, callBack) : 0;
}

std::optional<QString> KivWebSessionWiring::GetPagePassword(const QString& sessionKey) {
    // None here means that there is no bridge to ask; with one, its own answer is returned as it
    // is.
    if (!m_bridge) return std::nullopt;
    return m_bridge->GetPassword(sessionKey, false, SessionMgrBridge::PasswordUse::AccountRequest);
}

std::optional<QVariantMap> KivWebSessionWiring::GetCurentConnectAddr(int nType) {
    // The bridge's answer is itself optional, so a caller cannot tell a missing bridge from a
    // bridge that answers none.
    return m_bridge ? m_bridge->GetCurentConnectAddr(nType) : std::nullopt;
}

std::optional<QVariantList> KivWebSessionWiring::GetCfgAddr(const QString& clusterID) {
    return m_bridge ? m_bridge->GetCfgAddr(clusterID) : std::nullopt;
}

std::shared_ptr<KivTC50ClientInfo> KivWebTradeWiring::GetActiveClientInfo(int hostType) {
    return KivJyCoreV2::sharedInstance().GetActiveClientInfo(hostType);
}

std::shared_ptr<KivTC50ClientInfo> KivWebTradeWiring::GetMainClientInfo() {
    return KivJyCoreV2::sharedInstance().GetMainClientInfo();
}

std::shared_ptr<JYQSInfo> KivWebTradeWiring::GetCurrentQSInfo() {
    return KivJyCoreV2::sharedInstance().GetCurrentQSInfo();
}

// The result is a unique_ptr, so the caller owns the object and its lifetime ends with the
// caller's pointer.
std::unique_ptr<IXCommon> KivWebTradeWiring::Create5XCommon(std::int32_t sessionid) {
    return KivJyCoreV2::sharedInstance().Create5XCommon(sessionid);
}

std::unique_ptr<IXCommon> KivWebTradeWiring::CreateQQIXCommon(std::int32_t sessionid) {
    return KivJyCoreV2::sharedInstance().CreateQQIXCommon(sessionid);
}

std::optional<QString> KivWebTradeWiring::GetJYSessionKey(std::int32_t sessionid) {
    return KivJyCoreV2::sharedInstance().GetJYSessionKey(sessionid);
}

// Replaces the whole set: a function left empty in the new hooks is cleared, not kept from the
// earlier set.
void KivWebAppWiring::SetHooks(KivWebAppHooks hooks) { Hooks() = std::move(hooks); }

void KivWebAppWiring::PopDetailWebView(const QVariantMap& request) {
    // With no hook installed the request is dropped silently.
    if (Hooks().popDetailWebView) Hooks().popDetailWebView(request);
}

// False until a hook is installed, then whatever the hook answers at this moment.
bool KivWebAppWiring::GetL2Hqflag() { return Hooks().levelTwo && Hooks().levelTwo(); }

KivItemInfoPtr KivWebAppWiring::GetUIItem(const QString& itemID) {
    // Null without a layout, so callers must test the item before use.
    return m_layout ? m_layout->GetUIItem(itemID) : nullptr;
}

QString KivWebAppWiring::GetHomePath() { return KivUtil::GetHomePath(); }

bool KivWebAppWiring::GetFTFlag() { return KivUtil::GetFTFlag(); }

// The setting is compared with 0, so 1, 2 or -1 all read as true.
bool KivWebAppWiring::reverseRedGreen() { return ControllerCustomSetting::sharedInstance().reverseRedGreen() != 0; }

int KivWebAppWiring::nCloudSyncType() {
    return static_cast<int>(ControllerCustomSetting::sharedInstance().nCloudSyncType());
}
