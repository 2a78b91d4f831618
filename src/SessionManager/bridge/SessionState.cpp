// Session state: background and foreground, the cluster of a session, the
// quote session's login values, and the quits of the quote-side sessions.
#include "SessionManager/XLog.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "feature/ixwrapper.h"
#include "ui/platform/Timer.h"

namespace {

constexpr char kUserStateFunc[] = "NsSvc:ChangeUserState";
constexpr DWORD kUserStateBuffer = 2048;
constexpr int kPlatformServiceType = 6;

// The IX request text of the user state ("0" background, "1" foreground).
QString UserStateText(const char* pszState) {
    IXCommon request;
    request.WriteInit(kUserStateFunc, kUserStateBuffer);
    request.SetItemValue("State", pszState, false);
    request.AddEOL();
    request.SetEOR();
    // The text ends with the writer's zero byte, which is no part of it.
    std::string text = request.GetIXStr(kIXEncodingUTF8).value_or(std::string());
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return QString::fromStdString(text);
}

}  // namespace

void SessionMgrBridge::SendUserState(bool bBackground) {
    Q_ASSERT(kiv::platform::isMainThread());
    m_bEnterBackground = bBackground;
    SessionCallParam record;
    record.CallBackObj = this;
    record.Sel = [this, bBackground](const QVariant& answer, const QVariant& param) {
        if (bBackground) OnEnterBackgroundRecieve(answer.toMap(), param);
        else OnEnterForegroundRecieve(answer.toMap(), param);
    };
    if (CallTQL(QString::fromLatin1(kUserStateFunc), UserStateText(bBackground ? "0" : "1"), kPlatformServiceType,
                record) == 0)
        FWLOG(XLOG_WARN, "SessionMgrBridge SendUserState: the state %s was not sent", bBackground ? "0" : "1");
}

void SessionMgrBridge::EnterBackground() { SendUserState(true); }

void SessionMgrBridge::EnterForeground() { SendUserState(false); }

qint64 SessionMgrBridge::GetGroupID(int nType) const { return SessionMgr::Instance().GetClusterID(nType); }

bool SessionMgrBridge::SetGroupID(int nType, qint64 nClusterID) {
    return SessionMgr::Instance().SetClusterID(nType, static_cast<qint32>(nClusterID));
}

void SessionMgrBridge::HQSetNeedInfo(const std::optional<QString>& kivID, const QString& userID,
                                     const QString& branchID, quint64 nQSID) {
    SessionMgr& manager = SessionMgr::Instance();
    if (kivID && !kivID->isEmpty()) manager.AppInfo().SetUserPath(QStringLiteral("guest"));
    const QByteArray kiv = kivID ? kivID->toUtf8() : QByteArray();
    manager.CommitLogin("HQSession", kivID ? kiv.constData() : nullptr, userID.toUtf8().constData(),
                        branchID.toUtf8().constData(), static_cast<quint32>(nQSID));
}

void SessionMgrBridge::HQQuit() { QuitWithRecord(0); }
void SessionMgrBridge::HQ2Quit() { QuitWithRecord(0); }
void SessionMgrBridge::CTPQuit() { QuitWithRecord(8); }
void SessionMgrBridge::ZXQuit() { QuitWithRecord(9); }
