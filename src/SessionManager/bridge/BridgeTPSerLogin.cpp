// The trade-platform service login (type 6, "ACL.checkuser"): a
// connect-then-login handshake run by the bridge, its token re-login after
// reconnects, the commit, the logout and the quit.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/XLog.h"
#include "SessionManager/bridge/AppInfo.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/appcore/ISession.h"
#include "feature/ixwrapper.h"
#include "ui/platform/NotificationCenter.h"

namespace {

constexpr int kServiceType = 6;
constexpr char kLoginFunction[] = "ACL.checkuser";
constexpr DWORD kLoginBufferSize = 2048;
constexpr int kAnswerFieldRoom = 1024;

const QString kLoginInfo = QStringLiteral("LOGININFO");
const QString kLoginOption = QStringLiteral("LOGINOPTION");
const QString kLoginCallback = QStringLiteral("LOGINCALLBACK");
const QString kLoginToken = QStringLiteral("LOGINTOKEN");
const QString kLoginOid = QStringLiteral("LOGINOID");
const QString kLoginRetData = QStringLiteral("LOGINRETDATA");

void Call(const SessionCallParam& record, const QVariantMap& answer) {
    if (record.Answers()) record.Sel(answer, record.Param);
}

// A field of a login answer: UTF-8, at most 1,024 bytes; none when empty.
std::optional<QString> AnswerField(const IXCommon& answer, const char* pszField) {
    const std::optional<std::string> value = answer.GetItemValue(pszField, false, kIXEncodingUTF8, kAnswerFieldRoom);
    if (!value || value->empty()) return std::nullopt;
    return QString::fromStdString(*value);
}

void SetField(IXCommon& request, const char* pszField, const QString& value) {
    request.SetItemValue(pszField, value.toStdString(), false);
}

// PTYPE "2" with the push token, else "-1" and an empty PTOKEN.
void SetPushToken(IXCommon& request, const QString& token) {
    SetField(request, "PTYPE", token.isEmpty() ? QStringLiteral("-1") : QStringLiteral("2"));
    SetField(request, "PTOKEN", token);
}

// The record's IX text, without the terminating zero the writer keeps.
QString Finish(IXCommon& request) {
    request.AddEOL();
    request.SetEOR();
    std::string text = request.GetIXStr(kIXEncodingUTF8).value_or(std::string());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return QString::fromStdString(text);
}

}  // namespace

qint64 SessionMgrBridge::TPSerLogin(const QString& name, const QString& option, const SessionCallParam& callBack,
                                    const QString& clusterID) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (m_dictTPSerLoginCB) return 0;
    m_dictTPSerLoginCB = QVariantMap{
        {kLoginInfo, name}, {kLoginOption, option}, {kLoginCallback, QVariant::fromValue(callBack)}};
    const bool bOpened = SessionMgr::Instance().OpenSession(this, &SessionMgrBridge::OnTPSerNotify, kServiceType,
                                                            clusterID.toUtf8().constData());
    return bOpened ? kServiceType : 0;
}

qint64 SessionMgrBridge::TPSerLoginWithDict(const QVariantMap& dict, const SessionCallParam& callBack,
                                            const QString& clusterID) {
    IXCommon request(this, kServiceType);
    request.WriteInit(kLoginFunction, kLoginBufferSize);
    SetField(request, "LoginType", QStringLiteral("2"));
    SetField(request, "Token", dict.value(QStringLiteral("TOKEN")).toString());
    SetField(request, "MobileMachineInfo", dict.value(QStringLiteral("MMINFO")).toString());
    SetField(request, "OID", dict.value(QStringLiteral("OID")).toString());
    SetPushToken(request, dict.value(QStringLiteral("DEVICETOKEN")).toString());
    SetField(request, "CHANNEL", QStringLiteral("2"));
    return TPSerLogin(QString::fromLatin1(kLoginFunction), Finish(request), callBack, clusterID);
}

void SessionMgrBridge::TPSerLogoutWithDict(const QVariantMap& dict, const SessionCallParam& callBack) {
    // Written by the JSON writer: a token holding a quote or a backslash
    // stays one string.
    const QJsonObject entry{{QStringLiteral("Token"), dict.value(QStringLiteral("Token")).toString()},
                            {QStringLiteral("OID"), dict.value(QStringLiteral("OID")).toString()}};
    const QString body = QString::fromUtf8(QJsonDocument(QJsonArray{entry}).toJson(QJsonDocument::Compact));
    CallTQL(QStringLiteral("ACL.logout"), body, kServiceType, callBack);
}

QStringList SessionMgrBridge::GetTPLoginInfo() {
    QStringList info(6);
    if (!m_dictTPSerLoginCB) return info;
    IXCommon body(this, kServiceType);
    if (!body.ReadInitIXStr(kLoginFunction, m_dictTPSerLoginCB->value(kLoginOption).toString().toStdString()) ||
        !body.MoveToFirst())
        return info;
    const struct {
        const char* pszField;
        int nRoom;
    } fields[] = {{"InputZH", 256},  {"InputZHLB", 256},         {"MachineInfo", 1024},
                  {"SSOMode", 256}, {"MobileMachineInfo", 1024}, {"PTOKEN", 256}};
    for (int i = 0; i < 6; ++i) {
        info[i] = QString::fromStdString(
            body.GetItemValue(fields[i].pszField, false, kIXEncodingUTF8, fields[i].nRoom).value_or(std::string()));
    }
    return info;
}

