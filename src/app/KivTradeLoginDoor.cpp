/*
 * Builds the shared trading login window and passes calls between it, the application delegate and
 * the session bridge. The window is given this object for both its application side and its bridge
 * side, so its requests come back through the forwarding methods here, while the shell's calls go
 * the other way through m_window. The bridge may be null, and then the bridge methods do nothing
 * or return a fixed fallback. Among them only ConnectSession adds work of its own, for session
 * type 0.
 */
#include "app/KivTradeLoginDoor.h"

#include <QCoreApplication>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppVersion.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/common/QuoteLinkState.h"

KivTradeLoginDoor::KivTradeLoginDoor(KivAppDelegate& app, SessionMgrBridge* bridge) : m_app(app), m_bridge(bridge) {
    KivTradeLoginControllerV2::Services services;
    // One object fills both places. The bridge place is set even when m_bridge is null, so the
    // window's calls always land on the null checks in this door.
    services.app = this;
    services.bridge = this;
    services.core = &KivJyCoreV2::sharedInstance();
    services.custom = app.m_custom();
    services.bundleVersion = app.bundleVersion();
    // Looked up at each call and not once here, so the answer follows the configuration as it is
    // at that moment. Text that is no number gives 0 from toInt. The lambda captures nothing and
    // so does not depend on this door's lifetime.
    services.codeWanted = [] {
        return KivQsCfg::sharedInstance()
            .GetValue(QStringLiteral("Frame"), QStringLiteral("DLXSYZM"), QStringLiteral("0"), TextEncoding::UTF8)
            .toInt();
    };
    // The services must be complete before this call, which takes them. m_window stays null until
    // it returns, and the shell's calls below use m_window without a check, so none of them may
    // run during construction.
    m_window = KivTradeLoginWindowController::sharedInstance(&app, services);
}

// Resets the shared window only while it is still the one this door obtained; an instance made
// after that one was replaced is left alone.
KivTradeLoginDoor::~KivTradeLoginDoor() {
    // The window speaks to this door: it goes with it.
    if (KivTradeLoginWindowController::existingInstance() == m_window)
        KivTradeLoginWindowController::ResetSharedInstanceForTesting();
}

// ---- The shell's calls ----------------------------------------------------------

void KivTradeLoginDoor::SetLoginMode(int mode) { m_window->SetLoginMode(mode != 0); }
void KivTradeLoginDoor::ChooseHostType(int hostType) { m_window->ChooseHostType(hostType); }
void KivTradeLoginDoor::ShowWindow() { m_window->showWindow(); }
void KivTradeLoginDoor::RunModal() { m_window->runModalForWindow(); }
void KivTradeLoginDoor::ResetLoginflag() { m_window->ResetLoginflag(); }
QWidget* KivTradeLoginDoor::window() { return m_window->window(); }

// ---- The application delegate ---------------------------------------------------

void KivTradeLoginDoor::ShowMainWindow() { m_app.ShowMainWindow(); }
void KivTradeLoginDoor::SwitchJy() { m_app.SwitchJy(); }
void KivTradeLoginDoor::SwitchXyJy() { m_app.SwitchXyJy(); }
void KivTradeLoginDoor::onTeleSet() { m_app.onTeleSet(); }
void KivTradeLoginDoor::Terminate() { m_app.Terminate(); }
QString KivTradeLoginDoor::VersionText() {
    const KivAppVersion version = m_app.version();
    // The minor number is padded to at least two digits: 9 and 5 give "9.05", 9 and 12 give
    // "9.12", and 9 and 105 give "9.105".
    return QStringLiteral("%1.%2").arg(version.verMajor).arg(version.verMinor, 2, 10, QLatin1Char('0'));
}
QString KivTradeLoginDoor::buildName() { return m_app.buildName; }
void KivTradeLoginDoor::OpenUrl(const QUrl& url) { m_app.OpenUrl(url); }
QObject* KivTradeLoginDoor::UpdateNotifyTarget() { return &m_app; }
QVariant KivTradeLoginDoor::GetKivSkinImg2(const QString& folder, const QString& name) {
    return m_app.GetKivSkinImg2(folder, name);
}
QVariantMap KivTradeLoginDoor::LoadClusterTable() { return m_app.m_dicClusterGroup(); }
// The leading :: picks the free function; without it the name would resolve to this member, which
// would call itself without end.
QString KivTradeLoginDoor::BundleName() { return ::BundleName(); }
EComm* KivTradeLoginDoor::GetHqHostComm() { return m_app.GetHqHostComm(); }
EComm* KivTradeLoginDoor::GetsfHqHostComm() { return m_app.GetsfHqHostComm(); }
void KivTradeLoginDoor::setM_ncurhqsite(std::int32_t index) { m_app.m_ncurhqsite = index; }
void KivTradeLoginDoor::setM_ncursfhqsite(std::int32_t index) { m_app.m_ncursfhqsite = index; }
void KivTradeLoginDoor::setM_bfindbestflag(bool flag) { m_app.m_bfindbestflag = flag; }

// ---- The session bridge ----------------------------------------------------------

