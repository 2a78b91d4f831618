// The trade-platform trading session (type 5), the guest check on the quote
// session, and the trading sessions' field caches.
#include "SessionManager/XLog.h"
#include "SessionManager/bridge/AppInfo.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "feature/ixwrapper.h"
#include "feature/wtcache.h"

namespace {

constexpr int kTradingType = 5;
constexpr DWORD kGuestCheckBufferSize = 2048;

}  // namespace

qint64 SessionMgrBridge::TPHqLogin(const SessionCallParam& callBack) {
    IXCommon request;
    request.WriteInit("ACL.checkuser", kGuestCheckBufferSize);
    request.SetItemValue("InputZH", "guest", false);
    request.SetItemValue("LoginType", "99", false);
    request.SetItemValue("SSOMode", "2", false);
    request.SetItemValue("CHANNEL", "2", false);
    request.AddEOL();
    request.SetEOR();
    std::string ix = request.GetIXStr(kIXEncodingUTF8).value_or(std::string());
    while (!ix.empty() && ix.back() == '\0') ix.pop_back();  // the writer's terminating zero
    QString text = QString::fromStdString(ix);
    text.replace(QLatin1String(kInternetIpPlaceholder), GetInternetIP(0));
    const qint64 nResult = LoginTQLGBK(QStringLiteral("ACL.checkuser"), text, 0, callBack);
    // The quote handler never answers a login job: a record kept for it
    // would wait for good.
    if (nResult) m_dictJobCB.erase(static_cast<qint32>(m_nJobCurIndex));
    return nResult;
}

qint64 SessionMgrBridge::TPJYLogin(const QString& name, const QString& option, const SessionCallParam& callBack) {
    return LoginTQLGBK(name, option, kTradingType, callBack);
}

void SessionMgrBridge::TPJYSerLoginSuccess(const QString& kivID, const QString& userID, const QString& branchID,
                                           quint64 nQSID) {
    serviceclients::CommitLogin("TPJYSession", kivID.toUtf8(), userID.toUtf8(), branchID.toUtf8(),
                                static_cast<quint32>(nQSID));
}

void SessionMgrBridge::TPJYQuit() {
    m_dictConnectCB.erase(kTradingType);
    SessionMgr::Instance().QuitSession(kTradingType);
    ForgetPasswordsOnceNoTradingRemains();
}

CWtCache* SessionMgrBridge::GetTPJYCData(int nSessionType, int) {
    return SessionMgr::Instance().GetWtCache(nSessionType);
}

qint64 SessionMgrBridge::GetTPJYCData(int nSessionType, qint64 nDataType) {
    return reinterpret_cast<qint64>(GetTPJYCData(nSessionType, static_cast<int>(nDataType)));
}

qint64 SessionMgrBridge::GetTPJYCData2(const QString& sessionName, qint64 nDataType) {
    return reinterpret_cast<qint64>(GetTPJYCData2(sessionName.toStdString(), static_cast<int>(nDataType)));
}

void SessionMgrBridge::ResetTPJYCData(int nSessionType) { SessionMgr::Instance().ResetWtCache(nSessionType); }

void SessionMgrBridge::OnTPJYNotify(int nSessionType) { Drain(kTPJYNotifyPolicy, nSessionType); }
