// The trade-platform service login (type 6, "ACL.checkuser"): a
// connect-then-login handshake run by the bridge, its token re-login after
// reconnects, the commit, the logout and the quit.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/XLog.h"
#include "SessionManager/bridge/AppInfo.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/ServiceLoginText.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/appcore/ISession.h"
#include "ui/platform/NotificationCenter.h"

using namespace servicelogin;

namespace {

constexpr int kServiceType = 6;

}  // namespace

qint64 SessionMgrBridge::TPSerLogin(const QString& name, const QString& option, const SessionCallParam& callBack,
                                    const QString& clusterID) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (m_dictTPSerLoginCB) return 0;
    m_dictTPSerLoginCB =
        QVariantMap{{kLoginInfo, name}, {kLoginOption, option}, {kLoginCallback, QVariant::fromValue(callBack)}};
    const bool bOpened = SessionMgr::Instance().OpenSession(this, &SessionMgrBridge::OnTPSerNotify, kServiceType,
                                                            clusterID.toUtf8().constData());
    return bOpened ? kServiceType : 0;
}

qint64 SessionMgrBridge::TPSerLoginWithDict(const QVariantMap& dict, const SessionCallParam& callBack,
                                            const QString& clusterID) {
    IXCommon request(this, kServiceType);
    request.WriteInit(kFunction, kBufferSize);
    SetField(request, "LoginType", QStringLiteral("2"));
    SetField(request, "Token", dict.value(QStringLiteral("TOKEN")).toString());
    SetField(request, "MobileMachineInfo", dict.value(QStringLiteral("MMINFO")).toString());
    SetField(request, "OID", dict.value(QStringLiteral("OID")).toString());
    SetPushToken(request, dict.value(QStringLiteral("DEVICETOKEN")).toString());
    SetField(request, "CHANNEL", QStringLiteral("2"));
    return TPSerLogin(QString::fromLatin1(kFunction), Finish(request), callBack, clusterID);
}

void SessionMgrBridge::TPSerLogoutWithDict(const QVariantMap& dict, const SessionCallParam& callBack) {
    // Written by the JSON writer: a token holding a quote or a backslash
    // stays one string.
    const QJsonObject entry{{QStringLiteral("Token"), dict.value(QStringLiteral("Token")).toString()},
                            {QStringLiteral("OID"), dict.value(QStringLiteral("OID")).toString()}};
    const QString body = QString::fromUtf8(QJsonDocument(QJsonArray{entry}).toJson(QJsonDocument::Compact));
    if (CallTQL(QStringLiteral("ACL.logout"), body, kServiceType, callBack) == 0)
        FWLOG(XLOG_WARN, "SessionMgrBridge TPSerLogoutWithDict: the logout was not sent");
}

QStringList SessionMgrBridge::GetTPLoginInfo() {
    IXCommon body(this, kServiceType);
    return LoginInfoOf(body, m_dictTPSerLoginCB ? m_dictTPSerLoginCB->value(kLoginOption).toString() : QString());
}

std::optional<QString> SessionMgrBridge::GetToken(int nType) const {
    const std::optional<QVariantMap>& login = nType == 7 ? m_dictTPSer2LoginCB : m_dictTPSerLoginCB;
    if ((nType != kServiceType && nType != 7) || !login) return std::nullopt;
    const QString token = login->value(kLoginToken).toString();
    return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
}