bool KivTradeLoginDoor::ConnectSession(int nType, const SessionCallParam& callBack) {
    // With no bridge the callback is never called and the shared link state is left as it was.
    if (!m_bridge) return false;
    // Sessions of other types keep the caller's callback as it is, so losing one of them does not
    // mark the quote link as down.
    if (nType != 0) return m_bridge->ConnectSession(nType, callBack);
    // The parameter is const, so a copy is changed; the fields other than Sel reach the bridge
    // unaltered.
    SessionCallParam watched = callBack;
    // The handler is captured by value because the event may arrive after callBack has gone out of
    // scope. Nothing of this door is captured, so the lambda can outlive it.
    watched.Sel = [sel = callBack.Sel](const QVariant& text, const QVariant& param) {
        // An absent text means the link is up, and a present one is the reason it is down:
        // QVariant() calls setUp, "timeout" calls setDown("timeout"). An empty string that is not
        // null still counts as down.
        if (!text.isValid() || text.isNull()) QuoteLinkState::shared().setUp();
        else QuoteLinkState::shared().setDown(text.toString());
        // Runs after the state change, so a handler that reads the link state sees the new value.
        // A caller may leave Sel unset.
        if (sel) sel(text, param);
    };
    return m_bridge->ConnectSession(nType, watched);
}
void KivTradeLoginDoor::ActivationSession(int nType) {
    if (m_bridge) m_bridge->ActivationSession(nType);
}
qint64 KivTradeLoginDoor::TPHqLogin(const SessionCallParam& callBack) {
    return m_bridge ? m_bridge->TPHqLogin(callBack) : 0;
}
qint64 KivTradeLoginDoor::CallTQL(const QString& name, const QString& option, int nType,
                                  const SessionCallParam& callBack) {
    return m_bridge ? m_bridge->CallTQL(name, option, nType, callBack) : 0;
}
qint64 KivTradeLoginDoor::TPSerLogin(const QString& name, const QString& option, const SessionCallParam& callBack,
                                     const QString& clusterID) {
    return m_bridge ? m_bridge->TPSerLogin(name, option, callBack, clusterID) : 0;
}
bool KivTradeLoginDoor::Update(const UpdateNotifyParam& record, int nSessionType) {
    // The && skips the call when the bridge is null and gives false, so a caller cannot tell a
    // missing bridge from a refused update.
    return m_bridge && m_bridge->Update(record, nSessionType);
}
QVariant KivTradeLoginDoor::GetTaapiSetJson() { return m_bridge ? m_bridge->GetTaapiSetJson() : QVariant(); }
void KivTradeLoginDoor::SetSessionPolicy(const QString& clusterID, bool bBalance, const QString& defHost) {
    if (m_bridge) m_bridge->SetSessionPolicy(clusterID, bBalance, defHost);
}
int KivTradeLoginDoor::TCJYConnectSession(const SessionCallParam& callBack, const QString& clusterID) {
    return m_bridge ? m_bridge->TCJYConnectSession(callBack, clusterID) : 0;
}
bool KivTradeLoginDoor::Call5xhSSLTouch(int nSessionID, const SessionCallParam& callBack) {
    return m_bridge && m_bridge->Call5xhSSLTouch(nSessionID, callBack);
}
qint64 KivTradeLoginDoor::UseMapFindYYBID(qint64 nQSID, const QString& zjzh) {
    // The fallback here is -1, where the other numeric calls fall back to 0, so a test written for
    // those does not carry over.
    return m_bridge ? m_bridge->UseMapFindYYBID(nQSID, zjzh) : -1;
}
void KivTradeLoginDoor::TCJYSetBranchID(quint32 nBranchID, int nSessionID) {
    if (m_bridge) m_bridge->TCJYSetBranchID(nBranchID, nSessionID);
}
void KivTradeLoginDoor::TCJYSetCliType(const QString& cliType, int nSessionID) {
    if (m_bridge) m_bridge->TCJYSetCliType(cliType, nSessionID);
}
int KivTradeLoginDoor::GetMachFlag2() { return m_bridge ? m_bridge->GetMachFlag2() : 0; }
bool KivTradeLoginDoor::TCJYCall5xHCheck(quint32 nFuncID, const QString& data, int nSessionID,
                                         const SessionCallParam& callBack, int nStage) {
    return m_bridge && m_bridge->TCJYCall5xHCheck(nFuncID, data, nSessionID, callBack, nStage);
}
bool KivTradeLoginDoor::TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                       const SessionCallParam& callBack) {
    return m_bridge && m_bridge->TCJYCall5xHJob(nFuncID, data, nSessionID, callBack);
}
void KivTradeLoginDoor::TCJYLoginSuccess(const QString& kivID, const QString& userID, const QString& branchID,
                                         quint32 nQSID, int nSessionID) {
    if (m_bridge) m_bridge->TCJYLoginSuccess(kivID, userID, branchID, nQSID, nSessionID);
}
void KivTradeLoginDoor::TCJYSessionQuit(int nSessionID) {
    if (m_bridge) m_bridge->TCJYSessionQuit(nSessionID);
}
qint64 KivTradeLoginDoor::TPJYLogin_M(const QString& name, const QString& option, const SessionCallParam& callBack,
                                      const QString& clusterID, const QString& sessionName) {
    return m_bridge ? m_bridge->TPJYLogin_M(name, option, callBack, clusterID, sessionName) : 0;
}
// Hands out the bridge itself and not this door, so calls on the result bypass the null checks
// here; the caller must handle null.
IIXFieldCacheSource* KivTradeLoginDoor::FieldCaches() { return m_bridge; }
void KivTradeLoginDoor::SetVolqFxcpflag(bool bFlag) {
    if (m_bridge) m_bridge->SetVolqFxcpflag(bFlag);
}