std::optional<QString> SessionMgrBridge::GetToken(int nType) const {
    if (nType != kServiceType || !m_dictTPSerLoginCB) return std::nullopt;
    const QString token = m_dictTPSerLoginCB->value(kLoginToken).toString();
    return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
}

std::optional<QString> SessionMgrBridge::GetLoginRetData(int nType) const {
    if (nType != kServiceType || !m_dictTPSerLoginCB) return std::nullopt;
    const QString text = m_dictTPSerLoginCB->value(kLoginRetData).toString();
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

void SessionMgrBridge::OnTPSerConnected(const QVariant& errorText) {
    if (!m_dictTPSerLoginCB) return;
    const SessionCallParam caller = m_dictTPSerLoginCB->value(kLoginCallback).value<SessionCallParam>();
    kiv::mobile::ISession* pSession = SessionMgr::Instance().FindSession(kServiceType);
    const bool bCommitted = pSession && pSession->HasLogined();
    if (errorText.isValid()) {
        // Once logged in, connection failures leave the login alone.
        if (bCommitted) return;
        Call(caller, {{QStringLiteral("ERR_INFO"), errorText.toString()}, {QStringLiteral("CON_ERR"), kServiceType}});
        TPSerQuit();
        return;
    }

    SessionCallParam job;
    job.CallBackObj = this;
    job.Sel = [this](const QVariant& answer, const QVariant& option) { OnTPSerLogin(answer.toMap(), option); };
    QString body;
    if (m_dictTPSerLoginCB->contains(kLoginToken)) {
        const QStringList info = GetTPLoginInfo();
        IXCommon request(this, kServiceType);
        request.WriteInit(kLoginFunction, kLoginBufferSize);
        SetField(request, "InputZH", info[0]);
        SetField(request, "Token", m_dictTPSerLoginCB->value(kLoginToken).toString());
        if (!info[1].isEmpty()) SetField(request, "InputZHLB", info[1]);
        SetField(request, "MachineInfo", info[2]);
        SetField(request, "SSOMode", QStringLiteral("2"));
        SetField(request, "LoginType", QStringLiteral("2"));
        const QString oid = m_dictTPSerLoginCB->value(kLoginOid).toString();
        if (!oid.isEmpty()) SetField(request, "OID", oid);
        SetField(request, "MobileMachineInfo", info[4]);
        SetPushToken(request, info[5]);
        SetField(request, "CHANNEL", QStringLiteral("2"));
        body = Finish(request);
    } else {
        body = m_dictTPSerLoginCB->value(kLoginOption).toString();
    }
    body.replace(QLatin1String(kInternetIpPlaceholder), GetInternetIP(kServiceType));
    if (LoginTQLGBK(m_dictTPSerLoginCB->value(kLoginInfo).toString(), body, kServiceType, job)) return;

    // A login that cannot be sent is reported as a failed connect would be.
    if (bCommitted) {
        FWLOG(XLOG_WARN, "TPSerSession: the token login could not be sent");
        return;
    }
    Call(caller, {{QStringLiteral("ERR_INFO"), QStringLiteral("登录请求发送失败")}, {QStringLiteral("CON_ERR"), kServiceType}});
    TPSerQuit();
}

void SessionMgrBridge::OnTPSerLogin(const QVariantMap& answer, const QVariant&) {
    if (!m_dictTPSerLoginCB) return;
    const SessionCallParam caller = m_dictTPSerLoginCB->value(kLoginCallback).value<SessionCallParam>();
    bool bSuccess = false;
    if (answer.value(QStringLiteral("ERR_CODE")).toInt() == 0) {
        const QString text = answer.value(QStringLiteral("KEY_DATA")).toString();
        IXCommon reply;
        if (reply.ReadInitIXStr(kLoginFunction, text.toStdString()) && reply.GetReturnNo() == 0) {
            reply.MoveToFirst();
            const QStringList info = GetTPLoginInfo();
            const std::optional<QString> kivID = AnswerField(reply, "KIVID");
            TPSerLoginSuccess(kivID.value_or(QString()), info[0], AnswerField(reply, "YYB").value_or(QString()),
                              AnswerField(reply, "QSID").value_or(QString()).toULongLong());
            if (const std::optional<QString> token = AnswerField(reply, "Token"))
                m_dictTPSerLoginCB->insert(kLoginToken, *token);
            if (const std::optional<QString> oid = AnswerField(reply, "OID")) {
                m_dictTPSerLoginCB->insert(kLoginOid, *oid);
                serviceclients::SetCloudOID(oid->toUtf8());
            }
            m_dictTPSerLoginCB->insert(kLoginRetData, text);
            SetBehaviorLogininfo(QStringLiteral("1"), QString(""), QString(""));
            bSuccess = true;
        }
    }
    Call(caller, answer);
    if (bSuccess) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("MSG_TPSER_LOGIN_OK"));
    } else {
        TPSerQuit();
    }
}

void SessionMgrBridge::OnTPSerNotify(int nSessionType) { Drain(kTPSerNotifyPolicy, nSessionType); }