std::optional<QString> SessionMgrBridge::GetLoginRetData(int nType) const {
    const std::optional<QVariantMap>& login = nType == 7 ? m_dictTPSer2LoginCB : m_dictTPSerLoginCB;
    if ((nType != kServiceType && nType != 7) || !login) return std::nullopt;
    const QString text = login->value(kLoginRetData).toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void SessionMgrBridge::TPSerLoginSuccess(const QString& kivID, const QString& userID, const QString& branchID,
                                         quint64 nQSID) {
    serviceclients::CommitLogin("TPSerSession", kivID.isNull() ? QByteArray() : kivID.toUtf8(), userID.toUtf8(),
                                branchID.toUtf8(), static_cast<quint32>(nQSID));
    serviceclients::SetCloudClientMode(m_cloudSyncType);
}

void SessionMgrBridge::TPSerQuit() {
    m_dictTPSerLoginCB.reset();
    serviceclients::ResetServiceClients();
    SessionMgr::Instance().QuitSession(kServiceType);
    serviceclients::SetCloudClientMode(0);
}

void SessionMgrBridge::RunServiceConnect(int nType, const QVariant& errorText, const SessionCallParam& caller,
                                         const std::function<QString()>& makeBody, const QString& function,
                                         const QVariant& param,
                                         std::function<void(const QVariantMap&, const QVariant&)> onAnswer,
                                         const std::function<void()>& quit) {
    kiv::mobile::ISession* pSession = SessionMgr::Instance().FindSession(nType);
    const bool bCommitted = pSession && pSession->HasLogined();
    if (errorText.isValid()) {
        // Once logged in, connection failures leave the login alone.
        if (bCommitted) return;
        Call(caller, ConnectError(errorText.toString(), nType));
        quit();
        return;
    }
    SessionCallParam job;
    job.CallBackObj = this;
    job.Param = param;
    job.Sel = [onAnswer = std::move(onAnswer)](const QVariant& answer, const QVariant& option) {
        onAnswer(answer.toMap(), option);
    };
    QString body = makeBody();
    body.replace(QLatin1String(kInternetIpPlaceholder), GetInternetIP(nType));
    if (LoginTQLGBK(function, body, nType, job)) return;
    if (bCommitted) {
        FWLOG(XLOG_WARN, "session %d: the token login could not be sent", nType);
        return;
    }
    Call(caller, ConnectError(UnsentText(), nType));
    quit();
}

void SessionMgrBridge::OnTPSerConnected(const QVariant& errorText) {
    if (!m_dictTPSerLoginCB) return;
    RunServiceConnect(
        kServiceType, errorText, CallerOf(*m_dictTPSerLoginCB),
        [this] {
            if (!m_dictTPSerLoginCB->contains(kLoginToken)) return m_dictTPSerLoginCB->value(kLoginOption).toString();
            IXCommon request(this, kServiceType);
            return TokenLoginBody(request, GetTPLoginInfo(), m_dictTPSerLoginCB->value(kLoginToken).toString(),
                                  m_dictTPSerLoginCB->value(kLoginOid).toString());
        },
        m_dictTPSerLoginCB->value(kLoginInfo).toString(), QVariant(),
        [this](const QVariantMap& answer, const QVariant& option) { OnTPSerLogin(answer, option); },
        [this] { TPSerQuit(); });
}

void SessionMgrBridge::OnTPSerLogin(const QVariantMap& answer, const QVariant&) {
    if (!m_dictTPSerLoginCB) return;
    const SessionCallParam caller = CallerOf(*m_dictTPSerLoginCB);
    IXCommon reply;
    const bool bSuccess = ReadSuccess(reply, answer);
    if (bSuccess) {
        const QStringList info = GetTPLoginInfo();
        TPSerLoginSuccess(AnswerField(reply, "KIVID").value_or(QString()), info[0],
                          AnswerField(reply, "YYB").value_or(QString()),
                          AnswerField(reply, "QSID").value_or(QString()).toULongLong());
        if (const std::optional<QString> token = AnswerField(reply, "Token"))
            m_dictTPSerLoginCB->insert(kLoginToken, *token);
        if (const std::optional<QString> oid = AnswerField(reply, "OID")) {
            m_dictTPSerLoginCB->insert(kLoginOid, *oid);
            serviceclients::SetCloudOID(oid->toUtf8());
        }
        m_dictTPSerLoginCB->insert(kLoginRetData, answer.value(QStringLiteral("KEY_DATA")).toString());
        // The server hears the background state again after every login.
        if (m_bEnterBackground) EnterBackground();
        SetBehaviorLogininfo(QStringLiteral("1"), QString(""), QString(""));
    }
    Call(caller, answer);
    if (bSuccess) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("MSG_TPSER_LOGIN_OK"));
    } else {
        TPSerQuit();
    }
}

void SessionMgrBridge::OnTPSerNotify(int nSessionType) { Drain(kTPSerNotifyPolicy, nSessionType); }
